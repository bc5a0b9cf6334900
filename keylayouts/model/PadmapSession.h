#pragma once
// The preset-key editor's program-wide services: its folders and settings,
// the connections to the language and main databases, the query runner, the
// language texts of "Padmap.EXE", the error reporter (a box titled with the
// failing step, no log line) and the daily log "<program>/log/ZoltPDM_<date>.log".
#include "common/DailyLog.h"
#include "common/ErrorReporter.h"
#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/MainSettings.h"
#include "platform/db.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace zd::padmap {

// The settings of section Setting that the editor reads once at load.
struct PadmapSettings {
    MainSettings main;
    // PDMOnlyDisplayCommodity: the key sheet shows the names alone.
    bool onlyDisplayCommodity = false;
    // DisplayPLUCodePDM: keys show the PLU number or function code instead
    // of their key number.
    bool displayPLUCode = false;
};

class PadmapSession {
public:
    // The program's file name: its language rows are "Padmap.EXE".
    static constexpr const char* kProgram = "Padmap";
    // The lock of the one running copy, in the user's runtime folder.
    static constexpr const char* kInstanceLock = "Padmap.lock";
    static constexpr const char* kLogPrefix = "ZoltPDM";
    // The main program; when it lies beside the editor, the editor leaves
    // the scale configuration to it.
    static constexpr const char* kMainProgram = "Zoltdesk";

    // Folders of the process: the root and the program folder (<root>/bin).
    PadmapSession();
    ~PadmapSession();
    PadmapSession(const PadmapSession&) = delete;
    PadmapSession& operator=(const PadmapSession&) = delete;

    const QString& rootFolder() const { return m_root; }
    const QString& programFolder() const { return m_programFolder; }
    const QString& settingsFile() const { return m_settingsFile; }

    // True opens the database, false closes it. A database that cannot be
    // opened is reported once; the queries on it then find nothing without
    // a report of their own.
    bool OpenLngDBConn(bool open);
    bool OpenDBConn(bool open);
    bool mainOpen() const { return m_main.isOpen(); }

    // One value of the main settings file, cleaned (CleanIniValue).
    QString GetFromINI(const QString& section, const QString& key, int length = 255) const;
    // Reads the settings of the load and chooses the language of the texts.
    void readSettings();
    const PadmapSettings& settings() const { return m_settings; }
    void setSettings(const PadmapSettings& settings);
    FormLook look() const;

    // Runs one statement with its values bound. A failure is reported in a
    // box titled "GetDBData(<statement>)" and gives nothing.
    std::optional<db::Recordset> GetDBData(const QString& sql, const QVariantList& params = {});
    // The same for long results: each row is handed over as it is read.
    bool GetDBRows(const QString& sql, const QVariantList& params,
                   const std::function<void(const db::Statement&)>& onRow);
    db::Database& main() { return m_main; }
    db::Database& language() { return m_language; }

    // The text of form.key in the chosen language; a missing row is reported.
    QString GetLangString(const QString& form, const QString& key) const;
    const LanguageTexts& texts() const { return *m_texts; }

    ErrorReporter& reporter() { return m_reporter; }
    // Reports a failure under the source (the step and its arguments).
    void ShowError(const QString& source, const QString& description) { m_reporter.report(source, description); }
    // Runs the steps of one command on the main database in one
    // transaction. When a step fails, nothing of them stays, the failure is
    // reported under the source with the database's reason, and the result
    // is false.
    bool writeInTransaction(const QString& source, const std::function<bool(db::Database&)>& steps);

    // One line in the day's log; the log folder is made when missing.
    void Do_Log(const QString& text);
    const DailyLog& log() const { return m_log; }

private:
    void makeTexts();
    bool connect(db::Database& db, const char* file, bool open, const char* step);

    QString m_root;
    QString m_programFolder;
    QString m_settingsFile;
    PadmapSettings m_settings;
    ErrorReporter m_reporter;
    DailyLog m_log;
    db::Database m_main;
    db::Database m_language;
    std::unique_ptr<LanguageTexts> m_texts;
};

} // namespace zd::padmap
