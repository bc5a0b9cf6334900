/*
 * Moves files both ways between local folders and one FTP server. A download lands in a
 * ".download" file beside its target, is measured against the size the server gives before and
 * after the transfer, and only then is renamed over the local file. The trace download adds
 * TraceFileCheck as its acceptance test and turns the flags m_waiting, m_refused and m_fetched
 * into log messages. The transaction upload removes a local file only after the server took it.
 * The login is copied at construction, while the CSV folder and the trace file name are read from
 * their ini files at each call.
 */
#include "task/core/FtpExchange.h"

#include "common/FileHelpers.h"
#include "common/IniValues.h"
#include "common/OffThread.h"
#include "conversion/morph/ConvertSettings.h"
#include "conversion/morph/TraceImport.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "task/core/TaskFolders.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zd::zoltbot {
namespace {

std::string local8(const QString& path)
{
    // Local paths take the encoding of the platform's file functions; remote names take the ANSI
    // code page instead, in remotePath.
    return QFile::encodeName(path).toStdString();
}

// The fetched file replaces the local one in one step.
bool replaceFile(const QString& fetched, const QString& localPath)
{
    // Both names lie in the same folder, so the rename stays within one file system; std::rename
    // does not copy across two.
    return std::rename(local8(fetched).c_str(), local8(localPath).c_str()) == 0;
}

} // namespace

FtpSettings FtpSettings::Read(const QString& ftpIni, const TaskLog* log)
{
    // Comes before the reads, so that access is settled before the password is taken from the
    // file.
    FileHelpers::KeepToOwner(ftpIni, log ? &log->daily() : nullptr);
    const QString section = QStringLiteral("FTPSetting");
    FtpSettings s;
    s.address = IniValues::GetFromINI(section, QStringLiteral("FtpAddr"), ftpIni).trimmed();
    s.userName = IniValues::GetFromINI(section, QStringLiteral("FtpUserName"), ftpIni).trimmed();
    s.password = IniValues::GetFromINI(section, QStringLiteral("FtpPassword"), ftpIni).trimmed();
    s.folder = IniValues::GetFromINI(section, QStringLiteral("FtpPath"), ftpIni).trimmed();
    return s;
}

FtpExchange::FtpExchange(const TaskFolders& folders, const FtpSettings& settings, TaskLog& log,
                         const TaskTexts& texts, ftp::Options options)
    : m_rootFolder(folders.rootFolder),
      m_scaleIni(folders.scaleIni),
      m_convertIni(folders.convertIni),
      m_mainIni(folders.mainIni),
      m_settings(settings),
      m_log(log),
      m_texts(texts),
      m_options(options)
{
    // Zero or less counts as not given: 0 becomes 120 seconds, while 30 stays 30.
    if (m_options.totalSeconds <= 0)
        m_options.totalSeconds = kOperationSeconds;
}

QString FtpExchange::GetCSVPath() const
{
    const QString standard = paths::join(m_rootFolder, QString::fromLatin1(paths::kCsvDir));
    // The standard folder is made even when the ini names another one; a chosen folder is not made
    // here.
    QDir().mkpath(standard);
    const QString chosen =
        IniValues::GetFromINI(QStringLiteral("Global"), QStringLiteral("SavingCSVFilesFolder"), m_scaleIni).trimmed();
    return chosen.isEmpty() ? standard : FileHelpers::slashes(chosen);
}

QStringList FtpExchange::TransactionFiles() const
{
    QStringList names;
    const QDir folder(GetCSVPath());
    // Hidden files count too, and a folder that does not exist gives an empty list, which the
    // upload reports as no transactions.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (FileHelpers::matchesPattern(name, QStringLiteral("*RealTimeBufDetailReport*.csv")))
            names << name;
    }
    return names;
}

// Joins the server folder and a bare name. With the name "x.csv", the folder "\data\in\" becomes
// "/data/in" and gives "/data/in/x.csv"; "/" gives "/x.csv"; an empty folder gives "x.csv",
// relative to the login folder.
std::string FtpExchange::remotePath(const QString& name) const
{
    QString folder = m_settings.folder.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The size test keeps a lone "/", since an empty folder would mean the login folder and not
    // the root.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString path = folder.isEmpty() ? name : (folder == QLatin1String("/") ? folder : folder + '/') + name;
    // Names and folders go to the server in the ANSI code page.
    return codepage::toAnsi(path).toStdString();
}

