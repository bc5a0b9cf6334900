// Reading descriptor files: comments, blanks, trimming, the status kinds of
// PLU rows, and the lines that stop a reader.
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/PluStatusBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zd::records::DescriptorReader;
using zd::records::KVZDescIndex;
using zd::records::KVZDescTable;
using zd::records::KVZStatusTable;
using zd::records::RecordError;

namespace {

// Two items of kind 1 and one of kind 0, so that a row's StatusKind shows whether its item was
// found and which kind it has. The columns are name, kind, one that is not read, and the fixed
// value.
KVZStatusTable statusItems()
{
    KVZStatusTable items;
    const auto error = DescriptorReader::parseStatus(
        QStringLiteral("Stat1_Unit, 1, , 0\r\nStat2_Discount, 1, , 0\r\nSpare, 0, , 0\r\n"), QStringLiteral("s"),
        items);
    EXPECT_FALSE(error.has_value());
    return items;
}

struct FieldCase {
    const char* what;
    // Chooses the PLU rules, under which a repeated field name is an error, and also whether the
    // test passes an index.
    bool plu;
    const char* text;
    int rows;           // rows kept
    bool error;         // the reader reports an error
    const char* check;  // "row:column=value" of the last kept row, or nullptr
};

// The rows column counts what was read before the reader stopped: in the unknown type case PLU_NO
// is kept, the row with BDC_PRICE ends the reading, and X after it is not reached, which gives 1.
// An error therefore does not mean an empty table.
const FieldCase kFieldCases[] = {
    {"only comments and blanks", true, "; a comment\r\n\r\n   \r\n;x, 1, BCD, 0, , A, NUM\r\n", 0, false, nullptr},
    {"a comment may begin with blanks", false, "   ; indented, 4, BCD, 0, , A, NUM\r\nA, 4, BCD, 0, , A, NUM\r\n",
     1, false, nullptr},
    {"blank lines make no rows", false, "A, 4, BCD, 0, , A, NUM\r\n\r\nB, 2, HEX, 0, , B, NUM\r\n", 2, false,
     "2:FieldName=B"},
    {"columns are trimmed", false, "  A ,  4 , BCD  , 0 , , Col , NUM \n", 1, false, "1:FieldType=BCD"},
    {"extra columns are ignored", false, "A, 4, BCD, 0, , A, NUM, 9, 10\r\n", 1, false, "1:DBType=NUM"},
    {"fewer than seven columns stop the reading", false, "A, 4, BCD, 0, , A, NUM\r\nB, 2, HEX\r\nC, 1, HEX, 0, , C, NUM",
     1, true, "1:FieldName=A"},
    {"a width that is no number stops the reading", false, "A, four, BCD, 0, , A, NUM\r\n", 0, true, nullptr},
    {"a width beyond 16 bits stops the reading", false, "A, 40000, BCD, 0, , A, NUM\r\n", 0, true, nullptr},
    {"a placement that is no whole number stops the reading", false, "A, 4, BCD, 1.5, , A, NUM\r\n", 0, true, nullptr},
    {"an unknown field type stops the reading", true,
     "PLU_NO, 4, BCD, 0, , PLU_No, NUM\r\nPLU_PRICE, 4, BDC_PRICE, 0, , PLU_UPrice, NUM\r\nX, 1, HEX, 0, , X, NUM\r\n",
     1, true, "1:FieldName=PLU_NO"},
    {"an empty field type stops the reading", false, "A, 4, , 0, , A, NUM\r\n", 0, true, nullptr},
    {"a row of no width may have any type", false, "ID, 0, NUM, 0, , ID, NUM\r\nDESC, 0, TXT, 0, , Desc, TXT\r\n",
     2, false, "2:FieldType=TXT"},
    {"field types are known without regard to case", false, "A, 4, bcd_price, 0, , A, NUM\r\nB, 4, Bin, 0, , B, NUM\r\n",
     2, false, "2:FieldType=Bin"},
    {"a PLU field named twice stops the reading", true,
     "PLU_NO, 4, BCD, 0, , PLU_No, NUM\r\nplu_no, 4, BCD, 0, , PLU_No, NUM\r\nX, 1, HEX, 0, , X, NUM\r\n", 1, true,
     nullptr},
    {"a fixed descriptor may name a field twice", false, "A, 4, BCD, 0, , A, NUM\r\na, 4, BCD, 0, , A, NUM\r\n", 2,
     false, "2:StatusKind=1"},
    {"PLU status kinds are looked up with case", true,
     "D, 30, OTHER, 1, Stat2_Discount, D, TXT\r\nE, 1, HEX, 1, stat2_discount, E, NUM\r\n", 2, false,
     "2:StatusKind=0"},
};

class DescriptorFields : public ::testing::TestWithParam<FieldCase> {};

QString fieldOf(const zd::records::KVZDesc& row, const QString& column)
{
    if (column == u"FieldName")
        return row.FieldName;
    if (column == u"FieldType")
        return row.FieldType;
    if (column == u"DBType")
        return row.DBType;
    if (column == u"StatusKind")
        return row.StatusKind;
    // A column name that is not handled above gives a value no case expects, so a misspelt check
    // fails instead of passing unnoticed.
    return QStringLiteral("?");
}

// Runs one case through parseFields. The status items are handed over for fixed descriptors too,
// but the index only for PLU ones.
TEST_P(DescriptorFields, ReadsRowsInFileOrder)
{
    const FieldCase& c = GetParam();
    const KVZStatusTable status = statusItems();
    KVZDescTable table;
    KVZDescIndex index;
    const std::optional<RecordError> error = DescriptorReader::parseFields(
        QString::fromLatin1(c.text), QStringLiteral("test.dsc"), c.plu, &status, table, c.plu ? &index : nullptr);
    EXPECT_EQ(error.has_value(), c.error) << (error ? error->description.toStdString() : std::string());
    if (error) {
        // The source ends with the name given to parseFields in parentheses, so a message can be
        // traced to its file.
        EXPECT_TRUE(error->source.endsWith(u"(test.dsc)")) << error->source.toStdString();
    }
    // Must stop the test on a mismatch, because the check below indexes the table with a row
    // number that relies on this count.
    ASSERT_EQ(static_cast<int>(table.size()), c.rows);
    if (c.check) {
        const QString check = QString::fromLatin1(c.check);
        // The row number counts from 1. "2:FieldType=TXT" splits into row 2, column FieldType and
        // value TXT, and is compared with table[1].
        const int row = check.section(u':', 0, 0).toInt();
        const QString column = check.section(u':', 1).section(u'=', 0, 0);
        const QString value = check.section(u'=', 1);
        EXPECT_EQ(fieldOf(table[row - 1], column), value);
    }
    if (c.plu) {
        // Holds after an error as well: when plu_no repeats PLU_NO, one row and one index entry
        // remain, so the refused row leaves no trace in either.
        EXPECT_EQ(index.size(), static_cast<qsizetype>(table.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, DescriptorFields, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique within the suite. Two descriptions must therefore still
                             // differ once their blanks and punctuation have become underscores.
                             return name;
                         });

// Covers the three outcomes of the lookup: no status name gives "0", Stat2_Discount of kind 1
// gives "1", and Spare is found but has kind 0, which gives "0".
TEST(DescriptorReader, PluRowsRecordTheKindOfTheirStatusItem)
{
    const KVZStatusTable status = statusItems();
    KVZDescTable table;
    KVZDescIndex index;
    ASSERT_FALSE(DescriptorReader::parseFields(
        QStringLiteral("PLU_NO, 4, BCD, 0, , PLU_No, NUM\r\nPLU_DISOUNT, 30, OTHER, 1, Stat2_Discount, PLU_Disount, TXT\r\n"
                       "S, 1, HEX, 1, Spare, S, NUM\r\n"),
        QStringLiteral("p"), true, &status, table, &index));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].StatusKind, QStringLiteral("0"));
    EXPECT_EQ(table[1].StatusKind, QStringLiteral("1"));
    EXPECT_EQ(table[2].StatusKind, QStringLiteral("0"));
    // Index values count rows from 1, so the field in table[1] is stored as 2. Code that uses the
    // index must subtract one.
    EXPECT_EQ(index.value(QStringLiteral("PLU_DISOUNT")), 2);
}

TEST(DescriptorReader, PluDescriptorWithoutStatusItemsHasNoConditionalField)
{
    const KVZStatusTable none;
    KVZDescTable table;
    KVZDescIndex index;
    const auto error = DescriptorReader::parseFields(
        QStringLiteral("PLU_DISOUNT, 30, OTHER, 1, Stat2_Discount, PLU_Disount, TXT\r\n"), QStringLiteral("p"), true,
        &none, table, &index);
    // An empty status table is reported, yet the row is kept with kind "0". A single name that is
    // not found among existing items is no error, as the stat2_discount case above shows.
    ASSERT_TRUE(error.has_value());
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].StatusKind, QStringLiteral("0"));
}

