/*
 * Works out where the program's folders and files are. The root is the one given to setRootDir or,
 * without one, the parent of the executable's folder, and the file paths are built from it with
 * join. g_root is shared between threads under g_lock, which is not recursive: rootDir, setRootDir
 * and binDir must not be called while it is held.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace zd::paths {
namespace {
std::mutex g_lock;
QString g_root;

QString exeDir()
{
    // Without an application object Qt cannot give the folder, so the link of the running process
    // does: "/opt/zd/bin/app" becomes "/opt/zd/bin".
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}
} // namespace

QString programDir()
{
    return exeDir();
}

QString rootDir()
{
    {
        std::lock_guard guard(g_lock);
        if (!g_root.isEmpty())
            return g_root;
    }
    QDir dir(programDir());
    dir.cdUp();
    return dir.absolutePath();
}

void setRootDir(const QString& root)
{
    std::lock_guard guard(g_lock);
    g_root = root.isEmpty() ? QString() : QDir(root).absolutePath();
}

QString binDir()
{
    {
        std::lock_guard guard(g_lock);
        if (!g_root.isEmpty())
            return join(g_root, QString::fromLatin1(kBinDir));
    }
    return programDir();
}

QString join(const QString& a, const QString& b)
{
    QString left = a;
    left.replace('\\', '/');
    QString right = b;
    right.replace('\\', '/');
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    // The size test keeps a lone "/": "/" and "x" give "/x", while "a/" and "/b" give "a/b".
    while (left.size() > 1 && left.endsWith('/'))
        left.chop(1);
    while (right.startsWith('/'))
        right.remove(0, 1);
    return left == QLatin1String("/") ? left + right : left + '/' + right;
}

QString join(std::initializer_list<QString> parts)
{
    QString out;
    for (const QString& p : parts)
        out = join(out, p);
    return out;
}

QString mainIniPath()
{
    return resolveCaseInsensitive(rootDir(), QString::fromLatin1(kMainIni));
}

QString databasePath(const char* fileName)
{
    return resolveCaseInsensitive(join(rootDir(), QString::fromLatin1(kDatabaseDir)),
                                  QString::fromLatin1(fileName));
}

QString descDir()
{
    return resolveCaseInsensitive(rootDir(), QString::fromLatin1(kDescDir));
}

QString resolveCaseInsensitive(const QString& dir, const QString& name)
{
    const QString exact = join(dir, name);
    if (QFileInfo::exists(exact))
        return exact;
    QDir d(dir);
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return join(dir, entry);
    }
    // With no match the name comes back as it was asked for, so the result may be a path that does
    // not exist.
    return exact;
}

} // namespace zd::paths
