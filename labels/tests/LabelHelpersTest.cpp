// The small procedures the label data and the document share: dots and
// millimetres, clamping, zero filling, font look-ups, sorting, record
// comparison and the whole-file helpers.
#include "labels/model/DotMath.h"
#include "labels/model/FieldRecord.h"
#include "labels/model/FontLookup.h"
#include "labels/model/HexFields.h"
#include "labels/model/TextFiles.h"
#include "labels/model/TextLists.h"
#include "labels/tests/LabelFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;
using namespace zd::tagcraft;

namespace {

// The constant k is millimetres per 1000 dots, so dots are mm * 1000 / k: at 125 a millimetre is 8
// dots. The ties are multiples of 1/16 mm, which a float holds exactly; 0.1875 mm is then 1.5 dots
// and goes to the even 2.
TEST(DotMath, MillimetresToDotsRoundHalvesToEven)
{
    const struct {
        float mm;
        float k;
        int dots;
    } cases[] = {
        {0.0625f, 125, 0},   // exactly half a dot
        {0.1875f, 125, 2},   // one and a half dots
        {10.06f, 125, 80},   // 80.48
        {10.0625f, 125, 80}, // 80.5
        {12.56f, 125, 100},  // 100.48
        {-1.0f, 125, -8},
        {1.0f, 100, 10},
        {5.0f, 0, 0}, // a model without a dot pitch divides nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(MMToDot(c.mm, c.k), c.dots) << c.mm << " mm at " << c.k;
    EXPECT_EQ(DotToMM(8, 125), 1.0f);
    EXPECT_EQ(DotToMM(101, 125), 12.625f);
    // Going there and back snaps to the dot grid: 10.0625 mm becomes 80 dots and then 10 mm.
    EXPECT_EQ(DotToMM(MMToDot(10.0625f, 125), 125), 10.0f);
}

// The arguments are value, upper bound, lower bound. Crossed bounds are allowed here, unlike in
// std::clamp: for 50 with upper 10 and lower 20 the result is 20.
TEST(DotMath, ClampValueLetsTheLowerBoundWin)
{
    EXPECT_EQ(ClampValue(500, 100, 20), 100);
    EXPECT_EQ(ClampValue(5, 100, 20), 20);
    EXPECT_EQ(ClampValue(50, 100, 20), 50);
    EXPECT_EQ(ClampValue(50, 10, 20), 20);
    EXPECT_EQ(RoundHalfEven(60.5), 60);
    EXPECT_EQ(RoundHalfEven(61.5), 62);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
}

// A value outside the given range is refused, not shortened: 40000 would fit four digits as 9C40
// but lies above 32767.
TEST(HexFields, FieldsAreFilledInFrontAndNeverCut)
{
    EXPECT_EQ(ZeroPad(4, QStringLiteral("1F")), "001F");
    EXPECT_EQ(ZeroPad(2, QStringLiteral("123")), "123");
    EXPECT_EQ(HexField(-1, 4, -32768, 32767), "FFFF");
    EXPECT_EQ(HexField(0x50, 4, -32768, 32767), "0050");
    EXPECT_FALSE(HexField(40000, 4, -32768, 32767));
    EXPECT_FALSE(HexField(256, 2, 0, 255));
    EXPECT_EQ(DecimalField(7, 2), "07");
    EXPECT_FALSE(DecimalField(100, 2));
    EXPECT_FALSE(DecimalField(-1, 2));
    EXPECT_EQ(ReadSignedHex(QStringLiteral("FFFF")).value, -1);
    EXPECT_EQ(ReadHex(QStringLiteral("FFFF")).value, 0xFFFF);
    // Reading ends at the first character that is no digit: 1G2 gives 1, and clean tells the
    // caller that something was left over.
    const FieldValue bad = ReadHex(QStringLiteral("1G2"));
    EXPECT_EQ(bad.value, 1);
    EXPECT_FALSE(bad.clean);
    EXPECT_EQ(ReadDecimal(QStringLiteral("00000012")).value, 12);
}

// An unknown name gives 00, the code of the first row, and an unknown code gives that row's name.
// Code and row are different numbers: F16x32 has code 3 but stands in row 2.
TEST(FontLookup, NamesAndCodes)
{
    const FontRows fonts = test::TestFonts();
    EXPECT_EQ(FontCodeOfName(fonts, QStringLiteral("F24x24")), "0A");
    EXPECT_EQ(FontCodeOfName(fonts, QStringLiteral("f24x24")), "00"); // names are case-sensitive
    EXPECT_EQ(FontCodeOfName(fonts, QStringLiteral("Missing")), "00");
    EXPECT_EQ(FontNameOfCode(fonts, 3), "F16x32");
    EXPECT_EQ(FontNameOfCode(fonts, 99), "F8x16");
    EXPECT_EQ(FontIndexOfName(fonts, QStringLiteral("F16x32")), 2);
    EXPECT_EQ(FontIndexOfName(fonts, QStringLiteral("Missing")), 0);
    EXPECT_EQ(FontNameOfCode({}, 3), "");
    EXPECT_EQ(FontRowOfName({}, QStringLiteral("F8x16")), nullptr);
}

// The direction counts when written wholly in capitals or wholly in small letters; Up and an empty
// one leave the list in its order.
TEST(TextLists, SortStringArrayByDirection)
{
    const struct {
        const char* direction;
        QStringList sorted;
    } cases[] = {{"UP", {"a", "b", "c"}},  {"up", {"a", "b", "c"}},   {"down", {"c", "b", "a"}},
                 {"DOWN", {"c", "b", "a"}}, {"Up", {"b", "a", "c"}}, {"", {"b", "a", "c"}}};
    for (const auto& c : cases) {
        QStringList list{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")};
        SortStringArray(list, QString::fromLatin1(c.direction));
        EXPECT_EQ(list, c.sorted) << c.direction;
    }
    QStringList mixed{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")};
    SortStringArray(mixed, QStringLiteral("UP"));
    EXPECT_EQ(mixed, (QStringList{"B", "a", "b"})); // character codes, case-sensitive
    // QString::split would give one empty entry for an empty text, but a choice list without text
    // has to have none.
    EXPECT_TRUE(SplitChoiceList(QString()).isEmpty());
    EXPECT_EQ(SplitChoiceList(QStringLiteral("a|b")), (QStringList{"a", "b"}));
}

// b is set back to a before each further change, so a single differing member has to be enough.
// Text 15 and font 20 lie beyond the line count of 2 and still count.
TEST(FieldRecords, EveryMemberCountsAlsoLinesAboveTheLineCount)
{
    FieldRecord a;
    a.iLineCount = 2;
    FieldRecord b = a;
    EXPECT_TRUE(FieldRecordsEqual(a, b));
    b.strText[14] = QStringLiteral("x");
    EXPECT_FALSE(FieldRecordsEqual(a, b));
    b = a;
    b.strFont[19] = QStringLiteral("F8x16");
    EXPECT_FALSE(FieldRecordsEqual(a, b));
    b = a;
    b.iReserved = 1;
    EXPECT_FALSE(FieldRecordsEqual(a, b));
    b = a;
    b.dblThickness = 0.5;
    EXPECT_FALSE(FieldRecordsEqual(a, b));
}

// The angle index sits in bits 14 and 15 and the print status in bits 4 to 6: angle 3 and status 7
// make 0xC000 + 0x70. Each setter has to leave the other's bits alone, and angle 4 wraps to 0.
TEST(FieldRecords, AttributeWordHoldsAngleAndPrintStatus)
{
    FieldRecord r;
    r.lAttribute = kNewFieldAttribute;
    EXPECT_EQ(r.angleIndex(), 0);
    EXPECT_EQ(r.printStatus(), 7);
    r.setAngleIndex(3);
    EXPECT_EQ(r.lAttribute, 0xC070);
    r.setPrintStatus(0);
    EXPECT_EQ(r.lAttribute, 0xC000);
    r.setAngleIndex(4); // a full turn
    EXPECT_EQ(r.lAttribute, 0);
}

class FileHelpers : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& bytes)
    {
        QFile f(m_dir.filePath(QString::fromLatin1(name)));
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is noted
        // and the helper goes on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir m_dir;
};

// A missing file counts as blank, like an empty one. Spaces are ignored, but a tab or a lone line
// end makes the file not blank.
TEST_F(FileHelpers, IsFileBlank)
{
    EXPECT_TRUE(IsFileBlank(m_dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(IsFileBlank(write("empty", "")));
    EXPECT_TRUE(IsFileBlank(write("spaces", "    ")));
    EXPECT_FALSE(IsFileBlank(write("e2", "E2")));
    EXPECT_FALSE(IsFileBlank(write("lineend", "\r\n")));
    EXPECT_FALSE(IsFileBlank(write("tab", "\t")));
}

TEST_F(FileHelpers, ReadJoinedLinesJoinsWithoutLineEnds)
{
    ErrorReporter reporter;
    EXPECT_EQ(ReadJoinedLines(write("two", "ab\r\ncd\ne\r\n"), &reporter), "abcde");
    EXPECT_EQ(ReadJoinedLines(m_dir.filePath(QStringLiteral("missing")), &reporter), "");
    EXPECT_EQ(reporter.reportCount(), 1);
    EXPECT_TRUE(reporter.lastSource().startsWith("ReadJoinedLines")) << reporter.lastSource().toStdString();
}

// The function adds the line end itself, so callers pass the text without one. It does not create
// missing folders; the failure is reported under the source name the caller passed in.
TEST_F(FileHelpers, WriteTextFileEndsWithOneLineEndAndReportsAFailure)
{
    ErrorReporter reporter;
    const QString path = m_dir.filePath(QStringLiteral("out.dat"));
    ASSERT_TRUE(WriteTextFile(path, QStringLiteral("0001"), &reporter, QStringLiteral("Test")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0001\r\n"));
    EXPECT_FALSE(WriteTextFile(m_dir.filePath(QStringLiteral("no/such/folder/x")), QStringLiteral("1"), &reporter,
                               QStringLiteral("Test")));
    EXPECT_EQ(reporter.lastSource(), "Test");
}

} // namespace
