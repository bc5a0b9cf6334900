#pragma once
// The selection panel picFrameSelect, hosted by the pane paneSelect: the grid
// of PLUs collected for sending or deleting (wndSelectedPLU) and its six
// buttons. The panel lays its controls out again on every resize; what the
// grid holds and what the buttons do belongs to the sending side, which
// reaches the controls through the accessors below.
//
//     SelectionPanel* panel = mainWindow.selectionPanel();
//     connect(panel->sendByScaleButton(), &QPushButton::clicked, ...);
//     panel->model()->appendRow(...);   // one row of 79 field values
#include "desk/main/SelectionPanelLayout.h"

#include <QFrame>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace zd::desk {

class SelectionPanel : public QFrame {
    Q_OBJECT
public:
    explicit SelectionPanel(QWidget* parent = nullptr);

    QTableView* grid() const { return wndSelectedPLU; }
    // The grid's rows: one per PLU, the 79 field values in field-table order.
    QStandardItemModel* model() const { return m_model; }

    QPushButton* addButton() const { return cmdSelectAdd; }
    QPushButton* removeButton() const { return cmdSelectRemove; }
    QPushButton* removeAllButton() const { return cmdSelectRemoveAll; }
    QPushButton* delByScaleButton() const { return cmdSelectDelByScale; }
    QPushButton* sendByDeptButton() const { return cmdSelectSendByDept; }
    QPushButton* sendByScaleButton() const { return cmdSelectSendByScale; }

    // Sizes the buttons for their (translated) captions, never below their
    // designed size, and lays the panel out again.
    void fitButtonsToCaptions();
    // Places the grid and the buttons for the panel's present size.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutFor(const QSize& inner, int outerWidth = -1);
    SelectionPanelLayout::Input layoutInput(const QSize& inner, int outerWidth) const;

    QTableView* wndSelectedPLU;
    QStandardItemModel* m_model;
    QPushButton* cmdSelectAdd;
    QPushButton* cmdSelectRemove;
    QPushButton* cmdSelectRemoveAll;
    QPushButton* cmdSelectDelByScale;
    QPushButton* cmdSelectSendByDept;
    QPushButton* cmdSelectSendByScale;
};

} // namespace zd::desk
