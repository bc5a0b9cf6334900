#pragma once
// The mouse editing of fields on the canvas, in label millimetres: a drag
// step of the pressed field, a resize step through one of the eight handles,
// and the editing of a text field's lines. The window converts pointer
// movements into millimetres, keeps the undo protocol's before-copy at the
// press and records the undo step at the release.
#include <QString>
#include <QStringList>

namespace zd::tagcraft {

class LabelDocument;

class CanvasEditing {
public:
    // Handles: which edges each moves.
    enum Handle { TopLeft = 0, Left = 1, BottomLeft = 2, Top = 3, Bottom = 4, TopRight = 5, Right = 6, BottomRight = 7 };

    // One printer dot of the document's model, in millimetres.
    static float OneDot(const LabelDocument& doc);

    // Moves field index by dx, dy (label millimetres, dy downwards). Steps of
    // less than one dot either way do nothing; the box stops at every label
    // edge. The field is snapped to dots and the document marked modified.
    // True when the field moved.
    static bool DragStep(LabelDocument& doc, int index, float dx, float dy);

    // Moves the edges that handle k moves by dx, dy (label millimetres) on
    // the selected field: no edge crosses the label's left or top edge, no
    // field gets smaller than 1 mm (the opposite edge stays), the rest is
    // fitted and snapped by SetFieldSize. The document is marked modified.
    // Nothing when no field is selected or the field is of type N1, whose
    // size follows its font.
    static void ResizeField(LabelDocument& doc, int k, float dx, float dy);

    // Whether the handles of the selected field can be dragged.
    static bool Resizable(const LabelDocument& doc);

    // Takes the lines of the text editor into field index: the count, then
    // lines and fonts 1 to count, as one undo step. False when the field
    // holds no text lines (neither TEXT nor SHOPNAME) or count exceeds 20.
    static bool EditTextLines(LabelDocument& doc, int index, int count, const QStringList& texts,
                              const QStringList& fonts);
};

} // namespace zd::tagcraft
