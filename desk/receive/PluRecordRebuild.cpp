#include "desk/receive/PluRecordRebuild.h"

#include "common/ScaleTextCodec.h"
#include "desk/Program.h"
#include "exchange/records/PluRecordBuilder.h"
#include "exchange/records/Rz7700PluMaster.h"

#include <QCoreApplication>

namespace zd::desk {

bool PluRecordRebuild::CreatePLUData(Program& program, const QString& sCreateRange,
                                     const std::function<void(int, int)>& progress)
{
    ScaleTextCodec codec;
    codec.SetCodePageTables(program.settings.setLanguageCodepage, program.settings.langeCodepageToConvert);
    records::PluRecordBuilder builder(program.connections.main(), codec, program.reporter, program.rootFolder);
    builder.setYield([] { QCoreApplication::processEvents(); });
    records::Rz7700PluMaster rz7700(program.connections.main(), program.reporter, program.rootFolder);
    rz7700.attachTo(builder);
    if (progress)
        builder.setProgress(progress);
    return builder.CreatePLUData(sCreateRange).completed;
}

} // namespace zd::desk
