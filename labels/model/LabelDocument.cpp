/*
 * Keeps the field records of one label, fits them into the label on whole printer dots and records
 * changes for undo. boxOf turns a record into an upright box, fitInto limits and snaps that box
 * and writes it back into the record, and AdjustLabel runs both before it describes the shape to
 * draw. Undo steps hold whole records from before and after a change, kept in a ring that Undo and
 * Redo walk. AddToUndoStack compares against the single record kept by SaveInitStatus, so that
 * call has to come before the change.
 */
#include "labels/model/LabelDocument.h"

#include "common/ErrorReporter.h"
#include "labels/model/DotMath.h"
#include "labels/model/FieldList.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/PropertyRows.h"
#include "labels/model/ScaleModels.h"

#include <cmath>

namespace zd::tagcraft {

// The ring gets all its slots here, and pushUndoStep only overwrites them. A context without a
// field list gives a document with no fields, so InitField, which uses the list unchecked, is not
// reached.
LabelDocument::LabelDocument(const LabelContext& context)
    : m_context(context),
      m_undo(kUndoSlots)
{
    const int count = m_context.fields ? m_context.fields->size() : 0;
    m_udtFields.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        InitField(i);
}

int LabelDocument::TypeOf(int index) const
{
    return m_context.fields->type(index);
}

void LabelDocument::SetField(int index, const FieldRecord& record)
{
    m_udtFields.at(static_cast<size_t>(index)) = record;
}

void LabelDocument::SetLabelSize(int width, int height)
{
    m_iHoriRulerWidth = width;
    m_iVertRulerHeight = height;
}

bool LabelDocument::SetScaleModelIndex(int index)
{
    // Index 0 counts as good even without a table: no report, and the result is true. Any other
    // index without a row becomes 0.
    const bool known = m_context.models && m_context.models->isValidIndex(index);
    m_iScaleModelIndex = known ? index : 0;
    if (!known && index != 0 && m_context.reporter) {
        m_context.reporter->report(
            QStringLiteral("ScaleModelIndex"),
            QStringLiteral("The label names scale model %1, which this installation does not have; "
                           "the first scale model is used.")
                .arg(index));
    }
    return known || index == 0;
}

const ScaleModel& LabelDocument::Model() const
{
    // Stands in when the context has no table; static, so that a reference into it stays valid
    // after the return.
    static const ScaleModels kNone;
    return (m_context.models ? *m_context.models : kNone).row(m_iScaleModelIndex);
}

void LabelDocument::SetLabelScale(float scale)
{
    if (scale < 0.5f || scale > 5.0f)
        return;
    m_sngLabelScale = scale;
}

float LabelDocument::GetMMPerKDot() const
{
    return Model().mmPerKDot;
}

int LabelDocument::MMToDot(float mm) const
{
    // The namespace is needed: inside the class the member of the same name hides the free
    // function with two arguments.
    return tagcraft::MMToDot(mm, GetMMPerKDot());
}

float LabelDocument::DotToMM(float dots) const
{
    return tagcraft::DotToMM(dots, GetMMPerKDot());
}

float LabelDocument::AdjustMMtoDot(float mm) const
{
    // MMToDot gives an int, so the result is the length of a whole number of dots.
    return DotToMM(static_cast<float>(MMToDot(mm)));
}

FieldBox LabelDocument::boxOf(FieldRecord& r, int type, float H) const
{
    // An N1 field has no free size: with a font weight of 12 dots and 6 figures it is 72 dots
    // wide. A font name that is not in the list leaves the stored size alone.
    if (type == N1) {
        if (const FontEntry* f = FontRowOfName(*m_context.fonts, r.strFont[0])) {
            r.sngHeight = DotToMM(static_cast<float>(f->height));
            r.sngWidth = DotToMM(static_cast<float>(f->weight) * static_cast<float>(r.iNumOfFigures));
        }
    }
    FieldBox b;
    // sngY counts upward from the label's bottom edge, box.top downward from its top edge. The
    // stored point is the box's bottom left corner at angle 0, bottom right at 1, top right at 2
    // and top left at 3. With H 50, sngY 10 and height 5, angle 0 gives top 35.
    switch (r.angleIndex()) {
    case 0:
        b = {r.sngX, H - r.sngY - r.sngHeight, r.sngWidth, r.sngHeight};
        break;
    case 1:
        b = {r.sngX - r.sngHeight, H - r.sngY - r.sngWidth, r.sngHeight, r.sngWidth};
        break;
    case 2:
        b = {r.sngX - r.sngWidth, H - r.sngY, r.sngWidth, r.sngHeight};
        break;
    case 3:
        b = {r.sngX, H - r.sngY, r.sngHeight, r.sngWidth};
        break;
    default:
        break;
    }
    return b;
}

void LabelDocument::fitInto(FieldRecord& r, FieldBox& box, float W, float H) const
{
    // Size first, position second: the limits for left and top use the fitted width and height. On
    // a label 55 wide, a box at left 50 with width 10 is cut to 5 and stays at 50, before
    // snapping.
    box.width = AdjustMMtoDot(static_cast<float>(ClampValue(box.width, W - box.left, 1)));
    box.height = AdjustMMtoDot(static_cast<float>(ClampValue(box.height, H - box.top, 1)));
    box.left = AdjustMMtoDot(static_cast<float>(ClampValue(box.left, W - box.width, 0)));
    box.top = AdjustMMtoDot(static_cast<float>(ClampValue(box.top, H - box.height, 0)));

    // The inverse of boxOf; both must change together. At angle 1, left 10 and width 5 store sngX
    // 15 and sngHeight 5, from which boxOf gets left 10 again. At angles 1 and 3 width and height
    // change places.
    switch (r.angleIndex()) {
    case 0:
        r.sngX = box.left;
        r.sngY = H - box.top - box.height;
        r.sngWidth = box.width;
        r.sngHeight = box.height;
        break;
    case 1:
        r.sngX = box.left + box.width;
        r.sngY = H - box.top - box.height;
        r.sngWidth = box.height;
        r.sngHeight = box.width;
        break;
    case 2:
        r.sngX = box.left + box.width;
        r.sngY = H - box.top;
        r.sngWidth = box.width;
        r.sngHeight = box.height;
        break;
    case 3:
        r.sngX = box.left;
        r.sngY = H - box.top;
        r.sngWidth = box.height;
        r.sngHeight = box.width;
        break;
    default:
        break;
    }
}

FieldBox LabelDocument::GetFieldSize(int index)
{
    return boxOf(m_udtFields.at(static_cast<size_t>(index)), TypeOf(index), static_cast<float>(m_iVertRulerHeight));
}

void LabelDocument::SetFieldSize(int index, FieldBox& box)
{
    fitInto(m_udtFields.at(static_cast<size_t>(index)), box, static_cast<float>(m_iHoriRulerWidth),
            static_cast<float>(m_iVertRulerHeight));
}

int LabelDocument::fittedLabelLength(int iTag, double V) const
{
    const ScaleModel& m = Model();
    // Relies on the order of the ids: both height ids come before the width ids.
    const bool height = iTag <= kPropLabelHeightInDot;
    const bool inMM = iTag == kPropLabelHeight || iTag == kPropLabelWidth;
    // A value in millimetres is snapped to dots first; a value in dots is only converted.
    const float mm = inMM ? DotToMM(static_cast<float>(MMToDot(static_cast<float>(V))))
                          : DotToMM(static_cast<float>(V));
    const double fitted = height ? ClampValue(mm, m.maxHeight, m.minHeight) : ClampValue(mm, m.maxWidth, m.minWidth);
    // The label's size is kept in whole millimetres, so the limited length is rounded last.
    return RoundHalfEven(fitted);
}

std::optional<std::pair<int, int>> LabelDocument::LabelSizeFor(int iTag, const QString& value) const
{
    if (iTag < kPropLabelHeight || iTag > kPropLabelWidthInDot)
        return std::nullopt;
    const std::optional<double> V = PropertyRows::ReadNumber(iTag, value);
    if (!V)
        return std::nullopt;
    const int length = fittedLabelLength(iTag, *V);
    // The side that was not edited is returned as it is; width comes first in the pair either way.
    if (iTag <= kPropLabelHeightInDot)
        return std::make_pair(m_iHoriRulerWidth, length);
    return std::make_pair(length, m_iVertRulerHeight);
}

std::vector<int> LabelDocument::FieldsFittedInto(int width, int height) const
{
    std::vector<int> moved;
    for (int i = 0; i < FieldCount(); ++i) {
        // Fields not placed are not drawn, so moving them does not count.
        if (!Field(i).bUsed)
            continue;
        // Fitted into the label as it is and into the new one, from the same record.
        FieldRecord now = Field(i);
        // boxOf and fitInto write into the record they get, so both work on copies and the
        // document stays as it is.
        FieldBox box = boxOf(now, TypeOf(i), static_cast<float>(m_iVertRulerHeight));
        fitInto(now, box, static_cast<float>(m_iHoriRulerWidth), static_cast<float>(m_iVertRulerHeight));
        FieldRecord then = Field(i);
        // With the new height the field keeps its distance from the bottom edge: sngY 10 and
        // height 5 give top 35 at 50 mm and 25 at 40 mm.
        box = boxOf(then, TypeOf(i), static_cast<float>(height));
        fitInto(then, box, static_cast<float>(width), static_cast<float>(height));
        if (!FieldRecordsEqual(now, then))
            moved.push_back(i);
    }
    return moved;
}

FieldShape LabelDocument::AdjustLabel(int index)
{
    // The record is read only after SetFieldSize, which changes both the box and the record.
    FieldBox box = GetFieldSize(index);
    SetFieldSize(index, box);
    const FieldRecord& r = Field(index);
    const int type = TypeOf(index);
    const float z = m_sngLabelScale;

    FieldShape shape;
    shape.box = box;
    shape.rotation = r.angleIndex() * 90;
    shape.visible = r.bUsed;
    if (UsesFont(type)) {
        // A font that is not in the list gives a character cell of size 0.
        const FontEntry* f = FontRowOfName(*m_context.fonts, r.strFont[0]);
        const float weight = f ? static_cast<float>(f->weight) : 0;
        const float height = f ? static_cast<float>(f->height) : 0;
        shape.charWidth = 2 * DotToMM(weight * z);
        shape.charHeight = 2 * DotToMM(2 * height * z);
    } else {
        shape.charWidth = 10 * z;
        shape.charHeight = 20 * z;
    }
    shape.caption = m_context.fields->at(index).name;
    // The field's first text line is the caption only when the field has lines and that one is not
    // empty; otherwise its name from the field list is shown.
    if (IsTextType(type) && r.iLineCount > 0 && !r.strText[0].isEmpty())
        shape.caption = r.strText[0];
    return shape;
}

std::vector<FieldShape> LabelDocument::AdjustAllLabels()
{
    std::vector<FieldShape> shapes;
    shapes.reserve(m_udtFields.size());
    // One shape per slot, so a shape's position is its field index; fields not placed are in it
    // with visible false.
    for (int i = 0; i < FieldCount(); ++i)
        shapes.push_back(AdjustLabel(i));
    return shapes;
}

void LabelDocument::SaveLabelShapeData(int index, bool visible, int rotationDegrees)
{
    FieldRecord& r = m_udtFields.at(static_cast<size_t>(index));
    r.bUsed = visible;
    // Rounds to the nearest quarter turn: 80 degrees gives 0.89 and so index 1.
    r.setAngleIndex(RoundHalfEven(rotationDegrees / 90.0));
}

// Sets only the members below. bUsed and strText keep their values, so calling this on a placed
// field does not take it off the label.
void LabelDocument::InitField(int index)
{
    const FieldDefinition& def = m_context.fields->at(index);
    FieldRecord& r = m_udtFields.at(static_cast<size_t>(index));
    r.sngX = def.x;
    r.sngY = def.y;
    r.sngWidth = def.width;
    r.sngHeight = def.height;
    // A list that lacks the entry leaves that member as it was; the others
    // still get their defaults.
    if (m_context.logoSizes.size() >= 2)
        r.strLogoSize = m_context.logoSizes.at(1);
    r.lAttribute = kNewFieldAttribute;
    if (m_context.fonts && m_context.fonts->size() >= 3)
        r.strFont[0] = m_context.fonts->at(2).name;
    r.iNumOfFigures = 6;
    r.dblThickness = 1.0;
}

int LabelDocument::SelectField(int index)
{
    if (index < 0 || index >= FieldCount() || !Field(index).bUsed)
        m_iSelected = -1;
    else
        m_iSelected = index;
    return m_iSelected;
}

void LabelDocument::SaveInitStatus(int index)
{
    // There is room for one record only: a second call before AddToUndoStack replaces the first
    // field's state.
    m_udtInitStatus = Field(index);
}

LabelState LabelDocument::labelState() const
{
    return LabelState{m_iFormatNo, m_iHoriRulerWidth, m_iVertRulerHeight, m_iScaleModelIndex};
}

void LabelDocument::setLabelState(const LabelState& state)
{
    m_iFormatNo = state.formatNo;
    m_iHoriRulerWidth = state.width;
    m_iVertRulerHeight = state.height;
    m_iScaleModelIndex = state.modelIndex;
}

void LabelDocument::pushUndoStep(UndoStep step)
{
    // m_iUndoStackPoint is the next slot to write. Setting the front to the new point gives up the
    // steps that were undone. Point equal to rear means empty, so one slot stays unused: with rear
    // 0, writing slot 100 moves the point to 0 and the rear to 1, which leaves 100 steps to undo.
    m_undo[static_cast<size_t>(m_iUndoStackPoint)] = std::move(step);
    m_iUndoStackPoint = NextNode(m_iUndoStackPoint);
    m_iUndoStackFront = m_iUndoStackPoint;
    // A full ring drops its oldest step.
    if (m_iUndoStackPoint == m_iUndoStackRear)
        m_iUndoStackRear = NextNode(m_iUndoStackPoint);
}

void LabelDocument::AddToUndoStack(int index)
{
    if (index < 0 || index >= FieldCount())
        return;
    // No difference, no step; the steps waiting for Redo then stay too.
    if (FieldRecordsEqual(m_udtInitStatus, Field(index)))
        return;
    UndoStep step;
    step.fields.push_back(FieldStep{index, m_udtInitStatus, Field(index)});
    pushUndoStep(std::move(step));
}

int LabelDocument::applyUndoStep(const UndoStep& step, bool forward)
{
    // The label comes first, since placing the fields below depends on its height and on its
    // model's dots.
    if (step.label)
        setLabelState(forward ? step.labelAfter : step.labelBefore);
    for (const FieldStep& f : step.fields)
        m_udtFields.at(static_cast<size_t>(f.index)) = forward ? f.after : f.before;
    if (step.label)
        AdjustAllLabels();
    else
        for (const FieldStep& f : step.fields)
            AdjustLabel(f.index);
    // The step may have taken the selected field off the label; this clears the selection then.
    SelectField(m_iSelected);
    if (step.label || step.fields.empty())
        return kLabelStep;
    return step.fields.front().index;
}

int LabelDocument::Undo()
{
    if (!CanUndo())
        return -1;
    // The point lies one past the last step done, so Undo steps back before it applies the slot.
    m_iUndoStackPoint = PrevNode(m_iUndoStackPoint);
    return applyUndoStep(m_undo[static_cast<size_t>(m_iUndoStackPoint)], false);
}

int LabelDocument::Redo()
{
    if (!CanRedo())
        return -1;
    // The slot at the point holds the step undone last, so Redo applies it before moving on.
    const int field = applyUndoStep(m_undo[static_cast<size_t>(m_iUndoStackPoint)], true);
    m_iUndoStackPoint = NextNode(m_iUndoStackPoint);
    return field;
}

PropertyChange LabelDocument::PropertyChanged(int iTag, const QString& value)
{
    PropertyChange change;
    if (iTag == kPropName) {
        // Only the selection moves: no record changes and no undo step.
        const int slot = m_context.fields->slotByName(value);
        // An unknown name leaves the selection as it was.
        if (slot >= 0) {
            SelectField(slot);
            change.selectionMoved = true;
        }
        return change;
    }

    // A typo never becomes 0: the item keeps its value and the window says why.
    std::optional<double> number;
    // Checked before anything is written, the modified flag included, so a refusal has nothing to
    // take back.
    if (PropertyRows::IsNumeric(iTag)) {
        number = PropertyRows::ReadNumber(iTag, value);
        if (!number) {
            change.refused = true;
            return change;
        }
    }
    const double V = number.value_or(0);
    SetModifiedFlag(true);

    // The whole change is one undo step: the label's own values and every
    // record it changed, the fields its new size moved included.
    const LabelState labelBefore = labelState();
    // All records are copied, because a new label size can move any of them; the single record of
    // SaveInitStatus would not be enough.
    const std::vector<FieldRecord> before = m_udtFields;

    // Items in millimetres take the snapped value, items in dots the converted one. Text items
    // have V 0 and use neither.
    const float snapped = DotToMM(static_cast<float>(MMToDot(static_cast<float>(V))));
    const float dotsAsMM = DotToMM(static_cast<float>(V));

    if (iTag >= kPropLabelHeight && iTag <= kPropLabelWidthInDot) {
        if (iTag <= kPropLabelHeightInDot)
            m_iVertRulerHeight = fittedLabelLength(iTag, V);
        else
            m_iHoriRulerWidth = fittedLabelLength(iTag, V);
        // Needed after the size is set: the fields are fitted into the new label and so become
        // part of this step.
        AdjustAllLabels();
        change.labelResized = true;
    } else if (iTag == kPropFormatNo) {
        // The sign stays: -5 stays -5; the writers refuse it.
        int n = static_cast<int>(std::fmod(std::nearbyint(V), 100.0));
        // The remainder by 100 keeps two digits: 107 gives 7, while 100 gives 0 and so becomes 1.
        m_iFormatNo = n == 0 ? 1 : n;
    } else if (iTag == kPropScaleModel) {
        m_iScaleModelIndex = m_context.models ? m_context.models->GetModelIndexByName(value) : 0;
    } else if (iTag >= kPropX && iTag <= 63 && m_iSelected >= 0) {
        FieldRecord& r = m_udtFields.at(static_cast<size_t>(m_iSelected));
        switch (iTag) {
        case kPropX: r.sngX = snapped; break;
        case kPropXInDot: r.sngX = dotsAsMM; break;
        case kPropY: r.sngY = snapped; break;
        case kPropYInDot: r.sngY = dotsAsMM; break;
        case kPropAngle: r.setAngleIndex(RoundHalfEven(V / 90)); break;
        case kPropPrintStatus: {
            // The entry's first character is the status; bits 4 to 6 hold 0 to 7.
            const QChar first = value.isEmpty() ? QChar() : value.front();
            const int digit = first.isDigit() ? first.digitValue() : 0;
            r.setPrintStatus(static_cast<int>(ClampValue(digit, 7, 0)));
            break;
        }
        case kPropHeight: r.sngHeight = snapped; break;
        case kPropHeightInDot: r.sngHeight = dotsAsMM; break;
        case kPropWidth: r.sngWidth = snapped; break;
        case kPropWidthInDot: r.sngWidth = dotsAsMM; break;
        case kPropLogoSize: r.strLogoSize = value; break;
        case kPropThickness: r.dblThickness = snapped; break;
        case kPropThicknessInDot: r.dblThickness = dotsAsMM; break;
        // The label data holds an image number in two decimal digits and a
        // figure count in one byte.
        case kPropImageNumber: r.iImageNumber = static_cast<int>(ClampValue(RoundHalfEven(V), 99, 0)); break;
        case kPropFigures: r.iNumOfFigures = static_cast<int>(ClampValue(RoundHalfEven(V), 255, 0)); break;
        // The ids of fonts and texts run on from kPropFont and kPropText, so the distance from the
        // first one is the array index.
        default:
            if (iTag >= kPropFont && iTag < kPropText)
                r.strFont[static_cast<size_t>(iTag - kPropFont)] = value;
            else if (iTag >= kPropText)
                r.strText[static_cast<size_t>(iTag - kPropText)] = value;
            break;
        }
    }

    // Runs for changes of the label too. The edited record is fitted before the comparison below,
    // so the step holds the final values; SelectField drops a field that is not placed.
    if (m_iSelected >= 0) {
        const int field = m_iSelected;
        AdjustLabel(field);
        SelectField(field);
        change.field = field;
    }

    UndoStep step;
    step.labelBefore = labelBefore;
    step.labelAfter = labelState();
    step.label = step.labelBefore != step.labelAfter;
    // Compares every slot with its copy, which catches fields moved by the resize as well as the
    // edited one. A value that changes nothing adds no step.
    for (int i = 0; i < FieldCount(); ++i) {
        const auto at = static_cast<size_t>(i);
        if (!FieldRecordsEqual(before[at], m_udtFields[at]))
            step.fields.push_back(FieldStep{i, before[at], m_udtFields[at]});
    }
    if (step.label || !step.fields.empty())
        pushUndoStep(std::move(step));
    return change;
}

bool LabelDocument::ToggleField(int index)
{
    SetModifiedFlag();
    // The state before the change has to be kept before bUsed is switched.
    SaveInitStatus(index);
    const bool placed = !Field(index).bUsed;
    // Passes the record's own angle back in, so only the visibility changes.
    SaveLabelShapeData(index, placed, Field(index).angleIndex() * 90);
    AddToUndoStack(index);
    if (placed)
        SelectField(index);
    else if (index == m_iSelected)
        SelectField(-1);
    return placed;
}

bool LabelDocument::DeleteSelected()
{
    if (m_iSelected < 0)
        return false;
    // Kept in a local, because AdjustLabel and AddToUndoStack need the index until the selection
    // is cleared at the end.
    const int field = m_iSelected;
    SaveInitStatus(field);
    m_udtFields.at(static_cast<size_t>(field)).bUsed = false;
    // Fitted before the step is stored, so that Redo brings back the fitted record.
    AdjustLabel(field);
    AddToUndoStack(field);
    SelectField(-1);
    return true;
}

std::vector<bool> LabelDocument::ToolboxMarks() const
{
    std::vector<bool> marks;
    marks.reserve(m_udtFields.size());
    for (const FieldRecord& r : m_udtFields)
        marks.push_back(r.bUsed);
    return marks;
}

} // namespace zd::tagcraft
