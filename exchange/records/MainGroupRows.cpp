#include "exchange/records/MainGroupRows.h"

#include "platform/db.h"

namespace zd::records {

qint64 MainGroupRows::DepartmentFor(qint64 mainGroup)
{
    if (mainGroup <= 99)
        return mainGroup;
    return QString::number(mainGroup).left(2).toLongLong();
}

bool MainGroupRows::ReBuildMG(db::Database& db, QString* error)
{
    auto failed = [&] {
        if (error)
            *error = db.lastError();
        return false;
    };
    const auto groups = db.query(QStringLiteral("SELECT PLU_MG FROM PLU WHERE PLU_MG IS NOT NULL GROUP BY PLU_MG"));
    if (!groups)
        return failed();
    db::Transaction transaction(db);
    // New departments belong to the shop's store, so that the store tree
    // shows them; new rows follow the level above for their barcode and
    // label defaults.
    const QVariant store = db.scalar(QStringLiteral("SELECT MIN(ST_No) FROM STORE"));
    for (const QVariantList& row : groups->rows()) {
        const qint64 group = row.value(0).toLongLong();
        const auto mg = db.query(QStringLiteral("SELECT DP_No FROM MG WHERE MG_No = ?"), {group});
        if (!mg)
            return failed();
        const bool known = mg->recordCount() > 0;
        // A group whose department number is empty has no department to make.
        if (known && mg->rows().front().value(0).isNull())
            continue;
        const qint64 dept = known ? mg->rows().front().value(0).toLongLong() : DepartmentFor(group);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DP_No = ?"), {dept}).toInt() == 0
            && !db.exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No, BarFormat) VALUES (?, ?, ?, -1)"),
                        {dept, QStringLiteral("Dept%1").arg(dept), store}))
            return failed();
        if (!known
            && !db.exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (?, ?, ?, -1)"),
                        {group, dept, QStringLiteral("MG%1").arg(group)}))
            return failed();
    }
    return transaction.commit() || failed();
}

} // namespace zd::records
