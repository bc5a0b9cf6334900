/*
 * Watches the controls through an event filter and works out the label's visibility from all of
 * them at each change.
 */
#include "common/LabelFollower.h"

#include <QEvent>
#include <QWidget>

namespace zd {

void LabelFollower::follow(QWidget* label, const QList<QWidget*>& controls)
{
    // The label becomes the parent and deletes the follower.
    new LabelFollower(label, controls);
}

LabelFollower::LabelFollower(QWidget* label, const QList<QWidget*>& controls)
    : QObject(label), m_label(label), m_controls(controls)
{
    for (QWidget* control : m_controls)
        control->installEventFilter(this);
    update();
}

bool LabelFollower::eventFilter(QObject* watched, QEvent* event)
{
    // Sent when the control itself is shown or hidden, whatever its parent does.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        update();
    return QObject::eventFilter(watched, event);
}

void LabelFollower::update()
{
    bool anyShown = false;
    // isHidden() is the control's own state, so controls in a window not yet shown still count.
    for (const QWidget* control : m_controls)
        anyShown = anyShown || !control->isHidden();
    m_label->setHidden(!anyShown);
}

} // namespace zd
