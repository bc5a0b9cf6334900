/*
 * Builds the three CSV lines of a PLU from its database row and the descriptor files. compile
 * turns the descriptors into a Plan of fields and column positions, and masterLine walks that plan
 * for one row. A single PLU goes through prepare and then CreatePLUMaster, which reads the row and
 * writes the lines itself. A run calls prepareRun, then build and beforeStore for a PLU, with the
 * caller's own selection. Rows must come from the selection the plan was compiled for, since
 * values are read by position.
 */
#include "exchange/records/Rz7700PluMaster.h"

#include "common/ErrorReporter.h"
#include "common/TextNumbers.h"
#include "exchange/records/BarcodeDictionary.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/MainGroupProperties.h"
#include "exchange/records/PluColumns.h"
#include "exchange/records/RowValues.h"
#include "exchange/records/Rz7700Lines.h"
#include "exchange/records/StoredValue.h"
#include "platform/codepage.h"
#include "platform/db.h"

namespace zd::records {

namespace {

// The 13th figure of a PLU's barcode data marks an ITF barcode with "9".
constexpr int kTypeMarkPosition = 12;

// Both reporting paths use this, so a refusal is named alike from a run and from a single PLU.
QString source(qint32 pluNo)
{
    return QStringLiteral("CreatePLUMaster(%1)").arg(pluNo);
}

// A stored number as a 16-bit value; nullopt for Null, text or out of range.
std::optional<qint16> shortOf(const QVariant& value)
{
    // Null is tested first because a null QVariant of a number type converts to 0, which would
    // pass as a real code.
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    // The range is tested before the cast, where a value outside it would be undefined. It is also
    // tested before rounding, so 32767.4 is refused.
    if (!ok || d < -32768 || d > 32767)
        return std::nullopt;
    return static_cast<qint16>(TextNumbers::roundHalfEven(d));
}

// The same limits and rounding for a value read straight from a row by its position.
std::optional<qint16> shortOf(const RowValues& row, int column)
{
    bool ok = false;
    const double d = row.number(column, &ok);
    if (!ok || d < -32768 || d > 32767)
        return std::nullopt;
    return static_cast<qint16>(TextNumbers::roundHalfEven(d));
}

// Plain ASCII is the same in every ANSI code page.
bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// What one row of the PLU descriptor gives, decided once per build.
struct MasterField {
    enum class Kind {
        Fixed,          // the row's fixed value, formatted once
        Price,          // the price in hundredths
        BarcodeType,    // the model's code of the PLU's barcode format
        EanCode,        // the barcode data, shortened by its format
        Label,          // the model's code of the first label format
        AddLabel,       // the same of the second; 0 is none
        Ingredient,     // the column's value; the ingredient line is built with it
        SpecialMessage, // the same for the special-message line
        Commodity,      // commodity line k: its prefix and text
        Empty,          // a commodity row that names no line
        Value,          // the column's value by the row's type
    };
    Kind kind = Kind::Empty;
    QString fixed;
    // The descriptor's field name, put in front of the reason when the field is refused.
    QString name;
    // Position in the selection; stays -1 for a fixed field, which reads nothing from the row.
    int column = -1;
    // Only Price and Value use it while a line is built; a fixed value was already measured when
    // the plan was compiled.
    int length = 0;
    // 1 to 5 for Commodity. An Empty field can hold 0, 6 or 7 here, which nothing reads.
    int line = 0;
    Rz7700Lines::FieldType type = Rz7700Lines::FieldType::Other;
};

} // namespace

struct Rz7700PluMaster::Plan {
    // In descriptor order, which is the order of the fields in the master line.
    std::vector<MasterField> fields;
    Rz7700Lines::TextLinePlan ingredientLine;
    Rz7700Lines::TextLinePlan messageLine;
    // Positions in the selection the plan was compiled for.
    int no = -1;
    int deleted = -1;
    int mainGroup = -1;
    int barFormat = -1;
    int eanData = -1;
    int commFonts = -1;
    int commodity = -1;
    int price = -1;
    int label1 = -1;
    int label2 = -1;
    int ingreFonts = -1;
    int ingredient = -1;
    int spmFonts = -1;
    int spMessage = -1;
    // The order is master, ingredient, special message, the same in which build hands out its
    // values.
    QStringList stored; // the three line columns as the schema spells them
    // CreatePLUMaster on its own: its row and its write.
    PluColumns own;
    // Only prepare fills these two; a plan made by prepareRun leaves them as constructed.
    db::Statement select;
    db::Statement update;
};

Rz7700PluMaster::Rz7700PluMaster(db::Database& db, ErrorReporter& reporter, QString rootDir)
    : m_db(db), m_reporter(reporter), m_root(std::move(rootDir))
{
}

// Defined here, where Plan is a complete type, because the owning pointer must be able to delete
// it.
Rz7700PluMaster::~Rz7700PluMaster() = default;

bool Rz7700PluMaster::LoadRZ7700TagcraftMap()
{
    // Cleared before the query, so a failed load leaves an empty map instead of old codes.
    m_tagcraft.clear();
    const auto rows = m_db.query(
        QStringLiteral("SELECT TGS_Code, MAPPING_RZ7700_TGSCode FROM TAGCRAFT WHERE TGS_Code > -1 ORDER BY TGS_Code"));
    if (!rows)
        return false;
    for (const QVariantList& row : rows->rows()) {
        const std::optional<qint16> code = shortOf(row.value(0));
        // A row whose own code is no 16-bit number cannot be looked up and is passed over.
        if (!code)
            continue;
        // A mapping without a usable whole number counts as 0. The label format is then still
        // found, and its field carries 0 instead of being refused.
        const auto mapped =
            TextNumbers::leadingWhole(FieldCodec::textOf(row.value(1)), -32768, 32767).value_or(0);
        m_tagcraft.insert(*code, static_cast<qint16>(mapped));
    }
    return true;
}

bool Rz7700PluMaster::LoadRZ7700FontMap()
{
    m_fonts.clear();
    const auto rows = m_db.query(QStringLiteral(
        "SELECT Font_Code, MAPPING_RZ7700_Fonts FROM FONTS WHERE IsUsed <> 0 AND Font_Code > -1 ORDER BY Font_Code"));
    if (!rows)
        return false;
    for (const QVariantList& row : rows->rows()) {
        const std::optional<qint16> code = shortOf(row.value(0));
        // The first row of a repeated font code wins here, whereas in the label map a later row
        // replaces an earlier one. An unusable mapping becomes 0.
        if (code && !m_fonts.contains(*code))
            m_fonts.insert(*code, shortOf(row.value(1)).value_or(0));
    }
    return true;
}

std::unique_ptr<Rz7700PluMaster::Plan> Rz7700PluMaster::compile(PluColumns& selection,
                                                                std::optional<RecordError>* error)
{
    // Sets the caller's error and gives the null pointer to return, so a null result comes with a
    // reason. The error pointer itself must not be null.
    const auto fail = [error](RecordError e) {
        *error = std::move(e);
        return nullptr;
    };
    const QString dir = m_root;
    // The descriptors are read again for each compile, so a changed file takes effect with the
    // next prepare or prepareRun.
    if (auto e = DescriptorReader::ReadRz7700PLUDescFile(DescriptorReader::descPath(dir, QStringLiteral("RZ7700PLU.dsc")),
                                                         m_pluDesc))
        return fail(*e);
    if (auto e = DescriptorReader::ReadRZ7700IngredDescFile(
            DescriptorReader::descPath(dir, QStringLiteral("RZ7700INGR.dsc")), m_ingrDesc))
        return fail(*e);
    if (auto e = DescriptorReader::ReadRZ7700SPMDescFile(DescriptorReader::descPath(dir, QStringLiteral("RZ7700SPM.dsc")),
                                                         m_spmDesc))
        return fail(*e);
    // Without fields each master line would be empty, and the PLUs would count as built.
    if (m_pluDesc.empty())
        return fail({QStringLiteral("CreatePLUMaster()"), QStringLiteral("The RZ7700 PLU descriptor has no fields.")});
    // The second load does not run after the first has failed, so lastError still belongs to the
    // load that went wrong.
    if (!LoadRZ7700FontMap() || !LoadRZ7700TagcraftMap())
        return fail({QStringLiteral("CreatePLUMaster()"), m_db.lastError()});

    // Every column the lines read is checked against the schema before it
    // is named in the selection.
    auto plan = std::make_unique<Plan>();
    // Missing names are gathered over the whole compile, so that one message can list them
    // together.
    QStringList missing;
    // Each call gives the position by which the row is read later. The columns named here are
    // needed whatever the descriptor asks for.
    plan->no = selection.columnFor(m_db, QStringLiteral("PLU_No"), &missing);
    plan->deleted = selection.columnFor(m_db, QStringLiteral("PLU_DELETE"), &missing);
    plan->mainGroup = selection.columnFor(m_db, QStringLiteral("PLU_MG"), &missing);
    plan->barFormat = selection.columnFor(m_db, QStringLiteral("PLU_BarFormat"), &missing);
    plan->eanData = selection.columnFor(m_db, QStringLiteral("PLU_EANData"), &missing);
    plan->commFonts = selection.columnFor(m_db, QStringLiteral("PLU_CommFonts"), &missing);
    plan->commodity = selection.columnFor(m_db, QStringLiteral("PLU_Commodity"), &missing);
    plan->price = selection.columnFor(m_db, QStringLiteral("PLU_UPrice"), &missing);
    plan->label1 = selection.columnFor(m_db, QStringLiteral("PLU_LBFormat1"), &missing);
    plan->label2 = selection.columnFor(m_db, QStringLiteral("PLU_LBFormat2"), &missing);
    plan->ingreFonts = selection.columnFor(m_db, QStringLiteral("PLU_IngreFonts"), &missing);
    plan->ingredient = selection.columnFor(m_db, QStringLiteral("PLU_Ingredient"), &missing);
    plan->spmFonts = selection.columnFor(m_db, QStringLiteral("PLU_SPMFonts"), &missing);
    plan->spMessage = selection.columnFor(m_db, QStringLiteral("PLU_SPMessage"), &missing);
    for (const char* name : {"RZ7700FTPData", "RZ7700Ingred", "RZ7700SPM"}) {
        // These three are written, not read, so they are checked against the schema but not added
        // to the selection.
        const QString column = m_db.checkedColumn(QStringLiteral("PLU"), QLatin1String(name));
        if (column.isEmpty())
            missing << QLatin1String(name);
        plan->stored << column;
    }
    QString why;
    // Fixed values of the two text descriptors are formatted in this step, so one that does not
    // fit stops the compile and not a single PLU.
    const auto ingredientLine = Rz7700Lines::compileTextLine(Rz7700Lines::TextKind::Ingredient, m_ingrDesc, &why);
    if (!ingredientLine)
        return fail({QStringLiteral("ReadRZ7700IngredDescFile()"), why});
    const auto messageLine = Rz7700Lines::compileTextLine(Rz7700Lines::TextKind::SpecialMessage, m_spmDesc, &why);
    if (!messageLine)
        return fail({QStringLiteral("ReadRZ7700SPMDescFile()"), why});
    plan->ingredientLine = *ingredientLine;
    plan->messageLine = *messageLine;
    for (const RZ7700DescRow& r : m_pluDesc) {
        using Kind = MasterField::Kind;
        // A font row gives no field and no comma. The fonts come from PLU_CommFonts, and
        // commodityField works them into the prefix of each text line.
        if (FieldCodec::sameCode(r.DataType, "Comm_font"))
            continue;
        MasterField f;
        f.name = r.FieldName;
        f.length = r.Length;
        f.type = Rz7700Lines::typeOf(r.DataType);
        // This is asked before the field names below, so a row named UPrice without a database
        // column is a plain fixed value.
        if (r.DBField.isEmpty()) {
            const std::optional<QString> fixed = Rz7700Lines::formatField(r.FixedValue, r.Length, f.type, &why);
            if (!fixed)
                return fail({QStringLiteral("ReadRz7700PLUDescFile()"), QStringLiteral("field %1: %2").arg(r.FieldName, why)});
            f.kind = Kind::Fixed;
            f.fixed = *fixed;
            plan->fields.push_back(f);
            continue;
        }
        // The column is looked up for special fields too, although some of them, such as the price
        // and the labels, read a position of the plan instead. A wrong name in such a row
        // therefore still stops the compile.
        f.column = selection.columnFor(m_db, r.DBField, &missing);
        // A special name outranks the row's type: a UPrice row of type NUM is still written in
        // hundredths.
        if (FieldCodec::sameCode(r.FieldName, "UPrice"))
            f.kind = Kind::Price;
        else if (FieldCodec::sameCode(r.FieldName, "BarcodeType"))
            f.kind = Kind::BarcodeType;
        else if (FieldCodec::sameCode(r.FieldName, "EANCode"))
            f.kind = Kind::EanCode;
        else if (FieldCodec::sameCode(r.FieldName, "PrintFMTNo"))
            f.kind = Kind::Label;
        else if (FieldCodec::sameCode(r.FieldName, "PrintFMTAddNo"))
            f.kind = Kind::AddLabel;
        else if (FieldCodec::sameCode(r.FieldName, "IngredientNo"))
            f.kind = Kind::Ingredient;
        else if (FieldCodec::sameCode(r.FieldName, "SpecialMessageNo"))
            f.kind = Kind::SpecialMessage;
        else if (FieldCodec::sameCode(r.DataType, "Comm_TXT")) {
            f.line = Rz7700Lines::ordinalOf(r.FieldName, QStringLiteral("CommName"), QStringLiteral("LineData"));
            f.kind = f.line >= 1 && f.line <= 5 ? Kind::Commodity : Kind::Empty;
        } else
            f.kind = Kind::Value;
        plan->fields.push_back(f);
    }
    // Asked only after the loop, so the list also covers the columns that the descriptor rows
    // name.
    if (!missing.isEmpty()) {
        return fail({QStringLiteral("CreatePLUMaster()"),
                     QStringLiteral("The RZ7700 PLU descriptor cannot be used: the PLU table has no column %1.")
                         .arg(missing.join(QStringLiteral(", ")))});
    }
    return plan;
}

bool Rz7700PluMaster::prepare(const MainGroupProperties& mg, const BarcodeDictionary& barcodes)
{
    // The old plan goes first: after a failed prepare there is none, and CreatePLUMaster does
    // nothing.
    m_plan.reset();
    m_runError.reset();
    // Only the addresses are kept, so both objects must outlive the use of the plan.
    m_mg = &mg;
    m_barcodes = &barcodes;
    PluColumns own;
    std::optional<RecordError> error;
    std::unique_ptr<Plan> plan = compile(own, &error);
    if (plan) {
        plan->own = own;
        // The select text comes from the same PluColumns that gave out the positions, so they
        // match the row it returns.
        plan->select = m_db.prepare(own.selectText(QStringLiteral(" WHERE PLU_No=?")));
        plan->update =
            m_db.prepare(QStringLiteral("UPDATE PLU SET RZ7700FTPData=?, RZ7700Ingred=?, RZ7700SPM=? WHERE PLU_No=?"));
        // The error takes the database's last message at once, before another call can replace it.
        if (!plan->select.isValid() || !plan->update.isValid())
            error = RecordError{QStringLiteral("CreatePLUMaster()"), m_db.lastError()};
    }
    // A failure is reported right away here, while prepareRun holds it back for beforeStore.
    if (error) {
        error->reportTo(m_reporter);
        return false;
    }
    // The plan is taken over only when both statements are valid, so CreatePLUMaster never works
    // with half of it.
    m_plan = std::move(plan);
    return true;
}

void Rz7700PluMaster::prepareRun(const MainGroupProperties& mg, const BarcodeDictionary& barcodes,
                                 PluColumns& selection)
{
    m_plan.reset();
    m_runError.reset();
    m_mg = &mg;
    m_barcodes = &barcodes;
    std::optional<RecordError> error;
    // The columns are added to the caller's selection. The rows later passed to build must be read
    // from that selection.
    m_plan = compile(selection, &error);
    // The error is kept, not reported, and build refuses each PLU as long as there is no plan.
    if (!m_plan)
        m_runError = error;
}

QStringList Rz7700PluMaster::storedColumns() const
{
    // Without a plan there are no columns to store.
    return m_plan ? m_plan->stored : QStringList();
}

RecordCompanion::Outcome Rz7700PluMaster::build(const RowValues& row, qint32 pluNo, std::vector<QString>& values,
                                                QString* why) const
{
    Lines lines;
    const Outcome outcome = buildLines(row, pluNo, &lines, why);
    values.clear();
    // A refused PLU still gives three values, all empty, so that storing them clears older lines.
    // A skipped PLU gives none.
    if (outcome != Outcome::Skipped) {
        values.push_back(std::move(lines.master));
        values.push_back(std::move(lines.ingredient));
        values.push_back(std::move(lines.specialMessage));
    }
    return outcome;
}

void Rz7700PluMaster::beforeStore(qint32 pluNo, Outcome outcome, const QString& why)
{
    // No line of the run can be built: said once, where the run meets its
    // first PLU.
    if (m_runError) {
        m_runError->reportTo(m_reporter);
        m_runError.reset();
    }
    // The descriptor error above does not replace this report: a PLU refused for want of a plan is
    // passed on as well.
    if (outcome == Outcome::Refused)
        m_refusals.report(source(pluNo), why);
}

std::optional<QString> Rz7700PluMaster::masterLine(const RowValues& row, qint32 pluNo, Lines* lines,
                                                   QString* why) const
{
    // The caller must have made sure of a plan. The ingredient and special-message lines are set
    // along the way, so after a refusal *lines may be partly filled and the caller clears it.
    const Plan& p = *m_plan;
    // The main group comes first because the lambdas below and both text lines use it without a
    // further test.
    const std::optional<qint16> mg = shortOf(row, p.mainGroup);
    if (!mg) {
        *why = QStringLiteral("the PLU has no main group");
        return std::nullopt;
    }
    // A value's text for the lines, the fallback for Null.
    RowValues::Text holder;
    // The result may be a view into the shared holder, so it must be used or copied before the
    // next value is read through it.
    const auto textOr = [&](int column, QStringView fallback) {
        return row.isNull(column) ? fallback : row.text(column, holder);
    };

    // The PLU's barcode format: its main group's for -1 or Null (a PLU
    // imported without the column, whose scale record follows the main group
    // too), else its own, of the type its barcode data marks. Looked up only
    // when a field needs it.
    std::optional<const BarcodeFormat*> format;
    // An empty optional means not looked up yet, a null pointer inside it means looked up and
    // failed. The BarcodeType and EANCode fields thus share one lookup.
    const auto barcodeFormat = [&]() -> const BarcodeFormat* {
        if (format)
            return *format;
        QString key;
        if (row.followsMainGroup(p.barFormat)) {
            const MGProperty* m = m_mg->find(*mg);
            if (!m) {
                *why = QStringLiteral("main group %1 has no row").arg(*mg);
                return *(format = nullptr);
            }
            key = BarcodeDictionary::key(m->BarFormat, m->Bar_Type);
        } else {
            const std::optional<qint16> code = shortOf(row, p.barFormat);
            if (!code) {
                *why = QStringLiteral("the PLU has no barcode format");
                return *(format = nullptr);
            }
            const QStringView data = textOr(p.eanData, QStringView());
            // The size is tested before the 13th character is read, so data of 12 characters or
            // fewer counts as EAN.
            const bool itf = data.size() > kTypeMarkPosition && data.at(kTypeMarkPosition) == u'9';
            key = BarcodeDictionary::key(*code, itf ? QStringLiteral("ITF") : QStringLiteral("EAN"));
        }
        const BarcodeFormat* b = m_barcodes->find(key);
        if (!b)
            *why = QStringLiteral("the barcode format %1 is not in use").arg(key);
        return *(format = b);
    };
    const auto labelCode = [&](int column, bool followGroup) -> std::optional<QString> {
        // followGroup is true for the first label and false for the second; it decides what a
        // missing code and a -1 mean.
        std::optional<qint16> code = shortOf(row, column);
        // Only a Null takes the main group's label. A first label that holds something unreadable
        // is refused.
        if (!code && followGroup && row.isNull(column))
            code = -1;
        if (!code) {
            if (followGroup) {
                *why = QStringLiteral("the PLU has no label format");
                return std::nullopt;
            }
            // A second label is optional, so an unusable code counts as none.
            code = 0;
        }
        if (followGroup && *code == -1) {
            const MGProperty* m = m_mg->find(*mg);
            if (!m) {
                *why = QStringLiteral("main group %1 has no row").arg(*mg);
                return std::nullopt;
            }
            // The group's format is a code like the PLU's own and still has to pass through the
            // label map below.
            code = m->LabFormat;
        }
        // A second label of 0 is no second label.
        if (!followGroup && *code == 0)
            return QStringLiteral("0");
        // The line carries the mapped code, not the stored one: a format 5 mapped to 12 writes 12.
        // A first label of 0 is looked up like any other code.
        const auto it = m_tagcraft.constFind(*code);
        if (it == m_tagcraft.constEnd()) {
            *why = QStringLiteral("the label format %1 is not in TAGCRAFT").arg(*code);
            return std::nullopt;
        }
        return QString::number(*it);
    };

    // An ingredient or special-message line: "0" stands in for Null fonts,
    // a blank for a Null text.
    const auto textLine = [&](const Rz7700Lines::TextLinePlan& plan, int fontColumn, int textColumn) {
        // The fonts need a holder of their own: both views are in use during the call, and reading
        // the text through the same holder could overwrite them.
        RowValues::Text fonts;
        // Null fonts count as one entry, so with a Null text the first line becomes "2, ". Fonts
        // that are empty but not Null give no line at all.
        return Rz7700Lines::runTextLine(plan, pluNo, *mg,
                                        row.isNull(fontColumn) ? u"0" : row.text(fontColumn, fonts),
                                        textOr(textColumn, u" "));
    };

    // Null fonts count as none, and each commodity field is then "0,".
    const int commFontCount = Rz7700Lines::fontCount(textOr(p.commFonts, QStringView()));
    // The commodity text's lines are views into it: it is kept apart from the
    // holder that the other values pass through.
    const QString commodity = textOr(p.commodity, QStringView()).toString();
    // A Null commodity text still gives one empty line, so a single font entry is not refused.
    const QList<QStringView> commLines = Rz7700Lines::textLineViews(commodity);

    QString line;
    line.reserve(256);
    for (const MasterField& f : p.fields) {
        using Kind = MasterField::Kind;
        // Starts empty for each field. A case that leaves it so has put its reason in *why, and
        // the test after the switch ends the line.
        std::optional<QString> field;
        switch (f.kind) {
        case Kind::Fixed:
            field = f.fixed;
            break;
        case Kind::Price:
            // A missing price is refused rather than written as 0. Length 0 in the descriptor sets
            // no limit on the price, while in a Value field it gives an empty one.
            if (row.isNull(p.price))
                *why = QStringLiteral("the PLU has no price");
            else
                field = Rz7700Lines::priceInHundredths(row.text(p.price, holder).toString(), f.length, why);
            break;
        case Kind::BarcodeType:
            // A null format leaves the field empty, with the reason already set by the lookup.
            if (const BarcodeFormat* b = barcodeFormat())
                field = QString::number(b->RZ7700Code);
            break;
        case Kind::EanCode:
            if (const BarcodeFormat* b = barcodeFormat()) {
                // Leading characters go first, then the rest is cut to DigitalNum: "0123456789012"
                // with "00" and 5 becomes "23456789012" and then "23456". qMin keeps short data
                // from being sliced past its end, and data shorter than DigitalNum stays as it is.
                QStringView code = textOr(f.column, QStringView());
                if (b->FlagStat == u"00")
                    code = code.sliced(qMin<qsizetype>(2, code.size()));
                else if (b->FlagStat == u"01")
                    code = code.sliced(qMin<qsizetype>(1, code.size()));
                if (b->DigitalNum >= 0 && code.size() >= b->DigitalNum)
                    code = code.first(b->DigitalNum);
                field = Rz7700Lines::csvText(code);
            }
            break;
        case Kind::Label:
            field = labelCode(p.label1, true);
            break;
        case Kind::AddLabel:
            field = labelCode(p.label2, false);
            break;
        // Without such a field in the plan the ingredient line stays empty; the special-message
        // line depends on its own field in the same way.
        case Kind::Ingredient:
            // The PLU's text line is built with the field that numbers it.
            lines->ingredient = textLine(p.ingredientLine, p.ingreFonts, p.ingredient);
            // The number is written as stored; the row's type and length are not applied.
            field = Rz7700Lines::csvText(textOr(f.column, QStringView()));
            break;
        case Kind::SpecialMessage:
            lines->specialMessage = textLine(p.messageLine, p.spmFonts, p.spMessage);
            field = Rz7700Lines::csvText(textOr(f.column, QStringView()));
            break;
        case Kind::Commodity:
            // The result already holds the comma between prefix and text, so this one descriptor
            // row fills two CSV fields.
            field = Rz7700Lines::commodityField(f.line, commFontCount, commLines, why);
            break;
        case Kind::Empty:
            // An empty string is a valid field and writes only its comma; an empty optional would
            // refuse the PLU.
            field = QString();
            break;
        case Kind::Value:
            // Null is formatted as an empty value, which gives an empty NUM field but today's date
            // in a DATE field.
            field = Rz7700Lines::formatField(textOr(f.column, QStringView()).toString(), f.length, f.type, why);
            break;
        }
        // One refused field ends the whole line, so a master line is never stored with a gap.
        if (!field) {
            *why = QStringLiteral("field %1: %2").arg(f.name, *why);
            return std::nullopt;
        }
        line += *field;
        line += u',';
    }
    return line;
}

Rz7700PluMaster::Outcome Rz7700PluMaster::buildLines(qint32 pluNo, Lines* lines, QString* why)
{
    *lines = Lines{};
    if (!m_plan || !m_plan->select.isValid()) {
        *why = QStringLiteral("the RZ7700 descriptors are not loaded");
        return Outcome::Refused;
    }
    db::Statement& select = m_plan->select;
    // When no row is fetched the PLU is skipped, not refused. Both ways out reset the statement,
    // so that the next PLU can bind it again.
    if (!select.bind({pluNo}) || !select.step()) {
        select.reset();
        return Outcome::Skipped;
    }
    RowValues row;
    row.read(select);
    select.reset();
    return buildLines(row, pluNo, lines, why);
}

Rz7700PluMaster::Outcome Rz7700PluMaster::buildLines(const RowValues& row, qint32 pluNo, Lines* lines,
                                                     QString* why) const
{
    *lines = Lines{};
    // masterLine uses the plan without testing it, so the test has to stand here.
    if (!m_plan) {
        *why = QStringLiteral("the RZ7700 descriptors are not loaded");
        return Outcome::Refused;
    }
    // Deleted PLUs leave before masterLine, so their incomplete data raises no refusal.
    if (row.isTrue(m_plan->deleted))
        return Outcome::Skipped;
    const std::optional<QString> master = masterLine(row, pluNo, lines, why);
    // masterLine may have set a text line before it failed; clearing keeps it from being stored
    // without its master line.
    if (!master) {
        *lines = Lines{};
        return Outcome::Refused;
    }
    lines->master = *master;
    // The files go out in the ANSI code page: a character it cannot write
    // would reach the scale as "?".
    for (const QString* text : {&lines->master, &lines->ingredient, &lines->specialMessage}) {
        // The ASCII test spares most plain lines the code page check. One bad character in any of
        // the three lines refuses all of them, since they belong together.
        if (!isAscii(*text) && !codepage::canEncode(*text)) {
            *why = QStringLiteral("the lines hold characters that the code page %1 cannot write")
                       .arg(codepage::ansiCodePage());
            *lines = Lines{};
            return Outcome::Refused;
        }
    }
    return Outcome::Built;
}

bool Rz7700PluMaster::CreatePLUMaster(qint32 pluNo)
{
    // Nothing is reported here; a failed prepare has already said why.
    if (!m_plan || !m_plan->update.isValid())
        return false;
    Lines lines;
    QString why;
    const Outcome outcome = buildLines(pluNo, &lines, &why);
    // A skipped PLU counts as success, and its stored lines are left as they are.
    if (outcome == Outcome::Skipped)
        return true;
    // There is no return here on purpose of the write below: the lines are empty after a refusal,
    // so the update clears what an earlier build stored.
    if (outcome == Outcome::Refused)
        m_refusals.report(source(pluNo), why);
    // The values follow the order of the placeholders in the update that prepare made, the PLU
    // number last.
    if (!m_plan->update.exec({lines.master, lines.ingredient, lines.specialMessage, pluNo})) {
        m_reporter.report(source(pluNo), m_db.lastError());
        return false;
    }
    // A refused PLU gives false even though its empty lines were written.
    return outcome == Outcome::Built;
}

} // namespace zd::records
