#include "common/KeptPluNames.h"

#include "common/DbConnections.h"
#include "common/PluScope.h"
#include "common/Schema.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace zd {

namespace {
const QString kLog = QStringLiteral("PLU_NAMELOG");

// A PLU number the names are ordered by as SQLite orders them: an integer
// that a qint32 holds.
bool plainNumber(const db::Statement& row, int column)
{
    if (row.columnKind(column) != db::Statement::Kind::Integer)
        return false;
    const qint64 n = row.columnInt64(column);
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

// The schema's version, which a VACUUM raises as any change of a table does;
// nullopt when it cannot be read.
std::optional<qint64> schemaVersion(db::Database& main)
{
    bool ok = false;
    const qint64 version = main.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(&ok);
    return ok ? std::optional<qint64>(version) : std::nullopt;
}
} // namespace

QString KeptPluNames::namesStatement()
{
    return QStringLiteral("select rowid,PLU_No,PLU_MG,PLU_Commodity from PLU where ") + PluScope::listedCondition()
        + QStringLiteral(" order by PLU_No");
}

QString KeptPluNames::changesStatement()
{
    // The PLU as the names statement would read it, or Nulls where it left
    // the names; a PLU changed twice comes twice. The listed condition names
    // columns the log lacks, so it holds to p.
    return QStringLiteral("select l.PLU_No,p.rowid,p.PLU_No,p.PLU_MG,p.PLU_Commodity from PLU_NAMELOG l "
                          "left join PLU p on p.PLU_No=l.PLU_No and ")
        + PluScope::listedCondition() + QStringLiteral(" where l.CHANGE_No>?");
}

void KeptPluNames::append(Names& names, const Row& row)
{
    names.rows.push_back(row.row);
    names.numbers.push_back(row.number);
    names.groups.push_back(row.group);
    names.flags.push_back(static_cast<quint8>((row.hasGroup ? kHasGroup : 0) | (row.hasName ? kHasName : 0)));
    names.text += row.name;
    names.text += '\0';
    names.starts.push_back(names.text.size());
}

bool KeptPluNames::update(DbConnections& db, const db::Database::ChangeStamp& stamp)
{
    if (stamp.isValid() && m_stamp == stamp)
        return true;
    m_stamp = {};
    m_lastMerged = 0;
    // Inside a transaction of its own the connection sees changes that may
    // yet be undone, and a rollback moves no stamp: what is read then is not
    // kept, nor its place in the log.
    const bool keep = stamp.isValid() && !db.main().inTransaction();
    if (keep && m_logged >= 0) {
        switch (mergeChanges(db)) {
        case Merge::Done:
            m_stamp = stamp;
            return true;
        case Merge::Failed:
            m_names = Names{};
            m_logged = -1;
            return false;
        case Merge::CannotTell:
            break;
        }
    }
    if (!readWhole(db, keep))
        return false;
    if (keep)
        m_stamp = stamp;
    return true;
}

KeptPluNames::Merge KeptPluNames::mergeChanges(DbConnections& db)
{
    db::Database& main = db.main();
    // The log and the rows it names are read as one state of the file.
    db::ReadTransaction state(main);
    if (schemaVersion(main) != m_schemaVersion)
        return Merge::CannotTell;
    // The log is numbered without gaps and loses its oldest changes first:
    // it holds every change after the last one seen while it still starts
    // no later than the one after it.
    qint64 first = -1;
    qint64 last = -1;
    if (!db.QueryZoltDBRows(QStringLiteral("select (select min(CHANGE_No) from PLU_NAMELOG),"
                                           "(select max(CHANGE_No) from PLU_NAMELOG)"),
                            {}, [&](const db::Statement& row) {
                                first = row.isNull(0) ? 0 : row.columnInt64(0);
                                last = row.isNull(1) ? 0 : row.columnInt64(1);
                            }))
        return Merge::Failed;
    if (last == m_logged)
        return Merge::Done;
    if (last < m_logged || first > m_logged + 1)
        return Merge::CannotTell;

    std::vector<Row> changed;
    std::vector<QByteArray> texts;
    bool plain = true;
    if (!db.QueryZoltDBRows(changesStatement(), {m_logged}, [&](const db::Statement& row) {
            if (!plain || !plainNumber(row, 0)) {
                plain = false;
                return;
            }
            Row r;
            r.number = static_cast<qint32>(row.columnInt64(0));
            // A PLU that left the names keeps no row.
            r.row = row.isNull(1) ? -1 : row.columnInt64(1);
            if (r.row >= 0) {
                r.hasGroup = row.columnKind(3) == db::Statement::Kind::Integer;
                r.group = r.hasGroup ? row.columnInt64(3) : 0;
                r.hasName = !row.isNull(4);
                texts.push_back(r.hasName ? db::TextFinder::folded(row.columnUtf8(4)) : QByteArray());
            }
            changed.push_back(r);
        }))
        return Merge::Failed;
    if (!plain)
        return Merge::CannotTell;
    // The folded names are kept apart until every row is in, so that no
    // view points into a text that moved.
    for (size_t i = 0, t = 0; i < changed.size(); ++i) {
        if (changed[i].row >= 0)
            changed[i].name = texts[t++];
    }
    std::stable_sort(changed.begin(), changed.end(),
                     [](const Row& a, const Row& b) { return a.number < b.number; });

    // The kept names are copied in runs between the changed PLUs, which
    // take their places anew.
    const Names& old = m_names;
    const size_t count = old.rows.size();
    // Merged into the memory of the names before last, which is touched
    // already: fresh memory costs more to fill than the copy itself.
    Names merged = std::move(m_spare);
    merged.rows.clear();
    merged.numbers.clear();
    merged.groups.clear();
    merged.flags.clear();
    merged.starts.assign(1, 0);
    merged.text.resize(0);
    merged.rows.reserve(count + changed.size());
    merged.numbers.reserve(count + changed.size());
    merged.groups.reserve(count + changed.size());
    merged.flags.reserve(count + changed.size());
    merged.starts.reserve(count + changed.size() + 1);
    merged.text.reserve(old.text.size() + 64 * static_cast<qsizetype>(changed.size()));
    size_t i = 0;
    const auto copyTo = [&](size_t end) {
        if (end <= i)
            return;
        merged.rows.insert(merged.rows.end(), old.rows.begin() + i, old.rows.begin() + end);
        merged.numbers.insert(merged.numbers.end(), old.numbers.begin() + i, old.numbers.begin() + end);
        merged.groups.insert(merged.groups.end(), old.groups.begin() + i, old.groups.begin() + end);
        merged.flags.insert(merged.flags.end(), old.flags.begin() + i, old.flags.begin() + end);
        const qint64 shift = merged.text.size() - old.starts[i];
        merged.text += QByteArrayView(old.text).sliced(old.starts[i], old.starts[end] - old.starts[i]);
        for (size_t k = i + 1; k <= end; ++k)
            merged.starts.push_back(old.starts[k] + shift);
        i = end;
    };
    size_t merges = 0;
    for (size_t c = 0; c < changed.size(); ++c) {
        const Row& r = changed[c];
        // A PLU logged more than once is read the same each time.
        if (c + 1 < changed.size() && changed[c + 1].number == r.number)
            continue;
        ++merges;
        copyTo(static_cast<size_t>(std::lower_bound(old.numbers.begin() + i, old.numbers.end(), r.number)
                                   - old.numbers.begin()));
        if (i < count && old.numbers[i] == r.number)
            ++i;
        if (r.row >= 0)
            append(merged, r);
    }
    copyTo(count);
    m_spare = std::move(m_names);
    m_names = std::move(merged);
    m_logged = last;
    m_lastMerged = merges;
    return Merge::Done;
}

bool KeptPluNames::readWhole(DbConnections& db, bool keep)
{
    m_names = Names{};
    m_logged = -1;
    m_schemaVersion = -1;
    ++m_wholeReads;
    db::Database& main = db.main();
    db::ReadTransaction state(main);
    const std::optional<qint64> version = schemaVersion(main);
    // The log serves only while all its triggers are there to fill it.
    const schema::Table* log = schema::findTable(kLog);
    qint64 logged = -1;
    if (version && keep && log) {
        QVariantList names;
        QStringList marks;
        for (const schema::Table::Trigger& t : log->triggers) {
            names << t.name;
            marks << QStringLiteral("?");
        }
        names << kLog;
        const qint64 present =
            main.scalar(QStringLiteral("select count(*) from sqlite_master where (type='trigger' and tbl_name='PLU' "
                                       "and name in (%1)) or (type='table' and name=?)")
                            .arg(marks.join(u',')),
                        names, -1)
                .toLongLong();
        if (present == static_cast<qint64>(log->triggers.size()) + 1) {
            const QVariant last = main.scalar(QStringLiteral("select max(CHANGE_No) from PLU_NAMELOG"));
            if (last.isValid())
                logged = last.isNull() ? 0 : last.toLongLong();
        }
    }
    Names names;
    bool ordered = true;
    const bool read = db.QueryZoltDBRows(namesStatement(), {}, [&](const db::Statement& row) {
        const bool plain = plainNumber(row, 1);
        const qint32 number = static_cast<qint32>(row.columnInt64(1));
        // Merged changes take their places by number.
        ordered = ordered && plain && (names.numbers.empty() || names.numbers.back() < number);
        Row r;
        r.row = row.columnInt64(0);
        r.number = number;
        r.hasGroup = row.columnKind(2) == db::Statement::Kind::Integer;
        r.group = r.hasGroup ? row.columnInt64(2) : 0;
        r.hasName = !row.isNull(3);
        if (r.hasName)
            r.name = row.columnUtf8(3);
        append(names, r);
    });
    if (!read)
        return false;
    names.text = db::TextFinder::folded(names.text);
    m_names = std::move(names);
    if (ordered) {
        m_logged = logged;
        m_schemaVersion = version.value_or(-1);
    }
    return true;
}

} // namespace zd
