#pragma once
// The program-wide values of the main program. The start-up fills them in a
// fixed order before the main window opens; the windows read them for the
// whole run (the options dialog and the log-in-again command change some).
#include "common/BarcodeList.h"
#include "common/DailyLog.h"
#include "common/DbConnections.h"
#include "common/ErrorReporter.h"
#include "common/FontList.h"
#include "common/LanguageTexts.h"
#include "common/MainSettings.h"
#include "common/PluFieldTable.h"
#include "common/Users.h"
#include "exchange/records/BarcodeDictionary.h"
#include "exchange/records/MainGroupProperties.h"

#include <QList>
#include <QString>

#include <memory>

namespace zd::desk {

struct Program {
    static constexpr const char* kTitle = "Zoltdesk";

    Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Folders and files (no trailing separators; paths are joined with "/").
    QString programFolder;   // the folder of the running program (<root>/bin)
    QString rootFolder;      // its parent
    QString settingsPath;    // <root>/Zoltdesk.INI

    // The login.
    QString userName;
    bool administrator = false;

    MainSettings settings;
    // The commands whose icons tag the main image list, in this order.
    QList<int> imageCommands;

    DailyLog log;            // <program folder>/log/Zoltdesk_<date>.log
    ErrorReporter reporter;  // logs to log, boxes titled with the failing procedure
    DbConnections connections;
    std::unique_ptr<LanguageTexts> texts;  // "Zoltdesk.EXE" rows in the chosen language
    std::unique_ptr<UserRights> rights;    // the rights check for userName

    PluFieldTable fieldTable;
    BarcodeList barcodes;
    FontList fonts;
    // The effective barcode and label defaults of every main group, rebuilt
    // when the main window opens and after each main-group or department
    // save; the PLU editor and the record build read them.
    records::MainGroupProperties mgProperties;
    // The barcode formats in use, keyed for the record build.
    records::BarcodeDictionary barcodeDictionary;

    // The rights check of the logged-in user; false while the language
    // connection is not open (before the start-up opened it, after the main
    // window closed it).
    bool GetSecurityPermission(const QString& formName, const QString& name);

    // Records a (new) login: the user name, the rights check for that user
    // (prohibitions read anew) and the administrator flag. A failing
    // administrator query is reported under source and leaves the flag
    // false.
    void setUser(const QString& name, const QString& source);
};

} // namespace zd::desk
