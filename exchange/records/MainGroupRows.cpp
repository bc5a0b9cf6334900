#include "exchange/records/MainGroupRows.h"

#include "platform/db.h"

namespace zd::records {

qint64 MainGroupRows::DepartmentFor(qint64 mainGroup)
{
    if (mainGroup <= 99)
        return mainGroup;
    return QString::number(mainGroup).left(2).toLongLong();
}

QVariantList MainGroupRows::StoreDefaults(db::Database& db)
{
    const QVariant format = db.scalar(
        QStringLiteral("SELECT MIN(BAR_Code) FROM BARCODE_LIST WHERE IsUsed <> 0 AND BAR_Type = 'EAN' AND BAR_Code >= 0"));
    const QVariant label = db.scalar(QStringLiteral("SELECT MIN(TGS_Code) FROM TAGCRAFT WHERE TGS_Code > 0"));
    const bool haveFormat = !format.isNull();
    return {haveFormat ? format : QVariant(-1), haveFormat ? QVariant(QStringLiteral("EAN")) : QVariant(),
            label.isNull() ? QVariant(0) : label};
}

bool MainGroupRows::ReBuildMG(db::Database& db, QString* error)
{
    auto failed = [&] {
        if (error)
            *error = db.lastError();
        return false;
    };
    const auto groups = db.query(QStringLiteral("SELECT PLU_MG FROM PLU WHERE PLU_MG >= 1 GROUP BY PLU_MG"));
    if (!groups)
        return failed();
    db::Transaction transaction(db);
    // New departments belong to the shop's store, so that the store tree
    // shows them; new rows follow the level above for their barcode and
    // label defaults.
    QVariant store = db.scalar(QStringLiteral("SELECT MIN(ST_No) FROM STORE"));
    bool madeStore = false;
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
        const auto deptRow = db.query(QStringLiteral("SELECT ST_No FROM DEPT WHERE DP_No = ?"), {dept});
        if (!deptRow)
            return failed();
        const bool newDept = deptRow->recordCount() == 0;
        const bool storeless = !newDept && deptRow->rows().front().value(0).isNull();
        // Without a store a department, and every group in it, finds no
        // barcode format up the tree and their PLUs no scale record: the store
        // comes first, with the formats the property dialogs propose, and
        // takes the departments an earlier import left without one.
        if ((newDept || storeless) && store.isNull()) {
            const QVariantList defaults = StoreDefaults(db);
            store = 1;
            madeStore = true;
            if (!db.exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, "
                                        "LabFormat) VALUES (?, ?, '0', '0', 0, ?, ?, ?)"),
                         QVariantList{store, QStringLiteral("Store%1").arg(store.toLongLong())} + defaults))
                return failed();
        }
        if (storeless && madeStore
            && !db.exec(QStringLiteral("UPDATE DEPT SET ST_No = ? WHERE DP_No = ?"), {store, dept}))
            return failed();
        if (newDept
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
