#include "desk/receive/PluRecordRebuild.h"

#include "common/ScaleTextCodec.h"
#include "desk/Program.h"
#include "exchange/records/PluRecordBuilder.h"

#include <QCoreApplication>

namespace zd::desk {

bool PluRecordRebuild::CreatePLUData(Program& program, const QString& sCreateRange)
{
    ScaleTextCodec codec;
    codec.SetCodePageTables(program.settings.setLanguageCodepage, program.settings.langeCodepageToConvert);
    records::PluRecordBuilder builder(program.connections.main(), codec, program.reporter, program.rootFolder);
    builder.setYield([] { QCoreApplication::processEvents(); });
    return builder.CreatePLUData(sCreateRange).completed;
}

} // namespace zd::desk
