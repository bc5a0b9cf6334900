// Reads from scales end to end: the real driver reads the simulated scales'
// files, and the library stores them in the tables, one transaction per
// scale. Scales that fail keep what they had.
#include "LinkFixture.h"

#include "common/ScaleTextCodec.h"
#include "exchange/link/PluRead.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FixedRecordBuilder.h"
#include "exchange/records/PluRecordBuilder.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "tests/support/RowTexts.h"

#include <QDateTime>

namespace linktest {
namespace {

using zd::records::FieldCodec;
using zd::records::FixedRecordBuilder;

// Plays complete reads against simulated scales and compares the resulting table rows as text. A
// test starts and registers its scales, preloads records into their numbered files, lets the link
// read them and then looks at tables, exit codes and reports. The records come from the same kind
// of tables that the read later fills: rows are inserted, turned into record text by the record
// builders and normally deleted again, so building has to come before the read that is checked.
// The PLU tests add a fixed clock and a master table, against which received PLUs are marked.
class ReadTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // These decimals have to agree with the codec settings in Build. With 2 price decimals an
        // amount of 10 on the scale means 0.1, and with 3 weight decimals 250 means 0.25; if the
        // two sides differed, values would come back shifted by powers of ten.
        SetIni(QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
        SetIni(QStringLiteral("Setting"), QStringLiteral("WeightDecimalPlace"), QStringLiteral("3"));
    }

    // Records of a table as the scale holds them: rows inserted under a
    // scratch address, built by the table's own descriptor, taken out again.
    std::vector<std::string> Build(const QString& descriptor, const QString& table, const QList<QVariantMap>& rows)
    {
        const QString scratch = QStringLiteral("scratch");
        for (QVariantMap row : rows) {
            // The loop takes the row by value, so the address goes into a copy and the caller's
            // list stays as it was. The scratch address keeps these rows apart from those the test
            // has already put into the table.
            row[QStringLiteral("SC_IP")] = scratch;
            QStringList names;
            QStringList marks;
            QVariantList params;
            // Names, marks and values are collected in a single walk over the map, which keeps
            // column and parameter positions in step.
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                names << it.key();
                marks << QStringLiteral("?");
                params << it.value();
            }
            Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
                 params);
        }
        zd::records::KVZDescTable desc;
        // The reader returns a value when something went wrong, so an empty result is the good
        // case.
        EXPECT_FALSE(zd::records::DescriptorReader::ReadKVZFixedDescFile(
                         zd::records::DescriptorReader::descPath(root.path(), descriptor), desc)
                         .has_value());
        zd::ScaleTextCodec text;
        // Price and weight decimals as in SetUp, so that what is encoded here decodes to the same
        // numbers in the read.
        const FieldCodec codec(text, zd::records::CodecSettings{2, 3, -1});
        const FixedRecordBuilder builder(codec, desc);
        const auto built =
            builder.sKVZFixedData(db, QStringLiteral("SELECT * FROM %1 WHERE SC_IP = ?").arg(table), {scratch}, true);
        EXPECT_TRUE(built.ok());
        // Has to happen before the caller reads: several tests compare the whole table, and
        // leftover scratch rows would show up there.
        Exec(QStringLiteral("DELETE FROM %1 WHERE SC_IP = ?").arg(table), {scratch});
        // Skipping empty parts drops the piece after a closing line end, which would otherwise be
        // preloaded as an empty record.
        return Std(built.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    }

    std::vector<std::string> DeptTotals(const QList<int>& numbers, double price = 1.5)
    {
        // The customer count is ten times the number, so a stored row shows which record it came
        // from: number 7 gives 70. Price is the one amount a caller can change, to tell the
        // records of two scales apart.
        QList<QVariantMap> rows;
        for (int n : numbers)
            rows << QVariantMap{{"DTotal_No", n}, {"DTCustomer", n * 10}, {"DTACTPrice", price},
                                {"DTWeight", 0.25}, {"DTLACTDate", "2024-03-05"}};
        return Build(QStringLiteral("DEPT_TOTAL.dsc"), QStringLiteral("DEPT_TOTAL"), rows);
    }

