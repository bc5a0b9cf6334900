#include "exchange/records/PluRecordBuilder.h"

#include "common/ErrorReporter.h"
#include "common/MainSettings.h"
#include "exchange/records/CompanionStage.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/PluRecordEncoder.h"
#include "exchange/records/PluRecordPlan.h"
#include "exchange/records/RecordBuildStage.h"
#include "exchange/records/RecordWriteStage.h"
#include "exchange/records/RowValues.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <optional>
#include <thread>

namespace zd::records {

PluRecordBuilder::PluRecordBuilder(db::Database& db, const ScaleTextCodec& text, ErrorReporter& reporter,
                                   QString rootDir)
    : m_db(db), m_reporter(reporter), m_root(std::move(rootDir)), m_codec(text), m_row(std::make_unique<RowValues>())
{
}

PluRecordBuilder::~PluRecordBuilder() = default;

bool PluRecordBuilder::LoadMGProperties()
{
    m_barcodeData.clear();
    if (std::optional<RecordError> error = m_mg.LoadMGProperties(m_db)) {
        error->reportTo(m_reporter);
        return false;
    }
    return true;
}

bool PluRecordBuilder::LoadBarcodeDictionary()
{
    m_barcodeData.clear();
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
    m_barcodeData.clear();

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

    QString fault;
    QStringList absentStatus;
    std::unique_ptr<PluRecordPlan> plan =
        PluRecordPlan::compile(m_db, m_desc, m_status.items, m_codec, &fault, &absentStatus);
    if (!plan) {
        m_reporter.report(QStringLiteral("CreateKVZPLUData()"), fault);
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
        m_companion->prepareRun(m_mg, m_barcodes, *plan);
        m_companionColumns = m_companion->storedColumns();
    }
    m_plan = std::move(plan);
    return true;
}

QString PluRecordBuilder::CreateEANData(qint16 mainGroup, const QString& itemCode)
{
    QString why;
    const std::optional<QString> data = m_barcodeData.of(mainGroup, itemCode, &why);
    if (!data) {
        m_reporter.report(QStringLiteral("CreateEANData()"), why);
        return QString();
    }
    return *data;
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
    PluRecordEncoder encoder(*m_plan, m_codec, m_status, m_mg, m_discounts, m_barcodeData);
    QString why;
    QByteArray record;
    bool built = false;
    {
        HexWriter writer(record);
        built = encoder.record(row, pluNo, writer, &why);
    }
    if (!built) {
        m_reporter.report(QStringLiteral("CreateKVZPLUData()"), why);
        return QString();
    }
    return QString::fromLatin1(record);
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
        m_reporter.report(RecordWriteStage::source(0),
                          QStringLiteral("\"%1\" is no range of records to build.").arg(sCreateRange));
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
    constexpr std::size_t kBatchesAhead = 16;
    const std::size_t bound = overlapped ? kBatchesAhead : RecordBatchQueue::kUnbounded;
    RecordBatchQueue built(bound);
    RecordBatchQueue complete(bound);
    RecordBatchQueue& toWrite = companionStage ? complete : built;

    PluRecordEncoder encoder(*m_plan, m_codec, m_status, m_mg, m_discounts, m_barcodeData);
    std::optional<CompanionStage> companion;
    if (companionValues > 0)
        companion.emplace(*m_companion, companionValues);
    RecordBuildStage build(*m_plan, encoder, companion && !companionStage ? &*companion : nullptr, companionStage);
    std::thread builder;
    std::thread companionBuilder;
    if (overlapped) {
        builder = std::thread([&] { build.run(reader, select, params, built); });
        if (companionStage)
            companionBuilder = std::thread([&] { companion->run(built, complete); });
    } else {
        // First every record is built, then all are written: the selection
        // never runs over rows the run has changed.
        build.run(m_db, select, params, built);
    }
    // The stages end before this function does, however it ends.
    const auto joinStages = qScopeGuard([&] {
        built.close();
        complete.close();
        if (builder.joinable())
            builder.join();
        if (companionBuilder.joinable())
            companionBuilder.join();
    });

    db::Transaction transaction(m_db);
    if (!transaction.isActive()) {
        m_reporter.report(RecordWriteStage::source(0), m_db.lastError());
        return summary;
    }
    RecordWriteStage write(m_db, m_reporter, companionColumns, {m_yield, m_progress, m_perPlu, m_companion});
    if (!write.prepare())
        return summary;
    const std::optional<RecordWriteStage::Written> written = write.run(toWrite, total);
    if (!written)
        return Summary{};
    if (!transaction.commit()) {
        m_reporter.report(RecordWriteStage::source(0), m_db.lastError());
        return Summary{};
    }
    summary.stored = written->stored;
    summary.refused = written->refused;
    summary.completed = true;
    return summary;
}

} // namespace zd::records
