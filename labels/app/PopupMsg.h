#pragma once
// The main window's notification popup: a frameless, partly transparent
// window at the main window's bottom-right corner with a title, a picture,
// the message and a close item. It fades in, stays for its show delay and
// hides itself; its close item (id 1) closes it at once, and it can be
// dragged. What it shows and where comes from PopupMessage.
#include "labels/model/PopupMessage.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QToolButton;

namespace zd::tagcraft {

class PopupMsg : public QWidget {
    Q_OBJECT
public:
    explicit PopupMsg(QWidget* parent = nullptr);

    // Closes a popup that shows, then shows the layout's. pictures: the
    // folder the layout's picture names are relative to.
    void showLayout(const PopupLayout& layout, const QString& pictures);

    const PopupLayout& layout() const { return m_layout; }
    QLabel* titleItem() const { return m_title; }
    QLabel* iconItem() const { return m_icon; }
    QLabel* messageItem() const { return m_message; }
    QToolButton* closeItem() const { return m_close; }
    double targetOpacity() const { return m_layout.transparency / 255.0; }

signals:
    // An item was clicked: its id (1 is the close item).
    void itemClicked(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The bitmap of the program folder, transparent where it shows that
    // colour; the style's standard picture when the file is missing.
    QPixmap picture(const QString& name, const QString& pictures, const QColor& transparent, int standard) const;

    PopupLayout m_layout;
    QLabel* m_title;
    QLabel* m_icon;
    QScrollArea* m_messageArea;
    QLabel* m_message;
    QToolButton* m_close;
    QTimer m_showTimer;
    QPropertyAnimation* m_fade;
    QPoint m_dragFrom;
};

} // namespace zd::tagcraft