// Puts one file on the server over a session of its own. Whether an address is set is not tested
// here; UploadTransactionFiles does that before its loop. The download flags keep their values.
bool FtpExchange::UploadFileToFTPServer(const QString& remoteName, const QString& localPath)
{
    bool ok = false;
    std::string error;
    const ftp::Login login{codepage::toAnsi(m_settings.userName).toStdString(),
                           codepage::toAnsi(m_settings.password).toStdString()};
    const std::string host = m_settings.address.trimmed().toStdString();
    const std::string remote = remotePath(remoteName);
    const std::string local = local8(localPath);
    // The lambda writes ok and error by reference and both are read right after the call, so
    // RunOffThread has to return only once the lambda has ended.
    RunOffThread([&] {
        ftp::Session session(host, login, m_options);
        ok = session.PutFile(local, remote);
        error = session.Error();
    });
    m_lastError = ok ? QString() : QString::fromStdString(error);
    return ok;
}

// The result alone does not say how far a download got. False with m_waiting clear means that
// nothing worth fetching was found; false with m_refused means that the size or the content was
// rejected; false with m_fetched means that the local file is the new one but the delete on the
// server failed.
bool FtpExchange::DownloadFileFromFTPServer(const QString& remoteName, const QString& localPath, bool deleteAfter,
                                            const Check& accept)
{
    // Cleared before the first return, so that the flags never describe an earlier download.
    m_lastError.clear();
    m_refused = false;
    m_fetched = false;
    m_waiting = false;
    if (!m_settings.configured()) {
        m_lastError = QStringLiteral("no FTP server is set");
        return false;
    }
    const ftp::Login login{codepage::toAnsi(m_settings.userName).toStdString(),
                           codepage::toAnsi(m_settings.password).toStdString()};
    const std::string host = m_settings.address.trimmed().toStdString();
    const std::string remote = remotePath(remoteName);
    const QString fetched = localPath + QStringLiteral(".download");
    // One session serves all steps. It is made inside the first step, so that its construction
    // also runs off the calling thread.
    std::unique_ptr<ftp::Session> session;
    const auto run = [&](const std::function<bool(ftp::Session&)>& step) {
        bool ok = false;
        RunOffThread([&] {
            if (!session)
                session = std::make_unique<ftp::Session>(host, login, m_options);
            ok = step(*session);
        });
        // The text is written on failure only. Callers with a better reason overwrite it after the
        // step.
        if (!ok)
            m_lastError = QString::fromStdString(session->Error());
        return ok;
    };

    std::optional<std::int64_t> size;
    if (!run([&](ftp::Session& s) { return (size = s.Size(remote)).has_value(); }))
        return false;
    // Returns before m_waiting is set, so that an empty file on the server stays as quiet as an
    // absent one in the trace download.
    if (*size <= 0) {
        m_lastError = QStringLiteral("%1 is empty on the server").arg(remoteName);
        return false;
    }
    m_waiting = true;
    // Ends a download whose data is not wanted: the ".download" file goes, and the local file and
    // the server's stay. It also serves before the transfer, where there may be nothing to remove.
    const auto refuse = [&](const QString& why) {
        QFile::remove(fetched);
        m_refused = true;
        m_lastError = why;
        return false;
    };
    // The limit holds only for checked downloads. Exactly 4194304 bytes pass; one more is refused
    // before any transfer.
    if (accept && *size > kMaxTraceFileBytes)
        return refuse(
            QStringLiteral("%1 holds %2 bytes, more than %3").arg(remoteName).arg(*size).arg(kMaxTraceFileBytes));
    // The transfer reads to the end of the server's data, whatever size it
    // announced, so no more than the limit may come.
    const std::int64_t limit = accept ? kMaxTraceFileBytes : -1;
    if (!run([&](ftp::Session& s) { return s.Get(remote, local8(fetched), limit); }))
        return false;
    // Fewer bytes than announced: the transfer ended early. More: a server
    // that announces less than the file holds, or a file that grew, which
    // the size asked again tells.
    const qint64 came = QFileInfo(fetched).size();
    // With 1000 bytes announced, 900 are refused here. 1100 go on: they are refused below if the
    // server now says 1100, and kept if it still says 1000.
    if (came < *size)
        return refuse(QStringLiteral("%1 came with %2 bytes of the %3 the server announced; it stays on the server")
                          .arg(remoteName)
                          .arg(came)
                          .arg(*size));
    std::optional<std::int64_t> sizeNow;
    // No answer is not a refusal: m_refused stays clear and the session's own error text stands.
    // The fetched data goes all the same, since its completeness cannot be shown.
    if (!run([&](ftp::Session& s) { return (sizeNow = s.Size(remote)).has_value(); })) {
        QFile::remove(fetched);
        return false;
    }
    // The host still writing the file: what came may lack its end.
    if (*sizeNow != *size)
        return refuse(QStringLiteral("%1 changed during the transfer (the server gave %2 bytes before it and %3 "
                                     "after it); it stays on the server")
                          .arg(remoteName)
                          .arg(*size)
                          .arg(*sizeNow));
    if (accept) {
        // The check reads the ".download" file while the old local file is still in place. An
        // empty text means accepted.
        const QString problem = accept(fetched);
        if (!problem.isEmpty())
            return refuse(QStringLiteral("%1: %2").arg(remoteName, problem));
    }
    if (!deleteAfter) {
        if (!replaceFile(fetched, localPath)) {
            QFile::remove(fetched);
            m_lastError = QStringLiteral("%1 cannot be replaced").arg(localPath);
            return false;
        }
        m_fetched = true;
        return true;
    }
    // The host may append a record while the check above reads the file:
    // the size is asked once more right before the delete, and a file that
    // changed stays there and comes whole at a later cycle. Only what is
    // taken replaces the local file, so no record of it is imported twice.
    std::optional<std::int64_t> sizeLast;
    bool changed = false;
    bool replaced = false;
    // The last size query, the rename and the delete form one step, to keep the time between query
    // and delete short.
    const bool deleted = run([&](ftp::Session& s) {
        sizeLast = s.Size(remote);
        if (!sizeLast)
            return false;
        changed = *sizeLast != *size;
        // Counts as a success of the step, so that run does not put a session error in place; the
        // test of changed after the step gives the real reason.
        if (changed)
            return true;
        // The rename comes before the delete: if it fails, the server still has the file. The
        // other way round, a failed rename would leave the data only in the ".download" file,
        // which is removed below.
        replaced = replaceFile(fetched, localPath);
        return replaced && s.Delete(remote);
    });
    if (changed)
        return refuse(QStringLiteral("%1 changed after it was fetched (the server gave %2 bytes, now %3); it stays "
                                     "on the server and comes whole at a later cycle")
                          .arg(remoteName)
                          .arg(*size)
                          .arg(*sizeLast));
    // Two ways lead here. Without sizeLast the query failed and the session's text stays; with it
    // the rename failed, and the session has nothing useful to say about that.
    if (!replaced) {
        QFile::remove(fetched);
        if (sizeLast)
            m_lastError = QStringLiteral("%1 cannot be replaced").arg(localPath);
        return false;
    }
    // Set even when the delete failed, which tells the trace download to log the file left on the
    // server rather than a refusal.
    m_fetched = true;
    return deleted;
}

