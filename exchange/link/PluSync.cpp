#include "exchange/link/PluSync.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/HeldLines.h"
#include "exchange/link/TableUpload.h"
#include "platform/paths.h"

namespace zd::zoltlink {
namespace {
const QString kFileNo = QStringLiteral("25");
constexpr int kPluDigits = 8;
}

QString PluSync::DeletionLine(qint64 pluNo)
{
    return QStringLiteral("%1").arg(pluNo, kPluDigits, 10, QLatin1Char('0'));
}

std::optional<QStringList> PluSync::CreateSyncKVZPLU(LinkContext& context, const QString& address,
                                                      const QList<qint64>& mainGroups)
{
    auto difference = BuildDifference(context, address, mainGroups, false);
    if (!difference)
        return std::nullopt;
    return std::move(difference->lines);
}

namespace {

// A line the exchange file carries and the recorder reads back unchanged:
// printable ASCII, so that neither the code page nor the line breaks touch it.
bool travelsUnchanged(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

} // namespace

std::optional<PluSync::Difference> PluSync::BuildDifference(LinkContext& context, const QString& address,
                                                            const QList<qint64>& mainGroups, bool withDigest)
{
    db::Database& db = context.mainDb();
    const QString groups = TableUpload::NumberList(mainGroups);
    // The rows are read as they come: a scale's difference may span every
    // PLU. The line and whether the scale holds it are the database's own
    // comparison, the one the background task chooses its scales by.
    const QString line = HeldLines::LineSql(QStringLiteral("p"));
    db::Statement rows = db.prepare(
        QStringLiteral("SELECT p.PLU_No, p.KVZBinData, p.PLU_DELETE, s.KVZBinData, %1, "
                       "COALESCE(s.KVZBinData = %1, 0)%2 "
                       "FROM PLU AS p "
                       "LEFT JOIN (SELECT PLU_No, KVZBinData FROM SCALE_PLUDATA WHERE SC_IP = ?1) AS s "
                       "ON p.PLU_No = s.PLU_No "
                       "WHERE p.PLU_MG IN (SELECT value FROM json_each(?2)) ORDER BY p.PLU_No")
            .arg(line, withDigest ? QStringLiteral(", ") + HeldLines::ChangesSql(QStringLiteral("?1")) : QString()));
    if (!rows.isValid() || !rows.bind({address, groups})) {
        context.ShowError(QStringLiteral("CreateSyncKVZPLU(%1,%2)").arg(address, groups), db.lastError());
        return std::nullopt;
    }
    Difference out;
    HeldLines held;
    bool holdsAll = withDigest;
    int withoutRecord = 0;
    int count = 0;
    while (rows.step()) {
        const qint64 plu = rows.columnInt64(0);
        const QString record = rows.columnText(1);
        const bool deleted = rows.column(2).toLongLong() != 0;
        const QString recorded = rows.columnText(3);
        QString sent;
        if (deleted) {
            // A deletion the scale has confirmed is not sent again.
            const QString deletion = DeletionLine(plu);
            if (recorded != deletion)
                sent = deletion;
        } else if (record.isEmpty()) {
            ++withoutRecord;
        } else if (recorded != record) {
            sent = record;
        }
        if (!sent.isEmpty())
            out.lines << sent;
        if (holdsAll && !rows.isNull(4)) {
            const db::Statement::Value value = rows.value(4);
            held.add(plu, value);
            // Held already, or held once the line sent is recorded.
            holdsAll = sent.isEmpty() ? rows.columnInt64(5) != 0
                                      : value.kind == db::Statement::Kind::Text && travelsUnchanged(value.utf8) &&
                                            sent.toUtf8() == value.utf8 && LineRecordNumber(sent) == plu;
        }
        if (withDigest)
            out.heldChanges = rows.columnInt64(6);
        if (++count % 50 == 0)
            YieldToEvents();
    }
    if (rows.failed()) {
        context.ShowError(QStringLiteral("CreateSyncKVZPLU(%1,%2)").arg(address, groups), db.lastError());
        return std::nullopt;
    }
    if (withoutRecord > 0)
        context.Do_Log(QStringLiteral("SyncKVZPLU: %1 PLU(s) of scale %2 have no scale record and were not sent.")
                           .arg(withoutRecord)
                           .arg(address));
    if (holdsAll && count > 0)
        out.heldDigest = held.digest();
    return out;
}

void PluSync::SyncKVZScalePLU(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("SyncKVZScalePLU(%1,%2)")
                                   .arg(scaleList, hide ? QStringLiteral("True") : QStringLiteral("False")));
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    const bool withDigest = HeldLines::Prepare(context.mainDb());
    bool anyToSend = false;
    for (ScaleTarget& target : exchange.targets().rows()) {
        target.HeldDigest.clear();
        if (target.LinkedMGs.isEmpty()) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its section has no main group"));
            continue;
        }
        const auto difference = BuildDifference(context, target.SC_IP, target.LinkedMGs, withDigest);
        if (!difference) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its differences could not be built"));
            continue;
        }
        if (difference->lines.isEmpty()) {
            // It holds every line already: the task need not ask again.
            if (!difference->heldDigest.isEmpty())
                HeldLines::Record(context.mainDb(), target.SC_IP, difference->heldDigest, difference->heldChanges);
            exchange.DropFromRun(target, kFileNo, QStringLiteral("nothing changed since its last confirmed run"));
            continue;
        }
        target.HeldDigest = difference->heldDigest;
        target.HeldChanges = difference->heldChanges;
        if (exchange.WriteScaleFile(target, ExchangeFiles::EncodeRecords(difference->lines), kFileNo))
            anyToSend = true;
    }
    if (!anyToSend)
        return;

    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), kFileNo);
}

void PluSync::SaveSentKVZPLU(LinkContext& context)
{
    db::Database& mainDb = context.mainDb();
    ForEachConfirmedFile(context, kFileNo, [&](const ScaleTarget& target, const QStringList& lines) {
        // One scale's lines are recorded together or not at all.
        db::Transaction transaction(mainDb);
        // Its rows unchanged since the difference was read, the scale holds
        // every line once these are recorded.
        const bool holdsAll =
            !target.HeldDigest.isEmpty() &&
            mainDb.scalar(QStringLiteral("SELECT ") + HeldLines::ChangesSql(QStringLiteral("?")), {target.SC_IP}, -1)
                    .toLongLong() == target.HeldChanges;
        db::Statement upsert = mainDb.prepare(
            QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, KVZBinData) VALUES (?, ?, ?) "
                           "ON CONFLICT (SC_IP, PLU_No) DO UPDATE SET KVZBinData = excluded.KVZBinData"));
        bool ok = upsert.isValid();
        for (const QString& line : lines) {
            if (!ok)
                break;
            if (const std::optional<qint64> number = LineRecordNumber(line))
                ok = upsert.exec({target.SC_IP, *number, line});
        }
        if (ok && holdsAll)
            ok = mainDb.exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_DIGEST = ? WHERE SC_IP = ?"),
                             {target.HeldDigest, target.SC_IP});
        if (!ok || !transaction.commit())
            context.ShowError(QStringLiteral("SaveSentKVZPLU(%1)").arg(target.SC_IP), mainDb.lastError());
    });
}

} // namespace zd::zoltlink
