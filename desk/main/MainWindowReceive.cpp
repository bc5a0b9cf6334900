// The commands that bring PLUs in: 143 (the received-PLU window), 630 and
// 633 (PLU files). The receiving side, attached when the window loads,
// runs them.
#include "desk/main/MainWindow.h"

#include "desk/receive/MainWindowReceiving.h"

namespace zd::desk {

void MainWindow::ReceivePLU()
{
    if (MainWindowReceiving* receiving = MainWindowReceiving::find(*this))
        receiving->ShowReceivedPlus();
}

void MainWindow::ImportPLUCsv()
{
    if (MainWindowReceiving* receiving = MainWindowReceiving::find(*this))
        receiving->ImportPLUCsv();
}

void MainWindow::ImportPLUDat()
{
    if (MainWindowReceiving* receiving = MainWindowReceiving::find(*this))
        receiving->ImportPLUDat();
}

} // namespace zd::desk
