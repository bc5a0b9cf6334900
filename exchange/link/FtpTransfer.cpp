/*
 * Writes the CSV and marker files locally, puts them on the scales and notes each outcome. A
 * caller writes the scales' files first, then the markers, and then calls SendFTPScaleFile, which
 * turns the rows still InRun into jobs, runs them on a worker thread and copies the outcomes back.
 * Writing, putting and deleting take their names from the same small functions, which keeps them
 * on the same files. A scale whose file cannot be written goes through DropFromRun, and clearing
 * InRun there keeps it out of the jobs.
 */
#include "exchange/link/FtpTransfer.h"

#include "common/OffThread.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/ScaleFtpClient.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>

namespace zd::zoltlink {
namespace {

// Holds its own copies of the host and file names, so the worker never touches the scale table;
// target is the row's index, by which the outcome finds its way back.
struct ScaleJob {
    std::size_t target = 0;
    std::string host;
    std::vector<ScaleFtpClient::Put> files;
    ScaleFtpClient::Sent sent;
};

// Runs the puts on a thread of their own; the caller's event loop keeps
// windows alive meanwhile. The scales are served one after the other.
void runOffThread(std::vector<ScaleJob>& jobs, const FtpLogin& login, const ScaleFtpClient::Options& options)
{
    // The lambda borrows the caller's variables, so this call must not return before the last put
    // has ended; the caller reads sent right afterwards.
    RunOffThread([&jobs, &login, &options] {
        for (ScaleJob& job : jobs)
            job.sent = ScaleFtpClient::PutFiles(job.host, login, job.files, options);
    });
}

} // namespace

QString FtpTransfer::ScaleSuffix(qint32 port)
{
    return QString::number(port).right(3);
}

QString FtpTransfer::LocalFileName(const QString& kind, const QString& address)
{
    return kind + address + QStringLiteral(".CSV");
}

QString FtpTransfer::MarkerFileName(const QString& kind)
{
    return kind + QStringLiteral(".OK");
}

QString FtpTransfer::RemoteFileName(const QString& kind, qint32 port, const QString& stamp)
{
    return QStringLiteral("CSV/") + kind + ScaleSuffix(port) + u'.' + stamp + QStringLiteral(".CSV");
}

QString FtpTransfer::RemoteMarkerName(const QString& kind, const QString& stamp)
{
    return QStringLiteral("CSV/") + kind + u'.' + stamp + QStringLiteral(".OK");
}

bool FtpTransfer::WriteCSVFile(const QString& text, const QString& folder, const QString& name, QString* error)
{
    // Tested before anything is written, so a text that cannot be encoded leaves an earlier file
    // of that name as it was at this point.
    if (!codepage::canEncode(text)) {
        if (error)
            *error = QStringLiteral("%1: the text holds characters that the code page %2 cannot write")
                         .arg(name, codepage::ansiCodePage());
        return false;
    }
    // The CR LF is added whatever the text ends with: "A" with its own CR LF becomes one line and
    // an empty one, and an empty text becomes the marker's single empty line.
    return ExchangeFiles::WriteWhole(paths::join(folder, name), ExchangeFiles::EncodeText(text + QStringLiteral("\r\n")),
                                     error);
}

bool FtpTransfer::WriteMarker(const QString& folder, const QString& kind, QString* error)
{
    return WriteCSVFile(QString(), folder, MarkerFileName(kind), error);
}

bool FtpTransfer::WriteMarkers(Exchange& exchange, const QStringList& kinds)
{
    for (const QString& kind : kinds) {
        QString error;
        if (WriteMarker(exchange.context().LibraryFolder(), kind, &error))
            continue;
        exchange.Report(error);
        // The first failing marker ends the loop over the kinds. Rows already out keep their
        // outcome, so a scale with nothing changed still shows 0.
        for (ScaleTarget& target : exchange.ftpTargets().rows()) {
            if (target.InRun)
                DropFromRun(exchange, target, kinds, error);
        }
        return false;
    }
    return true;
}

bool FtpTransfer::WriteScaleFile(Exchange& exchange, ScaleTarget& target, const QString& kind, const QString& text)
{
    LinkContext& context = exchange.context();
    QString error;
    if (WriteCSVFile(text, context.LibraryFolder(), LocalFileName(kind, target.SC_IP), &error))
        return true;
    context.ShowError(QStringLiteral("WriteKVZScaleFile(%1,%2,%3)").arg(kind, target.SC_IP, context.LibraryFolder()),
                      error);
    DropFromRun(exchange, target, {kind}, error);
    return false;
}

void FtpTransfer::DropFromRun(Exchange& exchange, ScaleTarget& target, const QStringList& kinds, const QString& reason)
{
    LinkContext& context = exchange.context();
    // The row itself stays in the table, which is how resultrz7700 still lists the scale.
    target.InRun = false;
    target.ExitCode = -1;
    for (const QString& kind : kinds)
        QFile::remove(paths::join(context.LibraryFolder(), LocalFileName(kind, target.SC_IP)));
    context.Do_Log(QStringLiteral("%1: scale %2 is left out of this run: %3").arg(exchange.source(), target.SC_IP, reason));
}

void FtpTransfer::SendFTPScaleFile(Exchange& exchange, const QStringList& kinds, const QString& fileNo)
{
    LinkContext& context = exchange.context();
    std::vector<ScaleTarget>& targets = exchange.ftpTargets().rows();
    const QString folder = context.LibraryFolder();
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));

    std::vector<ScaleJob> jobs;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        ScaleTarget& target = targets[i];
        if (!target.InRun)
            continue;
        ScaleJob job;
        job.target = i;
        job.host = target.SC_IP.toStdString();
        // One kind gives two entries and two kinds give four, each marker right behind its CSV
        // file; this order is the order of the puts.
        for (const QString& kind : kinds) {
            job.files.push_back({QFile::encodeName(paths::join(folder, LocalFileName(kind, target.SC_IP))).toStdString(),
                                 RemoteFileName(kind, target.Port, stamp).toStdString()});
            job.files.push_back({QFile::encodeName(paths::join(folder, MarkerFileName(kind))).toStdString(),
                                 RemoteMarkerName(kind, stamp).toStdString()});
        }
        jobs.push_back(std::move(job));
    }

    exchange.SetPhase(PhaseWriting);
    // Cleared even when there are no jobs, and set again only after the attempt to write
    // resultrz7700, so a reader that waits for the flag does not take the previous transfer's file
    // for this one's.
    context.FTPFinished = false;
    if (!jobs.empty()) {
        const FtpLogin login = ScaleFtpClient::ReadLogin(context.RootFolder(), &context.log());
        const ScaleFtpClient::Options options = ScaleFtpClient::ReadOptions(context.SettingsFile());
        runOffThread(jobs, login, options);
    }
    for (const ScaleJob& job : jobs) {
        ScaleTarget& target = targets[job.target];
        // With one kind, 2 of 2 files put gives 0; 1 of 2 gives kCutExitCode if the put was cut
        // and -1 if it failed otherwise.
        const bool whole = job.sent.put == job.files.size();
        target.ExitCode = whole ? 0 : job.sent.cut ? kCutExitCode : -1;
        if (!whole)
            context.Do_Log(QStringLiteral("%1: scale %2 did not take its files (%3 of %4 put)%5: %6")
                               .arg(exchange.source(), target.SC_IP)
                               .arg(job.sent.put)
                               .arg(job.files.size())
                               .arg(job.sent.cut ? QStringLiteral(", cut at the bound of its put") : QString())
                               .arg(QString::fromStdString(job.sent.error)));
    }
    QString error;
    if (!WriteFTPResult(folder, fileNo, exchange.ftpTargets(), &error))
        context.ShowError(QStringLiteral("WriteKVZScaleFile(%1)").arg(folder), error);
    // Set after a failed write too, so the end of the transfer shows in any case.
    context.FTPFinished = true;
}

bool FtpTransfer::WriteFTPResult(const QString& folder, const QString& fileNo, const ScaleTargetTable& targets,
                                 QString* error)
{
    QString text;
    // Rows outside the run are written with the outcome they left it with; an empty table gives an
    // empty file.
    for (const ScaleTarget& target : targets.rows())
        text += target.SC_IP + u':' + fileNo + QStringLiteral("::") + QString::number(target.ExitCode) +
                QStringLiteral("\r\n");
    return ExchangeFiles::WriteWhole(paths::join(folder, QStringLiteral("resultrz7700")), ExchangeFiles::EncodeText(text),
                                     error);
}

} // namespace zd::zoltlink
