// The preset-key editor: the preset keys of the scales, their assignments,
// key sheets, and their exchange with the scales.
#include "common/SingleInstance.h"
#include "keylayouts/app/frmMain.h"
#include "keylayouts/model/PadmapSession.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::padmap::PadmapSession::kProgram));

    // A second start ends without a word. When the lock cannot be made at
    // all, the editor runs as it would without one.
    zd::SingleInstance instance(QString::fromLatin1(zd::padmap::PadmapSession::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::padmap::PadmapSession session;
    zd::padmap::frmMain window(session);
    window.load();
    window.show();
    return app.exec();
}
