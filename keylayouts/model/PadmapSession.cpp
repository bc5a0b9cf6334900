/*
 * Opens the editor's databases, reads its settings and runs its queries and writes, sending
 * failures to one error reporter. The settings choose the language, so setSettings rebuilds the
 * language texts each time. Queries and writes share the main connection, which OpenDBConn must
 * have opened first. On a closed database the readers return nothing silently, while
 * writeInTransaction reports it.
 */
#include "keylayouts/model/PadmapSession.h"

#include "common/ErrorTexts.h"
#include "common/IniValues.h"
#include "common/SqlHelpers.h"
#include "common/TextNumbers.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>

namespace zd::padmap {
namespace {

ErrorReporter::Options reporterOptions()
{
    ErrorReporter::Options options;
    options.log = DailyLog();  // the editor's reports write no log line
    options.programTitle = QString::fromLatin1(PadmapSession::kProgram);
    options.boxTitle = options.programTitle;
    return options;
}

QString databaseFile(const QString& root, const char* name)
{
    return paths::join(paths::resolveCaseInsensitive(root, QString::fromLatin1(paths::kDatabaseDir)),
                       QString::fromLatin1(name));
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// The folders are initialised first because the settings path and the log are built from them;
// this follows the declaration order in the class. The texts made here use the default settings
// until readSettings replaces them.
PadmapSession::PadmapSession()
    : m_root(paths::rootDir()),
      m_programFolder(paths::binDir()),
      m_settingsFile(paths::resolveCaseInsensitive(m_root, QString::fromLatin1(paths::kMainIni))),
      m_reporter(reporterOptions()),
      m_log(paths::join(m_programFolder, QString::fromLatin1(paths::kLogDir)), QString::fromLatin1(kLogPrefix))
{
    makeTexts();
}

PadmapSession::~PadmapSession() = default;

// The previous LanguageTexts object is destroyed here, so a reference taken from texts() doesn't
// outlive a change of settings.
void PadmapSession::makeTexts()
{
    LanguageTexts::Options options;
    options.reportMissing = &m_reporter;
    m_texts = std::make_unique<LanguageTexts>(m_language, LanguageTexts::componentName(QString::fromLatin1(kProgram)),
                                              m_settings.main.language, options);
}

bool PadmapSession::connect(db::Database& db, const char* file, bool open, const char* step)
{
    if (!open) {
        db.close();
        return true;
    }
    // An existing file only: a missing database is reported, not made.
    if (db.isOpen() || db.open(databaseFile(m_root, file), false))
        return true;
    ShowError(QString::fromLatin1(step) + QLatin1Char('(') + trueFalse(open) + QLatin1Char(')'), db.lastError());
    return false;
}

bool PadmapSession::OpenLngDBConn(bool open)
{
    const bool ok = connect(m_language, paths::kLanguageDb, open, "OpenLngDBConn");
    // The error texts are installed only on a successful open, in the language set at that moment.
    // setSettings doesn't install them again, so the settings have to be read before this call.
    if (ok && open)
        ErrorTexts::installFrom(m_language, m_settings.main.language);
    return ok;
}

bool PadmapSession::OpenDBConn(bool open)
{
    return connect(m_main, paths::kMainDb, open, "OpenDBConn");
}

QString PadmapSession::GetFromINI(const QString& section, const QString& key, int length) const
{
    return IniValues::GetFromINI(section, key, m_settingsFile, length, IniValues::Cleaning::Clean);
}

void PadmapSession::readSettings()
{
    PadmapSettings s;
    s.main = MainSettings::read(m_settingsFile);
    const auto on = [this](const char* key) {
        // The switches are numeric: "1" turns an option on, "0" leaves it off.
        return TextNumbers::leadingNumber(GetFromINI(QStringLiteral("Setting"), QString::fromLatin1(key))) != 0;
    };
    s.onlyDisplayCommodity = on("PDMOnlyDisplayCommodity");
    s.displayPLUCode = on("DisplayPLUCodePDM");
    setSettings(s);
}

void PadmapSession::setSettings(const PadmapSettings& settings)
{
    m_settings = settings;
    makeTexts();
}

FormLook PadmapSession::look() const
{
    return FormLook::fromSettings(m_settings.main);
}

std::optional<db::Recordset> PadmapSession::GetDBData(const QString& sql, const QVariantList& params)
{
    // The failed open was reported; every later query would only repeat it.
    if (!m_main.isOpen())
        return std::nullopt;
    auto rs = m_main.query(sql, params);
    if (!rs) {
        ShowError(QStringLiteral("GetDBData(") + SqlHelpers::displayText(sql, params) + QLatin1Char(')'),
                  m_main.lastError());
    }
    return rs;
}

// Rows are handed over before the outcome is known, so on false onRow may already have received
// some of them.
bool PadmapSession::GetDBRows(const QString& sql, const QVariantList& params,
                              const std::function<void(const db::Statement&)>& onRow)
{
    if (!m_main.isOpen())
        return false;
    db::Statement statement = m_main.prepare(sql);
    bool ok = statement.isValid() && statement.bind(params);
    while (ok && statement.step())
        onRow(statement);
    // step() ends the loop both after the last row and on an error; failed() tells the two apart.
    ok = ok && !statement.failed();
    if (!ok) {
        ShowError(QStringLiteral("GetDBData(") + SqlHelpers::displayText(sql, params) + QLatin1Char(')'),
                  m_main.lastError());
    }
    return ok;
}

QString PadmapSession::GetLangString(const QString& form, const QString& key) const
{
    return m_texts->GetLangString(form, key);
}

bool PadmapSession::writeInTransaction(const QString& source, const std::function<bool(db::Database&)>& steps)
{
    if (!m_main.isOpen()) {
        ShowError(source, QStringLiteral("The main database is not open."));
        return false;
    }
    db::Transaction transaction(m_main);
    if (!transaction.isActive() || !steps(m_main) || !transaction.commit()) {
        // The reason is copied before the rollback, which could replace the connection's last
        // error. The report comes last, so the transaction is no longer open while it is shown.
        const QString why = m_main.lastError();
        transaction.rollback();
        ShowError(source, why);
        return false;
    }
    return true;
}

void PadmapSession::Do_Log(const QString& text)
{
    // mkpath also succeeds for an existing folder, so it can run before each line. If it fails, no
    // write is tried and the same report is given.
    if (!QDir().mkpath(m_log.folder()) || !m_log.Do_Log(text))
        ShowError(QStringLiteral("Do_Log(") + text + QLatin1Char(')'),
                  QStringLiteral("The log file %1 cannot be written.").arg(m_log.filePath(Clock::today())));
}

} // namespace zd::padmap
