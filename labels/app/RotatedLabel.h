#pragma once
// The canvas control of one field: its box with the caption turned by 0,
// 90, 180 or 270 degrees counter-clockwise, as the field is turned on the
// label. The document window places it, sets caption, rotation and
// character size, and receives its mouse and key events.
#include <QString>
#include <QWidget>

namespace zd::tagcraft {

class RotatedLabel : public QWidget {
    Q_OBJECT
public:
    explicit RotatedLabel(QWidget* parent = nullptr);

    int slot() const { return m_slot; }
    void setSlot(int slot) { m_slot = slot; }
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int rotation() const { return m_rotation; }
    void setRotation(int degrees);
    // Height of the caption's characters in pixels; 0 for the widget's font.
    void setCharHeight(double pixels);
    // A frame: only its border band is drawn and takes the pointer, so that
    // the fields inside it stay in sight and within reach.
    void setHollow(bool hollow);
    bool isHollow() const { return m_hollow; }
    // The width of the border band in pixels.
    int bandWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();
    bool m_hollow = false;
    int m_slot = -1;
    QString m_caption;
    int m_rotation = 0;
    double m_charHeight = 12;
};

} // namespace zd::tagcraft
