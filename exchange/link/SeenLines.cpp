#include "exchange/link/SeenLines.h"

#include "common/Schema.h"
#include "exchange/link/ScaleRowChanges.h"

#include <QSet>

#include <algorithm>

namespace zd::zoltlink {
namespace {

const QString kTable = QStringLiteral("PLU_SEENLINE");
const QString kMarks = QStringLiteral("SCALE_SYNCSTATE");
const QStringList kMarkColumns = {QStringLiteral("PLU_PASS"), QStringLiteral("PLU_PASS_ROWS"),
                                  QStringLiteral("PLU_GROUPS")};
// Another program that keeps changing PLUs while they are written is let
// past after this many writes: the pass then goes by the PLUs alone.
constexpr int kWrites = 2;
// PLUs written per transaction: short enough that no other writer waits
// long for the file, and a window may be answered between two of them.
constexpr qsizetype kWriteChunk = 2000;
constexpr int kRowsPerYield = 500;
// The last pass handed out: every PLU line in the table was seen at it or
// before.
const char* kLastPass = "SELECT MAX(COALESCE((SELECT MAX(SEEN_PASS) FROM PLU_SEENLINE), 0), "
                        "COALESCE((SELECT MAX(LAST_PASS) FROM PLU_SEENPASS), 0))";

// Whether a row differs from what the table holds for it: no row there,
// another main group, another line.
QString differsSql(const QString& line)
{
    return QStringLiteral("(s.PLU_No IS NULL OR s.PLU_MG IS NOT p.PLU_MG OR s.LINE IS NOT %1)").arg(line);
}

} // namespace

SeenLines::SeenLines(db::Database& db) : m_db(db) {}

SeenLines::~SeenLines()
{
    close();
}

bool SeenLines::Prepare(db::Database& db)
{
    // A mark holds only while the changes of the scales' rows are counted.
    if (!ScaleRowChanges::Prepare(db) || !schema::ensureTable(db, kTable) ||
        !schema::ensureTable(db, QStringLiteral("PLU_SEENPASS")))
        return false;
    const schema::Table* table = schema::findTable(kMarks);
    QStringList missing;
    for (const QString& name : kMarkColumns) {
        if (db.checkedColumn(kMarks, name).isEmpty())
            missing << name;
    }
    if (missing.isEmpty())
        return true;
    // The names and kinds are the schema's own.
    db::Transaction tx(db);
    if (!tx.isActive())
        return false;
    for (const QString& name : missing) {
        const schema::Column* column = table ? table->column(name) : nullptr;
        if (!column || !db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                    .arg(kMarks, column->name, schema::sqlType(column->kind))))
            return false;
    }
    return tx.commit();
}

QString SeenLines::LineSql(const QString& p)
{
    return QStringLiteral("CASE WHEN COALESCE(%1.PLU_DELETE, 0) <> 0 THEN printf('%08d', %1.PLU_No) "
                          "WHEN COALESCE(%1.KVZBinData, '') <> '' THEN %1.KVZBinData END")
        .arg(p);
}

bool SeenLines::beginSnapshot()
{
    close();
    // Inside the caller's transaction its snapshot is the one read.
    m_snapshot.emplace(m_db);
    return m_snapshot->isActive();
}

void SeenLines::close()
{
    m_snapshot.reset();
}

bool SeenLines::open(const std::function<void()>& yield)
{
    QVariantList changed;
    for (int writes = 0;; ++writes) {
        // Commits of other connections since then change the version.
        const qint64 version = m_db.changeStamp().dataVersion;
        if (!scan(&changed, yield)) {
            close();
            return false;
        }
        m_current = changed.isEmpty();
        if (m_current || writes == kWrites)
            return true;
        close();
        bool alone = version >= 0;
        if (!write(changed, version, &alone, yield))
            return false;
        if (!alone)
            continue;
        // Nobody else wrote between the scan and now: the table holds what
        // the PLUs hold, and the scan's groups stand.
        if (!beginSnapshot())
            return false;
        bool ok = false;
        m_pass = m_db.scalar(QString::fromLatin1(kLastPass)).toLongLong(&ok);
        if (ok && m_db.changeStamp().dataVersion == version) {
            m_current = true;
            return true;
        }
        if (!ok) {
            close();
            return false;
        }
    }
}

