#pragma once
// The property grid as data: which categories and items the grid holds for
// the label or for the selected field's type, in the order the grid adds
// them, with their drop-down entries and the values the document puts in.
// The grid window turns each caption key into the text of form
// "frmProperty" and calls LabelDocument::PropertyChanged(id, value) when the
// user changes an item.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::tagcraft {

class LabelDocument;

enum PropertyId : int {
    kPropName = 1,
    kPropLabelHeight = 2,
    kPropLabelHeightInDot = 3,
    kPropLabelWidth = 4,
    kPropLabelWidthInDot = 5,
    kPropFormatNo = 6,
    kPropScaleModel = 7,
    kPropX = 8,
    kPropXInDot = 9,
    kPropY = 10,
    kPropYInDot = 11,
    kPropAngle = 12,
    kPropPrintStatus = 13,
    kPropHeight = 14,
    kPropHeightInDot = 15,
    kPropWidth = 16,
    kPropWidthInDot = 17,
    kPropLogoSize = 18,
    kPropThickness = 19,
    kPropThicknessInDot = 20,
    kPropImageNumber = 21,
    kPropFigures = 22,
    kPropFont = 24,      // font of line 1; 24 + k - 1 is the font of line k
    kPropText = 44,      // text of line 1; 44 + k - 1 is the text of line k
};

struct PropertyItem {
    enum class Kind { Text, Number };

    int id = 0;
    QString captionKey;    // key of form "frmProperty"; empty when fixedCaption is used
    QString captionSuffix; // put behind the caption's text (" 1" for the font of line 1)
    QString fixedCaption;  // a caption that is not translated ("Size 1" of an N1 font)
    Kind kind = Kind::Text;
    QStringList choices;   // drop-down entries, in order; empty for none
    QString value;
};

struct PropertyCategory {
    QString key; // key of form "frmProperty"
    std::vector<PropertyItem> items;
};

using PropertyGrid = std::vector<PropertyCategory>;

class PropertyRows {
public:
    // The grid for the document's selected field, or for the label when no
    // field is selected (ResetProperty).
    static PropertyGrid ResetProperty(const LabelDocument& doc);

    // The builders, by field type, with placeholder values.
    static PropertyGrid ForFieldType(int type);
    static PropertyGrid SetLabelProperty();

    // Every caption key the grid uses, in the order the grid window reads them.
    static QStringList captionKeys();

    // Whether the item holds a number (a length, a count or the angle).
    static bool IsNumeric(int id);
    // The number a value typed into a numeric item gives: a number with "."
    // as the decimal point, blanks around it, and behind it the item's own
    // unit as the grid shows it ("12.50 (mm)", "100 (Dot)", also without the
    // brackets). nullopt for any other text, which the document refuses.
    static std::optional<double> ReadNumber(int id, const QString& value);

    // 12.5 -> "12.50 (mm)": two decimals, halves away from zero.
    static QString millimetres(double mm);
    // "100 (Dot)".
    static QString dots(int dots);
};

} // namespace zd::tagcraft