bool FtpExchange::DownloadTraceDataFileFromFTPServer()
{
    QString local = IniValues::GetFromINI(QStringLiteral("ConvertCunstomData"), QStringLiteral("TraceDataFileName"),
                                          m_convertIni, 255);
    local = FileHelpers::slashes(local.trimmed());
    // "/in/trace.txt" asks the server for "trace.txt". A bare name or a path ending in a slash
    // returns false before the server is contacted.
    const qsizetype slash = local.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash == local.size() - 1)
        return false;
    const QString remoteName = local.mid(slash + 1);
    const morph::ConvertSettings convert =
        morph::ConvertSettings::read(m_convertIni, m_mainIni, [](const QString&, const QString&) {});
    // The check must split lines as the conversion settings do, or good files would be refused; a
    // comma stands in when they give no separator.
    const QChar separator = convert.separator().value_or(QLatin1Char(','));
    const bool ok = DownloadFileFromFTPServer(remoteName, local, true, [separator](const QString& path) {
        return TraceFileCheck::Problem(path, kMaxTraceFileBytes, separator);
    });
    // A file that is not on the server is the usual case and says nothing;
    // one that is there and did not come (refused, or its transfer failed or
    // ran out of time) is reported.
    if (!ok && !m_fetched && (m_refused || m_waiting))
        m_log.Report(m_texts.global(QStringLiteral("msgTraceFileRefused")) + QStringLiteral(" ") + m_lastError);
    // Left on the server, the same file would come down at every cycle.
    if (!ok && m_fetched)
        m_log.ShowError(QStringLiteral("DownloadTraceDataFileFromFTPServer(%1)").arg(remoteName),
                        QStringLiteral("the file was fetched but cannot be deleted on the server: ") + m_lastError);
    return ok;
}

