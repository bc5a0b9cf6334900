#include "exchange/link/PluUpload.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/ListedPluRecords.h"
#include "exchange/link/TableUpload.h"
#include "platform/paths.h"

#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <utility>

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

// Opens the exchange on the scales of the list and shows the result window;
// false when there is nothing to run.
bool startRun(Exchange& exchange, const QString& scaleList, bool hide)
{
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyScaleParameter(scaleList))
        return false;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);
    return true;
}

// How a run selects the PLUs of each scale.
struct PluSelection {
    QString ScaleTarget::*key;           // scales with the same key get the same file
    QList<qint64> ScaleTarget::*values;  // the numbers the query selects by
    QString sql;
    bool withGroups = false;             // the query's third column is PLU_MG
    QString nothingToSelect;             // why a scale without numbers leaves the run
};

// What the files of a run hold, one entry per scale of the run.
struct ScaleFiles {
    std::vector<QList<qint64>> sent;     // PLUs whose records the scale's file holds
    std::vector<QList<qint64>> meant;    // PLUs selected for the scale, with a record or not
    std::vector<std::size_t> fileOf;     // the scale whose file it got: itself, or the one it was shared from
    std::vector<bool> selectFailed;
    QList<qint64> withoutRecord;
    QHash<qint64, qint64> mainGroupOf;   // when the selection reads the groups
};

// One scale's PLUs selected on their own by the selection's query.
std::optional<ListedPluRecords::File> selectFor(LinkContext& context, const PluSelection& selection,
                                                const ScaleTarget& target, QHash<qint64, qint64>& mainGroupOf)
{
    const auto rows = context.GetDBData(selection.sql, {TableUpload::NumberList(target.*selection.values)});
    if (!rows)
        return std::nullopt;
    const PluRecords records = collect(*rows, selection.withGroups);
    for (auto it = records.mainGroup.cbegin(); it != records.mainGroup.cend(); ++it)
        mainGroupOf.insert(it.key(), it.value());
    return ListedPluRecords::File{ExchangeFiles::EncodeRecords(records.records), records.sent,
                                  records.withoutRecord};
}

// A scale's file once written: what it holds, and the records the driver
// counts in it, or (nullopt) why it could not be written.
struct WrittenFile {
    QList<qint64> sent;
    QList<qint64> withoutRecord;
    std::optional<qint32> records;
    QString error;
};

WrittenFile writeFile(const ListedPluRecords::File& file, const QString& address, const QString& folder)
{
    WrittenFile out{file.sent, file.withoutRecord, std::nullopt, QString()};
    if (ExchangeFiles::WriteExchangeBytes(file.bytes, address, folder, kFileNo, &out.error))
        out.records = ExchangeFiles::RecordLineCount(file.bytes);
    return out;
}

// The file of each first scale of a list, built from the records read for
// all and written off the window thread, a few at a time: the kernel's copy
// of a hundred files of megabytes into its cache is most of what the
// library spends on them, and it copies into several files at once. The
// window thread meanwhile lets events in. Empty (nothing written) when two
// scales of the run share an address, whose one file name must then be
// written and dropped in the scales' order.
std::vector<std::optional<WrittenFile>> writeAhead(const ListedPluRecords& shared, const std::vector<ScaleTarget>& targets,
                                                   const QString& folder)
{
    std::vector<std::size_t> firsts;
    QSet<QString> lists;
    QSet<QString> addresses;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const ScaleTarget& target = targets[i];
        if (addresses.contains(target.SC_IP))
            return {};
        addresses.insert(target.SC_IP);
        if (!target.KeyValues.isEmpty() && !lists.contains(target.Keys)) {
            lists.insert(target.Keys);
            firsts.push_back(i);
        }
    }
    std::vector<std::optional<WrittenFile>> written(targets.size());
    std::vector<std::pair<QList<qint64>, QString>> jobs; // the keys and address of each first scale
    for (const std::size_t i : firsts)
        jobs.emplace_back(targets[i].KeyValues, targets[i].SC_IP);
    std::atomic<std::size_t> next{0};
    QThreadPool pool;
    const int threads = std::min(8, std::max(1, QThread::idealThreadCount()));
    pool.setMaxThreadCount(threads);
    for (int t = 0; t < threads; ++t) {
        pool.start([&] {
            ListedPluRecords::File file;
            for (std::size_t k = next++; k < jobs.size(); k = next++) {
                shared.fileFor(jobs[k].first, file);
                written[firsts[k]] = writeFile(file, jobs[k].second, folder);
            }
        });
    }
    while (!pool.waitForDone(20))
        YieldToEvents();
    return written;
}

