#pragma once
// Report reads from RZ210 scales: the console driver reads one report file
// from every listed scale into the library's folder, and the file of each
// scale that was read whole (exit code 0) becomes a CSV file in the report
// CSV folder (ReportCsv); the report file is removed once its CSV file is
// written. Files that earlier reads left, or that a failed read cut short,
// are not converted: the next read of their scale reads them again whole.
//
// The background build's traceability-record read goes one step further:
// once a scale's receipt details are in a CSV file, file 51 is deleted on
// that scale, so that the next read gives only newer records.
#include <QString>

#include <vector>

namespace zd::zoltlink {

class LinkContext;

// One scale of the last report read.
struct ReportReadOutcome {
    QString SC_IP;
    qint32 Port = 0;
    qint16 ExitCode = -1;   // of the read; -1 when the driver did not name the scale
    QString CsvFile;        // the CSV file written for it, or empty
    bool ClearedOnScale = false; // the background build deleted the file on the scale
};

// The report procedures: their name in errors and the file they read.
struct ReportReadSpec {
    const char* procedure;
    const char* fileNo;
};

class ReportRead {
public:
    // One of the five report reads. False when the exchange could not be
    // started (nothing read, nothing converted).
    static bool ReadRZ210Report(LinkContext& context, const QString& scaleList, const ReportReadSpec& read,
                                bool hide);

    // The background build's read of file 51: no window, and file 51 is
    // deleted, in one driver run after the conversions, on every scale whose
    // CSV file was written.
    static bool ReadTraceabilityRecord(LinkContext& context, const QString& scaleList);

    // The scales of the last report read on this thread.
    static const std::vector<ReportReadOutcome>& LastOutcomes();

    static const ReportReadSpec kStockReport;
    static const ReportReadSpec kReceiptDetail;
    static const ReportReadSpec kReceiptTotal;
    static const ReportReadSpec kStoreTotal;
    static const ReportReadSpec kPluTransaction;
};

} // namespace zd::zoltlink
