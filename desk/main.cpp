// The main program.
#include "desk/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::desk::Program::kTitle));

    // Declared after app and therefore destroyed before it; it stays alive for as long as exec()
    // runs.
    zd::desk::Startup startup(zd::desk::Startup::libraryLogin(), zd::desk::Startup::mainWindowFactory());
    if (!startup.Main())
        return 0;
    return app.exec();
}
