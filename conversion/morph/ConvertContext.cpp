/*
 * Holds what a thread's conversion calls share and sets it up: folders, logs, error reporter,
 * settings and the two database connections. setBackground picks the build's mode,
 * GetDefualtSettingValues then finds the folders anew and reads the settings, and only after that
 * should the databases be opened, since their paths and the language come from there. Errors on
 * the way end in ShowError, whose reporter placeLogs builds to suit the mode.
 */
#include "conversion/morph/ConvertContext.h"

#include "common/MainSettings.h"
#include "platform/paths.h"

#include <QDir>

namespace zd::morph {

ConvertContext::ConvertContext()
{
    // Gives the context working logs and a reporter in standard mode before setBackground is first
    // called.
    placeLogs();
}

ConvertContext& ConvertContext::current()
{
    // Built at the first use on a thread and destroyed when that thread ends, so a reference to it
    // must not outlive the thread.
    static thread_local ConvertContext context;
    return context;
}

void ConvertContext::setBackground(bool background)
{
    // Called at nearly every entry to the library; without this test the logs and the reporter
    // would be built anew each time.
    if (background == m_background)
        return;
    m_background = background;
    placeLogs();
}

QString ConvertContext::libraryName() const
{
    return m_background ? QStringLiteral("ZoltmorphBGD") : QStringLiteral("Zoltmorph");
}

void ConvertContext::placeLogs()
{
    m_programFolder = paths::binDir();
    m_rootFolder = paths::rootDir();
    ErrorReporter::Options options;
    options.programTitle = QStringLiteral("Convert File");
    options.showBox = !m_background;
    if (m_background) {
        const QString folder = paths::join(m_programFolder, QString::fromLatin1(paths::kLogDir));
        m_log = DailyLog(folder, QStringLiteral("ConvertDLLBGD"));
        options.log = DailyLog(folder, QStringLiteral("ConvertDLLBGD_Error"), QString());
        m_updateStartLog = DailyLog(folder, QStringLiteral("PLUUPD_Update"));
        m_fullStartLog = DailyLog(folder, QStringLiteral("PLUUNW_Update"), QString());
    } else {
        m_log = DailyLog(m_programFolder, QStringLiteral("ConvertDLL"));
        options.log = DailyLog(m_programFolder, QStringLiteral("ConvertDLL_Error"), QString());
        // Assigned here too, so that a change from background to standard mode does not leave the
        // earlier start logs in place.
        m_updateStartLog = DailyLog();
        m_fullStartLog = DailyLog();
    }
    // The reporter is replaced as a whole and comes last, once its options are complete.
    m_reporter = ErrorReporter(options);
}

QString ConvertContext::ConvertIniPath() const
{
    return paths::resolveCaseInsensitive(m_rootFolder, QString::fromLatin1(paths::kConvertIni));
}

QString ConvertContext::MainIniPath() const
{
    return paths::resolveCaseInsensitive(m_rootFolder, QString::fromLatin1(paths::kMainIni));
}

QString ConvertContext::DescriptorPath() const
{
    // Folder and file are resolved one after the other, since the case of either name may differ
    // on disk.
    const QString desc = paths::resolveCaseInsensitive(m_rootFolder, QString::fromLatin1(paths::kDescDir));
    return paths::resolveCaseInsensitive(desc, QStringLiteral("CONVERT_FORMAT_FILE.dsc"));
}

QString ConvertContext::ScriptFolder() const
{
    return paths::resolveCaseInsensitive(m_programFolder, QString::fromLatin1(paths::kScriptDir));
}

void ConvertContext::GetDefualtSettingValues()
{
    // First of all, because the settings paths below start from the root folder, and errors in
    // reading them go to the reporter set up here.
    placeLogs();
    // Only the background build logs into a folder of its own, which may not exist yet.
    if (m_background)
        QDir().mkpath(m_log.folder());
    // Host files, settings files and the check of every text depend on the
    // shop's code page: it is chosen before any of them is read, and read
    // again at each run, so that a change counts from the next one.
    MainSettings::read(MainIniPath()).applyAnsiCodePage(m_reporter);
    m_settings = ConvertSettings::read(ConvertIniPath(), MainIniPath(),
                                       [this](const QString& source, const QString& description) {
                                           ShowError(source, description);
                                       });
}

bool ConvertContext::openDatabase(db::Database& db, const char* fileName, const QString& source)
{
    // Both connections share this path rule. The failure is reported here, so callers only pass on
    // false.
    const QString path = paths::join(paths::resolveCaseInsensitive(m_rootFolder, QString::fromLatin1(paths::kDatabaseDir)),
                                     QString::fromLatin1(fileName));
    // An existing file only: a missing database is an error, not a new file.
    if (db.open(path, false))
        return true;
    ShowError(source, db.lastError());
    return false;
}

bool ConvertContext::OpenDBConn(bool open)
{
    // Closing first makes OpenDBConn(true) a true reopening under the present root folder; with
    // false there is nothing left to fail.
    m_mainDb.close();
    return !open || openDatabase(m_mainDb, paths::kMainDb, QStringLiteral("OpenDBConn(True)"));
}

bool ConvertContext::OpenLngDBConn(bool open)
{
    // The texts were built on the language connection, so they go before it is closed.
    m_texts.reset();
    m_languageDb.close();
    if (!open)
        return true;
    if (!openDatabase(m_languageDb, paths::kLanguageDb, QStringLiteral("OpenLngDBConn(True)")))
        return false;
    // Uses the language from the settings, which must have been read by now.
    m_texts = std::make_unique<LanguageTexts>(m_languageDb, LanguageTexts::componentName(libraryName(), true),
                                              m_settings.Language);
    return true;
}

QString ConvertContext::GetLangString(const QString& form, const QString& key)
{
    return m_texts ? m_texts->GetLangString(form, key) : QString();
}

} // namespace zd::morph
