/*
 * Builds the tables of the rule tests in memory. The constructor parses the field list, sets up
 * the text coding and then hangs pointers to the object's own members into the context, which
 * newDocument() hands to a new document. A Tables object must therefore outlive its documents and
 * must not be moved.
 */
#include "labels/tests/LabelFixture.h"

#include <QStringList>

#include <cctype>

namespace zd::tagcraft::test {

// The order of the entries fixes the numbers in enum Slot; the comment and the two headings take
// none, so Code is slot 5.
const char* const kFieldListText =
    "; test fields\n"
    "Graphics\n"
    "Frame,B1,1,1,20,10\n"
    "Logo,B2,2,30,10,10\n"
    "Line,B3,2,20,30,1\n"
    "Picture,B4,35,30,10,10\n"
    "Barcode,B5,5,2,30,10\n"
    "Texts\n"
    "Code,C1,2,12,20,3\n"
    "Group,C2,25,12,20,3\n"
    "Name,C3,2,40,40,4\n"
    "Date,C4,2,8,20,3\n"
    "Price,N1,30,8,9,3\n"
    "Text 1,TEXT,2,4,40,3\n"
    "Text 2,TEXT,2,1,40,3\n"
    "Shop,SHOPNAME,2,46,40,2\n";

std::string CaseName(const char* what)
{
    std::string s = what;
    // isalnum is undefined for negative values other than EOF, and char may be signed, hence the
    // cast.
    for (char& ch : s)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return s;
}

std::vector<ScaleModel> TestModels()
{
    return {{1, QStringLiteral("Standard"), 60, 20, 120, 20, 125},
            {2, QStringLiteral("Wide"), 80, 40, 160, 20, 125},
            {3, QStringLiteral("Fine"), 80, 40, 120, 20, 100}};
}

FontRows TestFonts()
{
    FontRows rows;
    auto add = [&](int code, const char* name, int weight, int height) {
        FontEntry f;
        f.code = code;
        f.name = QString::fromLatin1(name);
        f.weight = weight;
        f.height = height;
        rows.push_back(f);
    };
    add(0, "F8x16", 8, 16);
    add(1, "F12x24", 12, 24);
    add(3, "F16x32", 16, 32);
    add(10, "F24x24", 24, 24);
    add(300, "Huge", 32, 64);
    return rows;
}

Tables::Tables(const QString& fieldListText) : models(TestModels()), fonts(TestFonts())
{
    QStringList problems;
    fields.parse(fieldListText, &problems);
    codec.SetCodePageTables(0, 0);
    text = std::make_unique<ScaleText>(codec, &reporter);
    context.fields = &fields;
    context.models = &models;
    context.fonts = &fonts;
    context.logoSizes = QStringList{QStringLiteral("0 - Small"), QStringLiteral("1 - Medium"), QStringLiteral("2 - Large")};
    // Eight entries, so that a print status of 0 to 7 is also the index of its entry.
    context.printStatuses = QString::fromLatin1("0 - None|1 - One|2 - Two|3 - Three|4 - Four|5 - Five|6 - Six|7 - All")
                                .split(u'|');
    context.scaleText = text.get();
    context.reporter = &reporter;
}

} // namespace zd::tagcraft::test
