#include "exchange/records/PluRecordBuilder.h"

#include "common/ErrorReporter.h"
#include "common/MainSettings.h"
#include "common/SqlHelpers.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FixedRecordBuilder.h"
#include "exchange/records/PluColumns.h"
#include "exchange/records/RowValues.h"
#include "exchange/records/StoredValue.h"
#include "platform/clock.h"
#include "platform/boundedqueue.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStringEncoder>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <limits>
#include <thread>

namespace zd::records {

namespace {

const QString kPluTable = QStringLiteral("PLU");

// What a descriptor row contributes, decided once per run.
enum class Part {
    Status1,   // PLUStatus1
    Status2,   // PLUStatus2
    Status3,   // PLUStatus3 (conditional)
    Status4,   // PLUStatus4 (conditional)
    Nothing,   // the EAN flags: their byte is part of the barcode data
    Value,     // the column's value through the field's codec
    Text,      // a text block with the line fonts of the row before (conditional)
    LabFormat, // the PLU's label format, or its main group's for -1 (conditional)
    BarFormat, // the PLU's barcode format, or its main group's for -1 (conditional)
    EanData,   // the PLU's barcode data, or its main group's for -1 (conditional)
    Discount,  // the PLU's discount block (conditional)
};

const char kHexDigits[] = "0123456789ABCDEF";

QString rangeSource(qint32 pluNo)
{
    return QStringLiteral("CreatePLUData(%1)").arg(pluNo);
}

// How a stage of a run ended, handed on to the next with its last batch.
struct StageOutcome {
    bool failed = false;
    QString error;
    qint32 lastPlu = 0; // the last PLU the stage took up
};

bool allHexDigits(QByteArrayView text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

struct PluRecordBuilder::Plan : PluColumns {
    struct Field {
        Part part = Part::Value;
        bool conditional = false;
        int column = -1;       // value column in the selected row
        int fontColumn = -1;   // Text: the fonts column
        int statusColumn = -1; // conditional: the governing Boolean column
        int width = 0;
        FieldKind kind = FieldKind::Unknown;
        QString name;
        QString type;
        // The field of a Null value, encoded once per run: most columns of
        // most PLUs are Null, and the encoding of the text that stands in
        // for Null never changes within a run. Null when it cannot be
        // encoded, so that every record reports why.
        QByteArray ofNull;
        // What the field writes may hold other characters than hex digits.
        bool mayHoldOther = false;
    };
    std::vector<Field> fields;
    std::vector<std::pair<int, int>> status; // kind-1 items: (item, column; -1 always set)
    int no = -1;
    int deleted = -1;
    int mainGroup = -1;
    int labFormat = -1;
    int barFormat = -1;
    int itemCode = -1;

    // A governing status column; -1 (always set) when the table lacks it.
    int statusColumnFor(db::Database& db, const QString& name, QStringList* absent)
    {
        if (db.checkedColumn(kPluTable, name).isEmpty()) {
            if (!absent->contains(name))
                absent->append(name);
            return -1;
        }
        QStringList none;
        return columnFor(db, name, &none);
    }

    QString selectText(const QString& where, bool withRowid = false) const
    {
        return PluColumns::selectText(where + QStringLiteral(" ORDER BY PLU_No"), withRowid);
    }
};

PluRecordBuilder::PluRecordBuilder(db::Database& db, const ScaleTextCodec& text, ErrorReporter& reporter,
                                   QString rootDir)
    : m_db(db), m_reporter(reporter), m_root(std::move(rootDir)), m_codec(text), m_row(std::make_unique<RowValues>())
{
}

PluRecordBuilder::~PluRecordBuilder() = default;

bool PluRecordBuilder::LoadMGProperties()
{
    m_eanForms.clear();
    if (std::optional<RecordError> error = m_mg.LoadMGProperties(m_db)) {
        error->reportTo(m_reporter);
        return false;
    }
    return true;
}

bool PluRecordBuilder::LoadBarcodeDictionary()
{
    m_eanForms.clear();
    if (std::optional<RecordError> error = m_barcodes.LoadBarcodeDictionary(m_db)) {
        error->reportTo(m_reporter);
        return false;
    }
    return true;
}

bool PluRecordBuilder::prepare()
{
    return prepare(DiscountBlocks::Scope{});
}

bool PluRecordBuilder::loadDiscounts(const DiscountBlocks::Scope& scope)
{
    m_discountsOfAll = scope.pluCondition.isEmpty();
    const QString discountPath = DescriptorReader::descPath(m_root, QStringLiteral("DISCOUNT.dsc"));
    if (std::optional<RecordError> error =
            m_discounts.CreateDiscountData(m_db, m_codec, discountPath, m_yield, scope)) {
        error->reportTo(m_reporter);
        return false;
    }
    if (m_discounts.layoutWarning())
        m_discounts.layoutWarning()->reportTo(m_reporter);
    return true;
}

bool PluRecordBuilder::prepare(const DiscountBlocks::Scope& discounts)
{
    m_plan.reset();
    m_eanForms.clear();

    // The decimal places are read afresh for every run: they scale the
    // prices and weights of the records.
    const MainSettings settings = MainSettings::read(paths::join(m_root, QString::fromLatin1(paths::kMainIni)));
    CodecSettings codecSettings = m_codec.settings();
    codecSettings.PriceDecimalPlace = settings.priceDecimalPlace;
    codecSettings.WeightDecimalPlace = settings.weightDecimalPlace;
    m_codec.setSettings(codecSettings);

    if (!LoadMGProperties() || !LoadBarcodeDictionary() || !loadDiscounts(discounts))
        return false;

    // The status items first: the PLU descriptor looks up their kinds.
    const QString statusPath = DescriptorReader::descPath(m_root, QStringLiteral("PLU_STATUS.dsc"));
    if (std::optional<RecordError> error = DescriptorReader::ReadKVZStatFile(statusPath, m_status.items)) {
        error->reportTo(m_reporter);
        return false;
    }
    const QString pluPath = DescriptorReader::descPath(m_root, QStringLiteral("PLU.dsc"));
    if (std::optional<RecordError> error =
            DescriptorReader::ReadKVZPLUDescFile(pluPath, m_status.items, m_desc, m_descIndex)) {
        error->reportTo(m_reporter);
        return false;
    }
    if (m_desc.empty()) {
        m_reporter.report(QStringLiteral("CreateKVZPLUData()"),
                          QStringLiteral("The PLU descriptor %1 has no fields.").arg(pluPath));
        return false;
    }

    // Every column the run reads is checked against the schema before it is
    // named in the selection.
    auto plan = std::make_unique<Plan>();
    QStringList missing;
    plan->no = plan->columnFor(m_db, QStringLiteral("PLU_No"), &missing);
    plan->deleted = plan->columnFor(m_db, QStringLiteral("PLU_DELETE"), &missing);
    plan->mainGroup = plan->columnFor(m_db, QStringLiteral("PLU_MG"), &missing);
    plan->labFormat = plan->columnFor(m_db, QStringLiteral("PLU_LBFormat1"), &missing);
    plan->barFormat = plan->columnFor(m_db, QStringLiteral("PLU_BarFormat"), &missing);
    plan->itemCode = plan->columnFor(m_db, QStringLiteral("PLU_ItemCode"), &missing);
    // A status item whose Boolean column the table lacks cannot be switched
    // off per PLU: its bit is sent set and the fields it governs are always
    // present, so the record stays readable. The run reports it once.
    QStringList absentStatus;
    for (int i = 0; i < static_cast<int>(m_status.items.size()); ++i) {
        if (m_status.items[i].ItemKind == 1)
            plan->status.emplace_back(i, plan->statusColumnFor(m_db, m_status.items[i].ItemName, &absentStatus));
    }
    QStringList descriptorFaults;
    for (size_t n = 0; n < m_desc.size(); ++n) {
        const KVZDesc& row = m_desc[n];
        if (row.DBColumn.isEmpty() || row.FieldLen < 1)
            continue;
        Plan::Field f;
        f.name = row.FieldName;
        f.type = row.FieldType;
        f.width = row.FieldLen;
        f.kind = FieldCodec::kindOf(row.FieldType);
        f.conditional = row.Placement != 0;
        const QString name = row.FieldName.toUpper();
        if (!f.conditional) {
            if (name == u"PLU_STATUS")
                f.part = Part::Status1;
            else if (name == u"PLU_STATUS2")
                f.part = Part::Status2;
            else if (name == u"PLU_EANFLAGS")
                f.part = Part::Nothing;
            else
                f.column = plan->columnFor(m_db, row.DBColumn, &missing);
        } else {
            // A field governed by an item that is not taken from its column is
            // never present.
            if (row.StatusKind.toInt() != 1)
                continue;
            f.statusColumn = plan->statusColumnFor(m_db, row.StatusName, &absentStatus);
            if (f.kind == FieldKind::AsciiTxt) {
                f.part = Part::Text;
                if (n == 0 || m_desc[n - 1].DBColumn.isEmpty()) {
                    descriptorFaults << QStringLiteral("the text field %1 has no font column before it")
                                            .arg(row.FieldName);
                    continue;
                }
                f.column = plan->columnFor(m_db, row.DBColumn, &missing);
                f.fontColumn = plan->columnFor(m_db, m_desc[n - 1].DBColumn, &missing);
            } else if (name == u"PLU_STATUSB") {
                f.part = Part::Status3;
            } else if (name == u"PLU_STATUS2B") {
                f.part = Part::Status4;
            } else if (name == u"PLU_EANFLAGS") {
                f.part = Part::Nothing;
            } else if (name == u"PLU_DISOUNT") {
                f.part = Part::Discount;
            } else {
                if (name == u"PLU_LBFORMAT1")
                    f.part = Part::LabFormat;
                else if (name == u"PLU_BARFORMAT")
                    f.part = Part::BarFormat;
                else if (name == u"PLU_EANDATA")
                    f.part = Part::EanData;
                f.column = plan->columnFor(m_db, row.DBColumn, &missing);
            }
        }
        // The text that stands in for Null: the NUL character in a
        // conditional field and in the barcode data, "0" elsewhere.
        static const char16_t kNul = 0;
        const bool nulForNull = f.conditional || f.part == Part::EanData;
        const int width = f.part == Part::EanData ? f.width + 1 : f.width;
        if (f.part == Part::Value || f.part == Part::LabFormat || f.part == Part::BarFormat || f.part == Part::EanData) {
            QByteArray hex;
            QString why;
            if (m_codec.encode(hex, nulForNull ? QStringView(&kNul, 1) : QStringView(u"0"), width, f.kind, u"0", &why))
                f.ofNull = hex.isNull() ? QByteArray("") : hex;
        }
        f.mayHoldOther = f.part == Part::EanData
            || (f.kind == FieldKind::Other
                && (f.part == Part::Value || f.part == Part::LabFormat || f.part == Part::BarFormat));
        plan->fields.push_back(f);
    }
    if (!missing.isEmpty() || !descriptorFaults.isEmpty()) {
        QStringList reasons;
        if (!missing.isEmpty())
            reasons << QStringLiteral("the PLU table has no column %1").arg(missing.join(QStringLiteral(", ")));
        reasons += descriptorFaults;
        m_reporter.report(QStringLiteral("CreateKVZPLUData()"),
                          QStringLiteral("The PLU descriptor cannot be used: %1.").arg(reasons.join(QStringLiteral("; "))));
        return false;
    }
    if (!absentStatus.isEmpty()) {
        m_reporter.report(QStringLiteral("CreateKVZPLUData()"),
                          QStringLiteral("The PLU table has no status column %1: the status bits are sent set and "
                                         "the fields they govern are in every record.")
                              .arg(absentStatus.join(QStringLiteral(", "))));
    }
    m_companionColumns.clear();
    if (m_companion) {
        m_companion->prepareRun(*this, *plan);
        m_companionColumns = m_companion->storedColumns();
    }
    m_plan = std::move(plan);
    return true;
}

void PluRecordBuilder::setStatusFrom(const RowValues& row)
{
    for (KVZStatusItem& item : m_status.items)
        item.ItemValue = 0;
    for (const auto& [item, column] : m_plan->status)
        m_status.items[item].ItemValue = column < 0 || row.isTrue(column) ? 1 : 0;
    m_status.CreateKVZPLUStatusHex();
}

const PluRecordBuilder::EanForm& PluRecordBuilder::eanForm(qint16 mainGroup) const
{
    // Worked out once per main group and run: the same for all its PLUs.
    const auto known = m_eanForms.constFind(mainGroup);
    if (known != m_eanForms.constEnd())
        return *known;
    EanForm form;
    const MGProperty* p = m_mg.find(mainGroup);
    const BarcodeFormat* b = nullptr;
    if (!p) {
        form.error = QStringLiteral("main group %1 has no row").arg(mainGroup);
    } else {
        const QString key = BarcodeDictionary::key(p->BarFormat, p->Bar_Type);
        b = m_barcodes.find(key);
        if (!b)
            form.error = QStringLiteral("the barcode format %1 of main group %2 is not in use").arg(key).arg(mainGroup);
    }
    if (p && b) {
        // The flag pattern: its first figure chooses flag 1, its last flag 2;
        // 0 writes a 0, 1 the flag, anything else nothing.
        const auto figure = [](QChar c) { return c.isDigit() ? c.unicode() - u'0' : 0; };
        const int a = b->FlagStat.isEmpty() ? 0 : figure(b->FlagStat.front());
        const int c = b->FlagStat.isEmpty() ? 0 : figure(b->FlagStat.back());
        if (a == 0)
            form.flags += u'0';
        else if (a == 1)
            form.flags += QString::number(p->Flag1);
        if (c == 0)
            form.flags += u'0';
        else if (c == 1)
            form.flags += QString::number(p->Flag2);
        form.itemNum = b->ItemNum;
        form.end = (p->Bar_Type.toUpper() == u"ITF" ? QStringLiteral("9") : QStringLiteral("0"))
            + QString::number(p->BarFlag);
    }
    return *m_eanForms.insert(mainGroup, form);
}

std::optional<QString> PluRecordBuilder::eanData(qint16 mainGroup, QStringView itemCode, QString* why) const
{
    const EanForm& form = eanForm(mainGroup);
    if (!form.error.isEmpty()) {
        *why = form.error;
        return std::nullopt;
    }
    // A numeric item code is written as a number with the format's item
    // digits, zeros in front; a longer one keeps its figures, a non-numeric
    // one stays as it is.
    bool numeric = !itemCode.isEmpty();
    for (QChar ch : itemCode)
        numeric = numeric && ch.isDigit() && ch.unicode() < 128;
    QStringView item = itemCode;
    qsizetype pad = 0;
    if (numeric && form.itemNum > 0) {
        qsizetype zeros = 0;
        while (zeros + 1 < item.size() && item[zeros] == u'0')
            ++zeros;
        item = item.mid(zeros);
        if (item.size() < form.itemNum)
            pad = form.itemNum - item.size();
    }
    const qsizetype fill = 14 - form.flags.size() - pad - item.size() - form.end.size();
    if (fill < 0) {
        *why = QStringLiteral("the barcode data %1%2%3%4 is longer than 14 figures")
                   .arg(form.flags, QString(pad, u'0'), item, form.end);
        return std::nullopt;
    }
    QString data;
    data.reserve(14);
    data += form.flags;
    data += QString(pad, u'0');
    data += item;
    data += QString(fill, u'0');
    data += form.end;
    return data;
}

QString PluRecordBuilder::CreateEANData(qint16 mainGroup, const QString& itemCode)
{
    QString why;
    const std::optional<QString> data = eanData(mainGroup, itemCode, &why);
    if (!data) {
        m_reporter.report(QStringLiteral("CreateEANData()"), why);
        return QString();
    }
    return *data;
}

bool PluRecordBuilder::buildRecord(const RowValues& row, qint32 pluNo, HexWriter& out, QString* why)
{
    const qsizetype start = out.size();
    const auto refuse = [&](const QString& reason) {
        out.truncate(start);
        *why = reason;
        return false;
    };
    bool ok = false;
    const double mgNumber = row.number(m_plan->mainGroup, &ok);
    if (!ok || mgNumber < -32768 || mgNumber > 32767)
        return refuse(QStringLiteral("PLU %1 has no main group").arg(pluNo));
    const qint16 mainGroup = static_cast<qint16>(mgNumber);

    HexWriter& sequence = out;
    QString reason;
    RowValues::Text value;
    RowValues::Text fonts;
    // Every encoder writes hex digits but OTHER, which passes its text on,
    // and the barcode data, which may hold an item code as it stands: only
    // what those wrote is looked at.
    bool allHex = true;
    for (const Plan::Field& f : m_plan->fields) {
        if (f.conditional && f.statusColumn >= 0 && !row.isTrue(f.statusColumn))
            continue;
        const qsizetype fieldStart = sequence.size();
        bool done = true;
        switch (f.part) {
        case Part::Status1:
            sequence.append(m_status.PLUStatusHex[0]);
            break;
        case Part::Status2:
            sequence.append(m_status.PLUStatusHex[1]);
            break;
        case Part::Status3:
            sequence.append(m_status.PLUStatusHex[2]);
            break;
        case Part::Status4:
            sequence.append(m_status.PLUStatusHex[3]);
            break;
        case Part::Nothing:
            break;
        case Part::Text: {
            static const char16_t kNul = 0;
            QStringView text = row.text(f.column, value);
            if (text.isNull())
                text = QStringView(&kNul, 1);
            QStringView fontList = row.text(f.fontColumn, fonts);
            if (fontList.isNull())
                fontList = u"0";
            done = m_codec.encode(sequence, text, static_cast<int>(text.size()), f.kind, fontList, &reason);
            break;
        }
        case Part::LabFormat:
        case Part::BarFormat: {
            const bool lab = f.part == Part::LabFormat;
            if (row.followsMainGroup(lab ? m_plan->labFormat : m_plan->barFormat)) {
                const MGProperty* p = m_mg.find(mainGroup);
                if (!p) {
                    reason = QStringLiteral("main group %1 has no row").arg(mainGroup);
                    done = false;
                    break;
                }
                done = m_codec.encode(sequence, QString::number(lab ? p->LabFormat : p->BarFormat), f.width, f.kind,
                                      u"0", &reason);
                break;
            }
            [[fallthrough]];
        }
        case Part::Value: {
            static const char16_t kNul = 0;
            QStringView text = row.text(f.column, value);
            if (text.isNull() && !f.ofNull.isNull()) {
                sequence.append(f.ofNull);
                break;
            }
            if (text.isNull())
                text = f.conditional ? QStringView(&kNul, 1) : QStringView(u"0");
            done = m_codec.encode(sequence, text, f.width, f.kind, u"0", &reason);
            break;
        }
        case Part::EanData: {
            if (row.followsMainGroup(m_plan->barFormat)) {
                QStringView itemCode = row.text(m_plan->itemCode, value);
                if (itemCode.isNull())
                    itemCode = u"0";
                const std::optional<QString> data = eanData(mainGroup, itemCode, &reason);
                done = data.has_value();
                if (done)
                    sequence.append(data->toUtf8());
                break;
            }
            // The PLU's own barcode data fills the flags byte as well.
            static const char16_t kNul = 0;
            QStringView text = row.text(f.column, value);
            if (text.isNull() && !f.ofNull.isNull()) {
                sequence.append(f.ofNull);
                break;
            }
            if (text.isNull())
                text = QStringView(&kNul, 1);
            done = m_codec.encode(sequence, text, f.width + 1, f.kind, u"0", &reason);
            break;
        }
        case Part::Discount: {
            const DiscountBlocks::Entry* entry = m_discounts.find(pluNo);
            if (!entry) {
                reason = QStringLiteral("the PLU has no DISCOUNT row");
                done = false;
            } else if (!entry->error.isEmpty()) {
                reason = QStringLiteral("its discount block: %1").arg(entry->error);
                done = false;
            } else if (entry->block.size() == DiscountBlocks::kBlockHexLength) {
                sequence.append(entry->block);
            } else {
                sequence.fill(DiscountBlocks::kBlockHexLength, '0');
            }
            break;
        }
        }
        if (!done)
            return refuse(QStringLiteral("PLU %1, field %2 (%3): %4").arg(pluNo).arg(f.name, f.type, reason));
        if (f.mayHoldOther && allHex)
            allHex = allHexDigits(sequence.view(fieldStart));
    }

    // The length field, after the first four bytes, counts the whole record.
    const qint64 length = (sequence.size() - start) / 2 + 2;
    if (length > 0xFFFF)
        return refuse(QStringLiteral("PLU %1: the record is too long for its length field").arg(pluNo));
    const char lengthHex[4] = {kHexDigits[(length >> 12) & 0xF], kHexDigits[(length >> 8) & 0xF],
                               kHexDigits[(length >> 4) & 0xF], kHexDigits[length & 0xF]};
    const qsizetype lengthAt = start + qMin<qsizetype>(8, sequence.size() - start);
    const qsizetype tail = sequence.size() - lengthAt;
    sequence.grow(4);
    char* place = sequence.at(lengthAt);
    std::memmove(place + 4, place, static_cast<size_t>(tail));
    std::memcpy(place, lengthHex, 4);
    const QByteArrayView record = sequence.view(start);
    if (!allHex || record.size() % 2 != 0) {
        return refuse(QStringLiteral("PLU %1: the record holds characters that are no hex digits: %2")
                          .arg(pluNo)
                          .arg(QString::fromUtf8(record)));
    }
    return true;
}

bool PluRecordBuilder::recordOf(const RowValues& row, qint32 pluNo, HexWriter& out, QString* why)
{
    if (row.isTrue(m_plan->deleted)) {
        if (pluNo < 0 || pluNo > 99999999) {
            *why = QStringLiteral("PLU %1 has no eight-figure number for its deletion").arg(pluNo);
            return false;
        }
        out.append(QByteArray::number(pluNo).rightJustified(8, '0'));
        return true;
    }
    setStatusFrom(row);
    return buildRecord(row, pluNo, out, why);
}

QString PluRecordBuilder::CreateKVZPLUData(qint32 pluNo)
{
    if (!m_plan && !prepare())
        return QString();
    // A run for some PLUs loaded the discount rows of those alone.
    if (!m_discountsOfAll && !loadDiscounts({QStringLiteral("PLU_No=?"), {pluNo}}))
        return QString();
    db::Statement stmt = m_db.prepare(m_plan->selectText(QStringLiteral(" WHERE PLU_No=?")));
    if (!stmt.isValid() || !stmt.bind({pluNo}) || !stmt.step())
        return QString();
    RowValues& row = *m_row;
    row.read(stmt);
    setStatusFrom(row);
    QString why;
    QByteArray record;
    bool built = false;
    {
        HexWriter writer(record);
        built = buildRecord(row, pluNo, writer, &why);
    }
    if (!built) {
        m_reporter.report(QStringLiteral("CreateKVZPLUData()"), why);
        return QString();
    }
    return QString::fromLatin1(record);
}

// Records built, in PLU number order, one after the other in bytes, with the
// companion's values after them.
struct PluRecordBuilder::Batch {
    struct Item {
        qint32 pluNo;
        qint64 rowid; // where the row was read; 0 when not read
        qsizetype at;
        qsizetype size; // 0: refused, stored as the empty text
        int refusal;    // into refusals, -1 for none
        RecordCompanion::Outcome companion = RecordCompanion::Outcome::Skipped;
        int values = -1;           // into spans: the companion's first value
        int companionRefusal = -1; // into refusals
    };
    std::vector<Item> items;
    QByteArray bytes;
    // The companion's values, as UTF-8 in bytes.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    std::vector<QString> refusals;
    // The rows of the items, kept only until the companion has built from them.
    std::deque<RowValues> rows;
};

void PluRecordBuilder::buildCompanion(Batch& batch, std::size_t item, const RowValues& row, qsizetype columns,
                                      HexWriter& writer, std::vector<QString>& values)
{
    Batch::Item& it = batch.items[item];
    QString why;
    it.companion = m_companion->build(row, it.pluNo, values, &why);
    if (it.companion == RecordCompanion::Outcome::Refused) {
        it.companionRefusal = static_cast<int>(batch.refusals.size());
        batch.refusals.push_back(why);
    }
    if (it.companion == RecordCompanion::Outcome::Skipped)
        return;
    it.values = static_cast<int>(batch.spans.size());
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    for (qsizetype v = 0; v < columns; ++v) {
        const QString none;
        const QString& text = static_cast<std::size_t>(v) < values.size() ? values[static_cast<std::size_t>(v)] : none;
        const qsizetype from = writer.size();
        // UTF-8 takes at most three bytes for a UTF-16 unit.
        char* place = writer.grow(3 * text.size());
        char* end = utf8.appendToBuffer(place, text);
        writer.truncate(from + (end - place));
        batch.spans.emplace_back(from, end - place);
    }
}

bool PluRecordBuilder::buildRows(db::Statement& select, const std::atomic<bool>& stop,
                                 const std::function<bool(Batch&&)>& hand, qint32* lastPlu, qsizetype companionColumns,
                                 bool keepRows)
{
    // The selection of a run ends with the rowid of each row.
    const bool withRowid = select.columnCount() > static_cast<int>(m_plan->columns.size());
    // A batch of this many rows is handed on at a time.
    constexpr int kBatchRows = 256;
    // The companion's values are built here unless a stage of their own
    // builds them from the rows kept.
    const bool companionHere = companionColumns > 0 && !keepRows;
    Batch batch;
    auto writer = std::make_unique<HexWriter>(batch.bytes);
    std::vector<QString> values;
    while (!stop.load(std::memory_order_relaxed) && select.step()) {
        RowValues* row = m_row.get();
        if (keepRows) {
            row = &batch.rows.emplace_back();
        }
        row->read(select);
        const qint32 no = static_cast<qint32>(row->integer(m_plan->no));
        *lastPlu = no;
        QString why;
        const qsizetype at = writer->size();
        int refusal = -1;
        if (!recordOf(*row, no, *writer, &why)) {
            refusal = static_cast<int>(batch.refusals.size());
            batch.refusals.push_back(why);
        }
        const qint64 rowid = withRowid ? row->integer(static_cast<int>(m_plan->columns.size())) : 0;
        batch.items.push_back({no, rowid, at, writer->size() - at, refusal});
        if (companionHere)
            buildCompanion(batch, batch.items.size() - 1, *row, companionColumns, *writer, values);
        if (static_cast<int>(batch.items.size()) == kBatchRows) {
            writer.reset();
            if (!hand(std::move(batch)))
                return true;
            batch = Batch{};
            writer = std::make_unique<HexWriter>(batch.bytes);
        }
    }
    writer.reset();
    if (!batch.items.empty())
        hand(std::move(batch));
    return !select.failed();
}

PluRecordBuilder::Summary PluRecordBuilder::CreatePLUData(const QString& sCreateRange, qint32 pluNo)
{
    Summary summary;
    const QString range = sCreateRange.trimmed().isEmpty() ? QStringLiteral("ALL") : sCreateRange.trimmed().toUpper();
    QString condition;
    QVariantList params;
    if (range == u"UPDATE") {
        condition = QStringLiteral("KVZBinData=''");
    } else if (range == u"SINGLE") {
        condition = QStringLiteral("PLU_No=?");
        params << pluNo;
    } else if (range != u"ALL") {
        m_reporter.report(rangeSource(0), QStringLiteral("\"%1\" is no range of records to build.").arg(sCreateRange));
        return summary;
    }
    // The discount rows of the PLUs this run builds, not of every PLU.
    if (!prepare(DiscountBlocks::Scope{condition, params}))
        return summary;
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    // The rowid of each row comes with it: a row found by its rowid is
    // written without a search of the PLU number's index.
    const QString select = m_plan->selectText(where, true);
    const int total = m_progress ? m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU") + where, params).toInt() : 0;

    // Many records are built on a second connection of their own while this
    // one writes those built before: the build reads the rows as they were
    // committed before the run, and the run's writes stay unseen by it until
    // the run commits. A caller's open transaction holds changes that only
    // this connection sees, so the run then builds and writes in turn here.
    // With a companion, its values are built on a third thread from the rows
    // the build has read, so that neither build waits for the other.
    db::Database reader;
    const bool overlapped = range != u"SINGLE" && !m_db.inTransaction() && QFileInfo(m_db.path()).isFile()
        && reader.open(m_db.path());
    // The stages get how many values the companion stores, as a number of
    // their own; the column list stays with the writing here, which only
    // reads it: a write access would detach the list it shares with the
    // companion and swap it under any other reader.
    const QStringList& companionColumns = std::as_const(m_companionColumns);
    const qsizetype companionValues = companionColumns.size();
    const bool companionStage = overlapped && companionValues > 0;
    // Enough batches ahead for each stage to keep going while the next is
    // busy, and no more: a fast stage would otherwise pile up the whole table
    // in memory while the writing catches up.
    using BatchQueue = BoundedQueue<Batch, StageOutcome>;
    constexpr std::size_t kBatchesAhead = 16;
    const std::size_t bound = overlapped ? kBatchesAhead : BatchQueue::kUnbounded;
    BatchQueue built(bound);
    BatchQueue complete(bound);
    BatchQueue& toWrite = companionStage ? complete : built;
    std::atomic<bool> stop{false};

    const auto build = [&](db::Database& db) {
        db::Statement rows = db.prepare(select);
        qint32 last = 0;
        bool ok = rows.isValid() && rows.bind(params);
        if (ok) {
            ok = buildRows(rows, stop, [&built](Batch&& b) { return built.push(std::move(b)); }, &last,
                           companionValues, companionStage);
        }
        built.finish({!ok, ok ? QString() : db.lastError(), last});
    };
    const auto buildCompanions = [&] {
        std::vector<QString> values;
        for (;;) {
            Batch batch;
            if (built.pop(&batch) != BatchQueue::Got::Item)
                break;
            {
                HexWriter writer(batch.bytes);
                for (std::size_t i = 0; i < batch.items.size(); ++i)
                    buildCompanion(batch, i, batch.rows[i], companionValues, writer, values);
            }
            batch.rows.clear();
            if (!complete.push(std::move(batch)))
                break;
        }
        complete.finish(built.ending());
    };
    std::thread builder;
    std::thread companion;
    if (overlapped) {
        builder = std::thread([&] { build(reader); });
        if (companionStage)
            companion = std::thread(buildCompanions);
    } else {
        // First every record is built, then all are written: the selection
        // never runs over rows the run has changed.
        build(m_db);
    }
    // The stages end before this function does, however it ends.
    const auto joinStages = qScopeGuard([&] {
        stop = true;
        built.close();
        complete.close();
        if (builder.joinable())
            builder.join();
        if (companion.joinable())
            companion.join();
    });

    db::Transaction transaction(m_db);
    if (!transaction.isActive()) {
        m_reporter.report(rangeSource(0), m_db.lastError());
        return summary;
    }
    // The writes: the record alone, or with the companion's columns, so that
    // a row is written once. Each finds its row by the rowid it was read
    // from, and by the PLU number should that rowid no longer hold the PLU
    // (a database rebuilt since, which numbers its rows anew).
    constexpr int kRowidParameter = 5;
    constexpr int kFirstCompanionParameter = 6;
    const QString set = QStringLiteral("UPDATE PLU SET KVZBinData=?1, PLU_UPDate=?2, PLU_UPTime=?3");
    const QString byRowid = QStringLiteral(" WHERE rowid=?5 AND PLU_No=?4");
    const QString byNumber = QStringLiteral(" WHERE PLU_No=?4");
    // A record that cannot be built is stored empty; a row that holds that
    // already keeps its date and time, so that a PLU tried again by every
    // run does not look changed by each of them.
    const QString changed = QStringLiteral(" AND (KVZBinData IS NOT ?1)");
    QString setWith = set;
    QString changedWith = changed.chopped(1);
    for (qsizetype c = 0; c < companionValues; ++c) {
        const QString column = SqlHelpers::quoteName(companionColumns.at(c));
        const qsizetype parameter = c + kFirstCompanionParameter;
        setWith += QStringLiteral(", %1=?%2").arg(column).arg(parameter);
        changedWith += QStringLiteral(" OR %1 IS NOT ?%2").arg(column).arg(parameter);
    }
    changedWith += u')';
    // [refused][with the companion's columns][by rowid]
    db::Statement writes[2][2][2];
    for (int refused = 0; refused < 2; ++refused) {
        for (int with = 0; with < (companionValues == 0 ? 1 : 2); ++with) {
            const QString& head = with ? setWith : set;
            const QString tail = refused ? (with ? changedWith : changed) : QString();
            writes[refused][with][0] = m_db.prepare(head + byNumber + tail);
            writes[refused][with][1] = m_db.prepare(head + byRowid + tail);
            if (!writes[refused][with][0].isValid() || !writes[refused][with][1].isValid()) {
                m_reporter.report(rangeSource(0), m_db.lastError());
                return summary;
            }
        }
    }
    // The host hears of the run and gets its event loop turned every tenth
    // PLU, but not more often than this: a window repainted more often shows
    // nothing more and takes the time from the writes.
    constexpr auto kTellEvery = std::chrono::milliseconds(40);
    auto lastTold = std::chrono::steady_clock::now();
    int count = 0;
    for (;;) {
        Batch batch;
        const BatchQueue::Got got = toWrite.pop(&batch, std::chrono::milliseconds(50));
        if (got == BatchQueue::Got::Nothing) {
            // The host's window stays alive while the records are built.
            if (m_yield)
                m_yield();
            continue;
        }
        if (got == BatchQueue::Got::End) {
            const StageOutcome ended = toWrite.ending();
            if (ended.failed) {
                m_reporter.report(rangeSource(ended.lastPlu), ended.error);
                return Summary{};
            }
            break;
        }
        for (const Batch::Item& b : batch.items) {
            if (b.refusal >= 0) {
                // One box per run is enough: a main group without a usable
                // barcode format would otherwise raise one for each of its
                // PLUs. The other refusals go to the log.
                const QString& why = batch.refusals[static_cast<size_t>(b.refusal)];
                if (summary.refused++ == 0)
                    m_reporter.report(QStringLiteral("CreateKVZPLUData()"), why);
                else
                    m_reporter.options().log.Do_Log(ErrorReporter::errorLine(QStringLiteral("CreateKVZPLUData()"), why));
            }
            if (m_perPlu)
                m_perPlu(b.pluNo);
            if (m_companion) {
                static const QString kNone;
                m_companion->beforeStore(b.pluNo, b.companion,
                                         b.companionRefusal >= 0
                                             ? batch.refusals[static_cast<size_t>(b.companionRefusal)]
                                             : kNone);
            }
            // The clock is read every few hundred rows: reading the local time
            // costs more than storing a record.
            if (count % 500 == 0) {
                const QDateTime now = Clock::now();
                const QByteArray date = now.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
                const QByteArray time = now.time().toString(QStringLiteral("HH:mm:ss")).toLatin1();
                bool bound = true;
                for (auto& kind : writes) {
                    for (auto& pair : kind) {
                        for (db::Statement& write : pair) {
                            if (write.isValid())
                                bound = bound && write.bindUtf8(2, date) && write.bindUtf8(3, time);
                        }
                    }
                }
                if (!bound) {
                    m_reporter.report(rangeSource(b.pluNo), m_db.lastError());
                    return Summary{};
                }
            }
            // A record is stored as the empty text when it could not be built,
            // so the next "UPDATE" run tries that PLU again.
            const auto store = [&](db::Statement& write, bool byRowid) {
                bool bound = write.bindUtf8(1, QByteArrayView(batch.bytes).sliced(b.at, b.size),
                                            db::Statement::Copy::No)
                    && write.bindInt64(4, b.pluNo);
                if (byRowid && bound)
                    bound = write.bindInt64(kRowidParameter, b.rowid);
                for (qsizetype c = 0; bound && b.values >= 0 && c < companionValues; ++c) {
                    const auto& [from, size] = batch.spans[static_cast<size_t>(b.values + c)];
                    bound = write.bindUtf8(static_cast<int>(c + kFirstCompanionParameter),
                                           QByteArrayView(batch.bytes).sliced(from, size), db::Statement::Copy::No);
                }
                return bound && write.run();
            };
            const bool refusedRecord = b.refusal >= 0;
            auto& pair = writes[refusedRecord ? 1 : 0][b.values >= 0 ? 1 : 0];
            bool stored = store(pair[b.rowid != 0 ? 1 : 0], b.rowid != 0);
            // No change: the rowid no longer holds the PLU, or a refused
            // PLU's row already holds what the run would store.
            if (stored && b.rowid != 0 && m_db.changes() == 0)
                stored = store(pair[0], false);
            if (!stored) {
                m_reporter.report(rangeSource(b.pluNo), m_db.lastError());
                return Summary{};
            }
            ++summary.stored;
            if (++count % 10 == 0 && (m_progress || m_yield)) {
                const auto now = std::chrono::steady_clock::now();
                if (now - lastTold >= kTellEvery) {
                    lastTold = now;
                    if (m_progress)
                        m_progress(count, std::max(total, count));
                    if (m_yield)
                        m_yield();
                }
            }
        }
    }
    if (m_progress)
        m_progress(count, std::max(total, count));
    if (!transaction.commit()) {
        m_reporter.report(rangeSource(0), m_db.lastError());
        return Summary{};
    }
    summary.completed = true;
    return summary;
}

} // namespace zd::records