// Writes the PLU file of every scale of the run, from `shared` when the
// run's records were read once for all its scales, else from a query per
// file. Scales with the same key get the same file: built once, then
// shared. A scale without numbers, or whose PLUs cannot be selected, leaves
// the run.
ScaleFiles writeScaleFiles(LinkContext& context, Exchange& exchange, const PluSelection& selection,
                           const ListedPluRecords* shared = nullptr)
{
    std::vector<ScaleTarget>& targets = exchange.targets().rows();
    const QString folder = context.LibraryFolder();
    std::vector<std::optional<WrittenFile>> ahead;
    if (shared)
        ahead = writeAhead(*shared, targets, folder);
    ScaleFiles files;
    files.sent.resize(targets.size());
    files.meant.resize(targets.size());
    files.selectFailed.resize(targets.size(), false);
    files.fileOf.resize(targets.size());
    QHash<QString, std::size_t> builtFor;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        ScaleTarget& target = targets[i];
        files.fileOf[i] = i;
        if ((target.*selection.values).isEmpty()) {
            exchange.DropFromRun(target, kFileNo, selection.nothingToSelect);
            continue;
        }
        if (const auto same = builtFor.constFind(target.*selection.key); same != builtFor.constEnd()) {
            files.meant[i] = files.meant[*same];
            files.fileOf[i] = *same;
            if (exchange.CopyScaleFile(targets[*same], target, kFileNo))
                files.sent[i] = files.sent[*same];
            continue;
        }
        // A scale whose list's first file could not be written tries again
        // with a file of its own.
        std::optional<WrittenFile> written = i < ahead.size() ? std::move(ahead[i]) : std::nullopt;
        if (!written) {
            const std::optional<ListedPluRecords::File> file =
                shared ? shared->fileFor(target.*selection.values)
                       : selectFor(context, selection, target, files.mainGroupOf);
            if (!file) {
                files.selectFailed[i] = true;
                exchange.DropFromRun(target, kFileNo, QStringLiteral("its PLUs could not be selected"));
                continue;
            }
            written = writeFile(*file, target.SC_IP, folder);
        }
        files.meant[i] = written->sent + written->withoutRecord;
        files.withoutRecord += written->withoutRecord;
        if (exchange.TakeScaleFile(target, kFileNo, written->records, written->error)) {
            files.sent[i] = std::move(written->sent);
            builtFor.insert(target.*selection.key, i);
        }
    }
    return files;
}

// The PLU numbers of these lists, each once. A list names a shop's PLUs,
// mostly numbers close together: a mark per number in their span costs
// far less than a hash of a million keys of a hundred lists.
QList<qint64> unionOf(const std::vector<const QList<qint64>*>& lists)
{
    qsizetype count = 0;
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    for (const QList<qint64>* list : lists) {
        count += list->size();
        for (const qint64 plu : *list) {
            low = std::min(low, plu);
            high = std::max(high, plu);
        }
    }
    QList<qint64> out;
    if (count == 0)
        return out;
    const quint64 span = static_cast<quint64>(high) - static_cast<quint64>(low);
    if (span < 4 * static_cast<quint64>(count) + 4096) {
        std::vector<char> named(span + 1, 0);
        for (const QList<qint64>* list : lists) {
            for (const qint64 plu : *list)
                named[static_cast<quint64>(plu) - static_cast<quint64>(low)] = 1;
        }
        for (quint64 i = 0; i <= span; ++i) {
            if (named[i])
                out << static_cast<qint64>(static_cast<quint64>(low) + i);
        }
        return out;
    }
    QSet<qint64> plus;
    plus.reserve(count);
    for (const QList<qint64>* list : lists)
        plus.unite(QSet<qint64>(list->cbegin(), list->cend()));
    return QList<qint64>(plus.cbegin(), plus.cend());
}

