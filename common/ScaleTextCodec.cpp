/*
 * Converts text to the bytes a scale expects and back, in one of four modes. Two modes go through
 * the ANSI code page and remap only the upper half of the bytes by table; the other two hand the
 * whole text to a converter object. SetCodePageTables stores the mode and tables that all later
 * conversions read, and creates the converter a mode needs. The hex functions wrap the same two
 * conversions, so they follow the same mode and pass on its errors.
 */
#include "common/ScaleTextCodec.h"

#include "charconv/ArabicCharConvert.h"
#include "charconv/IranCharConvert.h"
#include "platform/codepage.h"
#include "platform/hexdigit.h"

namespace zd {
namespace {

constexpr int kModeCentralEurope = 0;
constexpr int kModeCyrillic = 1;
constexpr int kModeIranSystem = 2;
constexpr int kModeArabic = 3;

// Bytes below 128 stay as they are, so ASCII is the same in each table mode. The table starts at
// code 128: byte 233 is replaced by entry 105.
void MapUpperHalf(char* begin, char* end, const CodePageTable& table)
{
    for (char* b = begin; b != end; ++b) {
        // Where char is signed, an upper-half byte would be negative and fail the comparison
        // below; the cast gives 128 to 255.
        const auto code = static_cast<unsigned char>(*b);
        if (code >= 128)
            *b = static_cast<char>(table[code - 128]);
    }
}

void MapUpperHalf(QByteArray& bytes, const CodePageTable& table)
{
    MapUpperHalf(bytes.data(), bytes.data() + bytes.size(), table);
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

// Defined here, where both converter headers are included, since unique_ptr needs the complete
// type to delete its object.
ScaleTextCodec::ScaleTextCodec() = default;
ScaleTextCodec::~ScaleTextCodec() = default;

bool ScaleTextCodec::SetCodePageTables(int setLanguageCodepage, int langeCodepageToConvert)
{
    m_tables = BuildCodePageTables();
    m_setLanguageCodepage = setLanguageCodepage;
    m_langeCodepageToConvert = langeCodepageToConvert;
    // Other settings create no converter, and one made by an earlier call stays until it is
    // released or replaced.
    if (setLanguageCodepage == 1) {
        if (langeCodepageToConvert == kModeIranSystem)
            CreateIranConverter();
        else if (langeCodepageToConvert == kModeArabic)
            CreateArabicConverter();
    }
    return false;
}

// The new object exists before the old one goes, so a caller never sees the
// slot empty in between.
void ScaleTextCodec::CreateIranConverter()
{
    m_iranConverter = std::make_unique<IranCharConvert>();
}

void ScaleTextCodec::CreateArabicConverter()
{
    m_arabicConverter = std::make_unique<ArabicCharConvert>();
}

// Afterwards, conversions in this mode fail with an error text until the converter is created
// again.
void ScaleTextCodec::ReleaseIranConverter()
{
    m_iranConverter.reset();
}

void ScaleTextCodec::ReleaseArabicConverter()
{
    m_arabicConverter.reset();
}

std::optional<QByteArray> ScaleTextCodec::TextToScaleBytes(const QString& text, QString* error) const
{
    if (Converts() && m_langeCodepageToConvert == kModeIranSystem) {
        if (!m_iranConverter) {
            SetError(error, QStringLiteral("The Iran System converter is not loaded."));
            return std::nullopt;
        }
        return m_iranConverter->Uni2IrSys(text);
    }
    if (Converts() && m_langeCodepageToConvert == kModeArabic) {
        if (!m_arabicConverter) {
            SetError(error, QStringLiteral("The Arabic converter is not loaded."));
            return std::nullopt;
        }
        return m_arabicConverter->Uni2ArabSys(text);
    }
    // Reached by the table modes and when no conversion is on; in the latter case the ANSI bytes
    // go out unchanged.
    QByteArray bytes = codepage::toAnsi(text);
    if (Converts() && m_langeCodepageToConvert == kModeCentralEurope)
        MapUpperHalf(bytes, m_tables.AnsiToScaleTable0);
    else if (Converts() && m_langeCodepageToConvert == kModeCyrillic)
        MapUpperHalf(bytes, m_tables.AnsiToScaleTable1);
    return bytes;
}

// Writes into the caller's buffer, which needs room for text.size() bytes, as one byte stands for
// each UTF-16 unit. False means the caller has to take another way, such as TextToScaleBytes; no
// error text is given.
bool ScaleTextCodec::writeScaleBytes(char* out, QStringView text) const
{
    // These modes work through converter objects that return their own byte array, so nothing is
    // written here.
    if (Converts() && (m_langeCodepageToConvert == kModeIranSystem || m_langeCodepageToConvert == kModeArabic))
        return false;
    if (!codepage::writeSingleBytes(out, text))
        return false;
    if (Converts() && m_langeCodepageToConvert == kModeCentralEurope)
        MapUpperHalf(out, out + text.size(), m_tables.AnsiToScaleTable0);
    else if (Converts() && m_langeCodepageToConvert == kModeCyrillic)
        MapUpperHalf(out, out + text.size(), m_tables.AnsiToScaleTable1);
    return true;
}

std::optional<QString> ScaleTextCodec::ScaleBytesToText(const QByteArray& bytes, QString* error) const
{
    if (Converts() && m_langeCodepageToConvert == kModeIranSystem) {
        if (!m_iranConverter) {
            SetError(error, QStringLiteral("The Iran System converter is not loaded."));
            return std::nullopt;
        }
        return m_iranConverter->IrSys2Uni(bytes);
    }
    if (Converts() && m_langeCodepageToConvert == kModeArabic) {
        if (!m_arabicConverter) {
            SetError(error, QStringLiteral("The Arabic converter is not loaded."));
            return std::nullopt;
        }
        return m_arabicConverter->ArabSys2Uni(bytes);
    }
    // The remapping works in place, so it needs a copy; it must come before fromAnsi, which
    // expects ANSI codes and not the scale's.
    QByteArray ansi = bytes;
    if (Converts() && m_langeCodepageToConvert == kModeCentralEurope)
        MapUpperHalf(ansi, m_tables.ScaleToAnsiTable0);
    else if (Converts() && m_langeCodepageToConvert == kModeCyrillic)
        MapUpperHalf(ansi, m_tables.ScaleToAnsiTable1);
    return codepage::fromAnsi(ansi);
}

std::optional<QString> ScaleTextCodec::AsciiToHex(const QString& text, QString* error) const
{
    const std::optional<QByteArray> bytes = TextToScaleBytes(text, error);
    if (!bytes)
        return std::nullopt;
    // Two digits a byte, zero-padded: bytes 74 and 15 give "4A0F".
    return QString::fromLatin1(bytes->toHex().toUpper());
}

std::optional<QString> ScaleTextCodec::HexToAscii(const QString& hex, QString* error) const
{
    // An even length also keeps hex[i + 1] inside the text below. Empty text passes and is
    // converted as zero bytes.
    if (hex.size() % 2 != 0) {
        SetError(error, QStringLiteral("The hex text has an odd number of digits."));
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = zd::hexDigitValue(hex[i].unicode());
        const int low = zd::hexDigitValue(hex[i + 1].unicode());
        if (high < 0 || low < 0) {
            // Positions count from 1, and the first bad digit of the pair is named: "4G" has i = 0
            // and a good high digit, so it reports 0 + 1 + 1 = 2.
            SetError(error, QStringLiteral("The hex text holds a character that is no hex digit at position %1.")
                                .arg(i + 1 + (high < 0 ? 0 : 1)));
            return std::nullopt;
        }
        // "4A" gives 4 * 16 + 10 = 74.
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return ScaleBytesToText(bytes, error);
}

} // namespace zd
