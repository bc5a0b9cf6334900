#pragma once
// The program-wide values of the report program, set once at start-up
// before any window opens: the root folder and its settings file, the
// language, the language and main database connections, the language texts
// and the fields each report type offers. Every window of the program reads
// them; the main window closes the connections when it unloads.
//
// The program writes no daily log and uses no users database.
#include "common/ErrorReporter.h"
#include "common/LanguageTexts.h"
#include "platform/db.h"
#include "reports/ReportFieldLists.h"

#include <QString>

#include <memory>

class QWidget;

namespace zd::report {

struct ReportProgram {
    // The program's title: the per-user store's application name.
    static constexpr const char* kTitle = "Report";
    // The rows of tbl_LANGUAGE of this program.
    static constexpr const char* kComponent = "Report.EXE";
    // The rows of the window "Global" are the main program's.
    static constexpr const char* kGlobalComponent = "ZOLTDESK.EXE";
    // The error box's title once a report has been shown.
    static constexpr const char* kErrorTitle = "Zoltdesk Report";
    // The lock of the single-instance test in the user's runtime folder.
    static constexpr const char* kInstanceLock = "Report.lock";

    ReportProgram();
    ReportProgram(const ReportProgram&) = delete;
    ReportProgram& operator=(const ReportProgram&) = delete;

    // Root folder, settings file, language, code page, the two databases
    // and the field lists, in this order. False when a database could not
    // be opened; that failure has been reported.
    bool InitApplication();
    // Opens the language database, then the main database; false (and
    // reported) at the first that fails.
    bool OpenDatabases();
    void CloseDatabases();

    // The language column of a Language setting: exactly "English",
    // "Chinese" or "Other", anything else English.
    static QString LanguageOf(const QString& setting);

    // The text of "<form>.<key>" in the language in use: every row of the
    // key joined by CR LF; an empty text when there is none.
    QString GetLangString(const QString& form, const QString& key) const;
    // Translates a window of this program by its name: its caption, the
    // captions of its named controls and menu entries, and the entries of
    // its combo boxes (one per line of their text). Fonts and colours stay
    // as the window has them.
    void SetFormLangString(QWidget* window) const;

    QString programFolder;   // <root>/bin
    QString rootFolder;      // the program folder's parent
    QString settingsPath;    // <root>/Zoltdesk.INI
    QString language = QStringLiteral("English");

    ErrorReporter reporter;
    db::Database languageDb;
    db::Database mainDb;
    std::unique_ptr<LanguageTexts> texts;
    ReportFieldLists availableFields;
};

} // namespace zd::report
