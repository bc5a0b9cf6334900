#include "labels/model/ScaleText.h"

#include "common/ErrorReporter.h"
#include "common/ScaleTextCodec.h"
#include "labels/model/HexFields.h"
#include "platform/codepage.h"

namespace zd::tagcraft {

std::optional<QString> ScaleText::EncodeScaleText(const QString& text, QString* error) const
{
    // Only the two converters take the text itself; every other coding goes
    // through the PC's code page, which writes "?" for a character it lacks.
    const bool converter = m_codec.SetLanguageCodepage() == 1 &&
                           (m_codec.LangeCodepageToConvert() == 2 || m_codec.LangeCodepageToConvert() == 3);
    if (!converter && !codepage::canEncode(text)) {
        if (error)
            *error = QStringLiteral("\"%1\" holds characters that the code page %2 cannot write")
                         .arg(text, codepage::ansiCodePage());
        return std::nullopt;
    }
    return m_codec.AsciiToHex(text, error);
}

QString ScaleText::ASCToString(const QString& hex) const
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2 + 1);
    QString failure;
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const QString piece = hex.mid(i, 2);
        // Control bytes 00 to 0F carry nothing printable.
        if (piece.front() == u'0')
            continue;
        const FieldValue b = ReadHex(piece);
        if (!b.clean) {
            failure = QStringLiteral("Invalid hexadecimal digit at position %1").arg(i + 1);
            break;
        }
        bytes.append(static_cast<char>(b.value));
    }
    if (failure.isEmpty()) {
        QString error;
        if (const std::optional<QString> text = m_codec.ScaleBytesToText(bytes, &error))
            return *text;
        failure = error;
    }
    if (m_reporter)
        m_reporter->report(QStringLiteral("ASCToString(") + hex + u')', failure);
    // What was read so far, in the PC's code page, without the converter.
    if (m_codec.SetLanguageCodepage() == 1 &&
        (m_codec.LangeCodepageToConvert() == 2 || m_codec.LangeCodepageToConvert() == 3))
        return codepage::fromAnsi(bytes);
    QString error;
    return m_codec.ScaleBytesToText(bytes, &error).value_or(codepage::fromAnsi(bytes));
}

} // namespace zd::tagcraft
