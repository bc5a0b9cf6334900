// The main program's rules for received PLUs and PLU files: the filters,
// applying the marked differences, copying one scale's PLUs by import type,
// the CSV export of received PLUs, and the imports of scale-record and CSV
// files, each on a started program with its real databases.
#include "MainWindowFixture.h"

#include "desk/receive/PluFileImport.h"
#include "desk/receive/ReceivedPluApply.h"
#include "desk/receive/ReceivedPluExport.h"
#include "desk/receive/ReceivedPluFilters.h"
#include "exchange/link/KVZTCP.h"
#include "platform/clock.h"
#include "tests/support/RowTexts.h"

#include <QDateTime>
#include <QFile>

namespace zd::desk::mwtest {
namespace {

using Strings = std::vector<std::string>;

// Drives the apply, export and import code for received PLUs directly and checks the outcome in
// the database tables. master() writes a local PLU row and received() writes what a scale
// delivered to RC_PLU; a test then calls one operation and reads the tables back through rows(),
// whose values are joined by "|". SetUp gives each test a started program, a fixed clock and the
// MG rows 10 and 20, so expected times and group numbers can be written as constants.
class ReceivedPlus : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the price setting is written before startProgram() so
        // that it is already in place when the program starts.
        MainWindowFixture::SetUp();
        setIni(QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
        startProgram();
        // The copy test expects this time of day as "09:30:00" and the export test expects it in
        // the file name as 20240105_093000, so changing it breaks both.
        Clock::setFixed(QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0)));
        exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name) VALUES (1, 'Fresh')"));
        exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (10, 1, 'Cheese'), (20, 1, 'Bread')"));
    }
    void TearDown() override
    {
        // The fixed time is set through a static call, so without this reset it would outlast the
        // test and reach later ones in the same process.
        Clock::reset();
        MainWindowFixture::TearDown();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // after a bad statement; the message therefore carries both the database error and the
        // SQL.
        ASSERT_TRUE(mainDb().exec(sql, params)) << mainDb().lastError().toStdString() << " in " << sql.toStdString();
    }
    void master(int plu, double price, int useBy, const QString& name = QStringLiteral("Master"), int mg = 10)
    {
        // The record text 'old' is no real scale record. A test can thus tell a PLU whose record
        // was rebuilt from one that was left alone.
        exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_UBDate, PLU_Commodity, PLU_LBFormat1, "
                            "PLU_BarFormat, PLU_EANData, KVZBinData) VALUES (?, ?, ?, ?, ?, 1, 1, '21000000000001', "
                            "'old')"),
             {plu, mg, price, useBy, name});
    }
    // mark goes into PLU_Compare, where 1 marks a difference to be applied. The name is a QVariant
    // so that a test can store NULL, which the export test does.
    void received(const QString& ip, int plu, double price, int useBy, int mark, const QVariant& name = QStringLiteral("Scale"),
                  int mg = 10)
    {
        exec(QStringLiteral("INSERT INTO RC_PLU (SC_IP, PLU_No, PLU_MG, PLU_UPrice, PLU_UBDate, PLU_Commodity, "
                            "PLU_LBFormat1, PLU_BarFormat, PLU_EANData, PLU_Compare, KVZBinData) "
                            "VALUES (?, ?, ?, ?, ?, ?, 1, 1, '21000000000001', ?, 'received')"),
             {ip, plu, mg, price, useBy, name, mark});
    }
    Strings rows(const QString& sql, const QVariantList& params = {})
    {
        return zd::test::RowTexts(mainDb(), sql, params);
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_root.file(name);
        // The file is opened without text mode, so "\r\n" and "\n" reach the disk exactly as
        // given. It is closed when the local QFile goes out of scope, before the caller hands the
        // path to an importer.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(ReceivedPlus, FiltersOfferWhatWasReceivedAndMakeTheCondition)
{
    // Scale .12 is set up and has received rows, .13 is set up but has none, and .99 has rows but
    // no SCALE entry. The scale filter offers only .12.
    exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_Dest, SC_MODEL_ID) VALUES "
                        "('1', 1, '192.168.0.12', 1, 'Counter', 1), ('2', 1, '192.168.0.13', 1, 'Idle', 1)"));
    received(QStringLiteral("192.168.0.12"), 1, 1, 0, 0);
    received(QStringLiteral("192.168.0.99"), 2, 1, 0, 0, QStringLiteral("x"), 20);
    EXPECT_EQ(ReceivedPluFilters::FillScaleFilter(program().connections),
              QStringList({"-1:ALL Scale", "192.168.0.12: Counter"}));
    EXPECT_EQ(ReceivedPluFilters::FillMGFilter(program().connections),
              QStringList({"-1:ALL MG", "10: Cheese", "20: Bread"}));

    // The value is taken from the part of the choice before the colon: "20: Bread" gives the
    // number 20. Values travel as bound parameters and never appear in the condition text.
    const PluCondition both = ReceivedPluFilters::Condition(QStringLiteral("192.168.0.12: Counter"),
                                                            QStringLiteral("20: Bread"));
    EXPECT_EQ(both.text(), QStringLiteral("SC_IP = ? AND PLU_MG = ?"));
    EXPECT_EQ(both.params(), (QVariantList{QStringLiteral("192.168.0.12"), qint64(20)}));
    // The "-1" entries add no condition, so choosing both leaves the condition empty, and choosing
    // one leaves a single term without AND.
    EXPECT_TRUE(ReceivedPluFilters::Condition(QStringLiteral("-1:ALL Scale"), QStringLiteral("-1:ALL MG")).isEmpty());
    EXPECT_EQ(ReceivedPluFilters::Condition(QStringLiteral("-1:ALL Scale"), QStringLiteral("10: Cheese")).text(),
              QStringLiteral("PLU_MG = ?"));
}

