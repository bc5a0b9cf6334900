// Shared parts of the main window's tests: a test root of its own with the
// program started on it (settings, connections, field table, lists) and a
// user logged in, the main window loaded on the offscreen platform, and a
// way to act on modal dialogs.
#pragma once

#include "common/MessageBoxes.h"
#include "desk/Program.h"
#include "desk/Startup.h"
#include "desk/main/MainWindow.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace zd::desk::mwtest {

using zd::test::whenModal;

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Placements are kept per user; every test program keeps its own,
        // so that programs running side by side do not share them.
        static QTemporaryDir config(QDir::tempPath() + QStringLiteral("/zd-mainwindow-XXXXXX"));
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        zd::test::ensureApp();
        QSettings(QString::fromLatin1(Program::kTitle), QString::fromLatin1(Program::kTitle)).clear();
        ASSERT_TRUE(m_root.ok());
        MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        MessageBoxes::clearHistory();
    }

    void TearDown() override
    {
        m_window.reset();
        m_startup.reset();
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        QSettings(QString::fromLatin1(Program::kTitle), QString::fromLatin1(Program::kTitle)).clear();
    }

    // Starts the program for the user: everything the start-up does before
    // the main window.
    void startProgram(const QString& user = QStringLiteral("admin"))
    {
        m_startup = std::make_unique<Startup>(nullptr, nullptr);
        ASSERT_TRUE(m_startup->InitApplication());
        program().setUser(user, QStringLiteral("test"));
    }

    // The main window, loaded and shown.
    MainWindow& openWindow(const QString& user = QStringLiteral("admin"))
    {
        if (!m_startup)
            startProgram(user);
        m_window = std::make_unique<MainWindow>(program(), [this] { return m_nextLogin; });
        m_window->Load();
        m_window->show();
        QApplication::processEvents();
        return *m_window;
    }

    // Closes the window the way the user does and opens a new one on a
    // fresh start of the program.
    MainWindow& reopenWindow()
    {
        m_window->close();
        m_window.reset();
        m_startup.reset();
        return openWindow();
    }

    Program& program() { return m_startup->program(); }
    db::Database& mainDb() { return program().connections.main(); }
    QString ini(const QString& section, const QString& key) { return ini::readString(m_root.mainIni(), section, key); }
    void setIni(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(ini::writeString(m_root.mainIni(), section, key, value));
    }

    // A user of the given type, forbidden the main window's commands of the keys.
    void addUser(const QString& name, const QStringList& forbiddenKeys, const QString& type = QStringLiteral("USER"))
    {
        db::Database users;
        ASSERT_TRUE(users.open(m_root.usersDb()));
        ASSERT_TRUE(users.exec("INSERT INTO Users (UserName, Password, Type, Remark) VALUES (?, '', ?, '')",
                               {name, type}));
        db::Database language;
        ASSERT_TRUE(language.open(m_root.languageDb()));
        for (const QString& key : forbiddenKeys) {
            const QVariant id = language.scalar("SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = 'ZOLTDESK.EXE' AND "
                                                "Caption = ?",
                                                {QStringLiteral("frmMain.") + key});
            ASSERT_TRUE(id.isValid()) << key.toStdString();
            ASSERT_TRUE(users.exec("INSERT INTO UserProhibitFun (UserName, ProhibitFunID) VALUES (?, ?)", {name, id}));
        }
    }

    bool enabled(int id) { return m_window->commandAction(id) && m_window->commandAction(id)->isEnabled(); }
    bool checked(int id) { return m_window->commandAction(id) && m_window->commandAction(id)->isChecked(); }

    QString lastMessage() const
    {
        const auto shown = MessageBoxes::history();
        return shown.isEmpty() ? QString() : shown.last().text;
    }

    zd::test::TempRoot m_root;
    std::unique_ptr<Startup> m_startup;
    std::unique_ptr<MainWindow> m_window;
    QString m_nextLogin;
};

} // namespace zd::desk::mwtest