// The records of every PLU the scales of the run list, read once for all of
// them; nullopt when that read fails.
std::optional<ListedPluRecords> readListed(LinkContext& context, const std::vector<ScaleTarget>& targets)
{
    QSet<QString> seen;
    std::vector<const QList<qint64>*> lists;
    for (const ScaleTarget& target : targets) {
        // Scales that list the same PLUs share one file.
        if (target.KeyValues.isEmpty() || seen.contains(target.Keys))
            continue;
        seen.insert(target.Keys);
        lists.push_back(&target.KeyValues);
    }
    return ListedPluRecords::Read(context.mainDb(), unionOf(lists));
}

// Names the PLUs left out for want of a record, then has the driver write
// the files to the scales.
void writeToScales(Exchange& exchange, const ScaleFiles& files)
{
    PluUpload::ReportNotSent(exchange, files.withoutRecord, QStringLiteral("no scale record"));

    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), kFileNo);
}

// Whether each PLU of the run reached every scale it was meant for. The
// scales that got one file are taken together: a PLU of the file reached
// them all when each of them was served. A scale that left the run was
// meant its keys (`droppedMeantKeys`) or what was selected for it.
PluUpload::SentTracker trackSent(Exchange& exchange, const ScaleFiles& files, bool droppedMeantKeys)
{
    const std::vector<ScaleTarget>& targets = exchange.targets().rows();
    std::vector<char> everyServed(targets.size(), true);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].InRun && !exchange.ServedWell(targets[i]))
            everyServed[files.fileOf[i]] = false;
    }
    std::vector<char> taken(targets.size(), false);
    PluUpload::SentTracker tracker;
    PluNumberTable inFile;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const ScaleTarget& target = targets[i];
        if (!target.InRun) {
            tracker.meant(droppedMeantKeys ? target.KeyValues : files.meant[i], false);
            continue;
        }
        const std::size_t file = files.fileOf[i];
        if (std::exchange(taken[file], true))
            continue;
        if (!everyServed[file]) {
            tracker.meant(files.meant[i], false);
            continue;
        }
        for (qint64 plu : files.sent[i])
            inFile.set(plu, 1);
        for (qint64 plu : files.meant[i])
            tracker.meant(plu, inFile.value(plu) != 0);
        for (qint64 plu : files.sent[i])
            inFile.set(plu, 0);
    }
    return tracker;
}

} // namespace

void PluUpload::ReportNotSent(Exchange& exchange, QList<qint64> plus, const QString& lacking)
{
    if (plus.isEmpty())
        return;
    std::sort(plus.begin(), plus.end());
    plus.erase(std::unique(plus.begin(), plus.end()), plus.end());
    exchange.Report(QStringLiteral("%1 PLU(s) have %2 and were not sent: %3").arg(plus.size()).arg(lacking, numbers(plus)));
}

void PluUpload::SentTracker::meant(qint64 plu, bool servedWell)
{
    const signed char was = m_served.value(plu);
    if (was == Unmeant)
        m_plus << plu;
    m_served.set(plu, (was != NotServed && servedWell) ? ServedWell : NotServed);
}

void PluUpload::SentTracker::meant(const QList<qint64>& plus, bool servedWell)
{
    for (qint64 plu : plus)
        meant(plu, servedWell);
}

void PluUpload::SentTracker::join(const QHash<qint64, bool>& outcomes)
{
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        meant(it.key(), it.value());
}

QHash<qint64, bool> PluUpload::SentTracker::outcomes() const
{
    QHash<qint64, bool> out;
    out.reserve(m_plus.size());
    for (qint64 plu : m_plus)
        out.insert(plu, m_served.value(plu) == ServedWell);
    return out;
}

