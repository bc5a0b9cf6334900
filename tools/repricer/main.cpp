// The batch price tool: the prices, used-by days and names of PLUs changed
// one by one, marked, sent to the scales of their sections and printed.
#include "common/SingleInstance.h"
#include "login/clsLogin.h"
#include "tools/repricer/RepricerProgram.h"
#include "tools/repricer/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::repricer::RepricerProgram::kProgram));

    // A second start ends at once, without a message.
    zd::SingleInstance instance(QString::fromLatin1(zd::repricer::RepricerProgram::kInstanceLock));
    if (instance.tryAcquire() == zd::SingleInstance::Result::HeldElsewhere)
        return 0;

    zd::repricer::RepricerProgram program;
    if (!program.InitApplication())
        return 0;
    // The user's rights decide which commands the window offers.
    const QString user = zd::login::clsLogin().Show();
    if (user.isEmpty())
        return 0;
    program.setUser(user);

    zd::repricer::frmMain window(program);
    window.load();
    window.show();
    return app.exec();
}
