// Background imports in a process of its own, for tests that end it midway:
// imports the update file named by its second argument into the root named
// by its first, as the background task does, until the file brings nothing
// new.
//
// A third argument kills the process at a point of its first import that a
// kill from outside meets only by chance, found by what the import does to
// the database and nothing else, so that the library runs as it always does:
//   after-commit   the moment the transaction that wrote PLU rows has
//                  committed, before anything else runs
//   before-forget  when the kept resume pointer is about to be dropped, so
//                  that its drop is never committed
#include "conversion/library/ZoltPLUConvert.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QString>

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

enum class Stop { None, AfterCommit, BeforeForget };

Stop g_stop = Stop::None;

// What one connection has written in its open transaction, and whether the
// commit that just went into the log held PLU rows.
struct Watch {
    sqlite3* db = nullptr;
    bool wrotePlu = false;
    bool droppedPointer = false;
    bool committedPlu = false;
};

[[noreturn]] void die()
{
    std::raise(SIGKILL);
    std::abort();
}

// After a commit is in the log, as SQLite's own checkpointing would be.
int afterCommit(void* arg, sqlite3* db, const char* name, int pages)
{
    auto* watch = static_cast<Watch*>(arg);
    if (watch->committedPlu)
        die();
    if (pages >= 1000)
        sqlite3_wal_checkpoint(db, name);
    return SQLITE_OK;
}

int beforeCommit(void* arg)
{
    auto* watch = static_cast<Watch*>(arg);
    if (g_stop == Stop::BeforeForget && watch->droppedPointer)
        die();
    watch->committedPlu = watch->wrotePlu;
    watch->wrotePlu = false;
    watch->droppedPointer = false;
    return 0;
}

void afterRollback(void* arg)
{
    auto* watch = static_cast<Watch*>(arg);
    watch->wrotePlu = false;
    watch->droppedPointer = false;
}

void changed(void* arg, int, const char*, const char* table, sqlite3_int64)
{
    auto* watch = static_cast<Watch*>(arg);
    if (std::strcmp(table, "PLU") == 0 && !watch->wrotePlu) {
        watch->wrotePlu = true;
        // Set here, not when the connection opens: SQLite puts its own
        // checkpointing in place after the connection's extensions.
        if (g_stop == Stop::AfterCommit)
            sqlite3_wal_hook(watch->db, afterCommit, watch);
    }
}

// A delete of a whole table passes the update hook by: it is seen when its
// statement is made, just before it runs.
int made(void* arg, int action, const char* table, const char*, const char*, const char*)
{
    auto* watch = static_cast<Watch*>(arg);
    if (action == SQLITE_DELETE && table && std::strcmp(table, "RESUME_POINTER") == 0)
        watch->droppedPointer = true;
    return SQLITE_OK;
}

int watchConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    auto* watch = new Watch{db}; // lives as long as the process, which ends soon
    sqlite3_update_hook(db, changed, watch);
    sqlite3_set_authorizer(db, made, watch);
    sqlite3_commit_hook(db, beforeCommit, watch);
    sqlite3_rollback_hook(db, afterRollback, watch);
    return SQLITE_OK;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    if (argc == 4) {
        if (std::strcmp(argv[3], "after-commit") == 0)
            g_stop = Stop::AfterCommit;
        else if (std::strcmp(argv[3], "before-forget") == 0)
            g_stop = Stop::BeforeForget;
        else
            return 2;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
    }
    QCoreApplication app(argc, argv);
    zd::paths::setRootDir(QString::fromLocal8Bit(argv[1]));
    const QString file = QString::fromLocal8Bit(argv[2]);
    zd::morph::ZoltPLUConvert convert;
    do {
        if (!convert.ConvertTXTfile(file, 997, false, false, false))
            return 1;
    } while (zd::morph::ZoltPLUConvert::LastImport().lines > 0);
    return 0;
}
