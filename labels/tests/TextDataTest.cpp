// The text data (file 38) and shop-name data (file 3D): records byte for
// byte, the round trip, the writer's refusals and the faults the reader
// reports.
#include "labels/model/TextData.h"
#include "labels/tests/LabelFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

class TextDataTest : public ::testing::Test {
protected:
    // Only the given lines are written: lines above the new count keep their old text, and bUsed
    // is left alone, so the field is not placed by this. The texts have to fit the record's
    // arrays, as no bound is checked.
    void lines(LabelDocument& d, int slot, const QStringList& texts, const QString& font = QStringLiteral("F16x32"))
    {
        FieldRecord r = d.Field(slot);
        r.iLineCount = static_cast<int>(texts.size());
        for (qsizetype k = 0; k < texts.size(); ++k) {
            r.strText[static_cast<size_t>(k)] = texts[k];
            r.strFont[static_cast<size_t>(k)] = font;
        }
        d.SetField(slot, r);
    }
    QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives "missing", so the comparison fails with a readable
        // value instead of an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    QString writeFile(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        // EXPECT is used because GoogleTest's ASSERT macros work only in functions that return
        // void. The file is flushed and closed when f goes out of scope, before the caller reads
        // the returned path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

    Tables tables;
    std::unique_ptr<LabelDocument> doc = tables.newDocument();
    QTemporaryDir dir;
};

TEST_F(TextDataTest, OneLineInTheSecondTextSlot)
{
    lines(*doc, kText2, {QStringLiteral("AB")});
    ASSERT_TRUE(TextData::ExportTextData(*doc, path("text.dat"), TEXT));
    // The record is number 00000002, length 000D, 0000, then font 03, count 02, the bytes 41 42
    // and the end 0C. The length counts the whole record in bytes: 8 for the head and 5 for the
    // line make 13. The second line end is added by the export.
    EXPECT_EQ(readFile(path("text.dat")), QByteArray("00000002000D0000030241420C\r\n\r\n"));
}

TEST_F(TextDataTest, LinesEndIn0DAndTheLastIn0C)
{
    lines(*doc, kText1, {QStringLiteral("AB"), QStringLiteral("C")}, QStringLiteral("F24x24"));
    QString error;
    // The length is 8 + 5 + 4 = 17, written 0011. Each line carries its own font code, here 0A.
    EXPECT_EQ(TextData::EncodeTextData(*doc, TEXT, &error).value_or(error),
              "0000000100110000" "0A0241420D" "0A01430C\r\n");
}

TEST_F(TextDataTest, ShopNamesAreNumberedAmongTheirOwnSlots)
{
    lines(*doc, kShop, {QStringLiteral("Shop")});
    QString error;
    EXPECT_EQ(TextData::EncodeTextData(*doc, SHOPNAME, &error).value_or(error),
              "00000001000F000003045368"
              "6F700C\r\n");
    // The shop-name lines do not count as text lines, and having nothing to send gives an empty
    // text, not a failure.
    EXPECT_EQ(TextData::EncodeTextData(*doc, TEXT, &error).value_or(error), "");
}

TEST_F(TextDataTest, AFieldNotPlacedStillSendsItsLines)
{
    lines(*doc, kText1, {QStringLiteral("x")});
    ASSERT_FALSE(doc->Field(kText1).bUsed);
    QString error;
    EXPECT_TRUE(TextData::EncodeTextData(*doc, TEXT, &error).value_or(QString()).startsWith("00000001"));
}

TEST_F(TextDataTest, ADocumentWithoutLinesWritesOnlyALineEndAndReadingItChangesNothing)
{
    ASSERT_TRUE(TextData::ExportTextData(*doc, path("none.dat"), TEXT));
    EXPECT_EQ(readFile(path("none.dat")), QByteArray("\r\n"));
    // The whole record is copied and compared, so a change to any member FieldRecordsEqual looks
    // at would show, not just one to the lines.
    const FieldRecord before = doc->Field(kText1);
    EXPECT_TRUE(TextData::ImportTextData(*doc, path("none.dat"), TEXT).isEmpty());
    EXPECT_TRUE(FieldRecordsEqual(doc->Field(kText1), before));
}

