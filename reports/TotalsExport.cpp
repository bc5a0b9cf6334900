/*
 * Turns the result of one database query into one text file per call. ExportRport asks Query for
 * the statement, makes the folder when it is missing, takes the file name from FileName, runs the
 * statement and hands the finished text to FileHelpers in one piece. Query decides which kinds
 * exist, so a new kind needs an entry there and in FileName alike. Failures leave through fail,
 * which reports them and supplies the outcome to return.
 */
#include "reports/TotalsExport.h"

#include "common/CsvText.h"
#include "common/ErrorReporter.h"
#include "common/FileHelpers.h"
#include "exchange/records/FieldCodec.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zd::report {

TotalsExport::TotalsExport(db::Database& mainDb, QString programFolder, ErrorReporter& reporter)
    : m_db(mainDb), m_programFolder(std::move(programFolder)), m_reporter(reporter)
{
}

QString TotalsExport::ExportFolder() const
{
    return paths::join(m_programFolder, QStringLiteral("RptExport"));
}

QString TotalsExport::FileName(int kind, const QDate& today)
{
    // The day is spelled in a fixed pattern, so a second export on the same day aims at the same
    // file name whatever the locale.
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    switch (kind) {
    case 0: return QStringLiteral("PLUDT") + day + QStringLiteral(".txt");
    case 1: return QStringLiteral("PLUTT") + day + QStringLiteral(".txt");
    case 7: return QStringLiteral("RTRBUFDRPT") + day + QStringLiteral(".txt");
    case 8: return QStringLiteral("RTTBUFDRPT.txt");
    default: return {};
    }
}

QString TotalsExport::Query(int kind)
{
    // The day's totals are those whose date is the day, whatever time a
    // stored date may carry.
    switch (kind) {
    // SQLite's date() yields text as yyyy-MM-dd, and the comparison is one of texts: the bound day
    // must have exactly that form. A row whose LActDate is Null or no readable date matches no
    // day.
    case 0:
        return QStringLiteral("SELECT SC_IP, PLU_No, PLU_MG, PLU_EanCode, DTActPrice, DTPlanPrice, DTPCS, DTWeight, "
                              "DTProfit, LActDate FROM PLU_TOTAL WHERE date(LActDate) = ? ORDER BY SC_IP, PLU_No");
    case 1:
        return QStringLiteral("SELECT SC_IP, PLU_No, PLU_MG, PLU_EanCode, TTActPrice, TTPlanPrice, TTPCS, TTWeight, "
                              "TTProfit, LActDate FROM PLU_TOTAL WHERE date(LActDate) = ? ORDER BY SC_IP, PLU_No");
    // Without the CASE, SQLite's printf would turn a Null weight into 0.000; so it stays Null and
    // is written as nothing. A weight of 1.5 becomes 1.500.
    case 7:
        // The weight with exactly three decimals.
        return QStringLiteral("SELECT RECT_No, Item_ID, D_PLUNo, D_ItemName, D_QTY, D_UPrice, D_ACTPrice, "
                              "CASE WHEN D_Weight IS NULL THEN NULL ELSE printf('%.3f', D_Weight) END AS Weight "
                              "FROM RTRECEIPT_DETAIL ORDER BY RECT_No");
    case 8:
        return QStringLiteral("SELECT SC_IP, RECT_No, T_Weight, T_QTY, T_NomiPrice FROM RTRECEIPT_TOTAL "
                              "ORDER BY SC_IP, RECT_No");
    default:
        return {};
    }
}

QString TotalsExport::Field(const QVariant& value)
{
    return CsvText::field(records::FieldCodec::textOf(value));
}

// The file part is empty when the failure comes before a name is settled: an unknown kind 5 is
// reported under "ExportRport(5,)".
TotalsExport::Outcome TotalsExport::fail(int kind, const QString& file, const QString& why)
{
    m_reporter.report(QStringLiteral("ExportRport(%1,%2)").arg(kind).arg(file), why);
    return Outcome::Failed;
}

TotalsExport::Outcome TotalsExport::ExportRport(int kind, const QDate& today)
{
    const QString sql = Query(kind);
    if (sql.isEmpty())
        return fail(kind, QString(), QStringLiteral("There is no export of this kind."));
    const QString folder = ExportFolder();
    // A plain file called RptExport is no folder, and mkpath fails on it too, so that case ends
    // here.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail(kind, QString(),
                    QStringLiteral("The folder %1 cannot be made (a file of that name may stand in its place).")
                        .arg(QDir::toNativeSeparators(folder)));
    const QString file = paths::join(folder, FileName(kind, today));

    QVariantList params;
    // Just the statements of these two kinds have a placeholder; the others must get an empty
    // list.
    if (kind == 0 || kind == 1)
        params << today.toString(QStringLiteral("yyyy-MM-dd"));
    const auto rows = m_db.query(sql, params);
    if (!rows)
        return fail(kind, file, m_db.lastError());
    // Tested before any line is built, so a file holding nothing but the header is never written.
    if (rows->recordCount() == 0) {
        // The receipt totals' file has no day in its name: without rows the
        // earlier file would tell of receipts that are no longer there.
        if (kind == 8 && QFileInfo::exists(file) && !QFile::remove(file))
            return fail(kind, file, QStringLiteral("The earlier file cannot be deleted."));
        return Outcome::NoRows;
    }

    QStringList lines;
    QStringList header;
    for (const QString& name : rows->fieldNames())
        header << CsvText::field(name);
    lines << header.join(u',');
    for (const QVariantList& row : rows->rows()) {
        QStringList fields;
        for (const QVariant& value : row)
            fields << Field(value);
        lines << fields.join(u',');
    }
    QString error;
    if (!FileHelpers::WriteTextToFile(lines.join(QStringLiteral("\r\n")), file, &error))
        return fail(kind, file, error);
    return Outcome::Written;
}

} // namespace zd::report
