#include "task/core/ScaleSync.h"

#include "common/SqlHelpers.h"
#include "exchange/link/LineSetDigest.h"
#include "exchange/link/ScaleRowChanges.h"
#include "exchange/link/SeenLines.h"
#include "exchange/link/TableUpload.h"
#include "exchange/link/TraceSync.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <optional>

namespace zd::zoltbot {
namespace {

// Whether one scale lacks a PLU: a record it has not confirmed, or the
// deletion line of a deleted PLU (the eight-figure number) it has not
// confirmed, as the library's synchronisation sends and records them.
const char* kScaleLacksPlu =
    "SELECT EXISTS ("
    " SELECT 1 FROM SCALE AS S"
    " JOIN DEPT_SECT AS D ON D.SECT_No = S.SECT_No"
    " JOIN MG AS M ON M.DP_No = D.DEPT_No"
    " JOIN PLU AS P ON P.PLU_MG = M.MG_No"
    " WHERE S.rowid = ?"
    " AND ((COALESCE(P.PLU_DELETE, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM SCALE_PLUDATA AS X"
    "   WHERE X.PLU_No = P.PLU_No AND X.SC_IP = S.SC_IP AND X.KVZBinData = printf('%08d', P.PLU_No)))"
    "  OR (COALESCE(P.PLU_DELETE, 0) = 0 AND COALESCE(P.KVZBinData, '') <> '' AND NOT EXISTS ("
    "   SELECT 1 FROM SCALE_PLUDATA AS X"
    "   WHERE X.PLU_No = P.PLU_No AND X.SC_IP = S.SC_IP AND X.KVZBinData = P.KVZBinData))))";

// The used scales, what they were last known to hold and the change count
// of their rows, and the main groups of their sections.
const char* kUsedScalesHeld =
    "SELECT S.rowid, S.SC_IP, H.PLU_DIGEST, COALESCE(H.PLU_CHANGES, 0) FROM SCALE AS S"
    " LEFT JOIN SCALE_SYNCSTATE AS H ON H.SC_IP = S.SC_IP WHERE S.SC_Used <> 0 ORDER BY S.rowid";
// Where the record cannot be made, every scale is looked at PLU by PLU.
const char* kUsedScalesUnrecorded =
    "SELECT S.rowid, S.SC_IP, NULL, 0 FROM SCALE AS S WHERE S.SC_Used <> 0 ORDER BY S.rowid";
const char* kScaleGroups =
    "SELECT DISTINCT S.rowid, M.MG_No, typeof(M.MG_No) FROM SCALE AS S"
    " JOIN DEPT_SECT AS D ON D.SECT_No = S.SECT_No JOIN MG AS M ON M.DP_No = D.DEPT_No WHERE S.SC_Used <> 0";

// One used scale in a choice of the scales that lack data: what it was last
// recorded to hold and the change count of its rows then, the digest of
// what it must hold now (empty when that cannot be told or recorded), and
// what looking at it found.
struct HeldScale {
    qint64 rowid = 0;
    QString address;
    QString recorded;
    qint64 changes = 0;
    QString digest;
    bool looked = false;
    bool lacking = false;
};

// What the choice of scales does alike for PLUs and traceability records: a
// scale whose recorded digest is the one of what it must hold now lacks
// none of it; any other is looked at, and once the snapshot the choice read
// in has ended, the digest of each scale found to hold all is recorded
// (unless its rows changed since they were read).
class HeldScales {
public:
    HeldScales(db::Database& db, zoltlink::ScaleRowChanges::Kind kind) : m_db(db), m_kind(kind) {}

    // The used scales with what they were last recorded to hold, from a
    // statement that gives their rowid, address, digest and change count.
    bool readUsed(const char* sql)
    {
        db::Statement used = m_db.prepare(QString::fromLatin1(sql));
        while (used.step())
            m_scales.push_back({used.columnInt64(0), used.columnText(1), used.columnText(2), used.columnInt64(3)});
        return used.isValid() && !used.failed();
    }
    std::vector<HeldScale>& scales() { return m_scales; }

    // Every scale not known to hold all by its digest is looked at through
    // `lacks` (by its index): whether it lacks something, nullopt when
    // that cannot be read.
    bool look(const std::function<std::optional<bool>(std::size_t)>& lacks)
    {
        for (std::size_t i = 0; i < m_scales.size(); ++i) {
            HeldScale& scale = m_scales[i];
            if (!scale.digest.isEmpty() && scale.recorded == scale.digest)
                continue;
            const std::optional<bool> lacking = lacks(i);
            if (!lacking)
                return false;
            scale.looked = true;
            scale.lacking = *lacking;
        }
        return true;
    }

