/*
 * Reads a file's times and size through QFileInfo; a folder or a missing path leaves the stamp at
 * its defaults.
 */
#include "task/core/FileTimes.h"

#include <QFileInfo>

namespace zd::zoltbot {

FileStamp FileTimes::stamp(const QString& path) const
{
    FileStamp s;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return s;
    s.exists = true;
    s.created = info.birthTime();
    s.modified = info.lastModified();
    s.size = info.size();
    return s;
}

} // namespace zd::zoltbot
