// The conversion set-up tool: the layout and options of host PLU files and
// their hand-started import.
#include "common/SingleInstance.h"
#include "conversion/recaster/RecasterSession.h"
#include "conversion/recaster/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::recaster::RecasterSession::kProgram));

    // A second start ends without a word. When the lock cannot be made at
    // all, the tool runs as it would without one.
    zd::SingleInstance instance(QString::fromLatin1(zd::recaster::RecasterSession::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::recaster::RecasterSession session;
    zd::recaster::frmMain window(session);
    window.load();
    window.show();
    return app.exec();
}
