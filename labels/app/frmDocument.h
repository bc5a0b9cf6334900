#pragma once
// One label document window: the label on a canvas between two millimetre
// rulers, one rotated control per field, the eight handles of the selected
// field, two guide lines while a field is pressed, and scroll bars. The
// mouse moves fields and resizes them through the handles, Delete takes the
// selected field off, a double-click edits the lines of a text field; the
// docked property grid and field toolbox show the document while it is the
// active one. The rules are LabelDocument's and CanvasEditing's; the window
// converts pixels into millimetres and shows what they say.
#include "labels/model/LabelDocument.h"
#include "labels/model/ViewGeometry.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollBar;

namespace zd::tagcraft {

class DesignerServices;
class RotatedLabel;
class RulerWidget;
class frmProperty;
class frmToolbox;

class frmDocument : public QWidget {
    Q_OBJECT
public:
    // What the document asks of the main window.
    struct Host {
        std::function<void(const QString& text)> statusText; // pane 0 of the status bar
        // Saves the document as the Save command does; false when nothing was saved.
        std::function<bool(frmDocument* document)> save;
        // Undo, redo or zoom may have changed: the bars look again.
        std::function<void()> changed;
    };

    // document: a document made elsewhere (an import); a new one when none.
    frmDocument(DesignerServices& services, frmProperty* grid, frmToolbox* toolbox, Host host,
                std::unique_ptr<LabelDocument> document = nullptr, QWidget* parent = nullptr);
    ~frmDocument() override;

    LabelDocument& document() { return *m_doc; }
    const LabelDocument& document() const { return *m_doc; }
    QString title() const { return m_doc->Title(); }
    void setTitle(const QString& title);
    // The main window goes: the document no longer calls it, nor its panes.
    void detachHost();

    // --- the document's members the main window, grid and toolbox call
    void Form_Activate();
    void ZoomDocument(float zoom);
    void SelectField(int index);
    void ResetProperty();
    void ResetToolbox();
    void AdjustLabel(int index);
    void AdjustAllLabels();
    void HoriRulerHotTrack(double position);
    void VertRulerHotTrack(double position);
    void PropertyChanged(int id, const QString& value);
    // A change the grid made for a field (-1: the label) that may no longer
    // be the selected one: it goes to that field, and the selection stays.
    void GridValueChanged(int field, int id, const QString& value);
    void ToolboxItemClicked(int slot);
    void Undo();
    void Redo();
    // Reads a layout file into the document; a file of another kind shows
    // "msgFormatFileError" and changes nothing.
    bool OpenFromFile(const QString& file);
    bool SaveToFile(const QString& file);
    // Asks whether a changed label is saved; false when the user cancels or
    // the save asked for did not happen, so that nothing may replace it.
    bool QuerySave();
    // Reads text or shop-name data into the fields of the type and marks the
    // document modified.
    void ImportTextData(const QString& file, int fieldType);

    // --- the window's parts, for the main window and tests
    ViewGeometry geometry() const;
    // Room for the label at its zoom with the rulers.
    QSize sizeHint() const override;
    QWidget* canvas() const { return m_canvas; }
    RotatedLabel* fieldControl(int slot) const;
    QWidget* node(int k) const { return m_nodes[static_cast<size_t>(k)]; }
    QWidget* guideLine(Qt::Orientation orientation) const;
    RulerWidget* horiRuler() const { return m_hRuler; }
    RulerWidget* vertRuler() const { return m_vRuler; }
    QScrollBar* hScroll() const { return m_hScroll; }
    QScrollBar* vScroll() const { return m_vScroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Resize();
    void Form_KeyDown(int key);
    void Form_Unload();
    void placeView();
    void showNodes(bool visible);
    void placeGuides(int slot);
    void hideGuides();
    void trackAnchor(int slot);
    void changed();
    // Shows the field an undo or redo step restored (-1: there was none).
    void showUndoStep(int field);
    // Asks before a new label size moves or shrinks placed fields; true when
    // the change may go on (no such field, or the user agreed).
    bool confirmLabelSize(int id, const QString& value);
    // Says that the value is no number; the item keeps its value.
    void refuseValue(int id, const QString& value);
    // Runs one step of an event; a failure is reported and the window goes on.
    void guarded(const QString& source, const std::function<void()>& step);

    bool fieldEvent(RotatedLabel* control, QEvent* event);
    bool nodeEvent(int k, QEvent* event);
    void dragStep(RotatedLabel* control, const QPointF& pointer);
    void autoScroll(RotatedLabel* control, const QPointF& pointer);
    void editText(int slot);

    DesignerServices& m_services;
    frmProperty* m_grid;
    frmToolbox* m_toolbox;
    Host m_host;
    std::unique_ptr<LabelDocument> m_doc;

    QWidget* m_canvas = nullptr;
    QWidget* m_corner = nullptr;
    RulerWidget* m_hRuler = nullptr;
    RulerWidget* m_vRuler = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QWidget* m_hLine = nullptr;
    QWidget* m_vLine = nullptr;
    std::vector<RotatedLabel*> m_labels;
    std::array<QWidget*, 8> m_nodes{};
    ScrollBarState m_hBar;
    ScrollBarState m_vBar;

    // Where the pointer pressed: pixels in the field control for a field
    // drag, label millimetres for a handle drag.
    QPointF m_origin;
    QPoint m_lastHandlePointer{-1, -1};
    bool m_closing = false;
};

} // namespace zd::tagcraft
