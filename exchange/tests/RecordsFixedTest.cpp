// Records of fixed tables and the discount blocks built from them.
#include "RecordsFixture.h"

#include "exchange/records/DescriptorReader.h"
#include "exchange/records/DiscountBlocks.h"
#include "exchange/records/FixedRecordBuilder.h"

#include <gtest/gtest.h>

using zd::records::CodecSettings;
using zd::records::DescriptorReader;
using zd::records::DiscountBlocks;
using zd::records::FieldCodec;
using zd::records::FixedRecordBuilder;
using zd::records::KVZDescTable;

namespace {

// Each test fills table T with its own rows, describes the fields in a descriptor text through
// desc(), and compares the hex text that run() returns.
class FixedRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // without its table. The two PKEY columns are there for the preset key records; the other
        // tests leave them Null.
        ASSERT_TRUE(r.db.exec(QStringLiteral("CREATE TABLE T (No INTEGER, Name TEXT, Fonts TEXT, Val INTEGER, "
                                             "PKEY_KeySwitch INTEGER, PKEY_Status INTEGER)")));
    }

    // Turns descriptor text into a field table without a file on disk. The check is EXPECT, not
    // ASSERT, because a function that returns a value cannot use the fatal form; after a failed
    // parse the test goes on with whatever the table holds.
    KVZDescTable desc(const char* text)
    {
        KVZDescTable table;
        EXPECT_FALSE(DescriptorReader::parseFields(QString::fromLatin1(text), QStringLiteral("t.dsc"), false, nullptr,
                                                   table, nullptr));
        return table;
    }

    // Builds the records of the whole table. ORDER BY No ties the order of the records to the
    // numbers and not to the order of the inserts, so the expected texts can be compared as a
    // whole.
    FixedRecordBuilder::Result run(const KVZDescTable& table, bool withLength, bool presetKeys = false)
    {
        FixedRecordBuilder builder(codec, table);
        const QString sql = QStringLiteral("SELECT * FROM T ORDER BY No");
        return presetKeys ? builder.sKVZPDMData(r.db, sql, {}, withLength)
                          : builder.sKVZFixedData(r.db, sql, {}, withLength);
    }

    zd::test::RecordsRoot r;
    // Has to stay below r: members are built in the order they are declared, and this initializer
    // uses r.text.
    FieldCodec codec{r.text, CodecSettings{2, 3, -1}};
};

TEST_F(FixedRecords, WritesOnlyFieldsWithWidthPlacementAndColumn)
{
    r.insert(QStringLiteral("T"), {{"No", 1}, {"Val", 10}});
    r.insert(QStringLiteral("T"), {{"No", 2}});
    // Two of the five fields reach the text. LEN names no column, ZERO has width 0, and STORED
    // carries a 1 where the written fields carry 0. Record 1 is therefore 00000001 (4 BCD bytes)
    // followed by 000A (10 in 2 HEX bytes).
    const KVZDescTable table = desc("NO, 4, BCD, 0, , No, NUM\r\n"
                                    "LEN, 2, HEX, 0, , , NUM\r\n"
                                    "ZERO, 0, HEX, 0, , Val, NUM\r\n"
                                    "STORED, 3, HEX, 1, , Val, NUM\r\n"
                                    "VAL, 2, HEX, 0, , Val, NUM\r\n");
    const auto result = run(table, false);
    EXPECT_TRUE(result.ok());
    // A Null value is encoded from "0"; two records, one CR LF between them.
    EXPECT_EQ(result.text, QStringLiteral("00000001000A\r\n000000020000"));
    EXPECT_EQ(result.records, 2);
}

TEST_F(FixedRecords, LengthFieldAfterTheFirstFourBytes)
{
    r.insert(QStringLiteral("T"), {{"No", 7}, {"Val", 1}});
    const auto result = run(desc("NO, 4, BCD, 0, , No, NUM\r\nVAL, 16, HEX, 0, , Val, NUM\r\n"), true);
    ASSERT_TRUE(result.ok());
    // 20 bytes of fields become 22 with the length field, which says 22.
    EXPECT_EQ(result.text.size(), 44);
    // Two hex digits make a byte, so character 8 is byte 4, right behind the number. 22 is 0016 in
    // hex, high byte first.
    EXPECT_EQ(result.text.mid(8, 4), QStringLiteral("0016"));
    EXPECT_TRUE(result.text.startsWith(u"00000007"));
    EXPECT_TRUE(result.text.endsWith(u"01"));
}