    using Strings = std::vector<std::string>;
    Strings Rows(const QString& sql, const QVariantList& params = {})
    {
        return zd::test::RowTexts(db, sql, params);
    }

    void OldDeptTotal(const QString& ip, int no)
    {
        // A customer count of 1 and no other amounts mark the row as an old one, since rows from
        // DeptTotals have a multiple of ten there.
        Exec(QStringLiteral("INSERT INTO DEPT_TOTAL (SC_IP, DTotal_No, DTCustomer) VALUES (?, ?, 1)"), {ip, no});
    }
};

TEST_F(ReadTest, EachScaleIsStoredAloneAndAScaleThatFailedKeepsItsRows)
{
    // Scales 150 and 151 answer and 152 does not. Row 99 should be replaced, row 98 should survive
    // the failed read, and row 97 belongs to an address that is not in the list at all.
    StartScales({150, 151});
    AddScale(150);
    AddScale(151);
    AddScale(152); // nothing listens there
    ASSERT_TRUE(sim.preloadHex(150, 0x21, DeptTotals({1, 2})));
    ASSERT_TRUE(sim.preloadHex(151, 0x21, DeptTotals({7}, 2.25)));
    OldDeptTotal(Ip(150), 99);
    OldDeptTotal(Ip(152), 98);
    OldDeptTotal(QStringLiteral("192.168.0.9"), 97);

    // The returned text is empty although one of the three scales fails; the failure shows in that
    // scale's exit code.
    EXPECT_EQ(link.RDFDEPTT(List({Line(150), Line(151), Line(152)})), QString());

    // One group of file number, address and port per scale, in list order. The port is 2000 plus
    // the scale number, so scale 150 is at 2150.
    EXPECT_EQ(link.LastDriverCommandLine(),
              QStringLiteral("KVZ RDF 21 127.0.0.150 2150 21 127.0.0.151 2151 21 127.0.0.152 2152"));
    EXPECT_EQ(ExitCode(152), -5);
    // Row 99 has given way to records 1 and 2, while 98 and 97 are untouched: clearing goes by
    // scale and depends on that scale's read.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SC_IP, DTotal_No, DTCustomer, DTACTPrice, DTWeight, DTLACTDate "
                                  "FROM DEPT_TOTAL ORDER BY SC_IP, DTotal_No")),
              Strings({"127.0.0.150|1|10|1.5|0.25|2024-03-05", "127.0.0.150|2|20|1.5|0.25|2024-03-05",
                           "127.0.0.151|7|70|2.25|0.25|2024-03-05", "127.0.0.152|98|1|NULL|NULL|NULL",
                           "192.168.0.9|97|1|NULL|NULL|NULL"}));
    // A scale that does not answer must not keep the exchange from reaching its finished state,
    // nor does it lead to a report.
    EXPECT_EQ(LinkContext::current().ExchangeState, zd::zoltlink::PhaseFinished);
    EXPECT_TRUE(LinkContext::current().ExchangeFinished);
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
}

TEST_F(ReadTest, WithoutClearingASecondReadAddsTheRowsAgain)
{
    StartScales({153});
    AddScale(153);
    ASSERT_TRUE(sim.preloadHex(153, 0x21, DeptTotals({1})));
    // With false the rows already stored stay, and the same record is inserted once more: one row
    // after the first call, two after the second. The last call leaves the argument out, which
    // means clearing, and so ends with a single row.
    link.RDFDEPTT(Line(153), false);
    link.RDFDEPTT(Line(153), false);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPT_TOTAL WHERE SC_IP = ?"), {Ip(153)}).toInt(), 2);
    link.RDFDEPTT(Line(153));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPT_TOTAL WHERE SC_IP = ?"), {Ip(153)}).toInt(), 1);
}

