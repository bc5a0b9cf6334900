#include "platform/codepage.h"

#include <QHash>
#include <array>
#include <iconv.h>
#include <mutex>

namespace zd::codepage {
namespace {

struct Table {
    QString name;
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, unsigned char> fromUnicode;
};

// Decodes each byte on its own. A byte that the code page leaves undefined
// stands for the character of the same number (as Windows' "best fit" did
// for the C1 range), so that no byte is lost.
bool buildTable(const QString& name, Table& table)
{
    iconv_t cd = iconv_open("UTF-16LE", name.toLatin1().constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    table.name = name;
    table.fromUnicode.clear();
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        char16_t ch = static_cast<char16_t>(b);
        if (rc != static_cast<size_t>(-1) && outLeft == sizeof out - 2) {
            ch = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                       (static_cast<unsigned char>(out[1]) << 8));
        }
        table.toUnicode[b] = ch;
    }
    iconv_close(cd);
    for (int b = 255; b >= 0; --b)
        table.fromUnicode.insert(table.toUnicode[b], static_cast<unsigned char>(b));
    return true;
}

std::mutex g_lock;
Table& current()
{
    static Table table = [] {
        Table t;
        buildTable(QStringLiteral("WINDOWS-1252"), t);
        t.name = QStringLiteral("windows-1252");
        return t;
    }();
    return table;
}

} // namespace

bool setAnsiCodePage(const QString& name)
{
    Table fresh;
    if (name.trimmed().isEmpty() || !buildTable(name.trimmed(), fresh))
        return false;
    std::lock_guard guard(g_lock);
    current() = std::move(fresh);
    return true;
}

QString ansiCodePage()
{
    std::lock_guard guard(g_lock);
    return current().name;
}

QByteArray toAnsi(const QString& text)
{
    std::lock_guard guard(g_lock);
    const Table& t = current();
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        auto it = t.fromUnicode.constFind(c.unicode());
        out.append(it == t.fromUnicode.cend() ? '?' : static_cast<char>(it.value()));
    }
    return out;
}

QString fromAnsi(const QByteArray& bytes)
{
    std::lock_guard guard(g_lock);
    const Table& t = current();
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(QChar(t.toUnicode[static_cast<unsigned char>(b)]));
    return out;
}

int ansiCode(QChar c)
{
    std::lock_guard guard(g_lock);
    const Table& t = current();
    auto it = t.fromUnicode.constFind(c.unicode());
    return it == t.fromUnicode.cend() ? '?' : it.value();
}

QChar ansiChar(int code)
{
    std::lock_guard guard(g_lock);
    return QChar(current().toUnicode[static_cast<unsigned char>(code & 0xFF)]);
}

} // namespace zd::codepage
