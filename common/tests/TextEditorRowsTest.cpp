// The rules of the multi-line text editor without its window: the
// line-and-font text form, opening, typing, fonts and acceptance.
#include "common/EditTextRows.h"
#include "common/LineFontText.h"
#include "common/TextEditor.h"

#include <gtest/gtest.h>

using namespace zd;

namespace {
// Rows refer to a font by its index in this list, not by its code: index 0 is code 3, index 1 is
// code 5. Codes 3 and 7 share a name on purpose of the name lookup, and a character count of 0
// means no limit.
std::vector<FontEntry> fonts()
{
    // code, name, characters
    return {{3, "Small", 10, 0, 0}, {5, "Large", 4, 0, 0}, {7, "Small", 30, 0, 0}, {9, "Free", 0, 0, 0}};
}

// What EditText does around the window, without the window: open the rows
// from a text, let the test act, accept.
class Session {
public:
    explicit Session(const QString& text, EditTextRows::Options options = {}, std::optional<int> defaultFont = 3)
        : m_rows(fonts(), options)
    {
        QStringList lines;
        QStringList names;
        // When the text cannot be split, both lists stay empty and the rows open with one empty
        // line, so nothing of the malformed text is taken over.
        if (auto parts = LineFontText::split(text)) {
            lines = parts->lines;
            // fitCodes gives no value when codes are missing and there is no default font. The
            // tests that use this class all leave the default font at 3, which the dereference
            // relies on.
            const auto codes = TextEditor::fitCodes(parts->codes, static_cast<int>(lines.size()), defaultFont);
            // Fonts reach the rows as names, not codes. This is why code 7 comes back as 3, the
            // first font named "Small".
            for (const QString& c : *codes)
                names << m_rows.FontNameByCode(c.toInt());
        }
        m_rows.open(lines.isEmpty() ? QStringList{QString()} : lines, names, defaultFont);
    }
    EditTextRows& rows() { return m_rows; }
    // Accepting does not close or change the session here: a test may type on and ask again.
    QString accepted() const
    {
        const auto a = m_rows.accept();
        return LineFontText::join(a.lines, a.codes);
    }

private:
    EditTextRows m_rows;
};
} // namespace

TEST(LineFontTextTest, SplitsAndJoinsTheTwoParts)
{
    const auto parts = LineFontText::split("A\rB\rC\r\n3,3,5");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->lines, QStringList({"A", "B", "C"}));
    EXPECT_EQ(parts->codes, QStringList({"3", "3", "5"}));
    EXPECT_EQ(LineFontText::join(parts->lines, parts->codes), "A\rB\rC\r\n3,3,5");

    // The form needs exactly one CR LF: the first three texts have none and the last has two.
    for (const char* malformed : {"", "A", "A\rB", "A\r\n3\r\n4"})
        EXPECT_FALSE(LineFontText::split(malformed).has_value()) << malformed;
    // An empty second part is still the two-part form, just without codes, whereas joining no
    // lines gives the empty text and not a lone CR LF.
    EXPECT_TRUE(LineFontText::split("A\r\n")->codes.isEmpty());
    EXPECT_EQ(LineFontText::join({}, {}), "");
    EXPECT_EQ(LineFontText::firstLine("Apple\rRed"), "Apple");
    EXPECT_EQ(LineFontText::firstLine("Apple"), "Apple");
}

TEST(TextEditorRowsTest, TextsAcceptedUnchangedComeBackAsTheyWere)
{
    struct Case {
        const char* what;
        QString input;
        QString accepted;
        EditTextRows::Options options;
    };
    // With trimOpenRowTest off, a last row of blanks counts as filled and is kept; with the
    // default options it counts as empty and is dropped.
    EditTextRows::Options batch;
    batch.maxLines = 20;
    batch.trimOpenRowTest = false;
    const Case cases[] = {
        {"two lines in fonts 3 and 5", "A\rB\r\n3,5", "A\rB\r\n3,5", {}},
        {"trailing empty lines are dropped", "A\r\r\n3,3", "A\r\n3", {}},
        {"an empty line between lines stays", "A\r\rC\r\n3,3,5", "A\r\rC\r\n3,3,5", {}},
        {"a last line of blanks is dropped", "A\r   \r\n3,3", "A\r\n3", {}},
        {"the batch price build keeps a last line of blanks", "A\r   \r\n3,3", "A\r   \r\n3,3", batch},
        {"a code outside the list comes back as the first font's", "A\r\n42", "A\r\n3", {}},
        {"of two fonts named alike only the first one's code comes back", "A\r\n7", "A\r\n3", {}},
        {"a line longer than its font is cut", "ABCDEFG\r\n5", "ABCD\r\n5", {}},
        {"a font without a character count sets no limit", "ABCDEFGHIJKLMNOP\r\n9", "ABCDEFGHIJKLMNOP\r\n9", {}},
        {"missing codes are the default font's", "A\rB\r\n5", "A\rB\r\n5,3", {}},
        {"surplus codes are dropped", "A\r\n5,5,5", "A\r\n5", {}},
        {"a text without codes takes the default font", "A\rB\r\n", "A\rB\r\n3,3", {}},
        {"a text that is not in the two-part form opens empty", "no codes here", "", {}},
    };
    // Opening and accepting is enough to bring a text into order: "ABCDEFG" in font 5, which holds
    // four characters, becomes "ABCD", and "5" for two lines becomes "5,3".
    for (const Case& c : cases) {
        Session s(c.input, c.options);
        EXPECT_EQ(s.accepted(), c.accepted) << c.what;
    }
}