TEST_F(ReadTest, AScaleWithAnEmptyFileKeepsItsRowsAlthoughClearing)
{
    StartScales({154});
    AddScale(154);
    // Nothing was preloaded, so the scale answers well but has no records. Exit code 0 alone must
    // therefore not trigger the clearing, or row 5 would be lost with nothing to take its place.
    OldDeptTotal(Ip(154), 5);
    link.RDFDEPTT(Line(154), true);
    EXPECT_EQ(ExitCode(154), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DTotal_No FROM DEPT_TOTAL WHERE SC_IP = ?"), {Ip(154)}), Strings({"5"}));
}

TEST_F(ReadTest, ARecordTheTableRefusesRollsBackItsScaleOnly)
{
    StartScales({155, 156});
    AddScale(155);
    AddScale(156);
    // The refused record 13 stands between two good ones, so that record 1 comes before the
    // failure and would remain if the scale's changes were not undone together.
    ASSERT_TRUE(sim.preloadHex(155, 0x21, DeptTotals({1, 13, 14})));
    ASSERT_TRUE(sim.preloadHex(156, 0x21, DeptTotals({2})));
    OldDeptTotal(Ip(155), 50);
    // In SQLite, ABORT undoes just the failing statement and leaves the transaction open. That
    // record 1 is gone and row 50 is there afterwards is thus due to the rollback by the library,
    // not to the trigger.
    Exec(QStringLiteral("CREATE TRIGGER refuse13 BEFORE INSERT ON DEPT_TOTAL WHEN NEW.DTotal_No = 13 "
                        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));

    link.RDFDEPTT(List({Line(155), Line(156)}));

    // Scale 156 comes after the failing one in the list and is still stored, so one refused scale
    // does not end the run.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SC_IP, DTotal_No FROM DEPT_TOTAL ORDER BY SC_IP, DTotal_No")),
              Strings({"127.0.0.155|50", "127.0.0.156|2"}));
    // One report for the failure, carrying the database's own message.
    ASSERT_EQ(Reported().size(), 1);
    EXPECT_TRUE(Reported().front().contains(u"refused by the test")) << Reported().front().toStdString();
}

TEST_F(ReadTest, AnAnsweredScaleWhoseDataFileIsMissingIsSkipped)
{
    // No simulated scales are started here, because the script below takes the driver's place and
    // contacts nobody.
    AddScale(157);
    AddScale(158);
    OldDeptTotal(Ip(157), 40);
    // A record is now just a four-byte BCD number and a two-byte hex length that counts the whole
    // record. The script's 000000020006 is therefore number 2 with a length of 6 bytes.
    WriteDescriptor(QStringLiteral("DEPT_TOTAL.dsc"),
                    QStringLiteral("DTOTAL_NO, 4, BCD, 0, , DTotal_No, NUM\r\nLEN, 2, HEX, 0, , , \r\n"));
    // A driver that reports both scales read but leaves a data file for
    // the second only.
    const QString driver = root.binDir() + QStringLiteral("/KVZ");
    QFile::remove(driver);
    QFile script(driver);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The doubled backslashes leave the line ends for the shell's printf to produce. The data
    // file's name is made of address, port and file number, and the file lands in the directory
    // the driver is started in. Both result lines give exit code 0, so the missing file for 157
    // can be noticed only when the data is opened.
    script.write("#!/bin/sh\n"
                 "printf '000000020006\\r\\n' > 127.0.0.158.2158.21.DAT\n"
                 "printf '127.0.0.157:21:0:2157:1\\r\\n127.0.0.158:21:0:2158:1\\r\\n' > result\n");
    script.close();
    // A newly created file is not executable, and the link could not start it as the driver.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    link.RDFDEPTT(List({Line(157), Line(158)}));

    EXPECT_EQ(ExitCode(157), 0);
    // A missing data file is treated as a failed scale: row 40 stays although the exit code is 0,
    // and the next scale is still stored.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SC_IP, DTotal_No FROM DEPT_TOTAL ORDER BY SC_IP, DTotal_No")),
              Strings({"127.0.0.157|40", "127.0.0.158|2"}));
    ASSERT_EQ(Reported().size(), 1);
    // The report names the scale by address and port.
    EXPECT_TRUE(Reported().front().contains(u"127.0.0.157:2157")) << Reported().front().toStdString();
}

