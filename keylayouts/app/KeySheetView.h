#pragma once
// The key sheet of the main window: a scrollable area holding one label per
// key of the grid, at the grid's twip places turned into pixels once. A key
// label shows its caption lines in the caption font; a double-click, or
// Enter on the key that has the focus, opens the key. The arrow keys move
// the focus between keys, and Tab reaches the sheet once.
#include "keylayouts/model/KeyGrid.h"

#include <QFont>
#include <QLabel>
#include <QScrollArea>
#include <QStringList>

#include <vector>

namespace zd::padmap {

class KeyLabel : public QLabel {
    Q_OBJECT
public:
    KeyLabel(const GridKey& key, QWidget* parent);
    const GridKey& key() const { return m_key; }

signals:
    void activated(int layoutKey);
    void moveFocus(int row, int column);
    void focused(KeyLabel* label);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    GridKey m_key;
};

class KeySheetView : public QScrollArea {
    Q_OBJECT
public:
    explicit KeySheetView(QWidget* parent = nullptr);

    // Creates the labels of the grid, each captioned with its key number.
    void DrawPDMLayout(const std::vector<GridKey>& keys, const QFont& font);
    // Removes every key label.
    void RemoveKeyLabels();
    void setCaption(int creation, const QStringList& lines);
    void setCaptionFont(const QFont& font);

    int keyCount() const { return static_cast<int>(m_labels.size()); }
    KeyLabel* label(int creation) const;
    const std::vector<KeyLabel*>& labels() const { return m_labels; }
    // The key that Tab reaches; none while the sheet is empty.
    KeyLabel* focusKey() const { return m_focusKey; }

    // Puts the keyboard on the label of that layout key.
    void focusLayoutKey(int layoutKey);

    // Where Tab goes before and after the sheet.
    void setTabNeighbours(QWidget* before, QWidget* after);

signals:
    void keyActivated(int layoutKey);

private:
    void setFocusKey(KeyLabel* key);
    void moveFocusTo(int row, int column);

    QWidget* m_canvas;
    std::vector<KeyLabel*> m_labels;
    KeyLabel* m_focusKey = nullptr;
    QWidget* m_before = nullptr;
    QWidget* m_after = nullptr;
};

} // namespace zd::padmap
