/*
 * Sets up a PluRecordRun with the program's code pages, database and root folder, runs it over the
 * given range and returns whether it completed.
 */
#include "desk/receive/PluRecordRebuild.h"

#include "common/ScaleTextCodec.h"
#include "desk/Program.h"
#include "exchange/records/PluRecordRun.h"

#include <QCoreApplication>

namespace zd::desk {

bool PluRecordRebuild::CreatePLUData(Program& program, const QString& sCreateRange,
                                     const std::function<void(int, int)>& progress)
{
    ScaleTextCodec codec;
    codec.SetCodePageTables(program.settings.setLanguageCodepage, program.settings.langeCodepageToConvert);
    records::PluRecordRun run;
    // The run works on the calling thread; handling events in between keeps the windows
    // responding.
    run.yield = [] { QCoreApplication::processEvents(); };
    run.progress = progress;
    return run.CreatePLUData(program.connections.main(), codec, program.reporter, program.rootFolder, sCreateRange)
        .records.completed;
}

} // namespace zd::desk
