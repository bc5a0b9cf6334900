#include "common/Schema.h"

#include "platform/db.h"
#include "platform/paths.h"

#include <QSet>

namespace zd::schema {

namespace {

using K = ColumnKind;

// Small builder so that each table reads as one list of columns.
class Def {
public:
    Def(const char* name, DbFile file)
    {
        m_t.name = QString::fromLatin1(name);
        m_t.file = file;
    }

    Def& add(const char* name, K kind, bool noCase = false)
    {
        Column c;
        c.name = QString::fromLatin1(name);
        c.kind = kind;
        c.noCase = noCase;
        if (kind == K::Bool) {
            c.notNull = true;
            c.defaultValue = QStringLiteral("0");
        }
        m_t.columns.push_back(c);
        return *this;
    }
    Def& integer(const char* n) { return add(n, K::Integer); }
    Def& real(const char* n) { return add(n, K::Real); }
    Def& text(const char* n) { return add(n, K::Text); }
    // Text that the old databases compared without case: names, codes, addresses.
    Def& code(const char* n) { return add(n, K::Text, true); }
    Def& flag(const char* n) { return add(n, K::Bool); }
    Def& date(const char* n) { return add(n, K::Date); }
    Def& time(const char* n) { return add(n, K::Time); }

    // An integer key given by the writer (PLU numbers, department numbers).
    Def& key(const char* n)
    {
        add(n, K::Integer);
        m_t.columns.back().primaryKey = true;
        return *this;
    }
    // An integer key that the database assigns and never hands out twice.
    Def& autoKey(const char* n)
    {
        key(n);
        m_t.columns.back().autoNumber = true;
        return *this;
    }
    Def& notNull()
    {
        m_t.columns.back().notNull = true;
        return *this;
    }
    Def& defaultsTo(const char* literal)
    {
        m_t.columns.back().defaultValue = QString::fromLatin1(literal);
        return *this;
    }
    // Several columns of one kind, comma-separated.
    Def& many(K kind, const char* names, bool noCase = false)
    {
        for (const QString& n : QString::fromLatin1(names).split(u',', Qt::SkipEmptyParts)) {
            Column c;
            c.name = n.trimmed();
            c.kind = kind;
            c.noCase = noCase;
            if (kind == K::Bool) {
                c.notNull = true;
                c.defaultValue = QStringLiteral("0");
            }
            m_t.columns.push_back(c);
        }
        return *this;
    }
    Def& unique(const char* names)
    {
        m_t.uniqueKeys.push_back(QString::fromLatin1(names).split(u','));
        return *this;
    }
    Def& index(const char* names)
    {
        m_t.indexes.push_back(QString::fromLatin1(names).split(u','));
        return *this;
    }
    // A trigger named so, "CREATE TRIGGER IF NOT EXISTS <name> " followed by
    // the rest.
    Def& trigger(const char* name, const QString& rest)
    {
        const QString n = QString::fromLatin1(name);
        m_t.triggers.push_back({n, QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + n + u' ' + rest});
        return *this;
    }
    Table done() { return m_t; }

private:
    Table m_t;
};

// The 79 columns of the PLU field table, in its order, with the PLU table's
// value kinds. Shared by PLU and RC_PLU (received PLUs carry the same fields).
void pluFields(Def& d, bool withKey)
{
    if (withKey)
        d.key("PLU_No");
    else
        d.integer("PLU_No").notNull();
    d.code("PLU_ItemCode")
        .real("PLU_UPrice")
        .integer("PLU_LBFormat1")
        .integer("PLU_LBFormat2")
        .integer("PLU_BarFormat")
        .code("PLU_EANData")
        .integer("PLU_MG")
        .integer("PLU_SBDate")
        .time("PLU_SBTime")
        .integer("PLU_UBDate")
        .integer("PLU_PAKDate")
        .time("PLU_PAKTime")
        .real("PLU_Cost")
        .real("PLU_Tare")
        .integer("PLU_QTY")
        .integer("PLU_QTYSymbol")
        .integer("PLU_SPMessageNo")
        .integer("PLU_IngredientNo")
        .integer("PLU_PlaceNo")
        .many(K::Integer, "PLU_Image1,PLU_Image2,PLU_Image3,PLU_Image4,PLU_Image5,"
                          "PLU_Image6,PLU_Image7,PLU_Image8,PLU_Image9,PLU_Image10")
        .real("PLU_2NDPrice")
        .integer("PLU_2NDQTY")
        .text("PLU_CPLUPreset")
        .integer("PLU_BonusPoint")
        .integer("PLU_REPLUNo")
        .integer("PLU_DisDayOfWeek")
        .integer("PLU_CoupledPLUNo")
        .integer("PLU_TAXNo")
        .real("PLU_PerTare")
        .real("PLU_CustomerDis")
        .real("PLU_RestPrice")
        .real("PLU_StaffDis")
        .integer("PLU_2NDQTYSymbol")
        .integer("PLU_Traceability")
        .integer("PLU_TraceabilityL")
        .integer("PLU_GroupCode")
        .integer("PLU_ST1stLimit")
        .integer("PLU_ST2ndLimit")
        .integer("PLU_PAKIndicator")
        .text("PLU_MultiBar1")
        .text("PLU_MultiBar2")
        .text("PLU_TMultiBar1")
        .text("PLU_TMultiBar2")
        .integer("PLU_Scroll")
        .many(K::Integer, "PLU_LText1No,PLU_LText2No,PLU_LText3No,PLU_LText4No,PLU_LText5No")
        .real("PLU_1stTare")
        .real("PLU_2ndTare")
        .many(K::Integer, "PLU_LTray1,PLU_LTray2,PLU_LTray3")
        .integer("PLU_ESPMessageNo")
        .integer("PLU_EIngredientNo")
        .text("PLU_Disount")
        .text("PLU_Nutrition")
        .text("PLU_CommFonts")
        .text("PLU_Commodity")
        .text("PLU_IngreFonts")
        .text("PLU_Ingredient")
        .text("PLU_SPMFonts")
        .text("PLU_SPMessage")
        .date("PLU_UPDate")
        .time("PLU_UPTime")
        .real("WeightQTYQuota")
        .text("PLU_IndiaBarHead")
        .text("PLU_IndiaExtItemcode");
}

void pluStatusColumns(Def& d)
{
    d.many(K::Bool, "Stat1_Unit,Stat1_PBPreUnit,Stat2_PLUStatB2B,Stat2_Discount,Stat1_SBDate,"
                    "Stat1_UBDate,Stat1_PKDate,Stat1_SBTime,Stat1_PKTime,Stat1_RTCPKTime,"
                    "Stat1_RTCSBTime,Stat1_UPriceOV,Stat2B_TRBT,Stat2B_TRBTLink");
    // The fields that a record carries only when switched on: label and
    // barcode formats and the texts. A row written before these columns
    // existed keeps sending its fields, so they start switched on.
    for (const char* name : {"Stat1_LBFormat", "Stat1_BarFormat", "Stat1_Commodity",
                             "Stat1_Ingredient", "Stat1_SPMessage"})
        d.flag(name).defaultsTo("1");
}

// The six barcode and label defaults that STORE, DEPT and MG carry alike.
void barcodeDefaults(Def& d)
{
    d.integer("Flag1").integer("Flag2").integer("BarFlag").integer("BarFormat")
        .code("Bar_Type").integer("LabFormat");
}

std::vector<Table> buildTables()
{
    std::vector<Table> all;
    constexpr DbFile M = DbFile::Main;

    // ---------------------------------------------------------- language.mdb
    all.push_back(Def("tbl_LANGUAGE", DbFile::Language)
                      .autoKey("ID")
                      .code("E_NAME")
                      .code("Caption")
                      .text("English")
                      .text("Chinese")
                      .text("Other")
                      .index("E_NAME,Caption")
                      .done());

    // ------------------------------------------------------------- Users.mdb
    all.push_back(Def("Users", DbFile::Users)
                      .code("UserName").notNull()
                      .text("Password")
                      .code("Type")
                      .text("Remark")
                      .unique("UserName")
                      .done());
    all.push_back(Def("UserProhibitFun", DbFile::Users)
                      .code("UserName").notNull()
                      .integer("ProhibitFunID").notNull()
                      .unique("UserName,ProhibitFunID")
                      .done());

    // ---------------------------------------------------------- ZOLTDESK.mdb
    {
        Def plu("PLU", M);
        pluFields(plu, true);
        pluStatusColumns(plu);
        plu.text("KVZBinData")
            .text("RZ7700FTPData")
            .text("RZ7700Ingred")
            .text("RZ7700SPM")
            .flag("PLU_DELETE")
            .integer("Print_Status").defaultsTo("0")
            // The PLU lists read the ids of their rows in PLU number order
            // from these alone, the rows not marked deleted of the store or a
            // department (from the first) or of a main group (from the
            // second), and the name queries the names beside them.
            .index("PLU_DELETE,PLU_No,PLU_MG,PLU_Commodity")
            .index("PLU_MG,PLU_DELETE,PLU_No,PLU_Commodity")
            // The marked PLUs (the batch price tool's list and upload, the
            // report of marked PLUs) are found in PLU number order from this
            // one, without a pass over the whole table that would also fill
            // the connection's cache with every page of it.
            .index("Print_Status,PLU_No");
        all.push_back(plu.done());
    }
    {
        // Every change of a PLU's number, main group, name or deleted mark,
        // whichever program makes it: a program that keeps the names of the
        // PLUs in memory reads again only the PLUs named here since it last
        // looked. The newest 10,000 changes stay; one that missed more reads
        // every name again.
        const QString keep = QStringLiteral("DELETE FROM PLU_NAMELOG WHERE CHANGE_No <= "
                                            "(SELECT max(CHANGE_No) FROM PLU_NAMELOG) - 10000; END");
        all.push_back(
            Def("PLU_NAMELOG", M)
                .autoKey("CHANGE_No")
                .integer("PLU_No")
                .trigger("PLU_NAMELOG_INSERTED",
                         QStringLiteral("AFTER INSERT ON PLU BEGIN "
                                        "INSERT INTO PLU_NAMELOG (PLU_No) VALUES (NEW.PLU_No); ")
                             + keep)
                // An update that writes the same values again (an import
                // rewriting whole rows) changes no name.
                .trigger("PLU_NAMELOG_UPDATED",
                         QStringLiteral("AFTER UPDATE OF PLU_No, PLU_MG, PLU_Commodity, PLU_DELETE ON PLU "
                                        "WHEN NEW.PLU_No IS NOT OLD.PLU_No OR NEW.PLU_MG IS NOT OLD.PLU_MG "
                                        "OR NEW.PLU_Commodity IS NOT OLD.PLU_Commodity "
                                        "OR NEW.PLU_DELETE IS NOT OLD.PLU_DELETE BEGIN "
                                        "INSERT INTO PLU_NAMELOG (PLU_No) VALUES (OLD.PLU_No); "
                                        "INSERT INTO PLU_NAMELOG (PLU_No) SELECT NEW.PLU_No "
                                        "WHERE NEW.PLU_No IS NOT OLD.PLU_No; ")
                             + keep)
                .trigger("PLU_NAMELOG_DELETED",
                         QStringLiteral("AFTER DELETE ON PLU BEGIN "
                                        "INSERT INTO PLU_NAMELOG (PLU_No) VALUES (OLD.PLU_No); ")
                             + keep)
                .done());
    }
    all.push_back(Def("DISCOUNT", M)
                      .key("PLU_No")
                      .date("Dis_SDate")
                      .time("Dis_STime")
                      .date("Dis_EDate")
                      .time("Dis_ETime")
                      .real("Dis_FirstLIM")
                      .real("Dis_Within1stLIM")
                      .real("Dis_SecondLIM")
                      .real("Dis_Within2ndLIM")
                      .integer("Dis_Type")
                      .integer("Dis_MarkDown")
                      .done());
    {
        Def rc("RC_PLU", M);
        rc.code("SC_IP").notNull();
        pluFields(rc, false);
        pluStatusColumns(rc);
        rc.text("KVZBinData")
            .text("RZ7700FTPData")
            .text("RZ7700Ingred")
            .text("RZ7700SPM")
            .flag("PLU_DELETE")
            .integer("Print_Status").defaultsTo("0")
            .integer("PLU_Compare").defaultsTo("0")
            .unique("SC_IP,PLU_No")
            .index("PLU_No");
        all.push_back(rc.done());
    }

    // Store hierarchy.
    {
        Def d("STORE", M);
        d.key("ST_No").code("ST_Name");
        barcodeDefaults(d);
        all.push_back(d.done());
    }
    {
        Def d("DEPT", M);
        d.key("DP_No").code("DP_Name").integer("ST_No");
        barcodeDefaults(d);
        all.push_back(d.done());
    }
    {
        Def d("MG", M);
        d.key("MG_No").integer("DP_No").code("MG_Name");
        barcodeDefaults(d);
        d.index("DP_No");
        all.push_back(d.done());
    }

    // Scales and their topology.
    all.push_back(Def("SCALE", M)
                      .code("SC_No")
                      .integer("SECT_No")
                      .code("SC_IP")
                      .flag("SC_Used")
                      .text("SC_Dest")
                      .integer("SC_MODEL_ID")
                      .integer("SC_PDM_Layout")
                      .unique("SC_IP")
                      .done());
    all.push_back(Def("SCALE_MODEL", M)
                      .key("ID")
                      .code("SCALE_NAME")
                      .code("SC_RptFileType")
                      .integer("MAX_WIDTH")
                      .integer("MIN_WIDTH")
                      .integer("MAX_HEIGHT")
                      .integer("MIN_HEIGHT")
                      .integer("MM_PER_KDOT")
                      .done());
    all.push_back(Def("SCALE_SECT", M)
                      .autoKey("SECT_No")
                      .code("SECT_Name")
                      .text("SECT_Desc")
                      .done());
    all.push_back(Def("DEPT_SECT", M)
                      .integer("SECT_No").notNull()
                      .integer("DEPT_No").notNull()
                      .unique("SECT_No,DEPT_No")
                      .done());

    // Lists the suite delivers as data.
    all.push_back(Def("BARCODE_LIST", M)
                      .integer("BAR_Code").notNull()
                      .code("BAR_Type").notNull()
                      .code("EAN_Data")
                      .integer("MAPPING_RZ7700_Code")
                      .integer("ItemNum")
                      .code("FlagStat")
                      .integer("DigitalNum")
                      .text("Descriptions")
                      .flag("IsUsed")
                      .unique("BAR_Code,BAR_Type")
                      .done());
    all.push_back(Def("FONTS", M)
                      .integer("Font_Code").notNull()
                      .text("Font_Name")
                      .integer("Font_Numbers")
                      .integer("Font_Weight")
                      .integer("Font_Height")
                      .code("Country")
                      .flag("IsUsed")
                      .integer("MAPPING_RZ7700_Fonts")
                      .unique("Font_Code,Country")
                      .done());
    all.push_back(Def("TAGCRAFT", M)
                      .key("TGS_Code")
                      .text("TGS_Name")
                      .integer("MAPPING_RZ7700_TGSCode")
                      .done());

    // What was last sent to each scale.
    all.push_back(Def("SCALE_PLUDATA", M)
                      .code("SC_IP").notNull()
                      .integer("PLU_No").notNull()
                      .text("KVZBinData")
                      .text("RZ7700FTPData")
                      .text("RZ7700Ingred")
                      .text("RZ7700SPM")
                      .unique("SC_IP,PLU_No")
                      // The rows of one PLU for every scale side by side: a
                      // change of a few PLUs then reads and writes a few pages
                      // of it, where the key above has a page per scale.
                      .index("PLU_No,SC_IP")
                      .done());
    all.push_back(Def("TRACEABILITY", M)
                      .key("TRACEABILITY_NO")
                      .code("TRACEABILITY_REFERENCE_CODE")
                      .text("TRACEABILITY_REFERENCE_CODE_PRINT")
                      .date("EXTRA_DATE")
                      .code("MD5DATA")
                      .done());
    // Rows holding only SC_IP are allowed here, so the pair is not unique.
    all.push_back(Def("SCALE_TRDATA", M)
                      .code("SC_IP")
                      .integer("TRACEABILITY_No")
                      .code("MD5DATA")
                      .index("SC_IP,TRACEABILITY_No")
                      .done());
    // Per scale, the digest of the set of PLU lines it was last found or
    // made to hold every one of, and the number of changes of its rows in
    // SCALE_PLUDATA, which triggers the synchronisation makes count: each
    // change clears the digest, and a digest read before a change is never
    // recorded after it.
    // Beside them, the pass of PLU_SEENLINE up to which the scale holds
    // the line of every PLU of the main groups in PLU_GROUPS that has not
    // changed since, as long as its rows' change count is PLU_PASS_ROWS.
    all.push_back(
        Def("SCALE_SYNCSTATE", M)
            .code("SC_IP")
            .notNull()
            .text("PLU_DIGEST")
            .integer("PLU_CHANGES")
            .notNull()
            .defaultsTo("0")
            .integer("PLU_PASS")
            .integer("PLU_PASS_ROWS")
            .text("PLU_GROUPS")
            .unique("SC_IP")
            .done());
    // What the PLU synchronisation last saw of each PLU: its main group, the
    // line it sends for it with that line's digest, and the pass that first
    // saw them so; a pass looks only for the rows that differ.
    all.push_back(Def("PLU_SEENLINE", M)
                      .key("PLU_No")
                      .integer("PLU_MG")
                      .text("LINE")
                      .integer("LINE_LOW")
                      .integer("LINE_HIGH")
                      .integer("SEEN_PASS")
                      .notNull()
                      .index("SEEN_PASS,PLU_No")
                      .done());
    // The last pass number handed out, so that none is handed out twice
    // when the rows of PLUs that are gone leave PLU_SEENLINE.
    all.push_back(Def("PLU_SEENPASS", M).integer("LAST_PASS").notNull().done());
    // The same for the traceability records with their digests and the
    // scales' rows in SCALE_TRDATA.
    all.push_back(Def("SCALE_TRACESTATE", M)
                      .code("SC_IP")
                      .notNull()
                      .text("TRACE_DIGEST")
                      .integer("TRACE_CHANGES")
                      .notNull()
                      .defaultsTo("0")
                      .unique("SC_IP")
                      .done());

    // Preset keys.
    all.push_back(Def("PDM_DESC", M)
                      .key("ID")
                      .code("SC_Type")
                      .integer("PDM_Sum")
                      .integer("PDM_XKEYs")
                      .integer("PDM_YKEYs")
                      .real("PDM_KeyWidth")
                      .real("PDM_KeyHeight")
                      .real("PDM_XInterval")
                      .real("PDM_YInterval")
                      .integer("PDM_StartPoint")
                      .integer("PDM_DrawDirection")
                      .text("PDM_CharFontName")
                      .integer("PDM_CharFontNum")
                      .integer("pdm_charfontflag")
                      .integer("PDM_MaxCharNum")
                      .done());
    all.push_back(Def("PADMAP", M)
                      .code("SC_IP").notNull()
                      .integer("PKEY_No").notNull()
                      .integer("PKEY_PageNo")
                      .integer("PKEY_LayNo")
                      .integer("PKEY_KeySwitch")
                      .integer("PKEY_Status")
                      .integer("PKEY_CSize")
                      .text("PKEY_Name")
                      .integer("PKEY_Refer")
                      .text("Comm_Name")
                      .unique("SC_IP,PKEY_No")
                      .done());
    all.push_back(Def("function_key", M)
                      .key("function_code")
                      .text("function_name_en")
                      .text("function_name_zh")
                      .text("function_detail")
                      .done());

    // Fixed tables sent to the scales. Their record layouts live in the
    // descriptor files; the key columns are the ones the exchange selects by.
    all.push_back(Def("CODEWEAVE", M)
                      .key("CWV_No")
                      .many(K::Integer, "CWV_FType,CWV_ItemDigiNo,CWV_PDataType1,CWV_PDataType2,"
                                        "CWV_BarDigiNo,CWV_CheckDigi,CWV_PData1,CWV_PData2,"
                                        "CWV_PDataSH1,CWV_PDataSH2,CWV_BARTYPE")
                      .done());
    all.push_back(Def("PASSWORD", M)
                      .code("SC_IP").notNull()
                      .integer("PWD_Code").notNull()
                      .many(K::Integer, "PWD_XMode,PWD_SMode,PWD_ZMode,PWD_PMode,"
                                        "PWD_UMode,PWD_RMode,PWD_DMode,PWD_MMode")
                      .unique("SC_IP,PWD_Code")
                      .done());
    all.push_back(Def("TICKERPAD", M).key("RZ_No").text("RZ_Data").done());
    all.push_back(Def("SCROLLSEQUENCE", M)
                      .code("SC_IP").notNull()
                      .integer("SS_No").notNull()
                      .many(K::Integer, "SS1_Display,SS1_Scroll,SS1_File,SS1_Speed,"
                                        "SS2_Display,SS2_Scroll,SS2_File,SS2_Speed,"
                                        "SS3_Display,SS3_Scroll,SS3_File,SS3_Speed")
                      .unique("SC_IP,SS_No")
                      .done());
    all.push_back(Def("PRODUCTION_PLACE", M).key("Place_No").done());
    all.push_back(Def("INGREDIENT", M).key("INGR_No").done());
    all.push_back(Def("SPECIALMESSAGE", M).key("SPM_No").done());
    all.push_back(Def("CLERK", M).key("CLK_No").done());

    // Copies of fixed tables read back from scales, tagged with the scale.
    {
        Def d("RC_DEPT", M);
        d.code("SC_IP").notNull().integer("DP_No").code("DP_Name").integer("ST_No");
        barcodeDefaults(d);
        d.index("SC_IP");
        all.push_back(d.done());
    }
    {
        Def d("RC_MG", M);
        d.code("SC_IP").notNull().integer("MG_No").integer("DP_No").code("MG_Name");
        barcodeDefaults(d);
        d.index("SC_IP");
        all.push_back(d.done());
    }
    all.push_back(Def("RC_CODEWEAVE", M).code("SC_IP").notNull().integer("CWV_No").index("SC_IP").done());
    all.push_back(Def("RC_TICKERPAD", M).code("SC_IP").notNull().integer("RZ_No").text("RZ_Data").index("SC_IP").done());
    all.push_back(Def("RC_SCROLLSEQUENCE", M).code("SC_IP").notNull().integer("SS_No").index("SC_IP").done());
    all.push_back(Def("RC_SC_PWD", M).code("SC_IP").notNull().integer("PWD_Code").index("SC_IP").done());
    all.push_back(Def("RC_PRODUCTION_PLACE", M).code("SC_IP").notNull().integer("Place_No").index("SC_IP").done());
    all.push_back(Def("RC_INGREDIENT", M).code("SC_IP").notNull().integer("INGR_No").index("SC_IP").done());
    all.push_back(Def("RC_SPECIALMESSAGE", M).code("SC_IP").notNull().integer("SPM_No").index("SC_IP").done());
    all.push_back(Def("RC_CLERK", M).code("SC_IP").notNull().integer("CLK_No").index("SC_IP").done());
    all.push_back(Def("SCALE_DATA", M).code("SC_IP").notNull().index("SC_IP").done());

    // Totals and transactions read from scales. SC_No and PLU_Commodity of
    // the reports come from the joined SCALE and PLU rows.
    all.push_back(Def("PLU_TOTAL", M)
                      .code("SC_IP").notNull()
                      .integer("PLU_No")
                      .integer("PLU_MG")
                      .code("PLU_EanCode")
                      .many(K::Real, "DTActPrice,DTPlanPrice,DTPCS,DTWeight,DTProfit,"
                                     "TTActPrice,TTPlanPrice,TTPCS,TTWeight,TTProfit,"
                                     "PDTActPrice,PDTPlanPrice,PDTPCS,PDTWeight,PDTProfit,"
                                     "PTTActPrice,PTTPlanPrice,PTTPCS,PTTWeight,PTTProfit,"
                                     "DisDTActPrice,DisDTPlanPrice,DisDTPCS,DisDTWeight,DisDTProfit,"
                                     "DisTTActPrice,DisTTPlanPrice,DisTTPCS,DisTTWeight,DisTTProfit")
                      .date("LActDate")
                      .index("SC_IP")
                      .done());
    all.push_back(Def("MG_TOTAL", M)
                      .code("SC_IP").notNull()
                      .integer("MG_No")
                      .integer("LinkDpetNo")
                      .many(K::Real, "DTCustomer,DTPCS,DTActPrice,DTPlanPrice,DTWeight,DTDisPrice,"
                                     "DTNoOfRefund,DTRefundPrice,DTProfit,"
                                     "TTCustomer,TTPCS,TTActPrice,TTPlanPrice,TTWeight,TTDisPrice,"
                                     "TTNoOfRefund,TTRefundPrice,TTProfit")
                      .date("MGLACTDate")
                      .index("SC_IP")
                      .done());
    all.push_back(Def("DEPT_TOTAL", M)
                      .code("SC_IP").notNull()
                      .integer("DTotal_No")
                      .many(K::Real, "DTCustomer,DTPCS,DTACTPrice,DTPlanPrice,DTWeight,DTProfit,"
                                     "MTCustomer,MTPCS,MTACTPrice,MTPlanPrice,MTWeight,MTProfit,"
                                     "TTCustomer,TTPCS,TTACTPrice,TTPlanPrice,TTWeight,TTProfit,"
                                     "LMTCustomer,LMTPCS,LMTACTPrice,LMTPlanPrice,LMTWeight,LMTProfit")
                      .date("DTLACTDate")
                      .index("SC_IP")
                      .done());
    all.push_back(Def("CLERK_LOG", M)
                      .code("SC_IP").notNull()
                      .integer("CLOG_No")
                      .code("CLOG_PWD")
                      .code("CLOG_ID")
                      .text("CLOG_Name")
                      .date("CLOG_Date")
                      .time("CLOG_Time")
                      .integer("CLOG_PLUNo")
                      .real("CLOG_OldPrice")
                      .real("CLOG_NewPrice")
                      .real("CLOG_OldTare")
                      .real("CLOG_NewTaret")
                      .code("CLOG_SUPLogID")
                      .text("CLOG_CommName")
                      .code("CLOG_ItemCode")
                      .index("SC_IP")
                      .done());
    all.push_back(Def("CLERK_TOTAL", M).code("SC_IP").notNull().integer("CLK_No").index("SC_IP").done());
    all.push_back(
        Def("RTRECEIPT_DETAIL", M)
            // Each receipt line read from a scale gets its own number, which
            // the receipt-detail export lists beside the receipt number.
            .autoKey("Item_ID")
            .code("SC_IP").notNull()
            .integer("RECT_No")
            .integer("D_PLUNo")
            .integer("D_MGNo")
            .many(K::Real,
                  "D_QTY,D_Weight,D_UPrice,D_UPriceADis,D_UPDisAMT,D_NPrice,D_ACTPrice,D_PriceAFDT,"
                  "D_PriceAFSUBTD,D_PriceAFUPOV,D_TPriceDISCAMT,D_IPriceAFTRUND,D_TAXRNo,D_TAXR,"
                  "D_TAXVAL,D_TAXVALAFSUBTD,D_SPPriceNo,D_VALPoint1,D_PricePoint1,D_VALPoint2,"
                  "D_PricePoint2,D_TareVAL,D_SPDISCStat,D_MDStat")
            .date("D_JINRecBWeight")
            .many(K::Real, "D_JINRecBStat,D_PUBFWeight,D_PUBBonusP,D_PUBFQTY,D_TRCBCNT,D_TRFATCNT")
            .many(K::Text, "D_TRSLHouse,D_TRSLCNT,D_TRCutHall,D_TRCutCNT,D_TRRefDate,D_TROCNT,"
                           "D_TRRefCode,D_TRRefType,D_TRRefSet")
            .many(K::Real, "D_PMTTLNo,D_PMNo1,D_PMQTY1,D_PMAMT1,D_PMAMTEuro1,D_PMNo2,D_PMQTY2,"
                           "D_PMAMT2,D_PMAMTEuro2,D_PMNo3,D_PMQTY3,D_PMAMT3,D_PMAMTEuro3")
            .many(K::Text, "D_TRGtin,D_TRKind,D_TRCateGory,D_TRBreed,D_TRLotNo,D_TRConREF,"
                           "D_TREATDate,D_TRWeight,D_TRID")
            .real("D_PriceBDIS")
            .code("D_ItemCode")
            .text("D_IPTail")
            .text("D_ItemName")
            .text("D_PLUSBDate")
            .code("D_PLUEAN")
            .index("SC_IP")
            .done());
    all.push_back(
        Def("RTRECEIPT_TOTAL", M)
            .code("SC_IP").notNull()
            .integer("RECT_No")
            .many(K::Real,
                  "T_NomiTran,T_ActTran,T_RefundTran,T_NewPLUTran")
            .text("T_ClerkName")
            .many(K::Real,
                  "T_AddSUBTStat,T_Weight,T_QTY,T_SUBGrossAMT,T_NomiPrice,T_SUBTNetAMT,"
                  "T_TMPSUBTNetAMT,T_PriceWithTAX,T_TMPPriceWithTAX,T_AMTAddonTAX,T_AMTVATTAX,"
                  "T_TMPAMTAddonTAX,T_TMPAMTVATTAX,T_SUBDiscAMT,T_SUBItemDiscPre,T_SUBItemDiscAMT,"
                  "T_SUBItemDiscRem,T_AMTRebate,T_CashReceived,T_CashPaymentNo,T_VALCheques,"
                  "T_ChequesNo,T_VALVoucher,T_VoucherNo,T_FloatCSTMNo,T_FloatCSTMtbl,T_VALCredit,"
                  "T_CreditNo")
            .date("T_RTDate")
            .time("T_RTTime")
            .many(K::Real,
                  "T_RTCLERK,T_RTRCTNo,T_RTScaleNo,T_TenderAMT,T_ChangeAMT,T_DiscAMT,T_NetAMT,"
                  "T_CSTMNO")
            .code("T_Barcode")
            .many(K::Real,
                  "T_EFTChange,T_EFTChangeNo,T_BONPoint,T_AMTWithGST,T_AMTWOGST,T_RoundAMT,"
                  "T_PaymentNo,T_PaymentNo1,T_PaymentQTY1,T_PaymentAMTLocal1,T_PaymentAMTEURO1,"
                  "T_PaymentNo2,T_PaymentQTY2,T_PaymentAMTLocal2,T_PaymentAMTEURO2,T_PaymentNo3,"
                  "T_PaymentQTY3,T_PaymentAMTLocal3,T_PaymentAMTEURO3")
            .index("SC_IP")
            .done());
    all.push_back(Def("PLU_TOTAL_TRANSACTION", M)
                      .code("SC_IP").notNull()
                      .integer("T_PLU_TRANS_NO")
                      .integer("T_PLU_TRANS_PLUNO")
                      .real("T_PLU_TRANS_UP")
                      .real("T_PLU_TRANS_WT")
                      .real("T_PLU_TRANS_QTY")
                      .real("T_PLU_TRANS_TP")
                      .date("T_PLU_TRANS_DATE")
                      .time("T_PLU_TRANS_TIME")
                      .code("T_PLU_TRANS_BATCH")
                      .text("T_PLU_TRANS_RESERVE")
                      .code("SCALENO")
                      .real("BEFOREPRICE")
                      .real("AFTERPRICE")
                      .code("ITEMCODE")
                      .text("ITEMNAME")
                      .index("SC_IP")
                      .done());

    // Report definitions of the report wizard.
    all.push_back(Def("Report", M)
                      .integer("ReportType")
                      .code("ReportDir")
                      .code("ReportName")
                      .text("SelectedFields")
                      .text("SelectedFieldsAlias")
                      .text("SelectedFieldsWidth")
                      .text("GroupBy")
                      .text("SortBy")
                      .text("SortOrder")
                      .flag("blnUseCurrentDate")
                      .date("StartDate")
                      .date("EndDate")
                      .index("ReportDir")
                      .done());

    // Host-file conversion.
    all.push_back(Def("CONVERT_FILE_FORMAT", M)
                      .autoKey("ID")
                      .text("ItemName")
                      .flag("Used")
                      .code("ItemInDBName")
                      .text("Desc")
                      .integer("FileNo")
                      .flag("FieldInDBtable")
                      .code("DataTypeInFile")
                      .integer("DivisionFlag")
                      .integer("FixedPosValue")
                      .integer("FixedPosLen")
                      .flag("TransMeanUsed")
                      .text("TransMeanFlag")
                      .code("FieldsType")
                      .text("DefValue")
                      .integer("LineNo")
                      .flag("Display")
                      .done());
    all.push_back(Def("CONVERT_DIV_FLAG", M)
                      .key("ID")
                      .text("Div_Flag")
                      .text("Div_Desc")
                      .done());
    // The update file's resume pointer, kept with the rows of its import
    // until the conversion settings file has it (one row at most).
    all.push_back(Def("RESUME_POINTER", M)
                      .key("ID")
                      .integer("FileLineFlag")
                      .done());

    // Schedule of the background task.
    all.push_back(Def("REAL_TIME_TASK", M)
                      .autoKey("ID")
                      .time("FulldataTime")
                      .time("StartTime")
                      .time("EndTime")
                      .integer("IntervalTime")
                      .flag("AutoRun")
                      .done());

    return all;
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

} // namespace

const Column* Table::column(const QString& n) const
{
    const QString wanted = n.trimmed();
    for (const Column& c : columns) {
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QStringList Table::columnNames() const
{
    QStringList out;
    for (const Column& c : columns)
        out << c.name;
    return out;
}

const std::vector<Table>& tables()
{
    static const std::vector<Table> all = buildTables();
    return all;
}

const Table* findTable(const QString& name)
{
    const QString wanted = name.trimmed();
    for (const Table& t : tables()) {
        if (t.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QStringList tableNames(DbFile file)
{
    QStringList out;
    for (const Table& t : tables()) {
        if (t.file == file)
            out << t.name;
    }
    return out;
}

QString checkedTable(const QString& name)
{
    const Table* t = findTable(name);
    return t ? t->name : QString();
}

QString checkedColumn(const QString& table, const QString& column)
{
    const Table* t = findTable(table);
    if (!t)
        return {};
    const Column* c = t->column(column);
    return c ? c->name : QString();
}

QStringList columnNames(const QString& table)
{
    const Table* t = findTable(table);
    return t ? t->columnNames() : QStringList();
}

QString fileName(DbFile file)
{
    switch (file) {
    case DbFile::Main:
        return QString::fromLatin1(paths::kMainDb);
    case DbFile::Language:
        return QString::fromLatin1(paths::kLanguageDb);
    case DbFile::Users:
        return QString::fromLatin1(paths::kUsersDb);
    }
    return {};
}

QString sqlType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::Bool:
        return QStringLiteral("INTEGER");
    case ColumnKind::Real:
        return QStringLiteral("REAL");
    case ColumnKind::Text:
    case ColumnKind::Date:
    case ColumnKind::Time:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

QStringList createStatements(const Table& table)
{
    QStringList parts;
    for (const Column& c : table.columns) {
        // "INTEGER PRIMARY KEY" would hand out a number for a row written
        // without one; a key the writer must give is declared "INT" so that
        // a missing number is refused instead.
        const bool givenKey = c.primaryKey && !c.autoNumber;
        QString def = quoted(c.name) + u' ' + (givenKey ? QStringLiteral("INT") : sqlType(c.kind));
        if (c.primaryKey) {
            def += QStringLiteral(" PRIMARY KEY");
            if (c.autoNumber)
                def += QStringLiteral(" AUTOINCREMENT");
        }
        if (c.notNull || givenKey)
            def += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty())
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        if (c.noCase)
            def += QStringLiteral(" COLLATE NOCASE");
        parts << def;
    }
    for (const QStringList& key : table.uniqueKeys) {
        QStringList cols;
        for (const QString& k : key)
            cols << quoted(k);
        parts << QStringLiteral("UNIQUE (%1)").arg(cols.join(u", "));
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)")
               .arg(quoted(table.name), parts.join(QStringLiteral(",\n  ")));
    for (const QStringList& idx : table.indexes) {
        QStringList cols;
        for (const QString& k : idx)
            cols << quoted(k);
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(quoted(indexName(table.name, idx)), quoted(table.name), cols.join(u", "));
    }
    for (const Table::Trigger& t : table.triggers)
        out << t.statement;
    return out;
}

QString indexName(const QString& table, const QStringList& columns)
{
    return QStringLiteral("idx_%1_%2").arg(table, columns.join(u'_'));
}

bool createSchema(db::Database& db, DbFile file)
{
    db::Transaction tx(db);
    if (!tx.isActive())
        return false;
    for (const Table& t : tables()) {
        if (t.file != file)
            continue;
        for (const QString& sql : createStatements(t)) {
            if (!db.exec(sql))
                return false;
        }
    }
    return tx.commit();
}

bool ensureTable(db::Database& db, const QString& name)
{
    const Table* table = findTable(name);
    if (!table)
        return false;
    if (db.tableExists(table->name))
        return true;
    db::Transaction tx(db);
    if (!tx.isActive())
        return false;
    for (const QString& sql : createStatements(*table)) {
        if (!db.exec(sql))
            return false;
    }
    return tx.commit();
}

QStringList missingObjects(db::Database& db, DbFile file)
{
    QStringList out;
    for (const Table& t : tables()) {
        if (t.file != file)
            continue;
        const QStringList present = db.columns(t.name);
        if (present.isEmpty()) {
            out << t.name;
            continue;
        }
        QSet<QString> have;
        for (const QString& p : present)
            have.insert(p.toUpper());
        for (const Column& c : t.columns) {
            if (!have.contains(c.name.toUpper()))
                out << t.name + u'.' + c.name;
        }
    }
    return out;
}

} // namespace zd::schema
