#pragma once
// Drives modal windows in window tests. A modal window blocks the test in
// exec(), so the test arranges beforehand what to do once the window shows:
//     zd::test::whenModal<frmLogin>([](frmLogin* w) { ... click ... });
//     login.Show();
// A window that a test forgets to close would block the run; the guards close
// the modal window left open and fail the test instead.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

namespace zd::test {

// Runs the action on the first modal window of that class once it shows; a
// window that is never handled is closed after a long wait, failing the test.
template <class Window>
void whenModal(std::function<void(Window*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start();
    QTimer::singleShot(60000, timer, [timer] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a modal window was left open: " << w->objectName().toStdString();
            w->reject();
        }
        timer->deleteLater();
    });
}

// Closes modal windows left open after a long wait, failing the test.
class ModalGuard {
public:
    explicit ModalGuard(int milliseconds = 60000)
    {
        m_timer.setInterval(milliseconds);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            while (auto* window = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a modal window was left open: " << window->objectName().toStdString();
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
                else
                    window->close();
                if (QApplication::activeModalWidget() == window)
                    break;
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace zd::test
