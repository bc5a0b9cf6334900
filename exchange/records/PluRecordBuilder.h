#pragma once
// Builds the PLUs' scale records (scale file 25) and stores each as hex text
// in the PLU row's KVZBinData with the date and time of the build. The PLU
// descriptor "desc/PLU.dsc" lays the record out; the status bytes come from
// "desc/PLU_STATUS.dsc", the discount blocks from "desc/DISCOUNT.dsc", the
// main groups' barcode and label defaults from MG, DEPT and STORE, and the
// barcode formats from BARCODE_LIST. All of these are loaded afresh at the
// start of every run, once per run; the discount rows only of the PLUs the
// run builds.
//
// A kind-1 status item whose Boolean column the PLU table lacks is sent set
// and the fields it governs are in every record; each run reports it.
//
// Record: the first four bytes of the field sequence, a 2-byte length field
// counting the whole record, then the rest of the sequence. A PLU marked
// deleted is stored as its number in eight figures, which the driver sends as
// a deletion: an upload of that PLU must never bring it back onto a scale.
//
// The main program and both builds of the data-exchange library use this one
// builder, all of them with deleted PLUs stored that way; what differs
// between them is in the hooks.
//
// A run is laid out by a PluRecordPlan and passes through three stages,
// which hand RecordBatches on through bounded queues: RecordBuildStage reads
// the rows and builds their records (PluRecordEncoder), CompanionStage adds
// the companion's values, and RecordWriteStage stores both in the run's
// transaction.
#include "exchange/records/BarcodeDictionary.h"
#include "exchange/records/DiscountBlocks.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/KVZDesc.h"
#include "exchange/records/MainGroupBarcodeData.h"
#include "exchange/records/MainGroupProperties.h"
#include "exchange/records/PluStatusBytes.h"
#include "exchange/records/RecordCompanion.h"

#include <QVariant>

#include <functional>
#include <memory>

namespace zd {
class ErrorReporter;
class ScaleTextCodec;
}

namespace zd::db {
class Database;
}

namespace zd::records {

struct PluRecordPlan;
class RowValues;

class PluRecordBuilder {
public:
    // rootDir holds "Zoltdesk.INI" and the "desc" folder. Failures go to the
    // reporter; nothing is shown by the builder itself.
    PluRecordBuilder(db::Database& db, const ScaleTextCodec& text, ErrorReporter& reporter, QString rootDir);
    ~PluRecordBuilder();
    PluRecordBuilder(const PluRecordBuilder&) = delete;
    PluRecordBuilder& operator=(const PluRecordBuilder&) = delete;

    // Lets the host's event loop run every tenth PLU.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }
    // Tells how far a run has built its records: n of total, every tenth PLU
    // and the last. The rows are counted first only when this is set.
    void setProgress(std::function<void(int n, int total)> progress) { m_progress = std::move(progress); }
    // Called once per PLU of a run, inside the run's transaction, before its
    // record is stored: the FTP scale model builds its own data there.
    void setPerPluHook(std::function<void(qint32 pluNo)> hook) { m_perPlu = std::move(hook); }
    // Columns stored beside each record, built from the same row and
    // written with it (the FTP scale model's lines); nullptr for none. The
    // companion must outlive the runs.
    void setCompanion(RecordCompanion* companion) { m_companion = companion; }

    struct Summary {
        bool completed = false; // the run stored its records (or had no rows)
        int stored = 0;         // rows written, refused records included
        int refused = 0;        // PLUs whose record could not be built; stored empty
        bool ok() const { return completed && refused == 0; }
    };

    // sCreateRange, compared without case: "ALL" every PLU, "UPDATE" the PLUs
    // whose KVZBinData is the empty text, "SINGLE" the PLU pluNo. A record
    // that cannot be built is reported and stored empty, so that the next
    // "UPDATE" tries it again; the other PLUs are built. All rows are written
    // in one transaction: a write that fails rolls the whole run back. A run
    // of many PLUs builds on a second connection while this one writes,
    // unless the caller holds a transaction open on this connection.
    Summary CreatePLUData(const QString& sCreateRange = QStringLiteral("ALL"), qint32 pluNo = 0);

    // Loads the settings, tables and descriptors of a run. False (reported)
    // when any of them fails; a run then stores nothing. Without a scope the
    // discount blocks of every PLU are loaded.
    bool prepare();
    bool prepare(const DiscountBlocks::Scope& discounts);

    // The record of one PLU, with its status from its own row; the empty text
    // (reported) when the PLU has no row or its record cannot be built.
    // Runs prepare() first when no run has prepared the builder.
    QString CreateKVZPLUData(qint32 pluNo);
    // The 14-figure barcode data of a PLU that takes its barcode format from
    // its main group; the empty text (reported) on failure.
    QString CreateEANData(qint16 mainGroup, const QString& itemCode);

    bool LoadMGProperties();
    bool LoadBarcodeDictionary();

    const MainGroupProperties& mgProperties() const { return m_mg; }
    const BarcodeDictionary& barcodes() const { return m_barcodes; }
    const DiscountBlocks& discounts() const { return m_discounts; }
    const PluStatusBytes& status() const { return m_status; }
    const KVZDescTable& descriptor() const { return m_desc; }
    const KVZDescIndex& descriptorIndex() const { return m_descIndex; }
    const FieldCodec& codec() const { return m_codec; }

private:
    bool loadDiscounts(const DiscountBlocks::Scope& scope);

    db::Database& m_db;
    ErrorReporter& m_reporter;
    QString m_root;
    std::function<void()> m_yield;
    std::function<void(int, int)> m_progress;
    std::function<void(qint32)> m_perPlu;
    RecordCompanion* m_companion = nullptr;
    QStringList m_companionColumns; // what the companion stores in this run

    FieldCodec m_codec;
    MainGroupProperties m_mg;
    BarcodeDictionary m_barcodes;
    DiscountBlocks m_discounts;
    PluStatusBytes m_status;
    KVZDescTable m_desc;
    KVZDescIndex m_descIndex;
    MainGroupBarcodeData m_barcodeData{m_mg, m_barcodes};
    std::unique_ptr<PluRecordPlan> m_plan;
    std::unique_ptr<RowValues> m_row;
    bool m_discountsOfAll = true;
};

} // namespace zd::records
