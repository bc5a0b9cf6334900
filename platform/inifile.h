#pragma once
// Settings files read and written key by key as the Windows profile functions
// did: sections and keys without regard to case, values trimmed and freed of
// one pair of enclosing quotes, a write that changes only its own line. The
// files are shared with other programs, so every other line stays as it was.
#include <QString>
#include <QStringList>

namespace zd::ini {

// A missing file, section or key gives def. bufferSize is the caller's buffer
// in characters, the terminating zero included: at most bufferSize - 1
// characters come back (a negative size means no limit).
QString readString(const QString& file, const QString& section, const QString& key,
                   const QString& def = QString(), int bufferSize = -1);

// The number at the start of the value (sign allowed); 0 when the value does
// not start with one; def when the key is missing.
int readInt(const QString& file, const QString& section, const QString& key, int def);

// Creates the file and the section when missing. Returns false when the file
// cannot be written; the old file then stays as it was.
bool writeString(const QString& file, const QString& section, const QString& key,
                 const QString& value);
bool deleteKey(const QString& file, const QString& section, const QString& key);
bool deleteSection(const QString& file, const QString& section);

QStringList sectionNames(const QString& file);
QStringList keyNames(const QString& file, const QString& section);

} // namespace zd::ini
