// Loading the host-file layout by the descriptor's columns, and the data-type
// formatting of values.
#include "common/ListDescriptor.h"
#include "conversion/morph/FieldLayout.h"
#include "conversion/morph/PluImport.h"
#include "conversion/tests/MorphFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::FieldLayout;
using zd::morph::PluImport;

// The fixture supplies the column list that LoadFieldItems needs. That list comes from the
// descriptor file in the root, so the tests use the same path from descriptor to layout as an
// import.
class Layout : public MorphTest {
protected:
    QStringList DeliveredColumns()
    {
        QString error;
        const auto columns = PluImport::descriptorColumns(root.file(QStringLiteral("desc/CONVERT_FORMAT_FILE.dsc")), &error);
        // GoogleTest allows ASSERT only in functions that return void, so a failure is recorded
        // here and the helper goes on with an empty list.
        EXPECT_TRUE(columns.has_value()) << error.toStdString();
        return columns.value_or(QStringList());
    }
};

TEST_F(Layout, TheDeliveredLayoutLoadsByTheDeliveredDescriptor)
{
    const QStringList columns = DeliveredColumns();
    EXPECT_EQ(columns.first(), QStringLiteral("ID"));
    FieldLayout layout;
    const auto result = layout.LoadFieldItems(db, columns);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The expected count is taken from the table itself, so rows may be added to the layout
    // without changing the test, as long as they carry the same FileNo.
    EXPECT_EQ(static_cast<int>(layout.items().size()),
              Count(QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT WHERE FileNo = 37")));
    const FieldItem* number = layout.item(QStringLiteral("plu_no"));
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->used);
    EXPECT_TRUE(number->FieldInDBtable);
    EXPECT_EQ(number->FieldsType, QStringLiteral("FIXED"));
    EXPECT_EQ(number->DataTypeInFile, QStringLiteral("NUM"));
}

TEST_F(Layout, TheFirstOfTwoNamesDifferingInCaseKeepsTheIndex)
{
    // Two rows share one name apart from case. Both stay in items() and both count towards
    // highestColumn, which is why 7 is expected from the second one, but item() ignores case and
    // gives the one that comes first in the layout.
    FieldItem first = Item("PLU_Tare", "UNFIXED", 3);
    first.ItemName = QStringLiteral("first");
    FieldItem second = Item("plu_tare", "UNFIXED", 7);
    second.ItemName = QStringLiteral("second");
    SetLayout({first, Item("PLU_No", "FIXED", 0), second});
    FieldLayout layout;
    const auto result = layout.LoadFieldItems(db, DeliveredColumns());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(layout.items().size(), 3u);
    EXPECT_EQ(result.highestColumn, 7);
    EXPECT_EQ(layout.item(QStringLiteral("PLU_TARE"))->ItemName, QStringLiteral("first"));
}

TEST_F(Layout, NoColumnAboveZeroGivesZero)
{
    // Columns 0 and -2 name no cell of a line. The highest column starts from zero, so a negative
    // entry cannot pull the result below it.
    SetLayout({Item("PLU_No", "FIXED", 0), Item("PLU_Tare", "UNFIXED", -2)});
    FieldLayout layout;
    EXPECT_EQ(layout.LoadFieldItems(db, DeliveredColumns()).highestColumn, 0);
}

TEST_F(Layout, ColumnsTheDescriptorDoesNotNameStayEmpty)
{
    // The row is stored as used and with the default "1", yet the descriptor list below names
    // neither column. Both therefore come back as false and empty: a field is filled only if its
    // column is named, whatever the table holds.
    SetLayout({Item("PLU_Tare", "UNFIXED", 4, "NUM", true, "1")});
    FieldLayout layout;
    const auto result = layout.LoadFieldItems(db, {QStringLiteral("ItemName"), QStringLiteral("DivisionFlag")});
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(layout.items().size(), 1u);
    const FieldItem& item = layout.items()[0];
    EXPECT_EQ(item.ItemName, QStringLiteral("PLU_Tare"));
    EXPECT_EQ(item.DivisionFlag, 4);
    EXPECT_EQ(item.ItemInDBName, QString());
    EXPECT_FALSE(item.used);
    EXPECT_EQ(item.DefValue, QString());
}

// A name from the descriptor reaches the query only when the table has it.
TEST_F(Layout, ADescriptorNameThatIsNoColumnIsRefused)
{
    FieldLayout layout;
    // The second name would close a bracketed column name and begin another statement if it were
    // put into the query as it stands. The PLU table still being there afterwards shows that the
    // text was not run.
    const auto result = layout.LoadFieldItems(db, {QStringLiteral("ItemName"), QStringLiteral("ID]; DROP TABLE PLU; --")});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("does not have")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'PLU'")), 1);
}

TEST(FormatDataByDataType, ByType)
{
    // Only NUM turns a decimal comma into a point, and the type is matched without regard to case
    // or surrounding blanks. The text and empty types keep their commas but have the straight
    // apostrophe replaced by the typographic one, U+2019.
    struct Case {
        const char* type;
        const char* value;
        const char* result;
    } cases[] = {
        {"NUM", "12,50", "12.50"},
        {" num ", "1,5", "1.5"},
        {"TXT", "Jack's", "Jack\u2019s"},
        {"DATE", "2024-05-01", "2024-05-01"},
        {"", "it's 1,5", "it\u2019s 1,5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldLayout::FormatDataByDataType(QString::fromLatin1(c.type), QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.result))
            << c.type << " " << c.value;
    }
}

TEST(Descriptor, CommentsBlankLinesAndBlanksAroundCommasReadAlike)
{
    using zd::ListDescriptor;
    using zd::ListDescriptorRow;
    std::vector<ListDescriptorRow> plain;
    std::vector<ListDescriptorRow> spaced;
    // parse() returns something that tests as true only on an error, hence ASSERT_FALSE for a good
    // descriptor.
    ASSERT_FALSE(ListDescriptor::parse(QStringLiteral("ID,0,NUM,0,,ID,NUM,1,40\nUSED,0,NUM,0,,Used,BOL,0,50\n"), &plain));
    ASSERT_FALSE(ListDescriptor::parse(QStringLiteral("; the layout\r\n\r\n  ID , 0 , NUM , 0 , , ID , NUM , 1 , 40 \r\n"
                                                               "   ; shown or not\r\nUSED, 0, NUM, 0, , Used, BOL, 0, 50\r\n"),
                                                &spaced));
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(spaced.size(), 2u);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].column, spaced[i].column);
        EXPECT_EQ(plain[i].displayType, spaced[i].displayType);
        EXPECT_EQ(plain[i].shown, spaced[i].shown);
        EXPECT_EQ(plain[i].listWidth, spaced[i].listWidth);
    }
    // The column is the sixth of the nine fields in a line, not the first: the second line starts
    // with USED, but "Used" is what columns() gives.
    EXPECT_EQ(ListDescriptor::columns(plain), QStringList({"ID", "Used"}));
    // A short line or a non-number ends the reading; the rows before it stay.
    std::vector<ListDescriptorRow> rows;
    // The second line has six fields instead of nine, so reading ends there. The third line is
    // complete but is not reached, which leaves one row.
    EXPECT_TRUE(ListDescriptor::parse(QStringLiteral("ID,0,NUM,0,,ID,NUM,1,40\nUSED,0,NUM,0,,Used\nX,0,N,0,,X,N,1,1"), &rows));
    EXPECT_EQ(rows.size(), 1u);
    // The vector still holds the row of the previous call. It is empty afterwards, so parse()
    // drops old rows before it reads, even when the first line already fails.
    EXPECT_TRUE(ListDescriptor::parse(QStringLiteral("ID,zero,NUM,0,,ID,NUM,1,40"), &rows));
    EXPECT_TRUE(rows.empty());
}

TEST(Descriptor, AMissingFileIsAnError)
{
    QString error;
    EXPECT_FALSE(PluImport::descriptorColumns(QStringLiteral("/nonexistent/CONVERT_FORMAT_FILE.dsc"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
