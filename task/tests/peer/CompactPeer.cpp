// A compaction in a process of its own, for tests that kill it midway:
// compacts the database named by its argument, keeping the backup.
#include "task/core/Compaction.h"

#include <QString>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // The mode a user's session gives new files: what is not made owner-only
    // on purpose can be read by others.
    ::umask(022);
    return zd::zoltbot::Compaction::CompactDatabase(QString::fromLocal8Bit(argv[1]), true).ok ? 0 : 1;
}
