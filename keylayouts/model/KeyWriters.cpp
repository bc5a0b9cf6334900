/*
 * Stores key assignments by deleting rows and inserting them again inside
 * PadmapSession::writeInTransaction. Each writer passes its steps as a lambda, and returning false
 * from it rolls everything back, the deletes included. The page and layout key of a new row are
 * chosen by the writer, the other values come from the entry.
 */
#include "keylayouts/model/KeyWriters.h"

#include "common/TextNumbers.h"
#include "keylayouts/model/KeyLayout.h"
#include "keylayouts/model/KeyTable.h"
#include "keylayouts/model/PadmapSession.h"

namespace zd::padmap {
namespace {

const QString kInsert = QStringLiteral(
    "insert into PADMAP(SC_IP,PKEY_No,PKEY_PageNo,PKEY_LayNo,PKEY_KeySwitch,PKEY_Status,PKEY_CSize,PKEY_Name,"
    "PKEY_Refer,Comm_Name) values (?,?,?,?,?,?,?,?,?,?)");

// PKEY_Refer is a number; a row read with NULL there goes back as 0.
qint64 referValue(const QString& refer)
{
    return TextNumbers::roundHalfEven(TextNumbers::leadingNumber(refer));
}

// The values stand in the column order of kInsert, so the two must be changed together.
bool insertEntry(db::Database& db, const QString& ip, const KeyEntry& e, int pageNo, int layNo)
{
    return db.exec(kInsert, {ip, e.PKEY_No, pageNo, layNo, e.PKEY_KeySwitch, e.PKEY_Status, e.PKEY_CSize,
                             e.PKEY_Name, referValue(e.PKEY_Refer), e.Comm_Name});
}

bool isAssignment(const KeyEntry& e)
{
    if (!e.isFunction())
        return e.PKEY_KeySwitch >= 1;
    return e.PKEY_KeySwitch != 0 || !e.PKEY_Name.trimmed().isEmpty();
}

} // namespace

bool KeyWriters::SavePDMTable(PadmapSession& session, const QString& ip, const KeyTable& table)
{
    return session.writeInTransaction(QStringLiteral("SavePDMTable(%1)").arg(ip), [&](db::Database& db) {
        if (!db.exec(QStringLiteral("delete from PADMAP where SC_IP=?"), {ip}))
            return false;
        for (const KeyEntry& e : table.entries()) {
            // An entry with a key switch of 0 or below is skipped, which is no failure. The test
            // is narrower than isAssignment: a named function entry of code 0 is left out here but
            // written by SavePDMKey.
            if (e.PKEY_KeySwitch > 0 && !insertEntry(db, ip, e, 0, e.PKEY_LayNo))
                return false;
        }
        return true;
    });
}

bool KeyWriters::SavePDMKey(PadmapSession& session, const QString& ip, int layoutKey, const KeyTable& table)
{
    return session.writeInTransaction(QStringLiteral("SavePDMKey(%1, %2)").arg(ip).arg(layoutKey), [&](db::Database& db) {
        for (int page = 1; page <= KeyLayout::kPages; ++page) {
            const int keyNo = KeyLayout::keyNo(page, layoutKey);
            const KeyEntry* e = table.find(keyNo);
            if (!e)
                continue;
            // The delete runs before isAssignment is asked, so a page that was emptied in the
            // table loses its stored row.
            if (!db.exec(QStringLiteral("delete from PADMAP where SC_IP=? and PKEY_No=?"), {ip, keyNo}))
                return false;
            if (isAssignment(*e) && !insertEntry(db, ip, *e, page, layoutKey))
                return false;
        }
        return true;
    });
}

bool KeyWriters::DeleteAll(PadmapSession& session, const QString& ip)
{
    return session.writeInTransaction(QStringLiteral("DeleteAllPDM(%1)").arg(ip), [&](db::Database& db) {
        return db.exec(QStringLiteral("delete from PADMAP where SC_IP=?"), {ip});
    });
}

} // namespace zd::padmap
