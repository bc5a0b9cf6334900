/*
 * Carries one exchange with the scales from opening to end over a shared LinkContext.
 * InitCommunition claims the context and opens the databases, an analyse call fills a scale table,
 * exchange files are written or copied per scale, and FinishCommunition runs the driver on the
 * scales still in the run; End, called directly or by the destructor, closes up. A scale whose
 * file fails is dropped while the others stay in. ForEachConfirmedFile walks the files of the
 * scales that ended with code 0.
 */
#include "exchange/link/Exchange.h"

#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/FrmResult.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace zd::zoltlink {

void YieldToEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

Exchange::Exchange(LinkContext& context, QString source) : m_context(context), m_source(std::move(source)) {}

// An exchange that InitCommunition refused has m_opened false and must leave busy alone, because
// the flag belongs to the running one. After an early End, busy is still held until here.
Exchange::~Exchange()
{
    if (!m_opened)
        return;
    if (!m_ended)
        End();
    m_context.busy = false;
}

// Past the busy check the exchange counts as opened even when a database fails: End then sets the
// finished state at once, and the destructor releases busy. The window comes last, so a failed
// start shows none.
bool Exchange::InitCommunition(bool hide, bool showNow)
{
    if (m_context.busy) {
        // The scale table and the driver belong to the running exchange.
        m_context.ShowError(QStringLiteral("InitCommunition(%1)").arg(hide ? QStringLiteral("True")
                                                                            : QStringLiteral("False")),
                            QStringLiteral("Another exchange with the scales is still running; this one was not "
                                           "started."));
        return false;
    }
    m_context.GetDefualtSettingValues();
    m_context.busy = true;
    m_opened = true;
    ++m_context.exchangeId;
    m_context.ExchangeState = PhaseOpened;
    if (!m_context.OpenDBConn(true) || !m_context.OpenLngDBConn(true)) {
        End();
        return false;
    }
    if (showNow)
        ShowResultWindow(hide);
    return true;
}

bool Exchange::AnalyScaleParameter(const QString& scaleList)
{
    return analyse(targets(), scaleList);
}

bool Exchange::AnalyFTPScaleParameter(const QString& scaleList)
{
    m_ftp = true;
    return analyse(ftpTargets(), scaleList);
}

// False has two meanings: a refused list, which is shown as an error, and an outcome that is
// neither Refused nor Found, which gets no message here.
bool Exchange::analyse(ScaleTargetTable& table, const QString& scaleList)
{
    QString error;
    QStringList skipped;
    table.setExchange(m_context.exchangeId);
    const auto outcome = table.AnalyScaleParameter(m_context.mainDb(), scaleList, &error, &skipped);
    for (const QString& address : skipped)
        m_context.Do_Log(QStringLiteral("Scale list: \"%1\" is not an IPv4 address; the line was passed over.")
                             .arg(address));
    if (outcome == ScaleTargetTable::Outcome::Refused) {
        m_context.ShowError(QStringLiteral("AnalyScaleParameter()"), error);
        return false;
    }
    return outcome == ScaleTargetTable::Outcome::Found;
}

void Exchange::ShowResultWindow(bool hide)
{
    if (hide)
        return;
    m_context.ExchangeFinished = false;
    FrmResult::ShowFor(m_context, m_context.exchangeId);
}

// Clearing InRun makes MultiParameter pass over the scale; deleting its file keeps a partly
// written one from staying behind.
void Exchange::DropFromRun(ScaleTarget& target, const QString& fileNo, const QString& reason)
{
    target.InRun = false;
    QFile::remove(paths::join(m_context.LibraryFolder(), ExchangeFiles::ExchangeFileName(target.SC_IP, fileNo)));
    m_context.Do_Log(QStringLiteral("%1: scale %2 port %3 is left out of this run: %4")
                         .arg(m_source, target.SC_IP)
                         .arg(target.Port)
                         .arg(reason));
}

// The CRLF ends the last record, so the text is expected without a closing line end.
bool Exchange::WriteScaleFile(ScaleTarget& target, const QString& text, const QString& fileNo)
{
    return WriteScaleFile(target, ExchangeFiles::EncodeText(text + QStringLiteral("\r\n")), fileNo);
}

// The lines are counted only after a successful write; an empty optional tells TakeScaleFile of
// the failure, and it then drops the scale.
bool Exchange::WriteScaleFile(ScaleTarget& target, const QByteArray& bytes, const QString& fileNo)
{
    QString error;
    const bool written = ExchangeFiles::WriteExchangeBytes(bytes, target.SC_IP, m_context.LibraryFolder(), fileNo, &error);
    return TakeScaleFile(target, fileNo, written ? std::optional(ExchangeFiles::RecordLineCount(bytes)) : std::nullopt,
                         error);
}

