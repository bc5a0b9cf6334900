#pragma once
// Glosspush: the suite's flat push button. Windows place it where they want
// a button and connect clicked():
//
//     #include "controls/Glosspush.h"      // CMake: target_link_libraries(... Glosspush)
//     auto* ok = new Glosspush(this);
//     ok->setCaption(texts.get("cmdOK"));
//     connect(ok, &Glosspush::clicked, this, &MyForm::accept);
//
// It lights up under the pointer, sinks while pressed, draws a dotted focus
// rectangle, and fires clicked() on a left click released inside it, at once
// on every Enter key-down, and on the release of Space. The mouse signals
// carry the button bits (1 left, 2 right, 4 middle; for mouseMove the buttons
// held), the shift bits (1 Shift, 2 Ctrl, 4 Alt) and the point in pixels of
// the button's own coordinates. Font and enabled state are the widget's own.
//
// A caption with an "&" before a letter ("&Save") shows the letter
// underlined instead of the "&", and Alt with that letter clicks the button
// as a standard button's Alt key does ("&&" shows one "&").
#include "controls/GlosspushState.h"

#include <QColor>
#include <QString>
#include <QWidget>

class Glosspush : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor RESET resetBackColor)
    Q_PROPERTY(int borderStyle READ borderStyle WRITE setBorderStyle)

public:
    // The caption a newly placed button shows.
    static QString defaultCaption();

    explicit Glosspush(QWidget* parent = nullptr);
    Glosspush(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // The face colour of the normal state; until one is set, the background
    // of the window that holds the button.
    QColor backColor() const;
    void setBackColor(const QColor& color);
    void resetBackColor();

    // Kept for the forms that set it; the face is drawn the same either way.
    int borderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style) { m_borderStyle = style; }

    const GlosspushState& state() const { return m_state; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);
    void mouseUp(int button, int shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The caption as shown: without the "&" that marks the Alt key.
    QString shownCaption() const;
    void apply(GlosspushState::Reaction reaction);
    static GlosspushState::Key keyOf(const QKeyEvent* event);

    GlosspushState m_state;
    QString m_caption;
    QColor m_backColor;
    int m_borderStyle = 0;
    int m_shortcut = 0;  // the Alt key grabbed for the caption; 0 for none
};
