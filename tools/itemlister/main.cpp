// The PLU list program: the PLUs of the main database, all of them, a range
// of numbers, a department or a main group, previewed or printed.
#include "common/SingleInstance.h"
#include "tools/itemlister/ItemlisterSession.h"
#include "tools/itemlister/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::itemlister::ItemlisterSession::kProgram));

    // A second start ends at once.
    zd::SingleInstance instance(QString::fromLatin1(zd::itemlister::ItemlisterSession::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::itemlister::ItemlisterSession session;
    zd::itemlister::frmMain window(session);
    window.load();
    window.exec();
    session.close();
    return 0;
}