    // Records what the scales were found to hold, with `also` after each
    // scale's digest, and gives the scale list of those that lack data.
    QString recordAndList(const std::function<void(std::size_t, const HeldScale&)>& also = {})
    {
        QString list;
        for (std::size_t i = 0; i < m_scales.size(); ++i) {
            const HeldScale& scale = m_scales[i];
            if (scale.looked && !scale.lacking && !scale.digest.isEmpty())
                zoltlink::ScaleRowChanges::RecordDigest(m_db, scale.address, scale.digest, scale.changes, m_kind);
            if (also)
                also(i, scale);
            if (scale.lacking)
                list += ScaleSync::ScaleListLine(scale.address);
        }
        return list;
    }

private:
    db::Database& m_db;
    zoltlink::ScaleRowChanges::Kind m_kind;
    std::vector<HeldScale> m_scales;
};

// Whether the first column of the statement's first row is set (not 0);
// nullopt when it cannot be read.
std::optional<bool> firstColumnSet(db::Statement& statement, const QVariantList& params)
{
    if (!statement.bind(params) || !statement.step())
        return std::nullopt;
    const bool set = statement.columnInt64(0) != 0;
    statement.reset();
    return set;
}


// A record a scale lacks: no SCALE_TRDATA row of the scale with its number
// and the digest it is known by. A row without MD5DATA is known by the
// digest of its content, which the library records when it sends the row;
// those digests lie in a table of this connection, keyed by number, and the
// digest of every row beside its number in a second one.
const char* kRowDigests =
    "INSERT INTO temp.TRACE_DIGEST (NO, MD5) SELECT T.TRACEABILITY_NO, COALESCE(NULLIF(T.MD5DATA, ''), D.MD5)"
    " FROM TRACEABILITY AS T LEFT JOIN temp.TRACE_ROW_DIGEST AS D ON D.NO = T.TRACEABILITY_NO";

// A scale lacks a record unless it holds every one of them: one pass over
// SCALE_TRDATA counts, per scale, the records it holds with their current
// digest, instead of looking up each record for each scale.
const char* kTraceTargets =
    "SELECT S.SC_IP, S.SECT_No FROM SCALE AS S LEFT JOIN ("
    " SELECT ST.SC_IP AS IP, COUNT(DISTINCT W.NO) AS HELD FROM SCALE_TRDATA AS ST"
    " JOIN temp.TRACE_DIGEST AS W ON W.NO = ST.TRACEABILITY_No WHERE ST.MD5DATA = W.MD5 GROUP BY ST.SC_IP"
    ") AS H ON H.IP = S.SC_IP"
    " WHERE S.SC_Used <> 0 AND COALESCE(H.HELD, 0) < (SELECT COUNT(*) FROM temp.TRACE_DIGEST)"
    " ORDER BY S.rowid";

// The used scales with what they were last known to hold of the records
// and the change count of their rows.
const char* kUsedScalesTraceHeld =
    "SELECT S.rowid, S.SC_IP, H.TRACE_DIGEST, COALESCE(H.TRACE_CHANGES, 0) FROM SCALE AS S"
    " LEFT JOIN SCALE_TRACESTATE AS H ON H.SC_IP = S.SC_IP WHERE S.SC_Used <> 0 ORDER BY S.rowid";

// Whether one scale lacks a record, as kTraceTargets tells it for all.
const char* kScaleLacksTrace =
    "SELECT COALESCE((SELECT COUNT(DISTINCT W.NO) FROM SCALE_TRDATA AS ST"
    " JOIN temp.TRACE_DIGEST AS W ON W.NO = ST.TRACEABILITY_No WHERE ST.SC_IP = S.SC_IP AND ST.MD5DATA = W.MD5), 0)"
    " < (SELECT COUNT(*) FROM temp.TRACE_DIGEST) FROM SCALE AS S WHERE S.rowid = ?";

const char* kRowsWithoutDigest =
    "SELECT TRACEABILITY_NO, MD5DATA, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE FROM TRACEABILITY"
    " WHERE COALESCE(MD5DATA, '') = ''";

const char* kUsedScales = "SELECT SC_IP, SECT_No FROM SCALE WHERE SC_Used <> 0 ORDER BY rowid";

} // namespace

std::vector<ScaleResult> DriverResults::Parse(const QString& text, const TaskTexts& texts)
{
    std::vector<ScaleResult> results;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString previous;
    for (const QString& line : normalized.split(QLatin1Char('\n'))) {
        const QString item = line.trimmed();
        if (item.isEmpty())
            continue;
        const QStringList fields = item.split(QLatin1Char(':'));
        if (fields.at(0) == previous)
            continue;
        previous = fields.at(0);
        ScaleResult r;
        r.address = fields.at(0);
        r.firstFile = fields.value(1);
        bool ok = false;
        const qint32 code = fields.size() >= 3 ? fields.at(2).trimmed().toInt(&ok) : 0;
        // No code, no success: a line the driver did not finish is a failure.
        r.exitCode = ok && code <= 0 && code >= kWorstCode ? code : kWorstCode;
        r.message = texts.driverCode(r.exitCode);
        results.push_back(r);
    }
    return results;
}

QString DriverResults::Lines(const std::vector<ScaleResult>& results)
{
    QString out;
    for (const ScaleResult& r : results)
        out += r.address.leftJustified(16, QLatin1Char(' ')) + QStringLiteral(": ") + r.message +
               QStringLiteral("\r\n");
    return out;
}

ScaleSync::ScaleSync(db::Database& db, ScaleExchange& exchange, const QString& resultFolder, TaskLog& log,
                     const TaskTexts& texts)
    : m_db(db), m_exchange(exchange), m_resultFolder(resultFolder), m_log(log), m_texts(texts)
{
}

QString ScaleSync::ScaleListLine(const QString& address)
{
    return address + QLatin1Char(',') + QString::number(2000 + SqlHelpers::GetKeyNumber(address)) +
           QStringLiteral("\r\n");
}

QString ScaleSync::readFailed(const QString& source)
{
    m_log.ShowError(QStringLiteral("GetDBData(%1)").arg(source), m_db.lastError());
    return QString();
}

QString ScaleSync::scaleList(const QString& sql, const QString& source, const QVariantList& params)
{
    auto rows = m_db.query(sql, params);
    if (!rows)
        return readFailed(source);
    QString list;
    for (const QVariantList& row : rows->rows())
        list += ScaleListLine(row.value(0).toString());
    return list;
}

QString ScaleSync::PluTargets()
{
    const QString source = QStringLiteral("SyncPLUDataToScale()");
    const auto failed = [&] { return readFailed(source); };
    const bool recorded = zoltlink::ScaleRowChanges::Prepare(m_db);

    // Beside each scale: the main groups of its section, and the pass of the
    // PLUs seen that it holds every line at.
    struct Section {
        QList<qint64> groups;
        bool known = true; // every group a whole number
        std::optional<zoltlink::SeenLines::Marked> mark;
    };
    HeldScales choice(m_db, zoltlink::ScaleRowChanges::Kind::PluLines);
    std::vector<Section> sections;
    // The PLUs as last seen, brought up to date: the digests of the groups'
    // lines and the PLUs changed since each scale's mark. Without them every
    // scale that is not known to hold its lines is looked at PLU by PLU.
    zoltlink::SeenLines seen(m_db);
    const bool bySeen = zoltlink::SeenLines::Prepare(m_db) && seen.open();
    {
        std::optional<db::ReadTransaction> snapshot;
        if (!bySeen)
            snapshot.emplace(m_db);
        if (!choice.readUsed(recorded ? kUsedScalesHeld : kUsedScalesUnrecorded))
            return failed();
        if (choice.scales().empty())
            return QString();
        sections.resize(choice.scales().size());
        QHash<qint64, std::size_t> byRow;
        for (std::size_t i = 0; i < choice.scales().size(); ++i)
            byRow.insert(choice.scales()[i].rowid, i);
        db::Statement groups = m_db.prepare(QString::fromLatin1(kScaleGroups));
        while (groups.step()) {
            Section& section = sections[byRow.value(groups.columnInt64(0))];
            if (groups.columnUtf8(2) != "integer")
                section.known = false;
            else
                section.groups << groups.columnInt64(1);
        }
        if (!groups.isValid() || groups.failed())
            return failed();
        for (std::size_t i = 0; i < sections.size(); ++i) {
            HeldScale& scale = choice.scales()[i];
            Section& section = sections[i];
            const zoltlink::SeenLines::Lines lines = seen.linesOf(section.groups);
            if (recorded && bySeen && section.known && lines.known)
                scale.digest = lines.digest.digest();
            if (bySeen && section.known)
                section.mark = seen.markOf(scale.address, section.groups);
        }

        // A marked scale is looked at for the PLUs seen since its mark, any
        // other PLU by PLU.
        const QString line = zoltlink::SeenLines::LineSql(QStringLiteral("P"));
        db::Statement lacksSince = m_db.prepare(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE P.PLU_MG IN (SELECT value FROM json_each(?2)) "
                           "AND %2 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM SCALE_PLUDATA AS X "
                           "WHERE X.SC_IP = ?1 AND X.PLU_No = P.PLU_No AND X.KVZBinData = %2))")
                .arg(zoltlink::SeenLines::ChangedPlus(QStringLiteral("P"), QStringLiteral("?3")), line));
        db::Statement lacks = m_db.prepare(QString::fromLatin1(kScaleLacksPlu));
        const bool looked = choice.look([&](std::size_t i) {
            const HeldScale& scale = choice.scales()[i];
            const Section& section = sections[i];
            return section.mark ? firstColumnSet(lacksSince, {scale.address,
                                                              zoltlink::TableUpload::NumberList(section.groups),
                                                              section.mark->pass})
                                : firstColumnSet(lacks, {scale.rowid});
        });
        if (!looked)
            return failed();
    }
    seen.close();
    return choice.recordAndList([&](std::size_t i, const HeldScale& scale) {
        // Found to hold every line, or known to by its digest and unmarked
        // yet (a root of an earlier suite) or marked before what changed
        // since: marked now.
        const Section& section = sections[i];
        if (!scale.lacking && bySeen && section.known && seen.current() &&
            (scale.looked || !section.mark || section.mark->pass < seen.pass()))
            zoltlink::SeenLines::Mark(m_db, scale.address, seen.pass(), zoltlink::SeenLines::GroupsText(section.groups),
                                      scale.changes);
    });
}

