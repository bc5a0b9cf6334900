/*
 * Performs one complete record build with builder objects that live only for this call: the FTP
 * lines' builder is attached as companion, and both results are joined in one Outcome.
 */
#include "exchange/records/PluRecordRun.h"

#include "exchange/records/Rz7700PluMaster.h"

namespace zd::records {

PluRecordRun::Outcome PluRecordRun::CreatePLUData(db::Database& db, const ScaleTextCodec& codec,
                                                  ErrorReporter& reporter, const QString& rootDir,
                                                  const QString& sCreateRange, qint32 pluNo) const
{
    PluRecordBuilder builder(db, codec, reporter, rootDir);
    // Calling an empty std::function throws, so a hook the host left unset is not handed over.
    if (yield)
        builder.setYield(yield);
    if (progress)
        builder.setProgress(progress);
    Rz7700PluMaster rz7700(db, reporter, rootDir);
    builder.setCompanion(&rz7700);
    Outcome outcome;
    outcome.records = builder.CreatePLUData(sCreateRange, pluNo);
    // The hook points at rz7700, which ends here.
    builder.setCompanion(nullptr);
    outcome.linesRefused = rz7700.refusedCount();
    return outcome;
}

} // namespace zd::records
