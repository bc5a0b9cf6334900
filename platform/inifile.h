#pragma once
// Settings files read and written key by key as the Windows profile functions
// did: sections and keys without regard to case, values trimmed and freed of
// one pair of enclosing quotes, a write that changes only its own line. The
// files are shared with other programs, so every other line stays as it was.
#include <QString>
#include <QStringList>

#include <optional>

namespace zd::ini {

// A missing file, section or key gives def. bufferSize is the caller's buffer
// in characters, the terminating zero included: at most bufferSize - 1
// characters come back (a negative size means no limit).
QString readString(const QString& file, const QString& section, const QString& key,
                   const QString& def = QString(), int bufferSize = -1);

// The number at the start of the value (sign allowed); 0 when the value does
// not start with one; def when the key is missing.
int readInt(const QString& file, const QString& section, const QString& key, int def);

// Why a file that exists cannot be read (a folder, no permission...), or
// nothing when it can be read or does not exist.
std::optional<QString> readProblem(const QString& file);

// Creates the file and the section when missing. Returns false, with the
// reason in *error, when the file cannot be written, or cannot be read first
// (writing it would drop every other line), or when what is written could
// not be read back as written: a line break in any part, "=" or "[" in the
// key, "]" in the section, or a character the file's code page lacks. The
// old file then stays as it was. A value in one pair of enclosing quotes is
// written inside a second pair, so that a read gives it back with its quotes.
bool writeString(const QString& file, const QString& section, const QString& key,
                 const QString& value, QString* error = nullptr);
bool deleteKey(const QString& file, const QString& section, const QString& key);
bool deleteSection(const QString& file, const QString& section);

QStringList sectionNames(const QString& file);
QStringList keyNames(const QString& file, const QString& section);

} // namespace zd::ini