// Leading digits count and the rest is dropped, so "1x" reads as 1 and "2z" as 2, while text
// without leading digits reads as 0. Field widths are stricter and stop the reading.
TEST(DescriptorReader, StatusNumbersAreReadLeniently)
{
    KVZStatusTable items;
    EXPECT_FALSE(DescriptorReader::parseStatus(QStringLiteral("A, 1x, ignored, 2z\r\nB, y, , \r\n"), QStringLiteral("s"),
                                               items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].ItemKind, 1);
    EXPECT_EQ(items[0].ItemFixed, 2);
    EXPECT_EQ(items[1].ItemKind, 0);
    EXPECT_EQ(items[1].ItemFixed, 0);

    // The table still holds two items from the first call. A size of 1 afterwards shows that
    // parsing starts from an empty table and keeps A before the short line B stops it.
    const auto error = DescriptorReader::parseStatus(QStringLiteral("A, 1, , 0\r\nB, 1\r\n"), QStringLiteral("s"), items);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->source, QStringLiteral("ReadKVZStatFile(s)"));
    EXPECT_EQ(items.size(), 1u);
}

// Items fill the bits of a byte from the lowest up: the first eight give FF, and the ninth sets
// bit 0 of the next byte, giving 01.
TEST(DescriptorReader, NineStatusItemsFillByteZeroAndOneBitOfByteOne)
{
    zd::records::PluStatusBytes status;
    QString text;
    for (int i = 1; i <= 9; ++i)
        text += QStringLiteral("Item%1, 1, , 0\r\n").arg(i);
    ASSERT_FALSE(DescriptorReader::parseStatus(text, QStringLiteral("s"), status.items));
    // The values must be set before CreateKVZPLUStatus is called, since it builds the status text
    // from them.
    for (auto& item : status.items)
        item.ItemValue = 1;
    status.CreateKVZPLUStatus();
    EXPECT_EQ(status.PLUStatus1, QStringLiteral("FF01"));
}

