// One host line into field values: every FieldsType conversion and the row
// completion, as a table of named cases on small layouts.
#include "conversion/morph/BarcodeInfo.h"
#include "conversion/morph/PluRowConverter.h"
#include "conversion/tests/MorphFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace morphtest;
using zd::morph::BarInfoTable;
using zd::morph::FieldLayout;
using zd::morph::PluRow;
using zd::morph::PluRowConverter;
using zd::morph::RowOptions;

// The cases fill this as an aggregate, by position: name, layout, delimited, cells, line, options,
// values, pluNo. Moving a member or adding one in the middle shifts the arguments of the cases
// below. Members left out at the end keep the defaults given here, which mean "not checked".
struct RowCase {
    const char* name;
    std::vector<FieldItem> layout;
    bool delimited = true;
    QStringList cells;                          // delimited input
    QString line;                               // fixed-width input
    // Applied on top of Defaults() before the converter is built, so a case names only the
    // settings it depends on.
    std::function<void(RowOptions&)> options;   // settings of the case
    // Items that are not named here are not compared. A name the layout does not hold fails the
    // case.
    std::map<QString, QString> values;          // item name -> value after the row
    // The marker cannot be 0, because 0 is a real result: it is what a PLU number that is not a
    // number gives.
    qint32 pluNo = -1;                          // -1: not checked
    // The marker cannot be the empty string, because the case of the unused ingredient expects
    // exactly that.
    QString ingreFonts = QStringLiteral("-");   // "-": not checked
    QString ingreText = QStringLiteral("-");
};

// GoogleTest prints the parameter of a failed case through this operator. Without it the report
// would show the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RowCase& c)
{
    return os << c.name;
}

// A barcode table with EAN formats 2 (six item figures) and 3 (five).
BarInfoTable Formats()
{
    zd::test::TempRoot root;
    zd::db::Database db;
    // EXPECT is used here because the ASSERT macros return without a value and so do not compile
    // in a function that returns one.
    EXPECT_TRUE(db.open(root.mainDb()));
    // Whatever formats the new database already holds are removed first, so the table read below
    // has just the two rows inserted next.
    EXPECT_TRUE(db.exec(QStringLiteral("DELETE FROM BARCODE_LIST")));
    EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO BARCODE_LIST (BAR_Code, BAR_Type, ItemNum, FlagStat, DigitalNum, IsUsed) "
                                       "VALUES (2,'EAN',6,'11',13,1), (3,'EAN',5,'11',13,1)")));
    // The database and its folder end with this function, while the table goes on being used by
    // the cases, so all formats have to be read here.
    BarInfoTable table;
    table.ReadDBBarInfo(db);
    return table;
}

// The three length limits are longer than the texts in the cases, so nothing is cut unless a case
// lowers its limit. No implied decimals are set here; the price cases that need them set them
// themselves.
RowOptions Defaults(bool delimited)
{
    RowOptions o;
    o.delimited = delimited;
    o.linkMG = 997;
    o.settings.MaxCommodityLegth = 40;
    o.settings.MaxIngredLegth = 40;
    o.settings.MaxSPMessageLegth = 40;
    return o;
}

// The values are read as UTF-8, not Latin-1, because one case expects a typographic apostrophe.
// The item names are plain ASCII.
std::map<QString, QString> V(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::map<QString, QString> out;
    for (const auto& [k, v] : list)
        out[QString::fromLatin1(k)] = QString::fromUtf8(v);
    return out;
}

class RowConversion : public ::testing::TestWithParam<RowCase> {};

