/*
 * Puts the question through MessageBoxes and turns the answer into whether the caller may go on.
 */
#include "common/windows/UnsavedWork.h"

#include "common/MessageBoxes.h"

namespace zd {

bool UnsavedWork::settle(QWidget* parent, const QString& title, const QString& question,
                         const std::function<bool()>& save, QMessageBox::Icon icon, const DailyLog* log)
{
    switch (MessageBoxes::show(parent, title, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                               icon, QMessageBox::Yes, log)) {
    case QMessageBox::Yes:
        // Without a save function Yes simply goes on; otherwise the save's own result decides.
        return !save || save();
    case QMessageBox::No:
        return true;
    // Cancel, like any answer other than Yes or No, keeps the work.
    default:
        return false;
    }
}

} // namespace zd
