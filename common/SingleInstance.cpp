/*
 * Holds a per-user lock by keeping an flocked descriptor open. tryAcquire chooses the folder,
 * checks it, opens the lock file and locks it; m_fd is set as the last step, so a value of 0 or
 * more means the lock is held. release and the destructor give it up, and the lock file itself
 * stays on disk.
 */
#include "common/SingleInstance.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zd {

SingleInstance::SingleInstance(const QString& name) : m_name(name) {}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::runtimeDir()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir())
        return xdg;
    return QStringLiteral("/tmp/zoltdesk-%1").arg(::getuid());
}

SingleInstance::Result SingleInstance::tryAcquire()
{
    // A second open would carry its own flock and clash with the first, even within this process.
    if (m_fd >= 0)
        return Result::Acquired;
    m_error.clear();
    const QString dir = runtimeDir();
    const QByteArray dirBytes = QFile::encodeName(dir);
    if (::mkdir(dirBytes.constData(), 0700) != 0 && errno != EEXIST) {
        m_error = QStringLiteral("%1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::Failed;
    }
    // A folder in /tmp that another user made (or a link planted there) must
    // not hold our lock.
    struct stat st {};
    if (::lstat(dirBytes.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        m_error = QStringLiteral("%1 is not a folder of this user").arg(dir);
        return Result::Failed;
    }
    m_path = QDir(dir).filePath(m_name);
    // O_CLOEXEC keeps the descriptor out of programs started from here, which could otherwise hold
    // the lock after this one ends.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so the reason is saved first.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = QString::fromLocal8Bit(std::strerror(err));
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

void SingleInstance::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        // Makes a second release do nothing; the old number may by then belong to another open
        // file.
        m_fd = -1;
    }
}

} // namespace zd