TEST_F(ReadTest, ScalesOfTheReportModelDecodeByTheirOwnDescriptor)
{
    StartScales({159, 160});
    // The last argument picks the model, which in turn picks the descriptor whose name starts with
    // RZ210.
    AddScale(159, 1, 2); // model RZ210
    AddScale(160, 1, 1);
    WriteDescriptor(QStringLiteral("DEPT_TOTAL.dsc"), QStringLiteral("DTOTAL_NO, 4, BCD, 0, , DTotal_No, NUM\r\n"
                                                                     "LEN, 2, HEX, 0, , , \r\n"
                                                                     "DTCUSTOMER, 4, BCD, 0, , DTCustomer, NUM\r\n"));
    // Differs from the general descriptor in one place: the customer count is HEX instead of BCD.
    WriteDescriptor(QStringLiteral("RZ210_DEPT_TOTAL.dsc"), QStringLiteral("DTOTAL_NO, 4, BCD, 0, , DTotal_No, NUM\r\n"
                                                                           "LEN, 2, HEX, 0, , , \r\n"
                                                                           "DTCUSTOMER, 4, HEX, 0, , DTCustomer, NUM\r\n"));
    for (int n : {159, 160})
        ASSERT_TRUE(sim.preloadHex(n, 0x21, {"00000001000A00000100"}));

    link.RDFDEPTT(List({Line(159), Line(160)}));

    EXPECT_EQ(Rows(QStringLiteral("SELECT SC_IP, DTCustomer FROM DEPT_TOTAL ORDER BY SC_IP")),
              Strings({"127.0.0.159|256", "127.0.0.160|100"}));
}

TEST_F(ReadTest, TheDeliveredReportModelDescriptorsReadTotals)
{
    StartScales({161});
    AddScale(161, 1, 2);
    // Ten cents and a quarter kilo as binary amounts.
    const std::string fields = std::string(16, '0') + "000000000A" + std::string(10, '0') + "00000000FA"
        + std::string(10 + 3 * 56, '0') + "050324";
    // The length counts the whole record, so 6 bytes for the number and the length itself are
    // added. The fields are 230 hex digits, or 115 bytes, which gives 121 and is written as 0079.
    const std::string record = "00000004"
        + QStringLiteral("%1").arg(fields.size() / 2 + 6, 4, 16, QLatin1Char('0')).toUpper().toStdString() + fields;
    ASSERT_TRUE(sim.preloadHex(161, 0x21, {record}));
    link.RDFDEPTT(Line(161));
    // Binary 0A is 10, or 0.1 with two decimals; FA is 250, or 0.25 with three. The date digits
    // 050324 are day, month and year.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DTotal_No, DTACTPrice, DTWeight, DTLACTDate FROM DEPT_TOTAL")),
              Strings({"4|0.1|0.25|2024-03-05"}));
}

TEST_F(ReadTest, PresetKeysTakePageLayoutAndNameFromTheirPlu)
{
    StartScales({162});
    AddScale(162);
    // The master row must exist before the read, since the key's name is looked up there. The
    // carriage return separates the lines of the name, and only the first line ends up on the key.
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (1234, ?)"), {QStringLiteral("Apples\rred")});
    QList<QVariantMap> keys = {
        {{"PKEY_No", 261}, {"PKEY_KeySwitch", 1234}, {"PKEY_Status", 0}, {"PKEY_CSize", 1}},
        {{"PKEY_No", 255}, {"PKEY_KeySwitch", 555}, {"PKEY_Status", 0}, {"PKEY_CSize", 1}},
    };
    ASSERT_TRUE(sim.preloadHex(162, 0x41, Build(QStringLiteral("PADMAP.dsc"), QStringLiteral("PADMAP"), keys)));
    Exec(QStringLiteral("INSERT INTO PADMAP (SC_IP, PKEY_No, PKEY_Name) VALUES (?, 7, 'old')"), {Ip(162)});

    link.RDFPDM(Line(162));

    // Page and place follow from the key number: 261 is 1 * 256 + 5, so page 1 and place 5, while
    // 255 is still page 0. Key 255 calls a PLU that is not in the table and gets a single space as
    // its name. The old key 7 is gone, because this read clears by default.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PKEY_No, PKEY_KeySwitch, PKEY_PageNo, PKEY_LayNo, PKEY_Name FROM PADMAP "
                                  "WHERE SC_IP = ? ORDER BY PKEY_No"),
                   {Ip(162)}),
              Strings({"255|555|0|255| ", "261|1234|1|5|Apples"}));
}

