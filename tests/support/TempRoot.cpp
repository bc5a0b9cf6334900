/*
 * Builds a throwaway root folder for a test and points the process-wide root and the per-user
 * settings at it. The constructor works in steps and stops at the first failure, leaving ok()
 * false; the path getters then join names to the folder it made. Both the root and the settings
 * path are process-wide, so two such objects alive at once would overwrite each other's.
 */
#include "tests/support/TempRoot.h"

#include "common/RootMaker.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <cstdio>
#include <gtest/gtest.h>

namespace zd::test {

QString TempRoot::shareDir()
{
    return QStringLiteral(ZD_BIN_DIR "/share");
}

TempRoot::TempRoot() : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zdroot-XXXXXX")))
{
    // ADD_FAILURE marks the test as failed but does not leave it, so the caller must still look at
    // ok().
    if (!m_dir->isValid()) {
        ADD_FAILURE() << "cannot make a temporary folder: " << m_dir->errorString().toStdString();
        return;
    }
    m_path = m_dir->path();
    const bool keep = qEnvironmentVariableIsSet("ZD_KEEP_TEMP");
    m_dir->setAutoRemove(!keep);
    if (keep)
        std::fprintf(stderr, "keeping test root %s\n", qPrintable(m_path));

    RootMaker maker(m_path, shareDir());
    if (!maker.make()) {
        ADD_FAILURE() << "cannot make a test root: " << maker.errorString().toStdString();
        return;
    }
    paths::setRootDir(m_path);
    // Window placements and layouts live in the per-user settings store; each
    // test gets its own, so tests running side by side cannot see each other's.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, m_path + QStringLiteral("/.usersettings"));
    m_ok = true;
}

TempRoot::~TempRoot()
{
    // Runs before the members are destroyed, so the root no longer names the folder when m_dir
    // removes it.
    paths::setRootDir(QString());
}

QString TempRoot::file(const QString& relative) const
{
    return paths::join(m_path, relative);
}

QString TempRoot::mainDb() const
{
    return file(QStringLiteral("Database/") + QString::fromLatin1(paths::kMainDb));
}

QString TempRoot::languageDb() const
{
    return file(QStringLiteral("Database/") + QString::fromLatin1(paths::kLanguageDb));
}

QString TempRoot::usersDb() const
{
    return file(QStringLiteral("Database/") + QString::fromLatin1(paths::kUsersDb));
}

QString TempRoot::mainIni() const
{
    return file(QString::fromLatin1(paths::kMainIni));
}

QString TempRoot::binDir() const
{
    return file(QString::fromLatin1(paths::kBinDir));
}

bool TempRoot::installProgram(const QString& name) const
{
    QDir().mkpath(binDir());
    const QString target = paths::join(binDir(), name);
    // QFile::link does not replace an existing file, so an earlier link of that name goes first.
    QFile::remove(target);
    return QFile::link(paths::join(QStringLiteral(ZD_BIN_DIR), name), target);
}

} // namespace zd::test
