#pragma once
// Drives modal windows in window tests. A modal window blocks the test in
// exec(), so the test arranges beforehand what to do once the window shows:
//     zd::test::whenModal<frmLogin>([](frmLogin* w) { ... click ... });
//     login.Show();
// A window that a test forgets to close, or that an action returning early
// leaves open, would block the run; the guards close the modal window left
// open and fail the test instead.
#include <QApplication>
#include <QEvent>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace zd::test {

namespace detail {

inline void closeLeftOpen(QWidget* window)
{
    ADD_FAILURE() << "a modal window was left open: " << window->objectName().toStdString();
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

// Watches the window an action ran on: once it hides the watch ends; still
// open when the wait is over, the test fails and the window is closed, so
// that an action that returned early (a failed ASSERT inside it) ends the
// test instead of leaving it in the window's exec() for ever.
class LeftOpenWatch : public QObject {
public:
    LeftOpenWatch(QWidget* window, std::chrono::milliseconds wait) : QObject(QCoreApplication::instance()), m_window(window)
    {
        window->installEventFilter(this);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_window && m_window->isVisible())
                closeLeftOpen(m_window);
            deleteLater();
        });
        m_timer.start(wait);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide) {
            m_timer.stop();
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QTimer m_timer;
};

} // namespace detail

// Runs the action on the first modal window of that class once it shows. A
// window that is never handled, or that the action leaves open, is closed
// after the wait, failing the test.
template <class Window>
void whenModal(std::function<void(Window*)> action, std::chrono::milliseconds wait = std::chrono::seconds(60))
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action, wait] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        new detail::LeftOpenWatch(window, wait);
        action(window);
    });
    timer->start();
    // Tied to the timer: once a window was handled, the watch above takes over.
    QTimer::singleShot(wait, timer, [timer] {
        if (QWidget* w = QApplication::activeModalWidget())
            detail::closeLeftOpen(w);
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