// Function keys travel with their code in hex and PLU keys with their number
// in BCD; what comes back is what was sent, so that sending it again
// programs the same keys. Function 20 sent as 0014 once came back as PLU 14.
TEST_F(ReadTest, PresetKeysReadBackAsTheyWereSent)
{
    StartScales({168});
    AddScale(168);
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (14, 'Pears'), (1234, 'Apples')"));
    struct Key {
        int no;
        int keySwitch;
        int status;
    };
    // Status 0 is a PLU key and 1 a function key. PLU 14 in BCD and function 20 in hex both show
    // the digits 14, so the status has to decide how they are read back. Functions 10 and 255 need
    // hex digits that BCD does not have, 99999999 fills eight decimal digits, and key 520 lies
    // beyond the first 256.
    const Key keys[] = {{1, 1234, 0}, {2, 14, 0}, {3, 99999999, 0}, {4, 1, 1},
                        {5, 9, 1},    {6, 10, 1}, {7, 255, 1},      {520, 20, 1}};
    // The names are entered as 'typed', so any other name found after the read must have come from
    // the read.
    for (const Key& k : keys)
        Exec(QStringLiteral("INSERT INTO PADMAP (SC_IP, PKEY_No, PKEY_PageNo, PKEY_LayNo, PKEY_KeySwitch, "
                            "PKEY_Status, PKEY_CSize, PKEY_Name, PKEY_Refer, Comm_Name) "
                            "VALUES (?, ?, 0, ?, ?, ?, 0, 'typed', 0, 'typed')"),
             {Ip(168), k.no, k.no % 256, k.keySwitch, k.status});
    const QString sent = QStringLiteral("SELECT PKEY_No, PKEY_KeySwitch, PKEY_Status FROM PADMAP WHERE SC_IP = ? "
                                        "ORDER BY PKEY_No");
    // Taken before the upload, because the read further down replaces these rows.
    const Strings before = Rows(sent, {Ip(168)});

    link.WRFPDM(Line(168));
    ASSERT_EQ(ExitCode(168), 0);
    const QByteArray firstFile = ExchangeFileBytes(168, QStringLiteral("41"));
    const Strings onScale = OnScale(168, 0x41);
    ASSERT_EQ(onScale.size(), std::size(keys));

    link.RDFPDM(Line(168));
    ASSERT_EQ(ExitCode(168), 0);
    EXPECT_EQ(Rows(sent, {Ip(168)}), before);
    // Each key is named after what it calls up.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PKEY_No, PKEY_Name FROM PADMAP WHERE SC_IP = ? ORDER BY PKEY_No"), {Ip(168)}),
              Strings({"1|Apples", "2|Pears", "3| ", "4|ZERO", "5|PAGE", "6| ", "7| ", "520|VOID"}));

    // The rows now carry other names than at the first upload, yet the file must be the same byte
    // for byte.
    link.WRFPDM(Line(168));
    ASSERT_EQ(ExitCode(168), 0);
    EXPECT_EQ(ExchangeFileBytes(168, QStringLiteral("41")), firstFile);
    EXPECT_EQ(OnScale(168, 0x41), onScale);
}

