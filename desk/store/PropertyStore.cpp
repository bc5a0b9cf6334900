/*
 * Loads and saves the name, number and six barcode defaults of one STORE, DEPT or MG row, and
 * keeps a store number in a settings file. A save first runs its look-ups through exists, then
 * writes: edits go through update, which also demands a changed row, while new rows are plain
 * inserts. The order of the bound values is a contract between defaultValues and every statement
 * that uses it. The settings file functions are static and touch no table.
 */
#include "desk/store/PropertyStore.h"

#include "common/DbConnections.h"
#include "common/IniValues.h"
#include "common/MainSettings.h"
#include "common/TextNumbers.h"
#include "platform/db.h"

namespace zd::desk {

namespace {

// The order must match the placeholders of every INSERT and UPDATE below: Flag1, Flag2, BarFlag,
// BarFormat, Bar_Type, LabFormat. Values are bound by position, so a swap here would put them into
// the wrong columns.
QVariantList defaultValues(const BarcodeDefaults& d)
{
    return {d.flag1, d.flag2, d.barFlag, d.barFormat, d.barType, d.labFormat};
}

// Columns are fetched by name, so their order in the select is free, but each select in read has
// to list all six.
BarcodeDefaults defaultsOf(const db::Recordset& rs)
{
    BarcodeDefaults d;
    d.flag1 = rs.text(QStringLiteral("Flag1"));
    d.flag2 = rs.text(QStringLiteral("Flag2"));
    d.barFlag = static_cast<int>(rs.integer(QStringLiteral("BarFlag")));
    d.barFormat = static_cast<int>(rs.integer(QStringLiteral("BarFormat")));
    d.barType = rs.text(QStringLiteral("Bar_Type"));
    d.labFormat = static_cast<int>(rs.integer(QStringLiteral("LabFormat")));
    return d;
}

} // namespace

PropertyStore::SaveResult PropertyStore::update(const QString& sql, const QVariantList& params)
{
    if (!m_db.QueryZoltDB(sql, params))
        return SaveResult::Failed;
    // An edited row that has gone meanwhile must not count as saved.
    if (m_db.main().changes() == 0) {
        m_db.reporter().report(QStringLiteral("QueryZoltDB ") + sql, QStringLiteral("the row no longer exists"));
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

PropertyStore::PropertyStore(DbConnections& db) : m_db(db) {}

std::optional<PropertyRow> PropertyStore::read(PropertyLevel level, int number)
{
    QString sql;
    QString numberColumn;
    QString nameColumn;
    QVariantList params;
    switch (level) {
    case PropertyLevel::MainGroup:
        sql = QStringLiteral("select MG_No,MG_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat from MG "
                             "where MG_No = ?");
        numberColumn = QStringLiteral("MG_No");
        nameColumn = QStringLiteral("MG_Name");
        params << number;
        break;
    case PropertyLevel::Dept:
        sql = QStringLiteral("select DP_No,DP_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat from DEPT "
                             "where DP_No = ?");
        numberColumn = QStringLiteral("DP_No");
        nameColumn = QStringLiteral("DP_Name");
        params << number;
        break;
    // No condition and no parameter: the number argument is ignored and the first row returned is
    // used.
    case PropertyLevel::Store:
        sql = QStringLiteral("select ST_No,ST_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat from STORE");
        numberColumn = QStringLiteral("ST_No");
        nameColumn = QStringLiteral("ST_Name");
        break;
    }
    // A failed query and an empty result look the same to the caller, nullopt in both cases.
    auto rs = m_db.QueryZoltDB(sql, params);
    if (!rs || rs->recordCount() == 0)
        return std::nullopt;
    PropertyRow row;
    row.number = static_cast<int>(rs->integer(numberColumn));
    row.name = rs->text(nameColumn);
    row.defaults = defaultsOf(*rs);
    return row;
}

// Expects a count(*) query with one placeholder. Such a query yields a row even when nothing
// matches, so the count itself decides: 0 gives false, 3 gives true. nullopt means the query
// failed, and each caller chooses what that means for its save.
std::optional<bool> PropertyStore::exists(const QString& sql, int number)
{
    auto rs = m_db.QueryZoltDB(sql, {number});
    if (!rs)
        return std::nullopt;
    return rs->recordCount() > 0 && rs->value(0).toLongLong() > 0;
}

PropertyStore::SaveResult PropertyStore::saveMainGroup(bool addNew, int oldId, int deptId, int number,
                                                       const QString& name, const BarcodeDefaults& defaults)
{
    // An edit that keeps its number skips this look-up, because the row would find itself: group 5
    // saved again as 5 would be refused as a duplicate.
    if (addNew || number != oldId) {
        // A failed look-up goes on to the save, which the table's key guards.
        if (exists(QStringLiteral("select count(*) from MG where MG_No = ?"), number).value_or(false))
            return SaveResult::NumberExists;
    }
    // Only a changed number can orphan rows. Changing group 5 to 8 while a PLU has PLU_MG 5 ends
    // in NumberInUse. Here a failed look-up stops the save, since references could not be ruled
    // out.
    if (!addNew && number != oldId) {
        const auto used = exists(QStringLiteral("select count(*) from PLU where PLU_MG = ?"), oldId);
        if (!used)
            return SaveResult::Failed;
        if (*used)
            return SaveResult::NumberInUse;
    }
    // Both statements begin with name and number, so the two branches share this start and append
    // the rest in their own order.
    QVariantList params{name, number};
    if (addNew) {
        // Streaming one list into another appends its elements, so this makes 2 + 1 + 6 = 9 values
        // for the nine placeholders.
        params << deptId << defaultValues(defaults);
        return m_db.QueryZoltDB(QStringLiteral("INSERT INTO MG (MG_Name, MG_No, DP_No, Flag1, Flag2, BarFlag, "
                                               "BarFormat, Bar_Type, LabFormat) VALUES (?,?,?,?,?,?,?,?,?)"),
                                params)
                   ? SaveResult::Saved
                   : SaveResult::Failed;
    }
    // The old number comes last for the WHERE, as the row still carries it while MG_No is being
    // set. deptId is not used here: an edit leaves the group in its department.
    params << defaultValues(defaults) << oldId;
    return update(QStringLiteral("UPDATE MG SET MG_Name = ?, MG_No = ?, Flag1 = ?, Flag2 = ?, "
                                 "BarFlag = ?, BarFormat = ?, Bar_Type = ?, LabFormat = ? WHERE MG_No = ?"),
                  params);
}

PropertyStore::SaveResult PropertyStore::saveDept(bool addNew, int oldId, int storeId, int number,
                                                  const QString& name, const BarcodeDefaults& defaults,
                                                  bool withMainGroup, const QString& mainGroupName)
{
    if (addNew || number != oldId) {
        if (exists(QStringLiteral("select count(*) from DEPT where DP_No = ?"), number).value_or(false))
            return SaveResult::NumberExists;
    }
    if (!addNew && number != oldId) {
        // Two tables refer to a department: its main groups and its DEPT_SECT links. Either one
        // blocks a new number, and if either look-up fails the save ends in Failed.
        const auto groups = exists(QStringLiteral("select count(*) from MG where DP_No = ?"), oldId);
        const auto links = exists(QStringLiteral("select count(*) from DEPT_SECT where DEPT_No = ?"), oldId);
        if (!groups || !links)
            return SaveResult::Failed;
        if (*groups || *links)
            return SaveResult::NumberInUse;
    }
    // storeId, withMainGroup and mainGroupName matter only for a new department; an edit ignores
    // them.
    if (!addNew) {
        QVariantList params{name, number};
        params << defaultValues(defaults) << oldId;
        return update(QStringLiteral("UPDATE DEPT SET DP_Name = ?, DP_No = ?, Flag1 = ?, Flag2 = ?, "
                                     "BarFlag = ?, BarFormat = ?, Bar_Type = ?, LabFormat = ? WHERE DP_No = ?"),
                      params);
    }
    // Covers both inserts, so a department whose main group could not be added is not kept. Each
    // early return below leaves without a commit.
    db::Transaction tx(m_db.main());
    QVariantList params{name, number};
    params << defaultValues(defaults) << storeId;
    if (!m_db.QueryZoltDB(QStringLiteral("INSERT INTO DEPT (DP_Name, DP_No, Flag1, Flag2, BarFlag, BarFormat, "
                                         "Bar_Type, LabFormat, ST_No) VALUES (?,?,?,?,?,?,?,?,?)"),
                          params))
        return SaveResult::Failed;
    if (withMainGroup) {
        // A result below 1 counts as no usable number and gives up the department too. The new
        // group is tied to the department by number, the DP_No just inserted.
        const int mg = m_db.FindMinUnusedID(QStringLiteral("MG"), QStringLiteral("MG_No"));
        if (mg < 1 || !m_db.QueryZoltDB(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (?,?,?)"),
                                        {mg, number, mainGroupName}))
            return SaveResult::Failed;
    }
    return tx.commit() ? SaveResult::Saved : SaveResult::Failed;
}

// ST_No is not written, so the store keeps its number. With an empty STORE table no row changes
// and update returns Failed.
PropertyStore::SaveResult PropertyStore::saveStore(const QString& name, const BarcodeDefaults& defaults)
{
    QVariantList params{name};
    params << defaultValues(defaults);
    return update(QStringLiteral("UPDATE STORE SET ST_Name = ?, Flag1 = ?, Flag2 = ?, BarFlag = ?, "
                                 "BarFormat = ?, Bar_Type = ?, LabFormat = ?"),
                  params);
}

QString PropertyStore::readStoreId(const QString& iniPath)
{
    // Reading applies the same conversion as writing, so a value edited by hand in the file comes
    // back in the same form. Format g with 15 digits drops trailing zeros: 12.50 reads as 12.5,
    // and 12 stays 12 without a decimal point.
    const double v = TextNumbers::leadingNumber(
        IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("StoreID"), iniPath, 255));
    return QString::number(v, 'g', 15);
}

bool PropertyStore::writeStoreId(const QString& iniPath, const QString& typed, ErrorReporter& reporter)
{
    const double v = TextNumbers::leadingNumber(typed);
    return MainSettings::writeKey(iniPath, QStringLiteral("Setting"), QStringLiteral("StoreID"),
                                  QString::number(v, 'g', 15), reporter);
}

} // namespace zd::desk
