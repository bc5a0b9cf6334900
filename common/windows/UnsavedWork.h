#pragma once
// The question put before typed work would be dropped (the window closes,
// Escape, another row or record is opened): Yes saves the work, No drops it,
// Cancel keeps the window and everything typed. Yes is the default button,
// so that Enter never drops anything.
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace zd {

class DailyLog;

class UnsavedWork {
public:
    // True when the caller may go on: the work was saved, or the user chose
    // to drop it. False when the user cancelled or the save did not stand
    // (the save says why); the caller then keeps what was typed.
    static bool settle(QWidget* parent, const QString& title, const QString& question,
                       const std::function<bool()>& save, QMessageBox::Icon icon = QMessageBox::Question,
                       const DailyLog* log = nullptr);
};

} // namespace zd
