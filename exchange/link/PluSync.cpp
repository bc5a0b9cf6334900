#include "exchange/link/PluSync.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/ScaleRowChanges.h"
#include "exchange/link/SentPluLines.h"
#include "exchange/link/TableUpload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMultiHash>

#include <algorithm>
#include <map>
#include <vector>

namespace zd::zoltlink {
namespace {

const QString kFileNo = QStringLiteral("25");
constexpr int kPluDigits = 8;
// The files kept in memory to find the scales that take the same lines.
constexpr qsizetype kKeptFileBytes = 64 * 1024 * 1024;
// Lines held at once for the scales whose differences are read together.
constexpr qint64 kTogetherLines = 1000000;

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

// A PLU number in SQLite's order: numbers by value before texts, texts
// byte by byte.
struct PluKey {
    bool isText = false;
    double number = 0;
    qint64 integer = 0;
    QByteArray text;

    static PluKey of(const db::Statement::Value& value)
    {
        PluKey key;
        key.isText = value.kind == db::Statement::Kind::Text || value.kind == db::Statement::Kind::Blob;
        key.integer = value.integer;
        key.number = value.kind == db::Statement::Kind::Real ? value.real : static_cast<double>(value.integer);
        if (key.isText)
            key.text = value.utf8.toByteArray();
        return key;
    }
    bool operator<(const PluKey& other) const
    {
        if (isText != other.isText)
            return !isText;
        if (isText)
            return text < other.text;
        return number != other.number ? number < other.number : integer < other.integer;
    }
};

// The columns a difference is read from, in this order: the PLU's number,
// record and deletion mark, the scale's line for it, the line the PLU is
// sent as (SeenLines::LineSql) and whether the two are the same.
QString differenceColumns(const QString& p, const QString& s)
{
    const QString line = SeenLines::LineSql(p);
    return QStringLiteral("%1.PLU_No, %1.KVZBinData, %1.PLU_DELETE, %2.KVZBinData, %3, COALESCE(%2.KVZBinData = %3, 0)")
        .arg(p, s, line);
}

// One scale's difference, row by row.
class DifferenceRows {
public:
    // The text last made of a line, for the next scale that is sent the
    // same bytes.
    struct Shared {
        QByteArray bytes;
        QString text;
    };

    // The row's difference columns from `at` on.
    void add(const db::Statement& rows, int at, Shared& shared)
    {
        // Whether the scale holds the line is the database's own
        // comparison, the one the background task chooses its scales by.
        const bool noLine = rows.isNull(at + 4);
        if (!noLine && rows.columnInt64(at + 5) != 0)
            return;
        const qint64 plu = rows.columnInt64(at);
        const bool deleted = rows.column(at + 2).toLongLong() != 0;
        const QByteArrayView recorded = rows.columnUtf8(at + 3);
        QByteArray bytes;
        if (deleted) {
            // A deletion the scale has confirmed is not sent again.
            const QByteArray deletion = PluSync::DeletionLine(plu).toLatin1();
            if (recorded != deletion)
                bytes = deletion;
        } else if (const QByteArrayView record = rows.columnUtf8(at + 1); record.isEmpty()) {
            ++withoutRecord;
        } else if (recorded != record) {
            bytes = record.toByteArray();
        }
        std::optional<qint64> number;
        if (!bytes.isEmpty()) {
            if (bytes != shared.bytes)
                shared = {bytes, QString::fromUtf8(bytes)};
            number = LineRecordNumber(shared.text);
            ownRows = ownRows && number == plu;
            m_sent.emplace_back(PluKey::of(rows.value(at)), shared.text);
        }
        if (holdsAll && !noLine) {
            // Held once the line sent is recorded.
            const db::Statement::Value line = rows.value(at + 4);
            holdsAll = !bytes.isEmpty() && line.kind == db::Statement::Kind::Text && travelsUnchanged(line.utf8) &&
                       bytes == line.utf8 && number == plu;
        }
    }

