#include "exchange/records/PluRecordBuilder.h"

#include "common/ErrorReporter.h"
#include "common/MainSettings.h"
#include "common/SqlHelpers.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FixedRecordBuilder.h"
#include "exchange/records/StoredValue.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/paths.h"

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

QString rangeSource(qint32 pluNo)
{
    return QStringLiteral("CreatePLUData(%1)").arg(pluNo);
}

} // namespace

struct PluRecordBuilder::Plan {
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
    };
    std::vector<Field> fields;
    QStringList columns;                     // selected, as the schema spells them
    std::vector<std::pair<int, int>> status; // kind-1 items: (item, column; -1 always set)
    int no = -1;
    int deleted = -1;
    int mainGroup = -1;
    int labFormat = -1;
    int barFormat = -1;
    int itemCode = -1;

    int columnFor(db::Database& db, const QString& name, QStringList* missing)
    {
        const QString checked = db.checkedColumn(kPluTable, name);
        if (checked.isEmpty()) {
            if (!missing->contains(name))
                missing->append(name);
            return -1;
        }
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i] == checked)
                return i;
        }
        columns.append(checked);
        return static_cast<int>(columns.size()) - 1;
    }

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

    QString selectText(const QString& where) const
    {
        QStringList quoted;
        for (const QString& c : columns)
            quoted << SqlHelpers::quoteName(c);
        return QStringLiteral("SELECT ") + quoted.join(u',') + QStringLiteral(" FROM PLU") + where
            + QStringLiteral(" ORDER BY PLU_No");
    }
};

PluRecordBuilder::PluRecordBuilder(db::Database& db, const ScaleTextCodec& text, ErrorReporter& reporter,
                                   QString rootDir)
    : m_db(db), m_reporter(reporter), m_root(std::move(rootDir)), m_codec(text)
{
}

PluRecordBuilder::~PluRecordBuilder() = default;

bool PluRecordBuilder::LoadMGProperties()
{
    if (std::optional<RecordError> error = m_mg.LoadMGProperties(m_db)) {
        error->reportTo(m_reporter);
        return false;
    }
    return true;
}

bool PluRecordBuilder::LoadBarcodeDictionary()
{
    if (std::optional<RecordError> error = m_barcodes.LoadBarcodeDictionary(m_db)) {
        error->reportTo(m_reporter);
        return false;
    }
    return true;
}

bool PluRecordBuilder::prepare()
{
    m_plan.reset();

    // The decimal places are read afresh for every run: they scale the
    // prices and weights of the records.
    const MainSettings settings = MainSettings::read(paths::join(m_root, QString::fromLatin1(paths::kMainIni)));
    CodecSettings codecSettings = m_codec.settings();
    codecSettings.PriceDecimalPlace = settings.priceDecimalPlace;
    codecSettings.WeightDecimalPlace = settings.weightDecimalPlace;
    m_codec.setSettings(codecSettings);

    if (!LoadMGProperties() || !LoadBarcodeDictionary())
        return false;

    const QString discountPath = DescriptorReader::descPath(m_root, QStringLiteral("DISCOUNT.dsc"));
    if (std::optional<RecordError> error = m_discounts.CreateDiscountData(m_db, m_codec, discountPath, m_yield)) {
        error->reportTo(m_reporter);
        return false;
    }
    if (m_discounts.layoutWarning())
        m_discounts.layoutWarning()->reportTo(m_reporter);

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
    m_plan = std::move(plan);
    return true;
}

void PluRecordBuilder::setStatusFrom(const std::vector<QVariant>& row)
{
    for (KVZStatusItem& item : m_status.items)
        item.ItemValue = 0;
    for (const auto& [item, column] : m_plan->status)
        m_status.items[item].ItemValue = column < 0 || StoredValue::isTrue(row[column]) ? 1 : 0;
    m_status.CreateKVZPLUStatus();
}

