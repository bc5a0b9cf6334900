#include "common/DeliveredRows.h"

#include "common/Schema.h"
#include "platform/db.h"

namespace zd {

namespace {

using Rows = std::vector<QVariantList>;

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

DeliveredRows::TableRows fonts()
{
    // Font_Numbers is the longest line the font prints; weight and height are
    // the character cell in printer dots.
    Rows rows;
    struct F {
        int code;
        const char* name;
        int chars;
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
        rows.push_back({f.code, QString::fromUtf8(f.name), f.chars, f.weight, f.height,
                        QString::fromLatin1(f.country), 1, f.code});
    }
    return {QStringLiteral("FONTS"),
            {QStringLiteral("Font_Code"), QStringLiteral("Font_Name"), QStringLiteral("Font_Numbers"),
             QStringLiteral("Font_Weight"), QStringLiteral("Font_Height"), QStringLiteral("Country"),
             QStringLiteral("IsUsed"), QStringLiteral("MAPPING_RZ7700_Fonts")},
            rows};
}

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
        rows.push_back({b.code, QString::fromLatin1(b.type), QString::fromLatin1(b.layout),
                        b.code < 0 ? 0 : b.code, b.items, QString::fromLatin1(b.flags), b.digits,
                        QString::fromLatin1(b.text), b.used ? 1 : 0});
    }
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

DeliveredRows::TableRows labelFormats()
{
    // Codes 1 to 16 are first labels; a second label is stored as its code
    // minus 16, so codes 17 to 32 are offered for it. -1 follows the main group.
    Rows rows;
    rows.push_back({-1, QStringLiteral("Main group format"), -1});
    for (int code = 1; code <= 32; ++code)
        rows.push_back({code, QStringLiteral("Label format %1").arg(code), code});
    return {QStringLiteral("TAGCRAFT"),
            {QStringLiteral("TGS_Code"), QStringLiteral("TGS_Name"), QStringLiteral("MAPPING_RZ7700_TGSCode")},
            rows};
}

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

} // namespace

const std::vector<DeliveredRows::TableRows>& DeliveredRows::all()
{
    static const std::vector<TableRows> rows = {scaleModels(), fonts(), barcodes(), labelFormats(),
                                                keyLayouts()};
    return rows;
}

bool DeliveredRows::insertInto(db::Database& mainDb)
{
    db::Transaction tx(mainDb);
    if (!tx.isActive())
        return false;
    for (const TableRows& t : all()) {
        // Names come from the schema only; the values are bound.
        const QString table = schema::checkedTable(t.table);
        if (table.isEmpty())
            return false;
        const int present = mainDb.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table), {}, -1).toInt();
        if (present < 0)
            return false;
        if (present > 0)
            continue;
        QStringList cols;
        QStringList marks;
        for (const QString& c : t.columns) {
            const QString checked = schema::checkedColumn(table, c);
            if (checked.isEmpty())
                return false;
            cols << u'"' + checked + u'"';
            marks << QStringLiteral("?");
        }
        db::Statement st = mainDb.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                              .arg(table, cols.join(u','), marks.join(u',')));
        if (!st.isValid())
            return false;
        for (const QVariantList& row : t.rows) {
            if (!st.exec(row))
                return false;
        }
    }
    return tx.commit();
}

} // namespace zd
