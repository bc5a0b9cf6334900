#include "exchange/link/PluUpload.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/TableUpload.h"
#include "platform/paths.h"

#include <QSet>

#include <algorithm>

namespace zd::zoltlink {
namespace {

const QString kFileNo = QStringLiteral("25");

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The records of the selected rows in their order, the PLUs they belong
// to, and the PLUs left out because they have no record.
struct PluRecords {
    QStringList records;
    QList<qint64> sent;
    QList<qint64> withoutRecord;
    QHash<qint64, qint64> mainGroup; // PLU -> PLU_MG, when selected
};

PluRecords collect(const db::Recordset& rows, bool withGroups)
{
    PluRecords out;
    out.records.reserve(rows.recordCount());
    int count = 0;
    for (const QVariantList& row : rows.rows()) {
        const qint64 plu = row.value(0).toLongLong();
        const QString record = row.value(1).toString();
        if (withGroups)
            out.mainGroup.insert(plu, row.value(2).toLongLong());
        if (record.isEmpty()) {
            out.withoutRecord << plu;
        } else {
            out.records << record;
            out.sent << plu;
        }
        if (++count % 50 == 0)
            YieldToEvents();
    }
    return out;
}

QString numbers(const QList<qint64>& plus)
{
    QStringList parts;
    for (qint64 n : plus)
        parts << QString::number(n);
    return parts.join(QStringLiteral(", "));
}

// PLUs without a record are reported once per exchange: their records could
// not be built, and an empty line would tell a scale nothing.
void reportWithoutRecord(Exchange& exchange, QList<qint64> plus)
{
    if (plus.isEmpty())
        return;
    std::sort(plus.begin(), plus.end());
    plus.erase(std::unique(plus.begin(), plus.end()), plus.end());
    exchange.Report(QStringLiteral("%1 PLU(s) have no scale record and were not sent: %2")
                        .arg(plus.size())
                        .arg(numbers(plus)));
}

} // namespace

void PluUpload::SentTracker::meant(qint64 plu, bool servedWell)
{
    auto it = m_served.find(plu);
    if (it == m_served.end())
        m_served.insert(plu, servedWell);
    else
        *it = *it && servedWell;
}

QList<qint64> PluUpload::SentTracker::servedEverywhere() const
{
    QList<qint64> out;
    for (auto it = m_served.cbegin(); it != m_served.cend(); ++it) {
        if (it.value())
            out << it.key();
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool PluUpload::ClearPrintStatus(LinkContext& context, const QList<qint64>& plus)
{
    if (plus.isEmpty())
        return true;
    if (!context.mainDb().isOpen() && !context.OpenDBConn(true))
        return false;
    return context.Execute(
        QStringLiteral("UPDATE PLU SET Print_Status = 0 WHERE PLU_No IN (SELECT value FROM json_each(?))"),
        {TableUpload::NumberList(plus)});
}

void PluUpload::UploadKVZPLU(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("UploadKVZPLU(%1,PLU,%2)").arg(scaleList, boolText(hide)));
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    std::vector<QSet<qint64>> sent(exchange.targets().rows().size());
    QList<qint64> withoutRecord;
    // Scales that list the same PLUs get the same file: built once.
    QHash<QString, std::size_t> builtFor;
    for (std::size_t i = 0; i < exchange.targets().rows().size(); ++i) {
        ScaleTarget& target = exchange.targets().rows()[i];
        if (target.KeyValues.isEmpty()) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("the line names no PLU"));
            continue;
        }
        if (const auto same = builtFor.constFind(target.Keys); same != builtFor.constEnd()) {
            if (exchange.CopyScaleFile(exchange.targets().rows()[*same], target, kFileNo))
                sent[i] = sent[*same];
            continue;
        }
        const auto rows = context.GetDBData(
            QStringLiteral("SELECT PLU_No, KVZBinData FROM PLU WHERE PLU_No IN (SELECT value FROM json_each(?)) "
                           "ORDER BY PLU_No"),
            {TableUpload::NumberList(target.KeyValues)});
        if (!rows) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its PLUs could not be selected"));
            continue;
        }
        const PluRecords records = collect(*rows, false);
        withoutRecord += records.withoutRecord;
        if (exchange.WriteScaleFile(target, ExchangeFiles::EncodeRecords(records.records), kFileNo)) {
            sent[i] = QSet<qint64>(records.sent.cbegin(), records.sent.cend());
            builtFor.insert(target.Keys, i);
        }
    }

    reportWithoutRecord(exchange, withoutRecord);

    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), kFileNo);

    SentTracker tracker;
    for (std::size_t i = 0; i < exchange.targets().rows().size(); ++i) {
        const ScaleTarget& target = exchange.targets().rows()[i];
        for (qint64 plu : target.KeyValues) {
            if (sent[i].contains(plu) || !target.InRun)
                tracker.meant(plu, exchange.ServedWell(target) && sent[i].contains(plu));
        }
    }
    ClearPrintStatus(context, tracker.servedEverywhere());
}

