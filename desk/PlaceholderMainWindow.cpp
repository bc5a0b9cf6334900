/*
 * Builds an empty main window whose texts are read once, at construction.
 */
#include "desk/PlaceholderMainWindow.h"

#include "desk/Program.h"

#include <QLabel>
#include <QStatusBar>

namespace zd::desk {

PlaceholderMainWindow::PlaceholderMainWindow(Program& program, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(Program::kTitle));
    setCentralWidget(new QLabel(this));
    // Blank unless setUser ran first; a later login leaves the old name.
    statusBar()->showMessage(program.userName);
    resize(1024, 700);
}

} // namespace zd::desk