std::optional<QString> PluRecordBuilder::eanData(qint16 mainGroup, const QString& itemCode, QString* why) const
{
    const MGProperty* p = m_mg.find(mainGroup);
    if (!p) {
        *why = QStringLiteral("main group %1 has no row").arg(mainGroup);
        return std::nullopt;
    }
    const QString key = BarcodeDictionary::key(p->BarFormat, p->Bar_Type);
    const BarcodeFormat* b = m_barcodes.find(key);
    if (!b) {
        *why = QStringLiteral("the barcode format %1 of main group %2 is not in use").arg(key).arg(mainGroup);
        return std::nullopt;
    }
    // The flag pattern: its first figure chooses flag 1, its last flag 2;
    // 0 writes a 0, 1 the flag, anything else nothing.
    const auto figure = [](QChar c) { return c.isDigit() ? c.unicode() - u'0' : 0; };
    const int a = b->FlagStat.isEmpty() ? 0 : figure(b->FlagStat.front());
    const int c = b->FlagStat.isEmpty() ? 0 : figure(b->FlagStat.back());
    QString data;
    if (a == 0)
        data += u'0';
    else if (a == 1)
        data += QString::number(p->Flag1);
    if (c == 0)
        data += u'0';
    else if (c == 1)
        data += QString::number(p->Flag2);

    // A numeric item code is written as a number with the format's item
    // digits, zeros in front; a longer one keeps its figures, a non-numeric
    // one stays as it is.
    bool numeric = !itemCode.isEmpty();
    for (QChar ch : itemCode)
        numeric = numeric && ch.isDigit() && ch.unicode() < 128;
    QString item = itemCode;
    if (numeric && b->ItemNum > 0) {
        qsizetype zeros = 0;
        while (zeros + 1 < item.size() && item[zeros] == u'0')
            ++zeros;
        item = item.mid(zeros);
        if (item.size() < b->ItemNum)
            item.prepend(QString(b->ItemNum - item.size(), u'0'));
    }
    data += item;

    const QString typeDigit = p->Bar_Type.toUpper() == u"ITF" ? QStringLiteral("9") : QStringLiteral("0");
    const QString barFlag = QString::number(p->BarFlag);
    const qsizetype fill = 14 - data.size() - typeDigit.size() - barFlag.size();
    if (fill < 0) {
        *why = QStringLiteral("the barcode data %1%2%3 is longer than 14 figures").arg(data, typeDigit, barFlag);
        return std::nullopt;
    }
    return data + QString(fill, u'0') + typeDigit + barFlag;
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

std::optional<QString> PluRecordBuilder::buildRecord(const std::vector<QVariant>& row, qint32 pluNo, QString* why)
{
    const QVariant mgValue = row[m_plan->mainGroup];
    bool ok = false;
    const double mgNumber = mgValue.toDouble(&ok);
    if (mgValue.isNull() || !ok || mgNumber < -32768 || mgNumber > 32767) {
        *why = QStringLiteral("PLU %1 has no main group").arg(pluNo);
        return std::nullopt;
    }
    const qint16 mainGroup = static_cast<qint16>(mgNumber);

    QString sequence;
    sequence.reserve(1024);
    QString reason;
    for (const Plan::Field& f : m_plan->fields) {
        if (f.conditional && f.statusColumn >= 0 && !StoredValue::isTrue(row[f.statusColumn]))
            continue;
        bool done = true;
        switch (f.part) {
        case Part::Status1:
            sequence += m_status.PLUStatus1;
            break;
        case Part::Status2:
            sequence += m_status.PLUStatus2;
            break;
        case Part::Status3:
            sequence += m_status.PLUStatus3;
            break;
        case Part::Status4:
            sequence += m_status.PLUStatus4;
            break;
        case Part::Nothing:
            break;
        case Part::Text: {
            QString text = FieldCodec::textOf(row[f.column]);
            if (text.isNull())
                text = QString(QChar(0));
            QString fonts = FieldCodec::textOf(row[f.fontColumn]);
            if (fonts.isNull())
                fonts = QStringLiteral("0");
            done = m_codec.encode(sequence, text, static_cast<int>(text.size()), f.kind, fonts, &reason);
            break;
        }
        case Part::LabFormat:
        case Part::BarFormat: {
            const bool lab = f.part == Part::LabFormat;
            if (StoredValue::isMinusOne(row[lab ? m_plan->labFormat : m_plan->barFormat])) {
                const MGProperty* p = m_mg.find(mainGroup);
                if (!p) {
                    reason = QStringLiteral("main group %1 has no row").arg(mainGroup);
                    done = false;
                    break;
                }
                done = m_codec.encode(sequence, QString::number(lab ? p->LabFormat : p->BarFormat), f.width, f.kind,
                                      QStringLiteral("0"), &reason);
                break;
            }
            [[fallthrough]];
        }
        case Part::Value: {
            QString value = FieldCodec::textOf(row[f.column]);
            if (value.isNull())
                value = f.conditional ? QString(QChar(0)) : QStringLiteral("0");
            done = m_codec.encode(sequence, value, f.width, f.kind, QStringLiteral("0"), &reason);
            break;
        }
        case Part::EanData: {
            if (StoredValue::isMinusOne(row[m_plan->barFormat])) {
                QString itemCode = FieldCodec::textOf(row[m_plan->itemCode]);
                if (itemCode.isNull())
                    itemCode = QStringLiteral("0");
                const std::optional<QString> data = eanData(mainGroup, itemCode, &reason);
                done = data.has_value();
                if (done)
                    sequence += *data;
                break;
            }
            // The PLU's own barcode data fills the flags byte as well.
            QString value = FieldCodec::textOf(row[f.column]);
            if (value.isNull())
                value = QString(QChar(0));
            done = m_codec.encode(sequence, value, f.width + 1, f.kind, QStringLiteral("0"), &reason);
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
                sequence += entry->block;
            } else {
                sequence += QString(DiscountBlocks::kBlockHexLength, u'0');
            }
            break;
        }
        }
        if (!done) {
            *why = QStringLiteral("PLU %1, field %2 (%3): %4").arg(pluNo).arg(f.name, f.type, reason);
            return std::nullopt;
        }
    }

    const std::optional<QString> length = m_codec.LenData(sequence, 2);
    if (!length) {
        *why = QStringLiteral("PLU %1: the record is too long for its length field").arg(pluNo);
        return std::nullopt;
    }
    QString record = sequence.left(8) + *length + sequence.mid(8);
    if (!FixedRecordBuilder::isHexRecord(record)) {
        *why = QStringLiteral("PLU %1: the record holds characters that are no hex digits: %2").arg(pluNo).arg(record);
        return std::nullopt;
    }
    return record;
}

