// The commands that talk to scales: 139, 140, 141 and 631. The sending side
// of the program fills them in; until then the catalog keeps them disabled,
// so that no one chooses a command that would do nothing. Each runs on
// m_context, the selection the dispatcher took before calling it, and sends
// through kvz().
#include "desk/main/MainWindow.h"

namespace zd::desk {

void MainWindow::SendPLUByDept() {}

void MainWindow::SendPLUByScale() {}

void MainWindow::DelAllPLUByScale() {}

void MainWindow::SyncPLUPCToScale() {}

} // namespace zd::desk
