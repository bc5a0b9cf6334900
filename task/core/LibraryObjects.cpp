/*
 * Passes the task's calls on to the conversion and data-exchange libraries, fixing the arguments
 * the task never varies. Each object keeps one library object as a member, so successive calls
 * reach the same one; the refusal summary and the kept resume pointer are asked of the converter
 * class itself.
 */
#include "task/core/LibraryObjects.h"

static_assert(ZOLTLINK_BACKGROUND == 1, "the task uses the background build of the data-exchange library");
static_assert(ZOLTMORPH_BACKGROUND == 1, "the task uses the background build of the conversion library");

namespace zd::zoltbot {

HostConverter::Refused LibraryConverter::LastRefused() const
{
    // Belongs to the class rather than to m_convert, so it must be read before another import
    // replaces it.
    const morph::ImportSummary last = morph::ZoltPLUConvert::LastImport();
    return {last.linesNotImported(), last.refusalLog, last.recordsRefused};
}

// No progress window, and the host file stays where it is; the library's
// own main group applies.
bool LibraryConverter::ConvertTXTfile(const QString& file, bool fullData)
{
    return m_convert.ConvertTXTfile(file, 997, false, false, fullData);
}

bool LibraryConverter::ForgetKeptPointer()
{
    return morph::ZoltPLUConvert::ForgetKeptResumePointer();
}

bool LibraryConverter::SettleKeptPointer()
{
    return morph::ZoltPLUConvert::SettleResumePointer();
}

bool LibraryConverter::ConvertTracefile(const QString& file)
{
    return m_convert.ConvertTracefile(file, 997, false, false);
}

qint32 LibraryConverter::DelLegacyTrace()
{
    // A result that does not read as a whole number becomes 0.
    return m_convert.DelLegacyTrace().toInt();
}

void LibraryExchange::SyncKVZPLU(const QString& scaleList)
{
    m_link.SyncKVZPLU(scaleList, true);
}

void LibraryExchange::SyncTraceData(const QString& scaleList)
{
    m_link.SyncTraceData(scaleList, true);
}

void LibraryExchange::RDFTracerabilityTran(const QString& scaleList)
{
    m_link.RDFTracerabilityTran(scaleList);
}

bool LibraryExchange::GetShellEndStatus()
{
    // ScaleSync asks this straight after a run and reads the "result" file only on true.
    return m_link.GetShellEndStatus();
}

qint32 LibraryExchange::ExportTraceDataToCSV()
{
    return m_link.ExportTraceDataToCSV();
}

} // namespace zd::zoltbot
