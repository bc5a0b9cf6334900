#pragma once
// The task's exchange with its FTP server ("FTPSetting.ini" of the root,
// section [FTPSetting]): at the retrieve times the transaction files read
// from the scales go up and leave the CSV folder once the server took them;
// in each interval block the trace data file comes down and is deleted on
// the server once it arrived whole and looks like a trace file.
//
// Every operation on the server is bounded in time as a whole, besides the
// stall rule: a server that drips a few bytes a second holds the cycle no
// longer than that. A fetch reads to the end of the server's data whatever
// size the server announced, and counts as whole only when the server gives
// the same size before the transfer, after it and right before the delete,
// and no fewer bytes came than it gave: a host still writing the file (or a
// server that cut it) leaves it on the server for a later cycle.
//
// The password lives in that file alone, which is kept readable by its
// owner only; it goes to the server and nowhere else (no log, no message).
// Transfers run off the window thread while its event loop keeps running.
#include "platform/ftp.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zd::zoltbot {

class TaskLog;
class TaskTexts;
struct TaskFolders;

struct FtpSettings {
    QString address;     // FtpAddr: empty, no transfer
    QString userName;    // FtpUserName
    QString password;    // FtpPassword
    QString folder;      // FtpPath: empty, the login folder

    // Reads the file, making it its owner's only first when others may
    // read it (the log is told).
    static FtpSettings Read(const QString& ftpIni, const TaskLog* log);
    bool configured() const { return !address.trimmed().isEmpty(); }
};

class FtpExchange {
public:
    // The largest trace data file taken from the server.
    static constexpr qint64 kMaxTraceFileBytes = 4 * 1024 * 1024;
    // The bound of one operation on the server when the options give none.
    static constexpr int kOperationSeconds = 120;

    FtpExchange(const TaskFolders& folders, const FtpSettings& settings, TaskLog& log, const TaskTexts& texts,
                ftp::Options options = {});

    // [Global] SavingCSVFilesFolder of "Scale.ini", or the root's "CSV"
    // folder (which is made when missing).
    QString GetCSVPath() const;
    // "*RealTimeBufDetailReport*.csv" of the CSV folder, by name.
    QStringList TransactionFiles() const;

    // One connection each.
    bool UploadFileToFTPServer(const QString& remoteName, const QString& localPath);
    // The remote file into the local path; with deleteAfter it is then
    // deleted on the server. A file of size 0 or unknown size is not
    // fetched. What came counts only when the server's size held still (see
    // above); else the file was changing, and it is refused. `accept`, when
    // given, sees the fetched bytes before they replace the local file: a
    // refusal (its reason in the text) keeps both the local file and the
    // server's.
    using Check = std::function<QString(const QString& fetchedPath)>;
    bool DownloadFileFromFTPServer(const QString& remoteName, const QString& localPath, bool deleteAfter,
                                   const Check& accept = {});
    // [ConvertCunstomData] TraceDataFileName fetched under its bare name and
    // deleted on the server, after the trace file check.
    bool DownloadTraceDataFileFromFTPServer();

    // The transaction upload of a retrieve time: `retrieve` has the scales'
    // records read into transaction files, which then go to the server.
    void UploadTransactionFiles(const std::function<void()>& retrieve, const std::function<void()>& yield);

    // Why the last transfer failed (never the login), and whether the
    // check refused what came.
    const QString& lastError() const { return m_lastError; }
    bool lastRefused() const { return m_refused; }
    const FtpSettings& settings() const { return m_settings; }

private:
    std::string remotePath(const QString& name) const;

    QString m_rootFolder;
    QString m_scaleIni;
    QString m_convertIni;
    QString m_mainIni;
    FtpSettings m_settings;
    TaskLog& m_log;
    const TaskTexts& m_texts;
    ftp::Options m_options;
    QString m_lastError;
    bool m_refused = false;
    // The last download replaced the local file (its delete may have failed).
    bool m_fetched = false;
    // The server had the file, with data, when the last download began.
    bool m_waiting = false;
};

// What a fetched trace data file must be before it replaces the local one:
// not larger than the limit, text without NUL bytes, at least one line that
// reads as a trace record (number, date, code) with the separator of the
// conversion settings, and a last line (the last that is not blank) that
// ends with its line break, which a file cut short or still being written
// lacks. A complete line that is no record (a trailer, a bad date) is the
// import's to report and leave out, as any other. Empty when it is; else
// the reason.
class TraceFileCheck {
public:
    static QString Problem(const QString& path, qint64 maxBytes, QChar separator);
};

} // namespace zd::zoltbot
