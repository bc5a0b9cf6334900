#pragma once
// Turns one line of a host PLU file into the values of the field items and
// the PLU-level values of one PLU row: each item's text is taken from the
// line (or its default), mapped by the item's conversion script when there
// is one, and converted by its kind (FieldsType) and target (ItemInDBName);
// then the main group, barcode format, item code, flags, barcode data and
// the date and time of the change are completed. Items are taken in layout
// order, so a later item may overwrite what an earlier one set.
//
// No database here: the caller writes the row (PluRowWriter).
#include "conversion/morph/ConvertSettings.h"
#include "conversion/morph/FieldLayout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zd::morph {

class BarInfoTable;

// The text lines of a PLU gathered from its ingredient and special-message
// items: fonts comma-separated, one per line; lines joined by CR.
struct PluTexts {
    QString ingreFonts;
    QString ingreText;
    QString spmFonts;
    QString spmText;
};

struct PluRow {
    qint32 pluNo = 0;   // 0 when the line's PLU number is empty or not a number
    PluTexts texts;
    // The price texts as typed from which no price could be read, by item
    // index: a refusal names them as they stand.
    std::vector<std::pair<int, QString>> unreadPrices;
};

struct RowOptions {
    bool delimited = true;
    bool background = true;      // the background build's rules (trimmed barcode data)
    qint16 linkMG = 997;         // main group of PLUs whose main group is 0
    ConvertSettings settings;
    ImportKeys keys;
};

class PluRowConverter {
public:
    // Maps the field text of the named item; returns false when there is no
    // script for it or the script failed (the text is then unchanged).
    using ScriptHook = std::function<bool(const QString& itemInDBName, const QString& defValue, QString& text)>;
    // (source, description) of a failure that the library reports.
    using Report = std::function<void(const QString&, const QString&)>;

    PluRowConverter(FieldLayout& layout, const BarInfoTable& barInfo, RowOptions options, ScriptHook script = {},
                    Report report = {});

    // One row of a delimited file: cells[0] is column 1.
    PluRow convertCells(const QStringList& cells);
    // One line of a fixed-width file.
    PluRow convertLine(const QString& line);

    const RowOptions& options() const { return m_options; }

private:
    enum class Kind { Plain, Status, Price, DeleteFlags, EanData, BarFlag, FlagPair, Other };

    // The plain items whose target asks for more than the text.
    enum class Target { LabelNumber, Commodity, Ingredient, SpecialMessage, ItemCode, Flag, Other };

    struct ItemRule {
        Kind kind = Kind::Other;
        QString name;   // ItemInDBName trimmed and upper-cased
        Target target = Target::Other;
        bool inFile = false;
    };

    PluRow convert(const QStringList* cells, const QString* line);
    // The item's text of the row; an empty one is the item's DefValue when
    // defaultWhenEmpty.
    QString fieldTextOf(const FieldItem& item, const QStringList* cells, const QString* line,
                        bool defaultWhenEmpty) const;
    void convertItem(int index, const QString& fieldText, PluTexts& texts);
    void plainItem(int index, const QString& fieldText, PluTexts& texts);
    void textLines(int index, const QString& fieldText, bool ingredient, PluTexts& texts);
    void statusItem(int index, const QString& fieldText);
    void priceItem(int index, const QString& fieldText);
    void eanItem(int index, const QString& fieldText);
    void barFlagItem(int index, const QString& fieldText);
    void flagPairItem(int index, const QString& fieldText);
    void completeRow(PluRow& row);

    QString formatted(int index, const QString& value) const;
    FieldItem* named(const char* name);
    bool eanDataFromFile();

    FieldLayout& m_layout;
    const BarInfoTable& m_barInfo;
    RowOptions m_options;
    ScriptHook m_script;
    Report m_report;
    std::vector<ItemRule> m_rules;
    // The item of each name the rules ask for, found once: the names stay
    // the same for the whole run while the values change on every line.
    std::unordered_map<std::string_view, int> m_named;
    int m_ingreLines = 0;
    int m_spmLines = 0;
    std::vector<std::pair<int, QString>> m_unreadPrices; // of the row being converted
};

} // namespace zd::morph
