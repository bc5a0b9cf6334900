#pragma once
// The import of translations from another language database: every row of
// its tbl_LANGUAGE that holds a translation in Other sets Other of the rows
// of the target's tbl_LANGUAGE with the same E_NAME and Caption. No row is
// added. The source is opened for reading only and read whole before the
// target is touched; the target is written in one transaction through one
// prepared statement, so an import either lands whole or not at all.
#include <QString>

#include <functional>

namespace zd::db {
class Database;
}

namespace zd::tongue {

class ZolttongueSession;

struct ImportResult {
    enum class Outcome {
        NotRun,   // a file name was empty: nothing was opened
        Done,
        Failed,   // reported once; the target is as it was
    };
    Outcome outcome = Outcome::NotRun;
    int translations = 0;  // source rows with a translation
    int written = 0;       // target rows whose translation was set
};

class LanguageImport {
public:
    explicit LanguageImport(ZolttongueSession& session) : m_session(session) {}

    // The window's file names at load: the source of the last import
    // ([LanguageDB] OriginalDBFileNM), and the suite's own language database.
    QString SavedSource() const;
    QString DefaultTarget() const;
    // Writes the trimmed names that are not empty to [LanguageDB]
    // OriginalDBFileNM and TargetlDBFileNM.
    void SaveDBFileNames(const QString& source, const QString& target);

    // Called after each translation written with the number written so far
    // and the progress text.
    using Progress = std::function<void(int translations, const QString& status)>;

    // "Input": saves the file names, then imports. Texts from the language
    // table's "Global" rows: "Updating" before each row, "UpdateFinish" after
    // the count at the end (resultText).
    ImportResult Run(const QString& source, const QString& target, const Progress& progress = {});

    QString ProgressText(const QString& eName, const QString& caption, const QString& other) const;
    QString ResultText(const ImportResult& result) const;
    // What a failed import means: nothing was written.
    QString NothingImportedText() const;

private:
    // The source or target file's language table, checked; false (reported
    // under routine(file,True)) when it cannot be opened or has none.
    bool OpenLanguageFile(db::Database& db, const QString& file, bool readOnly, const QString& routine);

    ZolttongueSession& m_session;
};

} // namespace zd::tongue