TEST_F(ReceivedPlus, MarkedRowsGiveTheirPriceAndUseByAndAMissingPluIsAdded)
{
    // The local name differs from the received "Scale", which shows that applying a mark to an
    // existing PLU takes over price and use-by but not the name.
    master(1, 1.0, 2, QStringLiteral("Local name"));
    master(2, 5.0, 0);
    received(QStringLiteral("192.168.0.12"), 1, 1.5, 3, 1);
    received(QStringLiteral("192.168.0.12"), 2, 9.0, 0, 0);       // not marked
    // PLU 3 has no local row and its MG 150 does not exist yet, so this one row covers adding
    // both.
    received(QStringLiteral("192.168.0.12"), 3, 2.25, 4, 1, QStringLiteral("New one"), 150);

    ReceivedPluApply apply(program());
    const ReceivedPluApply::Outcome outcome = apply.ImportRecScalePLUToPLUtbl();
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // written counts PLU 1 and PLU 3; added counts only PLU 3, so added is a part of written and
    // not a further number.
    EXPECT_EQ(outcome.written, 2);
    EXPECT_EQ(outcome.added, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No, PLU_UPrice, PLU_UBDate, PLU_Commodity, PLU_MG FROM PLU ORDER BY PLU_No")),
              (Strings{"1|1.5|3|Local name|10", "2|5|0|Master|10", "3|2.25|4|New one|150"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No, PLU_Compare FROM RC_PLU ORDER BY PLU_No")), (Strings{"1|0", "2|0", "3|0"}));
    // The applied PLUs' records are built from their rows; the other keeps its record.
    for (int plu : {1, 3}) {
        const QString record = mainDb().scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = ?"), {plu}).toString();
        // A built record begins with the PLU number padded to eight digits, so PLU 1 must give
        // "00000001"; the starting text 'old' cannot match.
        EXPECT_TRUE(record.startsWith(QStringLiteral("%1").arg(plu, 8, 10, QLatin1Char('0')))) << record.toStdString();
    }
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 2")).toString(),
              QStringLiteral("old"));
    // The missing MG 150 was created under DP_No 15. Had no row been created, the scalar would
    // convert to 0 and the check would fail.
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT DP_No FROM MG WHERE MG_No = 150")).toInt(), 15);
}

TEST_F(ReceivedPlus, APluMarkedOnTwoScalesIsAConflictAndStaysAsItIs)
{
    master(1, 1.0, 0);
    master(2, 1.0, 0);
    // The two scales offer 2.0 and 3.0 for PLU 1, so neither price can be preferred. PLU 2 is
    // marked on one scale only and must still go through.
    received(QStringLiteral("192.168.0.12"), 1, 2.0, 0, 1);
    received(QStringLiteral("192.168.0.13"), 1, 3.0, 0, 1);
    received(QStringLiteral("192.168.0.13"), 2, 4.0, 0, 1);

    const ReceivedPluApply::Outcome outcome = ReceivedPluApply(program()).ImportRecScalePLUToPLUtbl();
    // A conflict is not a failure: ok stays true and the PLU number is reported in conflicts, so a
    // caller has to look at that list as well.
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.conflicts, QList<qint64>({1}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No, PLU_UPrice FROM PLU ORDER BY PLU_No")), (Strings{"1|1", "2|4"}));
    // The conflicting rows keep their marks and remain open for a decision, while the mark of the
    // applied PLU 2 is cleared.
    EXPECT_EQ(rows(QStringLiteral("SELECT SC_IP, PLU_No, PLU_Compare FROM RC_PLU ORDER BY SC_IP, PLU_No")),
              (Strings{"192.168.0.12|1|1", "192.168.0.13|1|1", "192.168.0.13|2|0"}));
}

struct CopyCase {
    const char* what;
    int type;
    std::vector<std::string> plus;   // PLU_No|PLU_UPrice|PLU_Commodity afterwards
    std::vector<std::string> marks;  // PLU_No|PLU_Compare of the scale afterwards
};

// PLU starts with 1 at 1.0 and 2 at 2.0, and the scale brings 2 at 7.0 and 3 at 8.0. Type 0 drops
// PLU 1, type 1 leaves PLU 2 at its local price, and type 2 overwrites PLU 2 but keeps PLU 1. Only
// type 2 clears the marks.
const CopyCase kCopyCases[] = {
    {"type 0 leaves exactly the scale's PLUs", 0, {"2|7|0", "3|8|Three"}, {"2|1", "3|1"}},
    {"type 1 adds only new numbers", 1, {"1|1|Master", "2|2|Master", "3|8|Three"}, {"2|1", "3|1"}},
    {"type 2 updates, adds and clears the marks", 2, {"1|1|Master", "2|7|0", "3|8|Three"}, {"2|0", "3|0"}},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class CopyByType : public ReceivedPlus, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyByType, OneScalesPlusReachPlu)
{
    const CopyCase& c = GetParam();
    master(1, 1.0, 0);
    master(2, 2.0, 0);
    // A text "0" stays "0".
    received(QStringLiteral("192.168.0.12"), 2, 7.0, 0, 1, QStringLiteral("0"));
    received(QStringLiteral("192.168.0.12"), 3, 8.0, 0, 1, QStringLiteral("Three"));
    // PLU 4 belongs to another scale and must not appear in PLU under any of the three types.
    received(QStringLiteral("192.168.0.13"), 4, 9.0, 0, 1);

    const ReceivedPluApply::Outcome outcome =
        ReceivedPluApply(program()).UpdateReceivedPLUToPLU(c.type, QStringLiteral("192.168.0.12"));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No, PLU_UPrice, PLU_Commodity FROM PLU ORDER BY PLU_No")), c.plus);
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No, PLU_Compare FROM RC_PLU WHERE SC_IP = '192.168.0.12' ORDER BY PLU_No")),
              c.marks);
    // Every PLU written has its record built.
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 3 AND KVZBinData LIKE '00000003%'"))
                  .toInt(),
              1);
    // An empty packing time is the moment of the copy.
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT PLU_PAKTime FROM PLU WHERE PLU_No = 3")).toString(),
              QStringLiteral("09:30:00"));
}

