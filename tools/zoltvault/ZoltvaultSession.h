#pragma once
// The backup tool's program-wide values: the language database with its
// texts, the backup folder setting, and the reporter that writes its error
// lines into the main program's daily log
// ("<program folder>/log/Zoltdesk_<date>.log").
#include "common/ToolSession.h"

#include <optional>

namespace zd::vault {

class ZoltvaultSession : public ToolSession {
public:
    static constexpr const char* kProgram = "Zoltvault";
    static constexpr const char* kInstanceLock = "Zoltvault.lock";

    ZoltvaultSession();

    // Opens the language database. A failure is one line of *problems.
    void open(QStringList* problems);

    // [Setting] DBBackupDir as stored (with its trailing separator), read
    // again from the settings file.
    QString DBBackupDir() const;
    // Stores a chosen folder with a trailing "/", as the setting is kept.
    bool setDBBackupDir(const QString& folder);

    // The live main database, "Database/ZOLTDESK.mdb" of the root.
    QString mainDatabase() const;
    QString usersDatabase() const;
    // The program folder, the backup base when DBBackupDir is blank.
    QString programFolder() const;

    // Whether the user is an administrator of the users database; nothing
    // when it cannot be read (reported).
    std::optional<bool> IsAdministrator(const QString& userName);
};

} // namespace zd::vault
