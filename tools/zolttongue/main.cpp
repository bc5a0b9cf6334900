// The language text editor: the user-interface texts of the whole suite.
#include "common/SingleInstance.h"
#include "tools/zolttongue/ZolttongueSession.h"
#include "tools/zolttongue/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::tongue::ZolttongueSession::kProgram));

    // A second start ends without a word. When the lock cannot be made at
    // all, the tool runs as it would without one.
    zd::SingleInstance instance(QString::fromLatin1(zd::tongue::ZolttongueSession::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::tongue::ZolttongueSession session;
    zd::tongue::frmMain window(session);
    window.load();
    window.show();
    return app.exec();
}