// Test names may hold only letters, digits and underscores, so other characters become "_": "type
// 1 adds only new numbers" turns into "type_1_adds_only_new_numbers". Names must also be unique,
// which the type number in each text ensures.
INSTANTIATE_TEST_SUITE_P(Types, CopyByType, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                             std::string name;
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(ReceivedPlus, CopyOfAScaleWithoutReceivedPlusChangesNothing)
{
    master(1, 1.0, 0);
    // Type 0 is the risky choice here: replacing PLU with the rows of a scale that sent none would
    // empty the table.
    const ReceivedPluApply::Outcome outcome =
        ReceivedPluApply(program()).UpdateReceivedPLUToPLU(0, QStringLiteral("192.168.0.77"));
    // ok false with an empty error means there was nothing to copy, as opposed to a failure, which
    // carries a text.
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No FROM PLU")), (Strings{"1"}));
}

TEST_F(ReceivedPlus, TheExportIsPlainCsv)
{
    // The comma and the quotes force CSV quoting, and the NULL name in the next row shows how an
    // empty value is written.
    received(QStringLiteral("192.168.0.12"), 1, 1.5, 3, 1, QStringLiteral("Apples, \"red\""));
    received(QStringLiteral("192.168.0.12"), 2, 2, 0, 0, QVariant());
    EXPECT_EQ(ReceivedPluExport::ProposedFileName(QStringLiteral("192.168.0.12"), Clock::now()),
              QStringLiteral("PLU192.168.0.12_20240105_093000.CSV"));

    // The setting decides both which columns are written and their order; the title line repeats
    // its names.
    setIni(QStringLiteral("Export"), QStringLiteral("PLUCol"), QStringLiteral("PLU_No,PLU_Commodity,PLU_UPrice"));
    const QString file = m_root.file(QStringLiteral("out.csv"));
    ReceivedPluExport exporter(program());
    const ReceivedPluExport::Outcome outcome = exporter.ExportReceivedPLUToCSV(QStringLiteral("192.168.0.12"), file);
    ASSERT_TRUE(outcome.written) << outcome.error.toStdString();
    // The title line is not counted as a row.
    EXPECT_EQ(outcome.rows, 2);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Inner quotes are doubled and the whole field is quoted, the NULL name comes out as 0, and
    // lines end in "\r\n" including the last.
    EXPECT_EQ(in.readAll(), QByteArray("PLU_No,PLU_Commodity,PLU_UPrice\r\n"
                                       "1,\"Apples, \"\"red\"\"\",1.5\r\n"
                                       "2,0,2\r\n"));
    // The same path is exported again below, so the reader must let go of the file first; an open
    // handle can block the overwrite on Windows.
    in.close();

    // NoTitle 1.7 counts as 1.
    setIni(QStringLiteral("Export"), QStringLiteral("NoTitle"), QStringLiteral("1.7"));
    // The exporter was built before NoTitle was set, so this also shows that the settings are read
    // at each export and not in the constructor.
    ASSERT_TRUE(exporter.ExportReceivedPLUToCSV(QStringLiteral("192.168.0.12"), file).written);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll().startsWith("1,"));
    // Zero and blank text both keep the title line.
    EXPECT_FALSE(ReceivedPluExport::NoTitle(QStringLiteral("0")));
    EXPECT_FALSE(ReceivedPluExport::NoTitle(QStringLiteral(" ")));
}

