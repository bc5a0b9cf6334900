#include "conversion/morph/HostSource.h"

#include <QFile>
#include <QFileInfo>

namespace zd::morph {

std::optional<QByteArray> HostSource::readAll(QString* error)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // The time is taken before reading: a write after it changes the time,
    // a write before it is in the bytes.
    m_modified = QFileInfo(m_path).lastModified();
    QByteArray bytes = file.readAll();
    m_size = bytes.size();
    return bytes;
}

bool HostSource::unchanged() const
{
    const QFileInfo now(m_path);
    return m_size >= 0 && now.isFile() && now.size() == m_size && now.lastModified() == m_modified;
}

void HostSource::removeAfterImport(const std::function<void(const QString&)>& log) const
{
    if (!QFileInfo::exists(m_path))
        return;
    if (!unchanged()) {
        log(QStringLiteral("%1 changed while it was imported and is kept; the next run imports it again.")
                .arg(m_path));
        return;
    }
    if (!QFile::remove(m_path))
        log(QStringLiteral("%1 cannot be deleted after its import.").arg(m_path));
}

} // namespace zd::morph