TEST_F(FixedRecords, PresetKeySwitchIsBcdForPluKeysAndHexOtherwise)
{
    r.insert(QStringLiteral("T"), {{"No", 1}, {"PKEY_KeySwitch", 1234}, {"PKEY_Status", 0}});
    r.insert(QStringLiteral("T"), {{"No", 2}, {"PKEY_KeySwitch", 1234}, {"PKEY_Status", 1}});
    // The last argument picks sKVZPDMData(). There PKEY_Status decides the form of the key: with
    // status 0 the digits of 1234 are kept as 00001234, with status 1 the value is converted, and
    // 1234 becomes 000004D2.
    const auto result = run(desc("NO, 4, BCD, 0, , No, NUM\r\nKEY, 4, OTHER, 0, , PKEY_KeySwitch, NUM\r\n"), false, true);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.text, QStringLiteral("0000000100001234\r\n00000002000004D2"));
}

TEST_F(FixedRecords, TextFieldTakesItsFontsFromTheRowBefore)
{
    r.insert(QStringLiteral("T"), {{"No", 1}, {"Name", "AB\rC"}, {"Fonts", "3,4"}});
    // FONTS has width 0 and a 1 in its fourth column, so it adds no bytes itself but hands "3,4"
    // to the field after it. NAME becomes 03 02 4142 0D for "AB" in font 3, then 04 01 43 0C for
    // "C" in font 4: font, length, characters, then 0D between lines and 0C at the end. It is not
    // padded to its width of 40.
    const auto result = run(desc("NO, 4, BCD, 0, , No, NUM\r\nFONTS, 0, ASCII, 1, , Fonts, TXT\r\n"
                                 "NAME, 40, ASCII_TXT, 0, , Name, TXT\r\n"),
                            false);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.text, QStringLiteral("00000001030241420D0401430C"));
}

TEST_F(FixedRecords, RowThatDoesNotFitIsLeftOutAndReported)
{
    r.insert(QStringLiteral("T"), {{"No", 1}, {"Val", 1}});
    // 300 is more than one HEX byte can hold (255), while the rows on both sides fit.
    r.insert(QStringLiteral("T"), {{"No", 2}, {"Val", 300}});
    r.insert(QStringLiteral("T"), {{"No", 3}, {"Val", 3}});
    const auto result = run(desc("NO, 4, BCD, 0, , No, NUM\r\nVAL, 1, HEX, 0, , Val, NUM\r\n"), false);
    EXPECT_FALSE(result.ok());
    // The good rows close up with a single CR LF, so the text alone does not show the gap. A
    // caller has to look at ok() or errors to learn of it.
    EXPECT_EQ(result.text, QStringLiteral("0000000101\r\n0000000303"));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].source, QStringLiteral("sKVZFixedData()"));
    EXPECT_TRUE(result.errors[0].description.startsWith(u"Row 2: Field VAL")) << result.errors[0].description.toStdString();
}

TEST_F(FixedRecords, ColumnTheTableLacksBuildsNothing)
{
    r.insert(QStringLiteral("T"), {{"No", 1}});
    // NO could be built, but a column missing from the recordset concerns the table and not one
    // row, so the result is an empty text and not records without the field.
    const auto result = run(desc("NO, 4, BCD, 0, , No, NUM\r\nX, 1, HEX, 0, , Missing, NUM\r\n"), false);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.text.isEmpty());
    EXPECT_TRUE(result.errors[0].description.contains(u"Missing"));
}

TEST_F(FixedRecords, NoRowsGiveAnEmptyText)
{
    // The length field is switched on here to show that it does not produce a record by itself
    // when there are no rows.
    const auto result = run(desc("NO, 4, BCD, 0, , No, NUM\r\n"), true);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.text.isEmpty());
}

TEST_F(FixedRecords, RecordOfTheCurrentRowOfARecordset)
{
    r.insert(QStringLiteral("T"), {{"No", 4}, {"Val", 255}});
    const KVZDescTable table = desc("NO, 4, BCD, 0, , No, NUM\r\nVAL, 1, HEX, 0, , Val, NUM\r\n");
    FixedRecordBuilder builder(codec, table);
    auto rs = r.db.query(QStringLiteral("SELECT * FROM T"));
    ASSERT_TRUE(rs.has_value());
    zd::records::RecordError error;
    // The recordset is used as query() returns it, without a step to the first row. The record is
    // 4 bytes of number, 2 of length and 1 of value, so the length says 7, and 255 becomes FF.
    EXPECT_EQ(builder.CreateKVZFixedData(*rs, true, &error), QStringLiteral("000000040007FF"));
}