bool ScaleSync::fillRowDigests()
{
    auto bare = m_db.query(QString::fromLatin1(kRowsWithoutDigest));
    if (!bare)
        return false;
    QJsonArray digests;
    for (const QVariantList& row : bare->rows())
        digests.append(QJsonArray{row.value(0).toLongLong(),
                                  zoltlink::TraceSync::RowDigest(row.value(1), row.value(0), row.value(2),
                                                                 row.value(3))});
    // One statement fills each table, so it holds all of its rows or none;
    // a temporary table takes no lock on the database that others share.
    return m_db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TRACE_ROW_DIGEST "
                                    "(NO INTEGER PRIMARY KEY, MD5 TEXT)")) &&
           m_db.exec(QStringLiteral("DELETE FROM temp.TRACE_ROW_DIGEST")) &&
           m_db.exec(QStringLiteral("INSERT OR REPLACE INTO temp.TRACE_ROW_DIGEST (NO, MD5) SELECT "
                                    "json_extract(value, '$[0]'), json_extract(value, '$[1]') FROM json_each(?)"),
                     {QString::fromUtf8(QJsonDocument(digests).toJson(QJsonDocument::Compact))}) &&
           m_db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TRACE_DIGEST "
                                    "(NO INT PRIMARY KEY, MD5 TEXT) WITHOUT ROWID")) &&
           m_db.exec(QStringLiteral("DELETE FROM temp.TRACE_DIGEST")) && m_db.exec(QString::fromLatin1(kRowDigests));
}

