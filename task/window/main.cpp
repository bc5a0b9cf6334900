// The background task: a tray program that imports the host's files, sends
// changes to the scales and exchanges files with an FTP server on a timer.
#include "common/SingleInstance.h"
#include "task/core/TaskSession.h"
#include "task/core/TaskTexts.h"
#include "task/window/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::zoltbot::TaskTexts::kProgram));
    // Hidden to the tray, the window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // One task per user session; a second start ends without a word.
    zd::SingleInstance instance(QString::fromLatin1(zd::zoltbot::TaskSession::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::zoltbot::TaskSession session(zd::zoltbot::TaskFolders::current(), zd::zoltbot::TaskSession::LibraryParts());
    zd::zoltbot::frmMain window(session);
    window.load();
    window.show();
    return app.exec();
}
