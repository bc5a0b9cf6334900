/*
 * Builds the ordered table of PLU columns, in which a field is known by its position. The
 * constructor gives each field its name and kind of value; InitPLUFieldTable then sets visibility,
 * width, caption and status column and makes the column lists. Until that call the lists are
 * empty, while names, kinds and positions can already be used. A second call sets all of these
 * anew, so nothing of the earlier settings remains.
 */
#include "common/PluFieldTable.h"

#include "common/ErrorReporter.h"
#include "common/FileHelpers.h"
#include "common/IniValues.h"
#include "common/LanguageTexts.h"
#include "platform/paths.h"

namespace zd {
namespace {
// One row of kFields, with type holding one of the kType codes of PluFieldTable. The row's index
// is the field's position: a row put in the middle would shift the positions the Show setting
// names and change which columns fall within the first 76.
struct FieldDef {
    const char* name;
    int type;
};

// The PLU columns in the order every window, import and export relies on.
constexpr FieldDef kFields[PluFieldTable::kMainCount] = {
    {"PLU_No", 0},           {"PLU_ItemCode", 1},      {"PLU_UPrice", 0},
    {"PLU_LBFormat1", 0},    {"PLU_LBFormat2", 0},     {"PLU_BarFormat", 0},
    {"PLU_EANData", 1},      {"PLU_MG", 0},            {"PLU_SBDate", 0},
    {"PLU_SBTime", 2},       {"PLU_UBDate", 0},        {"PLU_PAKDate", 0},
    {"PLU_PAKTime", 2},      {"PLU_Cost", 0},          {"PLU_Tare", 0},
    {"PLU_QTY", 0},          {"PLU_QTYSymbol", 0},     {"PLU_SPMessageNo", 0},
    {"PLU_IngredientNo", 0}, {"PLU_PlaceNo", 0},       {"PLU_Image1", 0},
    {"PLU_Image2", 0},       {"PLU_Image3", 0},        {"PLU_Image4", 0},
    {"PLU_Image5", 0},       {"PLU_Image6", 0},        {"PLU_Image7", 0},
    {"PLU_Image8", 0},       {"PLU_Image9", 0},        {"PLU_Image10", 0},
    {"PLU_2NDPrice", 0},     {"PLU_2NDQTY", 0},        {"PLU_CPLUPreset", 1},
    {"PLU_BonusPoint", 0},   {"PLU_REPLUNo", 0},       {"PLU_DisDayOfWeek", 0},
    {"PLU_CoupledPLUNo", 0}, {"PLU_TAXNo", 0},         {"PLU_PerTare", 0},
    {"PLU_CustomerDis", 0},  {"PLU_RestPrice", 0},     {"PLU_StaffDis", 0},
    {"PLU_2NDQTYSymbol", 0}, {"PLU_Traceability", 0},  {"PLU_TraceabilityL", 0},
    {"PLU_GroupCode", 0},    {"PLU_ST1stLimit", 0},    {"PLU_ST2ndLimit", 0},
    {"PLU_PAKIndicator", 0}, {"PLU_MultiBar1", 1},     {"PLU_MultiBar2", 1},
    {"PLU_TMultiBar1", 1},   {"PLU_TMultiBar2", 1},    {"PLU_Scroll", 0},
    {"PLU_LText1No", 0},     {"PLU_LText2No", 0},      {"PLU_LText3No", 0},
    {"PLU_LText4No", 0},     {"PLU_LText5No", 0},      {"PLU_1stTare", 0},
    {"PLU_2ndTare", 0},      {"PLU_LTray1", 0},        {"PLU_LTray2", 0},
    {"PLU_LTray3", 0},       {"PLU_ESPMessageNo", 0},  {"PLU_EIngredientNo", 0},
    {"PLU_Disount", 1},      {"PLU_Nutrition", 1},     {"PLU_CommFonts", 1},
    {"PLU_Commodity", 1},    {"PLU_IngreFonts", 1},    {"PLU_Ingredient", 1},
    {"PLU_SPMFonts", 1},     {"PLU_SPMessage", 1},     {"PLU_UPDate", 2},
    {"PLU_UPTime", 2},       {"WeightQTYQuota", 0},    {"PLU_IndiaBarHead", 1},
    {"PLU_IndiaExtItemcode", 1},
};

// The blank after Stat1_PKTime has always been part of these lists; SQL
// does not mind it.
const char* const kMainStatusList =
    "Stat1_Unit,Stat1_SBDate,Stat1_UBDate,Stat1_PKDate,Stat1_RTCPKTime,"
    "Stat1_SBTime,Stat1_PKTime ,Stat1_RTCSBTime,Stat1_PBPreUnit,Stat1_UPriceOV"
    ",Stat2_PLUStatB2B,Stat2B_TRBT,Stat2B_TRBTLink";
// Compared with the main list this one lacks Stat1_RTCPKTime, Stat1_UPriceOV and the three columns
// that begin with Stat2.
const char* const kBatchPriceStatusList =
    "Stat1_Unit,Stat1_SBDate,Stat1_UBDate,Stat1_PKDate,"
    "Stat1_SBTime,Stat1_PKTime ,Stat1_RTCSBTime,Stat1_PBPreUnit";
} // namespace

PluFieldTable::PluFieldTable(Variant variant) : m_variant(variant)
{
    // The batch price table is the beginning of the main one, so a position below 76 means the
    // same column in both. It ends with PLU_UPTime; WeightQTYQuota and the two PLU_India columns
    // are in the main table only.
    const int count = variant == Variant::Main ? kMainCount : kBatchPriceCount;
    m_fields.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_fields[static_cast<size_t>(i)].columnName = QString::fromLatin1(kFields[i].name);
        m_fields[static_cast<size_t>(i)].typeCode = kFields[i].type;
    }
}

