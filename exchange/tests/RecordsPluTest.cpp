// Building and storing the PLUs' scale records from the delivered descriptor
// files on a fresh root.
#include "RecordsFixture.h"

#include "exchange/records/FixedRecordBuilder.h"
#include "exchange/records/PluRecordBuilder.h"
#include "platform/paths.h"

#include <QFile>

#include <gtest/gtest.h>

using zd::records::PluRecordBuilder;

namespace {

// GoogleTest makes a new fixture object for each test, so every test starts with its own root and
// may edit descriptors, drop rows or add triggers without touching the others.
class PluRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These decimals decide the figures in every expected record: with them a price of 0.5 is
        // written as 50 and a weight of 1.5 as 1500.
        r.setting(QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
        r.setting(QStringLiteral("WeightDecimalPlace"), QStringLiteral("3"));
        // Store 1 -> department 1 -> main group 10, barcode format 7 of the
        // EAN list: flag 1 then a fixed 0, five item figures.
        r.insert(QStringLiteral("BARCODE_LIST"), {{"BAR_Code", 7}, {"BAR_Type", "EAN"}, {"ItemNum", 5},
                                                  {"FlagStat", "10"}, {"DigitalNum", 13}, {"IsUsed", 1}});
        r.insert(QStringLiteral("STORE"), {{"ST_No", 1}, {"ST_Name", "Shop"}, {"Flag1", 4}, {"Flag2", 4},
                                           {"BarFlag", 0}, {"BarFormat", 0}, {"Bar_Type", "EAN"},
                                           {"LabFormat", 3}});
        r.insert(QStringLiteral("DEPT"), {{"DP_No", 1}, {"DP_Name", "Fresh"}, {"ST_No", 1}, {"Flag1", 2},
                                          {"Flag2", 5}, {"BarFlag", 1}, {"BarFormat", 7}, {"Bar_Type", "EAN"},
                                          {"LabFormat", 9}});
        // The group's own label format is 1, but the tests expect the department's 9 as its
        // effective value, so a test that sees 1 has missed the step up to the department.
        r.insert(QStringLiteral("MG"), {{"MG_No", 10}, {"DP_No", 1}, {"MG_Name", "Cheese"}, {"Flag1", 0},
                                        {"Flag2", 0}, {"BarFlag", 0}, {"BarFormat", -1}, {"Bar_Type", "EAN"},
                                        {"LabFormat", 1}});
    }

    // Adds a PLU that builds without help from the main group, since it has its own label format,
    // barcode format and barcode data. Entries of extra replace defaults of the same key; keys are
    // compared with case, so another spelling becomes a second entry instead of an override.
    void addPlu(int no, QVariantMap extra = {})
    {
        QVariantMap row{{"PLU_No", no},          {"PLU_MG", 10},          {"PLU_UPrice", 1.25},
                        {"PLU_LBFormat1", 2},    {"PLU_BarFormat", 7},    {"PLU_ItemCode", "123"},
                        {"PLU_EANData", "21001230000001"}, {"PLU_Commodity", "Gouda"}, {"PLU_CommFonts", "3"},
                        {"KVZBinData", ""}};
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            row[it.key()] = it.value();
        r.insert(QStringLiteral("PLU"), row);
    }

    // For tests that make several calls on one builder, where state kept between the calls
    // matters.
    PluRecordBuilder builder() { return PluRecordBuilder(r.db, r.text, r.reporter, r.root.path()); }

    // Makes a new builder for each call, so nothing read by an earlier run can influence this one.
    // The number matters to the SINGLE range.
    PluRecordBuilder::Summary build(const QString& range = QStringLiteral("ALL"), int no = 0)
    {
        PluRecordBuilder b(r.db, r.text, r.reporter, r.root.path());
        return b.CreatePLUData(range, no);
    }

