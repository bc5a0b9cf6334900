/*
 * Parks one number in a database table until it has reached an ini file. Keep overwrites the
 * parked row, and Settle reads it through Kept, copies it out and deletes it through Forget. Kept
 * and Forget take a missing table for an empty one; Keep creates it.
 */
#include "conversion/morph/ResumePointer.h"

#include "common/Schema.h"
#include "platform/db.h"
#include "platform/inifile.h"

namespace zd::morph {
namespace {

const QString kTable = QStringLiteral("RESUME_POINTER");

} // namespace

bool ResumePointer::Keep(db::Database& db, qint32 pointer, QString* error)
{
    const schema::Table* table = schema::findTable(kTable);
    if (!table) {
        *error = QStringLiteral("the schema has no table %1").arg(kTable);
        return false;
    }
    if (!db.tableExists(kTable)) {
        for (const QString& sql : schema::createStatements(*table)) {
            if (!db.exec(sql)) {
                *error = db.lastError();
                return false;
            }
        }
    }
    // The fixed ID 1 is the one Kept asks for; replacing an earlier pointer relies on ID being
    // unique in the table.
    if (!db.exec(QStringLiteral("INSERT OR REPLACE INTO RESUME_POINTER (ID, FileLineFlag) VALUES (1, ?)"),
                 {static_cast<qint64>(pointer)})) {
        *error = db.lastError();
        return false;
    }
    return true;
}

std::optional<qint32> ResumePointer::Kept(db::Database& db)
{
    if (!db.tableExists(kTable))
        return std::nullopt;
    const QVariant value = db.scalar(QStringLiteral("SELECT FileLineFlag FROM RESUME_POINTER WHERE ID = 1"));
    if (value.isNull())
        return std::nullopt;
    return static_cast<qint32>(value.toLongLong());
}

std::optional<QString> ResumePointer::Settle(db::Database& db, const QString& convertIni)
{
    const std::optional<qint32> kept = Kept(db);
    if (!kept)
        return std::nullopt;
    QString error;
    // The file comes before the delete, as the reverse order could lose the pointer between the
    // two. A failure must return some text even when the error came back empty, because nullopt
    // means success.
    if (!ini::writeString(convertIni, QStringLiteral("Global"), QStringLiteral("FileLineFlag"),
                          QString::number(*kept), &error))
        return error.isEmpty() ? QStringLiteral("%1 cannot be written").arg(convertIni) : error;
    // Killed here, the same pointer is written again at the next start.
    if (!Forget(db, &error))
        return error;
    return std::nullopt;
}

bool ResumePointer::Forget(db::Database& db, QString* error)
{
    if (!db.tableExists(kTable))
        return true;
    if (!db.exec(QStringLiteral("DELETE FROM RESUME_POINTER"))) {
        *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace zd::morph
