#pragma once
// What the task asks of a file: whether it is there, when it was made and
// last changed, and its size. Tests put a provider of their own in place of
// the file system's, so that creation times (which a file system cannot be
// told) and dates can be set at will.
#include <QDateTime>
#include <QString>

namespace zd::zoltbot {

struct FileStamp {
    bool exists = false;       // an ordinary file is at the path
    QDateTime created;         // invalid where the file system keeps no creation time
    QDateTime modified;
    qint64 size = 0;
};

class FileTimes {
public:
    virtual ~FileTimes() = default;
    virtual FileStamp stamp(const QString& path) const;
};

} // namespace zd::zoltbot