// The converter leaves its results in two places: the field values in the items of the layout, and
// the PLU number with the collected ingredient texts in the returned row. The test looks at both,
// and at the second only where the case asks for it.
TEST_P(RowConversion, GivesTheValues)
{
    const RowCase& c = GetParam();
    // The case for the date and time of the change expects exactly this moment. The clock is
    // shared state, so it is reset at the end of the test.
    zd::Clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(10, 30, 15)));
    FieldLayout layout;
    layout.setItems(c.layout);
    // Built by the first case that runs and shared by the later ones, which saves creating a
    // database for each case. It is const because the cases must not influence each other through
    // it.
    static const BarInfoTable formats = Formats();
    RowOptions options = Defaults(c.delimited);
    if (c.options)
        c.options(options);
    // The options are complete at this point: the defaults for the input form first, then the
    // changes of the case.
    PluRowConverter converter(layout, formats, options);
    // The flag that selects the call is also the one put into the options, so the converter's
    // settings and its input have the same form.
    const PluRow row = c.delimited ? converter.convertCells(c.cells) : converter.convertLine(c.line);
    for (const auto& [name, expected] : c.values) {
        const FieldItem* item = layout.item(name);
        // Stops the case before a null item is dereferenced on the next line.
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_EQ(item->Value, expected) << name.toStdString();
    }
    if (c.pluNo >= 0)
        EXPECT_EQ(row.pluNo, c.pluNo);
    if (c.ingreFonts != u"-")
        EXPECT_EQ(row.texts.ingreFonts, c.ingreFonts);
    if (c.ingreText != u"-")
        EXPECT_EQ(row.texts.ingreText, c.ingreText);
    zd::Clock::reset();
}

FieldItem Named(const char* name, const char* kind, int column, const char* type, const char* def)
{
    return Item(name, kind, column, type, true, def);
}

