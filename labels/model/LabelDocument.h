#pragma once
// One label format of one scale model: format number, label size in whole
// millimetres, the model (an index into the scale-model table) and one field
// record per slot of the field list, with the 101-slot undo ring and the
// rules of every change the windows make: geometry (millimetres snapped to
// printer dots, four angles), property changes, placing and removing fields.
//
// The document window shows what this class says: a field's box comes from
// AdjustLabel, the property grid from PropertyRows, the toolbox marks from
// ToolboxMarks. Every change of a field follows one protocol:
// SaveInitStatus(i), change field i, AddToUndoStack(i).
#include "labels/model/FieldRecord.h"
#include "labels/model/LabelContext.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zd::tagcraft {

struct ScaleModel;

// A field's box on the label: millimetres from the label's left and top
// edges, width and height as the box lies on the label (turned).
struct FieldBox {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// How the canvas shows one field.
struct FieldShape {
    FieldBox box;          // label millimetres; the canvas multiplies by the zoom
    int rotation = 0;      // degrees counter-clockwise
    bool visible = false;
    QString caption;
    float charWidth = 0;   // character cell of the caption, canvas millimetres
    float charHeight = 0;
};

// What a property change asks of the windows besides rebuilding the grid.
struct PropertyChange {
    bool labelResized = false;   // the label's size changed: rulers and every field anew
    bool selectionMoved = false; // id 1 picked another field
    int field = -1;              // the selected field, placed again
    bool refused = false;        // a numeric item got no number: nothing changed
};

// What the label itself holds besides its fields.
struct LabelState {
    int formatNo = 0;
    int width = 0;
    int height = 0;
    int modelIndex = 0;
    bool operator==(const LabelState&) const = default;
};

class LabelDocument {
public:
    static constexpr int kUndoSlots = 101;
    static constexpr int kNewFormatNo = 1;
    static constexpr int kNewWidth = 55;
    static constexpr int kNewHeight = 50;
    static constexpr float kNewLabelScale = 2.5f;
    // What Undo and Redo give for a step that changed the label itself.
    static constexpr int kLabelStep = -2;

    // A new document: every field from InitField, format 1, 55 x 50 mm, zoom
    // 2.5, model 0, undo ring empty, not modified.
    explicit LabelDocument(const LabelContext& context);

    const LabelContext& context() const { return m_context; }
    int FieldCount() const { return static_cast<int>(m_udtFields.size()); }
    // The slot's field type (FieldType).
    int TypeOf(int index) const;
    const FieldRecord& Field(int index) const { return m_udtFields.at(static_cast<size_t>(index)); }
    // Replaces a record as it stands (no fitting, no undo step): the file
    // readers and the text editor, which keep the undo protocol themselves.
    void SetField(int index, const FieldRecord& record);

    int FormatNo() const { return m_iFormatNo; }
    void SetFormatNo(int formatNo) { m_iFormatNo = formatNo; }
    int HoriRulerWidth() const { return m_iHoriRulerWidth; }
    int VertRulerHeight() const { return m_iVertRulerHeight; }
    void SetLabelSize(int width, int height);
    int ScaleModelIndex() const { return m_iScaleModelIndex; }
    // An index beyond the scale-model table takes row 0 and is reported.
    // False when it did.
    bool SetScaleModelIndex(int index);
    const ScaleModel& Model() const;
    float LabelScale() const { return m_sngLabelScale; }
    // Zoom between 0.5 and 5; any other value is ignored.
    void SetLabelScale(float scale);
    const QString& Title() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }

    // --- millimetres and dots of the document's model
    float GetMMPerKDot() const;
    int MMToDot(float mm) const;
    float DotToMM(float dots) const;
    float AdjustMMtoDot(float mm) const;

