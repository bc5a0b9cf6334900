// The commands that talk to scales: 139, 140, 141 and 631. The sending side
// (attached when the window loads) runs them on the tree's selection and
// sends through kvz().
#include "desk/main/MainWindow.h"

#include "desk/main/CommandIds.h"
#include "desk/send/MainWindowSending.h"

namespace zd::desk {
namespace {
void runSending(MainWindow& window, int id)
{
    if (MainWindowSending* sending = MainWindowSending::find(window))
        sending->Run(id);
}
} // namespace

void MainWindow::SendPLUByDept() { runSending(*this, cmd::SendPLUByDept); }

void MainWindow::SendPLUByScale() { runSending(*this, cmd::SendPLUByScale); }

void MainWindow::DelAllPLUByScale() { runSending(*this, cmd::DelAllPLUByScale); }

void MainWindow::SyncPLUPCToScale() { runSending(*this, cmd::SyncPLUPCToScale); }

} // namespace zd::desk
