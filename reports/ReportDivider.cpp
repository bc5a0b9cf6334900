/*
 * Turns a left-button drag into dragged() and released() signals, with m_dragging carrying the
 * state from press to release.
 */
#include "reports/ReportDivider.h"

#include <QMouseEvent>

namespace zd::report {

ReportDivider::ReportDivider(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("divider"));
    setCursor(Qt::SplitHCursor);
}

void ReportDivider::mousePressEvent(QMouseEvent* event)
{
    // The widget holds the mouse from here until the button comes up.
    m_dragging = event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton;
    event->accept();
}

void ReportDivider::mouseMoveEvent(QMouseEvent* event)
{
    // The position is relative to the divider, which may itself move during the drag, so it is
    // mapped to the parent.
    if (m_dragging && event->buttons() == Qt::LeftButton)
        emit dragged(mapToParent(event->position().toPoint()).x());
    event->accept();
}

void ReportDivider::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before released() goes out, so a slot asking dragging() gets false.
    const bool wasDragging = m_dragging;
    m_dragging = false;
    event->accept();
    if (wasDragging)
        emit released();
}

} // namespace zd::report