    // The lines in PLU order; `sort` when the rows did not come so.
    QStringList lines(bool sort)
    {
        if (sort)
            std::stable_sort(m_sent.begin(), m_sent.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList out;
        out.reserve(static_cast<qsizetype>(m_sent.size()));
        for (auto& [key, text] : m_sent)
            out << std::move(text);
        m_sent.clear();
        return out;
    }

    // Whether the scale holds every line once it took these, and whether
    // their recording touches no row but those of the PLUs they were sent for.
    bool holdsAll = true;
    bool ownRows = true;
    // PLUs of its groups without a record, counted here when no snapshot
    // of the PLUs counts them.
    qint64 withoutRecord = 0;

private:
    std::vector<std::pair<PluKey, QString>> m_sent;
};

// The difference of a scale whose rows were all read: what it holds once it
// took them, and the message for its PLUs without a record.
PluSync::Difference finish(LinkContext& context, SeenLines* seen, const std::optional<SeenLines::Marked>& mark,
                           DifferenceRows& rows, const QString& address, const QList<qint64>& mainGroups,
                           bool withDigest)
{
    PluSync::Difference out;
    // The whole of a scale's PLUs come in PLU order from the PLU table's
    // key; the few changed ones are put in that order here.
    out.lines = rows.lines(mark.has_value());
    qint64 withoutRecord = rows.withoutRecord;
    if (seen) {
        // Read in the snapshot: the rows without a line are counted for
        // every PLU of the groups, read or not.
        const SeenLines::Lines lines = seen->linesOf(mainGroups);
        withoutRecord = lines.withoutLine;
        out.heldChanges = seen->rowChanges(address);
        if (withDigest && rows.holdsAll && lines.known && lines.rows > 0)
            out.heldDigest = lines.digest.digest();
        if (rows.holdsAll && seen->current()) {
            out.heldPass = seen->pass();
            out.heldGroups = SeenLines::GroupsText(mainGroups);
        } else if (mark && rows.ownRows) {
            // What it held stays held: only rows of PLUs seen since change.
            out.heldPass = mark->pass;
            out.heldGroups = mark->groups;
        }
    }
    if (withoutRecord > 0)
        context.Do_Log(QStringLiteral("SyncKVZPLU: %1 PLU(s) of scale %2 have no scale record and were not sent.")
                           .arg(withoutRecord)
                           .arg(address));
    return out;
}

// The rows of scales marked at one pass for the same groups, read together:
// each PLU seen since once, with the row of every scale beside it, so that
// the rows of one PLU are read side by side. False when the rows cannot be
// read so (the scales are then read one by one).
bool readTogether(db::Database& db, qint64 pass, const QList<qint64>& mainGroups,
                  const std::vector<ScaleTarget*>& targets, std::vector<DifferenceRows>& out)
{
    QJsonArray addresses;
    for (const ScaleTarget* target : targets)
        addresses.append(target->SC_IP);
    db::Statement rows = db.prepare(QStringLiteral("SELECT scale.key, %1 FROM %2 CROSS JOIN json_each(?1) AS scale "
                                                   "LEFT JOIN SCALE_PLUDATA AS s %3 ON s.SC_IP = scale.value "
                                                   "AND s.PLU_No = p.PLU_No "
                                                   "WHERE p.PLU_MG IN (SELECT value FROM json_each(?2))")
                                        .arg(differenceColumns(QStringLiteral("p"), QStringLiteral("s")),
                                             SeenLines::ChangedPlus(QStringLiteral("p"), QStringLiteral("?3")),
                                             SentPluLines::ByPlu(db)));
    if (!rows.isValid() ||
        !rows.bind({QString::fromUtf8(QJsonDocument(addresses).toJson(QJsonDocument::Compact)),
                    TableUpload::NumberList(mainGroups), pass}))
        return false;
    out.assign(targets.size(), DifferenceRows());
    DifferenceRows::Shared shared;
    int count = 0;
    while (rows.step()) {
        const qint64 index = rows.columnInt64(0);
        if (index >= 0 && index < static_cast<qint64>(out.size()))
            out[static_cast<std::size_t>(index)].add(rows, 1, shared);
        if (++count % 50 == 0)
            YieldToEvents();
    }
    return !rows.failed();
}

} // namespace

QString PluSync::DeletionLine(qint64 pluNo)
{
    return QStringLiteral("%1").arg(pluNo, kPluDigits, 10, QLatin1Char('0'));
}

std::unique_ptr<SeenLines> PluSync::OpenSeenLines(LinkContext& context)
{
    db::Database& db = context.mainDb();
    auto seen = std::make_unique<SeenLines>(db);
    // Without it every scale's PLUs are looked at whole, as they always
    // may be.
    if (SeenLines::Prepare(db) && seen->open(YieldToEvents))
        return seen;
    context.LogError(QStringLiteral("SyncKVZPLU"), db.lastError());
    return nullptr;
}

std::optional<QStringList> PluSync::CreateSyncKVZPLU(LinkContext& context, const QString& address,
                                                      const QList<qint64>& mainGroups)
{
    std::unique_ptr<SeenLines> seen = OpenSeenLines(context);
    auto difference = BuildDifference(context, seen.get(), address, mainGroups, false);
    if (!difference)
        return std::nullopt;
    return std::move(difference->lines);
}

std::optional<PluSync::Difference> PluSync::BuildDifference(LinkContext& context, SeenLines* seen,
                                                            const QString& address, const QList<qint64>& mainGroups,
                                                            bool withDigest)
{
    db::Database& db = context.mainDb();
    const QString groups = TableUpload::NumberList(mainGroups);
    // A scale marked at a pass lacks none of the PLUs not seen to change
    // since: only those are read.
    const std::optional<SeenLines::Marked> mark = seen ? seen->markOf(address, mainGroups) : std::nullopt;
    db::Statement rows = db.prepare(
        QStringLiteral("SELECT %1 FROM %2 LEFT JOIN SCALE_PLUDATA AS s ON s.SC_IP = ?1 AND s.PLU_No = p.PLU_No "
                       "WHERE p.PLU_MG IN (SELECT value FROM json_each(?2))%3")
            .arg(differenceColumns(QStringLiteral("p"), QStringLiteral("s")),
                 mark ? SeenLines::ChangedPlus(QStringLiteral("p"), QStringLiteral("?3")) : QStringLiteral("PLU AS p"),
                 mark ? QString() : QStringLiteral(" ORDER BY p.PLU_No")));
    QVariantList params{address, groups};
    if (mark)
        params << mark->pass;
    if (!rows.isValid() || !rows.bind(params)) {
        context.ShowError(QStringLiteral("CreateSyncKVZPLU(%1,%2)").arg(address, groups), db.lastError());
        return std::nullopt;
    }
    DifferenceRows difference;
    DifferenceRows::Shared shared;
    int count = 0;
    while (rows.step()) {
        difference.add(rows, 0, shared);
        if (++count % 50 == 0)
            YieldToEvents();
    }
    if (rows.failed()) {
        context.ShowError(QStringLiteral("CreateSyncKVZPLU(%1,%2)").arg(address, groups), db.lastError());
        return std::nullopt;
    }
    return finish(context, seen, mark, difference, address, mainGroups, withDigest);
}

void PluSync::SyncKVZScalePLU(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("SyncKVZScalePLU(%1,%2)")
                                   .arg(scaleList, hide ? QStringLiteral("True") : QStringLiteral("False")));
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    db::Database& db = context.mainDb();
    SentPluLines::RoomyCache(db);
    const bool withDigest = ScaleRowChanges::Prepare(db);
    // Every difference is read in one snapshot of the PLUs.
    std::unique_ptr<SeenLines> seen = OpenSeenLines(context);
    std::vector<ScaleTarget>& targets = exchange.targets().rows();

