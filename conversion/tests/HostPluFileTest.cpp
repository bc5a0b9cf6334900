// Which lines of a host PLU file an import processes, and where the resume
// pointer ends, in both layouts.
#include "conversion/morph/HostPluFile.h"

#include <gtest/gtest.h>

namespace {

using zd::morph::HostLines;
using zd::morph::HostPluFile;

// Builds numbered lines, each ending in CR LF: Lines(2) gives "1,Item 1" and "2,Item 2". One arg()
// call fills both places, as both are %1.
QString Lines(int count, int first = 1)
{
    QString text;
    for (int i = first; i < first + count; ++i)
        text += QStringLiteral("%1,Item %1\r\n").arg(i);
    return text;
}

// Reduces the rows to their numbers. These are the positions the resume pointer counts in, which
// need not be the line numbers of the file.
std::vector<int> Numbers(const HostLines& lines)
{
    std::vector<int> out;
    for (const auto& l : lines.rows)
        out.push_back(l.number);
    return out;
}

HostPluFile::Options Delimited(int pointer = 0, bool usePointer = false)
{
    HostPluFile::Options o;
    o.delimited = true;
    o.separator = u',';
    o.columns = 2;
    o.pointer = pointer;
    o.usePointer = usePointer;
    return o;
}

// Takes over the delimited options and changes only the layout. The pointer is in use by default
// here, unlike in Delimited().
HostPluFile::Options FixedWidth(int pointer, bool usePointer = true)
{
    HostPluFile::Options o = Delimited(pointer, usePointer);
    o.delimited = false;
    return o;
}

TEST(HostPluFile, AnUpdateFileResumesAtItsPointer)
{
    const HostLines first = HostPluFile::read(Lines(10), Delimited(8, true));
    EXPECT_EQ(Numbers(first), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(first.pointer, 11);
    EXPECT_EQ(first.total, 10);
    const HostLines again = HostPluFile::read(Lines(10), Delimited(first.pointer, true));
    EXPECT_TRUE(again.rows.empty());
    EXPECT_EQ(again.pointer, 11);
    // Without the pointer in use every line is read; the pointer still moves.
    const HostLines all = HostPluFile::read(Lines(10), Delimited(8, false));
    EXPECT_EQ(all.rows.size(), 10u);
    EXPECT_EQ(all.pointer, 11);
}

TEST(HostPluFile, DelimitedLinesAreCollectedAfterTheHeaderAndBlankLines)
{
    HostPluFile::Options o = Delimited();
    // Two header lines are passed over and the line of blanks is not counted, so "5,Pears" on the
    // fourth line of the text gets number 1. The line without a separator yields no row but still
    // uses up number 2. After three collected lines the pointer is 4.
    o.startLineNo = 2;
    const QString text = QStringLiteral("No,Name\r\nsecond header\r\n  \r\n5,Pears\r\nno separator\r\n6,\tPlums,extra\r\n");
    const HostLines lines = HostPluFile::read(text, o);
    // Collected: "5,Pears", "no separator", "6,Plums,extra"; the middle one is dropped.
    EXPECT_EQ(lines.total, 3);
    EXPECT_EQ(Numbers(lines), (std::vector<int>{1, 3}));
    EXPECT_EQ(lines.rows[1].cells, QStringList({"6", "Plums"})); // tabs removed, pieces beyond column 2 dropped
    EXPECT_EQ(lines.pointer, 4);

    // Rows whose cells come later keep their lines and are cut alike.
    o.cellsLater = true;
    const HostLines later = HostPluFile::read(text, o);
    ASSERT_EQ(Numbers(later), Numbers(lines));
    EXPECT_EQ(later.pointer, lines.pointer);
    for (size_t i = 0; i < later.rows.size(); ++i) {
        EXPECT_TRUE(later.rows[i].cells.isEmpty());
        EXPECT_EQ(later.rows[i].fileLine, lines.rows[i].fileLine);
        // Cutting the kept text later with the same options must give the cells of the immediate
        // read. The text still holds its tab, so removing tabs is part of cells() and not of
        // collecting the lines.
        EXPECT_EQ(HostPluFile::cells(later.rows[i].text, o), lines.rows[i].cells);
    }
    EXPECT_EQ(later.rows[1].text, QStringLiteral("6,\tPlums,extra"));
}

TEST(HostPluFile, AFileWithoutDataLeavesThePointer)
{
    HostPluFile::Options o = Delimited(7, true);
    o.startLineNo = 1;
    EXPECT_EQ(HostPluFile::read(QStringLiteral("header\r\n   \r\n"), o).pointer, 7);
    EXPECT_EQ(HostPluFile::read(QString(), o).pointer, 7);
}

TEST(HostPluFile, FixedWidthResumesAtTheLineBehindTheLastBreak)
{
    const QString five = QStringLiteral("00001 A\r\n00002 B\r\n00003 C\r\n00004 D\r\n00005 E\r\n");
    const HostLines first = HostPluFile::read(five, FixedWidth(0));
    // Fixed-width lines are counted from 0, and the empty piece behind the last break counts too:
    // five lines give a total of 6. The pointer stops at 5, the index of that empty piece, which
    // is where the first appended line will stand.
    EXPECT_EQ(first.total, 6);
    EXPECT_EQ(Numbers(first), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(first.pointer, 5);
    const HostLines grown = HostPluFile::read(five + QStringLiteral("00006 F\r\n00007 G\r\n"), FixedWidth(first.pointer));
    EXPECT_EQ(Numbers(grown), (std::vector<int>{5, 6}));
    EXPECT_EQ(grown.pointer, 7);
    // A line of blanks is content; an empty one is not.
    const HostLines blanks = HostPluFile::read(QStringLiteral("   \r\n\r\nX"), FixedWidth(0, false));
    // The empty piece at index 1 gives no row but keeps its number, so X is number 2. X has no
    // break behind it and is read all the same, because leaveIncompleteLast is off.
    EXPECT_EQ(Numbers(blanks), (std::vector<int>{0, 2}));
}

TEST(HostPluFile, ALastLineWithoutItsBreakWaitsWhenAsked)
{
    // The fourth line is cut off in the middle of a word, as when the host is still writing. The
    // pointer stays at 4, so the next read takes the line whole and not just its remainder.
    const QString text = Lines(3) + QStringLiteral("4,Ite");
    HostPluFile::Options o = Delimited(1, true);
    o.leaveIncompleteLast = true;
    const HostLines now = HostPluFile::read(text, o);
    EXPECT_EQ(Numbers(now), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(now.incompleteLeft);
    EXPECT_EQ(now.pointer, 4);
    o.pointer = now.pointer;
    const HostLines later = HostPluFile::read(text + QStringLiteral("m 4\r\n"), o);
    EXPECT_EQ(Numbers(later), (std::vector<int>{4}));
    EXPECT_EQ(later.rows[0].cells, QStringList({"4", "Item 4"}));
    EXPECT_FALSE(later.incompleteLeft);

    HostPluFile::Options f = FixedWidth(0);
    f.leaveIncompleteLast = true;
    const HostLines fixedNow = HostPluFile::read(QStringLiteral("AAA\r\nBB"), f);
    EXPECT_EQ(Numbers(fixedNow), (std::vector<int>{0}));
    EXPECT_EQ(fixedNow.pointer, 1);
    // Not asked: the line is read as it stands.
    o.leaveIncompleteLast = false;
    // The pointer was moved to 4 above and has to go back to 1. Otherwise only the last line would
    // be read instead of all four.
    o.pointer = 1;
    EXPECT_EQ(HostPluFile::read(text, o).rows.size(), 4u);
}

TEST(HostPluFile, LinesEndingInLineFeedAloneReadAsLinesEndingInCrLf)
{
    const QString crlf = Lines(3);
    QString lf = crlf;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const HostLines fromCrLf = HostPluFile::read(crlf, Delimited());
    const HostLines fromLf = HostPluFile::read(lf, Delimited());
    ASSERT_EQ(Numbers(fromLf), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fromLf.rows[2].cells, QStringList({"3", "Item 3"}));
    EXPECT_EQ(fromLf.pointer, fromCrLf.pointer);

    // Both kinds of break stand in one text, so the break is recognised line by line and not once
    // for the file. Row 1 must come back without a carriage return at its end.
    const HostLines fixed = HostPluFile::read(QStringLiteral("00001 A\n00002 B\r\n00003 C\n"), FixedWidth(0));
    ASSERT_EQ(Numbers(fixed), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(fixed.rows[1].text, QStringLiteral("00002 B"));
    EXPECT_EQ(fixed.pointer, 3);

    // A carriage return that ends no line is part of its text.
    const HostLines inner = HostPluFile::read(QStringLiteral("1,Two\rlines\r\n"), Delimited());
    ASSERT_EQ(inner.rows.size(), 1u);
    EXPECT_EQ(inner.rows[0].cells, QStringList({"1", "Two\rlines"}));

    // A host that has written the CR of its last line but not yet the LF
    // is still writing it.
    HostPluFile::Options o = Delimited(1, true);
    o.leaveIncompleteLast = true;
    const HostLines waiting = HostPluFile::read(QStringLiteral("1,A\n2,B\r"), o);
    EXPECT_EQ(Numbers(waiting), (std::vector<int>{1}));
    EXPECT_TRUE(waiting.incompleteLeft);
}

} // namespace
