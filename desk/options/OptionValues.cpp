/*
 * Carries the option settings between the INI file, the running program and the dialog's raw
 * input. A set taken by current is shown and kept; fromTyped then turns the control contents into
 * a second set, or names the first field it refuses. The caller must look at refused before it
 * uses the values, since a refused field still holds its default. An accepted set goes to write
 * and then to applyTo, and recordsDependOnChange compares it with the kept one. The page and
 * font-country switches pass only through the file: applyTo does not carry them.
 */
#include "desk/options/OptionValues.h"

#include "common/IniValues.h"
#include "common/MainSettings.h"
#include "common/TextNumbers.h"
#include "platform/inifile.h"

#include <limits>
#include <utility>
#include <vector>

namespace zd::desk {

namespace {

const QString kSetting = QStringLiteral("Setting");

// A check box's stored value: on only at 1.
bool checkValue(const QString& iniPath, const QString& key)
{
    // The number is rounded before the comparison, so 1.2 still counts as on, while 1.5 rounds to
    // 2 and counts as off.
    return TextNumbers::roundHalfEven(TextNumbers::leadingNumber(IniValues::GetFromINI(kSetting, key, iniPath))) == 1;
}

QString checkText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

const std::array<QString, OptionValues::kPageCount>& OptionValues::pageKeys()
{
    // Position i here belongs to pages[i] and to the i-th page check box of frmOption. Reordering
    // one list alone would make a box switch another page.
    static const std::array<QString, kPageCount> keys = {
        QStringLiteral("BasicItemPageVisible"), QStringLiteral("LabelPageVisible"),
        QStringLiteral("DiscountPageVisible"),  QStringLiteral("ImageTextPageVisible"),
        QStringLiteral("OtherPageVisible"),
    };
    return keys;
}

const std::array<QString, OptionValues::kFontCountryCount>& OptionValues::fontCountryKeys()
{
    // The same pairing by position holds for fontCountries and the font check boxes.
    static const std::array<QString, kFontCountryCount> keys = {
        QStringLiteral("UseSFonts"), QStringLiteral("UseMFonts"), QStringLiteral("UseGFonts"),
        QStringLiteral("UseBFonts"), QStringLiteral("UseTFonts"), QStringLiteral("UseJFonts"),
        QStringLiteral("UseKFonts"),
    };
    return keys;
}

OptionValues OptionValues::current(const MainSettings& settings, const QString& iniPath)
{
    OptionValues v;
    v.useMainGroup = settings.useMainGroup;
    v.pluPageSize = settings.pluPageSize;
    v.priceDecimalPlace = settings.priceDecimalPlace;
    v.weightDecimalPlace = settings.weightDecimalPlace;
    v.defaultFont = settings.defaultFont;
    v.doLog = settings.doLog;
    v.setLanguageCodepage = settings.setLanguageCodepage;
    v.langeCodepageToConvert = settings.langeCodepageToConvert;
    v.setImportType = settings.setImportType;
    // These switches come from the file because applyTo never puts them into the settings object.
    for (int i = 0; i < kPageCount; ++i)
        v.pages[static_cast<size_t>(i)] = checkValue(iniPath, pageKeys()[static_cast<size_t>(i)]);
    for (int i = 0; i < kFontCountryCount; ++i)
        v.fontCountries[static_cast<size_t>(i)] = checkValue(iniPath, fontCountryKeys()[static_cast<size_t>(i)]);
    return v;
}

OptionValues::Parsed OptionValues::fromTyped(const Typed& typed, const OptionValues& before)
{
    // The values start from the struct's defaults, not from before, so every member must be
    // assigned below.
    Parsed out;
    OptionValues& v = out.values;
    // Only the first refusal is kept, so the order of the checks decides what the user is told:
    // with "abc" as page size and 9 price decimals, PageSize with 1 to 10000 is reported.
    auto refuse = [&out](Field field, int low, int high) {
        if (out.refused != Field::None)
            return;
        out.refused = field;
        out.low = low;
        out.high = high;
    };

    v.useMainGroup = typed.useMainGroup;
    // Each box must hold a number of its range and nothing else: a typo
    // ("abc", "25x", an emptied box) is refused, not stored as a guess.
    if (const auto pageSize = TextNumbers::wholeNumber(typed.pageSize, 1, kMaxPageSize))
        v.pluPageSize = static_cast<int>(*pageSize);
    else
        refuse(Field::PageSize, 1, kMaxPageSize);

    // Each text is paired with the address of its target; on a refusal that address tells which of
    // the two fields to name.
    const std::pair<const QString*, int*> places[] = {{&typed.priceDecimalPlace, &v.priceDecimalPlace},
                                                     {&typed.weightDecimalPlace, &v.weightDecimalPlace}};
    for (const auto& [text, value] : places) {
        if (const auto n = TextNumbers::wholeNumber(*text, 0, kMaxDecimalPlaces))
            *value = static_cast<int>(*n);
        else
            refuse(value == &v.priceDecimalPlace ? Field::PriceDecimalPlace : Field::WeightDecimalPlace, 0,
                   kMaxDecimalPlaces);
    }

    // The entry reads "code : name", so its leading number is the code: "12 : name" gives 12.
    v.defaultFont = static_cast<int>(TextNumbers::roundHalfEven(TextNumbers::leadingNumber(typed.defaultFont)));
    // A text that is not recognised as a boolean switches the log off instead of being refused.
    v.doLog = TextNumbers::boolean(typed.doLog.toUpper()).value_or(false);
    v.setLanguageCodepage = typed.convertCodepage ? 1 : 0;
    // An index of -1 means nothing is chosen: with 3 in before, 3 is kept.
    v.langeCodepageToConvert = typed.codepageIndex >= 0 ? typed.codepageIndex : before.langeCodepageToConvert;
    v.setImportType = typed.importType >= 0 && typed.importType <= 2 ? typed.importType : 0;
    v.pages = typed.pages;
    v.fontCountries = typed.fontCountries;
    return out;
}

bool OptionValues::write(const QString& iniPath, QString* error) const
{
    struct Key {
        QString section;
        QString key;
        QString value;
    };
    // UseMainGroup and DoLog are written through boolText, the switches added below as the "1" or
    // "0" that checkValue reads back. DoLog is the one key outside section Setting.
    std::vector<Key> keys = {
        {kSetting, QStringLiteral("UseMainGroup"), MainSettings::boolText(useMainGroup)},
        {kSetting, QStringLiteral("PLUPageSize"), QString::number(pluPageSize)},
        {kSetting, QStringLiteral("WeightDecimalPlace"), QString::number(weightDecimalPlace)},
        {kSetting, QStringLiteral("PriceDecimalPlace"), QString::number(priceDecimalPlace)},
        {kSetting, QStringLiteral("DefaultFont"), QString::number(defaultFont)},
        {QStringLiteral("KVZTCP"), QStringLiteral("DoLog"), MainSettings::boolText(doLog)},
        {kSetting, QStringLiteral("SetLanguageCodepage"), QString::number(setLanguageCodepage)},
        {kSetting, QStringLiteral("LangeCodepageToConvert"), QString::number(langeCodepageToConvert)},
        {kSetting, QStringLiteral("SetImportType"), QString::number(setImportType)},
    };
    for (int i = 0; i < kPageCount; ++i)
        keys.push_back({kSetting, pageKeys()[static_cast<size_t>(i)], checkText(pages[static_cast<size_t>(i)])});
    for (int i = 0; i < kFontCountryCount; ++i)
        keys.push_back(
            {kSetting, fontCountryKeys()[static_cast<size_t>(i)], checkText(fontCountries[static_cast<size_t>(i)])});

    for (const Key& k : keys) {
        QString why;
        if (!ini::writeString(iniPath, k.section, k.key, k.value, &why)) {
            // The three-argument arg fills all places in one pass, so a percent sign in the reason
            // is not taken for a placeholder.
            if (error)
                *error = QStringLiteral("[%1] %2: %3").arg(k.section, k.key, why);
            return false;
        }
    }
    return true;
}

void OptionValues::applyTo(MainSettings& settings) const
{
    settings.useMainGroup = useMainGroup;
    settings.pluPageSize = pluPageSize;
    settings.priceDecimalPlace = priceDecimalPlace;
    settings.weightDecimalPlace = weightDecimalPlace;
    settings.defaultFont = defaultFont;
    settings.doLog = doLog;
    // The settings object takes these three as 16-bit numbers. After fromTyped the first is 0 or 1
    // and the import type 0 to 2; the code page is a list position.
    settings.setLanguageCodepage = static_cast<qint16>(setLanguageCodepage);
    settings.langeCodepageToConvert = static_cast<qint16>(langeCodepageToConvert);
    settings.setImportType = static_cast<qint16>(setImportType);
}

bool OptionValues::recordsDependOnChange(const OptionValues& before, const OptionValues& after)
{
    if (before.setLanguageCodepage != after.setLanguageCodepage)
        return true;
    // The switch is equal on both sides here. While it is off, moving the code page from 2 to 5
    // changes no record and gives false; while it is on, the same move gives true.
    if (after.setLanguageCodepage == 1 && before.langeCodepageToConvert != after.langeCodepageToConvert)
        return true;
    return before.priceDecimalPlace != after.priceDecimalPlace ||
           before.weightDecimalPlace != after.weightDecimalPlace;
}

} // namespace zd::desk
