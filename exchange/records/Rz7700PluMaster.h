#pragma once
// Builds and stores the three CSV lines of the RZ7700 scale model for each
// PLU a record build stores (PLU columns RZ7700FTPData, RZ7700Ingred and
// RZ7700SPM), laid out by "desc/RZ7700PLU.dsc", "desc/RZ7700INGR.dsc" and
// "desc/RZ7700SPM.dsc". The uploads and the synchronisation of that model
// send the stored lines as they stand.
//
// One object serves one record build: as the companion of a record builder
// (PluRecordBuilder::setCompanion), it reads its descriptors and maps when
// the run starts, is handed the run's main-group defaults and barcode
// formats, and builds each PLU's lines from the row the builder reads for
// its record; the builder stores them with the record in one write of the
// row. A descriptor that cannot be read is reported at the first PLU of the
// run.
//
// A PLU marked deleted, or missing, is not built: its lines stay as they
// were, and the uploads leave deleted PLUs out. A PLU whose lines cannot be
// built (a code missing from its map, a number that does not fit, a text the
// code page cannot write) is reported and its lines are stored empty, so that
// no line of an earlier state is sent for it.
#include "exchange/records/KVZDesc.h"
#include "exchange/records/RecordCompanion.h"
#include "exchange/records/RecordError.h"
#include "exchange/records/RunRefusals.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace zd {
class ErrorReporter;
}

namespace zd::db {
class Database;
}

namespace zd::records {

class BarcodeDictionary;
class MainGroupProperties;
struct PluColumns;
class RowValues;

// A record builder's companion: the object must outlive the builder's runs.
class Rz7700PluMaster : public RecordCompanion {
public:
    Rz7700PluMaster(db::Database& db, ErrorReporter& reporter, QString rootDir);
    ~Rz7700PluMaster() override;
    Rz7700PluMaster(const Rz7700PluMaster&) = delete;
    Rz7700PluMaster& operator=(const Rz7700PluMaster&) = delete;

    // Reads the descriptors, loads the maps and checks the columns the lines
    // read, for CreatePLUMaster and buildLines on their own. False (reported
    // once) when no line can be built.
    bool prepare(const MainGroupProperties& mg, const BarcodeDictionary& barcodes);

    struct Lines {
        QString master;
        QString ingredient;
        QString specialMessage;
    };
    using Outcome = RecordCompanion::Outcome;
    // The lines of one PLU; Skipped for a PLU missing or marked deleted,
    // Refused with the reason in *why.
    Outcome buildLines(qint32 pluNo, Lines* lines, QString* why);
    // The same from a row of the selection the lines were prepared for.
    Outcome buildLines(const RowValues& row, qint32 pluNo, Lines* lines, QString* why) const;

    // Builds and stores the lines of one PLU. A refusal is reported (the
    // first of the run with the reporter's box, the others in its log) and
    // stores empty lines. False when refused or not stored.
    bool CreatePLUMaster(qint32 pluNo);

    // TAGCRAFT label-format codes (above -1) to the model's codes; FONTS in
    // use to the model's font codes.
    bool LoadRZ7700TagcraftMap();
    bool LoadRZ7700FontMap();
    const QHash<qint16, qint16>& tagcraftMap() const { return m_tagcraft; }
    const QHash<qint16, qint16>& fontMap() const { return m_fonts; }

    int refusedCount() const { return m_refusals.count(); }

private:
    struct Plan;
    // What every prepare does: the descriptors, the maps and the columns,
    // added to the selection. The plan, or what went wrong.
    std::unique_ptr<Plan> compile(PluColumns& selection, std::optional<RecordError>* error);
    std::optional<QString> masterLine(const RowValues& row, qint32 pluNo, Lines* lines, QString* why) const;

    // As the companion of a record build: called by the builder only.
    void prepareRun(const MainGroupProperties& mg, const BarcodeDictionary& barcodes, PluColumns& selection) override;
    QStringList storedColumns() const override;
    Outcome build(const RowValues& row, qint32 pluNo, std::vector<QString>& values, QString* why) const override;
    void beforeStore(qint32 pluNo, Outcome outcome, const QString& why) override;

    db::Database& m_db;
    ErrorReporter& m_reporter;
    QString m_root;
    const MainGroupProperties* m_mg = nullptr;
    const BarcodeDictionary* m_barcodes = nullptr;
    RZ7700DescTable m_pluDesc;
    RZ7700DescTable m_ingrDesc;
    RZ7700DescTable m_spmDesc;
    QHash<qint16, qint16> m_tagcraft;
    QHash<qint16, qint16> m_fonts;
    std::unique_ptr<Plan> m_plan;
    // Why the run's lines cannot be built, until reported at its first PLU.
    std::optional<RecordError> m_runError;
    RunRefusals m_refusals{m_reporter};
};

} // namespace zd::records
