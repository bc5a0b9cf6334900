#pragma once
// The scales' eight operating-mode passwords (X, S, Z, P, U, R, D and M) as
// the tool keeps them: one row of PASSWORD whose SC_IP is 'Default' and
// whose PWD_Code is 1, the record number that a send names.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zd {
class ErrorReporter;
namespace db {
class Database;
}
} // namespace zd

namespace zd::keeper {

using ModeTexts = std::array<QString, 8>;
using ModeValues = std::array<qint32, 8>;

class ModePasswords {
public:
    // The modes in the order of the boxes and of the row's columns.
    static const std::array<const char*, 8>& modes();      // "X", "S", ...
    static const std::array<const char*, 8>& columns();    // "PWD_XMode", ...

    // A box's text as the number it shows: figures, a minus sign before a
    // negative number, blanks around them. Anything else (letters, a point,
    // "&H", leading zeros, an empty box) would be stored as a number other
    // than the one shown, so it gives nothing; so does a number beyond 32
    // bits, with *tooLarge set.
    static std::optional<qint32> ModeNumber(const QString& text, bool* tooLarge = nullptr);

    // The stored row's values as texts; nothing when there is none or it
    // cannot be read (reported).
    static std::optional<ModeTexts> Load(db::Database& main, ErrorReporter& reporter);

    // Replaces the stored row by these values: the delete and the insert in
    // one transaction. False (reported, the old row kept) on a failure.
    static bool Save(db::Database& main, const ModeValues& values, ErrorReporter& reporter);
};

} // namespace zd::keeper
