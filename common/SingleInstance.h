#pragma once
// One running copy of a program per user session; each program has its own
// lock name. The lock is an flock on a file in the user's runtime folder: the
// kernel drops it when the holder ends in any way, so a crashed run never
// blocks the next start.
#include <QString>

namespace zd {

class SingleInstance {
public:
    // name is the lock's file name inside the runtime folder.
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Result { Acquired, HeldElsewhere, Failed };
    // Failed means the lock file could not be made or locked; the reason is
    // in errorString().
    Result tryAcquire();
    bool isHeld() const { return m_fd >= 0; }
    void release();

    const QString& lockPath() const { return m_path; }
    const QString& errorString() const { return m_error; }

    // $XDG_RUNTIME_DIR when set and present, else /tmp/zoltdesk-<uid> (made
    // private to the user when missing).
    static QString runtimeDir();

private:
    QString m_name;
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace zd
