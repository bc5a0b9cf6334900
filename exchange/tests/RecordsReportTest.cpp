// Report records as CSV rows: the report descriptor's lines, the value forms
// of each field type, the columns the output flag and the text and item
// status fields give, and the lines of a report file that are no records.
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/RecordDecoder.h"

#include "common/ScaleTextCodec.h"

#include <gtest/gtest.h>

using zd::records::CodecSettings;
using zd::records::DescriptorReader;
using zd::records::FieldCodec;
using zd::records::KVZDescIndex;
using zd::records::RecordDecoder;
using zd::records::ReportFieldTable;

namespace {

// Holds one decoder and the field table it reads by. A test gives a descriptor first and then
// decodes records against it; it may do so several times, since each descriptor replaces the
// fields of the one before.
class Report : public ::testing::Test {
protected:
    void descriptor(const QString& text)
    {
        const auto error = DescriptorReader::parseReportFields(text, QStringLiteral("report"), fields, index);
        // A failed ASSERT returns from this helper only, so the test would go on with an
        // incomplete field table.
        ASSERT_FALSE(error.has_value()) << error->description.toStdString();
    }
    // For records that must decode without a problem. Tests of damaged records call the decoder
    // directly, because there a problem is the expected result.
    QString row(const QString& record, bool itemStatus = true)
    {
        QString out;
        const RecordDecoder::Outcome outcome = decoder.AnalyseReportRecord(record, fields, itemStatus, out);
        EXPECT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
        return out;
    }

