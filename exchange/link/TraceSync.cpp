/*
 * Brings the traceability records of the scales into line with the database and keeps track of
 * what each scale holds. SyncTraceData drives the sequence: delete, select and send, then record
 * in the background build. Selection and recording meet in SCALE_TRDATA: digests stored after one
 * run decide what the next run leaves out. Both sides get a row's digest from RowDigest, so a
 * change there makes stored digests computed the old way look different.
 */
#include "exchange/link/TraceSync.h"

#include "common/TraceDigest.h"
#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/ScaleDelete.h"
#include "exchange/link/TableUpload.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/FixedRecordBuilder.h"
#include "platform/paths.h"

namespace zd::zoltlink {
namespace {

const QString kFileNo = QStringLiteral("57");
constexpr int kNumberDigits = 8;

// Callers read these columns by position: 0 number, 1 digest, 2 code, 3 date. CreateSyncTraceData
// appends the recorded digest as column 4, so a column added here would shift it.
const char* kRowDigestColumns = "p.TRACEABILITY_NO, p.MD5DATA, p.TRACEABILITY_REFERENCE_CODE, p.EXTRA_DATE";

} // namespace

QString TraceSync::RowDigest(const QVariant& md5, const QVariant& number, const QVariant& code,
                             const QVariant& date)
{
    const QString stored = md5.toString();
    if (!md5.isNull() && !stored.isEmpty())
        return stored;
    // Only the first ten characters of the date are parsed, so "2024-03-05 00:00:00" and
    // "2024-03-05" give the same digest.
    return TraceDigest::of(number.toLongLong(), records::FieldCodec::textOf(code),
                           QDate::fromString(date.toString().left(10), QStringLiteral("yyyy-MM-dd")));
}

// The port is part of the key, so two targets that share an address are kept apart. The map is
// filled and looked up through this method, which keeps both spellings equal.
QString TraceSync::ScaleKey(const QString& address, qint32 port)
{
    return address + u':' + QString::number(port);
}

// The left join keeps records that have nothing recorded for this address; their recorded digest
// is Null, so they count as changed. An empty list means that nothing needs sending, which callers
// must tell apart from nullopt, a failed selection.
std::optional<QList<qint64>> TraceSync::CreateSyncTraceData(LinkContext& context, const QString& address,
                                                            bool fullSet)
{
    const auto rows = context.mainDb().query(
        QStringLiteral("SELECT %1, s.MD5DATA FROM TRACEABILITY AS p "
                       "LEFT JOIN (SELECT TRACEABILITY_No, MD5DATA FROM SCALE_TRDATA WHERE SC_IP = ?) AS s "
                       "ON p.TRACEABILITY_NO = s.TRACEABILITY_No ORDER BY p.TRACEABILITY_NO")
            .arg(QLatin1String(kRowDigestColumns)),
        {address});
    if (!rows) {
        context.ShowError(QStringLiteral("CreateSyncKVZPLU(%1,)").arg(address), context.mainDb().lastError());
        return std::nullopt;
    }
    // A record recorded twice for the scale comes twice: it is unchanged when
    // one of its recorded digests is its own.
    QList<qint64> numbers;
    qint64 current = 0;
    bool haveCurrent = false;
    bool changed = false;
    // Ends a group of rows with the same number and keeps the number if no row of the group
    // matched. With rows 5 (digest differs), 5 (digest equal) and 7 (none recorded), 5 is dropped
    // and 7 is kept. This relies on the statement's ORDER BY, which puts equal numbers next to
    // each other.
    auto close = [&] {
        if (haveCurrent && changed)
            numbers << current;
    };
    for (const QVariantList& row : rows->rows()) {
        const qint64 number = row.value(0).toLongLong();
        if (!haveCurrent || number != current) {
            close();
            current = number;
            haveCurrent = true;
            changed = true;
        }
        const QVariant recorded = row.value(4);
        if (!fullSet && !recorded.isNull() && recorded.toString() == RowDigest(row[1], row[0], row[2], row[3]))
            changed = false;
    }
    // The loop closes a group only when the next number appears, so the last one is closed here.
    // With no rows haveCurrent is still false and nothing is added.
    close();
    return numbers;
}

void TraceSync::SyncTraceScale(LinkContext& context, const QString& scaleList, bool hide,
                               const QHash<QString, bool>& fullSet)
{
    Exchange exchange(context, QStringLiteral("SyncTraceScale(%1,%2)")
                                   .arg(scaleList, hide ? QStringLiteral("True") : QStringLiteral("False")));
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    records::KVZDescTable descriptor;
    if (const auto error = records::DescriptorReader::ReadKVZFixedDescFile(
            records::DescriptorReader::descPath(context.RootFolder(), QStringLiteral("TRACEABILITY.dsc")), descriptor)) {
        // No record can be built: no scale may get an old file instead.
        error->reportTo(context.reporter());
        for (ScaleTarget& target : exchange.targets().rows())
            exchange.DropFromRun(target, kFileNo, QStringLiteral("the traceability descriptor cannot be read"));
        return;
    }
    const records::FieldCodec codec(context.codec(), TableUpload::EncodeSettings(context));
    records::FixedRecordBuilder builder(codec, descriptor);
    builder.setYield(YieldToEvents);

    for (ScaleTarget& target : exchange.targets().rows()) {
        // A scale missing from fullSet yields false and so gets only the records that differ.
        const bool all = fullSet.value(ScaleKey(target.SC_IP, target.Port));
        const std::optional<QList<qint64>> numbers = CreateSyncTraceData(context, target.SC_IP, all);
        if (!numbers) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its traceability records could not be selected"));
            continue;
        }
        QString text;
        // With no numbers the builder is not called and text stays empty, yet the file is still
        // written below.
        if (!numbers->isEmpty()) {
            const records::FixedRecordBuilder::Result built = builder.sKVZFixedData(
                context.mainDb(),
                QStringLiteral("SELECT * FROM TRACEABILITY WHERE TRACEABILITY_NO IN (SELECT value FROM json_each(?)) "
                               "ORDER BY TRACEABILITY_NO"),
                {TableUpload::NumberList(*numbers)}, true);
            if (!built.ok()) {
                built.errors.front().reportTo(context.reporter());
                for (std::size_t i = 1; i < built.errors.size(); ++i)
                    context.LogError(built.errors[i].source, built.errors[i].description);
                exchange.DropFromRun(target, kFileNo,
                                     QStringLiteral("%1 traceability record(s) could not be built")
                                         .arg(built.errors.size()));
                continue;
            }
            text = built.text;
        }
        // With nothing to send the file holds one empty line: the driver
        // still confirms the scale.
        exchange.WriteScaleFile(target, text, kFileNo);
        YieldToEvents();
    }
    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), kFileNo);
}

