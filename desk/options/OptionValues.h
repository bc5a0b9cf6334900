#pragma once
// The main program's own settings as the options dialog edits them: what it
// shows when it opens, how the typed texts become values (and which values
// are refused), the order in which OK writes them into "Zoltdesk.INI", and
// whether a change makes every PLU's scale record stale.
#include <QString>

#include <array>
#include <optional>

namespace zd {
struct MainSettings;
}

namespace zd::desk {

struct OptionValues {
    static constexpr int kPageCount = 5;
    static constexpr int kFontCountryCount = 7;
    // The largest page of the PLU list, and the most decimal places the
    // scales' price and weight fields are built with.
    static constexpr int kMaxPageSize = 10000;
    static constexpr int kMaxDecimalPlaces = 4;

    bool useMainGroup = true;
    int pluPageSize = 50;
    int priceDecimalPlace = 0;
    int weightDecimalPlace = 0;
    int defaultFont = 0;
    bool doLog = false;
    int setLanguageCodepage = 0;      // 1: texts pass through the chosen code page
    int langeCodepageToConvert = 0;   // position in the code-page list, from 0
    int setImportType = 0;            // 0, 1 or 2
    std::array<bool, kPageCount> pages{};               // the editor's pages shown
    std::array<bool, kFontCountryCount> fontCountries{};

    // The keys of section Setting behind pages and fontCountries, in order.
    static const std::array<QString, kPageCount>& pageKeys();
    static const std::array<QString, kFontCountryCount>& fontCountryKeys();

    // What the dialog shows when it opens: the running program's values, and
    // the page and font-country switches read anew from the file (a missing
    // or other value than 1 shows unchecked).
    static OptionValues current(const MainSettings& settings, const QString& iniPath);

    // The controls' contents as the user left them.
    struct Typed {
        bool useMainGroup = true;
        QString pageSize;
        QString priceDecimalPlace;
        QString weightDecimalPlace;
        QString defaultFont;          // the font entry's text, "code : name"
        QString doLog;                // "TRUE" or "FALSE"
        bool convertCodepage = false; // optConvertCodepage chosen
        int codepageIndex = -1;       // -1: nothing chosen
        int importType = -1;          // -1: no option button chosen
        std::array<bool, kPageCount> pages{};
        std::array<bool, kFontCountryCount> fontCountries{};
    };

    enum class Field { None, PageSize, PriceDecimalPlace, WeightDecimalPlace };
    struct Parsed;

    // The page size (1 to kMaxPageSize) and the decimal places (0 to
    // kMaxDecimalPlaces) must each be a number of their range, rounded; any
    // other text, an empty box included, is refused. A code page left
    // unchosen keeps the value of before.
    static Parsed fromTyped(const Typed& typed, const OptionValues& before);

    // Writes every value in the dialog's order; stops at the first key that
    // cannot be written and gives false with the reason.
    bool write(const QString& iniPath, QString* error) const;

    // The program-wide values the running program uses at once.
    void applyTo(MainSettings& settings) const;

    // True when the scale records built before no longer match the settings:
    // the code-page switch, the code page while the switch is on, or either
    // number of decimal places changed.
    static bool recordsDependOnChange(const OptionValues& before, const OptionValues& after);
};

struct OptionValues::Parsed {
    OptionValues values;
    Field refused = Field::None;   // the first field whose value is out of range
    int low = 0;                   // its range
    int high = 0;
};

} // namespace zd::desk
