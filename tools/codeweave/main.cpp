// The flexible barcode format editor: the scales' barcode layouts, kept in
// the main database with the barcode list in step, and sent to scales.
#include "common/SingleInstance.h"
#include "tools/codeweave/CodeweaveSession.h"
#include "tools/codeweave/frmCodeweave.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::codeweave::CodeweaveSession::kProgram));

    // A second start ends at once.
    zd::SingleInstance instance(QString::fromLatin1(zd::codeweave::CodeweaveSession::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::codeweave::CodeweaveSession session;
    zd::codeweave::frmCodeweave window(session);
    window.load();
    window.show();
    const int result = app.exec();
    session.close();
    return result;
}