bool Exchange::TakeScaleFile(ScaleTarget& target, const QString& fileNo, std::optional<qint32> records,
                             const QString& error)
{
    if (records) {
        target.RecordTotal = *records;
        return true;
    }
    m_context.ShowError(QStringLiteral("WriteKVZScaleFile(%1,%2,%3)").arg(target.SC_IP, m_context.LibraryFolder(), fileNo),
                        error);
    DropFromRun(target, fileNo, error);
    return false;
}

bool Exchange::CopyScaleFile(const ScaleTarget& from, ScaleTarget& to, const QString& fileNo)
{
    const QString folder = m_context.LibraryFolder();
    QString error;
    if (ExchangeFiles::ShareExchangeFile(paths::join(folder, ExchangeFiles::ExchangeFileName(from.SC_IP, fileNo)),
                                         paths::join(folder, ExchangeFiles::ExchangeFileName(to.SC_IP, fileNo)), &error)) {
        // Both scales get the same lines, so the total is taken over instead of being counted
        // again.
        to.RecordTotal = from.RecordTotal;
        return true;
    }
    m_context.ShowError(QStringLiteral("WriteKVZScaleFile(%1,%2,%3)").arg(to.SC_IP, folder, fileNo), error);
    DropFromRun(to, fileNo, error);
    return false;
}

bool Exchange::FinishCommunition(const QString& command, const QString& fileNo)
{
    // A record delete counts what it deletes by its keys.
    if (command.compare(QStringLiteral("DELR"), Qt::CaseInsensitive) == 0) {
        // Zero keys are left out just as MultiParameter leaves them out, so keys 5, 0 and 7 give a
        // total of 2 and two argument groups.
        for (ScaleTarget& target : targets().rows())
            target.RecordTotal = static_cast<qint32>(
                std::count_if(target.KeyValues.cbegin(), target.KeyValues.cend(), [](qint64 key) { return key != 0; }));
    }
    const QStringList arguments =
        DriverRun::MultiParameter(command, fileNo, targets().rows(), m_context.DoLog());
    m_context.DriverCommandLine = DriverRun::CommandLineText(arguments);
    DriverRunner::Options options;
    options.folder = m_context.LibraryFolder();
    options.program = m_context.DriverProgram();
    options.fileNo = fileNo;
    options.timeoutSeconds = m_context.KVZTimeOut();
    options.log = &m_context.log();
    options.reporter = &m_context.reporter();
    m_context.LastDriverResult =
        m_context.driver().ShellKVZCommandWait(arguments, targets(), m_context.exchangeId, options);
    return m_context.LastDriverResult;
}

// Goes over rows that left the run as well. A file that is already gone is no error.
void Exchange::RemoveScaleFiles(const QString& fileNo)
{
    for (const ScaleTarget& target : targets().rows()) {
        const QString path =
            paths::join(m_context.LibraryFolder(), ExchangeFiles::ExchangeFileName(target.SC_IP, fileNo));
        if (QFile::exists(path) && !QFile::remove(path))
            m_context.LogError(m_source, QStringLiteral("%1 cannot be deleted.").arg(path));
    }
}

// The state and the finished flags are set before refresh, so the window draws the end state. The
// exchange ids are compared because the window may belong to another exchange.
void Exchange::End()
{
    m_ended = true;
    m_context.OpenDBConn(false);
    m_context.OpenLngDBConn(false);
    m_context.ExchangeState = PhaseFinished;
    m_context.ExchangeFinished = true;
    if (m_ftp)
        m_context.FTPFinished = true;
    m_context.ReleaseConverter();
    // The window of this exchange shows the outcome at once, and stops.
    if (m_context.resultWindow && m_context.resultWindow->ownerExchange() == m_context.exchangeId)
        m_context.resultWindow->refresh();
}

// "00000123AB" gives 123, "1234567" gives nothing. The range is compared directly because
// QChar::isDigit would also accept digits of other scripts.
std::optional<qint64> LineRecordNumber(const QString& line)
{
    constexpr int kDigits = 8;
    const QString figures = line.left(kDigits);
    if (figures.size() != kDigits)
        return std::nullopt;
    for (QChar c : figures) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return figures.toLongLong();
}

// Closes the database only if it was opened here, so a connection the caller had open stays open.
// Passed over are scales out of the run or with a code other than 0, and files that are
// unreadable, empty or start with an empty line.
void ForEachConfirmedFile(LinkContext& context, const QString& fileNo,
                          const std::function<void(const ScaleTarget&, const QStringList&)>& recordLines)
{
    const bool wasOpen = context.mainDb().isOpen();
    if (!wasOpen && !context.OpenDBConn(true))
        return;
    for (const ScaleTarget& target : context.targets().rows()) {
        if (!target.InRun || target.ExitCode != 0)
            continue;
        const QString path =
            paths::join(context.LibraryFolder(), ExchangeFiles::ExchangeFileName(target.SC_IP, fileNo));
        QStringList lines;
        if (!ExchangeFiles::ReadLines(path, lines) || lines.isEmpty() || lines.first().isEmpty())
            continue;
        recordLines(target, lines);
    }
    if (!wasOpen)
        context.OpenDBConn(false);
}

} // namespace zd::zoltlink
