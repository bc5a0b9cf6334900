#pragma once
// Tables of the label designer for rule tests, without databases: a field
// list with slots of every type, three scale models, five fonts (one with a
// code beyond one byte), the two drop-down lists, the scale text coding with
// its settings and an error reporter that only logs.
#include "common/ErrorReporter.h"
#include "common/ScaleTextCodec.h"
#include "labels/model/FieldList.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/LabelContext.h"
#include "labels/model/LabelDocument.h"
#include "labels/model/ScaleModels.h"
#include "labels/model/ScaleText.h"

#include <QString>
#include <memory>
#include <string>

namespace zd::tagcraft::test {

// Slots: 0 Frame B1, 1 Logo B2, 2 Line B3, 3 Picture B4, 4 Barcode B5,
// 5 Code C1, 6 Group C2, 7 Name C3, 8 Date C4, 9 Price N1, 10 Text 1 TEXT,
// 11 Text 2 TEXT, 12 Shop SHOPNAME.
extern const char* const kFieldListText;

enum Slot { kFrame, kLogo, kLine, kPicture, kBarcode, kCode, kGroup, kName, kDate, kPrice, kText1, kText2, kShop };

// Model 0 "Standard" 20-60 x 20-120 mm; 1 "Wide" 40-80 x 20-160 mm; both 125
// mm per 1000 dots; 2 "Fine" 40-80 x 20-120 mm at 100.
std::vector<ScaleModel> TestModels();
// 0 "F8x16" code 0; 1 "F12x24" code 1; 2 "F16x32" code 3; 3 "F24x24" code
// 10; 4 "Huge" code 300.
FontRows TestFonts();

// A test name of a table row's description: letters and digits, "_" for
// everything else.
std::string CaseName(const char* what);

class Tables {
public:
    explicit Tables(const QString& fieldListText = QString::fromLatin1(kFieldListText));

    LabelContext context;
    FieldList fields;
    ScaleModels models;
    FontRows fonts;
    ScaleTextCodec codec;
    ErrorReporter reporter;
    std::unique_ptr<ScaleText> text;

    // A document on this context.
    std::unique_ptr<LabelDocument> newDocument() { return std::make_unique<LabelDocument>(context); }
};

} // namespace zd::tagcraft::test
