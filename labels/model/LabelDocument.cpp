#include "labels/model/LabelDocument.h"

#include "common/ErrorReporter.h"
#include "common/TextNumbers.h"
#include "labels/model/DotMath.h"
#include "labels/model/FieldList.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/ScaleModels.h"

#include <cmath>

namespace zd::tagcraft {

LabelDocument::LabelDocument(const LabelContext& context)
    : m_context(context),
      m_udtUndoBefore(kUndoSlots),
      m_udtUndoAfter(kUndoSlots)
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
    return tagcraft::MMToDot(mm, GetMMPerKDot());
}

float LabelDocument::DotToMM(float dots) const
{
    return tagcraft::DotToMM(dots, GetMMPerKDot());
}

float LabelDocument::AdjustMMtoDot(float mm) const
{
    return DotToMM(static_cast<float>(MMToDot(mm)));
}

FieldBox LabelDocument::GetFieldSize(int index)
{
    FieldRecord& r = m_udtFields.at(static_cast<size_t>(index));
    if (TypeOf(index) == N1) {
        if (const FontEntry* f = FontRowOfName(*m_context.fonts, r.strFont[0])) {
            r.sngHeight = DotToMM(static_cast<float>(f->height));
            r.sngWidth = DotToMM(static_cast<float>(f->weight) * static_cast<float>(r.iNumOfFigures));
        }
    }
    const float H = static_cast<float>(m_iVertRulerHeight);
    FieldBox b;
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

void LabelDocument::SetFieldSize(int index, FieldBox& box)
{
    const float W = static_cast<float>(m_iHoriRulerWidth);
    const float H = static_cast<float>(m_iVertRulerHeight);
    box.width = AdjustMMtoDot(static_cast<float>(ClampValue(box.width, W - box.left, 1)));
    box.height = AdjustMMtoDot(static_cast<float>(ClampValue(box.height, H - box.top, 1)));
    box.left = AdjustMMtoDot(static_cast<float>(ClampValue(box.left, W - box.width, 0)));
    box.top = AdjustMMtoDot(static_cast<float>(ClampValue(box.top, H - box.height, 0)));

    FieldRecord& r = m_udtFields.at(static_cast<size_t>(index));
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

FieldShape LabelDocument::AdjustLabel(int index)
{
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
    if (IsTextType(type) && r.iLineCount > 0 && !r.strText[0].isEmpty())
        shape.caption = r.strText[0];
    return shape;
}

std::vector<FieldShape> LabelDocument::AdjustAllLabels()
{
    std::vector<FieldShape> shapes;
    shapes.reserve(m_udtFields.size());
    for (int i = 0; i < FieldCount(); ++i)
        shapes.push_back(AdjustLabel(i));
    return shapes;
}

void LabelDocument::SaveLabelShapeData(int index, bool visible, int rotationDegrees)
{
    FieldRecord& r = m_udtFields.at(static_cast<size_t>(index));
    r.bUsed = visible;
    r.setAngleIndex(RoundHalfEven(rotationDegrees / 90.0));
}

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
    m_udtInitStatus = Field(index);
}

void LabelDocument::AddToUndoStack(int index)
{
    if (index < 0 || index >= FieldCount())
        return;
    if (FieldRecordsEqual(m_udtInitStatus, Field(index)))
        return;
    const auto p = static_cast<size_t>(m_iUndoStackPoint);
    m_iUndoField[p] = index;
    m_udtUndoBefore[p] = m_udtInitStatus;
    m_udtUndoAfter[p] = Field(index);
    m_iUndoStackPoint = NextNode(m_iUndoStackPoint);
    m_iUndoStackFront = m_iUndoStackPoint;
    // A full ring drops its oldest step.
    if (m_iUndoStackPoint == m_iUndoStackRear)
        m_iUndoStackRear = NextNode(m_iUndoStackPoint);
}

int LabelDocument::Undo()
{
    if (!CanUndo())
        return -1;
    m_iUndoStackPoint = PrevNode(m_iUndoStackPoint);
    const auto p = static_cast<size_t>(m_iUndoStackPoint);
    const int field = m_iUndoField[p];
    m_udtFields.at(static_cast<size_t>(field)) = m_udtUndoBefore[p];
    AdjustLabel(field);
    SelectField(m_iSelected);
    return field;
}

int LabelDocument::Redo()
{
    if (!CanRedo())
        return -1;
    const auto p = static_cast<size_t>(m_iUndoStackPoint);
    const int field = m_iUndoField[p];
    m_udtFields.at(static_cast<size_t>(field)) = m_udtUndoAfter[p];
    AdjustLabel(field);
    SelectField(m_iSelected);
    m_iUndoStackPoint = NextNode(m_iUndoStackPoint);
    return field;
}

PropertyChange LabelDocument::PropertyChanged(int iTag, const QString& value)
{
    PropertyChange change;
    if (m_iSelected >= 0)
        SaveInitStatus(m_iSelected);
    SetModifiedFlag(true);

    const double V = TextNumbers::leadingNumber(value);
    const float snapped = DotToMM(static_cast<float>(MMToDot(static_cast<float>(V))));
    const float dotsAsMM = DotToMM(static_cast<float>(V));

    if (iTag == 1) {
        // Only the selection moves: no record changes and no undo step.
        const int slot = m_context.fields->slotByName(value);
        if (slot >= 0) {
            SelectField(slot);
            change.selectionMoved = true;
        }
        return change;
    }

    if (iTag >= 2 && iTag <= 5) {
        const ScaleModel& m = Model();
        const bool height = iTag <= 3;
        const float mm = (iTag == 2 || iTag == 4) ? snapped : dotsAsMM;
        const double fitted = height ? ClampValue(mm, m.maxHeight, m.minHeight)
                                     : ClampValue(mm, m.maxWidth, m.minWidth);
        if (height)
            m_iVertRulerHeight = RoundHalfEven(fitted);
        else
            m_iHoriRulerWidth = RoundHalfEven(fitted);
        AdjustAllLabels();
        change.labelResized = true;
    } else if (iTag == 6) {
        // The sign stays: -5 stays -5; the writers refuse it.
        int n = static_cast<int>(std::fmod(std::nearbyint(V), 100.0));
        m_iFormatNo = n == 0 ? 1 : n;
    } else if (iTag == 7) {
        m_iScaleModelIndex = m_context.models ? m_context.models->GetModelIndexByName(value) : 0;
    } else if (iTag >= 8 && iTag <= 63 && m_iSelected >= 0) {
        FieldRecord& r = m_udtFields.at(static_cast<size_t>(m_iSelected));
        switch (iTag) {
        case 8: r.sngX = snapped; break;
        case 9: r.sngX = dotsAsMM; break;
        case 10: r.sngY = snapped; break;
        case 11: r.sngY = dotsAsMM; break;
        case 12: r.setAngleIndex(RoundHalfEven(V / 90)); break;
        case 13: {
            // The entry's first character is the status; bits 4 to 6 hold 0 to 7.
            const QChar first = value.isEmpty() ? QChar() : value.front();
            const int digit = first.isDigit() ? first.digitValue() : 0;
            r.setPrintStatus(static_cast<int>(ClampValue(digit, 7, 0)));
            break;
        }
        case 14: r.sngHeight = snapped; break;
        case 15: r.sngHeight = dotsAsMM; break;
        case 16: r.sngWidth = snapped; break;
        case 17: r.sngWidth = dotsAsMM; break;
        case 18: r.strLogoSize = value; break;
        case 19: r.dblThickness = snapped; break;
        case 20: r.dblThickness = dotsAsMM; break;
        // The label data holds an image number in two decimal digits and a
        // figure count in one byte.
        case 21: r.iImageNumber = static_cast<int>(ClampValue(RoundHalfEven(V), 99, 0)); break;
        case 22: r.iNumOfFigures = static_cast<int>(ClampValue(RoundHalfEven(V), 255, 0)); break;
        default:
            if (iTag >= 24 && iTag <= 43)
                r.strFont[static_cast<size_t>(iTag - 24)] = value;
            else if (iTag >= 44)
                r.strText[static_cast<size_t>(iTag - 44)] = value;
            break;
        }
    }

    if (m_iSelected >= 0) {
        const int field = m_iSelected;
        AdjustLabel(field);
        SelectField(field);
        AddToUndoStack(field);
        change.field = field;
    }
    return change;
}

bool LabelDocument::ToggleField(int index)
{
    SetModifiedFlag();
    SaveInitStatus(index);
    const bool placed = !Field(index).bUsed;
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
    const int field = m_iSelected;
    SaveInitStatus(field);
    m_udtFields.at(static_cast<size_t>(field)).bUsed = false;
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