void TraceSync::SaveSentTraceMD5(LinkContext& context)
{
    db::Database& mainDb = context.mainDb();
    // The numbers come from the exchange file of each confirmed scale, so records that were
    // selected but never confirmed get no digest and are chosen again next time.
    ForEachConfirmedFile(context, kFileNo, [&](const ScaleTarget& target, const QStringList& lines) {
        // One scale's digests are recorded together or not at all.
        db::Transaction transaction(mainDb);
        db::Statement digestOfRow = mainDb.prepare(
            QStringLiteral("SELECT %1 FROM TRACEABILITY AS p WHERE p.TRACEABILITY_NO = ?")
                .arg(QLatin1String(kRowDigestColumns)));
        db::Statement update = mainDb.prepare(
            QStringLiteral("UPDATE SCALE_TRDATA SET MD5DATA = ? WHERE SC_IP = ? AND TRACEABILITY_No = ?"));
        db::Statement insert = mainDb.prepare(
            QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES (?, ?, ?)"));
        // One flag carries every failure: once it is false the loop stops and commit() is not
        // called.
        bool ok = digestOfRow.isValid() && update.isValid() && insert.isValid();
        for (const QString& line : lines) {
            if (!ok)
                break;
            const std::optional<qint64> number = LineRecordNumber(line.trimmed());
            if (!number)
                continue;
            if (!digestOfRow.bind({*number})) {
                ok = false;
                break;
            }
            // step() gives false both at the end of the rows and on an error; failed() tells the
            // two apart, so a missing row passes and an error stops the scale.
            if (!digestOfRow.step()) {
                // A record deleted since it was sent has no digest to record.
                ok = !digestOfRow.failed();
                continue;
            }
            // The digest is taken before reset(), while the columns still belong to the current
            // row.
            const QString digest = RowDigest(digestOfRow.column(1), digestOfRow.column(0), digestOfRow.column(2),
                                            digestOfRow.column(3));
            digestOfRow.reset();
            ok = update.exec({digest, target.SC_IP, *number});
            // changes() must be read straight after the update. Zero means the scale has no row
            // for this number yet, so one is inserted; a number that occurs twice in the file then
            // updates that row instead of adding a second.
            if (ok && mainDb.changes() == 0)
                ok = insert.exec({target.SC_IP, *number, digest});
        }
        // Unattended: the error log keeps it, no box stops the task.
        if (!ok || !transaction.commit())
            context.LogError(QStringLiteral("SaveSentTraceMD5(%1)").arg(target.SC_IP), mainDb.lastError());
    });
}

void TraceSync::SyncTraceData(LinkContext& context, const QString& scaleList, bool hide)
{
    const bool background = LinkContext::backgroundBuild();
    QHash<QString, bool> deleted;
    // If the delete as a whole fails, the map stays empty and each scale is sent just its
    // differences.
    if (ScaleDelete::DELKVZFile(context, scaleList, kFileNo, background)) {
        // The delete's exit codes are collected before SyncTraceScale starts a run of its own over
        // the same list.
        for (const ScaleTarget& target : context.targets().rows()) {
            // The exit code counts only for a target that took part in the run.
            if (target.InRun && target.ExitCode == 0)
                deleted.insert(ScaleKey(target.SC_IP, target.Port), true);
        }
    }
    SyncTraceScale(context, scaleList, hide, deleted);
    if (background && !context.targets().isEmpty())
        SaveSentTraceMD5(context);
}

} // namespace zd::zoltlink
