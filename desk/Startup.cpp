#include "desk/Startup.h"

#include "common/CodePageTables.h"
#include "common/ErrorTexts.h"
#include "common/FileHelpers.h"
#include "desk/SettingsBackup.h"
#include "desk/main/MainWindow.h"
#include "login/clsLogin.h"
#include "platform/paths.h"

namespace zd::desk {

Startup::Startup(LoginFunction login, MainWindowFactory makeMainWindow)
    : m_login(std::move(login)),
      m_makeMainWindow(std::move(makeMainWindow)),
      m_instance(QString::fromLatin1(kInstanceLock))
{
}

Startup::~Startup()
{
    // The window goes before the values it reads.
    m_mainWindow.reset();
}

Startup::LoginFunction Startup::libraryLogin()
{
    return [] {
        login::clsLogin login;
        return login.Show();
    };
}

Startup::MainWindowFactory Startup::mainWindowFactory()
{
    return [](Program& program) -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<MainWindow>(program, libraryLogin());
        window->Load();
        return window;
    };
}

const QList<int>& Startup::imageCommandList()
{
    static const QList<int> commands{114, 108, 109, 110, 166, 139, 140, 143, 141, 631, 363, 123};
    return commands;
}

bool Startup::Main()
{
    // A second start in the same session ends without a word. When the lock
    // itself cannot be made the test cannot be made either, and the program
    // starts as it would without one.
    if (m_instance.tryAcquire() == SingleInstance::Result::HeldElsewhere)
        return false;

    const QString userName = m_login ? m_login() : QString();
    if (userName.isEmpty())
        return false;

    m_program = std::make_unique<Program>();
    if (!InitApplication())
        return false;
    Program& p = *m_program;

    p.setUser(userName, QStringLiteral("Main"));

    FileHelpers::MakeDir(paths::join(p.programFolder, QString::fromLatin1(paths::kLogDir)), p.reporter);
    // Each start begins the day's log anew: it holds the latest run of the day.
    p.log.restartDay();
    p.log.Do_Log(QStringLiteral("'") + userName + QStringLiteral("' logged in"));

    if (m_makeMainWindow)
        m_mainWindow = m_makeMainWindow(p);
    if (!m_mainWindow)
        return false;
    m_mainWindow->show();
    return true;
}

bool Startup::InitApplication()
{
    if (!m_program)
        m_program = std::make_unique<Program>();
    Program& p = *m_program;

    p.programFolder = paths::binDir();
    p.rootFolder = paths::rootDir();
    p.settingsPath = paths::mainIniPath();
    p.imageCommands = imageCommandList();

    p.settings = MainSettings::read(p.settingsPath);
    // Said once, here: the program goes on with the defaults, and nothing is
    // written back into a file it could not read.
    if (!p.settings.unreadable.isEmpty()) {
        p.reporter.report(QStringLiteral("ReadINI (") + p.settingsPath + QLatin1Char(')'),
                          QStringLiteral("The settings cannot be read (%1); the defaults are used.")
                              .arg(p.settings.unreadable));
    }
    p.settings.applyAnsiCodePage(p.reporter);

    if (!p.connections.InitDBConnection(true))
        return false;
    p.texts = std::make_unique<LanguageTexts>(p.connections.language(),
                                              LanguageTexts::componentName(QString::fromLatin1(Program::kTitle)),
                                              p.settings.language);
    ErrorTexts::installFrom(p.connections.language(), p.settings.language);

    if (!p.fieldTable.InitPLUFieldTable(PluFieldTable::readShowSetting(p.settingsPath),
                                        PluFieldTable::defaultStatusDescPath(), p.texts.get(),
                                        p.reporter))
        return false;
    if (!p.barcodes.LoadBarcodeList(p.connections))
        return false;
    p.fonts.LoadFontList(p.connections, p.settingsPath);

    SettingsBackup backup(p.programFolder, p.reporter);
    if (!backup.BackupSettings())
        return false;
    if (!backup.DelOutdatedSettings())
        return false;

    InitCodepageTables();
    return true;
}

} // namespace zd::desk