QString ScaleSync::TraceTargets()
{
    const QString source = QStringLiteral("SyncTraceDataToScale()");
    const auto failed = [&] { return readFailed(source); };
    if (!zoltlink::ScaleRowChanges::Prepare(m_db, zoltlink::ScaleRowChanges::Kind::TraceRecords))
        return fillRowDigests() ? scaleList(QString::fromLatin1(kTraceTargets), source) : failed();

    HeldScales choice(m_db, zoltlink::ScaleRowChanges::Kind::TraceRecords);
    {
        db::ReadTransaction snapshot(m_db);
        if (!fillRowDigests() || !choice.readUsed(kUsedScalesTraceHeld))
            return failed();
        zoltlink::LineSetDigest records;
        bool known = true; // no number the digest cannot stand for
        db::Statement digests = m_db.prepare(QStringLiteral("SELECT NO, typeof(NO), MD5 FROM temp.TRACE_DIGEST"));
        while (digests.step()) {
            if (digests.columnUtf8(1) != "integer")
                known = false;
            else
                records.add(digests.columnInt64(0), digests.value(2));
        }
        if (!digests.isValid() || digests.failed())
            return failed();
        for (HeldScale& scale : choice.scales()) {
            if (known)
                scale.digest = records.digest();
        }
        db::Statement lacks = m_db.prepare(QString::fromLatin1(kScaleLacksTrace));
        if (!choice.look([&](std::size_t i) { return firstColumnSet(lacks, {choice.scales()[i].rowid}); }))
            return failed();
    }
    return choice.recordAndList();
}