QList<qint64> PluUpload::SentTracker::servedEverywhere() const
{
    QList<qint64> out;
    for (qint64 plu : m_plus) {
        if (m_served.value(plu) == ServedWell)
            out << plu;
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
    // Rows already clear are left alone: a shop sends the same PLUs again and
    // again, and rewriting them would cost more than the rest of the run.
    return context.Execute(QStringLiteral("UPDATE PLU SET Print_Status = 0 WHERE PLU_No IN (SELECT value FROM "
                                          "json_each(?)) AND Print_Status IS NOT 0"),
                           {TableUpload::NumberList(plus)});
}

namespace {

// The PLUs the list means for its scales of the other kind; nullopt when
// that cannot be told (every PLU then counts as meant for them).
std::optional<QSet<qint64>> meantForOtherKind(LinkContext& context, const QString& scaleList, PluUpload::Side side,
                                              PluUpload::Selection selection)
{
    if (!context.mainDb().isOpen() && !context.OpenDBConn(true))
        return std::nullopt;
    // Most shops have scales of one kind only: then no line can name one of
    // the other, and the list, which names every PLU of every scale, need
    // not be read again to tell.
    const QVariant anyOther = context.mainDb().scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM SCALE WHERE (SC_MODEL_ID = 6) = ?)"),
        {side == PluUpload::Side::Driver ? 1 : 0});
    if (anyOther.isValid() && anyOther.toInt() == 0)
        return QSet<qint64>();
    ScaleTargetTable other(side == PluUpload::Side::Driver);
    QString error;
    const auto outcome = other.AnalyScaleParameter(context.mainDb(), scaleList, &error);
    if (outcome == ScaleTargetTable::Outcome::NoneFound)
        return QSet<qint64>();
    if (outcome == ScaleTargetTable::Outcome::Refused)
        return std::nullopt;
    QSet<qint64> out;
    std::optional<db::Recordset> rows;
    switch (selection) {
    case PluUpload::Selection::Listed:
        for (const ScaleTarget& target : other.rows())
            out.unite(QSet<qint64>(target.KeyValues.cbegin(), target.KeyValues.cend()));
        return out;
    case PluUpload::Selection::ByGroup: {
        QList<qint64> groups;
        for (const ScaleTarget& target : other.rows())
            groups += target.LinkedMGs;
        rows = context.GetDBData(
            QStringLiteral("SELECT PLU_No FROM PLU WHERE PLU_MG IN (SELECT value FROM json_each(?))"),
            {TableUpload::NumberList(groups)});
        break;
    }
    case PluUpload::Selection::Every:
        rows = context.GetDBData(QStringLiteral("SELECT PLU_No FROM PLU"));
        break;
    }
    if (!rows)
        return std::nullopt;
    for (const QVariantList& row : rows->rows())
        out.insert(row.value(0).toLongLong());
    return out;
}

} // namespace

void PluUpload::SettleMarks(LinkContext& context, const QString& scaleList, Side side, Selection selection,
                            SentTracker tracker)
{
    const bool ftp = side == Side::Ftp;
    // Only the FTP run leaves its outcome and only the driver run right after
    // it joins one: the pair is always run in that order. Were a driver run's
    // outcome joined by the next FTP run, every later pair would be joined out
    // of step, and a driver run that failed could no longer keep a mark.
    const std::optional<LinkContext::SharedMarks> earlier = std::exchange(context.sharedMarks, std::nullopt);
    if (!ftp && earlier && earlier->scaleList == scaleList
        && earlier->exchangeId + 1 == context.exchangeId) {
        tracker.join(earlier->served);
        ClearPrintStatus(context, tracker.servedEverywhere());
        return;
    }
    const std::optional<QSet<qint64>> other = meantForOtherKind(context, scaleList, side, selection);
    LinkContext::SharedMarks left{scaleList, context.exchangeId, {}};
    QList<qint64> clear;
    const QHash<qint64, bool> outcomes = tracker.outcomes();
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it) {
        if (!other || other->contains(it.key()))
            left.served.insert(it.key(), it.value());
        else if (it.value())
            clear << it.key();
    }
    if (ftp && !left.served.isEmpty())
        context.sharedMarks = std::move(left);
    std::sort(clear.begin(), clear.end());
    ClearPrintStatus(context, clear);
}