bool SeenLines::scan(QVariantList* changed, const std::function<void()>& yield)
{
    m_groups.clear();
    changed->clear();
    if (!beginSnapshot())
        return false;
    // SQLite compares the rows with the table; what is unchanged costs no
    // more here than its group and the digest kept for its line.
    const QString line = LineSql(QStringLiteral("p"));
    db::Statement rows = m_db.prepare(
        QStringLiteral("SELECT p.PLU_No, typeof(p.PLU_No), p.PLU_MG, typeof(p.PLU_MG), s.LINE_LOW, s.LINE_HIGH, "
                       "s.LINE IS NULL, %1, CASE WHEN %1 THEN %2 END, s.PLU_No "
                       "FROM PLU AS p LEFT JOIN PLU_SEENLINE AS s ON s.PLU_No = p.PLU_No")
            .arg(differsSql(line), line));
    if (!rows.isValid())
        return false;
    int count = 0;
    qint64 matched = 0;
    while (rows.step()) {
        // Only whole-number groups: the scales' main groups are numbers.
        Group* group = rows.columnUtf8(3) == "integer" ? &m_groups[rows.columnInt64(2)] : nullptr;
        const bool differs = rows.columnInt64(7) != 0;
        if (differs)
            changed->append(rows.column(0));
        if (!rows.isNull(9))
            ++matched;
        if (group) {
            ++group->rows;
            if (rows.columnUtf8(1) != "integer")
                group->known = false;
            if (differs ? rows.isNull(8) : rows.columnInt64(6) != 0)
                ++group->withoutLine;
            else if (differs)
                group->digest.add(rows.columnInt64(0), rows.value(8));
            else
                group->digest.add(LineSetDigest::LineDigest{static_cast<quint64>(rows.columnInt64(4)),
                                                        static_cast<quint64>(rows.columnInt64(5))});
        }
        if (yield && ++count % kRowsPerYield == 0)
            yield();
    }
    if (rows.failed())
        return false;
    // The rows of PLUs that are gone: a PLU that comes back must be seen
    // anew, whatever scales were marked while it was away.
    bool ok = false;
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU_SEENLINE")).toLongLong(&ok) > matched) {
        db::Statement gone = m_db.prepare(QStringLiteral(
            "SELECT s.PLU_No FROM PLU_SEENLINE AS s WHERE NOT EXISTS (SELECT 1 FROM PLU AS p WHERE p.PLU_No = s.PLU_No)"));
        while (gone.step())
            changed->append(gone.column(0));
        if (!gone.isValid() || gone.failed())
            return false;
    }
    m_pass = m_db.scalar(QString::fromLatin1(kLastPass)).toLongLong(&ok);
    return ok;
}

bool SeenLines::write(const QVariantList& plus, qint64 version, bool* alone, const std::function<void()>& yield)
{
    const QString line = LineSql(QStringLiteral("p"));
    for (qsizetype from = 0; from < plus.size(); from += kWriteChunk) {
        db::Transaction tx(m_db);
        if (!tx.isActive())
            return false;
        *alone = *alone && m_db.changeStamp().dataVersion == version;
        // Above every pass handed out, a PLU was seen at or a scale is
        // marked at, whatever became of the tables meanwhile.
        bool ok = false;
        const qint64 pass =
            m_db.scalar(QStringLiteral("SELECT MAX(COALESCE((SELECT MAX(SEEN_PASS) FROM PLU_SEENLINE), 0), "
                                       "COALESCE((SELECT MAX(PLU_PASS) FROM SCALE_SYNCSTATE), 0), "
                                       "COALESCE((SELECT MAX(LAST_PASS) FROM PLU_SEENPASS), 0)) + 1"))
                .toLongLong(&ok);
        ok = ok && m_db.exec(QStringLiteral("DELETE FROM PLU_SEENPASS")) &&
             m_db.exec(QStringLiteral("INSERT INTO PLU_SEENPASS (LAST_PASS) VALUES (?)"), {pass});
        db::Statement read =
            m_db.prepare(QStringLiteral("SELECT p.PLU_No, p.PLU_MG, %1 FROM PLU AS p WHERE p.PLU_No = ?").arg(line));
        db::Statement drop = m_db.prepare(QStringLiteral("DELETE FROM PLU_SEENLINE WHERE PLU_No = ?"));
        db::Statement put = m_db.prepare(
            QStringLiteral("INSERT OR REPLACE INTO PLU_SEENLINE (PLU_No, PLU_MG, LINE, LINE_LOW, LINE_HIGH, SEEN_PASS) "
                           "VALUES (?, ?, ?, ?, ?, ?)"));
        if (!ok || !read.isValid() || !drop.isValid() || !put.isValid())
            return false;
        for (qsizetype i = from; i < std::min(from + kWriteChunk, plus.size()); ++i) {
            // The row as it is now, under the write lock; a PLU that is
            // gone leaves the table.
            if (!read.bind({plus[i]}))
                return false;
            if (!read.step()) {
                if (read.failed() || !drop.exec({plus[i]}))
                    return false;
                continue;
            }
            QVariant low;
            QVariant high;
            if (!read.isNull(2)) {
                const LineSetDigest::LineDigest digest = LineSetDigest::digestOf(read.columnInt64(0), read.value(2));
                low = static_cast<qint64>(digest.low);
                high = static_cast<qint64>(digest.high);
            }
            const QVariantList values = {read.column(0), read.column(1), read.column(2), low, high, pass};
            read.reset();
            if (!put.exec(values))
                return false;
        }
        if (!tx.commit())
            return false;
        if (yield)
            yield();
    }
    return true;
}

