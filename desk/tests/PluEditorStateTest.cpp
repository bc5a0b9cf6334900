// The PLU editor's rules without widgets: barcode data, the long texts'
// first lines and editor results, the number texts and list codes that the
// collection writes, and the store tree keys.
#include "desk/plu/PluBarcode.h"
#include "desk/plu/PluEditorState.h"
#include "desk/plu/PluNodeKey.h"

#include <gtest/gtest.h>

using namespace zd;
using namespace zd::desk;

namespace {
// Builds a format row from the fields these tests need; the rest keep their defaults. flagStat
// holds one character for each flag, the first for flag 1 and the second for flag 2.
BarcodeFormat format(int code, const char* type, int itemNum, int digitalNum, const char* flagStat)
{
    BarcodeFormat f;
    f.barCode = code;
    f.barType = type;
    f.itemNum = itemNum;
    f.digitalNum = digitalNum;
    f.flagStat = flagStat;
    return f;
}
} // namespace

TEST(PluBarcodeTest, ComposesTheBarcodeDataOfItsFields)
{
    struct Case {
        const char* what;
        BarcodeFormat row;
        PluBarcode::Fields fields;
        QString data;
    };
    // The data is the flags, the padded item code, filler zeros up to 14 characters, then a type
    // digit and the barcode flag. For the first row: "2", "00123", six zeros, "0", "3". The type
    // digit is 0 for EAN, 8 for EAN with the add-on and 9 for ITF.
    const Case cases[] = {
        {"EAN, flag 1 shown, flag 2 hidden", format(3, "EAN", 5, 13, "19"), {"2", "", "123", false, 3},
         "20012300000003"},
        {"the same with the add-on ticked", format(3, "EAN", 5, 13, "19"), {"2", "", "123", true, 3}, "20012300000083"},
        {"ITF without flags", format(4, "ITF", 6, 14, "99"), {"", "", "42", false, 1}, "00004200000091"},
        {"a fixed first flag adds 0, an editable second its digit", format(5, "EAN", 5, 13, "01"),
         {"7", "4", "123", false, 0}, "04001230000000"},
        {"an empty editable flag adds nothing", format(3, "EAN", 5, 13, "19"), {"", "", "123", false, 2},
         "00123000000002"},
        {"a code longer than the item digits stays whole", format(3, "EAN", 5, 13, "19"),
         {"2", "", "1234567", false, 3}, "21234567000003"},
    };
    // In the row with flags "01" the typed 7 is ignored because flag 1 is fixed, and the data
    // starts with 0, then 4. A longer code takes its room from the filler: "2" and "1234567" leave
    // four zeros before the last two digits.
    for (const Case& c : cases)
        EXPECT_EQ(PluBarcode::ComposeEANData(c.row, c.fields), c.data) << c.what;
}