void PluUpload::UploadKVZPLU(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("UploadKVZPLU(%1,PLU,%2)").arg(scaleList, boolText(hide)));
    if (!startRun(exchange, scaleList, hide))
        return;

    // When the one read fails, each file's PLUs are selected on their own,
    // so that each failure is reported for the scale it cost.
    const std::optional<ListedPluRecords> listed = readListed(context, exchange.targets().rows());
    // Scales that list the same PLUs get the same file.
    const ScaleFiles files = writeScaleFiles(
        context, exchange,
        {&ScaleTarget::Keys, &ScaleTarget::KeyValues,
         QStringLiteral("SELECT PLU_No, KVZBinData FROM PLU WHERE PLU_No IN (SELECT value FROM json_each(?)) "
                        "ORDER BY PLU_No"),
         false, QStringLiteral("the line names no PLU")},
        listed ? &*listed : nullptr);

    writeToScales(exchange, files);

    // A PLU without a record was meant for the scale too.
    SettleMarks(context, scaleList, Side::Driver, Selection::Listed, trackSent(exchange, files, true));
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
    ReportNotSent(exchange, records.withoutRecord, QStringLiteral("no scale record"));
    // The records are the same for every scale: written once, then shared.
    const QString common = QStringLiteral("SC_IP");
    QString error;
    qint32 total = 0;
    {
        const QByteArray bytes = ExchangeFiles::EncodeRecords(records.records);
        if (!ExchangeFiles::WriteExchangeBytes(bytes, common, context.LibraryFolder(), kFileNo, &error)) {
            exchange.Report(error);
            return;
        }
        total = ExchangeFiles::RecordLineCount(bytes);
    }
    const QString commonPath = paths::join(context.LibraryFolder(), ExchangeFiles::ExchangeFileName(common, kFileNo));
    for (ScaleTarget& target : exchange.targets().rows()) {
        const QString path =
            paths::join(context.LibraryFolder(), ExchangeFiles::ExchangeFileName(target.SC_IP, kFileNo));
        if (!ExchangeFiles::ShareExchangeFile(commonPath, path, &error)) {
            exchange.Report(error);
            exchange.DropFromRun(target, kFileNo, error);
        }
        target.RecordTotal = total;
    }

    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), kFileNo);

    const bool everyScaleServed =
        std::all_of(exchange.targets().rows().cbegin(), exchange.targets().rows().cend(),
                    [&](const ScaleTarget& t) { return exchange.ServedWell(t); });
    SentTracker tracker;
    tracker.meant(records.sent, everyScaleServed);
    tracker.meant(records.withoutRecord, false);
    SettleMarks(context, scaleList, Side::Driver, Selection::Every, std::move(tracker));
}

void PluUpload::UploadKVZPLUByMG(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("UploadKVZPLU(%1,PLU,%2)").arg(scaleList, boolText(hide)));
    if (!startRun(exchange, scaleList, hide))
        return;

    // Scales of one section get the same file.
    const ScaleFiles files =
        writeScaleFiles(context, exchange,
                        {&ScaleTarget::LinkedMG, &ScaleTarget::LinkedMGs,
                         QStringLiteral("SELECT PLU_No, KVZBinData, PLU_MG FROM PLU "
                                        "WHERE PLU_MG IN (SELECT value FROM json_each(?)) ORDER BY PLU_No"),
                         true, QStringLiteral("its section has no main group")});
    QSet<qint64> unservedGroups; // groups of scales whose PLUs could not be selected
    for (std::size_t i = 0; i < files.selectFailed.size(); ++i) {
        if (files.selectFailed[i]) {
            for (qint64 group : exchange.targets().rows()[i].LinkedMGs)
                unservedGroups.insert(group);
        }
    }
    writeToScales(exchange, files);

    SentTracker tracker = trackSent(exchange, files, false);
    for (qint64 plu : tracker.servedEverywhere()) {
        if (unservedGroups.contains(files.mainGroupOf.value(plu)))
            tracker.meant(plu, false);
    }
    SettleMarks(context, scaleList, Side::Driver, Selection::ByGroup, std::move(tracker));
}

} // namespace zd::zoltlink
