// The database backup tool: dated backups of the main database, and their
// restore.
#include "common/SingleInstance.h"
#include "tools/zoltvault/ZoltvaultSession.h"
#include "tools/zoltvault/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::vault::ZoltvaultSession::kProgram));

    // A second start ends at once. When the lock cannot be made at all, the
    // tool runs as it would without one.
    zd::SingleInstance instance(QString::fromLatin1(zd::vault::ZoltvaultSession::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::vault::ZoltvaultSession session;
    zd::vault::frmMain window(session);
    window.load();
    window.show();
    return app.exec();
}
