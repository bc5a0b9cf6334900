#pragma once
// Codes the texts that go to the scales and come back from them. The settings
// SetLanguageCodepage and LangeCodepageToConvert choose the coding: with
// SetLanguageCodepage 1, mode 0 and 1 map the upper half of the ANSI code
// page through the 852 or 866 tables, mode 2 shapes Farsi text into Iran
// System glyphs, mode 3 Arabic text into the scales' Arabic glyphs. Any other
// setting passes the ANSI codes unchanged.
//
// Unicode travels as QString, the scale's bytes as QByteArray. The main
// program and the data-exchange library share this one class.
#include "common/CodePageTables.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace zd {

class IranCharConvert;
class ArabicCharConvert;

class ScaleTextCodec {
public:
    ScaleTextCodec();
    ~ScaleTextCodec();
    ScaleTextCodec(const ScaleTextCodec&) = delete;
    ScaleTextCodec& operator=(const ScaleTextCodec&) = delete;

    // Builds the four tables anew and keeps the two settings for the codecs.
    // With setLanguageCodepage 1, mode 2 creates a new Iran System converter
    // and mode 3 a new Arabic converter, replacing the one held before; the
    // slot of the other mode keeps what it held. Always returns false.
    bool SetCodePageTables(int setLanguageCodepage, int langeCodepageToConvert);

    int SetLanguageCodepage() const { return m_setLanguageCodepage; }
    int LangeCodepageToConvert() const { return m_langeCodepageToConvert; }

    const CodePageTables& Tables() const { return m_tables; }
    const CodePageTable& ScaleToAnsiTable0() const { return m_tables.ScaleToAnsiTable0; }
    const CodePageTable& AnsiToScaleTable0() const { return m_tables.AnsiToScaleTable0; }
    const CodePageTable& ScaleToAnsiTable1() const { return m_tables.ScaleToAnsiTable1; }
    const CodePageTable& AnsiToScaleTable1() const { return m_tables.AnsiToScaleTable1; }

    // The converter slots; empty until created. Exchanges empty the slot of
    // their mode when they end, and the main window and the report path
    // create both converters whatever the settings.
    IranCharConvert* IranConverter() const { return m_iranConverter.get(); }
    ArabicCharConvert* ArabicConverter() const { return m_arabicConverter.get(); }
    void CreateIranConverter();
    void CreateArabicConverter();
    void ReleaseIranConverter();
    void ReleaseArabicConverter();

    // Text bound for a scale -> the scale's bytes. Fails (with a reason in
    // *error) only when the converter of the selected mode is not loaded.
    std::optional<QByteArray> TextToScaleBytes(const QString& text, QString* error = nullptr) const;
    // The same bytes written to out, one per UTF-16 unit of the text, where
    // each character takes one byte; false for the shaping modes and for a
    // character of a double-byte code page, whose bytes only
    // TextToScaleBytes gives.
    bool writeScaleBytes(char* out, QStringView text) const;
    // Bytes read from a scale -> text; fails like TextToScaleBytes.
    std::optional<QString> ScaleBytesToText(const QByteArray& bytes, QString* error = nullptr) const;

    // Text -> its scale bytes as upper-case hex, two hex digits per byte.
    std::optional<QString> AsciiToHex(const QString& text, QString* error = nullptr) const;
    // Hex text, two hex digits per byte -> the decoded text. Fails on an odd
    // number of digits or a character that is no hex digit.
    std::optional<QString> HexToAscii(const QString& hex, QString* error = nullptr) const;

private:
    bool Converts() const { return m_setLanguageCodepage == 1; }

    CodePageTables m_tables{};
    int m_setLanguageCodepage = 0;
    int m_langeCodepageToConvert = 0;
    std::unique_ptr<IranCharConvert> m_iranConverter;
    std::unique_ptr<ArabicCharConvert> m_arabicConverter;
};

} // namespace zd
