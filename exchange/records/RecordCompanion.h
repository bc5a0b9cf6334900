#pragma once
// Columns that a record build stores beside each PLU's record, built from the
// row the build reads anyway (the FTP scale model's lines). The build reads
// each row once, builds the record and these values on its own thread, and
// writes them with the record in one UPDATE of the row.
#include <QString>
#include <QStringList>

#include <vector>

namespace zd::records {

class BarcodeDictionary;
class MainGroupProperties;
struct PluColumns;
class RowValues;

class RecordCompanion {
public:
    virtual ~RecordCompanion() = default;

    // At the start of every run, on the caller's thread, once the builder
    // has loaded its tables: adds the columns it reads to the run's
    // selection. mg and barcodes are the run's main-group defaults and
    // barcode formats; they stay as they are until the run ends. Nothing is
    // reported here: a run whose companion cannot build says so at its first
    // PLU (beforeStore), as a run without rows says nothing.
    virtual void prepareRun(const MainGroupProperties& mg, const BarcodeDictionary& barcodes,
                            PluColumns& selection) = 0;
    // The PLU columns it stores, checked against the schema; none when it
    // builds nothing in this run.
    virtual QStringList storedColumns() const = 0;

    enum class Outcome {
        Built,   // values holds one text per stored column
        Skipped, // the row keeps its columns as they are
        Refused, // *why says why; the columns are stored empty
    };
    // On the build's thread, for each row the run selects: must not touch
    // the database nor anything the caller's thread changes during a run.
    virtual Outcome build(const RowValues& row, qint32 pluNo, std::vector<QString>& values, QString* why) const = 0;
    // On the caller's thread, in PLU order, right before the PLU's row is
    // written: reports what must be reported.
    virtual void beforeStore(qint32 pluNo, Outcome outcome, const QString& why) = 0;
};

} // namespace zd::records
