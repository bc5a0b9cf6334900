#pragma once
// The program-wide values of the batch price tool, set once at start-up
// before its window opens: folders and settings, the three databases, the
// language texts of "Repricer.EXE", the rights of the user who logged in, the
// PLU field table and the fonts in use. The tool lies in the main program's
// folder and writes into the main program's daily log, every statement it
// runs included; its error boxes are titled like the main program's.
#include "common/DailyLog.h"
#include "common/DbConnections.h"
#include "common/ErrorReporter.h"
#include "common/FontList.h"
#include "common/LanguageTexts.h"
#include "common/MainSettings.h"
#include "common/PluFieldTable.h"
#include "common/Users.h"

#include <QString>

#include <memory>

namespace zd::repricer {

struct RepricerProgram {
    // The program's file name: its language rows are "Repricer.EXE", its
    // rights are checked under "Repricer".
    static constexpr const char* kProgram = "Repricer";
    // The main program's title: the log's prefix and the error boxes' title.
    static constexpr const char* kMainTitle = "Zoltdesk";
    static constexpr const char* kInstanceLock = "Repricer.lock";

    RepricerProgram();
    RepricerProgram(const RepricerProgram&) = delete;
    RepricerProgram& operator=(const RepricerProgram&) = delete;

    // Folders, settings, the databases, the field table and the font list,
    // in this order; false at the first that fails (reported).
    bool InitApplication();

    // The rights of the logged-in user for a control of a window.
    bool GetSecurityPermission(const QString& formName, const QString& name);
    void setUser(const QString& name);

    // The text of "<form>.<key>" of this program.
    QString GetLangString(const QString& form, const QString& key) const;

    QString programFolder;   // <root>/bin
    QString rootFolder;
    QString settingsPath;    // <root>/Zoltdesk.INI
    QString userName;

    MainSettings settings;
    // Page size of the grid of marked PLUs: [Setting] PLUPageSize, a
    // positive whole number, else the main program's default.
    int pageSize = MainSettings::kDefaultPageSize;

    DailyLog log;            // <bin>/log/Zoltdesk_<date>.log
    ErrorReporter reporter;
    DbConnections connections;
    std::unique_ptr<LanguageTexts> texts;
    // The main program's texts: the PLU field captions and the shared text
    // editor's window.
    std::unique_ptr<LanguageTexts> mainTexts;
    std::unique_ptr<UserRights> rights;
    PluFieldTable fieldTable;
    FontList fonts;
};

} // namespace zd::repricer