TEST_F(ReadTest, UnsettledReadsTouchNoTable)
{
    StartScales({163});
    AddScale(163);
    AddDept(1);
    AddMG(5, 1);
    // The scale does hold a record, so an unchanged MG table cannot be put down to an empty scale.
    ASSERT_TRUE(sim.preloadHex(163, 0x23, {"000000090008"}));
    using Read = QString (KVZTCP::*)(const QString&, bool);
    for (Read read : {&KVZTCP::RDFCodeweave, &KVZTCP::RDFSCRMSG, &KVZTCP::RDFSCRSEQ, &KVZTCP::RDFPWD,
                      &KVZTCP::RDFPlace, &KVZTCP::RDFINGRED, &KVZTCP::RDFSPMesg, &KVZTCP::RDFClerk,
                      &KVZTCP::RDFTrace}) {
        // Set anew before each call, so that a false status afterwards comes from that call and
        // not from the one before it.
        LinkContext::current().LastDriverResult = true;
        EXPECT_EQ((link.*read)(Line(163), true), QString());
        EXPECT_FALSE(link.GetShellEndStatus());
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT MG_No, DP_No FROM MG")), Strings({"5|1"}));
    // The calls return without contacting the scale at all, so its stored files are left alone
    // too.
    EXPECT_TRUE(sim.commands(163).empty());
}

// ------------------------------------------------------------------ PLUs

class PluReadTest : public ReadTest {
protected:
    void SetUp() override
    {
        ReadTest::SetUp();
        // Received PLUs are stamped with the current date and time. A fixed clock makes those
        // columns comparable as 2024-06-07 and 08:09:10.
        zd::Clock::setFixed(QDateTime(QDate(2024, 6, 7), QTime(8, 9, 10)));
        AddDept(1);
        // The PLU rows built below belong to group 10, which in turn needs department 1.
        AddMG(10, 1);
    }
    void TearDown() override
    {
        // The clock is set through static calls and outlives the fixture, so without the reset
        // later tests in the same process would run at the fixed time.
        zd::Clock::reset();
        ReadTest::TearDown();
    }

    // The records of PLUs built by the record builder; the rows are taken
    // out again unless keep says otherwise.
    std::vector<std::string> PluRecords(const QList<QVariantMap>& plus, bool keep = false)
    {
        for (const QVariantMap& p : plus) {
            // Defaults for a complete PLU, with an empty record that CreatePLUData is to fill. The
            // caller's values are laid over them next, so a test names just the columns it cares
            // about.
            QVariantMap row{{"PLU_MG", 10}, {"PLU_LBFormat1", 1}, {"PLU_BarFormat", 3}, {"PLU_EANData", "21000000000001"},
                            {"PLU_Commodity", "Item"}, {"PLU_CommFonts", "1"}, {"Stat1_Ingredient", 0},
                            {"Stat1_SPMessage", 0}, {"KVZBinData", ""}};
            for (auto it = p.constBegin(); it != p.constEnd(); ++it)
                row[it.key()] = it.value();
            QStringList names;
            QStringList marks;
            QVariantList params;
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                names << it.key();
                marks << QStringLiteral("?");
                params << it.value();
            }
            Exec(QStringLiteral("INSERT INTO PLU (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), params);
        }
        // Builds the records for the whole PLU table, which includes rows left there by an earlier
        // call with keep.
        link.CreatePLUData(QStringLiteral("ALL"));
        std::vector<std::string> records;
        // Fetched one by one in the caller's order, so that index 0 is the first PLU passed in
        // whatever order the table has.
        for (const QVariantMap& p : plus)
            records.push_back(db.scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = ?"),
                                        {p.value(QStringLiteral("PLU_No"))})
                                  .toString()
                                  .toStdString());
        // This empties the entire table, not just the rows added above. A call without keep
        // therefore has to come before the test fills in its master rows.
        if (!keep)
            Exec(QStringLiteral("DELETE FROM PLU"));
        return records;
    }
};

TEST_F(PluReadTest, ReceivedPlusAreStoredAndMarkedAgainstTheMaster)
{
    StartScales({165});
    AddScale(165);
    // Built first and taken out again; the same numbers go into PLU with other values afterwards,
    // as the master to compare with.
    auto records = PluRecords({{{"PLU_No", 1}, {"PLU_UPrice", 2.5}, {"PLU_UBDate", 3}, {"PLU_Commodity", "Brie\rsoft"}},
                               {{"PLU_No", 2}, {"PLU_UPrice", 4}, {"PLU_UBDate", 0}},
                               {{"PLU_No", 3}, {"PLU_UPrice", 1}, {"PLU_UBDate", 0}},
                               {{"PLU_No", 4}, {"PLU_UPrice", 1}, {"PLU_UBDate", 9}, {"PLU_Commodity", "Old"}}});
    // The scale's own PLUs from 999997 on are never stored.
    records.push_back("00999998000A00000000");
    ASSERT_TRUE(sim.preloadHex(165, 0x25, records));
    // Master: 1 as read, 2 another price, 3 missing, 4 another text only.
    PluRecords({{{"PLU_No", 1}, {"PLU_UPrice", 2.5}, {"PLU_UBDate", 3}},
                {{"PLU_No", 2}, {"PLU_UPrice", 4.01}, {"PLU_UBDate", 0}},
                {{"PLU_No", 4}, {"PLU_UPrice", 1}, {"PLU_UBDate", 9}, {"PLU_Commodity", "New"}}},
               true);

    link.RDFPLU(Line(165));

    // PLU 1 is marked 0 because price and use-by days agree, although its text differs, and PLU 4
    // likewise. PLU 2 gets 1 for 4 against 4.01, and PLU 3 gets 1 because the master lacks it. PLU
    // 999998 was on the scale but has no row.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PLU_No, PLU_UPrice, PLU_UBDate, PLU_MG, PLU_Commodity, PLU_Compare, "
                                  "PLU_UPDate, PLU_UPTime, Stat1_Ingredient FROM RC_PLU WHERE SC_IP = ? ORDER BY PLU_No"),
                   {Ip(165)}),
              Strings({"1|2.5|3|10|Brie\rsoft|0|2024-06-07|08:09:10|0", "2|4|0|10|Item|1|2024-06-07|08:09:10|0",
                           "3|1|0|10|Item|1|2024-06-07|08:09:10|0", "4|1|9|10|Old|0|2024-06-07|08:09:10|0"}));
    // The record is kept exactly as it was received, next to the decoded columns.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT KVZBinData FROM RC_PLU WHERE PLU_No = 1")).toString().toStdString(),
              records[0]);
    // PLU itself is not changed by a read.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 2")).toDouble(), 4.01);
    EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
}

