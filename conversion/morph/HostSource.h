#pragma once
// A host file read whole for one import. The host may append to it while the
// import runs; a file that is to be deleted after its import is deleted only
// when it is still what was read, so that lines written meanwhile wait for
// the next run instead of being lost.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zd::morph {

class HostSource {
public:
    explicit HostSource(QString path) : m_path(std::move(path)) {}

    // The file's bytes, or nullopt with the reason in *error.
    std::optional<QByteArray> readAll(QString* error);

    // The file has the size and time it had when it was read.
    bool unchanged() const;

    // Deletes the file after its import; a file that changed since it was
    // read, or that cannot be deleted, stays and `log` says why.
    void removeAfterImport(const std::function<void(const QString&)>& log) const;

private:
    QString m_path;
    qint64 m_size = -1;
    QDateTime m_modified;
};

} // namespace zd::morph
