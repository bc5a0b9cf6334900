/*
 * Sends ordinary messages and failures through showOrRecord, which either runs a modal box or
 * works out an answer without one, then adds the message to a bounded history. The mode, the
 * preset answer and the history are shared by the whole process and guarded by one mutex, which is
 * not held while a box is open. show writes to the log before that, so the entry exists even while
 * the box still waits for its answer.
 */
#include "common/MessageBoxes.h"

#include "common/DailyLog.h"
#include "common/ErrorTexts.h"
#include "common/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <mutex>

namespace zd {
namespace {
std::mutex g_lock;
MessageBoxes::Mode g_mode = MessageBoxes::Mode::Interactive;
QMessageBox::StandardButton g_preset = QMessageBox::NoButton;
QList<MessageBoxes::Shown> g_history;
constexpr int kHistoryLimit = 100;

// Tests the flags from the lowest bit up, so "first" means the lowest enum value and not the place
// on the screen: Yes with No gives Yes, because 0x4000 comes before 0x10000.
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit)))
            return static_cast<QMessageBox::StandardButton>(bit);
    }
    return QMessageBox::NoButton;
}

// The language rows of the buttons the suite's boxes carry.
struct ButtonKey {
    QMessageBox::StandardButton button;
    const char* key;
};
constexpr ButtonKey kButtonKeys[] = {{QMessageBox::Ok, "cmdOK"},
                                     {QMessageBox::Yes, "cmdYes"},
                                     {QMessageBox::No, "cmdNo"},
                                     {QMessageBox::Cancel, "cmdCancel"}};

// The box's buttons in the words of the installed language rows; a button
// without a row keeps the toolkit's words.
void translateButtons(QMessageBox& box)
{
    const ErrorTexts words = ErrorTexts::installed();
    for (const ButtonKey& b : kButtonKeys) {
        QAbstractButton* button = box.button(b.button);
        const QString text = words.buttonText(QString::fromLatin1(b.key));
        // The box has no button object for a kind it was not given, so the pointer is null for
        // those rows.
        if (button && !text.isEmpty())
            button->setText(text);
    }
}

void remember(const MessageBoxes::Shown& shown)
{
    // The lock is taken here and is not recursive, so a caller must not already hold it.
    std::lock_guard guard(g_lock);
    g_history.append(shown);
    while (g_history.size() > kHistoryLimit)
        g_history.removeFirst();
}
} // namespace

void MessageBoxes::setMode(Mode mode)
{
    std::lock_guard guard(g_lock);
    g_mode = mode;
}

MessageBoxes::Mode MessageBoxes::mode()
{
    std::lock_guard guard(g_lock);
    return g_mode;
}

void MessageBoxes::setPresetAnswer(QMessageBox::StandardButton answer)
{
    std::lock_guard guard(g_lock);
    g_preset = answer;
}

namespace {
QMessageBox::StandardButton showOrRecord(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                         QMessageBox::StandardButton defaultButton, const QString& source)
{
    MessageBoxes::Mode mode;
    QMessageBox::StandardButton preset;
    {
        // The settings are copied and the lock released before the box opens. The box runs its own
        // event loop, in which other code may call back into this class; with the lock still held,
        // that call would block for good.
        std::lock_guard guard(g_lock);
        mode = g_mode;
        preset = g_preset;
    }
    // Without a widget application there is nothing to show a box on.
    const bool canShow = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    QMessageBox::StandardButton answer;
    if (mode == MessageBoxes::Mode::LogOnly || !canShow) {
        // A preset counts only if the box offers that button. With Yes preset, an OK box without a
        // default button falls through to its first button and answers OK.
        if (preset != QMessageBox::NoButton && buttons.testFlag(preset))
            answer = preset;
        else if (defaultButton != QMessageBox::NoButton)
            answer = defaultButton;
        else
            answer = firstButton(buttons);
    } else {
        // The control that had the focus gets it back: a box must not leave
        // the user with no place to type.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        QMessageBox box(icon, title, text, buttons, parent ? parent : WindowPlacement::openerWindow());
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
        translateButtons(box);
        answer = static_cast<QMessageBox::StandardButton>(box.exec());
        // The guarded pointer becomes null if the control was destroyed while the box was open; a
        // control hidden or disabled meanwhile is left alone.
        if (focus && focus->isVisible() && focus->isEnabled()) {
            focus->activateWindow();
            focus->setFocus(Qt::OtherFocusReason);
        }
    }
    // Recorded once the answer is known, so a box opened and closed on top of another one stands
    // before it in the history.
    remember({title, text, buttons, answer, source, icon});
    return answer;
}
} // namespace

QMessageBox::StandardButton MessageBoxes::show(QWidget* parent, const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::Icon icon,
                                               QMessageBox::StandardButton defaultButton,
                                               const DailyLog* log)
{
    if (log)
        log->Do_Log(title.isEmpty() ? text : title + QStringLiteral(":    ") + text);
    return showOrRecord(parent, title, text, buttons, icon, defaultButton, {});
}

// Takes no log and drops the answer, since OK is the only button.
void MessageBoxes::showFailure(QWidget* parent, const QString& title, const QString& text, const QString& source)
{
    showOrRecord(parent, title, text, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok, source);
}

QList<MessageBoxes::Shown> MessageBoxes::history()
{
    // The list is returned as a copy, so the caller can go through it after the lock is released.
    std::lock_guard guard(g_lock);
    return g_history;
}

void MessageBoxes::clearHistory()
{
    std::lock_guard guard(g_lock);
    g_history.clear();
}

} // namespace zd