SeenLines::Lines SeenLines::linesOf(const QList<qint64>& mainGroups) const
{
    Lines out;
    const QSet<qint64> groups(mainGroups.cbegin(), mainGroups.cend());
    for (const qint64 number : groups) {
        const auto group = m_groups.constFind(number);
        if (group == m_groups.constEnd())
            continue;
        out.digest.add(group->digest);
        out.rows += group->rows;
        out.withoutLine += group->withoutLine;
        out.known = out.known && group->known;
    }
    return out;
}

QString SeenLines::GroupsText(const QList<qint64>& mainGroups)
{
    QList<qint64> sorted = mainGroups;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList parts;
    for (const qint64 group : sorted)
        parts << QString::number(group);
    return parts.join(QLatin1Char(','));
}

std::optional<SeenLines::Marked> SeenLines::markOf(const QString& address, const QList<qint64>& mainGroups)
{
    if (!m_current)
        return std::nullopt;
    db::Statement mark = m_db.prepare(
        QStringLiteral("SELECT PLU_PASS, PLU_PASS_ROWS = PLU_CHANGES, PLU_GROUPS FROM SCALE_SYNCSTATE WHERE SC_IP = ?"));
    if (!mark.bind({address}) || !mark.step() || mark.isNull(0) || mark.isNull(1) || mark.columnInt64(1) == 0)
        return std::nullopt;
    const QString groups = mark.columnText(2);
    QSet<qint64> marked;
    for (const QString& part : groups.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        marked.insert(part.toLongLong(&ok));
        if (!ok)
            return std::nullopt;
    }
    for (const qint64 group : mainGroups) {
        if (!marked.contains(group))
            return std::nullopt;
    }
    return Marked{mark.columnInt64(0), groups};
}

qint64 SeenLines::changedSince(qint64 pass)
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU_SEENLINE WHERE SEEN_PASS > ?"), {pass}, 0).toLongLong();
}

qint64 SeenLines::rowChanges(const QString& address)
{
    return m_db.scalar(QStringLiteral("SELECT ") + ScaleRowChanges::ChangesSql(QStringLiteral("?")), {address}, 0)
        .toLongLong();
}

bool SeenLines::Mark(db::Database& db, const QString& address, qint64 pass, const QString& groups, qint64 changes)
{
    db::Transaction tx(db);
    return tx.isActive() &&
           db.exec(QStringLiteral("INSERT OR IGNORE INTO SCALE_SYNCSTATE (SC_IP) VALUES (?)"), {address}) &&
           db.exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_PASS = ?, PLU_GROUPS = ?, "
                                  "PLU_PASS_ROWS = PLU_CHANGES WHERE SC_IP = ? AND PLU_CHANGES = ?"),
                   {pass, groups, address, changes}) &&
           db.changes() == 1 && tx.commit();
}

QString SeenLines::ChangedPlus(const QString& p, const QString& passParameter)
{
    // CROSS JOIN keeps SQLite from starting at the PLUs of the groups,
    // which without statistics it takes for fewer than those seen since.
    return QStringLiteral("PLU_SEENLINE AS seen CROSS JOIN PLU AS %1 ON %1.PLU_No = seen.PLU_No "
                          "AND seen.SEEN_PASS > %2")
        .arg(p, passParameter);
}

} // namespace zd::zoltlink