TEST_F(ReceivedPlus, AnExportThatCannotBeMadeWritesNoFile)
{
    received(QStringLiteral("192.168.0.12"), 1, 1.5, 3, 1);
    const QString file = m_root.file(QStringLiteral("out.csv"));
    ReceivedPluExport exporter(program());
    // No received rows for the scale: no file, no error.
    ReceivedPluExport::Outcome outcome = exporter.ExportReceivedPLUToCSV(QStringLiteral("192.168.0.99"), file);
    EXPECT_EQ(outcome.rows, 0);
    EXPECT_TRUE(outcome.error.isEmpty());
    // A column the setting names but RC_PLU lacks never reaches a statement.
    setIni(QStringLiteral("Export"), QStringLiteral("PLUCol"), QStringLiteral("PLU_No,1;DROP TABLE PLU"));
    // The setting splits at the comma into PLU_No and "1;DROP TABLE PLU". The second part is no
    // column of RC_PLU, so the export is refused and the error names it.
    outcome = exporter.ExportReceivedPLUToCSV(QStringLiteral("192.168.0.12"), file);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.error.contains(u"DROP")) << outcome.error.toStdString();
    // Both attempts used this path, so one check covers the scale without rows and the bad column.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ReceivedPlus, AScaleRecordFileReplacesThePlus)
{
    master(1, 1.0, 0);
    master(2, 2.0, 0);
    // The file is made from records the program builds itself, so the test follows the real format
    // instead of a copied sample. They must be read before the PLU rows are deleted.
    zoltlink::KVZTCP().CreatePLUData(QStringLiteral("ALL"));
    const QByteArray one = mainDb().scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 1")).toString().toLatin1();
    const QByteArray two = mainDb().scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 2")).toString().toLatin1();
    exec(QStringLiteral("DELETE FROM PLU"));
    // PLU 5 is not in the file, so its absence afterwards proves that the import replaces the
    // table instead of merging into it.
    master(5, 5.0, 0);

    // Both line endings have to be accepted. The second round starts from the PLUs the first one
    // stored and must end in the same state.
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
        // Between the two PLU records stand another kind of line and a blank one. They are passed
        // over without a problem or refusal, and neither adds to stored or to the progress steps,
        // so both counts stay at 2.
        const QString path =
            writeFile(QStringLiteral("plus.dat"), one + end + "00999998000A00000000" + end + end + two + end);
        int steps = 0;
        const PluFileImport::Outcome outcome =
            PluFileImport(program()).ImportPLUFromDAT(path, 0, [&](int, int) { ++steps; });
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_EQ(outcome.stored, 2);
        EXPECT_EQ(steps, 2);
        EXPECT_TRUE(outcome.problems.isEmpty()) << outcome.problems.join(u'\n').toStdString();
        EXPECT_TRUE(outcome.refused.isEmpty()) << outcome.refused.join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No, PLU_UPrice, PLU_MG FROM PLU ORDER BY PLU_No")),
                  (Strings{"1|1|10", "2|2|10"}));
        // The record is kept as it was read.
        EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 1")).toString().toLatin1(), one);
    }
}

