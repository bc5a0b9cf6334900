/*
 * Works out the paths of the task's settings files, databases and log folder from a root and a
 * program folder; it only builds names, and creates or opens nothing.
 */
#include "task/core/TaskFolders.h"

#include "platform/paths.h"

namespace zd::zoltbot {

TaskFolders TaskFolders::current()
{
    return under(paths::rootDir(), paths::binDir());
}

TaskFolders TaskFolders::under(const QString& rootFolder, const QString& programFolder)
{
    TaskFolders f;
    f.programFolder = programFolder;
    f.rootFolder = rootFolder;
    // The logs go below the program folder, while the settings files and databases lie below the
    // root.
    f.logFolder = paths::join(programFolder, QString::fromLatin1(paths::kLogDir));
    // Names the suite finds without regard to case keep the spelling on disk.
    f.mainIni = paths::resolveCaseInsensitive(rootFolder, QString::fromLatin1(paths::kMainIni));
    f.ftpIni = paths::resolveCaseInsensitive(rootFolder, QStringLiteral("FTPSetting.ini"));
    f.convertIni = paths::resolveCaseInsensitive(rootFolder, QString::fromLatin1(paths::kConvertIni));
    f.scaleIni = paths::resolveCaseInsensitive(rootFolder, QString::fromLatin1(paths::kScaleIni));
    // The database paths are joined as spelled, without the case-insensitive lookup used for the
    // settings files.
    const QString database = paths::join(rootFolder, QString::fromLatin1(paths::kDatabaseDir));
    f.mainDb = paths::join(database, QString::fromLatin1(paths::kMainDb));
    f.languageDb = paths::join(database, QString::fromLatin1(paths::kLanguageDb));
    return f;
}

} // namespace zd::zoltbot
