#include "exchange/link/PluSync.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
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
    const auto rows = context.mainDb().query(
        QStringLiteral("SELECT p.PLU_No, p.KVZBinData, p.PLU_DELETE, s.KVZBinData FROM PLU AS p "
                       "LEFT JOIN (SELECT PLU_No, KVZBinData FROM SCALE_PLUDATA WHERE SC_IP = ?) AS s "
                       "ON p.PLU_No = s.PLU_No "
                       "WHERE p.PLU_MG IN (SELECT value FROM json_each(?)) ORDER BY p.PLU_No"),
        {address, TableUpload::NumberList(mainGroups)});
    if (!rows) {
        context.ShowError(QStringLiteral("CreateSyncKVZPLU(%1,%2)").arg(address, TableUpload::NumberList(mainGroups)),
                          context.mainDb().lastError());
        return std::nullopt;
    }
    QStringList lines;
    int withoutRecord = 0;
    int count = 0;
    for (const QVariantList& row : rows->rows()) {
        const qint64 plu = row.value(0).toLongLong();
        const QString record = row.value(1).toString();
        const bool deleted = row.value(2).toLongLong() != 0;
        const QString recorded = row.value(3).toString();
        if (deleted) {
            // A deletion the scale has confirmed is not sent again.
            const QString deletion = DeletionLine(plu);
            if (recorded != deletion)
                lines << deletion;
        } else if (record.isEmpty()) {
            ++withoutRecord;
        } else if (recorded != record) {
            lines << record;
        }
        if (++count % 50 == 0)
            YieldToEvents();
    }
    if (withoutRecord > 0)
        context.Do_Log(QStringLiteral("SyncKVZPLU: %1 PLU(s) of scale %2 have no scale record and were not sent.")
                           .arg(withoutRecord)
                           .arg(address));
    return lines;
}

void PluSync::SyncKVZScalePLU(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("SyncKVZScalePLU(%1,%2)")
                                   .arg(scaleList, hide ? QStringLiteral("True") : QStringLiteral("False")));
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    bool anyToSend = false;
    for (ScaleTarget& target : exchange.targets().rows()) {
        if (target.LinkedMGs.isEmpty()) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its section has no main group"));
            continue;
        }
        const auto lines = CreateSyncKVZPLU(context, target.SC_IP, target.LinkedMGs);
        if (!lines) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its differences could not be built"));
            continue;
        }
        if (lines->isEmpty()) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("nothing changed since its last confirmed run"));
            continue;
        }
        if (exchange.WriteScaleFile(target, ExchangeFiles::EncodeRecords(*lines), kFileNo))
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
        if (!ok || !transaction.commit())
            context.ShowError(QStringLiteral("SaveSentKVZPLU(%1)").arg(target.SC_IP), mainDb.lastError());
    });
}

} // namespace zd::zoltlink