std::vector<RowCase> Cases()
{
    std::vector<RowCase> cases;
    // Takes the case by value, so a caller can add a named case, change it and add it again
    // without touching the one already stored.
    auto add = [&](RowCase c) { cases.push_back(std::move(c)); };

    // Plain items and where their text comes from.
    add({"delimited text keeps its blanks", {Item("PLU_NO", "FIXED", 1, "NUM"), Item("PLU_Nutrition", "UNFIXED", 2)},
         true, {"7", "  salt  "}, {}, {}, V({{"PLU_Nutrition", "  salt  "}}), 7});
    // Start positions count from 1. In "  7  salt  x" the first three characters give "  7", and
    // the eight from position 4 give "  salt  ", which is trimmed to "salt"; the x at position 12
    // belongs to no item.
    add({"fixed-width text is trimmed",
         {Fixed(Item("PLU_NO", "FIXED", 0, "NUM"), 1, 3), Fixed(Item("PLU_Nutrition", "UNFIXED"), 4, 8)}, false, {},
         QStringLiteral("  7  salt  x"), {}, V({{"PLU_Nutrition", "salt"}}), 7});
    // Blanks are kept only around other text. A cell of nothing but blanks counts as empty and
    // gives way to the default.
    add({"a blank delimited text takes the default", {Item("PLU_Nutrition", "UNFIXED", 1, "TXT", true, "none")}, true,
         {"   "}, {}, {}, V({{"PLU_Nutrition", "none"}})});
    // Column 0 means that the item is not in the file. Defaults are converted like text from the
    // file: the straight apostrophe of a text becomes a typographic one, and the decimal comma of
    // a number becomes a point.
    add({"an item not in the file gets its default",
         {Item("PLU_Nutrition", "UNFIXED", 0, "TXT", true, "it's"), Item("PLU_Tare", "UNFIXED", 0, "NUM", true, "1,5")},
         true, {"x"}, {}, {}, V({{"PLU_Nutrition", "it\u2019s"}, {"PLU_Tare", "1.5"}})});
    add({"a kind the library does not know keeps an empty value", {Item("PLU_Nutrition", "WHATEVER", 1)}, true,
         {"text"}, {}, {}, V({{"PLU_Nutrition", ""}})});
    // The line has two pieces and the item asks for the third. That counts as an empty cell, so
    // the default "d" applies.
    add({"a cell beyond the line's pieces is empty", {Item("PLU_Nutrition", "UNFIXED", 3, "TXT", true, "d")}, true,
         {"a", "b"}, {}, {}, V({{"PLU_Nutrition", "d"}})});
    // The start number is added to the number read: 3 + 10 = 13.
    add({"label number adds the configured start",
         {Item("PLU_LBFORMAT1", "UNFIXED", 1, "NUM")}, true, {"3"}, {},
         [](RowOptions& o) { o.settings.LabformatStartNo = 10; }, V({{"PLU_LBFORMAT1", "13"}})});
    add({"a label number that is not a number stays empty", {Item("PLU_LBFORMAT1", "UNFIXED", 1, "NUM")}, true,
         {"x"}, {}, {}, V({{"PLU_LBFORMAT1", ""}})});

    // Commodity.
    add({"commodity of length 0 is empty", {Item("PLU_Commodity", "FIXED", 1)}, true, {"Apples"}, {},
         [](RowOptions& o) { o.settings.MaxCommodityLegth = 0; }, V({{"PLU_Commodity", ""}})});
    // Blanks are trimmed before the cut. Cutting "  Apples red  " to six characters first would
    // leave "  Appl". A length of 0, as in the case before, means no text at all and not an
    // unlimited one.
    add({"commodity is cut to its length", {Item("PLU_Commodity", "FIXED", 1)}, true, {"  Apples red  "}, {},
         [](RowOptions& o) { o.settings.MaxCommodityLegth = 6; }, V({{"PLU_Commodity", "Apples"}})});
    // Ten characters in pieces of four give ABCD, EFGH and IJ, so the one default font is repeated
    // three times. The fonts item stands before the commodity in the layout, so its value has to
    // be set again once the number of lines is known.
    add({"commodity broken into lines gives the fonts item one font per line",
         {Item("PLU_CommFonts", "UNFIXED", 0, "TXT", true, "2"), Item("PLU_Commodity", "FIXED", 1)}, true,
         {"ABCDEFGHIJ"}, {},
         [](RowOptions& o) {
             o.settings.MaxCommodityLegth = 4;
             o.keys.CommodityAutoline = 1;
         },
         V({{"PLU_CommFonts", "2,2,2"}, {"PLU_Commodity", "ABCD\rEFGH\rIJ"}})});

    // Text lines.
    {
        // The layout repeats both item names for each line, so one value per name could not hold
        // the result; the lines are collected in row.texts instead. Fonts are joined with commas
        // and texts with carriage returns. The empty second cell takes its default X and so still
        // makes a line.
        RowCase c{"ingredient lines with their default prefixes",
                  {Item("PLU_IngreFonts", "UNFIXED", 0, "TXT", true, "3"), Item("PLU_Ingredient", "UNFIXED", 1, "TXT", true, ""),
                   Item("PLU_IngreFonts", "UNFIXED", 0, "TXT", true, "3"), Item("PLU_Ingredient", "UNFIXED", 2, "TXT", true, "X"),
                   Item("PLU_IngreFonts", "UNFIXED", 0, "TXT", true, "3"), Item("PLU_Ingredient", "UNFIXED", 3, "TXT", true, "")},
                  true, {"A", "", "C"}};
        c.ingreFonts = QStringLiteral("3,3,3");
        c.ingreText = QStringLiteral("A\rX\rC");
        add(c);
    }
    {
        // With a length of 5, " milk, salt " is trimmed to "milk, salt" and split into "milk," and
        // " salt". The second line keeps its leading blank, because the trimming is done on the
        // whole text and not on each line. The single font is repeated to "1,1".
        RowCase c{"ingredient broken into lines replaces the buffers",
                  {Item("PLU_IngreFonts", "UNFIXED", 0, "TXT", true, "1"), Item("PLU_Ingredient", "UNFIXED", 1)}, true,
                  {" milk, salt "}, {}, [](RowOptions& o) {
                      o.settings.MaxIngredLegth = 5;
                      o.keys.IngredientAutoline = 1;
                  }};
        c.ingreFonts = QStringLiteral("1,1");
        c.ingreText = QStringLiteral("milk,\r salt");
        add(c);
    }
    {
        // The fonts item is in use, yet it adds nothing without its ingredient. Fonts and text
        // lines therefore stay equal in number.
        RowCase c{"an unused ingredient adds no line",
                  {Item("PLU_IngreFonts", "UNFIXED", 0, "TXT", true, "1"), Unused(Item("PLU_Ingredient", "UNFIXED", 1))},
                  true, {"milk"}};
        // A null string differs from the "-" marker, so the check does run, and it compares equal
        // to an empty one.
        c.ingreFonts = QString();
        c.ingreText = QString();
        add(c);
    }

    // Status items.
    const auto unit = [](const char* text) {
        // The default is a list of the units that count as weighed, separated by semicolons. A
        // match gives 0 and anything else 1. The name is left empty here and has to be set on each
        // case before it is added.
        return RowCase{"", {Item("Stat1_Unit", "STATUS", 1, "NUM", true, "KG;G")}, true, {QString::fromUtf8(text)}};
    };
    {
        RowCase c = unit("kg");
        c.name = "weighed in kg (any case)";
        c.values = V({{"Stat1_Unit", "0"}});
        add(c);
        c = unit("G");
        c.name = "weighed in g";
        c.values = V({{"Stat1_Unit", "0"}});
        add(c);
        c = unit("PCS");
        c.name = "sold by piece";
        c.values = V({{"Stat1_Unit", "1"}});
        add(c);
        // The empty cell is replaced by the default, and that is the whole text "KG;G". It equals
        // neither KG nor G, so the result is 1.
        c = unit("");
        c.name = "an empty unit reads the list itself and is not weighed";
        c.values = V({{"Stat1_Unit", "1"}});
        add(c);
    }
    add({"fixed-width unit not in the file is weighed", {Item("Stat1_Unit", "STATUS", 0, "NUM", true, "KG")}, false,
         {}, QStringLiteral("x"), {}, V({{"Stat1_Unit", "0"}})});
    // The three characters "kg " are trimmed and compared without regard to case before they match
    // KG.
    add({"fixed-width unit equal to the default is weighed", {Fixed(Item("Stat1_Unit", "STATUS", 0, "NUM", true, "KG"), 1, 3)},
         false, {}, QStringLiteral("kg "), {}, V({{"Stat1_Unit", "0"}})});
    add({"fixed-width other unit is not weighed", {Fixed(Item("Stat1_Unit", "STATUS", 0, "NUM", true, "KG"), 1, 3)},
         false, {}, QStringLiteral("PCS"), {}, V({{"Stat1_Unit", "1"}})});
    // The first item alone would give 0, since KG is a weighed unit. The second item finds its own
    // default PCS in cell 2 and changes the unit to 1. It is no PLU column itself, which is what
    // the false argument says.
    add({"the mark of PLUs not weighed sets the unit",
         {Item("Stat1_Unit", "STATUS", 1, "NUM", true, "KG"), Item("STAT1_UNIT_NOWEIGHT", "STATUS", 2, "TXT", false, "PCS")},
         true, {"KG", "PCS"}, {}, {}, V({{"Stat1_Unit", "1"}})});
    add({"price change allowed when the text is the default", {Item("Stat1_UPriceOV", "STATUS", 1, "NUM", true, "Y")},
         true, {"Y"}, {}, {}, V({{"Stat1_UPriceOV", "1"}})});
    // The cell does match the default here, so the 0 comes from the item being unused.
    add({"other status, unused, is 0", {Unused(Item("Stat1_PKDate", "STATUS", 1, "NUM", true, "Y"))}, true, {"Y"}, {},
         {}, V({{"Stat1_PKDate", "0"}})});
    // With no cell to compare, the default itself is read as the status: "1" sets it, and "0" in
    // the next case leaves it clear. For an item in the file the default is instead the text to
    // match.
    add({"other status not in the file follows a non-zero default", {Item("Stat1_PKDate", "STATUS", 0, "NUM", true, "1")},
         true, {"x"}, {}, {}, V({{"Stat1_PKDate", "1"}})});
    add({"other status not in the file with default 0", {Item("Stat1_PKDate", "STATUS", 0, "NUM", true, "0")}, true,
         {"x"}, {}, {}, V({{"Stat1_PKDate", "0"}})});
    add({"other status in the file is set by its default text", {Item("Stat1_PKDate", "STATUS", 1, "NUM", true, "Y")},
         true, {"N"}, {}, {}, V({{"Stat1_PKDate", "0"}})});

    // Prices.
    add({"implied decimals divide the price", {Item("PLU_UPrice", "PRICE", 1, "NUM")}, true, {"1234"}, {},
         [](RowOptions& o) { o.settings.PriceDemicalNum = 2; }, V({{"PLU_UPrice", "12.34"}})});
    // With the PriceDemical key set, the two implied decimals are ignored and 1234 is not divided.
    add({"a price with its decimals stays as written", {Item("PLU_UPrice", "PRICE", 1, "NUM")}, true, {"1234"}, {},
         [](RowOptions& o) {
             o.settings.PriceDemicalNum = 2;
             o.keys.PriceDemical = true;
         },
         V({{"PLU_UPrice", "1234"}})});
    add({"a decimal comma reads as a point", {Item("PLU_UPrice", "PRICE", 1, "NUM")}, true, {"12,5"}, {},
         [](RowOptions& o) { o.keys.PriceDemical = true; }, V({{"PLU_UPrice", "12.5"}})});
    // The value stays empty and does not become 0, although the row writer keeps a stored price in
    // both cases.
    add({"a price that is not a number gives nothing", {Item("PLU_UPrice", "PRICE", 1, "NUM")}, true, {"abc"}, {}, {},
         V({{"PLU_UPrice", ""}})});
    // The PriceDemical key has no effect on fixed-width input, so 1234 still becomes 12.34.
    add({"a fixed-width price is always divided", {Fixed(Item("PLU_UPrice", "PRICE", 0, "NUM"), 1, 4)}, false, {},
         QStringLiteral("1234"),
         [](RowOptions& o) {
             o.settings.PriceDemicalNum = 2;
             o.keys.PriceDemical = true;
         },
         V({{"PLU_UPrice", "12.34"}})});
    // The line splits into PCS, 1000 and 2500. PCS is not the weighed unit, so the second price
    // replaces the first: 2500 with two implied decimals gives 25, where a weighed PLU would get
    // 10.
    add({"a PLU sold by piece takes the other price",
         {Fixed(Item("Stat1_Unit", "STATUS", 0, "NUM", true, "KG"), 1, 3), Fixed(Item("PLU_UPrice", "PRICE", 0, "NUM"), 4, 4),
          Fixed(Item("PLU_UPRICE_NOWEIGHT", "PRICE", 0, "NUM", false), 8, 4)},
         false, {}, QStringLiteral("PCS10002500"), [](RowOptions& o) { o.settings.PriceDemicalNum = 2; },
         V({{"PLU_UPrice", "25"}})});

    // Delete flags.
    add({"the deletion mark sets the flag", {Item("PLU_DELETE", "DELETE_FLAGS", 1, "NUM", true, "D")}, true, {" D "},
         {}, {}, V({{"PLU_DELETE", "1"}})});
    add({"any other text clears it", {Item("PLU_DELETE", "DELETE_FLAGS", 1, "NUM", true, "D")}, true, {"K"}, {}, {},
         V({{"PLU_DELETE", "0"}})});
    // Elsewhere a blank cell takes the default. Here the default is the deletion mark itself, so
    // doing the same would delete every PLU whose mark cell is blank. The next cases hold the same
    // rule for a short line and for a mark that is not in the file.
    add({"an empty mark cell deletes nothing", {Item("PLU_DELETE", "DELETE_FLAGS", 1, "NUM", true, "D")}, true, {"  "},
         {}, {}, V({{"PLU_DELETE", "0"}})});
    add({"a line that ends before the mark deletes nothing",
         {Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_DELETE", "DELETE_FLAGS", 3, "NUM", true, "D")}, true, {"5"}, {},
         {}, V({{"PLU_DELETE", "0"}})});
    add({"a mark not in the file deletes nothing", {Item("PLU_DELETE", "DELETE_FLAGS", 0, "NUM", true, "D")}, true,
         {"D"}, {}, {}, V({{"PLU_DELETE", "0"}})});
    // An empty cell equals an empty mark, so a plain comparison would set the flag on every line
    // without a mark.
    add({"an empty mark is never written", {Item("PLU_DELETE", "DELETE_FLAGS", 1, "NUM", true, "")}, true, {""}, {}, {},
         V({{"PLU_DELETE", "0"}})});
    // Position 4 of "123 x" is the blank, which must not fall back to the default D either.
    add({"a blank fixed-width mark deletes nothing", {Fixed(Item("PLU_DELETE", "DELETE_FLAGS", 0, "NUM", true, "D"), 4, 1)},
         false, {}, QStringLiteral("123 x"), {}, V({{"PLU_DELETE", "0"}})});
    add({"a fixed-width mark deletes", {Fixed(Item("PLU_DELETE", "DELETE_FLAGS", 0, "NUM", true, "D"), 4, 1)}, false, {},
         QStringLiteral("123Dx"), {}, V({{"PLU_DELETE", "1"}})});

    // Barcode data, flags and item codes.
    const std::vector<FieldItem> ean = {
        Item("PLU_BarFormat", "UNFIXED", 0, "NUM", true, "2"), Item("PLU_BARTYPE", "UNFIXED", 0, "TXT", false, "EAN"),
        Item("PLU_ITEMCODE", "UNFIXED", 0, "TXT", true, "9"), Item("PLU_FLAG1", "UNFIXED", 0, "NUM", false, "9"),
        Item("PLU_FLAG2", "UNFIXED", 0, "NUM", false, "9"), Item("PLU_EANDATA", "EAN_DATA", 1, "TXT")};
    // The first two figures of 2012345678901 are the flags 2 and 0, and the next six, 123456, are
    // the item code, as format 2 asks. The value kept for the barcode data is those eight figures
    // followed by six zeros. The defaults of 9 show that the flags and the code come from the
    // barcode.
    add({"barcode data of 13 figures gives six item figures and both flags", ean, true, {"2012345678901"}, {}, {},
         V({{"PLU_ITEMCODE", "123456"}, {"PLU_FLAG1", "2"}, {"PLU_FLAG2", "0"}, {"PLU_EANDATA", "20123456000000"}})});
    {
        // Index 0 is the barcode format; format 3 has five item figures. 2112345 then splits into
        // the flags 2 and 1 and the item code 12345.
        std::vector<FieldItem> short7 = ean;
        short7[0].DefValue = QStringLiteral("3");
        add({"barcode data of 7 figures gives the last five", short7, true, {"2112345"}, {}, {},
             V({{"PLU_ITEMCODE", "12345"}, {"PLU_FLAG1", "2"}, {"PLU_FLAG2", "1"}})});
    }
    {
        // Index 5 is the barcode data and index 2 the item code, so the order of the list above
        // matters. DivisionFlag is the number of the cell, and 2 makes the item code read "777".
        // With the barcode data unused, the flag keeps its default 9.
        std::vector<FieldItem> noEan = ean;
        noEan[5] = Unused(noEan[5]);
        noEan[2].DivisionFlag = 2;
        add({"without barcode data the item code is read as text", noEan, true, {"x", "777"}, {}, {},
             V({{"PLU_ITEMCODE", "777"}, {"PLU_FLAG1", "9"}})});
    }
    add({"an unmatched bar flag code leaves the flag at 0",
         {Item("PLU_BARFLAG", "BAR_FLAG", 1, "NUM", false), Item("PLU_BarFlagPrice", "UNFIXED", 0, "TXT", false, "P,PR"),
          Item("PLU_BarFlagWeight", "UNFIXED", 0, "TXT", false, "W"),
          Item("PLU_BarFlagQuantity", "UNFIXED", 0, "TXT", false, "Q")},
         true, {"Z"}, {}, {}, V({{"PLU_BARFLAG", "0"}})});
    // The default of each category item is a list of codes separated by commas. KG is the second
    // code of the weight list, which gives 1.
    add({"a bar flag code gives its category",
         {Item("PLU_BARFLAG", "BAR_FLAG", 1, "NUM", false), Item("PLU_BarFlagPrice", "UNFIXED", 0, "TXT", false, "P,PR"),
          Item("PLU_BarFlagWeight", "UNFIXED", 0, "TXT", false, "W,KG"),
          Item("PLU_BarFlagQuantity", "UNFIXED", 0, "TXT", false, "Q")},
         true, {"KG"}, {}, {}, V({{"PLU_BARFLAG", "1"}})});
    // The flag items stand before the pairs: a later plain item would set them again.
    const std::vector<FieldItem> pairs = {Item("Stat1_Unit", "STATUS", 1, "NUM", true, "KG"),
                                          Item("PLU_FLAG1", "UNFIXED", 0, "NUM", false), Item("PLU_FLAG2", "UNFIXED", 0, "NUM", false),
                                          Item("PLU_WEIGHT_F1F2", "F1F2", 0, "TXT", false, "28"),
                                          Item("PLU_NOWEIGHT_F1F2", "F1F2", 0, "TXT", false, "29")};
    // The pair is split into its two figures: "28" gives flag 1 = 2 and flag 2 = 8. The unit in
    // cell 1 decides which of the two pairs is used, so PCS in the next case takes "29".
    add({"weighed PLUs take the flags of weighed PLUs", pairs, true, {"KG"}, {}, {},
         V({{"PLU_FLAG1", "2"}, {"PLU_FLAG2", "8"}})});
    add({"PLUs sold by piece take their own flags", pairs, true, {"PCS"}, {}, {},
         V({{"PLU_FLAG1", "2"}, {"PLU_FLAG2", "9"}})});

    // Row completion.
    add({"main group 0 becomes 997 when no main group is given", {Item("PLU_MG", "FIXED", 1, "NUM")}, true, {"0"}, {},
         [](RowOptions& o) { o.linkMG = 0; }, V({{"PLU_MG", "997"}})});
    // A blank group is filled from linkMG, here 12. The case before has the text "0" and a linkMG
    // of 0, and there the fallback is 997.
    add({"an empty main group becomes the import's main group", {Item("PLU_MG", "FIXED", 1, "NUM")}, true, {" "}, {},
         [](RowOptions& o) { o.linkMG = 12; }, V({{"PLU_MG", "12"}})});
    // PCS is not the weighed unit, so format 5 replaces the 2 that the format item has as its
    // default.
    add({"a PLU sold by piece takes its own barcode format",
         {Item("Stat1_Unit", "STATUS", 1, "NUM", true, "KG"), Item("PLU_BarFormat", "UNFIXED", 0, "NUM", true, "2"),
          Item("PLU_BARFORMATFORNONWEIGHT", "UNFIXED", 0, "NUM", false, "5")},
         true, {"PCS"}, {}, {}, V({{"PLU_BarFormat", "5"}})});
    add({"date and time of the change",
         {Item("PLU_UPDate", "FIXED", 0, "DATE"), Item("PLU_UPTime", "FIXED", 0, "TXT")}, true, {"x"}, {}, {},
         V({{"PLU_UPDate", "2024-05-02"}, {"PLU_UPTime", "10:30:15"}})});
    // There are no items to compare in this case, only the number: 12.5 lies halfway and goes to
    // the even 12.
    add({"the PLU number is rounded half to even", {Item("PLU_NO", "FIXED", 1, "NUM")}, true, {"12.5"}, {}, {}, {}, 12});
    // "12a" is not read up to its first letter as 12, which would change another PLU. It gives 0,
    // a number the row writer does not write.
    add({"a PLU number that is not a number is 0", {Item("PLU_NO", "FIXED", 1, "NUM")}, true, {"12a"}, {}, {}, {}, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Items, RowConversion, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             // GoogleTest allows only letters, figures and underscores here, so
                             // "weighed in kg (any case)" becomes "weighed_in_kg__any_case_".
                             // Names must still differ after that replacement. The cast matters
                             // because std::isalnum is undefined for negative values.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The script maps the text of every item before its kind converts it, except
// that an item not in the file takes its default whatever the script said.
TEST(RowScripts, MapTheTextBeforeTheKindConvertsIt)
{
    FieldLayout layout;
    layout.setItems({Item("PLU_NO", "FIXED", 1, "NUM"), Item("PLU_Nutrition", "UNFIXED", 2),
                     Item("PLU_Tare", "UNFIXED", 0, "NUM", true, "5"), Item("PLU_LBFORMAT1", "UNFIXED", 3, "NUM")});
    BarInfoTable none;
    QStringList seen;
    PluRowConverter converter(layout, none, Defaults(true),
                              [&](const QString& name, const QString& def, QString& text) {
                                  // Written down before the text is changed, so the list shows
                                  // what the converter passed in: the item name, its text and its
                                  // default.
                                  seen << name + u'=' + text + u'/' + def;
                                  // These two items are read as numbers, so the script may only
                                  // append a figure to them. The "S:" prefix used for the others
                                  // would make them no number at all.
                                  if (name == u"PLU_NO" || name == u"PLU_LBFORMAT1")
                                      text = text + QStringLiteral("0");
                                  else
                                      text = QStringLiteral("S:") + text;
                                  return true;
                              });
    const PluRow row = converter.convertCells({"4", "salt", "2"});
    EXPECT_EQ(row.pluNo, 40);
    EXPECT_EQ(layout.item(QStringLiteral("PLU_Nutrition"))->Value, QStringLiteral("S:salt"));
    // The script turned this text into "S:5" as well, but column 0 means that the item is not in
    // the file, so the default stands.
    EXPECT_EQ(layout.item(QStringLiteral("PLU_Tare"))->Value, QStringLiteral("5"));
    EXPECT_EQ(layout.item(QStringLiteral("PLU_LBFORMAT1"))->Value, QStringLiteral("20"));
    // The calls come in the order of the layout. PLU_Tare has no cell, so the script is given the
    // default as its text too.
    EXPECT_EQ(seen, QStringList({"PLU_NO=4/", "PLU_Nutrition=salt/", "PLU_Tare=5/5", "PLU_LBFORMAT1=2/"}));
}

// Nothing of one row carries into the next.
TEST(RowScripts, ValuesStartEmptyOnEveryRow)
{
    FieldLayout layout;
    layout.setItems({Item("PLU_NO", "FIXED", 1, "NUM"), Item("PLU_UPrice", "PRICE", 2, "NUM")});
    BarInfoTable none;
    PluRowConverter converter(layout, none, Defaults(true));
    converter.convertCells({"1", "250"});
    EXPECT_EQ(layout.item(QStringLiteral("PLU_UPrice"))->Value, QStringLiteral("250"));
    // A price that is not a number writes nothing, so a value left over from the first row would
    // show up here as 250.
    converter.convertCells({"2", "x"});
    EXPECT_EQ(layout.item(QStringLiteral("PLU_UPrice"))->Value, QString());
}

} // namespace