TEST_F(PluReadTest, ClearingReplacesOnlyTheRowsOfScalesReadWell)
{
    StartScales({166, 167});
    AddScale(166);
    AddScale(167);
    AddScale(168); // does not answer
    ASSERT_TRUE(sim.preloadHex(166, 0x25, PluRecords({{{"PLU_No", 5}, {"PLU_UPrice", 1}}})));
    ASSERT_TRUE(sim.preloadHex(167, 0x25, PluRecords({{{"PLU_No", 6}, {"PLU_UPrice", 1}}})));
    // Rows 77 and 78 are PLUs that none of the scales will send, so their fate shows whether a
    // scale's rows were cleared.
    for (int n : {166, 168})
        Exec(QStringLiteral("INSERT INTO RC_PLU (SC_IP, PLU_No, PLU_Compare) VALUES (?, 77, 1)"), {Ip(n)});
    Exec(QStringLiteral("INSERT INTO RC_PLU (SC_IP, PLU_No, PLU_Compare) VALUES (?, 78, 1)"), {Ip(167)});

    // Without clearing, a PLU read again replaces its row; the others stay.
    link.RDFPLU(List({Line(166), Line(167), Line(168)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SC_IP, PLU_No FROM RC_PLU ORDER BY SC_IP, PLU_No")),
              Strings({"127.0.0.166|5", "127.0.0.166|77", "127.0.0.167|6", "127.0.0.167|78", "127.0.0.168|77"}));

    // Now 166 loses row 77. Scale 168 keeps its row because it did not answer, and 167 keeps both
    // because it is not in this list. Unlike the department totals, PLU reads clear only when
    // asked to.
    link.RDFPLU(List({Line(166), Line(168)}), true);
    EXPECT_EQ(Rows(QStringLiteral("SELECT SC_IP, PLU_No FROM RC_PLU ORDER BY SC_IP, PLU_No")),
              Strings({"127.0.0.166|5", "127.0.0.167|6", "127.0.0.167|78", "127.0.0.168|77"}));
}

TEST_F(PluReadTest, DoubleByteTextsComeBackAsTheyWereSent)
{
    StartScales({169});
    AddScale(169);
    const std::pair<const char*, const char*> cases[] = {
        {"GBK", "\xE8\x8B\xB9\xE6\x9E\x9C A\r\xE7\xBA\xA2"},
        {"BIG5", "\xE8\x98\x8B\xE6\x9E\x9C A\r\xE7\xB4\x85"},
    };
    for (const auto& [codePage, utf8] : cases) {
        const QString name = QString::fromUtf8(utf8);
        // Has to be set before the record is built, because the same code page must serve for
        // encoding, sending and reading back.
        SetIni(QStringLiteral("Setting"), QStringLiteral("AnsiCodePage"), QString::fromLatin1(codePage));
        // Removes PLU 21 of the previous round, which was kept in the table for the upload.
        Exec(QStringLiteral("DELETE FROM PLU"));
        PluRecords({{{"PLU_No", 21}, {"PLU_Commodity", name}, {"PLU_CommFonts", "2,3"}}}, true);
        link.WRFPLU(Line(169, {"21"}));
        ASSERT_EQ(ExitCode(169), 0);
        // Clearing takes away the row of the previous code page before the new one is stored.
        link.RDFPLU(Line(169), true);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT PLU_Commodity FROM RC_PLU WHERE SC_IP = ? AND PLU_No = 21"), {Ip(169)})
                      .toString(),
                  name)
            << codePage;
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT PLU_CommFonts FROM RC_PLU WHERE PLU_No = 21")).toString(),
                  QStringLiteral("2,3"));
    }
    // The code page is a setting of the whole process, so the default is put back for the tests
    // that follow.
    zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252"));
}

