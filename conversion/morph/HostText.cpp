/*
 * Decides whether a host file is text and in which encoding. The checks run from the surest sign
 * to the weakest: byte order marks, NUL bytes, the share of control codes, pure ASCII, valid
 * UTF-8, and last the ANSI code page, which has no test of its own. A refusal returns nullopt and
 * puts its reason in *why when the caller gave one.
 */
#include "conversion/morph/HostText.h"

#include "platform/codepage.h"

#include <QStringDecoder>

namespace zd::morph {
namespace {

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < static_cast<qsizetype>(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : mark) {
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    }
    return true;
}

} // namespace

std::optional<HostText::Decoded> HostText::decode(const QByteArray& bytes, QString* why)
{
    auto refuse = [why](const QString& reason) -> std::optional<Decoded> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Tested before the NUL check, because Latin text in UTF-16 is full of NUL bytes and would be
    // refused with a misleading reason.
    if (startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF}))
        return refuse(QStringLiteral("it is written in UTF-16; a host file is UTF-8 or in the code page %1")
                          .arg(codepage::ansiCodePage()));
    const bool bom = startsWith(bytes, {0xEF, 0xBB, 0xBF});
    const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? 3 : 0);
    // Text holds no NUL, and control codes only as line and field breaks;
    // a few strays are the host's, many are no text at all.
    qsizetype controls = 0;
    bool ascii = true;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(body[i]);
        // The position counts from 1 in the whole file: the first byte after a three-byte mark is
        // byte 4.
        if (b == 0)
            return refuse(QStringLiteral("it holds a NUL byte at byte %1, so it is no text file").arg(i + (bom ? 4 : 1)));
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A)
            ++controls;
        if (b >= 0x80)
            ascii = false;
    }
    // Up to one percent passes: in 200 bytes 2 control codes are accepted and 3 are refused.
    if (controls > 0 && controls * 100 > body.size())
        return refuse(QStringLiteral("%1 of its %2 bytes are control codes, so it is no text file")
                          .arg(controls)
                          .arg(body.size()));
    Decoded out;
    if (ascii) {
        out.text = QString::fromLatin1(body);
        out.encoding = bom ? Encoding::Utf8 : Encoding::Ansi;
        return out;
    }
    // Stateless makes a sequence cut off at the end count as an error too. UTF-8 is tried before
    // ANSI because accented ANSI text rarely forms valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) {
        out.text = std::move(text);
        out.encoding = Encoding::Utf8;
        return out;
    }
    if (bom)
        return refuse(QStringLiteral("it begins with the UTF-8 mark but is no valid UTF-8"));
    out.text = codepage::fromAnsi(body.toByteArray());
    out.encoding = Encoding::Ansi;
    return out;
}

} // namespace zd::morph
