/*
 * Builds the property grid in two steps: a builder lays out categories and items for the label or
 * a field type, then ResetProperty fills in values and drop-down entries by item id. Set passes
 * over ids the grid lacks, so ResetProperty can offer the values of all field types without asking
 * for the type again. ReadNumber goes the other way, from typed text to a number, and strips the
 * units that millimetres and dots append. Nothing is kept between calls, so a grid is a snapshot
 * and must be built again after the document changes.
 */
#include "labels/model/PropertyRows.h"

#include "common/TextNumbers.h"
#include "labels/model/FieldList.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/LabelDocument.h"
#include "labels/model/ScaleModels.h"
#include "labels/model/TextLists.h"

#include <cmath>

namespace zd::tagcraft {
namespace {

using Kind = PropertyItem::Kind;

// Value and choices stay empty here; apart from the angle's choices they are filled later through
// Set.
PropertyItem Item(int id, const char* key, Kind kind = Kind::Text)
{
    PropertyItem item;
    item.id = id;
    item.captionKey = QString::fromLatin1(key);
    item.kind = kind;
    return item;
}

PropertyCategory Category(const char* key, std::vector<PropertyItem> items)
{
    return PropertyCategory{QString::fromLatin1(key), std::move(items)};
}

// catName and catPosition: items 1, 8, 9, 10, 11, 12, 13.
void AddCommon(PropertyGrid& grid)
{
    // The four entries are put in here because ResetProperty passes no list for the angle, and Set
    // then leaves them alone.
    PropertyItem angle = Item(kPropAngle, "catPos_Angle");
    angle.choices = {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")};
    grid.push_back(Category("catName", {Item(kPropName, "catName_Name")}));
    grid.push_back(Category("catPosition", {Item(kPropX, "catPos_X"), Item(kPropXInDot, "catPos_XInDot"),
                                            Item(kPropY, "catPos_Y"), Item(kPropYInDot, "catPos_YInDot"),
                                            angle, Item(kPropPrintStatus, "catPos_PrintStatus")}));
}

// catSize: items 16, 17, 14, 15.
void AddSize(PropertyGrid& grid)
{
    // The rows appear in the order of this list; the ids play no part in it, which is why width
    // can stand before height.
    grid.push_back(Category("catSize", {Item(kPropWidth, "catSize_Width"), Item(kPropWidthInDot, "catSize_WidthInDot"),
                                        Item(kPropHeight, "catSize_Height"),
                                        Item(kPropHeightInDot, "catSize_HeightInDot")}));
}

// Both forms use the id kPropFont, so ResetProperty fills them alike. The fixed caption comes with
// an empty key, the other one is the translated key's text with " 1" behind it.
void AddFont(PropertyGrid& grid, bool fixedCaption)
{
    PropertyItem font = Item(kPropFont, fixedCaption ? "" : "catCharSize_Size");
    if (fixedCaption)
        font.fixedCaption = QStringLiteral("Size 1");
    else
        font.captionSuffix = QStringLiteral(" 1");
    grid.push_back(Category("catCharSize", {font}));
}

// The pointer leads into the grid itself and holds only until categories or items are added or
// removed. Null means the grid has no such item.
PropertyItem* Find(PropertyGrid& grid, int id)
{
    for (PropertyCategory& c : grid) {
        for (PropertyItem& i : c.items) {
            if (i.id == id)
                return &i;
        }
    }
    return nullptr;
}

// Fills an item the view holds; items the view lacks are skipped.
void Set(PropertyGrid& grid, int id, const QString& value, const QStringList* choices = nullptr)
{
    if (PropertyItem* item = Find(grid, id)) {
        item->value = value;
        // A null list keeps the entries the item has; an empty list clears them.
        if (choices)
            item->choices = *choices;
    }
}

} // namespace

// The angle counts as a number although it has a drop-down. The name, scale model, print status,
// logo size, fonts and texts fall to the default. A new numeric id belongs here and, if it carries
// a unit, in ReadNumber as well.
bool PropertyRows::IsNumeric(int id)
{
    switch (id) {
    case kPropLabelHeight:
    case kPropLabelHeightInDot:
    case kPropLabelWidth:
    case kPropLabelWidthInDot:
    case kPropFormatNo:
    case kPropX:
    case kPropXInDot:
    case kPropY:
    case kPropYInDot:
    case kPropAngle:
    case kPropHeight:
    case kPropHeightInDot:
    case kPropWidth:
    case kPropWidthInDot:
    case kPropThickness:
    case kPropThicknessInDot:
    case kPropImageNumber:
    case kPropFigures:
        return true;
    default:
        return false;
    }
}

std::optional<double> PropertyRows::ReadNumber(int id, const QString& value)
{
    // Trimmed first, so that blanks behind the unit do not hide it from endsWith.
    QString text = value.trimmed();
    QString unit;
    // The unit depends on the item: a millimetre item drops "mm" but not "Dot", so a length typed
    // in the wrong unit is not taken for the right one.
    switch (id) {
    case kPropLabelHeight:
    case kPropLabelWidth:
    case kPropX:
    case kPropY:
    case kPropHeight:
    case kPropWidth:
    case kPropThickness:
        unit = QStringLiteral("mm");
        break;
    case kPropLabelHeightInDot:
    case kPropLabelWidthInDot:
    case kPropXInDot:
    case kPropYInDot:
    case kPropHeightInDot:
    case kPropWidthInDot:
    case kPropThicknessInDot:
        unit = QStringLiteral("Dot");
        break;
    // Items such as the angle or the format number have no unit, and their text goes on whole.
    default:
        break;
    }
    if (!unit.isEmpty()) {
        // "12.50 (mm)" loses four characters and leaves "12.50 " with its blank; "100 DOT" leaves
        // "100 ". The loop stops after one match, so a unit typed twice is not removed twice.
        for (const QString& suffix : {u'(' + unit + u')', unit}) {
            if (text.endsWith(suffix, Qt::CaseInsensitive)) {
                text.chop(suffix.size());
                break;
            }
        }
    }
    return TextNumbers::number(text);
}

QString PropertyRows::millimetres(double mm)
{
    // 2.125 becomes 212.5, rounds to 213 and shows as 2.13; -2.125 shows as -2.13.
    const double rounded = std::round(mm * 100.0) / 100.0;
    return QString::number(rounded, 'f', 2) + QStringLiteral(" (mm)");
}

QString PropertyRows::dots(int dots)
{
    return QString::number(dots) + QStringLiteral(" (Dot)");
}

// All types share the name, position and size categories, and a type without a case of its own
// gets just these. N1 is the one type here with two more: the font, then the number of figures.
PropertyGrid PropertyRows::ForFieldType(int type)
{
    PropertyGrid grid;
    AddCommon(grid);
    AddSize(grid);
    switch (type) {
    case B2:
        grid.push_back(Category("catLogoSize", {Item(kPropLogoSize, "catLogoSize_Size")}));
        break;
    case B3:
        grid.push_back(Category("catThickness", {Item(kPropThickness, "catThickness_Thickness"),
                                                 Item(kPropThicknessInDot, "catThickness_InDot")}));
        break;
    case B4:
        grid.push_back(Category("catImageNumber", {Item(kPropImageNumber, "catImageNumber_Number", Kind::Number)}));
        break;
    case B5:
        grid.push_back(Category("catNumOfDigits", {Item(kPropFigures, "catNumOfDigits_Num", Kind::Number)}));
        break;
    case N1:
        AddFont(grid, true);
        grid.push_back(Category("catNumOfDigits", {Item(kPropFigures, "catNumOfDigits_Num", Kind::Number)}));
        break;
    case C1:
    case C2:
    case C3:
    case C4:
    case TEXT:
    case SHOPNAME:
        AddFont(grid, false);
        break;
    default:
        break;
    }
    return grid;
}

// The scale model's entries are not known here; ResetProperty adds them from the model table.
PropertyGrid PropertyRows::SetLabelProperty()
{
    return {Category("catLabel", {Item(kPropFormatNo, "catLabel_FormatNo", Kind::Number),
                                  Item(kPropScaleModel, "catLabel_ScaleModal"), Item(kPropLabelWidth, "catLabel_Width"),
                                  Item(kPropLabelWidthInDot, "catLabel_WidthInDot"),
                                  Item(kPropLabelHeight, "catLabel_Height"),
                                  Item(kPropLabelHeightInDot, "catLabel_HeightInDot")})};
}

PropertyGrid PropertyRows::ResetProperty(const LabelDocument& doc)
{
    const LabelContext& ctx = doc.context();
    const int selected = doc.Selected();
    // A negative selection means that no field is selected, and the grid then describes the label.
    if (selected < 0) {
        PropertyGrid grid = SetLabelProperty();
        // Without a model table the drop-down stays empty, while the current model's name is still
        // shown.
        const QStringList models = ctx.models ? ctx.models->names() : QStringList();
        Set(grid, kPropFormatNo, QString::number(doc.FormatNo()));
        // The label's size is shown without decimals, as in "100 (mm)", unlike the field lengths
        // below; ReadNumber strips the unit from either form.
        Set(grid, kPropLabelHeight, QString::number(doc.VertRulerHeight()) + QStringLiteral(" (mm)"));
        // The dot rows are worked out from the same millimetre value as the row beside them, so
        // the two cannot drift apart.
        Set(grid, kPropLabelHeightInDot, dots(doc.MMToDot(static_cast<float>(doc.VertRulerHeight()))));
        Set(grid, kPropLabelWidth, QString::number(doc.HoriRulerWidth()) + QStringLiteral(" (mm)"));
        Set(grid, kPropLabelWidthInDot, dots(doc.MMToDot(static_cast<float>(doc.HoriRulerWidth()))));
        Set(grid, kPropScaleModel, doc.Model().name, &models);
        return grid;
    }

    const FieldRecord& r = doc.Field(selected);
    PropertyGrid grid = ForFieldType(doc.TypeOf(selected));
    // The name's drop-down offers the placed fields. The selected field's own name is shown even
    // when it is not placed and so is missing from the list.
    QStringList placed;
    for (int i = 0; i < doc.FieldCount(); ++i) {
        if (doc.Field(i).bUsed)
            placed << ctx.fields->at(i).name;
    }
    // After sorting, an entry's place in the list no longer tells its slot index.
    SortStringArray(placed, QStringLiteral("UP"));
    Set(grid, kPropName, ctx.fields->at(selected).name, &placed);
    Set(grid, kPropX, millimetres(r.sngX));
    Set(grid, kPropXInDot, dots(doc.MMToDot(r.sngX)));
    Set(grid, kPropY, millimetres(r.sngY));
    Set(grid, kPropYInDot, dots(doc.MMToDot(r.sngY)));
    // An index of 1 gives "90", which is spelled like the entry AddCommon put into the drop-down.
    Set(grid, kPropAngle, QString::number(r.angleIndex() * 90));
    // value() gives an empty text for a status beyond the list, where indexing would go out of
    // bounds.
    Set(grid, kPropPrintStatus, ctx.printStatuses.value(r.printStatus()), &ctx.printStatuses);
    Set(grid, kPropHeight, millimetres(r.sngHeight));
    Set(grid, kPropHeightInDot, dots(doc.MMToDot(r.sngHeight)));
    Set(grid, kPropWidth, millimetres(r.sngWidth));
    Set(grid, kPropWidthInDot, dots(doc.MMToDot(r.sngWidth)));
    // The items from here on exist for some types only. A B3 grid takes the two thickness values
    // and skips the logo size, image number, figures and font.
    Set(grid, kPropLogoSize, r.strLogoSize, &ctx.logoSizes);
    Set(grid, kPropThickness, millimetres(r.dblThickness));
    Set(grid, kPropThicknessInDot, dots(doc.MMToDot(static_cast<float>(r.dblThickness))));
    Set(grid, kPropImageNumber, QString::number(r.iImageNumber));
    Set(grid, kPropFigures, QString::number(r.iNumOfFigures));
    QStringList fontNames;
    if (ctx.fonts) {
        for (const FontEntry& f : *ctx.fonts)
            fontNames << f.name;
    }
    // Just the first line's font has a row in this grid; without a font table it has no entries to
    // choose from.
    Set(grid, kPropFont, r.strFont[0], &fontNames);
    return grid;
}

// A key used by a builder above has to be added here as well, spelled the same way. The order is
// not that of the grid: the InDot keys stand together at the end. The fixed caption "Size 1" has
// no key and so is not listed.
QStringList PropertyRows::captionKeys()
{
    return {QStringLiteral("catCharSize"),         QStringLiteral("catCharSize_Size"),
            QStringLiteral("catImageNumber"),      QStringLiteral("catImageNumber_Number"),
            QStringLiteral("catLabel"),            QStringLiteral("catLabel_FormatNo"),
            QStringLiteral("catLabel_Height"),     QStringLiteral("catLabel_Width"),
            QStringLiteral("catLabel_ScaleModal"), QStringLiteral("catLogoSize"),
            QStringLiteral("catLogoSize_Size"),    QStringLiteral("catName"),
            QStringLiteral("catName_Name"),        QStringLiteral("catNumOfDigits"),
            QStringLiteral("catNumOfDigits_Num"),  QStringLiteral("catPos_Angle"),
            QStringLiteral("catPos_PrintStatus"),  QStringLiteral("catPos_X"),
            QStringLiteral("catPos_Y"),            QStringLiteral("catPosition"),
            QStringLiteral("catSize"),             QStringLiteral("catSize_Height"),
            QStringLiteral("catSize_Width"),       QStringLiteral("catThickness"),
            QStringLiteral("catThickness_Thickness"), QStringLiteral("catLabel_HeightInDot"),
            QStringLiteral("catLabel_WidthInDot"), QStringLiteral("catPos_XInDot"),
            QStringLiteral("catPos_YInDot"),       QStringLiteral("catSize_HeightInDot"),
            QStringLiteral("catSize_WidthInDot"),  QStringLiteral("catThickness_InDot")};
}

} // namespace zd::tagcraft