// A line that is no whole record, or whose values no scale record can carry,
// leaves PLU as it was (the import replaces every PLU) and is named by its
// line number.
TEST_F(ReceivedPlus, AScaleRecordFileWithALineThatCannotBeTakenChangesNothing)
{
    master(1, 1.0, 0, QStringLiteral("First"));
    master(2, 2.0, 0, QStringLiteral("Second"));
    zoltlink::KVZTCP().CreatePLUData(QStringLiteral("ALL"));
    const QByteArray one = mainDb().scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 1")).toString().toLatin1();
    const QByteArray two = mainDb().scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 2")).toString().toLatin1();
    // The edits below reach up to character 30 and the cuts take off up to 21 characters, so a
    // shorter record would make the cases meaningless.
    ASSERT_GT(two.size(), 40);
    QByteArray noPrice = two;
    // Positions count hex characters, two to a byte: character 22 is byte 11, counted from zero,
    // and eight characters cover the four price bytes. The length stays the same, so only the
    // price is wrong.
    noPrice.replace(22, 8, "FFFFFFFF");
    QByteArray zeroKey = two;
    zeroKey.replace(0, 8, "00000000");
    QByteArray sevenFigures = two;
    // The first eight characters are the PLU number, here 1000000, one above the highest number
    // accepted.
    sevenFigures.replace(0, 8, "01000000");
    exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = 2"));

    struct Line {
        const char* name;
        QByteArray text;
        const char* reason;
    };
    // Each reason is a fragment of the expected message. Taking off 20 characters leaves whole
    // bytes, so the text decodes but the record ends early; taking off 21 leaves half a byte,
    // which is no hex text at all. The key 0A0B0C0D is valid hex, but A to D are no decimal
    // digits.
    const Line lines[] = {
        {"no hex", "ZZ", "no hex text"},
        {"cut between two bytes", two.left(two.size() - 20), "ends"},
        {"cut inside a byte", two.left(two.size() - 21), "no hex text"},
        {"header only", "000000080006", "ends"},
        {"key no BCD", "0A0B0C0D" + two.mid(8), "no BCD number"},
        {"PLU 0", zeroKey, "outside 1-999999"},
        {"a key of seven figures", sevenFigures, "outside 1-999999"},
        {"price bytes FF", noPrice, "the price is missing"},
        {"longer than any record", QByteArray(70000, 'A'), "no PLU record is longer"},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        const QString path = writeFile(QStringLiteral("bad.dat"), one + "\r\n" + line.text + "\r\n");
        const PluFileImport::Outcome outcome = PluFileImport(program()).ImportPLUFromDAT(path, 0);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("Nothing was changed"))) << outcome.error.toStdString();
        ASSERT_EQ(outcome.refused.size(), 1) << outcome.refused.join(u'\n').toStdString();
        EXPECT_TRUE(outcome.refused.front().startsWith(u"Line 2")) << outcome.refused.front().toStdString();
        EXPECT_TRUE(outcome.refused.front().contains(QLatin1String(line.reason))) << outcome.refused.front().toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No, PLU_Commodity FROM PLU")), (Strings{"1|First"}));
    }
    // A refused line must not leave a group behind either, so no MG row with number 0 may exist.
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM MG WHERE MG_No = 0")).toInt(), 0);
}

