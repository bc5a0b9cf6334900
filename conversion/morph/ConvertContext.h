#pragma once
// The module state of the host-file conversion library, one set per thread
// and shared by every ZoltPLUConvert object on it: where the files are, the
// settings read at the start of each call, the daily logs and the error
// reporter, the main and language database connections and the barcode
// formats loaded by the last ReadDBBarInfo.
//
// The standard build (Zoltmorph) and the background build (ZoltmorphBGD)
// differ in their log files, the name of their language rows and whether an
// error shows a box: the background build runs unattended and never does.
#include "common/DailyLog.h"
#include "common/ErrorReporter.h"
#include "common/LanguageTexts.h"
#include "conversion/morph/BarcodeInfo.h"
#include "conversion/morph/ConvertSettings.h"
#include "platform/db.h"

#include <QString>

#include <memory>

namespace zd::morph {

class ConvertContext {
public:
    static ConvertContext& current();

    // Closes the database connections a run opens, whichever way it ends.
    class ConnectionCloser {
    public:
        explicit ConnectionCloser(ConvertContext& context) : m_context(context) {}
        ~ConnectionCloser()
        {
            m_context.OpenDBConn(false);
            m_context.OpenLngDBConn(false);
        }
        ConnectionCloser(const ConnectionCloser&) = delete;
        ConnectionCloser& operator=(const ConnectionCloser&) = delete;

    private:
        ConvertContext& m_context;
    };

    // Chooses the build's logs, texts and error boxes; every public method
    // of the class calls it first.
    void setBackground(bool background);
    bool background() const { return m_background; }
    // "ZoltmorphBGD" or "Zoltmorph".
    QString libraryName() const;

    // The library's folder ("bin") and the root, its parent.
    QString ProgramFolder() const { return m_programFolder; }
    QString RootFolder() const { return m_rootFolder; }
    QString ConvertIniPath() const;
    QString MainIniPath() const;
    QString DescriptorPath() const;     // <root>/desc/CONVERT_FORMAT_FILE.dsc
    QString ScriptFolder() const;       // <library folder>/Script

    // Finds the folders and files anew and reads the settings.
    void GetDefualtSettingValues();
    const ConvertSettings& settings() const { return m_settings; }

    bool OpenDBConn(bool open);
    db::Database& mainDb() { return m_mainDb; }

    bool OpenLngDBConn(bool open);
    // The text of form.key in the chosen language; empty when the row is
    // missing or the language database is not open.
    QString GetLangString(const QString& form, const QString& key);

    void Do_Log(const QString& text) const { m_log.Do_Log(text); }
    // The start-of-import logs of the background build; the standard build
    // keeps none.
    void LogUpdateImportStart(const QString& text) const { m_updateStartLog.Do_Log(text); }
    void LogFullImportStart(const QString& text) const { m_fullStartLog.Do_Log(text); }
    void LogError(const QString& text) const { m_reporter.options().log.Do_Log(text); }
    // One error: a line in the error log and, in the standard build, a box.
    void ShowError(const QString& source, const QString& description) { m_reporter.report(source, description); }
    ErrorReporter& reporter() { return m_reporter; }

    const DailyLog& log() const { return m_log; }
    const DailyLog& errorLog() const { return m_reporter.options().log; }

    BarInfoTable& barInfo() { return m_barInfo; }

private:
    ConvertContext();
    void placeLogs();
    bool openDatabase(db::Database& db, const char* fileName, const QString& source);

    bool m_background = false;
    QString m_programFolder;
    QString m_rootFolder;
    ConvertSettings m_settings;
    DailyLog m_log;
    DailyLog m_updateStartLog;
    DailyLog m_fullStartLog;
    ErrorReporter m_reporter;
    db::Database m_mainDb;
    db::Database m_languageDb;
    std::unique_ptr<LanguageTexts> m_texts;
    BarInfoTable m_barInfo;
};

} // namespace zd::morph
