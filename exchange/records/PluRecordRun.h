#pragma once
// A record build as every program runs it: the PLUs' scale records
// (PluRecordBuilder) and, for each PLU the build stores, the FTP model's
// lines (Rz7700PluMaster, the build's companion), written with its record in
// one update of the row, inside the same transaction. A new
// builder per run, so that the main groups' defaults, the barcode formats,
// the discounts and the descriptors are read afresh, as every build must.
//
//     PluRecordRun run;
//     run.yield = [] { QCoreApplication::processEvents(); };
//     const auto outcome = run.CreatePLUData(db, codec, reporter, root, "SINGLE", pluNo);
#include "exchange/records/PluRecordBuilder.h"

#include <QString>

#include <functional>

namespace zd {
class ErrorReporter;
class ScaleTextCodec;
}

namespace zd::db {
class Database;
}

namespace zd::records {

struct PluRecordRun {
    // Lets the host's event loop run during a long build.
    std::function<void()> yield;
    // n of total records built.
    std::function<void(int n, int total)> progress;

    struct Outcome {
        PluRecordBuilder::Summary records;
        // PLUs whose FTP-model lines could not be built (reported, stored empty).
        int linesRefused = 0;
        // Every record and every line of the run built and stored.
        bool ok() const { return records.ok() && linesRefused == 0; }
    };

    // sCreateRange and pluNo as PluRecordBuilder::CreatePLUData takes them.
    // Failures are reported by the builders.
    Outcome CreatePLUData(db::Database& db, const ScaleTextCodec& codec, ErrorReporter& reporter,
                          const QString& rootDir, const QString& sCreateRange, qint32 pluNo = 0) const;
};

} // namespace zd::records
