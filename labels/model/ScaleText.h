#pragma once
// The text lines of TEXT and SHOPNAME fields in the scale's character code,
// as hexadecimal text (two upper-case digits per byte), on the shared
// ScaleTextCodec: the same settings (SetLanguageCodepage,
// LangeCodepageToConvert) and the same code page (AnsiCodePage) as every
// other program, so a double-byte text comes back as it went. The designer
// adds its own reading rules: a byte 00 to 0F is dropped, and a last single
// digit is a byte of its own.
#include <QString>

#include <optional>

namespace zd {
class ErrorReporter;
class ScaleTextCodec;
}

namespace zd::tagcraft {

class ScaleText {
public:
    ScaleText(const ScaleTextCodec& codec, ErrorReporter* reporter) : m_codec(codec), m_reporter(reporter) {}

    // The text in the scale's code; nullopt (with the reason) when the
    // converter of the selected mode is not loaded, or when the text holds a
    // character that the PC's code page, through which the other codings
    // go, cannot write.
    std::optional<QString> EncodeScaleText(const QString& text, QString* error = nullptr) const;

    // The text of the hexadecimal text. A character that is no hexadecimal
    // digit, or a failing converter, is reported (source "ASCToString(" +
    // the input + ")") and gives what was decoded before it, without the
    // converter step.
    QString ASCToString(const QString& hex) const;

private:
    const ScaleTextCodec& m_codec;
    ErrorReporter* m_reporter;
};

} // namespace zd::tagcraft
