// The report program.
#include "reports/ReportEditingWindows.h"
#include "reports/ReportStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(zd::report::ReportProgram::kTitle));

    // Declared after app, so it is destroyed first, while the application object still exists.
    zd::report::ReportStartup startup([](zd::report::ReportProgram& program) {
        return std::make_unique<zd::report::ReportEditingWindows>(program);
    });
    // When Main returns false, the program ends with exit code 0 and no event loop runs.
    if (!startup.Main())
        return 0;
    return app.exec();
}
