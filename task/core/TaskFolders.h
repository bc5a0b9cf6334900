#pragma once
// Where the background task finds its files. Its program folder is also the
// folder in which the background builds of the data-exchange and conversion
// libraries work (the driver and its "result" file lie there): "<root>/BGD"
// where the task is installed, the root's "bin" under a root set by hand.
#include <QString>

namespace zd::zoltbot {

struct TaskFolders {
    QString programFolder;
    QString rootFolder;
    QString logFolder;       // <program folder>/log
    QString mainIni;         // <root>/Zoltdesk.INI
    QString ftpIni;          // <root>/FTPSetting.ini
    QString convertIni;      // <root>/ConvertFMT.ini
    QString scaleIni;        // <root>/Scale.ini
    QString mainDb;          // <root>/Database/ZOLTDESK.mdb
    QString languageDb;      // <root>/Database/language.mdb

    // The folders of the running process.
    static TaskFolders current();
    static TaskFolders under(const QString& rootFolder, const QString& programFolder);
};

} // namespace zd::zoltbot