TEST(DescriptorReader, MissingFilesAreReportedAndLeaveTablesEmpty)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("desc/NONE.dsc"));
    // All three containers start filled, so finding them empty at the end proves that a failed
    // read clears old contents rather than leaving them to pass for new ones.
    KVZStatusTable items{{QStringLiteral("old"), 1, 0, 0}};
    KVZDescTable table(2);
    KVZDescIndex index{{QStringLiteral("OLD"), 1}};
    const auto statusError = DescriptorReader::ReadKVZStatFile(missing, items);
    const auto pluError = DescriptorReader::ReadKVZPLUDescFile(missing, items, table, index);
    ASSERT_TRUE(statusError.has_value());
    ASSERT_TRUE(pluError.has_value());
    EXPECT_EQ(statusError->source, QStringLiteral("ReadKVZStatFile(%1)").arg(missing));
    EXPECT_EQ(pluError->source, QStringLiteral("ReadKVZPLUDescFile(%1)").arg(missing));
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(index.isEmpty());
}

TEST(DescriptorReader, FilesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    // Opening a file for writing does not create its directory, so desc has to exist first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("desc")));
    QFile file(dir.filePath(QStringLiteral("desc/PADMAP.dsc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PKEY_NO, 4, BCD, 0, , PKEY_No, NUM\r\n");
    // Closing flushes the buffered line to disk; without it the reader could find an empty file.
    file.close();
    // The file on disk is PADMAP.dsc but Padmap.dsc is asked for, so on a case-sensitive file
    // system descPath has to find the real spelling.
    const QString path = DescriptorReader::descPath(dir.path(), QStringLiteral("Padmap.dsc"));
    KVZDescTable table;
    EXPECT_FALSE(DescriptorReader::ReadKVZFixedDescFile(path, table).has_value());
    EXPECT_EQ(table.size(), 1u);
}

} // namespace
