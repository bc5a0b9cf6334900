/*
 * Works out per scale which texts of one kind have changed, has them put, and records those that
 * were taken. SyncFTPScale gets one scale's differences at a time from CreateSyncFTP, writes them
 * to a local file and leaves the transfer to FtpTransfer. The pending lines wait on the scale's
 * row, tagged with their kind, until SaveSentFTP matches them with the outcome. SaveSentFTP
 * therefore has to run after the synchronisation of its kind and before another one overwrites
 * those fields.
 */
#include "exchange/link/FtpSync.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/FtpTransfer.h"
#include "exchange/link/TableUpload.h"
#include "platform/paths.h"

#include <QFile>

namespace zd::zoltlink {
namespace {

const QString kFileNo = QStringLiteral("25");

struct KindNames {
    QString file;      // the files' kind
    QString column;    // of PLU and SCALE_PLUDATA
    QString procedure; // the synchronisation, as errors name it
    QString builder;   // the difference builder, as errors name it
    QString recorder;
};

// Plu breaks out of the switch and shares the final return, so a value outside the enumeration
// also gets the PLU names.
KindNames namesOf(FtpSync::Kind kind)
{
    switch (kind) {
    case FtpSync::Kind::Ingredient:
        return {QStringLiteral("ING0D"), QStringLiteral("RZ7700Ingred"), QStringLiteral("SyncFTPScaleIngred"),
                QStringLiteral("CreateSyncFTPIngred"), QStringLiteral("SaveSentFTPIngred")};
    case FtpSync::Kind::SpecialMessage:
        return {QStringLiteral("SPM0D"), QStringLiteral("RZ7700SPM"), QStringLiteral("SyncFTPScaleSPM"),
                QStringLiteral("CreateSyncFTPSPMsg"), QStringLiteral("SaveSentFTPSPM")};
    case FtpSync::Kind::Plu:
        break;
    }
    return {QStringLiteral("PLU0D"), QStringLiteral("RZ7700FTPData"), QStringLiteral("SyncFTPScalePLU"),
            QStringLiteral("CreateSyncFTPPLU"), QStringLiteral("SaveSentFTPPLU")};
}

} // namespace

std::optional<FtpSync::SyncLines> FtpSync::CreateSyncFTP(LinkContext& context, Kind kind, const QString& address,
                                                         const QList<qint64>& mainGroups)
{
    const KindNames names = namesOf(kind);
    // The column name comes from the fixed table above, never from outside.
    const auto rows = context.mainDb().query(
        QStringLiteral("SELECT p.PLU_No, p.%1, s.%1 FROM PLU AS p "
                       "LEFT JOIN (SELECT PLU_No, %1 FROM SCALE_PLUDATA WHERE SC_IP = ?) AS s ON p.PLU_No = s.PLU_No "
                       "WHERE p.PLU_MG IN (SELECT value FROM json_each(?)) AND COALESCE(p.PLU_DELETE, 0) = 0 "
                       "ORDER BY p.PLU_No")
            .arg(names.column),
        {address, TableUpload::NumberList(mainGroups)});
    if (!rows) {
        context.ShowError(QStringLiteral("%1(%2,%3)").arg(names.builder, address, TableUpload::NumberList(mainGroups)),
                          context.mainDb().lastError());
        return std::nullopt;
    }
    SyncLines lines;
    int count = 0;
    for (const QVariantList& row : rows->rows()) {
        const QString current = row.value(1).toString();
        // A PLU with no record for this address gives null, which reads as an empty string, so its
        // first text counts as changed. "A" against "B" or null yields a line; "A" against "A"
        // yields none, and neither does an empty text against a recorded "A".
        if (!current.isEmpty() && current != row.value(2).toString())
            lines.emplace_back(row.value(0).toLongLong(), current);
        // Unchanged rows count too, so events run after rows 50, 100 and so on, however few lines
        // differ.
        if (++count % 50 == 0)
            YieldToEvents();
    }
    return lines;
}

void FtpSync::SyncFTPScale(LinkContext& context, Kind kind, const QString& scaleList, bool hide)
{
    const KindNames names = namesOf(kind);
    Exchange exchange(context, QStringLiteral("%1(%2,%3)")
                                   .arg(names.procedure, scaleList, hide ? QStringLiteral("True") : QStringLiteral("False")));
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyFTPScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    // A row leaves this loop either with its file written and InRun untouched, out of the run with
    // outcome 0 because nothing changed, or out of it with -1.
    for (ScaleTarget& target : exchange.ftpTargets().rows()) {
        target.SyncKind = names.file;
        // Cleared before the first way out of the loop body, or SaveSentFTP could find lines of an
        // earlier synchronisation under the new kind.
        target.SyncPlus.clear();
        target.SyncLines.clear();
        if (target.LinkedMGs.isEmpty()) {
            FtpTransfer::DropFromRun(exchange, target, {names.file}, QStringLiteral("its section has no main group"));
            continue;
        }
        const auto lines = CreateSyncFTP(context, kind, target.SC_IP, target.LinkedMGs);
        if (!lines) {
            FtpTransfer::DropFromRun(exchange, target, {names.file}, QStringLiteral("its differences could not be built"));
            continue;
        }
        if (lines->empty()) {
            // Up to date: nothing is put, and the scale counts as served.
            QFile::remove(paths::join(context.LibraryFolder(), FtpTransfer::LocalFileName(names.file, target.SC_IP)));
            target.InRun = false;
            target.ExitCode = 0;
            continue;
        }
        QString text;
        for (const auto& [plu, line] : *lines) {
            text += line + QStringLiteral("\r\n");
            target.SyncPlus << plu;
            target.SyncLines << line;
        }
        if (!FtpTransfer::WriteScaleFile(exchange, target, names.file, text)) {
            target.SyncPlus.clear();
            target.SyncLines.clear();
        }
    }
    // The result needs no test: after a failure no row is InRun, so SendFTPScaleFile puts nothing
    // but still writes every outcome.
    FtpTransfer::WriteMarkers(exchange, {names.file});
    FtpTransfer::SendFTPScaleFile(exchange, {names.file}, kFileNo);
}

void FtpSync::SaveSentFTP(LinkContext& context, Kind kind)
{
    const KindNames names = namesOf(kind);
    // Only a connection opened here is closed at the end; the caller's stays open.
    const bool wasOpen = context.mainDb().isOpen();
    if (!wasOpen && !context.OpenDBConn(true))
        return;
    db::Database& mainDb = context.mainDb();
    for (ScaleTarget& target : context.ftpTargets().rows()) {
        // InRun stays set after a failed put, so the outcome is tested as well. The kind test
        // keeps one kind's lines out of another kind's column.
        if (!target.InRun || target.ExitCode != 0 || target.SyncKind != names.file || target.SyncLines.isEmpty())
            continue;
        // One scale's lines are recorded together or not at all.
        db::Transaction transaction(mainDb);
        db::Statement upsert = mainDb.prepare(
            QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, %1) VALUES (?, ?, ?) "
                           "ON CONFLICT (SC_IP, PLU_No) DO UPDATE SET %1 = excluded.%1")
                .arg(names.column));
        bool ok = upsert.isValid();
        for (qsizetype i = 0; ok && i < target.SyncLines.size(); ++i)
            ok = upsert.exec({target.SC_IP, target.SyncPlus.at(i), target.SyncLines.at(i)});
        // A failed upsert never reaches the commit. The lines then stay on the row, so a later
        // call can try them again, and the next scale still gets its turn.
        if (!ok || !transaction.commit()) {
            context.ShowError(QStringLiteral("%1(%2)").arg(names.recorder, target.SC_IP), mainDb.lastError());
            continue;
        }
        // Recorded once: a second call has nothing left to record.
        target.SyncPlus.clear();
        target.SyncLines.clear();
    }
    if (!wasOpen)
        context.OpenDBConn(false);
}

} // namespace zd::zoltlink
