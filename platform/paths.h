#pragma once
// Where things are: the program folder is the folder of the running program,
// the root folder its parent. Every file of the suite has one spelling.
#include <QString>

namespace zd::paths {

inline constexpr const char* kMainIni = "Zoltdesk.INI";
inline constexpr const char* kRzIni = "RZ.ini";
inline constexpr const char* kScaleIni = "Scale.ini";
inline constexpr const char* kConvertIni = "ConvertFMT.ini";
inline constexpr const char* kDatabaseDir = "Database";
inline constexpr const char* kMainDb = "ZOLTDESK.mdb";
inline constexpr const char* kLanguageDb = "language.mdb";
inline constexpr const char* kUsersDb = "Users.mdb";
inline constexpr const char* kDescDir = "desc";
inline constexpr const char* kBinDir = "bin";
inline constexpr const char* kLogDir = "log";
inline constexpr const char* kCsvDir = "CSV";
inline constexpr const char* kBgdDir = "BGD";
inline constexpr const char* kSettingsBackupDir = "Backup/Settings";
inline constexpr const char* kScriptDir = "Script";

// The running program's folder (no trailing slash).
QString programDir();
// The parent of the program folder, or the folder set by setRootDir.
QString rootDir();
// Tests and tools that run outside a root name it here; empty restores the default.
void setRootDir(const QString& root);
// The program folder of the root: <root>/bin, or the running program's folder
// when no root was set.
QString binDir();

// Joins path pieces with "/", accepting "\" in a piece as a separator and
// never doubling one.
QString join(const QString& a, const QString& b);
QString join(std::initializer_list<QString> parts);

QString mainIniPath();
QString databasePath(const char* fileName);
QString descDir();

// Finds an existing entry of dir whose name equals name without regard to case;
// gives the path with the spelling on disk, or join(dir, name) when none exists.
QString resolveCaseInsensitive(const QString& dir, const QString& name);

} // namespace zd::paths
