#include "labels/model/LabelExchange.h"

#include "labels/model/DesignerServices.h"
#include "labels/model/DriverResult.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/FormatData.h"
#include "labels/model/LabelDocument.h"
#include "labels/model/TextData.h"
#include "platform/paths.h"
#include "scaledialogs/ScaleAddress.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

namespace zd::tagcraft {

const LabelExchange::Step LabelExchange::kSteps[3] = {
    {"34", "msgSendFormatToScale", "msgRecvFormatFromScale", "~tmpSendFormat.dat"},
    {"38", "msgSendTextToScale", "msgRecvTextFromScale", "~tmpSendText.dat"},
    {"3D", "msgSendShopnameToScale", "msgRecvShopnameFromScale", "~tmpSendShopName.dat"},
};

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The exchange files have fixed names in the program folder: while one
// exchange waits for its driver, no other may start.
class RunningFlag {
public:
    RunningFlag(bool& flag, const std::function<void()>& changed) : m_flag(flag), m_changed(changed)
    {
        m_flag = true;
        if (m_changed)
            m_changed();
    }
    ~RunningFlag()
    {
        m_flag = false;
        if (m_changed)
            m_changed();
    }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_flag;
    const std::function<void()>& m_changed;
};
} // namespace

LabelExchange::LabelExchange(DesignerServices& services)
    : m_services(services), m_driver(paths::join(services.folders().program, QStringLiteral("KVZ")))
{
}

QString LabelExchange::ExchangeFileName(const QString& address, const QString& file)
{
    return address + u'.' + file + QStringLiteral(".DAT");
}

QString LabelExchange::ReceivedFileName(const QString& address, int port, const QString& file)
{
    return address + u'.' + QString::number(port) + u'.' + file + QStringLiteral(".DAT");
}

QString LabelExchange::path(const QString& name) const
{
    return paths::join(m_services.folders().program, name);
}

QString LabelExchange::text(const char* key) const
{
    return m_services.GetLangString(QStringLiteral("frmMain"), QString::fromLatin1(key));
}

void LabelExchange::removeFiles(const QStringList& files)
{
    // A file that is not there is no error.
    for (const QString& f : files)
        QFile::remove(f);
}

QStringList LabelExchange::checkedAddresses(const QStringList& scales, const QString& source)
{
    QStringList out;
    for (const QString& s : scales) {
        const std::optional<QString> address = kitlib::CheckScaleAddress(s);
        if (!address || DriverResult::GetScaleNo(*address) < 0) {
            m_services.reporter().report(source, QStringLiteral("\"%1\" is no IPv4 address of a scale.").arg(s));
            return {};
        }
        out << *address;
    }
    return out;
}

LabelExchange::Run LabelExchange::RunDriver(const QStringList& arguments)
{
    m_runs << arguments;
    m_services.Do_Log(QStringLiteral("KVZ ") + arguments.join(u' '));
    // The outcome of an earlier run must never pass for this run's: a driver
    // that ends without writing one leaves no file, which reads as failure.
    const QString result = m_services.resultPath();
    if (QFile::exists(result) && !QFile::remove(result)) {
        m_services.reporter().report(QStringLiteral("RunDriver"),
                                     QStringLiteral("The outcome file %1 of an earlier run cannot be removed.").arg(result));
        return Run::NotStarted;
    }
    QProcess process;
    process.setProgram(m_driver);
    process.setArguments(arguments);
    process.setWorkingDirectory(m_services.folders().program);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return Run::NotStarted;

    // The window keeps its events while the driver works; a driver that has
    // not ended when the time is up is ended through its process.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(m_timeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        m_services.Do_Log(QStringLiteral("KVZ did not end within %1 ms and was ended.").arg(m_timeoutMs));
        return Run::TimedOut;
    }
    return Run::Finished;
}

