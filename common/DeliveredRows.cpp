/*
 * Builds the rows that eight tables of the main database start with and puts them into those
 * tables that are still empty. Each builder function returns a table name, its column names and
 * its rows; the values of a row stand in the order of the column names, so the two lists must
 * change together. all() runs the builders once and keeps the result. insertInto() walks it inside
 * one transaction, checks the names against the schema and binds each row to a prepared insert.
 * The tables must exist before that call.
 */
#include "common/DeliveredRows.h"

#include "common/Schema.h"
#include "platform/db.h"

namespace zd {

namespace {

using Rows = std::vector<QVariantList>;

// Sizes turn into dots through MM_PER_KDOT: the 60 mm width of models 1 and 2 is 60 * 1000 / 125 =
// 480 dots, the 80 mm of model 6 is 640. The ids jump from 2 to 6, so an id can't serve as a
// position in the list.
DeliveredRows::TableRows scaleModels()
{
    // Model 6 is the one served over FTP; the RZ210 report-file type selects
    // the "RZ210_" report descriptors. Label sizes in millimetres; 125 mm per
    // 1000 dots is a printer of 8 dots per millimetre.
    return {QStringLiteral("SCALE_MODEL"),
            {QStringLiteral("ID"), QStringLiteral("SCALE_NAME"), QStringLiteral("SC_RptFileType"),
             QStringLiteral("MAX_WIDTH"), QStringLiteral("MIN_WIDTH"), QStringLiteral("MAX_HEIGHT"),
             QStringLiteral("MIN_HEIGHT"), QStringLiteral("MM_PER_KDOT")},
            Rows{
                {1, QStringLiteral("Standard"), QStringLiteral("STANDARD"), 60, 20, 120, 20, 125},
                {2, QStringLiteral("RZ210"), QStringLiteral("RZ210"), 60, 20, 120, 20, 125},
                {6, QStringLiteral("RZ7700"), QStringLiteral("RZ7700"), 80, 20, 160, 20, 125},
            }};
}

// In every row chars times weight is 384 dots: 48 * 8, 32 * 12, 24 * 16, 16 * 24 or 12 * 32. The
// line length of a further font follows from that: a cell 16 dots wide gives 384 / 16 = 24
// characters.
DeliveredRows::TableRows fonts()
{
    // Font_Numbers is the longest line the font prints; weight and height are
    // the character cell in printer dots.
    Rows rows;
    struct F {
        int code;
        const char* name;
        int chars;
        // The width of the cell, not the thickness of its strokes: the plain and the bold 12x24
        // font both have 12 here.
        int weight;
        int height;
        const char* country;
    };
    const F list[] = {
        {0, "Standard 8x16", 48, 8, 16, "STANDARD"},
        {1, "Standard 12x24", 32, 12, 24, "STANDARD"},
        {2, "Standard 16x32", 24, 16, 32, "STANDARD"},
        {3, "Standard 24x48", 16, 24, 48, "STANDARD"},
        {4, "Standard bold 12x24", 32, 12, 24, "STANDARD"},
        {5, "Standard bold 16x32", 24, 16, 32, "STANDARD"},
        {6, "Standard narrow 8x24", 48, 8, 24, "STANDARD"},
        {7, "Standard large 32x64", 12, 32, 64, "STANDARD"},
        {10, "China 24x24", 16, 24, 24, "CHINA"},
        {11, "Hong Kong and Taiwan 24x24", 16, 24, 24, "HONGKONG&TAIWAN"},
        {12, "Thailand 12x24", 32, 12, 24, "THAILAND"},
        {13, "Japan 24x24", 16, 24, 24, "JAPAN"},
        {14, "Korea 24x24", 16, 24, 24, "KOREA"},
    };
    for (const F& f : list) {
        // The code goes in twice, as the font's number and as its RZ7700 mapping, so a font whose
        // two numbers differ would need a further field in F.
        rows.push_back({f.code, QString::fromUtf8(f.name), f.chars, f.weight, f.height,
                        QString::fromLatin1(f.country), 1, f.code});
    }
    return {QStringLiteral("FONTS"),
            {QStringLiteral("Font_Code"), QStringLiteral("Font_Name"), QStringLiteral("Font_Numbers"),
             QStringLiteral("Font_Weight"), QStringLiteral("Font_Height"), QStringLiteral("Country"),
             QStringLiteral("IsUsed"), QStringLiteral("MAPPING_RZ7700_Fonts")},
            rows};
}

// Code and type together name a row: code 0 is an EAN-13 layout under EAN and an ITF-14 layout
// under ITF, so a search by code alone finds two rows.
DeliveredRows::TableRows barcodes()
{
    // FlagStat: first character "1" asks for flag figure 1, last character
    // "1" for flag figure 2. Code -1 of each type means "as the level above".
    // Codes 33 to 40 stand for the flexible formats 1 to 8, which the format
    // editor fills in and switches on when it saves one.
    Rows rows;
    struct B {
        int code;
        const char* type;
        // One character per digit of the barcode, so its length equals digits: FFCCCCCPPPPPK is 2
        // + 5 + 5 + 1 = 13, and its five Cs are the 5 in items. A fixed figure stands in place of
        // an F and is repeated in flags: F9 goes with 19, 0F with 01. The rows with code -1 have
        // no layout, and both counts are 0.
        const char* layout;
        int items;
        const char* flags;
        int digits;
        const char* text;
        bool used;
    };
    const B list[] = {
        {-1, "EAN", "", 0, "00", 0, "Main group format", true},
        {0, "EAN", "FFCCCCCPPPPPK", 5, "11", 13, "EAN-13 F1 F2 5 item 5 price", true},
        {1, "EAN", "F9CCCCCPPPPPK", 5, "19", 13, "EAN-13 F1 5 item 5 price", true},
        {2, "EAN", "FFCCCCCCPPPPK", 6, "11", 13, "EAN-13 F1 F2 6 item 4 price", true},
        {3, "EAN", "0FCCCCCPPPPPK", 5, "01", 13, "EAN-13 F2 5 item 5 price", true},
        {4, "EAN", "FFCCCCCCCCCCK", 10, "11", 13, "EAN-13 F1 F2 10 item", true},
        {5, "EAN", "FFCCCCCK", 5, "11", 8, "EAN-8 F1 F2 5 item", true},
        {-1, "ITF", "", 0, "00", 0, "Main group format", true},
        {0, "ITF", "99CCCCCCPPPPPK", 6, "99", 14, "ITF-14 6 item 5 price", true},
        {1, "ITF", "FFCCCCCPPPPPPK", 5, "11", 14, "ITF-14 F1 F2 5 item 6 price", true},
    };
    for (const B& b : list) {
        // Code -1 is stored with mapping 0, the same value that code 0 has, so a mapping can't be
        // turned back into a code.
        rows.push_back({b.code, QString::fromLatin1(b.type), QString::fromLatin1(b.layout),
                        b.code < 0 ? 0 : b.code, b.items, QString::fromLatin1(b.flags), b.digits,
                        QString::fromLatin1(b.text), b.used ? 1 : 0});
    }
    // Eight formats for two types give 16 more rows. Format 1 gets 1 + 32 = 33 as both code and
    // mapping, format 8 gets 40; IsUsed starts at 0.
    for (int format = 1; format <= 8; ++format) {
        for (const char* type : {"EAN", "ITF"}) {
            rows.push_back({format + 32, QString::fromLatin1(type), QString(), format + 32, 0,
                            QStringLiteral("00"), 0, QStringLiteral("Flexible format %1").arg(format), 0});
        }
    }
    return {QStringLiteral("BARCODE_LIST"),
            {QStringLiteral("BAR_Code"), QStringLiteral("BAR_Type"), QStringLiteral("EAN_Data"),
             QStringLiteral("MAPPING_RZ7700_Code"), QStringLiteral("ItemNum"), QStringLiteral("FlagStat"),
             QStringLiteral("DigitalNum"), QStringLiteral("Descriptions"), QStringLiteral("IsUsed")},
            rows};
}

// Both labels draw on this one table, 16 codes apart: a first label stored as 3 is row 3, a second
// label stored as 3 is row 3 + 16 = 19. Renumbering the rows would break that distance.
DeliveredRows::TableRows labelFormats()
{
    // Codes 1 to 16 are first labels; a second label is stored as its code
    // minus 16, so codes 17 to 32 are offered for it. -1 follows the main group.
    Rows rows;
    // The mapping stays -1 here, while the barcode rows turn -1 into 0.
    rows.push_back({-1, QStringLiteral("Main group format"), -1});
    for (int code = 1; code <= 32; ++code)
        rows.push_back({code, QStringLiteral("Label format %1").arg(code), code});
    return {QStringLiteral("TAGCRAFT"),
            {QStringLiteral("TGS_Code"), QStringLiteral("TGS_Name"), QStringLiteral("MAPPING_RZ7700_TGSCode")},
            rows};
}

// Both layouts have the type Standard, so only the ID tells them apart. The key count is stored
// beside the two factors it comes from, 12 * 6 = 72 and 12 * 10 = 120, and has to be changed along
// with them.
DeliveredRows::TableRows keyLayouts()
{
    // K = X * Y below 256 keys; key 1 top left, numbered along the rows.
    const QStringList cols = {QStringLiteral("ID"), QStringLiteral("SC_Type"), QStringLiteral("PDM_Sum"),
                              QStringLiteral("PDM_XKEYs"), QStringLiteral("PDM_YKEYs"),
                              QStringLiteral("PDM_KeyWidth"), QStringLiteral("PDM_KeyHeight"),
                              QStringLiteral("PDM_XInterval"), QStringLiteral("PDM_YInterval"),
                              QStringLiteral("PDM_StartPoint"), QStringLiteral("PDM_DrawDirection"),
                              QStringLiteral("PDM_CharFontName"), QStringLiteral("PDM_CharFontNum"),
                              QStringLiteral("pdm_charfontflag"), QStringLiteral("PDM_MaxCharNum")};
    return {QStringLiteral("PDM_DESC"), cols,
            Rows{
                {1, QStringLiteral("Standard"), 72, 12, 6, 18.0, 18.0, 2.0, 2.0, 2, 1,
                 QStringLiteral("Sans Serif"), 8, 0, 10},
                {2, QStringLiteral("Standard"), 120, 12, 10, 15.0, 15.0, 1.5, 1.5, 2, 1,
                 QStringLiteral("Sans Serif"), 8, 0, 10},
            }};
}

DeliveredRows::TableRows functionKeys()
{
    // The scale functions a preset key can call instead of a PLU; the code
    // is what the scale receives as the key's switch number.
    struct F {
        // The codes run from 1 to 9 and then jump to 20, so a code is no index into the list.
        int code;
        const char* en;
        // The escapes stand in narrow strings, so they become UTF-8 bytes only when the compiler's
        // execution character set is UTF-8. They are read back with fromUtf8(); fromLatin1() would
        // make one character of each byte.
        const char* zh;
        const char* detail;
    };
    const F list[] = {
        {1, "ZERO", "\u7F6E\u96F6", "Sets the weight display to zero"},
        {2, "TARE", "\u53BB\u76AE", "Takes the weight on the platter as tare"},
        {3, "CLEAR", "\u6E05\u9664", "Clears the entry"},
        {4, "PRINT", "\u6253\u5370", "Prints the label or receipt"},
        {5, "FEED", "\u8D70\u7EB8", "Feeds the paper by one label"},
        {6, "TOTAL", "\u5408\u8BA1", "Closes the sale and prints its total"},
        {7, "MULTIPLY", "\u4E58", "Multiplies the next item by the quantity entered"},
        {8, "PRICE", "\u6539\u4EF7", "Changes the unit price of the item called up"},
        {9, "PAGE", "\u7FFB\u9875", "Moves the preset keys to their next page"},
        {20, "VOID", "\u53D6\u6D88", "Takes the last item out of the sale"},
    };
    Rows rows;
    for (const F& f : list) {
        rows.push_back({f.code, QString::fromLatin1(f.en), QString::fromUtf8(f.zh), QString::fromLatin1(f.detail)});
    }
    return {QStringLiteral("function_key"),
            {QStringLiteral("function_code"), QStringLiteral("function_name_en"), QStringLiteral("function_name_zh"),
             QStringLiteral("function_detail")},
            rows};
}

// Div_Flag is text, not a number: the comma is stored as the two characters 44, not as the comma
// itself, and the tab as 9. A comparison with this column has to use the same decimal text.
DeliveredRows::TableRows hostFileDelimiters()
{
    // Div_Flag is what the conversion settings hold: the delimiter's decimal
    // character code, from which the conversion library makes the character.
    return {QStringLiteral("CONVERT_DIV_FLAG"),
            {QStringLiteral("ID"), QStringLiteral("Div_Flag"), QStringLiteral("Div_Desc")},
            Rows{
                {1, QStringLiteral("44"), QStringLiteral("Comma ( , )")},
                {2, QStringLiteral("9"), QStringLiteral("Tab")},
                {3, QStringLiteral("59"), QStringLiteral("Semicolon ( ; )")},
                {4, QStringLiteral("124"), QStringLiteral("Vertical bar ( | )")},
            }};
}

// The order of the list is data: it sets both ID and LineNo. Commodity fonts gets 3 and Commodity
// 4, which keeps the font item right before its text. An item put in the middle renumbers all that
// follow, so rows already stored under the old numbers would no longer match.
DeliveredRows::TableRows hostFileLayout()
{
    // The field items of host PLU files (file 37). The set-up tool only sets
    // positions, lengths, defaults and use; the rest of each row says what
    // the item feeds and how the conversion library converts it. Every item
    // starts without a position. A font item stands right before the text
    // item whose lines it gives fonts to. Numeric items that are written to
    // the PLU table carry a default, so that a line without them still
    // makes a valid row.
    struct L {
        const char* name;
        // Not unique: PLU_Ingredient and PLU_IngreFonts each stand in four rows, one per line of
        // text, so a row is told apart by its ID or its place in the order.
        const char* column;
        const char* kind;  // FieldsType
        const char* type;  // DataTypeInFile
        // Where this is false, column still holds a name, such as PLU_BARTYPE, but it is not to be
        // taken for a column of the PLU table.
        bool inTable;      // FieldInDBtable
        // Nine items start in use, and each of them also has inTable set.
        bool used;
        // Kept as text for every type, because it is not only a fallback value: for some items it
        // is the text to look for in the file, such as PCS for PLUs sold by piece. A NUM item can
        // therefore hold letters here, as the deleted mark does with D.
        const char* defValue;
        const char* desc;
    };
    const L list[] = {
        {"PLU number", "PLU_No", "FIXED", "NUM", true, true, "", "Number of the PLU, 1 to 999999"},
        {"Main group", "PLU_MG", "FIXED", "NUM", true, true, "0", "0 or empty: the main group of the import"},
        {"Commodity fonts", "PLU_CommFonts", "UNFIXED", "TXT", true, true, "1", "Font of each commodity line"},
        {"Commodity", "PLU_Commodity", "FIXED", "TXT", true, true, "", "Name of the PLU"},
        {"Unit price", "PLU_UPrice", "PRICE", "NUM", true, true, "0", "Price per unit or per kilogram"},
        {"Unit price of PLUs not weighed", "PLU_UPRICE_NOWEIGHT", "PRICE", "NUM", false, false, "0",
         "Fixed-width files: the price of PLUs sold by piece"},
        {"Weighing unit", "Stat1_Unit", "STATUS", "NUM", true, false, "KG;G",
         "Units of weighed PLUs, separated by \";\""},
        {"Mark of PLUs not weighed", "STAT1_UNIT_NOWEIGHT", "STATUS", "TXT", false, false, "PCS",
         "The text that marks a PLU sold by piece"},
        {"Price may be changed", "Stat1_UPriceOV", "STATUS", "NUM", true, false, "1",
         "The text that allows a price change at the scale"},
        {"Item code", "PLU_ItemCode", "UNFIXED", "TXT", true, false, "", "Item code in the barcode"},
        {"Label format", "PLU_LBFormat1", "UNFIXED", "NUM", true, true, "-1", "-1: the main group's label format"},
        {"Barcode format", "PLU_BarFormat", "UNFIXED", "NUM", true, true, "-1", "-1: the main group's barcode format"},
        {"Barcode format of PLUs not weighed", "PLU_BARFORMATFORNONWEIGHT", "UNFIXED", "NUM", false, false, "-1",
         "Barcode format of PLUs sold by piece"},
        {"Barcode type", "PLU_BARTYPE", "UNFIXED", "TXT", false, false, "EAN", "EAN or ITF"},
        {"Barcode flag", "PLU_BARFLAG", "BAR_FLAG", "NUM", false, false, "", "Code of the barcode flag"},
        {"Barcode flag codes for price", "PLU_BarFlagPrice", "UNFIXED", "TXT", false, false, "P",
         "Codes that mean a price in the barcode"},
        {"Barcode flag codes for weight", "PLU_BarFlagWeight", "UNFIXED", "TXT", false, false, "W",
         "Codes that mean a weight in the barcode"},
        {"Barcode flag codes for quantity", "PLU_BarFlagQuantity", "UNFIXED", "TXT", false, false, "Q",
         "Codes that mean a quantity in the barcode"},
        {"Flag 1", "PLU_FLAG1", "UNFIXED", "NUM", false, false, "2", "First barcode figure"},
        {"Flag 2", "PLU_FLAG2", "UNFIXED", "NUM", false, false, "0", "Second barcode figure"},
        {"Flags of weighed PLUs", "PLU_WEIGHT_F1F2", "F1F2", "TXT", false, false, "20",
         "Flag 1 and flag 2 of weighed PLUs"},
        {"Flags of PLUs not weighed", "PLU_NOWEIGHT_F1F2", "F1F2", "TXT", false, false, "21",
         "Flag 1 and flag 2 of PLUs sold by piece"},
        {"Barcode data", "PLU_EANData", "EAN_DATA", "TXT", true, false, "", "Barcode of the PLU"},
        {"Sell-by days", "PLU_SBDate", "UNFIXED", "NUM", true, false, "0", "Days from packing to sell-by"},
        {"Use-by days", "PLU_UBDate", "UNFIXED", "NUM", true, false, "0", "Days from packing to use-by"},
        {"Tare", "PLU_Tare", "UNFIXED", "NUM", true, false, "0", "Tare weight"},
        {"Cost price", "PLU_Cost", "UNFIXED", "NUM", true, false, "0", "Cost price"},
        {"Traceability number", "PLU_Traceability", "UNFIXED", "NUM", true, false, "0", "Traceability record"},
        {"Ingredient number", "PLU_IngredientNo", "UNFIXED", "NUM", true, false, "0", "Ingredient record"},
        {"Special message number", "PLU_SPMessageNo", "UNFIXED", "NUM", true, false, "0", "Special message record"},
        {"Place number", "PLU_PlaceNo", "UNFIXED", "NUM", true, false, "0", "Production place record"},
        {"Deleted mark", "PLU_DELETE", "DELETE_FLAGS", "NUM", true, false, "D", "The text that marks a deleted PLU"},
        {"Ingredient fonts line 1", "PLU_IngreFonts", "UNFIXED", "TXT", true, false, "1", "Font of ingredient line 1"},
        {"Ingredient line 1", "PLU_Ingredient", "UNFIXED", "TXT", true, false, "", "Ingredient text, line 1"},
        {"Ingredient fonts line 2", "PLU_IngreFonts", "UNFIXED", "TXT", true, false, "1", "Font of ingredient line 2"},
        {"Ingredient line 2", "PLU_Ingredient", "UNFIXED", "TXT", true, false, "", "Ingredient text, line 2"},
        {"Ingredient fonts line 3", "PLU_IngreFonts", "UNFIXED", "TXT", true, false, "1", "Font of ingredient line 3"},
        {"Ingredient line 3", "PLU_Ingredient", "UNFIXED", "TXT", true, false, "", "Ingredient text, line 3"},
        {"Ingredient fonts line 4", "PLU_IngreFonts", "UNFIXED", "TXT", true, false, "1", "Font of ingredient line 4"},
        {"Ingredient line 4", "PLU_Ingredient", "UNFIXED", "TXT", true, false, "", "Ingredient text, line 4"},
        {"Special message fonts line 1", "PLU_SPMFonts", "UNFIXED", "TXT", true, false, "1",
         "Font of special message line 1"},
        {"Special message line 1", "PLU_SPMessage", "UNFIXED", "TXT", true, false, "", "Special message, line 1"},
        {"Special message fonts line 2", "PLU_SPMFonts", "UNFIXED", "TXT", true, false, "1",
         "Font of special message line 2"},
        {"Special message line 2", "PLU_SPMessage", "UNFIXED", "TXT", true, false, "", "Special message, line 2"},
        {"Date of change", "PLU_UPDate", "FIXED", "DATE", true, true, "", "Set by the import"},
        {"Time of change", "PLU_UPTime", "FIXED", "TXT", true, true, "", "Set by the import"},
    };
    Rows rows;
    int id = 0;
    for (const L& l : list) {
        // Counted up before use, so the first item gets 1.
        ++id;
        // The zeros after the data type leave the division flag, position, length and conversion
        // switch unset. The running id is written a second time as LineNo, and the last 1 is
        // Display.
        rows.push_back({id, QString::fromUtf8(l.name), l.used ? 1 : 0, QString::fromLatin1(l.column),
                        QString::fromUtf8(l.desc), 37, l.inTable ? 1 : 0, QString::fromLatin1(l.type), 0, 0, 0,
                        0, QString(), QString::fromLatin1(l.kind), QString::fromUtf8(l.defValue), id, 1});
    }
    return {QStringLiteral("CONVERT_FILE_FORMAT"),
            {QStringLiteral("ID"), QStringLiteral("ItemName"), QStringLiteral("Used"),
             QStringLiteral("ItemInDBName"), QStringLiteral("Desc"), QStringLiteral("FileNo"),
             QStringLiteral("FieldInDBtable"), QStringLiteral("DataTypeInFile"), QStringLiteral("DivisionFlag"),
             QStringLiteral("FixedPosValue"), QStringLiteral("FixedPosLen"), QStringLiteral("TransMeanUsed"),
             QStringLiteral("TransMeanFlag"), QStringLiteral("FieldsType"), QStringLiteral("DefValue"),
             QStringLiteral("LineNo"), QStringLiteral("Display")},
            rows};
}

} // namespace

// The static is filled on the first call, and C++ lets only one thread do it. The reference stays
// good until the program ends, so callers need no copy.
const std::vector<DeliveredRows::TableRows>& DeliveredRows::all()
{
    static const std::vector<TableRows> rows = {scaleModels(), fonts(),           barcodes(),
                                                labelFormats(), keyLayouts(),     functionKeys(),
                                                hostFileDelimiters(), hostFileLayout()};
    return rows;
}

// Can be run again on a filled database: tables with rows are passed over. False means that a
// name, a count, an insert or the transaction itself failed, and the function has then left
// without reaching commit().
bool DeliveredRows::insertInto(db::Database& mainDb)
{
    db::Transaction tx(mainDb);
    if (!tx.isActive())
        return false;
    for (const TableRows& t : all()) {
        // Names come from the schema only; the values are bound.
        const QString table = schema::checkedTable(t.table);
        // An empty result means the schema does not know the name; stopping here keeps an unknown
        // name out of the SQL text.
        if (table.isEmpty())
            return false;
        // A count is never negative, so the fallback of -1 tells a query without a result apart
        // from an empty table, which gives 0.
        const int present = mainDb.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table), {}, -1).toInt();
        if (present < 0)
            return false;
        // One row is enough to pass the table over. What a user changed or deleted in it stays
        // that way, but rows added to the lists above don't reach a database whose table is
        // already filled.
        if (present > 0)
            continue;
        // Both lists grow in the same pass, so there is one mark per column. TAGCRAFT, with three
        // columns, ends in VALUES (?,?,?).
        QStringList cols;
        QStringList marks;
        for (const QString& c : t.columns) {
            const QString checked = schema::checkedColumn(table, c);
            if (checked.isEmpty())
                return false;
            cols << u'"' + checked + u'"';
            marks << QStringLiteral("?");
        }
        // The three texts go in with one arg() call, which replaces the places in a single pass,
        // so a percent sign inside a name would not be taken for a further place.
        db::Statement st = mainDb.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                              .arg(table, cols.join(u','), marks.join(u',')));
        if (!st.isValid())
            return false;
        // The statement is prepared once per table and run again for each row. The values are
        // bound by position, so a row with values in another order would fill the wrong columns.
        for (const QVariantList& row : t.rows) {
            if (!st.exec(row))
                return false;
        }
    }
    // Reached only when each table was filled or passed over, so the tables filled in this run are
    // committed together.
    return tx.commit();
}

} // namespace zd
