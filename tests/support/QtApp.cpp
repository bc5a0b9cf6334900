#include "tests/support/QtApp.h"

#include "common/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

namespace zd::test {

QApplication* ensureApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    // No display on the build machines: draw into memory.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "zd_tests";
    static char* argv[] = {name, nullptr};
    // Left alive on purpose: destroying it after gtest_main returns would run
    // after other static objects are gone.
    static QApplication* app = new QApplication(argc, argv);
    // A test process never writes the user's real settings store; a root made
    // by TempRoot later narrows this to that root.
    static QTemporaryDir* settingsDir = new QTemporaryDir();
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settingsDir->path());
    return app;
}

QApplication* ensureAppWithLoggedBoxes()
{
    QApplication* app = ensureApp();
    MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    MessageBoxes::clearHistory();
    return app;
}

} // namespace zd::test