LabelExchange::Outcome LabelExchange::SendToScale(const LabelDocument& doc, const QStringList& scales)
{
    if (m_running || scales.isEmpty())
        return {};
    const QStringList addresses = checkedAddresses(scales, QStringLiteral("SendToScale"));
    if (addresses.isEmpty())
        return {};
    RunningFlag running(m_running, m_runningChanged);
    m_runs.clear();

    QStringList files;
    for (const Step& step : kSteps)
        files << path(QString::fromLatin1(step.workFile));
    for (const QString& address : addresses) {
        for (const Step& step : kSteps)
            files << path(ExchangeFileName(address, QString::fromLatin1(step.file)));
    }
    // Whatever happens, no work or exchange file stays behind.
    struct Cleanup {
        QStringList files;
        ~Cleanup() { removeFiles(files); }
    } cleanup{files};

    // A document the label data cannot hold has been reported: nothing goes out.
    if (!FormatData::ExportFormatData(doc, path(QString::fromLatin1(kSteps[0].workFile))) ||
        !TextData::ExportTextData(doc, path(QString::fromLatin1(kSteps[1].workFile)), TEXT) ||
        !TextData::ExportTextData(doc, path(QString::fromLatin1(kSteps[2].workFile)), SHOPNAME))
        return {};

    QList<QStringList> commands;
    for (const Step& step : kSteps) {
        QStringList args{QStringLiteral("WTL")};
        for (const QString& address : addresses) {
            const QString target = path(ExchangeFileName(address, QString::fromLatin1(step.file)));
            QFile::remove(target);
            if (!QFile::copy(path(QString::fromLatin1(step.workFile)), target)) {
                m_services.reporter().report(QStringLiteral("SendToScale"),
                                             QStringLiteral("The exchange file %1 could not be written.").arg(target));
                return {};
            }
            args << target << QString::number(DriverResult::GetScaleNo(address));
        }
        commands << args;
    }

    QString report;
    for (int i = 0; i < 3; ++i) {
        const Run run = RunDriver(commands[i]);
        if (run == Run::NotStarted)
            return {Outcome::Kind::DriverNotStarted, text("msgCreateDriverError"), QString(), 0};
        if (run == Run::TimedOut)
            return {Outcome::Kind::Popup, text("msgUnknownError"), QString(), 0};
        const QString r = m_services.ReadDriverResult(addresses);
        if (i > 0)
            report += kCrLf;
        report += text(kSteps[i].sendHeading);
        report += r.isEmpty() ? text("msgAllSuccessful") + kCrLf : kCrLf + r;
    }
    return {Outcome::Kind::Popup, report, text("msgSendToScaleResult"), 1};
}

LabelExchange::Outcome LabelExchange::ReceiveFromScale(const QString& scale, const ImportFiles& import)
{
    if (m_running || scale.isEmpty())
        return {};
    const QStringList addresses = checkedAddresses({scale}, QStringLiteral("ReceiveFromScale"));
    if (addresses.isEmpty())
        return {};
    RunningFlag running(m_running, m_runningChanged);
    m_runs.clear();
    const QString address = addresses.front();
    const int port = DriverResult::GetScaleNo(address);

    QStringList files;
    for (const Step& step : kSteps)
        files << path(ReceivedFileName(address, port, QString::fromLatin1(step.file)));
    // A file of an earlier run must never pass for one of this run.
    removeFiles(files);
    struct Cleanup {
        QStringList files;
        ~Cleanup() { removeFiles(files); }
    } cleanup{files};

    QString report;
    bool received[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        const Run run = RunDriver({QStringLiteral("RDF"), QString::fromLatin1(kSteps[i].file), address,
                                   QString::number(port)});
        if (run == Run::NotStarted)
            return {Outcome::Kind::DriverNotStarted, text("msgCreateDriverError"), QString(), 0};
        if (run == Run::TimedOut)
            return {Outcome::Kind::Popup, text("msgUnknownError"), QString(), 0};
        const QString r = m_services.ReadDriverResult(addresses);
        received[i] = r.isEmpty();
        if (!received[i]) {
            if (i > 0)
                report += kCrLf;
            report += text(kSteps[i].receiveHeading) + kCrLf + r;
        }
    }
    if (!received[0])
        return {Outcome::Kind::Popup, report, text("msgRecvFromScaleResult"), 0};

    if (import)
        import(files[0], received[1] ? files[1] : QString(), received[2] ? files[2] : QString(),
               m_services.GetScaleModelIndex(address));
    return {};
}

} // namespace zd::tagcraft