TEST(TextEditorRowsTest, TypingAddsAnOpenRowAndFoldsTrailingEmptyRows)
{
    Session s("A\rB\r\n3,5");
    EditTextRows& rows = s.rows();
    ASSERT_EQ(rows.rowCount(), 3) << "two lines and the open row";
    EXPECT_TRUE(rows.row(2).text.isEmpty());
    EXPECT_EQ(rows.row(2).font, 1) << "the open row takes the font of the row above";

    // Text in the open row makes it an ordinary line, and a new open row follows: three rows
    // become four. The new line keeps code 5, taken over from the row above.
    rows.typed(2, "C");
    EXPECT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(s.accepted(), "A\rB\rC\r\n3,5,5");

    // Clearing the last two lines folds the rows into one open row.
    rows.typed(2, "");
    // Of the four rows only the first still has text, so that row and one open row remain.
    rows.typed(1, "");
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(s.accepted(), "A\r\n3");

    // Clearing every row gives the empty text, not CR LF.
    rows.typed(0, "");
    // At least one row stays, so there is still a place to type.
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(s.accepted(), "");
}

TEST(TextEditorRowsTest, ChoosingAFontLimitsAndCutsItsRow)
{
    Session s("ABCDEFGHIJ\r\n3");
    EditTextRows& rows = s.rows();
    EXPECT_EQ(rows.row(0).maxLength, 10);
    // The second argument is the index in the font list: 1 is code 5 with four characters, so the
    // ten letters are cut at once and not when the text is accepted.
    rows.chooseFont(0, 1);
    EXPECT_EQ(rows.row(0).text, "ABCD");
    EXPECT_EQ(rows.row(0).maxLength, 4);
    rows.typed(0, "WXYZ12");
    EXPECT_EQ(rows.row(0).text, "WXYZ") << "no more than the font holds";
    // The row keeps its font as well as its limit, since accepting still gives code 5.
    rows.chooseFont(0, -1);
    EXPECT_EQ(rows.row(0).maxLength, 4) << "no selection keeps the limit";
    EXPECT_EQ(s.accepted(), "WXYZ\r\n5");
}

TEST(TextEditorRowsTest, TheEditorHoldsFiftyLinesAndAHiddenOpenRow)
{
    QStringList lines;
    QStringList codes;
    for (int i = 1; i <= 50; ++i) {
        lines << QString("L%1").arg(i);
        codes << "3";
    }
    Session s(LineFontText::join(lines, codes));
    EditTextRows& rows = s.rows();
    // Fifty lines and the open row at index 50. That row exists but is hidden, so the user cannot
    // reach a line beyond the limit.
    ASSERT_EQ(rows.rowCount(), 51);
    EXPECT_TRUE(rows.isVisible(49));
    EXPECT_FALSE(rows.isVisible(50));
    rows.typed(49, "changed");
    EXPECT_EQ(rows.rowCount(), 51) << "no 51st line";
    // The hidden open row is not part of the accepted text.
    EXPECT_EQ(rows.accept().lines.size(), 50);
}

TEST(TextEditorRowsTest, RowZeroWithoutAFontTakesTheDefaultFontWhenListed)
{
    struct Case {
        const char* what;
        std::optional<int> defaultFont;
        int font;
    };
    const Case cases[] = {{"listed default font", 5, 1}, {"default font not listed", 12, -1}};
    for (const Case& c : cases) {
        EditTextRows rows(fonts(), {});
        // No font name is given for the line, so the default decides: code 5 is found at index 1,
        // while 12 is not in the list and leaves -1.
        rows.open({QString()}, {}, c.defaultFont);
        EXPECT_EQ(rows.row(0).font, c.font) << c.what;
        EXPECT_EQ(rows.rowCount(), 1) << c.what;
        rows.typed(0, "typed");
        // A row without a font gives the first font's code.
        const auto accepted = rows.accept();
        EXPECT_EQ(accepted.codes, QStringList({c.font < 0 ? "3" : "5"})) << c.what;
    }
    // One code for two lines needs a default font to fill the gap. Without lines there is no gap,
    // so the same missing default is no failure below.
    EXPECT_FALSE(TextEditor::fitCodes({"3"}, 2, std::nullopt).has_value());
    EXPECT_EQ(*TextEditor::fitCodes({}, 0, std::nullopt), QStringList());
}