TEST(PluBarcodeTest, ReadsTheTypeFlagAndFlagDigitsBack)
{
    struct Case {
        const char* data;
        QString type;
        // Empty means the type digit is unknown, which differs from false, a known type without
        // the add-on. The data ending in 53 shows it: 5 names no type, yet the barcode flag 3 is
        // still read.
        std::optional<bool> addOn;
        int barcodeFlag;
    };
    const Case cases[] = {
        {"20012300000003", "EAN", false, 3},
        {"20012300000083", "EAN", true, 3},
        {"00004200000091", "ITF", false, 1},
        {"20012300000053", "", std::nullopt, 3},
        {"2001230", "", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const PluBarcode::Mark mark = PluBarcode::markOf(c.data);
        EXPECT_EQ(mark.type, c.type) << c.data;
        EXPECT_EQ(mark.addOn, c.addOn) << c.data;
        EXPECT_EQ(PluBarcode::barcodeFlagOf(c.data), c.barcodeFlag) << c.data;
    }

    // The letters are markers that no barcode digit can equal, so an output that flagDigits leaves
    // alone can be told from one it wrote.
    QString flag1 = "x";
    QString flag2 = "y";
    PluBarcode::flagDigits(format(3, "EAN", 5, 13, "19"), "20012300000003", &flag1, &flag2);
    EXPECT_EQ(flag1, "2");
    EXPECT_EQ(flag2, "y") << "a hidden flag is not read";
    // With both flags shown, they are the first two characters in order. A hidden flag takes up no
    // character, so the position of flag 2 depends on the state of flag 1.
    PluBarcode::flagDigits(format(3, "EAN", 5, 13, "11"), "47012300000003", &flag1, &flag2);
    EXPECT_EQ(flag1, "4");
    EXPECT_EQ(flag2, "7");
    // Set back to the marker, since the call before wrote 4 here and a hidden flag 1 must leave
    // the value as it was.
    flag1 = "x";
    PluBarcode::flagDigits(format(3, "EAN", 5, 13, "91"), "70012300000003", &flag1, &flag2);
    EXPECT_EQ(flag1, "x");
    EXPECT_EQ(flag2, "7") << "with flag 1 hidden, flag 2 is the first character";
}

TEST(PluBarcodeTest, ItemCodesArePaddedButNeverCut)
{
    // Zeros are added on the left up to the given width. A longer code comes back whole, so a
    // caller that needs a limit has to ask itemCodeFits as well.
    EXPECT_EQ(PluBarcode::padItemCode("123", 5), "00123");
    EXPECT_EQ(PluBarcode::padItemCode("", 4), "0000");
    EXPECT_EQ(PluBarcode::padItemCode("1234567", 5), "1234567");
    EXPECT_TRUE(PluBarcode::itemCodeFits("12345", 5));
    EXPECT_FALSE(PluBarcode::itemCodeFits("123456", 5));
    EXPECT_TRUE(PluBarcode::itemCodeFits("123456", 0)) << "no format, no limit";

    BarcodeList list;
    // A row that is not found gives -1, which must be checked before it is used as an index.
    EXPECT_EQ(PluBarcode::findRow(list, 3, "EAN"), -1);
    EXPECT_EQ(PluBarcode::flagOf(u'1'), PluBarcode::Flag::Editable);
    EXPECT_EQ(PluBarcode::flagOf(u'9'), PluBarcode::Flag::Hidden);
    EXPECT_EQ(PluBarcode::flagOf(u'0'), PluBarcode::Flag::Fixed);
}

TEST(PluEditorStateTest, TypingReplacesOnlyTheFirstLineOfALongText)
{
    struct Case {
        const char* what;
        QString text;
        QString fonts;
        QString typed;
        QString textAfter;
        QString fontsAfter;
    };
    const Case cases[] = {
        {"three lines keep lines two and three", "Apple\rRed\rSweet", "3,3,5", "Pear", "Pear\rRed\rSweet", "3,3,5"},
        {"an empty text takes the typed text and the default font", "", "", "Salt", "Salt", "7"},
        {"a one-line text is replaced; its fonts stay", "Old", "5", "New", "New", "5"},
        {"a one-line text without fonts keeps them empty", "Old", "", "New", "New", ""},
        {"an empty text keeps fonts it has", "", "5", "Salt", "Salt", "5"},
        {"clearing a one-line text leaves it empty", "Only", "5", "", "", "5"},
        {"clearing the first of two lines keeps the second", "A\rB", "3,3", "", "\rB", "3,3"},
    };
    for (const Case& c : cases) {
        for (PluText which : {PluText::Commodity, PluText::Ingredient, PluText::SpecialMessage}) {
            // A new state for every pair of case and text, so values set for one text cannot hide
            // a mistake in another.
            PluEditorState s;
            s.setValue(PluEditorState::textPosition(which), c.text);
            s.setValue(PluEditorState::fontPosition(which), c.fonts);
            // The 7 is the default font. It is written when text and fonts are both empty, as for
            // "Salt"; a text "Old" with empty fonts keeps them empty, and an empty text with font
            // 5 keeps the 5.
            s.typeFirstLine(which, c.typed, 7);
            EXPECT_EQ(s.value(PluEditorState::textPosition(which)), c.textAfter) << c.what;
            EXPECT_EQ(s.value(PluEditorState::fontPosition(which)), c.fontsAfter) << c.what;
        }
    }
    // The positions are checked as plain numbers, so a change to the numbering shows up here even
    // when the code stays consistent with itself.
    EXPECT_EQ(PluEditorState::textPosition(PluText::Ingredient), 71);
    EXPECT_EQ(PluEditorState::fontPosition(PluText::SpecialMessage), 72);
}

TEST(PluEditorStateTest, TheTextEditorsResultReplacesTextAndFonts)
{
    PluEditorState s;
    s.setValue(PluPos::Commodity, "Apple\rRed");
    s.setValue(PluPos::CommFonts, "3,5");
    // Lines within the text are parted by a single CR, so the CR LF pair can mark where the text
    // ends and the fonts begin.
    EXPECT_EQ(s.editInput(PluText::Commodity), "Apple\rRed\r\n3,5");

    s.applyEditResult(PluText::Commodity, "");
    EXPECT_EQ(s.value(PluPos::Commodity), "Apple\rRed") << "an empty result changes nothing";
    s.applyEditResult(PluText::Commodity, "Green\rApple\rFresh\r\n3,3,5");
    EXPECT_EQ(s.value(PluPos::Commodity), "Green\rApple\rFresh");
    EXPECT_EQ(s.value(PluPos::CommFonts), "3,3,5");
    EXPECT_EQ(s.firstLine(PluText::Commodity), "Green");
    // Without a CR LF the whole result is text. The three fonts then stay although the text has
    // one line left; the font list is not shortened to match.
    s.applyEditResult(PluText::Commodity, "Text only");
    EXPECT_EQ(s.value(PluPos::Commodity), "Text only");
    EXPECT_EQ(s.value(PluPos::CommFonts), "3,3,5") << "a missing part leaves its value";
}

TEST(PluEditorStateTest, CollectedValuesAreWrittenPlainly)
{
    // Numbers are written without trailing zeros or an exponent. 999999.99 guards the precision:
    // Qt's default of six significant digits would turn it into 1e+06.
    const std::pair<double, const char*> numbers[] = {{12.5, "12.5"}, {3, "3"}, {0, "0"}, {999999.99, "999999.99"},
                                                     {-4, "-4"}};
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(PluEditorState::numberText(value), text);
    // A comma is read as the decimal mark, an empty text counts as zero, and reading stops at the
    // first character that cannot belong to the number, so "7 days" gives 7.
    EXPECT_EQ(PluEditorState::numberTextOf("12,50"), "12.5");
    EXPECT_EQ(PluEditorState::numberTextOf(""), "0");
    EXPECT_EQ(PluEditorState::numberTextOf("7 days"), "7");

    EXPECT_EQ(PluEditorState::leadingCode("12: Fruit"), 12);
    EXPECT_EQ(PluEditorState::codePart("2: Pack"), "2");
    EXPECT_EQ(PluEditorState::leadingCode(""), 0);

    const std::pair<const char*, int> labels[] = {{"18: Big label", 2}, {"17: Label", 1}, {"Null: No Print", 0},
                                                  {"", 0}, {"16: Small", 0}};
    // Just 18 and 17 have a value of their own. Other entries give 0, including one with a valid
    // number such as 16 and one with no number at all.
    for (const auto& [entry, value] : labels)
        EXPECT_EQ(PluEditorState::secondLabelValue(entry), value) << entry;

    // The first argument decides before the texts are looked at. Once a multi barcode is chosen,
    // the first text that is not blank wins, and the built-in one steps in when both are blank;
    // spaces alone count as blank.
    EXPECT_EQ(PluEditorState::multiBarcode(0, "123", "456"), "") << "no multi barcode chosen";
    EXPECT_EQ(PluEditorState::multiBarcode(1, "123", "456"), "123");
    EXPECT_EQ(PluEditorState::multiBarcode(1, "  ", "456"), "456");
    EXPECT_EQ(PluEditorState::multiBarcode(1, "", " "), PluEditorState::builtInMultiBarcode());
    EXPECT_EQ(PluEditorState::builtInMultiBarcode().size(), 102);

    EXPECT_EQ(PluEditorState::traceabilityValue("1: Traceability"), "1");
    EXPECT_EQ(PluEditorState::traceabilityValue("2: Link"), "2");
    EXPECT_EQ(PluEditorState::traceabilityValue("5: Other"), "0");
    // The link must be a whole number from end to end, with a sign allowed. "1a" becomes empty
    // here, whereas numberTextOf would keep the leading digits.
    EXPECT_EQ(PluEditorState::traceabilityLinkValue("-12"), "-12");
    EXPECT_EQ(PluEditorState::traceabilityLinkValue(""), "");
    EXPECT_EQ(PluEditorState::traceabilityLinkValue("1a"), "");
}

TEST(PluNodeKeyTest, TellsTheNodeKindByItsKeyAlone)
{
    struct Case {
        const char* key;
        PluNodeKey::Kind kind;
        int number;
    };
    const Case cases[] = {
        {"Root", PluNodeKey::Kind::Store, 0}, {"ROOT", PluNodeKey::Kind::Store, 0},
        {"Dept12", PluNodeKey::Kind::Dept, 12}, {"dept3", PluNodeKey::Kind::Dept, 3},
        {"MG7", PluNodeKey::Kind::MainGroup, 7}, {"mg12", PluNodeKey::Kind::MainGroup, 12},
        {"M", PluNodeKey::Kind::None, 0}, {"", PluNodeKey::Kind::None, 0},
    };
    // Prefixes match without regard to case and the number is what follows them: "mg12" is main
    // group 12. "M" alone is no complete prefix, so it gives None and 0. The store root also has
    // number 0, so the kind must be checked first.
    for (const Case& c : cases) {
        EXPECT_EQ(PluNodeKey::kind(c.key), c.kind) << c.key;
        EXPECT_EQ(PluNodeKey::number(c.key), c.number) << c.key;
    }
    EXPECT_TRUE(PluNodeKey::IsMainGroupNode("mg12"));
    EXPECT_FALSE(PluNodeKey::IsDeptNode("MG1"));
}
