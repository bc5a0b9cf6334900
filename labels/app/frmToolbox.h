#pragma once
// The field toolbox docked beside the documents: the groups of the field
// list with one item per field that the toolbox offers, each with a mark
// that shows whether the field is placed on the active document. A click on
// an item (or Space or Enter on it) reports the field's slot; the document
// places or removes the field and sets the marks.
#include <QWidget>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace zd::tagcraft {

class FieldList;

class frmToolbox : public QWidget {
    Q_OBJECT
public:
    explicit frmToolbox(const FieldList& fields, QWidget* parent = nullptr);

    // Sets every item's mark from the slots' placement.
    void ResetToolbox(const std::vector<bool>& placed);
    // Clears every mark (no document, or the document closed).
    void ClearMarks();

    QTreeWidget* panel() const { return m_panel; }
    // The item of a slot; nullptr when the toolbox offers none.
    QTreeWidgetItem* item(int slot) const;
    bool isMarked(int slot) const;
    // Wide enough for the longest field name with its mark.
    QSize sizeHint() const override;

signals:
    void itemClicked(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_panel;
};

} // namespace zd::tagcraft
