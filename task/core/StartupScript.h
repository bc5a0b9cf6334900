#pragma once
// The site's start-up script, started once when the task's window loads,
// without waiting for it: [Zoltbot] StartupScript of the main settings file
// names it (a path, relative to the task's folder; "MappingDriver.sh" when
// the key is missing, an empty value for none), [Zoltbot]
// StartupScriptArguments holds its arguments, split as a command line is.
// The script runs as a program with its argument list, never through a
// shell; a missing script is passed over, and its exit status is logged.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace zd::zoltbot {

class TaskLog;

class StartupScript : public QObject {
    Q_OBJECT
public:
    struct Command {
        QString program;      // absolute
        QStringList arguments;
        bool operator==(const Command&) const = default;
    };

    // The command the settings give; nullopt when no script is set or the
    // file is not there (*why says which, empty when none is set).
    static std::optional<Command> Resolve(const QString& mainIni, const QString& programFolder, QString* why);

    explicit StartupScript(TaskLog& log, QObject* parent = nullptr);
    ~StartupScript() override;

    // Starts the command; false (logged) when it cannot be started.
    bool Start(const Command& command);
    bool running() const { return m_process.state() != QProcess::NotRunning; }

signals:
    void finished(int exitCode);

private:
    TaskLog& m_log;
    QProcess m_process;
    QString m_name;
};

} // namespace zd::zoltbot
