/*
 * Turns ini text into typed import settings. ConvertSettings::read passes the conversion keys
 * through one KeyReader, whose strict number and flag readers keep the default on empty text,
 * while the lenient ones go by the leading number. A value that cannot be converted goes to the
 * caller's report, and reading continues with the next key. ImportKeys::read shares only readKey
 * with this path and answers unusable values with 0 or false, without a report. separator() turns
 * the stored code text into a character when it is asked for.
 */
#include "conversion/morph/ConvertSettings.h"

#include "common/IniValues.h"
#include "common/TextNumbers.h"
#include "platform/codepage.h"

#include <cmath>
#include <limits>

namespace zd::morph {
namespace {

const QString kGlobal = QStringLiteral("Global");
const QString kPluFile = QStringLiteral("PLUFILE_25H");
const QString kSource = QStringLiteral("GetDefualtSettingValues()");

// One key as the library reads it: at most 254 characters, as written.
QString readKey(const QString& file, const QString& section, const QString& key)
{
    return IniValues::GetFromINI(section, key, file, 255, IniValues::Cleaning::Raw);
}

// Reads keys of one file into targets that already hold their defaults, so strictShort,
// lenientShort and strictBool give up by returning without writing.
class KeyReader {
public:
    KeyReader(const QString& file, const ConvertSettings::Report& report) : m_file(file), m_report(report) {}

    // A value that must be a whole 16-bit number; empty is an error.
    void strictShort(const QString& section, const QString& key, qint16& target)
    {
        const QString text = readKey(m_file, section, key);
        if (text.trimmed().isEmpty())
            return; // not set: the default
        const std::optional<qint64> value = TextNumbers::wholeNumber(text, -32768, 32767);
        if (!value) {
            fail(section, key, text, QStringLiteral("a whole number from -32768 to 32767"));
            return;
        }
        target = static_cast<qint16>(*value);
    }

    // The leading number of the value; no number gives 0.
    void lenientShort(const QString& section, const QString& key, qint16& target)
    {
        const QString text = readKey(m_file, section, key);
        // The unbounded number serves only the message: 40000 does not fit 16 bits, so the target
        // stays as it is and the report can still show what was read.
        const double number = TextNumbers::leadingNumber(text);
        const std::optional<qint64> value = TextNumbers::leadingWhole(text, -32768, 32767);
        if (!value) {
            fail(section, key, text, QStringLiteral("a number from -32768 to 32767 (it reads as %1)").arg(number));
            return;
        }
        target = static_cast<qint16>(*value);
    }

    void strictBool(const QString& section, const QString& key, bool& target)
    {
        const QString text = readKey(m_file, section, key);
        if (text.trimmed().isEmpty())
            return;
        const std::optional<bool> value = TextNumbers::boolean(text);
        if (!value) {
            fail(section, key, text, QStringLiteral("True, False or a number"));
            return;
        }
        target = *value;
    }

    // Any non-zero leading number is true.
    void lenientBool(const QString& section, const QString& key, bool& target)
    {
        // There is no failure path here: the target is written on every call, whatever it held
        // before. "-1" and "2" give true, "0" gives false.
        target = TextNumbers::leadingNumber(readKey(m_file, section, key)) != 0;
    }

    QString text(const QString& section, const QString& key) { return readKey(m_file, section, key); }

private:
    void fail(const QString& section, const QString& key, const QString& text, const QString& wanted)
    {
        // A caller may pass an empty Report; calling an empty std::function would throw, so the
        // default then stays in use silently.
        if (!m_report)
            return;
        // One arg() call with all the texts fills the places in a single pass, so a "%1" inside
        // the value read from the file is shown as written and not replaced.
        m_report(kSource, QStringLiteral("The key %1 of [%2] in %3 reads \"%4\", which is not %5; "
                                         "its default stays in use.")
                              .arg(key, section, m_file, text, wanted));
    }