TEST_F(ReceivedPlus, AScaleRecordFileWithoutAPluChangesNothing)
{
    master(5, 5.0, 0);
    // The file can be read but holds no PLU. Unlike the copy from a scale without rows, this gives
    // an error text, and PLU 5 survives because the table is not replaced by nothing.
    const QString path = writeFile(QStringLiteral("empty.dat"), "00999999000A00000000\r\n\r\n");
    const PluFileImport::Outcome outcome = PluFileImport(program()).ImportPLUFromDAT(path, 0);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No FROM PLU")), (Strings{"5"}));
    // A file that does not exist fails in the same way, with PLU left as it was.
    EXPECT_FALSE(PluFileImport(program()).ImportPLUFromDAT(m_root.file(QStringLiteral("missing.dat")), 0).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No FROM PLU")), (Strings{"5"}));
}

TEST_F(ReceivedPlus, TheMainProgramsCsvImportRebuildsTheRecords)
{
    // PLU 2 exists with the record text 'old' and PLU 1 does not, so the import has one row to
    // update and one to add.
    master(2, 2.0, 0);
    const QString path = writeFile(QStringLiteral("plus.csv"), "PLU_No,PLU_MG,PLU_UPrice,PLU_Commodity,PLU_LBFormat1,PLU_BarFormat,PLU_EANData\r\n"
                                                               "1,10,1.5,'One',1,1,'21000000000001'\r\n"
                                                               "2,10,2.5,'Two',1,1,'21000000000001'\r\n");
    const PluFileImport::Outcome outcome = PluFileImport(program()).ImportPLUDataFromCSV(path, 2);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // The single quotes around text in the file are not part of the stored value. The first eight
    // record characters match each PLU number, so the records were built from the imported rows
    // and 'old' is gone.
    EXPECT_EQ(rows(QStringLiteral("SELECT PLU_No, PLU_UPrice, PLU_Commodity, substr(KVZBinData, 1, 8) FROM PLU "
                                  "ORDER BY PLU_No")),
              (Strings{"1|1.5|One|00000001", "2|2.5|Two|00000002"}));
}

} // namespace
} // namespace zd::desk::mwtest
