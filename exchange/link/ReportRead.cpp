/*
 * Runs a report read in two stages: a driver run fetches one file number from the listed scales,
 * then one ReportCsv converts the file of each scale that was read. The exchange's target rows
 * link the stages, as their exit codes decide what is converted. The outcomes are kept in a list
 * per thread, from which the traceability read then picks the scales to clear. That order matters:
 * a scale's records may be deleted only after its CSV path is known.
 */
#include "exchange/link/ReportRead.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ReportCsv.h"
#include "exchange/link/ScaleDelete.h"
#include "exchange/link/ScaleRead.h"

namespace zd::zoltlink {
namespace {

// Each thread has its own list, so LastOutcomes must be called on the thread that ran the read,
// and its reference shows the new outcomes once the next read begins.
thread_local std::vector<ReportReadOutcome> g_lastOutcomes;

const QString kModel = QStringLiteral("RZ210");

// Reads the file from the listed scales and converts the file of every scale
// read with exit code 0; the outcomes per scale go to g_lastOutcomes.
bool readAndConvert(LinkContext& context, const QString& scaleList, const ReportReadSpec& read, bool hide)
{
    // Cleared before anything can fail, so that a read that does not start leaves an empty list
    // and not the scales of an earlier one.
    g_lastOutcomes.clear();
    QString folderError;
    const RZSettings settings = ReportFiles::LoadRZSettings(&folderError);
    const QString fileNo = QString::fromLatin1(read.fileNo);
    Exchange exchange(context, QStringLiteral("%1(%2)").arg(QString::fromLatin1(read.procedure), scaleList));
    if (!exchange.InitCommunition(hide, true))
        return false;
    if (!folderError.isEmpty())
        context.Do_Log(exchange.source() + QStringLiteral(": ") + folderError);
    // True only says that the exchange was started; here nothing is converted and the outcome list
    // stays empty.
    if (!ScaleRead::RDFKVZFile(exchange, scaleList, fileNo, hide))
        return true;

    exchange.SetPhase(PhaseImporting);
    // One object for all scales, so that the read shows one error box at most.
    ReportCsv csv(context, settings);
    for (const ScaleTarget& target : exchange.targets().rows()) {
        ReportReadOutcome outcome;
        outcome.SC_IP = target.SC_IP;
        outcome.Port = target.Port;
        outcome.ExitCode = target.ExitCode;
        // Any other scale may still have a file of an earlier or broken-off read in the folder,
        // which must not pass for this read's data.
        if (target.InRun && target.ExitCode == 0) {
            outcome.CsvFile = csv.RZDATtoCSV(settings.ProgramFolder, ScaleRead::DataFileName(target, fileNo), kModel,
                                             true, true)
                                  .csvPath;
        } else {
            context.Do_Log(QStringLiteral("%1: scale %2 was not read (exit code %3); nothing of it was converted.")
                               .arg(exchange.source(), ScaleRead::ScaleName(target))
                               .arg(target.ExitCode));
        }
        // Scales that were not read are listed too, with their exit code and an empty CsvFile.
        g_lastOutcomes.push_back(outcome);
        YieldToEvents();
    }
    return true;
}

} // namespace

// The procedure name goes into the source text of errors. The file number must be spelt as in
// ReportCsv's table, or the file would be fetched but not converted.
const ReportReadSpec ReportRead::kStockReport{"ReadRZ210StockReport", "A2"};
const ReportReadSpec ReportRead::kReceiptDetail{"ReadRZ210ReceiptDetail", "51"};
const ReportReadSpec ReportRead::kReceiptTotal{"ReadRZ210ReceiptTotal", "52"};
const ReportReadSpec ReportRead::kStoreTotal{"ReadRZ210StoreTotal", "46"};
const ReportReadSpec ReportRead::kPluTransaction{"ReadRZ210PLUTransaction", "2E"};

bool ReportRead::ReadRZ210Report(LinkContext& context, const QString& scaleList, const ReportReadSpec& read, bool hide)
{
    return readAndConvert(context, scaleList, read, hide);
}

bool ReportRead::ReadTraceabilityRecord(LinkContext& context, const QString& scaleList)
{
    // The same file as kReceiptDetail, under its own procedure name, so that errors name this
    // call.
    static const ReportReadSpec kRead{"ReadTraceabilityRecord", "51"};
    if (!readAndConvert(context, scaleList, kRead, true))
        return false;
    // Only what is safely in a CSV file is deleted on the scale; a scale
    // whose records are not is read again whole next time.
    QStringList clear;
    for (const ReportReadOutcome& outcome : g_lastOutcomes) {
        if (!outcome.CsvFile.isEmpty())
            clear << outcome.SC_IP + u',' + QString::number(outcome.Port);
    }
    if (clear.isEmpty())
        return true;
    // A delete that fails does not undo the read: the result stays true and ClearedOnScale stays
    // false for every scale.
    if (!ScaleDelete::DELKVZFile(context, clear.join(QStringLiteral("\r\n")), QString::fromLatin1(kRead.fileNo), true))
        return true;
    for (ReportReadOutcome& outcome : g_lastOutcomes) {
        if (outcome.CsvFile.isEmpty())
            continue;
        // The delete's own exit code is looked up here, as the outcome's ExitCode is that of the
        // read. A scale that is not found, or was not in the run, counts as not cleared.
        const ScaleTarget* target = context.targets().find(outcome.SC_IP, outcome.Port);
        outcome.ClearedOnScale = target && target->InRun && target->ExitCode == 0;
    }
    return true;
}

const std::vector<ReportReadOutcome>& ReportRead::LastOutcomes()
{
    return g_lastOutcomes;
}

} // namespace zd::zoltlink
