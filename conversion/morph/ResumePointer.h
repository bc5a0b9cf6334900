#pragma once
// The update file's resume pointer is [Global] FileLineFlag of the
// conversion settings file. An import keeps the pointer its rows bring in
// the table RESUME_POINTER, in the rows' own transaction, writes it to the
// settings file after the commit and then drops the row. A row found later
// is a pointer the settings file never got (the program was killed between
// the two, or the file could not be written): Settle brings the settings
// file in step before anything reads the pointer. The rows and the pointer
// thus move together, whatever ends the program and wherever.
#include <QString>

#include <optional>

namespace zd::db {
class Database;
}

namespace zd::morph {

class ResumePointer {
public:
    // Inside the import's transaction; the table is made when an older root
    // lacks it. False with the reason.
    static bool Keep(db::Database& db, qint32 pointer, QString* error);
    // Writes a kept pointer to the settings file and drops it. The reason
    // when that fails (the pointer stays kept); nullopt when the file is in
    // step.
    static std::optional<QString> Settle(db::Database& db, const QString& convertIni);
    // The pointer starts again at 0: a kept one no longer counts. False with
    // the reason.
    static bool Forget(db::Database& db, QString* error);
    // The kept pointer, when there is one.
    static std::optional<qint32> Kept(db::Database& db);
};

} // namespace zd::morph