QString PluFieldTable::defaultStatusDescPath()
{
    return paths::resolveCaseInsensitive(paths::descDir(), QStringLiteral("PLU_STATUS.dsc"));
}

QString PluFieldTable::readShowSetting(const QString& iniPath)
{
    return IniValues::GetFromINI(QStringLiteral("PLU"), QStringLiteral("Show"), iniPath);
}

int PluFieldTable::indexOf(const QString& columnName) const
{
    for (int i = 0; i < size(); ++i) {
        if (m_fields[static_cast<size_t>(i)].columnName.compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Test for -1 before passing the result to at(): turned into a size_t it lies far past the
    // end, and the vector throws.
    return -1;
}

bool PluFieldTable::InitPLUFieldTable(const QString& showValue, const QString& statusDescPath,
                                      const LanguageTexts* texts, ErrorReporter& reporter)
{
    for (PluField& f : m_fields) {
        f.visible = false;
        f.width = 100;
        // A field left without a caption is shown under its column name by
        // PluPageModel::headerData.
        f.caption = texts ? texts->GetLangString(QStringLiteral("Global"), f.columnName) : QString();
    }
    // Positions count from 0. With "0, 2,x,200" the fields 0 and 2 become visible: the blank is
    // trimmed, x is no number and 200 lies past the end. An empty setting leaves every field
    // hidden.
    if (!showValue.trimmed().isEmpty()) {
        for (const QString& part : showValue.split(QLatin1Char(','))) {
            bool ok = false;
            const int pos = part.trimmed().toInt(&ok);
            if (ok && pos >= 0 && pos < size())
                m_fields[static_cast<size_t>(pos)].visible = true;
        }
    }
    LoadPLUStatusDesc(statusDescPath, reporter);

    QStringList names;
    for (const PluField& f : m_fields)
        names << f.columnName;
    // Hidden fields are named as well. PluPageQuery::fillGrid takes the value at index f of a
    // result row for field f, so the list must hold every field in table order.
    m_fieldList = names.join(QLatin1Char(','));
    m_fixedStatusList = QString::fromLatin1(m_variant == Variant::Main ? kMainStatusList : kBatchPriceStatusList);
    return true;
}

QHash<QString, QString> PluFieldTable::statusMapping(const QString& descriptorText)
{
    QHash<QString, QString> map;
    // Only CR LF ends a line here; a bare line feed does not.
    const QStringList lines = descriptorText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(','));
        // A line counts only when its second part is 1; parts after the third are ignored.
        if (parts.size() < 3 || parts.at(1).trimmed() != QLatin1String("1"))
            continue;
        const QString status = parts.at(0).trimmed();
        // For example, "S1,1,PLU_Cost|plu_tare" maps PLU_COST and PLU_TARE to S1. A later
        // "S2,1,PLU_Cost" changes nothing, and "S3,0,PLU_QTY" is skipped.
        for (const QString& piece : parts.at(2).split(QLatin1Char('|'))) {
            const QString column = piece.trimmed().toUpper();
            if (!column.isEmpty() && !map.contains(column))
                map.insert(column, status);
        }
    }
    return map;
}

void PluFieldTable::LoadPLUStatusDesc(const QString& statusDescPath, ErrorReporter& reporter)
{
    // The keys are upper case, so the column name is raised before the lookup. A column without a
    // mapping gets an empty text, which also clears what an earlier load had set.
    const QHash<QString, QString> map = statusMapping(FileHelpers::ReadFile(statusDescPath, reporter));
    for (PluField& f : m_fields)
        f.statusColumn = map.value(f.columnName.toUpper());
}

} // namespace zd
