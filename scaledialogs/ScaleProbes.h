#pragma once
// The reachability probes of the scale picker: one run of the probe program
// per listed scale, all at once, each with its own argument list
// "<address> 1 1500 0" (one echo request, 1500 ms) in the root's bin folder.
// Only the exit code is read: 0 means that the scale answered.
#include <QObject>
#include <QString>

namespace zd::kitlib {

class ScaleProbes : public QObject {
    Q_OBJECT
public:
    explicit ScaleProbes(QObject* parent = nullptr);
    // Probes still running are left to end by their own time-out.
    ~ScaleProbes() override;

    // <root>/bin/Echoprobe and <root>/bin.
    static QString defaultProgram();
    static QString defaultWorkingFolder();

    void setProgram(const QString& program) { m_program = program; }
    const QString& program() const { return m_program; }
    void setWorkingFolder(const QString& folder) { m_workingFolder = folder; }

    // Starts the probe of one list item. A probe that cannot be started
    // never reports.
    void start(int index, const QString& address);
    int running() const { return m_running; }

signals:
    void probeEnded(int index, bool answered);

private:
    QString m_program;
    QString m_workingFolder;
    int m_running = 0;
};

} // namespace zd::kitlib
