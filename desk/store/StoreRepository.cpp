/*
 * Runs the queries that fill the store tree and the statements that change its rows. STORE, DEPT,
 * MG and PLU form a chain in which each child row holds its parent's number, so inserts go from
 * parent to child and deletes from child to parent. Changes that take several statements commit
 * only after the last one succeeded. The object keeps nothing but the connections, so each call
 * sees the tables as they are at that moment.
 */
#include "desk/store/StoreRepository.h"

#include "common/DbConnections.h"
#include "exchange/records/MainGroupRows.h"
#include "platform/db.h"

#include <QStringList>

namespace zd::desk {

StoreRepository::StoreRepository(DbConnections& db) : m_db(db) {}

// Can be called repeatedly: once STORE has a row it returns before writing anything, even if DEPT
// or MG is empty.
bool StoreRepository::ensureDefaultRows(const DefaultNames& names)
{
    auto rs = m_db.QueryZoltDB(QStringLiteral("select ST_No, ST_Name from STORE"));
    if (!rs)
        return false;
    if (rs->recordCount() > 0)
        return true;
    // A main group whose barcode format is found nowhere up the tree builds
    // no scale record, so a PLU of a fresh root could never be sent. The
    // store takes what the property dialogs propose (the first EAN format
    // and label format in use, flag codes 0); the department and the main
    // group follow it (-1).
    const QVariantList defaults = records::MainGroupRows::StoreDefaults(m_db.main());
    db::Transaction tx(m_db.main());
    // The name fills the first placeholder and the defaults the other three, so StoreDefaults has
    // to deliver BarFormat, Bar_Type and LabFormat in that order. The chain of || stops at the
    // first failed insert.
    if (!m_db.QueryZoltDB(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, "
                                         "LabFormat) VALUES (1, ?, '0', '0', 0, ?, ?, ?)"),
                          QVariantList{names.store} + defaults) ||
        !m_db.QueryZoltDB(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No, BarFormat) VALUES (1, ?, 1, -1)"),
                          {names.dept}) ||
        !m_db.QueryZoltDB(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (1, 1, ?, -1)"),
                          {names.mainGroup}))
        return false;
    return tx.commit();
}

// Runs one query for the store, one for its departments and, with useMainGroup, one more per
// department: five departments take seven queries. A failure at any point drops the partly built
// result, so the caller cannot mistake it for a full tree. No query sorts, so the nodes come in
// the order the database returns them.
std::optional<StoreHierarchy> StoreRepository::load(bool useMainGroup)
{
    auto store = m_db.QueryZoltDB(QStringLiteral("select ST_No, ST_Name from STORE"));
    if (!store || store->recordCount() == 0)
        return std::nullopt;
    StoreHierarchy h;
    h.storeNumber = static_cast<int>(store->integer(QStringLiteral("ST_No")));
    h.storeName = store->text(QStringLiteral("ST_Name"));

    auto depts = m_db.QueryZoltDB(QStringLiteral("select DP_No, DP_Name from DEPT where ST_No = ?"), {h.storeNumber});
    if (!depts)
        return std::nullopt;
    for (; !depts->eof(); depts->moveNext()) {
        StoreHierarchy::Dept d;
        d.number = static_cast<int>(depts->integer(QStringLiteral("DP_No")));
        d.name = depts->text(QStringLiteral("DP_Name"));
        // Without main groups the list stays empty and the departments become the leaves of the
        // tree.
        if (useMainGroup) {
            auto groups = m_db.QueryZoltDB(QStringLiteral("select MG_No, MG_Name from MG where DP_No = ?"), {d.number});
            if (!groups)
                return std::nullopt;
            for (; !groups->eof(); groups->moveNext())
                d.mainGroups.push_back({static_cast<int>(groups->integer(QStringLiteral("MG_No"))),
                                        groups->text(QStringLiteral("MG_Name"))});
        }
        h.depts.push_back(std::move(d));
    }
    return h;
}

// The image selects the table as well as the icon, so the cases must stay in step with
// StoreTreeView::Image. Any other image returns false without running a statement.
bool StoreRepository::rename(int image, int number, const QString& text)
{
    QString sql;
    switch (image) {
    case 1: sql = QStringLiteral("UPDATE STORE SET ST_Name = ? WHERE ST_No = ?"); break;
    case 2: sql = QStringLiteral("UPDATE DEPT SET DP_Name = ? WHERE DP_No = ?"); break;
    case 3: sql = QStringLiteral("UPDATE MG SET MG_Name = ? WHERE MG_No = ?"); break;
    default: return false;
    }
    return m_db.QueryZoltDB(sql, {text, number}).has_value();
}