    // Scales marked at one pass for the same groups (a section's scales
    // after a price change) have their rows read together.
    std::vector<std::optional<SeenLines::Marked>> marks(targets.size());
    std::vector<std::optional<DifferenceRows>> read(targets.size());
    if (seen) {
        std::map<std::pair<qint64, QString>, std::vector<std::size_t>> together;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (targets[i].LinkedMGs.isEmpty())
                continue;
            marks[i] = seen->markOf(targets[i].SC_IP, targets[i].LinkedMGs);
            if (marks[i])
                together[{marks[i]->pass, SeenLines::GroupsText(targets[i].LinkedMGs)}].push_back(i);
        }
        for (const auto& [key, indexes] : together) {
            std::vector<ScaleTarget*> scales;
            for (const std::size_t i : indexes)
                scales.push_back(&targets[i]);
            std::vector<DifferenceRows> rows;
            if (indexes.size() < 2 ||
                seen->changedSince(key.first) * static_cast<qint64>(indexes.size()) > kTogetherLines ||
                !readTogether(db, key.first, targets[indexes.front()].LinkedMGs, scales, rows))
                continue;
            for (std::size_t k = 0; k < indexes.size(); ++k)
                read[indexes[k]] = std::move(rows[k]);
        }
    }

    // Scales that take the same lines get one file under each name, as an
    // upload gives them.
    struct Written {
        const ScaleTarget* target;
        QByteArray bytes;
    };
    QMultiHash<std::size_t, Written> written;
    qsizetype kept = 0;
    // Scales that hold every line already: recorded once the snapshot ends.
    std::vector<std::pair<QString, Difference>> holding;
    bool anyToSend = false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        YieldToEvents();
        ScaleTarget& target = targets[i];
        target.HeldDigest.clear();
        target.HeldPass = -1;
        if (target.LinkedMGs.isEmpty()) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its section has no main group"));
            continue;
        }
        auto difference = read[i] ? finish(context, seen.get(), marks[i], *read[i], target.SC_IP, target.LinkedMGs,
                                           withDigest)
                                  : BuildDifference(context, seen.get(), target.SC_IP, target.LinkedMGs, withDigest);
        if (!difference) {
            exchange.DropFromRun(target, kFileNo, QStringLiteral("its differences could not be built"));
            continue;
        }
        if (difference->lines.isEmpty()) {
            // It holds every line already: the task need not ask again.
            holding.emplace_back(target.SC_IP, std::move(*difference));
            exchange.DropFromRun(target, kFileNo, QStringLiteral("nothing changed since its last confirmed run"));
            continue;
        }
        target.HeldDigest = difference->heldDigest;
        target.HeldChanges = difference->heldChanges;
        target.HeldPass = difference->heldPass;
        target.HeldGroups = difference->heldGroups;
        const QByteArray bytes = ExchangeFiles::EncodeRecords(difference->lines);
        const std::size_t key = qHash(bytes);
        const ScaleTarget* same = nullptr;
        for (auto it = written.constFind(key); it != written.constEnd() && it.key() == key && !same; ++it) {
            if (it->bytes == bytes)
                same = it->target;
        }
        if (same ? exchange.CopyScaleFile(*same, target, kFileNo) : exchange.WriteScaleFile(target, bytes, kFileNo)) {
            anyToSend = true;
            if (!same && kept + bytes.size() <= kKeptFileBytes) {
                written.insert(key, {&target, bytes});
                kept += bytes.size();
            }
        }
    }
    seen.reset();
    for (const auto& [address, held] : holding) {
        if (!held.heldDigest.isEmpty())
            ScaleRowChanges::RecordDigest(db, address, held.heldDigest, held.heldChanges);
        if (held.heldPass >= 0)
            SeenLines::Mark(db, address, held.heldPass, held.heldGroups, held.heldChanges);
    }
    if (!anyToSend)
        return;

    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), kFileNo);
}

void PluSync::SaveSentKVZPLU(LinkContext& context)
{
    SentPluLines::Record(context, kFileNo);
}

} // namespace zd::zoltlink