TEST_F(TextDataTest, ExportThenImportGivesTheLinesBack)
{
    // The empty third line has to count as a line: it is sent with no bytes, and the import must
    // still give a count of 3.
    lines(*doc, kText1, {QStringLiteral("first"), QStringLiteral("caf\u00e9"), QString()}, QStringLiteral("F24x24"));
    lines(*doc, kText2, {QStringLiteral("only")}, QStringLiteral("F8x16"));
    ASSERT_TRUE(TextData::ExportTextData(*doc, path("text.dat"), TEXT));

    auto back = tables.newDocument();
    back->ToggleField(kText2);
    FieldRecord r = back->Field(kText2);
    // The target starts with more lines than the file brings, which shows that the import lowers
    // the count without clearing the texts above it.
    r.iLineCount = 3;
    r.strText = {QStringLiteral("old 1"), QStringLiteral("old 2"), QStringLiteral("old 3")};
    back->SetField(kText2, r);
    EXPECT_TRUE(TextData::ImportTextData(*back, path("text.dat"), TEXT).isEmpty());
    EXPECT_EQ(back->Field(kText1).iLineCount, 3);
    EXPECT_EQ(back->Field(kText1).strText[0], "first");
    EXPECT_EQ(back->Field(kText1).strText[1], QStringLiteral("caf\u00e9"));
    EXPECT_EQ(back->Field(kText1).strText[2], "");
    EXPECT_EQ(back->Field(kText1).strFont[1], "F24x24");
    EXPECT_FALSE(back->Field(kText1).bUsed); // placement stays
    EXPECT_EQ(back->Field(kText2).iLineCount, 1);
    EXPECT_EQ(back->Field(kText2).strText[0], "only");
    EXPECT_EQ(back->Field(kText2).strText[1], "old 2"); // lines above the count keep their text
    EXPECT_TRUE(back->Field(kText2).bUsed);
    // The caption on the label has to follow the imported first line, so the import must update
    // more than the record.
    EXPECT_EQ(back->AdjustLabel(kText2).caption, "only");
}

TEST_F(TextDataTest, ALineOf255BytesFitsAndOneMoreIsRefused)
{
    lines(*doc, kText1, {QString(255, u'A')});
    QString error;
    const auto text = TextData::EncodeTextData(*doc, TEXT, &error);
    ASSERT_TRUE(text) << error.toStdString();
    // The first 16 digits are the record's head; then come font 03 and count FF. The count has two
    // digits, which is why 255 bytes is the limit.
    EXPECT_EQ(text->mid(16, 4), "03FF");

    lines(*doc, kText1, {QStringLiteral("short"), QString(256, u'B')});
    EXPECT_FALSE(TextData::EncodeTextData(*doc, TEXT, &error));
    // The message gives the document's slot number, 10, not the record number 1 used in the file,
    // and counts lines from 1.
    EXPECT_TRUE(error.startsWith("Slot 10 (Text 1): line 2")) << error.toStdString();
    EXPECT_TRUE(error.contains("256 bytes")) << error.toStdString();

    const QByteArray old("old\r\n");
    const QString file = writeFile("kept.dat", old);
    const int reports = tables.reporter.reportCount();
    // The export has to encode everything before it touches the file, or a refusal would destroy
    // the old content. It also makes one report, counted from the value taken just before.
    EXPECT_FALSE(TextData::ExportTextData(*doc, file, TEXT));
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(tables.reporter.reportCount(), reports + 1);
}

TEST_F(TextDataTest, AFontCodeBeyondOneByteIsRefused)
{
    // The font code has two digits in the record, so a font with a larger code cannot be sent, and
    // the error has to name it.
    lines(*doc, kShop, {QStringLiteral("x")}, QStringLiteral("Huge"));
    QString error;
    EXPECT_FALSE(TextData::EncodeTextData(*doc, SHOPNAME, &error));
    EXPECT_TRUE(error.contains("Huge")) << error.toStdString();
}