    zd::ScaleTextCodec text;
    // Members are initialized in the order of their declaration: the codec is built from the text
    // codec above it and the decoder from this codec, so the three must keep their order. The
    // first two settings are the price and weight decimals.
    FieldCodec codec{text, CodecSettings{2, 3, -1}};
    RecordDecoder decoder{codec};
    ReportFieldTable fields;
    KVZDescIndex index;
};

// HEX and BIN are signed at the field's own width: FFFF in two bytes is -1, while 00010000 in four
// is 65536. In BCD the top bit is the sign, so 80000012 is -12. Dates are stored day, month, year.
// An unknown type gives an empty column and no problem.
TEST_F(Report, EachTypeGivesItsValueForm)
{
    struct Case {
        const char* type;
        const char* field;
        const char* value;
    } cases[] = {
        {"HEX", "00FF", "255"},
        {"HEX", "8000", "-32768"},
        {"HEX", "FFFF", "-1"},
        {"BIN", "FFFFFFFF", "-1"},
        {"HEX", "00010000", "65536"},
        {"BCD_TIME", "0930", "09:30"},
        {"BCD_DATE", "310715", "2015-07-31"},
        {"BCD", "00001234", "1234"},
        {"BCD", "80000012", "-12"},
        {"BCD_PRICE", "0000012345", "123.45"},
        {"HEX_WEIGHT", "00000004D2", "1.234"},
        {"ASCII", "4142", "AB"},
        {"IPADDR", "C0A80115", "192.168.1.21"},
        {"OTHER", "0A0B", "0A0B"},
        {"NO_SUCH_TYPE", "0102", ""},
    };
    for (const Case& c : cases) {
        const QString field = QString::fromLatin1(c.field);
        // The length is half the number of figures, as two make a byte. The number field has flag
        // 0, so its four bytes are passed over and the row holds just the value under test.
        descriptor(QStringLiteral("NO, 4, BCD, 0, 0, 0\nV, %1, %2, 0, 0, 1\n").arg(field.size() / 2).arg(c.type));
        EXPECT_EQ(row(QStringLiteral("00000001") + field), QString::fromLatin1(c.value) + u',') << c.type << " " << c.field;
    }
}

TEST_F(Report, FieldsOfFlagZeroTakeTheirBytesAndTheTextFieldEndsTheRowWithoutAComma)
{
    // Font 3, two text bytes "Hi", the line's end byte, padding to 8 bytes.
    descriptor(QStringLiteral("NO, 4, BCD, 0, 0, 1\n"
                              "LEN, 2, HEX, 0, 0, 0\n"
                              "QTY, 2, HEX, 0, 0, 1\n"
                              "NAME, 8, ASCII_TXT, 0, 0, 1\n"));
    // The text field 03 02 4869 0C is font 3, two characters, "Hi" and the end byte; three zeros
    // fill it to eight bytes. It gives two columns, font and text. The two bytes 0012 belong to a
    // flag 0 field and leave no column.
    EXPECT_EQ(row(QStringLiteral("00000007") + QStringLiteral("0012") + QStringLiteral("000A")
                  + QStringLiteral("030248690C000000")),
              QStringLiteral("7,10,3,Hi"));

    // The same text field with flag 0 adds nothing, yet the field after it
    // starts after its eight bytes.
    descriptor(QStringLiteral("NO, 4, BCD, 0, 0, 1\nNAME, 8, ASCII_TXT, 0, 0, 0\nLAST, 1, HEX, 0, 0, 1\n"));
    EXPECT_EQ(row(QStringLiteral("00000007") + QStringLiteral("030248690C000000") + QStringLiteral("05")),
              QStringLiteral("7,5,"));
    // Only the type so written is a text field: otherwise one plain text.
    descriptor(QStringLiteral("NO, 4, BCD, 0, 0, 1\nNAME, 2, ascii_txt, 0, 0, 1\n"));
    EXPECT_EQ(row(QStringLiteral("00000007") + QStringLiteral("4869")), QStringLiteral("7,Hi,"));
}

TEST_F(Report, AnItemStatusFieldAddsItsBitWhateverItsFlagInTheStandardBuildOnly)
{
    descriptor(QStringLiteral("NO, 4, BCD, 0, 0, 1\nST, 1, ITEM_ST, 0, 0, 0\nQTY, 1, HEX, 0, 0, 1\n"));
    // The added column is bit 2 of the status byte: 04 has only that bit and gives 1, FB has every
    // bit but that one and gives 0.
    EXPECT_EQ(row(QStringLiteral("00000001") + QStringLiteral("04") + QStringLiteral("02")), QStringLiteral("1,1,2,"));
    EXPECT_EQ(row(QStringLiteral("00000001") + QStringLiteral("FB") + QStringLiteral("02")), QStringLiteral("1,0,2,"));
    // Without item status the column goes, but the byte is still passed over, so QTY reads 02 and
    // not 04.
    EXPECT_EQ(row(QStringLiteral("00000001") + QStringLiteral("04") + QStringLiteral("02"), false), QStringLiteral("1,2,"));
    descriptor(QStringLiteral("NO, 4, BCD, 0, 0, 1\nST, 1, ITEM_ST, 0, 0, 1\n"));
    // With flag 1 the field first gives its own column, which is empty, and then the bit's column.
    EXPECT_EQ(row(QStringLiteral("00000001") + QStringLiteral("04")), QStringLiteral("1,,1,"));
}

TEST_F(Report, ARecordCutShortKeepsWhatItHasAndSaysWhere)
{
    descriptor(QStringLiteral("NO, 4, BCD, 0, 0, 1\nA, 2, HEX, 0, 0, 1\nB, 2, HEX, 0, 0, 1\n"));
    QString out;
    // Field A takes 00FF and gives 255. One byte is left for the two of field B, so it gives 0 and
    // is named in the problem; the row keeps its full number of columns.
    const RecordDecoder::Outcome outcome = decoder.AnalyseReportRecord(QStringLiteral("0000000100FF00"), fields, true, out);
    EXPECT_EQ(out, QStringLiteral("1,255,0,"));
    ASSERT_FALSE(outcome.problems.isEmpty());
    EXPECT_TRUE(outcome.problems.front().contains(u"field B")) << outcome.problems.front().toStdString();
}

TEST_F(Report, TheLinesOfAReportFile)
{
    descriptor(QStringLiteral("NO, 4, BCD, 0, 0, 1\nV, 1, HEX, 0, 0, 1\n"));
    struct Case {
        const char* name;
        const char* data;
        const char* rows;
        int problems;
    } cases[] = {
        {"records end in CR LF", "0000000101\r\n0000000202\r\n", "1,1,\r\n2,2,\r\n", 0},
        {"a last record without a line end", "0000000101\r\n0000000202", "1,1,\r\n2,2,\r\n", 0},
        {"blank lines and E2 lines are no records", "0000000101\r\n\r\n  \r\nE2\r\n E2 \r\n", "1,1,\r\n", 0},
        {"a file that begins with E2 has no rows", "E2\r\n0000000101\r\n", "", 0},
        {"an empty file", "", "", 0},
        {"the scale's own records are left out", "0099999601\r\n0099999701\r\n0099999901\r\n", "999996,1,\r\n", 0},
        {"a key is eight hex figures, not a number with an exponent", "0010E00601\r\n", "10,1,\r\n", 0},
        {"a key that is no hex is no record", "00XX000101\r\n0000000202\r\n", "2,2,\r\n", 1},
        {"a record of half a byte is no record", "000000010\r\n", "", 1},
        {"a record cut short keeps its row", "00000003\r\n", "3,0,\r\n", 1},
    };
    for (const Case& c : cases) {
        const RecordDecoder::ReportRows rows = decoder.AnalyseFixedData(QString::fromLatin1(c.data), fields, true);
        EXPECT_EQ(rows.rows, QString::fromLatin1(c.rows)) << c.name;
        EXPECT_EQ(rows.problems.size(), c.problems) << c.name << ": " << rows.problems.join(u'\n').toStdString();
    }
}

TEST(ReportDescriptor, LinesAndTheirColumns)
{
    struct Case {
        const char* name;
        const char* text;
        int rows;
        bool error;
    } cases[] = {
        {"comments, blanks and extra columns", "; c\r\n\r\nA, 4, BCD, x, 7y, 1, more\r\nB, 2, HEX, , , 0\r\n", 2, false},
        {"fewer than six columns stop the reading", "A, 4, BCD, 0, 0, 1\r\nB, 2, HEX, 0, 0\r\nC, 1, HEX, 0, 0, 1\r\n", 1,
         true},
        {"a name twice stops the reading", "A, 4, BCD, 0, 0, 1\r\na, 2, HEX, 0, 0, 1\r\n", 1, true},
        {"any type code may stand", "A, 1, ITEM_ST, 0, 0, 1\r\nB, 1, WHATEVER, 0, 0, 1\r\n", 2, false},
    };
    // Every case gets empty tables, so the row count shows what this text alone produced. Rows
    // read before the faulty line stay in the table: the line with five columns leaves one row,
    // and the third line is not read. Names are compared without case, so "a" repeats "A".
    for (const Case& c : cases) {
        ReportFieldTable fields;
        KVZDescIndex index;
        const auto error =
            DescriptorReader::parseReportFields(QString::fromLatin1(c.text), QStringLiteral("r.dsc"), fields, index);
        EXPECT_EQ(error.has_value(), c.error) << c.name;
        EXPECT_EQ(static_cast<int>(fields.size()), c.rows) << c.name;
    }
    ReportFieldTable fields;
    KVZDescIndex index;
    // Numbers are read leniently: 4x counts as 4, 1z as 1, and an empty column as 0. The fourth
    // column is kept as text, while the fifth keeps just its leading figures, so 7y becomes 7.
    ASSERT_FALSE(DescriptorReader::parseReportFields(QStringLiteral("A, 4x, BCD, x, 7y, 1z\r\nB, , HEX, , , \r\n"),
                                                     QStringLiteral("r.dsc"), fields, index));
    EXPECT_EQ(fields[0].ByteLength, 4);
    EXPECT_EQ(fields[0].Column4, QStringLiteral("x"));
    EXPECT_EQ(fields[0].Column5, QStringLiteral("7"));
    EXPECT_EQ(fields[0].OutputFlag, 1);
    EXPECT_EQ(fields[1].ByteLength, 0);
    EXPECT_EQ(fields[1].OutputFlag, 0);
    // Positions in the index count from 1, so the second field has 2 although it stands at
    // fields[1].
    EXPECT_EQ(index.value(QStringLiteral("B")), 2);
    // A file that cannot be read comes back as an error value whose source begins with the reading
    // function's name.
    const auto missing = DescriptorReader::ReadRZDescFile(QStringLiteral("/nonexistent/r.dsc"), fields, index);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->source.startsWith(u"ReadRZDescFile(")) << missing->source.toStdString();
}

} // namespace