bool StoreRepository::moveMainGroup(int mainGroup, int dept)
{
    return m_db.QueryZoltDB(QStringLiteral("UPDATE MG SET DP_No = ? WHERE MG_No = ?"), {dept, mainGroup}).has_value();
}

// The PLUs must go first: their subquery finds them through the department's MG rows. With the
// groups deleted before, it would match nothing and the PLUs would stay behind.
bool StoreRepository::deleteDept(int dept)
{
    db::Transaction tx(m_db.main());
    if (!m_db.QueryZoltDB(QStringLiteral("DELETE FROM PLU WHERE PLU_MG IN (SELECT MG_No FROM MG WHERE DP_No = ?)"),
                          {dept}) ||
        !m_db.QueryZoltDB(QStringLiteral("DELETE FROM MG WHERE DP_No = ?"), {dept}) ||
        !m_db.QueryZoltDB(QStringLiteral("DELETE FROM DEPT WHERE DP_No = ?"), {dept}))
        return false;
    return tx.commit();
}

bool StoreRepository::deleteMainGroup(int mainGroup)
{
    db::Transaction tx(m_db.main());
    if (!m_db.QueryZoltDB(QStringLiteral("DELETE FROM PLU WHERE PLU_MG = ?"), {mainGroup}) ||
        !m_db.QueryZoltDB(QStringLiteral("DELETE FROM MG WHERE MG_No = ?"), {mainGroup}))
        return false;
    return tx.commit();
}

// Does not change anything when the department already has a group. Otherwise it adds one, and
// nullopt means that a query, the number search or the commit failed.
std::optional<int> StoreRepository::mainGroupForNewPlu(int dept, const QString& defaultName, bool* created)
{
    // Cleared before the first query, so every path except a committed new group leaves it false.
    if (created)
        *created = false;
    auto rs = m_db.QueryZoltDB(QStringLiteral("select MG_No from MG where DP_No = ?"), {dept});
    if (!rs)
        return std::nullopt;
    if (rs->recordCount() > 0)
        return static_cast<int>(rs->integer(QStringLiteral("MG_No")));
    // Opened before the number is looked up, so that the search and the insert that uses its
    // result belong to one transaction.
    db::Transaction tx(m_db.main());
    const int number = m_db.FindMinUnusedID(QStringLiteral("MG"), QStringLiteral("MG_No"));
    if (number < 1)
        return std::nullopt;
    if (!m_db.QueryZoltDB(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (?, ?, ?)"),
                          {number, dept, defaultName}) ||
        !tx.commit())
        return std::nullopt;
    // Set only after the commit, so the caller does not add a tree node for a group that was not
    // stored.
    if (created)
        *created = true;
    return number;
}

// The caller names the columns that fill number and name, and both must appear in its select. Only
// the first row is used; a failed query and no row both give nullopt.
std::optional<NamedRow> StoreRepository::readRow(const QString& sql, const QVariantList& params,
                                                 const QString& numberColumn, const QString& nameColumn)
{
    auto rs = m_db.QueryZoltDB(sql, params);
    if (!rs || rs->recordCount() == 0)
        return std::nullopt;
    return NamedRow{static_cast<int>(rs->integer(numberColumn)), rs->text(nameColumn)};
}

// There is no condition, so with several store rows this is whichever the database returns first.
std::optional<NamedRow> StoreRepository::readStore()
{
    return readRow(QStringLiteral("select ST_No, ST_Name from STORE"), {}, QStringLiteral("ST_No"),
                   QStringLiteral("ST_Name"));
}

std::optional<NamedRow> StoreRepository::readDept(int dept)
{
    return readRow(QStringLiteral("select DP_No, DP_Name from DEPT where DP_No = ?"), {dept}, QStringLiteral("DP_No"),
                   QStringLiteral("DP_Name"));
}

std::optional<NamedRow> StoreRepository::readMainGroup(int mainGroup)
{
    return readRow(QStringLiteral("select MG_No, MG_Name from MG where MG_No = ?"), {mainGroup},
                   QStringLiteral("MG_No"), QStringLiteral("MG_Name"));
}

std::optional<int> StoreRepository::deptOfMainGroup(int mainGroup)
{
    // Borrows readRow with the department as the number column; MG_No merely fills the name, which
    // is dropped. For main group 12 in department 3 the row's number is 3, and that is returned.
    const std::optional<NamedRow> row = readRow(QStringLiteral("select MG_No, DP_No from MG where MG_No = ?"),
                                                {mainGroup}, QStringLiteral("DP_No"), QStringLiteral("MG_No"));
    return row ? std::optional<int>(row->number) : std::nullopt;
}

} // namespace zd::desk
