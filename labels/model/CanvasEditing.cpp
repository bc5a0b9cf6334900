/*
 * Applies pointer edits and text edits to a label document. Each operation reads the field's box
 * or record, limits the change in millimetres, writes it back through the document and sets the
 * modified flag. Drag and resize leave undo to the caller, while EditTextLines records its own
 * step. Boxes measure y downwards from the top, the stored record upwards from the bottom.
 */
#include "labels/model/CanvasEditing.h"

#include "labels/model/FieldTypes.h"
#include "labels/model/LabelDocument.h"

#include <cmath>

namespace zd::tagcraft {

float CanvasEditing::OneDot(const LabelDocument& doc)
{
    // The document gives millimetres per thousand dots: 125 means 0.125 mm for one dot.
    return doc.GetMMPerKDot() / 1000.0f;
}

bool CanvasEditing::DragStep(LabelDocument& doc, int index, float dx, float dy)
{
    const float dot = OneDot(doc);
    if (std::fabs(dx) < dot && std::fabs(dy) < dot)
        return false;
    const FieldBox box = doc.GetFieldSize(index);
    const auto W = static_cast<float>(doc.HoriRulerWidth());
    const auto H = static_cast<float>(doc.VertRulerHeight());
    // The box stops at every edge of the label.
    if (dx < 0 && std::fabs(dx) > box.left)
        dx = -box.left;
    else if (dx > 0 && W - (box.width + box.left) < dx)
        dx = W - (box.width + box.left);
    if (dy < 0 && std::fabs(dy) > box.top)
        dy = -box.top;
    else if (dy > 0 && H - (box.height + box.top) < dy)
        dy = H - (box.height + box.top);
    // Tested again because the limits may have reduced the step to nothing; a box already at the
    // edge must not mark the document modified.
    if (std::fabs(dx) < dot && std::fabs(dy) < dot)
        return false;

    FieldRecord r = doc.Field(index);
    r.sngX += dx;
    r.sngY -= dy; // y counts upwards from the label's bottom edge
    doc.SetField(index, r);
    doc.AdjustLabel(index);
    doc.SetModifiedFlag(true);
    return true;
}

bool CanvasEditing::Resizable(const LabelDocument& doc)
{
    return doc.Selected() >= 0 && doc.TypeOf(doc.Selected()) != N1;
}

void CanvasEditing::ResizeField(LabelDocument& doc, int k, float dx, float dy)
{
    if (!Resizable(doc))
        return;
    const int index = doc.Selected();
    const FieldBox b = doc.GetFieldSize(index);
    const float L = b.left;
    const float T = b.top;
    const float W = b.width;
    const float H = b.height;
    const bool movesBottom = k == BottomLeft || k == Bottom || k == BottomRight;
    const bool movesRight = k == TopRight || k == Right || k == BottomRight;
    // Right and bottom edges are limited beforehand, so the box's origin stays put: width 5 with
    // dx -7 becomes dx -4 and width 1.
    if (movesBottom && H + dy < 1)
        dy = 1 - H;
    if (movesRight && W + dx < 1)
        dx = 1 - W;

    FieldBox n{L, T, W, H};
    switch (k) {
    case TopLeft: n = {L + dx, T + dy, W - dx, H - dy}; break;
    case Left: n = {L + dx, T, W - dx, H}; break;
    case BottomLeft: n = {L + dx, T, W - dx, H + dy}; break;
    case Top: n = {L, T + dy, W, H - dy}; break;
    case Bottom: n = {L, T, W, H + dy}; break;
    case TopRight: n = {L, T + dy, W + dx, H - dy}; break;
    case Right: n = {L, T, W + dx, H}; break;
    case BottomRight: n = {L, T, W + dx, H + dy}; break;
    default: return;
    }
    // No edge crosses the label's top or left edge.
    if (n.top < 0) {
        // Shortening by the overshoot keeps the bottom edge in place: top 2, height 10 and dy -5
        // give top -3, height 15, then top 0, height 12.
        n.height += n.top;
        n.top = 0;
    }
    if (n.left < 0) {
        n.width += n.left;
        n.left = 0;
    }
    // Never below 1 mm: the edge that did not move stays.
    if (n.width < 1) {
        // Reached when a left handle passes the right edge: left 10, width 5 and dx 7 give width
        // -2, reset to left 14, width 1, with the right edge still at 15.
        n.left = L + W - 1;
        n.width = 1;
    }
    if (n.height < 1) {
        n.top = T + H - 1;
        n.height = 1;
    }
    doc.SetFieldSize(index, n);
    doc.SetModifiedFlag(true);
}

bool CanvasEditing::EditTextLines(LabelDocument& doc, int index, int count, const QStringList& texts,
                                  const QStringList& fonts)
{
    if (index < 0 || index >= doc.FieldCount() || !IsTextType(doc.TypeOf(index)) || count < 0 ||
        count > kMaxTextLines)
        return false;
    // The state before the edit has to be saved before SetField; AddToUndoStack at the end
    // completes the step after the field has been adjusted.
    doc.SaveInitStatus(index);
    FieldRecord r = doc.Field(index);
    r.iLineCount = count;
    for (int i = 0; i < count; ++i) {
        // value() returns an empty string past the end of a list, so texts and fonts may be
        // shorter than count. Lines beyond count keep their old content.
        r.strText[static_cast<size_t>(i)] = texts.value(i);
        r.strFont[static_cast<size_t>(i)] = fonts.value(i);
    }
    doc.SetField(index, r);
    doc.SetModifiedFlag(true);
    doc.AdjustLabel(index);
    doc.AddToUndoStack(index);
    return true;
}

} // namespace zd::tagcraft
