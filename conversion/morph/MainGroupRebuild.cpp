#include "conversion/morph/MainGroupRebuild.h"

#include "platform/db.h"

namespace zd::morph {

qint64 MainGroupRebuild::departmentOf(qint64 mainGroup)
{
    if (mainGroup <= 99)
        return mainGroup;
    return QString::number(mainGroup).left(2).toLongLong();
}

bool MainGroupRebuild::ReBuildMG(db::Database& db, QString* error)
{
    auto fail = [&] {
        *error = db.lastError();
        return false;
    };
    db::Transaction tx(db);
    if (!tx.isActive())
        return fail();
    const auto groups = db.query(QStringLiteral("SELECT DISTINCT PLU_MG FROM PLU WHERE PLU_MG IS NOT NULL ORDER BY PLU_MG"));
    if (!groups)
        return fail();
    // New departments belong to the shop's store, so that the store tree shows them.
    const QVariant store = db.scalar(QStringLiteral("SELECT MIN(ST_No) FROM STORE"));
    db::Statement findGroup = db.prepare(QStringLiteral("SELECT DP_No FROM MG WHERE MG_No = ?"));
    db::Statement findDept = db.prepare(QStringLiteral("SELECT 1 FROM DEPT WHERE DP_No = ?"));
    db::Statement addDept = db.prepare(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No, BarFormat) VALUES (?, ?, ?, -1)"));
    db::Statement addGroup = db.prepare(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (?, ?, ?, -1)"));
    if (!findGroup.isValid() || !findDept.isValid() || !addDept.isValid() || !addGroup.isValid())
        return fail();
    for (const QVariantList& row : groups->rows()) {
        const qint64 group = row.value(0).toLongLong();
        if (!findGroup.bind({group}))
            return fail();
        const bool groupExists = findGroup.step();
        const QVariant groupDept = groupExists ? findGroup.column(0) : QVariant();
        const bool failed = findGroup.failed();
        findGroup.reset();
        if (failed)
            return fail();
        if (groupExists && groupDept.isNull())
            continue; // a group without a department asks for none
        const qint64 dept = groupExists ? groupDept.toLongLong() : departmentOf(group);
        if (!findDept.bind({dept}))
            return fail();
        const bool deptExists = findDept.step();
        const bool deptFailed = findDept.failed();
        findDept.reset();
        if (deptFailed)
            return fail();
        if (!deptExists && !addDept.exec({dept, QStringLiteral("Dept%1").arg(dept), store}))
            return fail();
        if (!groupExists && !addGroup.exec({group, dept, QStringLiteral("MG%1").arg(group)}))
            return fail();
    }
    return tx.commit() || fail();
}

} // namespace zd::morph