    QString m_file;
    // Held by reference, so the Report must outlive the reader; read() keeps its reader local for
    // that reason.
    const ConvertSettings::Report& m_report;
};

} // namespace

ConvertSettings ConvertSettings::read(const QString& convertIni, const QString& mainIni, const Report& report)
{
    ConvertSettings s;
    KeyReader convert(convertIni, report);
    convert.strictBool(kGlobal, QStringLiteral("TXTFileType"), s.TXTFileType);
    // Kept as text and not checked at this point; a text that is no character code shows up only
    // when separator() returns nullopt.
    const QString division = convert.text(kGlobal, QStringLiteral("DivisionFlag"));
    if (!division.isEmpty())
        s.DivisionFlag = division;
    convert.lenientShort(kGlobal, QStringLiteral("StartLineNo"), s.StartLineNo);
    convert.lenientShort(kGlobal, QStringLiteral("iTraceDelDay"), s.iTraceDelDay);
    // 0 and negative ages fall back to 3, the same value as the default: 0 and -5 both become 3,
    // while 1 stays 1.
    if (s.iTraceDelDay < 1)
        s.iTraceDelDay = 3;
    convert.lenientBool(kGlobal, QStringLiteral("RebuildDept"), s.RebuildDept);
    convert.strictShort(kPluFile, QStringLiteral("MaxCommodityLegth"), s.MaxCommodityLegth);
    convert.strictShort(kPluFile, QStringLiteral("MaxIngredLegth"), s.MaxIngredLegth);
    convert.strictShort(kPluFile, QStringLiteral("MaxSPMessageLegth"), s.MaxSPMessageLegth);
    convert.strictShort(kPluFile, QStringLiteral("LabformatStartNo"), s.LabformatStartNo);
    convert.lenientShort(kPluFile, QStringLiteral("PriceDemicalNum"), s.PriceDemicalNum);
    convert.lenientShort(kGlobal, QStringLiteral("ClearDataWhenStartImport"), s.ClearDataWhenStartImport);

    // Compared exactly: "chinese" reads the English column.
    const QString language = readKey(mainIni, QStringLiteral("Setting"), QStringLiteral("Language"));
    // Any other text, an empty one included, leaves the default English in place and is not
    // reported.
    if (language == u"Other" || language == u"Chinese" || language == u"English")
        s.Language = language;
    return s;
}

std::optional<QChar> ConvertSettings::separator() const
{
    // The default "44" gives a comma and "9" a tab. 0 lies below the range, so it yields nullopt
    // like a text that is no number.
    const std::optional<qint64> code = TextNumbers::wholeNumber(DivisionFlag, 1, 0xFFFF);
    if (!code)
        return std::nullopt;
    // Codes of one byte are characters of the ANSI code page, as the host
    // writes its files in it.
    if (*code <= 255)
        return codepage::ansiChar(static_cast<int>(*code));
    // Above 255 the code is taken directly as a UTF-16 unit, independent of the code page: 8364
    // gives the euro sign.
    return QChar(static_cast<char16_t>(*code));
}

ImportKeys ImportKeys::read(const QString& convertIni)
{
    ImportKeys k;
    // Range and fallback in one place: a number outside low to high becomes 0, so the casts below
    // lose nothing.
    auto whole = [&](const QString& key, qint64 low, qint64 high) -> qint64 {
        return TextNumbers::leadingWhole(readKey(convertIni, kGlobal, key), low, high).value_or(0);
    };
    k.PriceDemical = TextNumbers::boolean(readKey(convertIni, kPluFile, QStringLiteral("PriceDemical"))).value_or(false);
    k.CommodityAutoline = static_cast<qint16>(whole(QStringLiteral("CommodityAutoline"), -32768, 32767));
    k.IngredientAutoline = static_cast<qint16>(whole(QStringLiteral("IngredientAutoline"), -32768, 32767));
    k.SPMMessageAutoline = static_cast<qint16>(whole(QStringLiteral("SPMMessageAutoline"), -32768, 32767));
    k.FileLineFlagUsed = TextNumbers::boolean(readKey(convertIni, kGlobal, QStringLiteral("FileLineFlagUsed"))).value_or(false);
    k.FileLineFlag = static_cast<qint32>(whole(QStringLiteral("FileLineFlag"), std::numeric_limits<qint32>::min(),
                                               std::numeric_limits<qint32>::max()));
    return k;
}

} // namespace zd::morph
