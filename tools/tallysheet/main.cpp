// The light report program: report files read from the scales into CSV
// files, or deleted on them, and the folder of those files opened.
#include "common/ToolSession.h"
#include "tools/tallysheet/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallysheet"));
    // The program writes no log: what goes wrong is shown.
    zd::ErrorReporter::Options options;
    options.programTitle = QStringLiteral("Tallysheet");
    zd::ToolSession session(QStringLiteral("Tallysheet"), options);
    zd::tally::frmMain window(session);
    window.load();
    window.show();
    QObject::connect(&window, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
