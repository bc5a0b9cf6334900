#pragma once
// The plain words of the error boxes. A failure is logged under its routine
// and arguments ("MakeDir /r/ZOLTCOREDB_BAK"), which is what support reads in
// the log but tells a shop nothing. The box says instead what failed, in the
// words of the shared language rows "ErrorReporter.<routine>" (component
// ZOLTDESK.EXE), with the routine's arguments in %1, %2, ..., followed by the
// system's reason: "The folder /r/ZOLTCOREDB_BAK cannot be made: Read-only
// file system". The database's fixed reasons ("file is not a database") are
// put in the table's words too.
//
// The buttons of every message box (OK, Yes, No, Cancel) take their words
// from the shared rows "MessageBox.<button>" of the same component, so that
// a box reads in the user's language as a whole.
//
// A program reads the rows once, when its language database opens, and
// installs them for every reporter and box of the process (the libraries it
// loads included); until then a box shows the reason as it stands and the
// toolkit's own button words.
#include <QHash>
#include <QString>
#include <QStringList>

namespace zd {
namespace db {
class Database;
}

class ErrorTexts {
public:
    static constexpr const char* kComponent = "ZOLTDESK.EXE";
    static constexpr const char* kWindow = "ErrorReporter";
    static constexpr const char* kButtonWindow = "MessageBox";

    // The rows of the two windows in the language's column (English where
    // that column is empty); an empty set when the database cannot be read.
    static ErrorTexts read(db::Database& languageDb, const QString& language);
    // The set the reporters of this process use.
    static void install(const ErrorTexts& texts);
    // Reads and installs them: what a program does once its language
    // database is open.
    static void installFrom(db::Database& languageDb, const QString& language)
    {
        install(read(languageDb, language));
    }
    static ErrorTexts installed();

    // A routine's name and arguments as error sources are written:
    // "Name (a, b)", "Name(a,b)", "Name argument" or "Name".
    struct Source {
        QString routine;
        QStringList arguments;
    };
    static Source parse(const QString& source);

    bool isEmpty() const { return m_rows.isEmpty() && m_buttons.isEmpty(); }
    // A row of the window by its key; empty when missing.
    QString text(const QString& key) const { return m_rows.value(key); }
    void setText(const QString& key, const QString& text) { m_rows.insert(key, text); }
    // The words of a message box's button by its key ("cmdOK", "cmdYes",
    // "cmdNo", "cmdCancel"); empty when missing.
    QString buttonText(const QString& key) const { return m_buttons.value(key); }

    // What failed, in plain words, for the source; empty when no row names
    // its routine.
    QString whatFailed(const QString& source) const;
    // The reason in plain words: the database's fixed texts become the
    // table's, any other reason stays as it stands.
    QString reason(const QString& description) const;
    // "<what failed>: <reason>" (the reason's further lines below it), or the
    // reason alone when there is no plain text for what failed.
    QString line(const QString& whatFailed, const QString& description) const;
    // The box's text for a failure reported under the source.
    QString boxText(const QString& source, const QString& description) const
    {
        return line(whatFailed(source), description);
    }

private:
    QHash<QString, QString> m_rows;
    QHash<QString, QString> m_buttons;
};

} // namespace zd