QString ScaleSync::UsedScales()
{
    return scaleList(QString::fromLatin1(kUsedScales), QStringLiteral("UsedScales()"));
}

bool ScaleSync::AnyPlu()
{
    return m_db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM PLU)"), {}, 0).toInt() != 0;
}

std::vector<ScaleResult> ScaleSync::LoadScaleResults()
{
    m_results.clear();
    QFile file(paths::join(m_resultFolder, QStringLiteral("result")));
    if (!file.open(QIODevice::ReadOnly)) {
        m_log.ShowError(QStringLiteral("LoadScaleResults()"), file.errorString());
        return m_results;
    }
    m_results = DriverResults::Parse(QString::fromLatin1(file.readAll()), m_texts);
    return m_results;
}

void ScaleSync::reportRun(const QString& heading, bool markTrace)
{
    if (!m_exchange.GetShellEndStatus()) {
        m_log.Report(m_texts.global(QStringLiteral("msgDriverEndedAbnormally")));
        return;
    }
    LoadScaleResults();
    if (markTrace) {
        for (const ScaleResult& r : m_results) {
            if (r.exitCode == 0)
                AddSuccessfulScale(r.address);
        }
    }
    m_log.Report(heading + QStringLiteral("\r\n") + DriverResults::Lines(m_results));
}

void ScaleSync::SyncPLUDataToScale()
{
    m_log.clearCurrentMessage();
    if (UsedScales().isEmpty()) {
        m_log.Report(m_texts.global(QStringLiteral("msgNoScale")));
        return;
    }
    const QString list = PluTargets();
    if (list.isEmpty())
        return;
    m_log.Report(m_texts.global(QStringLiteral("msgSendPLUStart")));
    m_log.Do_Log(QStringLiteral("g_dllKVZ.SyncKVZPLU ") + list);
    m_exchange.SyncKVZPLU(list);
    reportRun(m_texts.text(QStringLiteral("frmMain"), QStringLiteral("msgSendPLUFromScale")), false);
    m_log.Report(m_texts.global(QStringLiteral("msgSendPLUDone")));
}

void ScaleSync::SyncTraceDataToScale()
{
    m_log.clearCurrentMessage();
    const QString list = TraceTargets();
    if (list.isEmpty())
        return;
    m_log.Report(m_texts.global(QStringLiteral("msgSendTraceStart")));
    m_log.Do_Log(QStringLiteral("g_dllKVZ.SyncTraceData ") + list);
    m_exchange.SyncTraceData(list);
    reportRun(m_texts.global(QStringLiteral("msgSendTrace")), true);
    m_log.Report(m_texts.global(QStringLiteral("msgSendTraceDone")));
}

void ScaleSync::RetrieveTraceabilityRecordData()
{
    m_log.clearCurrentMessage();
    const QString list = UsedScales();
    if (list.isEmpty()) {
        m_log.Report(m_texts.global(QStringLiteral("msgNoScale")));
        return;
    }
    m_log.Report(m_texts.global(QStringLiteral("msgRetrieveStart")));
    m_log.Do_Log(QStringLiteral("g_dllKVZ.RDFTracerabilityTran ") + list);
    m_exchange.RDFTracerabilityTran(list);
}

bool ScaleSync::ClearSuccessfulScale()
{
    // The triggers on SCALE_TRDATA count its changes in the scales' state
    // table: with that table gone (dropped by hand or by a tool) every
    // delete would fail on them, as the sync's own statements would.
    zoltlink::ScaleRowChanges::Prepare(m_db, zoltlink::ScaleRowChanges::Kind::TraceRecords);
    if (m_db.exec(QStringLiteral("DELETE FROM SCALE_TRDATA")))
        return true;
    m_log.ShowError(QStringLiteral("GetDBData(DELETE FROM SCALE_TRDATA)"), m_db.lastError());
    return false;
}

bool ScaleSync::AddSuccessfulScale(const QString& address)
{
    bool ok = false;
    const QVariant count =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA WHERE SC_IP = ?"), {address});
    const qint64 n = count.toLongLong(&ok);
    if (!ok) {
        m_log.ShowError(QStringLiteral("AddSuccessfulScale(%1)").arg(address), m_db.lastError());
        return false;
    }
    if (n > 0)
        return true;
    if (m_db.exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP) VALUES (?)"), {address}))
        return true;
    m_log.ShowError(QStringLiteral("AddSuccessfulScale(%1)").arg(address), m_db.lastError());
    return false;
}

} // namespace zd::zoltbot
