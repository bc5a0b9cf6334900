// The line editor's rules: the lines of a row, the text Save stores, Save
// into the row loaded, and the rows the row buttons select.
#include "TongueFixture.h"

#include "tools/zolttongue/LineEditorRows.h"
#include "tools/zolttongue/RowButtons.h"

namespace {

using namespace tonguetest;
using zd::tongue::LineEditorRows;
using zd::tongue::RowButton;
using zd::tongue::RowToSelect;
using zd::tongue::TranslationLines;

// Checks how a text is cut into lines beside its English and joined again, how the row buttons
// step, and how LineEditorRows loads and saves rows of a real language database. The first three
// tests run plain tables of cases without a database. The LineEditor fixture then puts four known
// rows into tbl_LANGUAGE and opens the session, and its tests call Load before Save, because Save
// writes into the row loaded last. Text() turns a null pointer into a null QVariant, so a case can
// tell a NULL column from an empty text.
QVariant Text(const char* text)
{
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

TEST(TranslationLines, TheEnglishLinesSetTheRowsAndTheirTranslationsStandBeside)
{
    struct Case {
        const char* what;
        const char* english;
        const char* other;
        QStringList englishLines;
        QStringList otherLines;
        QStringList surplus;
    };
    // The English text decides the number of rows. With "a\r\nb" against "1\r\n2\r\n3\r\n4" there
    // are two rows, so 1 and 2 stand beside them and 3 and 4 go to the surplus. A shorter
    // translation is filled up with empty lines instead.
    const Case cases[] = {
        {"three English lines, one translated", "Open\r\nthe\r\nfile", "Ouvrir", {"Open", "the", "file"},
         {"Ouvrir", "", ""}, {}},
        {"no translation yet", "Save", nullptr, {"Save"}, {""}, {}},
        {"a longer translation keeps its surplus", "a\r\nb", "1\r\n2\r\n3\r\n4", {"a", "b"}, {"1", "2"},
         {"3", "4"}},
        {"no English text: no lines", nullptr, "x", {}, {}, {}},
        {"an empty English text is one empty line", "", "", {""}, {""}, {}},
        {"a bare LF is no line break", "a\nb", "c", {"a\nb"}, {"c"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TranslationLines lines = TranslationLines::split(Text(c.english), Text(c.other));
        EXPECT_EQ(lines.english, c.englishLines);
        EXPECT_EQ(lines.other, c.otherLines);
        EXPECT_EQ(lines.surplus, c.surplus);
    }
}

TEST(TranslationLines, SaveDropsLeadingBlankLinesAndJoinsTheRestWithCrLf)
{
    struct Case {
        const char* what;
        QStringList lines;
        const char* text;
    };
    // Blank lines are dropped at the front alone: of "", "  ", "a", "", "b" the first two go and
    // the empty line between a and b stays. The last line is kept even when it is blank.
    const Case cases[] = {
        {"one line followed by two empty ones", {"Ouvrir", "", ""}, "Ouvrir\r\n\r\n"},
        {"leading empty and blank lines go", {"", "  ", "a", "", "b"}, "a\r\n\r\nb"},
        {"a quote is kept as typed", {"l'ouvrir"}, "l'ouvrir"},
        {"nothing but blanks: the last blank line", {"", " "}, " "},
        {"no lines", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslationLines::joined(c.lines), QString::fromUtf8(c.text)) << c.what;
}

TEST(RowButtons, StepRoundTheRowsOfThePage)
{
    struct Case {
        RowButton button;
        int selected;
        int count;
        int row;
    };
    // Each case is button, selected row, row count, expected row; -1 stands for no row. With 5
    // rows Next from 4 gives 0, and so does Next from 9, which is past the end. Without rows the
    // answer is -1.
    const Case cases[] = {
        {RowButton::First, 3, 5, 0},     {RowButton::Last, 0, 5, 4},     {RowButton::Next, 1, 5, 2},
        {RowButton::Next, 4, 5, 0},      {RowButton::Next, -1, 5, 0},    {RowButton::Previous, 2, 5, 1},
        {RowButton::Previous, 0, 5, 4},  {RowButton::Previous, -1, 5, 4}, {RowButton::Next, 9, 5, 0},
        {RowButton::Next, 0, 1, 0},      {RowButton::First, -1, 0, -1},  {RowButton::Previous, -1, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowToSelect(c.button, c.selected, c.count), c.row)
            << static_cast<int>(c.button) << " from " << c.selected << " of " << c.count;
}

class LineEditor : public TongueTest {
protected:
    void SetUp() override
    {
        TongueTest::SetUp();
        // Empties the table, so the IDs 1 to 4 inserted next are free.
        Rows(0);
        Exec(QStringLiteral("INSERT INTO tbl_LANGUAGE (ID, E_NAME, Caption, English, Other) VALUES "
                            "(1, 'A.EXE', 'frmMain.a', 'Open\r\nthe\r\nfile', 'Ouvrir'), "
                            "(2, 'A.EXE', 'frmMain.b', 'a\r\nb', '1\r\n2\r\n3\r\n4'), "
                            "(3, 'A.EXE', 'frmMain.c', NULL, 'lost'), "
                            "(4, 'A.EXE', 'frmMain.d', 'Save', 'keep')"));
        Open();
    }
    QVariant Other(int id) { return Scalar(QStringLiteral("SELECT Other FROM tbl_LANGUAGE WHERE ID = ?"), {id}); }
};

TEST_F(LineEditor, SavingUnchangedLinesWritesTheTranslationWithItsEmptyLines)
{
    LineEditorRows rows(*session);
    ASSERT_TRUE(rows.Load(1));
    EXPECT_EQ(rows.loadedId(), 1);
    // Row 1 has three English lines and one translated, so the lines handed back are "Ouvrir" and
    // two empty ones. The stored text therefore gains two line breaks although nothing was typed.
    // Row 4 shows that other rows stay as they were.
    ASSERT_TRUE(rows.Save(rows.lines().other)) << Shown();
    EXPECT_EQ(Other(1).toString(), QStringLiteral("Ouvrir\r\n\r\n"));
    EXPECT_EQ(Other(4).toString(), QStringLiteral("keep"));
}

TEST_F(LineEditor, LinesBeyondTheEnglishOnesSurviveASave)
{
    LineEditorRows rows(*session);
    ASSERT_TRUE(rows.Load(2));
    EXPECT_EQ(rows.lines().other, (QStringList{"1", "2"}));
    // Save gets just the two lines that have English beside them; 3 and 4 come from the surplus
    // kept since Load.
    ASSERT_TRUE(rows.Save({"x", "y"}));
    EXPECT_EQ(Other(2).toString(), QStringLiteral("x\r\ny\r\n3\r\n4"));
}

TEST_F(LineEditor, SaveWritesIntoTheRowLoadedAndNowhereWithoutOne)
{
    LineEditorRows rows(*session);
    EXPECT_FALSE(rows.Save({"nowhere"}));
    ASSERT_TRUE(rows.Load(4));
    ASSERT_TRUE(rows.Save({"l'enregistrer"}));
    EXPECT_EQ(Other(4).toString(), QStringLiteral("l'enregistrer"));
    // An empty translation is stored as a text nobody has written.
    ASSERT_TRUE(rows.Save({""}));
    EXPECT_TRUE(Other(4).isNull());
    // Rows 1 to 3 were inserted with a translation, so row 4 must be the one NULL.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Other IS NULL")).toInt(), 1);
}

TEST_F(LineEditor, ARowGoneOrWithoutEnglishLoadsNothing)
{
    LineEditorRows rows(*session);
    ASSERT_TRUE(rows.Load(1));
    // Row 3 has a translation but a NULL English text. The failed Load must also let go of row 1,
    // or the Save below would write into a row the user has left.
    EXPECT_FALSE(rows.Load(3));
    EXPECT_FALSE(rows.isLoaded());
    EXPECT_TRUE(rows.lines().english.isEmpty());
    EXPECT_FALSE(rows.Save({"x"}));
    EXPECT_EQ(Other(3).toString(), QStringLiteral("lost"));
    EXPECT_FALSE(rows.Load(99));
    EXPECT_FALSE(rows.isLoaded());
}

} // namespace