void FtpExchange::UploadTransactionFiles(const std::function<void()>& retrieve, const std::function<void()>& yield)
{
    if (retrieve)
        retrieve();
    if (yield)
        yield();
    // Listed after both callbacks, so that files written by retrieve go up in the same call.
    const QStringList names = TransactionFiles();
    if (names.isEmpty()) {
        m_log.Report(m_texts.global(QStringLiteral("msgNoTransaction")));
        return;
    }
    m_log.Report(m_texts.global(QStringLiteral("msgTransactionFound")));
    // Without a server address the files found are reported and stay in the folder.
    if (!m_settings.configured())
        return;
    const QString folder = GetCSVPath();
    bool failed = false;
    // One failed upload does not stop the others; it only decides the closing message.
    for (const QString& name : names) {
        const QString local = paths::join(folder, name);
        if (!UploadFileToFTPServer(name, local)) {
            // A refused file stays here and goes again at the next retrieve time.
            failed = true;
            m_log.ShowError(QStringLiteral("UploadFileToFTPServer(%1)").arg(name), m_lastError);
            continue;
        }
        if (!QFile::remove(local))
            m_log.ShowError(QStringLiteral("UploadTransactionFiles(%1)").arg(local),
                            QStringLiteral("the file was put on the server but cannot be deleted here"));
    }
    m_log.Report(m_texts.global(failed ? QStringLiteral("msgUploadFailed") : QStringLiteral("msgUploadDone")));
}

// Tests run from cheap to costly, and the first that fails gives the reason. The size is tested
// before readAll, so that no larger file is loaded into memory.
QString TraceFileCheck::Problem(const QString& path, qint64 maxBytes, QChar separator)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be read");
    if (file.size() > maxBytes)
        return QStringLiteral("the file holds %1 bytes, more than %2").arg(file.size()).arg(maxBytes);
    const QByteArray bytes = file.readAll();
    // Plain text in UTF-16, for example, has a zero byte beside each ASCII letter and stops here.
    if (bytes.contains('\0'))
        return QStringLiteral("the file is not a text file");
    const QString text = codepage::fromAnsi(bytes);
    const morph::TraceFile parsed = morph::TraceImport::parse(text, separator);
    // One readable record is enough. A file without rows fails too, since any_of is false for an
    // empty range.
    const bool anyRecord = std::any_of(parsed.rows.begin(), parsed.rows.end(), [](const QStringList& fields) {
        QString reason;
        return morph::TraceImport::record(fields, &reason).has_value();
    });
    if (!anyRecord)
        return QStringLiteral("no line of the file is a trace record");

    // The host writes whole lines: a last line without its line break is
    // where the file was cut.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "": last steps back from 2 to 1, below the final index, so
    // the line "b" had its break. "a\nb" splits into two parts, last stays at the final index 1,
    // and the file counts as cut.
    qsizetype last = lines.size() - 1;
    while (last >= 0 && lines[last].trimmed().isEmpty())
        --last;
    if (last < lines.size() - 1)
        return QString();
    return QStringLiteral("its last line is not a complete record (the file was cut or is still being written)");
}

} // namespace zd::zoltbot
