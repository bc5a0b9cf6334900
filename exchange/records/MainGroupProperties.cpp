/*
 * Resolves barcode and label defaults by walking from main group to department to store, stopping
 * at the first level whose BarFormat is neither Null nor -1. The load does all the walking and
 * fills a table plus an index into it, so a later look-up is a single hash access without the
 * database. Look-ups therefore find nothing until a load has run, and each load replaces what the
 * one before it left.
 */
#include "exchange/records/MainGroupProperties.h"

#include "exchange/records/StoredValue.h"
#include "platform/db.h"

namespace zd::records {

namespace {

bool followsLevelAbove(const QVariant& barFormat)
{
    // A Null BarFormat fails the "not -1" test, so it sends the look-up up too.
    return barFormat.isNull() || StoredValue::isMinusOne(barFormat);
}

// The six defaults from columns 1..6 of the statement's current row.
void takeDefaults(MGProperty& row, const db::Statement& stmt, int first)
{
    // The offset is 1 where the key leads the select list (MG, DEPT) and 0 for STORE, which
    // selects no key.
    row.Flag1 = StoredValue::toShort(stmt.column(first));
    row.Flag2 = StoredValue::toShort(stmt.column(first + 1));
    row.BarFlag = StoredValue::toShort(stmt.column(first + 2));
    row.BarFormat = StoredValue::toShort(stmt.column(first + 3));
    const QVariant type = stmt.column(first + 4);
    row.Bar_Type = type.isNull() ? QStringLiteral("0") : type.toString();
    row.LabFormat = StoredValue::toShort(stmt.column(first + 5));
}

} // namespace

std::optional<RecordError> MainGroupProperties::LoadMGProperties(db::Database& db)
{
    m_table.clear();
    m_index.clear();
    db::Statement groups =
        db.prepare(QStringLiteral("SELECT MG_No,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat,DP_No "
                                  "FROM MG ORDER BY MG_No"));
    db::Statement dept =
        db.prepare(QStringLiteral("SELECT DP_No,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat,ST_No "
                                  "FROM DEPT WHERE DP_No=? ORDER BY DP_No"));
    db::Statement store = db.prepare(
        QStringLiteral("SELECT Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat FROM STORE WHERE ST_No=? ORDER BY ST_No"));
    if (!groups.isValid() || !dept.isValid() || !store.isValid())
        return RecordError{QStringLiteral("LoadMGProperties()"), db.lastError()};

    while (groups.step()) {
        MGProperty row;
        row.MainGroup = StoredValue::toShort(groups.column(0));
        // Only BarFormat decides: a group with BarFormat -1 and Flag1 5 loses that 5 to the level
        // above.
        if (!followsLevelAbove(groups.column(4))) {
            takeDefaults(row, groups, 1);
        } else {
            // A missing department or store leaves the row at zeros with an
            // empty barcode type.
            row.Bar_Type.clear();
            const QVariant dpNo = groups.column(7);
            dept.bind({dpNo});
            if (!dpNo.isNull() && dept.step()) {
                if (!followsLevelAbove(dept.column(4))) {
                    takeDefaults(row, dept, 1);
                } else {
                    const QVariant stNo = dept.column(7);
                    store.bind({stNo});
                    // The store is the top level, so its values are taken untested, even a
                    // BarFormat of -1.
                    if (!stNo.isNull() && store.step())
                        takeDefaults(row, store, 0);
                    store.reset();
                }
            }
            dept.reset();
        }
        m_table.push_back(row);
        // Should a number repeat, the index keeps its first row, though the table holds both.
        if (!m_index.contains(row.MainGroup))
            m_index.insert(row.MainGroup, static_cast<int>(m_table.size()) - 1);
    }
    // The loop also ends on a failed step; rows read before it stay in the table.
    if (groups.failed())
        return RecordError{QStringLiteral("LoadMGProperties()"), db.lastError()};
    return std::nullopt;
}

const MGProperty* MainGroupProperties::find(qint16 mainGroup) const
{
    // The pointer goes into the vector, so the next load invalidates it.
    const auto it = m_index.constFind(mainGroup);
    return it == m_index.constEnd() ? nullptr : &m_table[*it];
}

} // namespace zd::records
