/*
 * Brings the batch price tool up: settings, database connections, texts, user rights, field table
 * and fonts, in that order, because the later parts are built on the connections and the language
 * setting. Unreadable settings are reported and start-up goes on; a failure of the connections,
 * the field table or the fonts ends it with false. The remaining methods can be called before
 * start-up and then give a plain refusal or an empty text.
 */
#include "tools/repricer/RepricerProgram.h"

#include "common/ErrorTexts.h"
#include "common/IniValues.h"
#include "common/TextNumbers.h"
#include "platform/paths.h"

#include <limits>

namespace zd::repricer {

namespace {
ErrorReporter::Options reporterOptions(const DailyLog& log)
{
    ErrorReporter::Options o;
    o.log = log;
    o.programTitle = QString::fromLatin1(RepricerProgram::kMainTitle);
    o.boxTitle = QString::fromLatin1(RepricerProgram::kProgram);
    return o;
}
} // namespace

// The reporter takes the log, and the connections take both, so the class must declare the three
// members in this order; declaration order, not this list, decides which is built first.
RepricerProgram::RepricerProgram()
    : log(DailyLog::inProgramFolder(QString::fromLatin1(kMainTitle))),
      reporter(reporterOptions(log)),
      connections(reporter, &log)
{
}

bool RepricerProgram::InitApplication()
{
    programFolder = paths::binDir();
    rootFolder = paths::rootDir();
    settingsPath = paths::mainIniPath();

    settings = MainSettings::read(settingsPath);
    if (!settings.unreadable.isEmpty()) {
        reporter.report(QStringLiteral("ReadINI (") + settingsPath + QLatin1Char(')'),
                        QStringLiteral("The settings cannot be read (%1); the defaults are used.")
                            .arg(settings.unreadable));
    }
    // The language as it stands in the file: only an exact name counts.
    settings.language = MainSettings::normalizeLanguage(
        IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("Language"), settingsPath, 255,
                              IniValues::Cleaning::Raw));
    // The grid needs a positive page size; anything else is the default.
    const auto size = TextNumbers::wholeNumber(
        IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("PLUPageSize"), settingsPath, 255,
                              IniValues::Cleaning::Raw),
        1, std::numeric_limits<int>::max());
    // A text that is no whole number, or one below 1 such as "0", gives no value and leads to the
    // default.
    pageSize = size ? static_cast<int>(*size) : MainSettings::kDefaultPageSize;
    settings.applyAnsiCodePage(reporter);

    if (!connections.InitDBConnection(true))
        return false;
    texts = std::make_unique<LanguageTexts>(connections.language(),
                                            LanguageTexts::componentName(QString::fromLatin1(kProgram)),
                                            settings.language);
    ErrorTexts::installFrom(connections.language(), settings.language);
    rights = std::make_unique<UserRights>(connections.language(), connections.users(), reporter,
                                          QString::fromLatin1(kProgram));
    // Passes on a name that setUser() stored before the rights existed.
    rights->setUserName(userName);
    mainTexts = std::make_unique<LanguageTexts>(connections.language(),
                                                LanguageTexts::componentName(QString::fromLatin1(kMainTitle)),
                                                settings.language);
    // The grid's column captions are the main program's shared field captions.
    if (!fieldTable.InitPLUFieldTable(PluFieldTable::readShowSetting(settingsPath),
                                      PluFieldTable::defaultStatusDescPath(), mainTexts.get(), reporter))
        return false;
    // The commodity editor offers every font in use, whatever the countries.
    if (!fonts.LoadFontList(connections, QString())) {
        reporter.report(QStringLiteral("LoadFontList"),
                        QStringLiteral("The scale fonts cannot be read: ") + connections.main().lastError());
        return false;
    }
    return true;
}

// Before InitApplication() has created the rights, every permission is refused.
bool RepricerProgram::GetSecurityPermission(const QString& formName, const QString& name)
{
    return rights ? rights->GetSecurityPermission(formName, name) : false;
}

// Works before and after start-up: the name is kept for InitApplication() and also goes to the
// rights if they exist already.
void RepricerProgram::setUser(const QString& name)
{
    userName = name;
    if (rights)
        rights->setUserName(name);
}

// Gives an empty text until InitApplication() has opened the language database and created the
// texts.
QString RepricerProgram::GetLangString(const QString& form, const QString& key) const
{
    return texts ? texts->GetLangString(form, key) : QString();
}

} // namespace zd::repricer