std::optional<QString> PluRecordBuilder::recordOf(const std::vector<QVariant>& row, qint32 pluNo, QString* why)
{
    if (StoredValue::isTrue(row[m_plan->deleted])) {
        if (pluNo < 0 || pluNo > 99999999) {
            *why = QStringLiteral("PLU %1 has no eight-figure number for its deletion").arg(pluNo);
            return std::nullopt;
        }
        return QStringLiteral("%1").arg(pluNo, 8, 10, QLatin1Char('0'));
    }
    setStatusFrom(row);
    return buildRecord(row, pluNo, why);
}

bool PluRecordBuilder::readRow(qint32 pluNo, std::vector<QVariant>& row)
{
    db::Statement stmt = m_db.prepare(m_plan->selectText(QStringLiteral(" WHERE PLU_No=?")));
    if (!stmt.isValid() || !stmt.bind({pluNo}))
        return false;
    if (!stmt.step())
        return false;
    row.resize(m_plan->columns.size());
    for (int i = 0; i < static_cast<int>(row.size()); ++i)
        row[i] = stmt.column(i);
    return true;
}

QString PluRecordBuilder::CreateKVZPLUData(qint32 pluNo)
{
    if (!m_plan && !prepare())
        return QString();
    std::vector<QVariant> row;
    if (!readRow(pluNo, row))
        return QString();
    setStatusFrom(row);
    QString why;
    const std::optional<QString> record = buildRecord(row, pluNo, &why);
    if (!record) {
        m_reporter.report(QStringLiteral("CreateKVZPLUData()"), why);
        return QString();
    }
    return *record;
}

