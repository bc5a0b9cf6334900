#pragma once
// The divider between the report tree and the description panel: the
// west-east sizing pointer over it, and a drag with the left button alone
// that reports the pointer's position in the client area until the button
// comes up.
#include <QWidget>

namespace zd::report {

class ReportDivider : public QWidget {
    Q_OBJECT
public:
    explicit ReportDivider(QWidget* parent = nullptr);

    bool dragging() const { return m_dragging; }

signals:
    // The pointer's x in the parent's (the client area's) pixels.
    void dragged(int x);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
};

} // namespace zd::report
