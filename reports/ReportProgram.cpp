/*
 * Brings up the values the report windows share and holds them until CloseDatabases.
 * InitApplication works in dependent steps: the paths lead to the settings file, that gives
 * language and code page, and the open language database then feeds the texts. The texts exist
 * only between a successful start and CloseDatabases, and the text methods check for that.
 */
#include "reports/ReportProgram.h"

#include "common/ErrorTexts.h"
#include "common/FormTranslator.h"
#include "common/IniValues.h"
#include "common/MainSettings.h"
#include "platform/paths.h"

namespace zd::report {

namespace {
ErrorReporter::Options reporterOptions()
{
    ErrorReporter::Options o;
    o.programTitle = QString::fromLatin1(ReportProgram::kErrorTitle);
    o.boxTitle = QString::fromLatin1(ReportProgram::kTitle);
    return o;   // no log: the program keeps none
}
} // namespace

ReportProgram::ReportProgram() : reporter(reporterOptions()) {}

QString ReportProgram::LanguageOf(const QString& setting)
{
    return MainSettings::normalizeLanguage(setting);
}

bool ReportProgram::InitApplication()
{
    programFolder = paths::binDir();
    rootFolder = paths::rootDir();
    settingsPath = paths::mainIniPath();
    // The value as it stands in the file: only an exact language name counts.
    language = LanguageOf(IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("Language"), settingsPath,
                                                255, IniValues::Cleaning::Raw));
    // Exports are written in the PC's code page, which the settings name.
    MainSettings::read(settingsPath).applyAnsiCodePage(reporter);
    // On failure the texts are not created and the field lists stay empty, so the caller must not
    // go on to open windows.
    if (!OpenDatabases())
        return false;
    LanguageTexts::Options options;
    options.joinAllRows = true;
    options.globalComponent = QString::fromLatin1(kGlobalComponent);
    texts = std::make_unique<LanguageTexts>(languageDb, QString::fromLatin1(kComponent), language, options);
    ErrorTexts::installFrom(languageDb, language);
    availableFields.LoadReportFieldLists();
    return true;
}

bool ReportProgram::OpenDatabases()
{
    const struct {
        db::Database* db;
        const char* file;
    } order[] = {{&languageDb, paths::kLanguageDb}, {&mainDb, paths::kMainDb}};
    for (const auto& o : order) {
        const QString path = paths::databasePath(o.file);
        if (!o.db->open(path)) {
            reporter.report(QStringLiteral("OpenDatabases"),
                            QStringLiteral("The database %1 cannot be opened: %2").arg(path, o.db->lastError()));
            // If the main database fails, the language database is already open; closing both
            // means a false result leaves neither open.
            CloseDatabases();
            return false;
        }
    }
    return true;
}

void ReportProgram::CloseDatabases()
{
    // The texts were built on languageDb, so they go before that connection closes.
    texts.reset();
    languageDb.close();
    mainDb.close();
}

QString ReportProgram::GetLangString(const QString& form, const QString& key) const
{
    // Before start-up has succeeded, or after the databases are closed, the answer is an empty
    // text.
    return texts ? texts->GetLangString(form, key) : QString();
}

void ReportProgram::SetFormLangString(QWidget* window) const
{
    if (!texts)
        return;
    FormLook look;
    look.styleControls = false;
    look.fillComboBoxes = true;
    FormTranslator::SetFormLangString(window, *texts, look);
}

} // namespace zd::report