PluRecordBuilder::Summary PluRecordBuilder::CreatePLUData(const QString& sCreateRange, qint32 pluNo)
{
    Summary summary;
    const QString range = sCreateRange.trimmed().isEmpty() ? QStringLiteral("ALL") : sCreateRange.trimmed().toUpper();
    QString where;
    QVariantList params;
    if (range == u"UPDATE") {
        where = QStringLiteral(" WHERE KVZBinData=''");
    } else if (range == u"SINGLE") {
        where = QStringLiteral(" WHERE PLU_No=?");
        params << pluNo;
    } else if (range != u"ALL") {
        m_reporter.report(rangeSource(0), QStringLiteral("\"%1\" is no range of records to build.").arg(sCreateRange));
        return summary;
    }
    if (!prepare())
        return summary;

    // First every record is built from the selection, then all are written:
    // the selection never runs over rows the run has changed.
    struct Built {
        qint32 pluNo;
        QString record;
    };
    std::vector<Built> built;
    {
        db::Statement select = m_db.prepare(m_plan->selectText(where));
        if (!select.isValid() || !select.bind(params)) {
            m_reporter.report(rangeSource(0), m_db.lastError());
            return summary;
        }
        std::vector<QVariant> row(m_plan->columns.size());
        int count = 0;
        while (select.step()) {
            for (int i = 0; i < static_cast<int>(row.size()); ++i)
                row[i] = select.column(i);
            const qint32 no = static_cast<qint32>(row[m_plan->no].toLongLong());
            QString why;
            std::optional<QString> record = recordOf(row, no, &why);
            if (!record) {
                m_reporter.report(QStringLiteral("CreateKVZPLUData()"), why);
                ++summary.refused;
            }
            built.push_back({no, record.value_or(QString())});
            if (++count % 10 == 0 && m_yield)
                m_yield();
        }
        if (select.failed()) {
            m_reporter.report(rangeSource(built.empty() ? 0 : built.back().pluNo), m_db.lastError());
            summary.refused = 0;
            return summary;
        }
    }

    db::Transaction transaction(m_db);
    if (!transaction.isActive()) {
        m_reporter.report(rangeSource(0), m_db.lastError());
        return summary;
    }
    db::Statement update = m_db.prepare(
        QStringLiteral("UPDATE PLU SET KVZBinData=?, PLU_UPDate=?, PLU_UPTime=? WHERE PLU_No=?"));
    if (!update.isValid()) {
        m_reporter.report(rangeSource(0), m_db.lastError());
        return summary;
    }
    QString day;
    QString time;
    int count = 0;
    for (const Built& b : built) {
        if (m_perPlu)
            m_perPlu(b.pluNo);
        // The clock is read every few hundred rows: reading the local time
        // costs more than storing a record.
        if (count % 500 == 0) {
            const QDateTime now = Clock::now();
            day = now.date().toString(QStringLiteral("yyyy-MM-dd"));
            time = now.time().toString(QStringLiteral("HH:mm:ss"));
        }
        // A record is stored as the empty text when it could not be built, so
        // the next "UPDATE" run tries that PLU again.
        if (!update.exec({b.record.isNull() ? QStringLiteral("") : b.record, day, time, b.pluNo})) {
            m_reporter.report(rangeSource(b.pluNo), m_db.lastError());
            return Summary{};
        }
        ++summary.stored;
        if (++count % 10 == 0 && m_yield)
            m_yield();
    }
    if (!transaction.commit()) {
        m_reporter.report(rangeSource(0), m_db.lastError());
        return Summary{};
    }
    summary.completed = true;
    return summary;
}

} // namespace zd::records