struct BadFile {
    const char* what;
    QByteArray content;
    int slotsRead; // TEXT slots that got their lines before the fault
};

// TextDataTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextDataFaults : public TextDataTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(TextDataFaults, EndTheImportKeepWhatWasReadAndAreReported)
{
    const int reports = tables.reporter.reportCount();
    const QStringList problems = TextData::ImportTextData(*doc, writeFile("bad.dat", GetParam().content), TEXT);
    // Exactly one problem is expected because the reader stops at the first fault.
    EXPECT_EQ(problems.size(), 1) << problems.join(u'|').toStdString();
    EXPECT_EQ(tables.reporter.reportCount(), reports + 1);
    EXPECT_TRUE(tables.reporter.lastSource().startsWith("ImportTextData")) << tables.reporter.lastSource().toStdString();
    EXPECT_EQ(doc->Field(kText1).iLineCount > 0, GetParam().slotsRead >= 1);
    // Two of the files break inside a record for the second slot, and it must still have no lines:
    // a record is taken over only once all of it has been read.
    EXPECT_EQ(doc->Field(kText2).iLineCount, 0);
}

QByteArray ManyLines(int count)
{
    // Each line: font 00, one byte 41, its end.
    QByteArray parts;
    for (int k = 1; k <= count; ++k)
        parts += QByteArray("000141") + (k == count ? "0C" : "0D");
    // Each line takes 4 bytes and the head 8, and two digits make one byte. For 20 lines that is
    // 160 / 2 + 8 = 88, written 0058.
    const QByteArray length = QByteArray::number(parts.size() / 2 + 8, 16).toUpper().rightJustified(4, '0');
    return QByteArray("00000002") + length + "0000" + parts;
}

// The first three files open with a good record for slot 1, which has to survive the fault after
// it; the last breaks in its first record. In the third, the line claims 05 bytes but only 41 is
// left.
INSTANTIATE_TEST_SUITE_P(
    Files, TextDataFaults,
    ::testing::Values(
        BadFile{"a record for a slot the type does not have",
                "00000001000C0000030141" "0C\r\n00000003000C00000301410C\r\n", 1},
        BadFile{"a record of more than 20 lines", "00000001000C00000301410C\r\n" + ManyLines(21) + "\r\n", 1},
        BadFile{"a record that ends inside a line", "00000001000C00000301410C\r\n00000002000C0000030541\r\n", 1},
        BadFile{"a line that ends in neither 0D nor 0C", "00000001000C0000030141FF\r\n", 0}),
    [](const auto& info) { return zd::tagcraft::test::CaseName(info.param.what); });

TEST_F(TextDataTest, TwentyLinesAreTheMost)
{
    // This is the accepted side of the limit; the same helper with 21 lines gives one of the
    // faulty files above.
    const QString file = writeFile("twenty.dat", ManyLines(20) + "\r\n");
    EXPECT_TRUE(TextData::ImportTextData(*doc, file, TEXT).isEmpty());
    EXPECT_EQ(doc->Field(kText2).iLineCount, 20);
}

TEST_F(TextDataTest, SeveralRecordsInOneLineAndAShortLineEndsTheFile)
{
    // Two records share the first line, so a record cannot be assumed to end at a line end. The
    // short line X ends the reading without a problem, so the last record, which would turn "A"
    // into "C", is not reached.
    const QString file = writeFile("one-line.dat", "00000001000C00000301410C00000002000C00000301420C\r\nX\r\n"
                                                   "00000001000C00000301430C\r\n");
    EXPECT_TRUE(TextData::ImportTextData(*doc, file, TEXT).isEmpty());
    EXPECT_EQ(doc->Field(kText1).strText[0], "A");
    EXPECT_EQ(doc->Field(kText2).strText[0], "B");
    EXPECT_EQ(doc->Field(kText1).strFont[0], "F16x32");
}

TEST_F(TextDataTest, AMissingFileIsReported)
{
    // A file that cannot be read comes back as one problem in the list, the same way as a fault in
    // its content.
    EXPECT_EQ(TextData::ImportTextData(*doc, path("missing.dat"), TEXT).size(), 1);
}

} // namespace