TEST_F(FixedRecords, DeliveredDepartmentRecord)
{
    r.insert(QStringLiteral("STORE"), {{"ST_No", 1}, {"ST_Name", "Shop"}});
    r.insert(QStringLiteral("DEPT"), {{"DP_No", 3}, {"DP_Name", "Fish"}, {"ST_No", 1}, {"Flag1", 2}, {"Flag2", 0},
                                      {"BarFlag", 1}, {"BarFormat", -1}, {"Bar_Type", "EAN"}, {"LabFormat", 4}});
    KVZDescTable table;
    ASSERT_FALSE(DescriptorReader::ReadKVZFixedDescFile(DescriptorReader::descPath(r.root.path(), "DEPT.dsc"), table));
    FixedRecordBuilder builder(codec, table);
    const auto result = builder.sKVZFixedData(r.db, QStringLiteral("SELECT * FROM DEPT WHERE DP_No IN (3)"), {}, true);
    // The streamed text is evaluated only when the check fails, so errors[0] is not touched while
    // the list is empty.
    ASSERT_TRUE(result.ok()) << result.errors[0].description.toStdString();
    // 40 bytes of fields; the length field says 42.
    EXPECT_EQ(result.text, QStringLiteral("00000003002A") + QStringLiteral("46697368") + QString(40, u'0')
                               + QStringLiteral("0001") + QStringLiteral("020001FFFF") + QStringLiteral("45414E")
                               + QStringLiteral("0004"));
}

class DiscountTable : public ::testing::Test {
protected:
    // Tests call this after their inserts, because the blocks are built from the rows present at
    // that moment.
    void load()
    {
        const QString path = DescriptorReader::descPath(r.root.path(), QStringLiteral("DISCOUNT.dsc"));
        ASSERT_FALSE(blocks.CreateDiscountData(r.db, codec, path).has_value());
    }

    zd::test::RecordsRoot r;
    FieldCodec codec{r.text, CodecSettings{2, 3, -1}};
    DiscountBlocks blocks;
};

TEST_F(DiscountTable, NoRowsNoBlocks)
{
    load();
    EXPECT_TRUE(blocks.DiscountTable().empty());
    EXPECT_FALSE(blocks.layoutWarning().has_value());
}

TEST_F(DiscountTable, BlocksInPluOrderAlsoWithoutPluRow)
{
    r.insert(QStringLiteral("DISCOUNT"), {{"PLU_No", 7}, {"Dis_Type", 1}});
    // The higher number goes in first, so the order checked below cannot come from the order of
    // the inserts. No PLU row is added either.
    r.insert(QStringLiteral("DISCOUNT"), {{"PLU_No", 3}, {"Dis_Type", 2}});
    load();
    ASSERT_EQ(blocks.DiscountTable().size(), 2u);
    EXPECT_EQ(blocks.DiscountTable()[0].PLUNo, 3);
    EXPECT_EQ(blocks.DiscountTable()[1].PLUNo, 7);
    ASSERT_NE(blocks.find(7), nullptr);
    EXPECT_EQ(blocks.find(7)->block.size(), DiscountBlocks::kBlockHexLength);
    EXPECT_TRUE(blocks.find(7)->block.endsWith("0100"));
    // 5 lies between the two stored numbers; find() must match exactly and not return a neighbour.
    EXPECT_EQ(blocks.find(5), nullptr);
}

TEST_F(DiscountTable, BlockThatCannotBeBuiltKeepsItsReason)
{
    r.insert(QStringLiteral("DISCOUNT"), {{"PLU_No", 1}, {"Dis_Type", 999}});
    // The load itself succeeds, although its one row cannot be built. The entry stays in the table
    // with an empty block and the reason in error, so a non-null find() does not mean there is a
    // block to send.
    load();
    ASSERT_NE(blocks.find(1), nullptr);
    EXPECT_TRUE(blocks.find(1)->block.isEmpty());
    EXPECT_TRUE(blocks.find(1)->error.contains(u"DIS_TYPE")) << blocks.find(1)->error.toStdString();
}

} // namespace
