/*
 * Queues selectAll on a box that gets the focus, through a zero timer that fires once the event
 * loop runs again.
 */
#include "desk/plu/SelectOnFocus.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace zd::desk {

void SelectOnFocus::install(QLineEdit* box)
{
    box->installEventFilter(new SelectOnFocus(box));
}

void SelectOnFocus::install(QPlainTextEdit* box)
{
    box->installEventFilter(new SelectOnFocus(box));
}

bool SelectOnFocus::eventFilter(QObject* watched, QEvent* event)
{
    // The box is also the timer's context object, so a box deleted before the timer fires is not
    // touched.
    if (event->type() == QEvent::FocusIn) {
        // After the focus change itself, which places the caret.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        else if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
            QTimer::singleShot(0, text, [text] { text->selectAll(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zd::desk