    // --- geometry
    // The field's box; for an N1 field its own size follows its font and
    // figures first, and is written into the record.
    FieldBox GetFieldSize(int index);
    // Fits the box into the label (at least 1 mm, never left of or above the
    // label, cut at the right and bottom edges), snaps it to dots, writes it
    // back into box and stores it in the record by the field's angle.
    void SetFieldSize(int index, FieldBox& box);
    // The label size that a value of the label's width or height (ids 2 to 5)
    // gives, fitted into the model's range as the change would fit it;
    // nullopt for other ids and for a value that is no number.
    std::optional<std::pair<int, int>> LabelSizeFor(int iTag, const QString& value) const;
    // The placed fields that a label of this size would move or shrink, in
    // slot order.
    std::vector<int> FieldsFittedInto(int width, int height) const;
    // Places the field from its record (GetFieldSize, SetFieldSize) and says
    // how to show it.
    FieldShape AdjustLabel(int index);
    std::vector<FieldShape> AdjustAllLabels();
    // Takes visibility and rotation of the field's control back into the record.
    void SaveLabelShapeData(int index, bool visible, int rotationDegrees);
    void InitField(int index);

    // --- selection, modified flag
    int Selected() const { return m_iSelected; }
    // A negative index, one beyond the list or a field not placed clears the
    // selection. Returns the selection.
    int SelectField(int index);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // --- undo ring
    static int NextNode(int index) { return (index + 1) % kUndoSlots; }
    static int PrevNode(int index) { return (index + kUndoSlots - 1) % kUndoSlots; }
    void SaveInitStatus(int index);
    void AddToUndoStack(int index);
    bool CanUndo() const { return m_iUndoStackPoint != m_iUndoStackRear; }
    bool CanRedo() const { return m_iUndoStackPoint != m_iUndoStackFront; }
    // Each restores the whole records of a step (and the label's size,
    // format number and model when the step changed them), places the fields
    // again and re-checks the selection. The field index; kLabelStep when
    // the label itself changed; -1 when there was nothing to do.
    int Undo();
    int Redo();

    // --- the editors' commands
    // A change made in the property grid, as one undo step: of the selected
    // field, or of the label with every field its new size moved. A numeric
    // item whose value is no number (PropertyRows::ReadNumber) is refused:
    // nothing changes.
    PropertyChange PropertyChanged(int iTag, const QString& value);
    // A toolbox click: places the field or takes it off as one undo step,
    // selecting it when placed and clearing the selection when the removed
    // field was selected. The new mark.
    bool ToggleField(int index);
    // The Delete key: takes the selected field off as one undo step; it keeps
    // its other values. False when no field is selected.
    bool DeleteSelected();
    // The toolbox marks: one per slot, set when the field is placed.
    std::vector<bool> ToolboxMarks() const;

private:
    struct FieldStep {
        int index = -1;
        FieldRecord before;
        FieldRecord after;
    };
    // One slot of the undo ring: the records a change made, and the label's
    // own values when it changed them.
    struct UndoStep {
        bool label = false;
        LabelState labelBefore;
        LabelState labelAfter;
        std::vector<FieldStep> fields;
    };

    LabelState labelState() const;
    void setLabelState(const LabelState& state);
    void pushUndoStep(UndoStep step);
    int applyUndoStep(const UndoStep& step, bool forward);
    // The box of a record and the fitting of a box into a label of W x H,
    // as GetFieldSize and SetFieldSize do them on the document's records.
    FieldBox boxOf(FieldRecord& r, int type, float H) const;
    void fitInto(FieldRecord& r, FieldBox& box, float W, float H) const;
    // The label length a value of ids 2 to 5 gives, in the model's range.
    int fittedLabelLength(int iTag, double V) const;

    LabelContext m_context;
    std::vector<FieldRecord> m_udtFields;
    int m_iFormatNo = kNewFormatNo;
    int m_iHoriRulerWidth = kNewWidth;
    int m_iVertRulerHeight = kNewHeight;
    int m_iScaleModelIndex = 0;
    int m_iSelected = -1;
    float m_sngLabelScale = kNewLabelScale;
    bool m_bModified = false;
    QString m_strTitle;

    FieldRecord m_udtInitStatus;
    std::vector<UndoStep> m_undo;
    int m_iUndoStackPoint = 0;
    int m_iUndoStackRear = 0;
    int m_iUndoStackFront = 0;
};

} // namespace zd::tagcraft
