#pragma once
// The text of a host file. A file that is valid UTF-8 (with or without its
// byte-order mark) is read as UTF-8, any other in the ANSI code page
// (AnsiCodePage); the mark itself is no text. A file that is plainly no
// text file (UTF-16, a NUL byte, control bytes among its text) is refused
// whole with the reason: read in the code page it would give lines of
// garbage, or none at all, and an update file's resume pointer would move
// past lines that were never imported.
#include <QByteArray>
#include <QString>

#include <optional>

namespace zd::morph {

class HostText {
public:
    enum class Encoding { Utf8, Ansi };
    struct Decoded {
        QString text;
        Encoding encoding = Encoding::Ansi;
    };

    // The decoded text, or nullopt with the reason in *why.
    static std::optional<Decoded> decode(const QByteArray& bytes, QString* why);
};

} // namespace zd::morph
