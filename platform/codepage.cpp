/*
 * Converts between Unicode text and the bytes of one selected code page, held in a single
 * process-wide table. Building the table decodes all 256 byte values once through iconv and
 * inverts the result, so single-byte characters need just a look-up. Bytes that merely begin a
 * character are marked as lead bytes, and their pairs go through two iconv converters kept in the
 * table. Every public function takes the same mutex before it touches the table, because a new
 * code page replaces it whole and the converters carry state from call to call.
 */
#include "platform/codepage.h"

#include <QHash>
#include <array>
#include <cerrno>
#include <memory>
#include <iconv.h>
#include <mutex>

namespace zd::codepage {
namespace {

// Owns one iconv handle, where -1 means that opening failed. It cannot be copied, since two owners
// would close the same handle twice.
struct Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    Converter() = default;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or false.
    bool run(const char* in, size_t size, QByteArray& out)
    {
        // Puts the converter back into its initial state, so that an earlier call that failed
        // halfway leaves nothing behind for this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Room for the callers' short inputs: a pair of 2 bytes gets 16. The unused rest is cut
        // off after the conversion.
        out.resize(static_cast<qsizetype>(4 * size + 8));
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out.data();
        size_t inLeft = size;
        size_t outLeft = static_cast<size_t>(out.size());
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return false;
        out.resize(out.size() - static_cast<qsizetype>(outLeft));
        return true;
    }
};

struct Table {
    QString name;
    std::array<char16_t, 256> toUnicode{};
    // Holds only characters of one byte; one missing here is either a double-byte character or not
    // in the code page.
    QHash<char16_t, unsigned char> fromUnicode;
    // Double-byte code pages (GBK, Shift-JIS, Big5, EUC-KR): the bytes that
    // begin a two-byte character, and converters for those characters.
    std::array<bool, 256> lead{};
    bool multiByte = false;
    std::unique_ptr<Converter> decoder; // code page -> UTF-16LE
    std::unique_ptr<Converter> encoder; // UTF-16LE -> code page
    // Characters 00-7F are their own codes, as in every Windows code page:
    // they need no look-up.
    bool asciiIsItself = false;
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
        // Accepted only when exactly one UTF-16 unit came out. In windows-1252 the byte 80 gives
        // AC 20, low byte first, which is joined to 20AC, the euro sign.
        if (rc != static_cast<size_t>(-1) && outLeft == sizeof out - 2) {
            ch = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                       (static_cast<unsigned char>(out[1]) << 8));
        } else if (rc == static_cast<size_t>(-1) && errno == EINVAL) {
            // The byte only begins a character.
            table.lead[b] = true;
            table.multiByte = true;
        }
        table.toUnicode[b] = ch;
    }
    iconv_close(cd);
    // Runs downwards because insert replaces an earlier entry: where two bytes stand for the same
    // character, the lower byte is the one kept.
    for (int b = 255; b >= 0; --b) {
        // A lead byte alone stands for nothing; its characters go through the converter.
        if (!table.lead[b])
            table.fromUnicode.insert(table.toUnicode[b], static_cast<unsigned char>(b));
    }
    table.asciiIsItself = true;
    // The default FF can never equal a code below 128, so a missing character also clears the
    // flag.
    for (char16_t c = 0; c < 128; ++c)
        table.asciiIsItself = table.asciiIsItself && table.fromUnicode.value(c, 0xFF) == c;
    // A double-byte code page is of no use without both converters, so failing to open either
    // fails the whole table.
    if (table.multiByte) {
        const QByteArray codePage = name.toLatin1();
        table.decoder = std::make_unique<Converter>("UTF-16LE", codePage.constData());
        table.encoder = std::make_unique<Converter>(codePage.constData(), "UTF-16LE");
        if (!table.decoder->ok() || !table.encoder->ok())
            return false;
    }
    return true;
}

// An empty result means that the pair is unknown, and fromAnsi then takes the lead byte alone.
QString decodePair(Table& t, const char* pair)
{
    QByteArray utf16;
    if (!t.decoder->run(pair, 2, utf16) || utf16.size() < 2)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
}

// count is 2 for a surrogate pair, whose halves cannot be converted separately.
QByteArray encodeChar(Table& t, const char16_t* units, int count)
{
    QByteArray bytes;
    if (!t.encoder->run(reinterpret_cast<const char*>(units), 2 * static_cast<size_t>(count), bytes) || bytes.isEmpty())
        return QByteArray("?");
    return bytes;
}

// Guards current() and its converters; callers hold it for as long as they use the table.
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

// The new table is built before the lock is taken, so other threads go on with the old one
// meanwhile, and a failure leaves that untouched.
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
    Table& t = current();
    QByteArray out;
    out.reserve(text.size());
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        auto it = t.fromUnicode.constFind(units[i]);
        if (it != t.fromUnicode.cend()) {
            out.append(static_cast<char>(it.value()));
        } else if (t.multiByte) {
            // Both halves of a surrogate pair go to the converter together, and the index then
            // skips the second.
            const int count = QChar::isHighSurrogate(units[i]) && i + 1 < text.size() ? 2 : 1;
            out.append(encodeChar(t, units + i, count));
            i += count - 1;
        } else {
            // Decided per UTF-16 unit: a character outside the basic plane gives two question
            // marks in a single-byte code page.
            out.append('?');
        }
    }
    return out;
}

// The caller provides text.size() bytes at out; no terminating zero is written.
bool writeSingleBytes(char* out, QStringView text)
{
    std::lock_guard guard(g_lock);
    const Table& t = current();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 128 && t.asciiIsItself) {
            *out++ = static_cast<char>(u);
            continue;
        }
        auto it = t.fromUnicode.constFind(u);
        if (it != t.fromUnicode.cend())
            *out++ = static_cast<char>(it.value());
        else if (t.multiByte)
            return false;
        else
            *out++ = '?';
    }
    return true;
}

bool canEncode(const QString& text)
{
    std::lock_guard guard(g_lock);
    Table& t = current();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (t.fromUnicode.contains(units[i]))
            continue;
        if (!t.multiByte)
            return false;
        // Characters of two bytes: those the code page converts.
        const int count = QChar::isHighSurrogate(units[i]) && i + 1 < text.size() ? 2 : 1;
        // The converter is called directly because encodeChar turns a failure into a question
        // mark, which would look like success here.
        QByteArray bytes;
        if (!t.encoder->run(reinterpret_cast<const char*>(units + i), 2 * static_cast<size_t>(count), bytes) ||
            bytes.isEmpty())
            return false;
        i += count - 1;
    }
    return true;
}

QString fromAnsi(const QByteArray& bytes)
{
    std::lock_guard guard(g_lock);
    Table& t = current();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A lead byte at the very end has no partner and falls through to the single-byte table.
        if (t.lead[b] && i + 1 < bytes.size()) {
            // A lead byte and its trail byte make one character; a pair the
            // code page does not know leaves the lead byte on its own.
            const QString pair = decodePair(t, bytes.constData() + i);
            if (!pair.isEmpty()) {
                out.append(pair);
                ++i;
                continue;
            }
        }
        out.append(QChar(t.toUnicode[b]));
    }
    return out;
}

// A character that takes two bytes also gives 63, as the look-up holds only single bytes.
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
    // Only the low eight bits count: 321 gives the character of byte 65, and -1 that of byte 255.
    return QChar(current().toUnicode[static_cast<unsigned char>(code & 0xFF)]);
}

} // namespace zd::codepage