    // Replaces every "from" in a descriptor file of the root.
    void editDescriptor(const char* name, const QByteArray& from, const QByteArray& to)
    {
        // The whole text is read before the file is opened again with Truncate, which empties it.
        // No text mode is used, so the line ends stay as they were.
        QFile file(zd::paths::join(r.root.path(), QStringLiteral("desc/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        // An edit that matches nothing would leave the test running on the unchanged descriptor. A
        // failed ASSERT leaves only this helper; the calling test is marked failed but goes on.
        ASSERT_TRUE(text.contains(from)) << name;
        text.replace(from, to);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    // The record's length field: bytes 5 and 6.
    static int lengthField(const QString& record) { return record.mid(8, 4).toInt(nullptr, 16); }

    zd::test::RecordsRoot r;
};

// A deleted PLU sends no other field, just four bytes holding its number. The stamp is compared
// with a fixed date and time, so the run must take them from the test root and not from the
// machine's clock.
TEST_F(PluRecords, DeletedPluIsStoredAsItsNumberInEightFigures)
{
    addPlu(42, {{"PLU_DELETE", 1}});
    const auto summary = build();
    EXPECT_TRUE(summary.ok());
    EXPECT_EQ(summary.stored, 1);
    EXPECT_EQ(r.record(42), QStringLiteral("00000042"));
    EXPECT_EQ(r.value(QStringLiteral("SELECT PLU_UPDate FROM PLU WHERE PLU_No=42")).toString(),
              QStringLiteral("2024-05-06"));
    EXPECT_EQ(r.value(QStringLiteral("SELECT PLU_UPTime FROM PLU WHERE PLU_No=42")).toString(),
              QStringLiteral("10:20:30"));
}

TEST_F(PluRecords, LengthFieldFollowsTheFirstFourBytesAndCountsTheRecord)
{
    addPlu(1);
    ASSERT_TRUE(build().ok());
    const QString record = r.record(1);
    EXPECT_TRUE(record.startsWith(u"00000001"));
    // The length covers the entire record, including the number and the length field itself.
    EXPECT_EQ(lengthField(record), record.size() / 2);
    EXPECT_TRUE(zd::records::FixedRecordBuilder::isHexRecord(record));
}

TEST_F(PluRecords, StatusBytesStandAtBytesSixToTen)
{
    addPlu(1, {{"Stat1_Unit", 1}, {"Stat1_PKTime", 1}, {"Stat2_PLUStatB2B", 1}});
    ASSERT_TRUE(build().ok());
    const QString record = r.record(1);
    // Byte 0: Stat1_Unit and Stat1_PKTime; byte 1: the presence items of the
    // label format, barcode and texts; bytes 3-5: Stat2_PLUStatB2B.
    EXPECT_EQ(record.mid(12, 10), QStringLiteral("817C020000"));
}

// Both PLUs set Stat2B_TRBT, but only the first sets the status that admits the block.
TEST_F(PluRecords, ConditionalFieldLeavesNoBytesWhenItsStatusIsClear)
{
    addPlu(1, {{"Stat2_PLUStatB2B", 1}, {"Stat2B_TRBT", 1}});
    addPlu(2, {{"Stat2B_TRBT", 1}});
    ASSERT_TRUE(build().ok());
    // Status bytes 6-10, two zero bytes and byte 13: the traceability bit.
    const QString block = QStringLiteral("0100000000000000");
    // The block takes characters 22 to 37, which is 16 figures or 8 bytes. What follows it in
    // record 1 at 38 must equal record 2 from 22, so the second record closes up and has no zeros
    // in the block's place.
    EXPECT_EQ(r.record(1).mid(22, 16), block);
    EXPECT_EQ(lengthField(r.record(1)) - lengthField(r.record(2)), 8);
    EXPECT_EQ(r.record(1).mid(38), r.record(2).mid(22));
}

TEST_F(PluRecords, StatusItemWithoutColumnIsSentSetAndReported)
{
    // The replaced item is the top bit of the second status byte. That byte is normally 7C; with
    // bit 7 set as well it becomes FC, which is the value expected at character 14.
    editDescriptor("PLU_STATUS.dsc", "Stat1_Bit16, 0, , 0", "Stat1_NotAColumn, 1, , 0");
    addPlu(1);
    ASSERT_TRUE(build().ok());
    EXPECT_EQ(r.record(1).mid(14, 2), QStringLiteral("FC"));
    EXPECT_TRUE(r.reported(QStringLiteral("Stat1_NotAColumn")));
}

// Each line is font, character count, characters and an end byte: 03 02 4142 0D, then 00 01 43 0C.
// The end byte is 0D between lines and 0C after the last. Only one font is given for two lines, so
// the second gets font 0.
TEST_F(PluRecords, TextLinesCarryTheirFonts)
{
    addPlu(1, {{"PLU_Commodity", "AB\rC"}, {"PLU_CommFonts", "3"}});
    ASSERT_TRUE(build().ok());
    EXPECT_TRUE(r.record(1).contains(u"030241420D0001430C"));
}

TEST_F(PluRecords, DiscountBlockOfTheDiscountRow)
{
    // Only PLU 1 asks for a discount; PLU 2 is the same otherwise and serves as the measure for
    // the block's length.
    addPlu(1, {{"Stat2_Discount", 1}});
    addPlu(2);
    r.insert(QStringLiteral("DISCOUNT"),
             {{"PLU_No", 1}, {"Dis_SDate", "2024-12-31"}, {"Dis_STime", "08:00:00"}, {"Dis_EDate", "2025-01-31"},
              {"Dis_ETime", "20:00:00"}, {"Dis_FirstLIM", 1.5}, {"Dis_Within1stLIM", 0.5}, {"Dis_SecondLIM", 3},
              {"Dis_Within2ndLIM", 1}, {"Dis_Type", 1}, {"Dis_MarkDown", 2}});
    ASSERT_TRUE(build().ok());
    // Dates run day, month, year, so 2024-12-31 becomes 311224. The limits are weights with three
    // decimals in ten figures, 1.5 giving 0000001500; the reductions have two decimals in eight
    // figures, 0.5 giving 00000050. The fields add up to 30 bytes, or 60 figures.
    const QString block = QStringLiteral("311224") + QStringLiteral("0800") + QStringLiteral("310125")
        + QStringLiteral("2000") + QStringLiteral("0000001500") + QStringLiteral("00000050")
        + QStringLiteral("0000003000") + QStringLiteral("00000100") + QStringLiteral("01") + QStringLiteral("02");
    ASSERT_EQ(block.size(), 60);
    EXPECT_TRUE(r.record(1).contains(block));
    EXPECT_EQ(lengthField(r.record(1)) - lengthField(r.record(2)), 30);
}

TEST_F(PluRecords, DiscountBlockOfAnotherSizeTravelsAsZeros)
{
    // A discount descriptor of 29 bytes.
    const QString path = zd::paths::join(r.root.path(), QStringLiteral("desc/DISCOUNT.dsc"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The two lengths, 3 and 26, add up to 29, one byte short of the 30 that the PLU record keeps
    // for a discount. The record is still built with its full length, zeros stand in the block,
    // and the mismatch is reported.
    file.write("DIS_SDATE, 3, BCD_DATE, 0, , Dis_SDate, DATE\r\nDIS_TYPE, 26, HEX, 0, , Dis_Type, NUM\r\n");
    file.close();
    addPlu(1, {{"Stat2_Discount", 1}});
    addPlu(2);
    r.insert(QStringLiteral("DISCOUNT"), {{"PLU_No", 1}, {"Dis_SDate", "2024-12-31"}, {"Dis_Type", 1}});
    const auto summary = build();
    EXPECT_TRUE(summary.ok());
    EXPECT_TRUE(r.record(1).contains(QString(60, u'0')));
    EXPECT_EQ(lengthField(r.record(1)) - lengthField(r.record(2)), 30);
    EXPECT_TRUE(r.reported(QStringLiteral("29 bytes")));
}

// PLU 1 sets the discount status but has no DISCOUNT row. The old record 0011 must not survive,
// since it would no longer match the PLU; the run itself still completes and builds PLU 2.
TEST_F(PluRecords, DiscountFieldWithoutDiscountRowRefusesTheRecord)
{
    addPlu(1, {{"Stat2_Discount", 1}, {"KVZBinData", "0011"}});
    addPlu(2);
    const auto summary = build();
    EXPECT_TRUE(summary.completed);
    EXPECT_EQ(summary.refused, 1);
    EXPECT_EQ(r.record(1), QString());
    EXPECT_FALSE(r.record(2).isEmpty());
    EXPECT_EQ(r.reporter.lastSource(), QStringLiteral("CreateKVZPLUData()"));
    EXPECT_TRUE(r.reporter.lastDescription().contains(u"PLU_DISOUNT"));
}

TEST_F(PluRecords, BarcodeDataOfTheMainGroupsFormat)
{
    // PLU_BarFormat -1: main group 10 follows department 1 (format 7, flag 1
    // is 2, bar flag 1): flags 2 and 0, item 00123, five zeros, EAN 0, flag 1.
    addPlu(1, {{"PLU_BarFormat", -1}});
    // ABC is made of hex figures and so can stand in a record. It is not padded to five figures;
    // the zeros after it grow from five to seven instead, which keeps the barcode data at 14
    // figures: 20, ABC, 0000000, 0, 1.
    addPlu(2, {{"PLU_BarFormat", -1}, {"PLU_ItemCode", "ABC"}});
    ASSERT_TRUE(build().ok());
    EXPECT_TRUE(r.record(1).contains(u"20001230000001")) << r.record(1).toStdString();
    // A non-numeric item code is kept as it is.
    EXPECT_TRUE(r.record(2).contains(u"20ABC000000001")) << r.record(2).toStdString();
    EXPECT_EQ(r.record(1).size(), r.record(2).size());
}

// Letters beyond F cannot be written as record bytes. Unlike ABC in the test before, XYZ therefore
// costs the PLU its record.
TEST_F(PluRecords, BarcodeDataThatIsNoHexRefusesTheRecord)
{
    addPlu(1, {{"PLU_BarFormat", -1}, {"PLU_ItemCode", "XYZ"}});
    const auto summary = build();
    EXPECT_EQ(summary.refused, 1);
    EXPECT_EQ(r.record(1), QString());
}

// With barcode format 7 of its own the PLU's data is sent as it stands. It begins with 21, whereas
// data made from the main group would begin with 20, so the two sources cannot be confused.
TEST_F(PluRecords, OwnBarcodeDataFillsTheFlagsByteToo)
{
    addPlu(1, {{"PLU_EANData", "21001230000001"}});
    ASSERT_TRUE(build().ok());
    EXPECT_TRUE(r.record(1).contains(u"21001230000001"));
}

TEST_F(PluRecords, FormatsOfMinusOneTakeTheMainGroupsEffectiveValues)
{
    // Main group 10 follows department 1: label format 9, barcode format 7.
    addPlu(1, {{"PLU_LBFormat1", -1}, {"PLU_BarFormat", -1}, {"PLU_EANData", "20001230000001"}});
    addPlu(2, {{"PLU_LBFormat1", 9}, {"PLU_BarFormat", 7}, {"PLU_EANData", "20001230000001"}});
    ASSERT_TRUE(build().ok());
    // The first eight figures are the PLU number, the one part in which the two records may
    // differ.
    EXPECT_EQ(r.record(1).mid(8), r.record(2).mid(8));
}

TEST_F(PluRecords, FormatsLeftNullTakeTheMainGroupsAsMinusOneDoes)
{
    // A PLU imported from a file that names a few columns only.
    addPlu(1, {{"PLU_LBFormat1", QVariant()}, {"PLU_BarFormat", QVariant()}, {"PLU_EANData", QVariant()}});
    // This PLU keeps the default data beginning with 21 while the first has none, yet the records
    // must match: with format -1 the column is not used and the data is made from the main group.
    addPlu(2, {{"PLU_LBFormat1", -1}, {"PLU_BarFormat", -1}});
    const auto summary = build();
    EXPECT_EQ(summary.refused, 0);
    ASSERT_FALSE(r.record(1).isEmpty());
    EXPECT_EQ(r.record(1).mid(8), r.record(2).mid(8));
}

// PLU 1 names a missing group but has both formats itself, so nothing is looked up. PLU 2 needs
// the group's label format and is refused. PLU 3 is refused although its formats are its own,
// because the group number itself is a field of the record.
TEST_F(PluRecords, MainGroupWithoutRowFailsOnlyWhereItIsNeeded)
{
    addPlu(1, {{"PLU_MG", 99}});
    addPlu(2, {{"PLU_MG", 99}, {"PLU_LBFormat1", -1}});
    addPlu(3, {{"PLU_MG", QVariant()}});
    const auto summary = build();
    EXPECT_EQ(summary.refused, 2);
    EXPECT_FALSE(r.record(1).isEmpty());
    EXPECT_TRUE(r.record(2).isEmpty());
    EXPECT_TRUE(r.record(3).isEmpty());
}

TEST_F(PluRecords, ValueTooLongForItsFieldRefusesOnlyThatRecord)
{
    // 12345678.90 with two decimals needs ten figures; the price field has eight.
    addPlu(1, {{"PLU_UPrice", 12345678.9}, {"KVZBinData", "00AA"}});
    addPlu(2);
    const auto summary = build();
    EXPECT_TRUE(summary.completed);
    // The stored count includes the refused PLU, whose old record 00AA was replaced by an empty
    // one.
    EXPECT_EQ(summary.stored, 2);
    EXPECT_EQ(summary.refused, 1);
    EXPECT_EQ(r.record(1), QString());
    EXPECT_FALSE(r.record(2).isEmpty());
    EXPECT_TRUE(r.reporter.lastDescription().contains(u"PLU_UPRICE")) << r.reporter.lastDescription().toStdString();
}

// A PLU whose record cannot be built is tried again by every run; a row that
// already holds the empty record keeps the date and time it was stamped
// with, so that only a real change looks like one.
TEST_F(PluRecords, RefusedRecordAlreadyEmptyIsNotStampedAgain)
{
    struct Case {
        const char* range;
        int no;
        bool callersTransaction;
    };
    // The single range is left out of the caller's transaction; the two ranges that cover many
    // PLUs run both ways.
    const Case cases[] = {{"ALL", 0, false},    {"UPDATE", 0, false}, {"SINGLE", 1, false},
                          {"ALL", 0, true},     {"UPDATE", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + (c.callersTransaction ? " in the caller's transaction" : ""));
        // The same three PLU numbers are inserted for every case, so the rows of the case before
        // must go first.
        ASSERT_TRUE(r.db.exec(QStringLiteral("DELETE FROM PLU")));
        // Main group 99 has no row: neither PLU gets a record.
        addPlu(1, {{"PLU_MG", 99}, {"PLU_LBFormat1", -1}, {"PLU_UPDate", "2000-01-01"}, {"PLU_UPTime", "01:02:03"}});
        addPlu(2, {{"PLU_MG", 99}, {"PLU_LBFormat1", -1}, {"KVZBinData", "00AA"}, {"PLU_UPDate", "2000-01-01"},
                   {"PLU_UPTime", "01:02:03"}});
        addPlu(3, {{"PLU_UPDate", "2000-01-01"}, {"PLU_UPTime", "01:02:03"}});
        PluRecordBuilder::Summary summary;
        if (c.callersTransaction) {
            // The run has to work inside a transaction that is already open and leave the commit
            // to the caller.
            zd::db::Transaction tx(r.db);
            summary = build(QString::fromLatin1(c.range), c.no);
            ASSERT_TRUE(tx.commit());
        } else {
            summary = build(QString::fromLatin1(c.range), c.no);
        }
        EXPECT_TRUE(summary.completed) << r.reporter.lastDescription().toStdString();
        // Only ALL reaches PLU 2: UPDATE passes it by because its record 00AA is not empty, and
        // SINGLE names PLU 1. So ALL refuses two PLUs and the other ranges one.
        EXPECT_EQ(summary.refused, c.no == 0 && std::string(c.range) == "ALL" ? 2 : 1);
        EXPECT_EQ(r.record(1), QString());
        // Date and time are joined so that a change in either shows. A null in one of them would
        // make the whole value null and fail as well.
        EXPECT_EQ(r.value(QStringLiteral("SELECT PLU_UPDate || ' ' || PLU_UPTime FROM PLU WHERE PLU_No=1"))
                      .toString()
                      .toStdString(),
                  "2000-01-01 01:02:03");
        if (std::string(c.range) != "ALL")
            continue;
        // A stale record is emptied, and that is a change.
        EXPECT_EQ(r.record(2), QString());
        EXPECT_NE(r.value(QStringLiteral("SELECT PLU_UPDate FROM PLU WHERE PLU_No=2")).toString().toStdString(),
                  "2000-01-01");
        // A record built is stored and stamped as before.
        EXPECT_FALSE(r.record(3).isEmpty());
        EXPECT_NE(r.value(QStringLiteral("SELECT PLU_UPDate FROM PLU WHERE PLU_No=3")).toString().toStdString(),
                  "2000-01-01");
    }
}

// UPDATE picks rows whose record is an empty string. A null record, as in PLU 3, is not equal to
// '' in SQL and stays null; PLU 2 keeps both its record and its missing stamp.
TEST_F(PluRecords, UpdateBuildsOnlyEmptyRecords)
{
    addPlu(1);
    addPlu(2, {{"KVZBinData", "00AB"}});
    addPlu(3, {{"KVZBinData", QVariant()}});
    const auto summary = build(QStringLiteral("update"));
    EXPECT_TRUE(summary.ok());
    EXPECT_EQ(summary.stored, 1);
    EXPECT_FALSE(r.record(1).isEmpty());
    EXPECT_EQ(r.record(2), QStringLiteral("00AB"));
    EXPECT_TRUE(r.value(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No=3")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("SELECT PLU_UPDate FROM PLU WHERE PLU_No=2")).isNull());

    // Every record built: nothing to do, nothing stored.
    const auto again = build(QStringLiteral("UPDATE"));
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.stored, 0);
}

TEST_F(PluRecords, RangesAreComparedWithoutCase)
{
    addPlu(1);
    addPlu(2);
    EXPECT_EQ(build(QStringLiteral("all")).stored, 2);
    const QString all = r.record(1);
    // An empty range means all PLUs, not none.
    EXPECT_EQ(build(QString()).stored, 2);
    EXPECT_EQ(r.record(1), all);
    EXPECT_EQ(build(QStringLiteral("Single"), 2).stored, 1);
}

// A range that is not known does not fall back to ALL as an empty one does. The run stops before
// any row is touched and the old record stays.
TEST_F(PluRecords, UnknownRangeBuildsNothing)
{
    addPlu(1, {{"KVZBinData", "00AB"}});
    const auto summary = build(QStringLiteral("SOME"));
    EXPECT_FALSE(summary.completed);
    EXPECT_EQ(r.record(1), QStringLiteral("00AB"));
    EXPECT_EQ(r.reporter.lastSource(), QStringLiteral("CreatePLUData(0)"));
}

// The descriptors are read before anything is written, so a run that cannot read them leaves the
// old records in place instead of emptying them.
TEST_F(PluRecords, MissingDescriptorStoresNothing)
{
    addPlu(1, {{"KVZBinData", "00AB"}});
    ASSERT_TRUE(QFile::remove(zd::paths::join(r.root.path(), QStringLiteral("desc/PLU.dsc"))));
    const auto summary = build();
    EXPECT_FALSE(summary.completed);
    EXPECT_EQ(r.record(1), QStringLiteral("00AB"));
    EXPECT_TRUE(r.reporter.lastSource().startsWith(u"ReadKVZPLUDescFile(")) << r.reporter.lastSource().toStdString();
}

// A misspelt type would build every record short by that field's bytes.
TEST_F(PluRecords, DescriptorWithAnUnknownFieldTypeStoresNothing)
{
    addPlu(1, {{"KVZBinData", "00AB"}});
    // Only letters of the type name change places; the byte lengths in the lines stay as they
    // were, so the type alone must stop the run.
    editDescriptor("PLU.dsc", "BCD_PRICE", "BDC_PRICE");

    const auto summary = build();
    EXPECT_FALSE(summary.completed);
    EXPECT_EQ(r.record(1), QStringLiteral("00AB"));
    EXPECT_TRUE(r.reporter.lastSource().startsWith(u"ReadKVZPLUDescFile(")) << r.reporter.lastSource().toStdString();
    EXPECT_TRUE(r.reported(QStringLiteral("BDC_PRICE")));
}

TEST_F(PluRecords, FailedWriteRollsTheWholeRunBack)
{
    addPlu(1, {{"KVZBinData", "00A1"}});
    addPlu(2, {{"KVZBinData", "00A2"}});
    addPlu(3, {{"KVZBinData", "00A3"}});
    // RAISE(ABORT) undoes just the failing statement in SQLite. The old records of PLUs 1 and 2
    // can come back only if the run holds all its writes in one transaction and rolls it back.
    ASSERT_TRUE(r.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF KVZBinData ON PLU "
                                         "WHEN NEW.PLU_No=3 BEGIN SELECT RAISE(ABORT,'refused'); END")));
    const auto summary = build();
    EXPECT_FALSE(summary.completed);
    EXPECT_EQ(r.record(1), QStringLiteral("00A1"));
    EXPECT_EQ(r.record(2), QStringLiteral("00A2"));
    EXPECT_EQ(r.reporter.lastSource(), QStringLiteral("CreatePLUData(3)"));
}

TEST_F(PluRecords, EveryRunUsesTheCurrentMainGroupDefaults)
{
    addPlu(1, {{"PLU_LBFormat1", -1}});
    addPlu(2, {{"PLU_LBFormat1", 5}});
    // One builder serves both runs on purpose: defaults kept from the first run would show in the
    // second. PLU 1 first gets the department's label format 9 and differs from PLU 2; once the
    // department has 5 the two records agree.
    PluRecordBuilder b = builder();
    ASSERT_TRUE(b.CreatePLUData().ok());
    EXPECT_NE(r.record(1).mid(8), r.record(2).mid(8));
    ASSERT_TRUE(r.db.exec(QStringLiteral("UPDATE DEPT SET LabFormat=5")));
    ASSERT_TRUE(b.CreatePLUData().ok());
    EXPECT_EQ(r.record(1).mid(8), r.record(2).mid(8));
}

TEST_F(PluRecords, HookRunsOncePerPluInsideTheRun)
{
    addPlu(1);
    // A deleted PLU takes the short path to its record but must still reach the hook, in the order
    // of the numbers.
    addPlu(2, {{"PLU_DELETE", 1}});
    QList<qint32> seen;
    PluRecordBuilder b = builder();
    b.setPerPluHook([&](qint32 no) { seen << no; });
    ASSERT_TRUE(b.CreatePLUData().ok());
    EXPECT_EQ(seen, (QList<qint32>{1, 2}));
}

TEST_F(PluRecords, SingleRecordMatchesTheStoredOne)
{
    addPlu(1, {{"Stat2_PLUStatB2B", 1}, {"Stat2B_TRBT", 1}});
    ASSERT_TRUE(build().ok());
    PluRecordBuilder b = builder();
    // The record is computed anew and returned without a run, and has to equal the one the run
    // stored. A number without a row gives an empty text.
    EXPECT_EQ(b.CreateKVZPLUData(1), r.record(1));
    EXPECT_TRUE(b.CreateKVZPLUData(77).isEmpty());
    EXPECT_EQ(b.CreateEANData(10, QStringLiteral("123")), QStringLiteral("20001230000001"));
    // The item code is a number: leading zeros beyond the item digits go.
    EXPECT_EQ(b.CreateEANData(10, QStringLiteral("0000123")), QStringLiteral("20001230000001"));
    // Seven figures exceed the five item figures of the format but are not cut. The zeros after
    // them shrink from five to three, so the result still has 14 figures: 20, 1234567, 000, 0, 1.
    EXPECT_EQ(b.CreateEANData(10, QStringLiteral("1234567")), QStringLiteral("20123456700001"));
    EXPECT_TRUE(b.CreateEANData(99, QStringLiteral("1")).isEmpty());
    EXPECT_EQ(r.reporter.lastSource(), QStringLiteral("CreateEANData()"));
}

} // namespace

namespace {

// Enough PLUs of every kind for the runs to hand records on in several
// batches: texts, discounts, deleted PLUs, barcode data of the main group.
class PluRunForms : public PluRecords {
protected:
    // Tests below name PLUs up to 700 and expect numbers from 1 without gaps, so this count cannot
    // be lowered without changing them.
    static constexpr int kPlus = 700;

    void SetUp() override
    {
        // GoogleTest calls only the overriding SetUp, so the settings and the main group that
        // every PLU here refers to must be brought in by this call.
        PluRecords::SetUp();
        for (int n = 1; n <= kPlus; ++n) {
            // The remainders mix the kinds so that they overlap. PLU 420, for example, has an
            // empty tare, a time, barcode data of the main group and a discount, while 485 is both
            // deleted and discounted.
            QVariantMap extra{{"PLU_UPrice", 0.05 * n},
                              {"PLU_Commodity", QStringLiteral("Item %1\rline two").arg(n)},
                              {"PLU_CommFonts", "3,4"},
                              {"PLU_Tare", n % 7 ? QVariant(n % 50) : QVariant()},
                              {"PLU_SBTime", n % 3 ? QVariant() : QVariant("08:30")}};
            if (n % 4 == 0)
                extra.insert("PLU_BarFormat", -1);
            if (n % 5 == 0)
                extra.insert("Stat2_Discount", 1);
            if (n % 97 == 0)
                extra.insert("PLU_DELETE", 1);
            addPlu(n, extra);
            // The rows must follow the same rule as the discount status above, since a PLU with
            // the status but no row is refused.
            if (n % 5 == 0) {
                r.insert(QStringLiteral("DISCOUNT"),
                         {{"PLU_No", n}, {"Dis_SDate", "2024-12-31"}, {"Dis_STime", "08:00:00"},
                          {"Dis_EDate", "2025-01-31"}, {"Dis_ETime", "20:00:00"}, {"Dis_FirstLIM", 1.5},
                          {"Dis_Type", 1}, {"Dis_MarkDown", n % 9}});
            }
        }
    }

    // Sorted by number, so the record of PLU n stands at index n - 1.
    QStringList records()
    {
        QStringList out;
        auto rs = r.db.query(QStringLiteral("SELECT KVZBinData FROM PLU ORDER BY PLU_No"));
        EXPECT_TRUE(rs.has_value());
        for (const auto& row : rs->rows())
            out << row.value(0).toString();
        return out;
    }

    // Writes an empty string and not null, because UPDATE picks only empty strings. It also makes
    // sure that records compared later come from the new run.
    void clearRecords() { ASSERT_TRUE(r.db.exec(QStringLiteral("UPDATE PLU SET KVZBinData=''"))); }
};

TEST_F(PluRunForms, OnePluBuiltAloneEqualsItsRecordOfTheWholeRun)
{
    ASSERT_TRUE(build().ok());
    const QStringList all = records();
    ASSERT_EQ(all.size(), kPlus);
    clearRecords();
    // A PLU's own run reads its discount row alone.
    for (int n : {1, 5, 97, 100, 256, 257, 700}) {
        ASSERT_TRUE(build(QStringLiteral("SINGLE"), n).ok()) << n;
        EXPECT_EQ(r.record(n), all[n - 1]) << n;
    }
    PluRecordBuilder b = builder();
    // PLUs 10 and 15 both have a discount. The run for 10 reads no discount row of 15, so the
    // builder has to fetch it when 15 is asked for next.
    ASSERT_TRUE(b.CreatePLUData(QStringLiteral("SINGLE"), 10).ok());
    // After a run for one PLU the builder still gives any other PLU's record.
    EXPECT_EQ(b.CreateKVZPLUData(15), all[14]);
}

TEST_F(PluRunForms, RunInsideTheCallersTransactionEqualsOneOutsideIt)
{
    ASSERT_TRUE(build().ok());
    const QStringList outside = records();
    clearRecords();
    {
        zd::db::Transaction tx(r.db);
        ASSERT_TRUE(build().ok());
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(records(), outside);
    clearRecords();
    // All records are empty at this point, so UPDATE covers the same PLUs as ALL and must give the
    // same records.
    ASSERT_TRUE(build(QStringLiteral("UPDATE")).ok());
    EXPECT_EQ(records(), outside);
}

TEST_F(PluRunForms, RunSeesTheCallersChangesNotYetCommitted)
{
    ASSERT_TRUE(build().ok());
    const QString before = r.record(3);
    // Nothing commits this transaction. A run that read through another connection would see the
    // old price; the new one, 99.99, appears as 00009999 in the eight-figure field.
    zd::db::Transaction tx(r.db);
    ASSERT_TRUE(r.db.exec(QStringLiteral("UPDATE PLU SET PLU_UPrice=99.99 WHERE PLU_No=3")));
    ASSERT_TRUE(build().ok());
    EXPECT_NE(r.record(3), before);
    EXPECT_TRUE(r.record(3).contains(u"00009999")) << r.record(3).toStdString();
}

TEST_F(PluRunForms, RefusedRecordsAreReportedInPluOrder)
{
    // Both numbers are multiples of five and not deleted, so each keeps its discount status and
    // loses the row it needs.
    ASSERT_TRUE(r.db.exec(QStringLiteral("DELETE FROM DISCOUNT WHERE PLU_No IN (300, 600)")));
    const auto summary = build();
    EXPECT_TRUE(summary.completed);
    EXPECT_EQ(summary.refused, 2);
    // Refused PLUs count as stored even though their records were empty before.
    EXPECT_EQ(summary.stored, kPlus);
    // The first refusal in a box, the later ones in the log.
    EXPECT_EQ(r.reporter.reportCount(), 1);
    EXPECT_TRUE(r.reporter.lastDescription().startsWith(u"PLU 300,")) << r.reporter.lastDescription().toStdString();
    EXPECT_TRUE(r.reported(QStringLiteral("PLU 600,")));
    EXPECT_TRUE(r.record(300).isEmpty());
    EXPECT_FALSE(r.record(301).isEmpty());
}

} // namespace
