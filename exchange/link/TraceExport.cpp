/*
 * Copies the traceability numbers and codes from the main database into a time-stamped CSV file.
 * All rows are fetched and the connection is closed before the text is built and written, and each
 * failure leaves through one lambda that logs it and gives 0.
 */
#include "exchange/link/TraceExport.h"

#include "exchange/link/LinkContext.h"
#include "exchange/link/ReportFiles.h"
#include "exchange/records/FieldCodec.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/paths.h"

namespace zd::zoltlink {

qint32 TraceExport::ExportTraceCSV(LinkContext& context)
{
    auto failed = [&](const QString& why) {
        context.Do_Log(QStringLiteral("ExportTraceCSV: the traceability export failed: %1").arg(why));
        return 0;
    };
    // A settings problem does not stop the export here; its text is kept and put before the write
    // error if the file cannot be written.
    QString folderError;
    const RZSettings settings = ReportFiles::LoadRZSettings(&folderError);
    db::Database db;
    if (!db.open(paths::join(settings.RootFolder,
                             QStringLiteral("Database/") + QString::fromLatin1(paths::kMainDb))))
        return failed(db.lastError());
    const auto rows = db.query(QStringLiteral("SELECT TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE FROM TRACEABILITY "
                                              "ORDER BY TRACEABILITY_NO"));
    if (!rows)
        return failed(db.lastError());
    db.close();

    QString text;
    for (const QVariantList& row : rows->rows()) {
        // Number 12 with code AB becomes " 12,AB" and CR LF.
        text += u' ' + records::FieldCodec::textOf(row.value(0)) + u',' + records::FieldCodec::textOf(row.value(1))
            + QStringLiteral("\r\n");
    }
    // Every row adds at least its blank, comma and line break, so an empty text means there were
    // no rows.
    if (text.isEmpty())
        return 1;
    const QString folder = ReportFiles::CSVFolder(settings);
    QString error;
    const QString path = ReportFiles::WriteScaleFile(
        text, folder, QStringLiteral("Traceability_Export.") + ReportFiles::TimeStamp(Clock::now()),
        QStringLiteral("csv"), &error);
    if (path.isEmpty())
        return failed(folderError.isEmpty() ? error : folderError + u' ' + error);
    context.Do_Log(QStringLiteral("ExportTraceCSV: %1 traceability record(s) written to %2.")
                       .arg(rows->recordCount())
                       .arg(path));
    return 1;
}

} // namespace zd::zoltlink