void PluUpload::UploadKVZALLPLU(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("UploadKVZALLPLU(%1,PLU,%2)").arg(scaleList, boolText(hide)));
    if (!exchange.InitCommunition(hide, false))
        return;
    const auto rows =
        context.GetDBData(QStringLiteral("SELECT PLU_No, KVZBinData FROM PLU ORDER BY PLU_No"));
    if (!rows || rows->recordCount() == 0)
        return;
    if (!exchange.AnalyScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    const PluRecords records = collect(*rows, false);
    reportWithoutRecord(exchange, records.withoutRecord);
    // The records are the same for every scale: written once, then copied.
    const QString common = QStringLiteral("SC_IP");
    QString error;
    if (!ExchangeFiles::WriteExchangeBytes(ExchangeFiles::EncodeRecords(records.records), common,
                                           context.LibraryFolder(), kFileNo, &error)) {
        exchange.Report(error);
        return;
    }
    const QString commonPath = paths::join(context.LibraryFolder(), ExchangeFiles::ExchangeFileName(common, kFileNo));
    for (ScaleTarget& target : exchange.targets().rows()) {
        const QString path =
            paths::join(context.LibraryFolder(), ExchangeFiles::ExchangeFileName(target.SC_IP, kFileNo));
        if (!ExchangeFiles::CopyExchangeFile(commonPath, path, &error)) {
            exchange.Report(error);
            exchange.DropFromRun(target, kFileNo, error);
        }
    }

    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), kFileNo);

    const bool everyScaleServed =
        std::all_of(exchange.targets().rows().cbegin(), exchange.targets().rows().cend(),
                    [&](const ScaleTarget& t) { return exchange.ServedWell(t); });
    if (everyScaleServed)
        ClearPrintStatus(context, records.sent);
}

void PluUpload::UploadKVZPLUByMG(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("UploadKVZPLU(%1,PLU,%2)").arg(scaleList, boolText(hide)));
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    std::vector<QSet<qint64>> sent(exchange.targets().rows().size());
    std::vector<QList<qint64>> meant(exchange.targets().rows().size());
    QHash<qint64, qint64> mainGroupOf;
    QSet<qint64> unservedGroups; // groups of scales whose PLUs could not be selected
    QList<qint64> withoutRecord;
    // Scales of one section get the same file: built once.
    QHash<QString, std::size_t> builtFor;
    for (std::size_t i = 0; i < exchange.targets().rows().size(); ++i) {
        ScaleTarget& target = exchange.targets().rows()[i];
        if (target.LinkedMGs.isEmpty()) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its section has no main group"));
            continue;
        }
        if (const auto same = builtFor.constFind(target.LinkedMG); same != builtFor.constEnd()) {
            meant[i] = meant[*same];
            if (exchange.CopyScaleFile(exchange.targets().rows()[*same], target, kFileNo))
                sent[i] = sent[*same];
            continue;
        }
        const auto rows = context.GetDBData(
            QStringLiteral("SELECT PLU_No, KVZBinData, PLU_MG FROM PLU "
                           "WHERE PLU_MG IN (SELECT value FROM json_each(?)) ORDER BY PLU_No"),
            {TableUpload::NumberList(target.LinkedMGs)});
        if (!rows) {
            for (qint64 group : target.LinkedMGs)
                unservedGroups.insert(group);
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its PLUs could not be selected"));
            continue;
        }
        const PluRecords records = collect(*rows, true);
        for (auto it = records.mainGroup.cbegin(); it != records.mainGroup.cend(); ++it)
            mainGroupOf.insert(it.key(), it.value());
        meant[i] = records.sent + records.withoutRecord;
        withoutRecord += records.withoutRecord;
        if (exchange.WriteScaleFile(target, ExchangeFiles::EncodeRecords(records.records), kFileNo)) {
            sent[i] = QSet<qint64>(records.sent.cbegin(), records.sent.cend());
            builtFor.insert(target.LinkedMG, i);
        }
    }
    reportWithoutRecord(exchange, withoutRecord);

    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), kFileNo);

    SentTracker tracker;
    for (std::size_t i = 0; i < exchange.targets().rows().size(); ++i) {
        const ScaleTarget& target = exchange.targets().rows()[i];
        for (qint64 plu : meant[i])
            tracker.meant(plu, exchange.ServedWell(target) && sent[i].contains(plu));
    }
    QList<qint64> clear;
    for (qint64 plu : tracker.servedEverywhere()) {
        if (!unservedGroups.contains(mainGroupOf.value(plu)))
            clear << plu;
    }
    ClearPrintStatus(context, clear);
}

} // namespace zd::zoltlink
