#pragma once
// The task's notification: a small window near the bottom-right corner of
// the screen with a title, the kind's picture (0 error, 1 information, any
// other kind none), the message and a close button. It takes no focus,
// closes by itself after ten seconds, and a new one replaces the one shown.
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

namespace zd::zoltbot {

class PopupNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 10240;

    explicit PopupNotice(QWidget* owner = nullptr);

    // An empty title becomes the text of kind 0 ("Error") or of the other kinds.
    void showMessage(const QString& message, const QString& title, int kind, const QString& errorTitle,
                     const QString& infoTitle);

    QString title() const;
    QString message() const;
    int kind() const { return m_kind; }
    QToolButton* closeButton() const { return m_close; }

private:
    void place();

    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QToolButton* m_close = nullptr;
    QTimer* m_timer = nullptr;
    int m_kind = 1;
};

} // namespace zd::zoltbot