TEST_F(PluReadTest, MarksFollowPriceAndUseByOnlyAndNeedAMasterTable)
{
    // The marks start at 5, a value the comparison never sets, so an untouched row can be told
    // from one marked 0 or 1.
    Exec(QStringLiteral("INSERT INTO RC_PLU (SC_IP, PLU_No, PLU_UPrice, PLU_UBDate, PLU_Compare) VALUES "
                        "('a', 1, 1.1, 2, 5), ('a', 2, 1.1, 3, 5), ('b', 3, 0.3, 0, 5)"));
    // Nothing in PLU: no mark is set.
    EXPECT_FALSE(zd::zoltlink::PluRead::UpdatePLUFromReceived(db));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PLU_Compare FROM RC_PLU ORDER BY PLU_No")), Strings({"5", "5", "5"}));

    // 1.1 stored once as a double and once through a float compares equal.
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_UPrice, PLU_UBDate) VALUES (1, ?, 2), (2, 1.1, 4)"),
         {double(float(1.1))});
    EXPECT_TRUE(zd::zoltlink::PluRead::UpdatePLUFromReceived(db));
    // PLU 1 agrees in price and days, PLU 2 differs in days with 3 against 4, and PLU 3 has no
    // master row. The rows of both scales are marked in the one call.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PLU_Compare FROM RC_PLU ORDER BY PLU_No")), Strings({"0", "1", "1"}));
}

} // namespace
} // namespace linktest
