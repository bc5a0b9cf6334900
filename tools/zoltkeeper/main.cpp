// The operating-mode password tool: the scales' eight mode passwords, kept
// in the main database and sent to or deleted on the scales, for a user who
// logged in first.
#include "common/SingleInstance.h"
#include "login/clsLogin.h"
#include "tools/zoltkeeper/FrmMain.h"
#include "tools/zoltkeeper/ZoltkeeperSession.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::keeper::ZoltkeeperSession::kProgram));

    // A second start ends at once. When the lock cannot be made at all, the
    // tool runs as it would without one.
    zd::SingleInstance instance(QString::fromLatin1(zd::keeper::ZoltkeeperSession::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::keeper::ZoltkeeperSession session;
    const auto window = zd::keeper::FrmMain::Start(session, [] { return zd::login::clsLogin().Show(); });
    if (!window)
        return 0;
    window->show();
    QObject::connect(window.get(), &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
