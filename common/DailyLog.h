#pragma once
// The daily log: one file per day named <prefix><separator><yyyy-mm-dd>.log
// in a log folder, UTF-16LE text with a byte-order mark, lines ending in
// CR LF, each "[yyyy-mm-dd hh:mm:ss]  text". Every component has its own
// folder and prefix; the main program writes "<bin>/log/Zoltdesk_<date>.log",
// the dialog library "<root>/log/Zoltcore_<date>.log".
#include <QDateTime>
#include <QString>

#include <memory>

namespace zd {

class DailyLog {
public:
    // A log that writes nowhere.
    DailyLog() = default;
    DailyLog(QString folder, QString prefix, QString separator = QStringLiteral("_"));

    // A log for a program that runs for days and logs often: the day's file
    // stays open between lines (and is opened anew for a new day, or when
    // someone removed it), and the folder is made when missing. Copies
    // share the open file.
    static DailyLog keptOpen(QString folder, QString prefix, QString separator = QStringLiteral("_"));

    // <program folder>/log, the folder of most programs' logs.
    static DailyLog inProgramFolder(const QString& prefix);
    // <root>/log, used by the dialog library and the batch price tool.
    static DailyLog inRootFolder(const QString& prefix);

    bool isNull() const { return m_folder.isEmpty(); }
    const QString& folder() const { return m_folder; }
    const QString& prefix() const { return m_prefix; }

    QString filePath(const QDate& day) const;
    static QString formatLine(const QDateTime& when, const QString& text);

    // Appends one line, creating the file (with its byte-order mark) when
    // missing but never the folder (unless the log is kept open). The clock is read once, so the line and
    // its file carry the same date. Returns false when the line was lost
    // (missing folder, file that cannot be opened); nothing is raised.
    bool Do_Log(const QString& text) const;

    // Deletes today's file so that the day's log begins anew. True when no
    // file of today is left.
    bool restartDay() const;

private:
    struct OpenFile;
    QString m_folder;
    QString m_prefix;
    QString m_separator;
    std::shared_ptr<OpenFile> m_open;
};

} // namespace zd
