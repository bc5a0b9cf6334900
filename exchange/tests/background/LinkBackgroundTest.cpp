// The background build: no message box ever, errors in its error log, and
// a hidden synchronisation records what it sent when the exchange ends.
#include "../LinkFixture.h"

#include "common/DailyLog.h"
#include "exchange/link/ScaleFtpClient.h"
#include "tests/support/FtpServer.h"
#include "platform/clock.h"
#include "tests/support/LogText.h"
#include "tests/support/ModalDriver.h"

#include <QStringDecoder>

namespace linktest {
namespace {

// Stops the compilation if the macro is not 1, because the checks below hold only for a build
// without windows.
static_assert(ZOLTLINK_BACKGROUND == 1, "these tests run against the background build");

// Adds nothing to LinkTest; the type of its own only gives these tests a suite name of their own.
class BackgroundTest : public LinkTest {};

TEST_F(BackgroundTest, ErrorsGoToTheErrorLogWithoutABox)
{
    // Log-only boxes are still kept in the history: none may be there.
    link.WRFPLU(QStringLiteral("127.0.0.90"));
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());

    // The log's path is built from the clock's current day, so the test looks for the file under
    // the same date as the entry it expects.
    const QString path
        = zd::DailyLog(root.binDir(), QStringLiteral("Zoltlink_Error"), QString()).filePath(zd::Clock::today());
    ASSERT_TRUE(QFile::exists(path));
    const QString text = zd::test::LogFileText(path);
    // The entry must name AnalyScaleParameter, which shows that the bare address was turned down
    // while the scale parameter was being read.
    EXPECT_TRUE(text.contains(QStringLiteral("]  AnalyScaleParameter():    "))) << text.toStdString();
}

TEST_F(BackgroundTest, ThePluCsvExportOpensNoPickerAndFails)
{
    // A picker left open would be closed and fail the test.
    zd::test::ModalGuard guard(3000);
    EXPECT_FALSE(link.ExportPLUDataToCSV());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
    // The refused export must also take the busy flag down again.
    EXPECT_FALSE(LinkContext::current().busy);
}

TEST_F(BackgroundTest, AHiddenSyncRecordsWhatItSentWithoutAWindow)
{
    // The scale has to be listening before the synchronisation. The section, department and main
    // rows are there for the PLU and the scale to refer to.
    StartScales({91});
    AddSection(1);
    AddDept(1);
    AddMG(1, 1);
    LinkDept(1, 1);
    AddScale(91, 1);
    AddPlu(1, 1, PluRecord(1));
    // The second argument hides the status window. The record must then be found twice, on the
    // scale and in SCALE_PLUDATA, and be the same in both places.
    link.SyncKVZPLU(Line(91), true);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(OnScale(91, 0x25), Std({PluRecord(1)}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT KVZBinData FROM SCALE_PLUDATA WHERE SC_IP = ? AND PLU_No = 1"), {Ip(91)})
                  .toString(),
              PluRecord(1));
}

TEST_F(BackgroundTest, WrftraceHonoursTheHideFlagAndKeepsIt)
{
    StartScales({92});
    AddScale(92);
    WriteDescriptor(QStringLiteral("TRACEABILITY.dsc"), QStringLiteral("TRACEABILITY_NO,4,BCD,0,,TRACEABILITY_NO,NUM\r\n"));
    Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO) VALUES (5)"));
    // WRFTrace is called without a hide argument, so it has to take the wish from this flag, and
    // must leave the flag set for the calls after it.
    link.HideStatusForm(true);
    link.WRFTrace(Line(92));
    EXPECT_EQ(Window(), nullptr);
    EXPECT_TRUE(LinkContext::current().HideResultFlag);
    // Number 5 as four BCD bytes is 00000005; 0006 is the length of the whole record, 4 + 2 bytes.
    EXPECT_EQ(OnScale(92, 0x57), (std::vector<std::string>{"000000050006"}));
}

TEST_F(BackgroundTest, ReadsTheDriversDataFilesAndClearsReceivedPlusByDefault)
{
    StartScales({170});
    AddScale(170);
    WriteDescriptor(QStringLiteral("DEPT_TOTAL.dsc"), QStringLiteral("DTOTAL_NO, 4, BCD, 0, , DTotal_No, NUM\r\n"
                                                                     "LEN, 2, HEX, 0, , , \r\n"
                                                                     "DTCUSTOMER, 4, BCD, 0, , DTCustomer, NUM\r\n"));
    // Read by the descriptor above: number 00000003, length 000A for 4 + 2 + 4 = 10 bytes,
    // customers 00000100. The last is BCD, so it is 100 and not 256.
    ASSERT_TRUE(sim.preloadHex(170, 0x21, {"00000003000A00000100"}));
    link.RDFDEPTT(Line(170));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DTCustomer FROM DEPT_TOTAL WHERE SC_IP = ? AND DTotal_No = 3"), {Ip(170)})
                  .toInt(),
              100);

    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_BarFormat, PLU_LBFormat1, KVZBinData) "
                        "VALUES (8, 1, 3, 1, 1, '')"));
    // The PLU row goes in with an empty KVZBinData, and this call builds it. The scale is then
    // loaded with that very record, so the read gets the layout which the writing side makes.
    link.CreatePLUData(QStringLiteral("ALL"));
    const QString record = db.scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 8")).toString();
    ASSERT_FALSE(record.isEmpty());
    ASSERT_TRUE(sim.preloadHex(170, 0x25, {record.toStdString()}));
    // A row left from an earlier read. After RDFPLU only PLU 8 may remain for this scale, which
    // shows that its old rows are cleared first.
    Exec(QStringLiteral("INSERT INTO RC_PLU (SC_IP, PLU_No) VALUES (?, 99)"), {Ip(170)});
    link.RDFPLU(Line(170));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM RC_PLU WHERE SC_IP = ?"), {Ip(170)}).toString(),
              QStringLiteral("8"));
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
}

TEST_F(BackgroundTest, AHiddenFtpSyncPutsAndRecordsWithoutAWindow)
{
    zd::test::FtpServer ftp;
    QString error;
    ASSERT_TRUE(ftp.start({Ip(93)}, &error)) << error.toStdString();
    const QString login = zd::zoltlink::ScaleFtpClient::LoginFile(root.path());
    // The login has to be in the file before the synchronisation starts, for the client to sign in
    // with it.
    ASSERT_TRUE(zd::ini::writeString(login, QStringLiteral("ScaleFTP"), QStringLiteral("FTPUserName"), QStringLiteral("scale")));
    ASSERT_TRUE(zd::ini::writeString(login, QStringLiteral("ScaleFTP"), QStringLiteral("FTPPassword"), QStringLiteral("secret")));
    AddSection(1);
    AddDept(1);
    AddMG(1, 1);
    LinkDept(1, 1);
    AddScale(93, 1, 6);
    AddPlu(1, 1, PluRecord(1));
    // The FTP path sends this text and not KVZBinData, so it is set by hand to a value the checks
    // can compare.
    Exec(QStringLiteral("UPDATE PLU SET RZ7700FTPData = ',,,1,0,1,Item,' WHERE PLU_No = 1"));
    link.SyncFTPPLU(Line(93), true);
    EXPECT_EQ(Window(), nullptr);
    // Exactly one file may arrive, with the scale's last address part, 93, as 093 in its name. The
    // test stops here otherwise, as the next check reads that file.
    ASSERT_EQ(ftp.files().filter(QStringLiteral("PLU0D093.")).size(), 1) << ftp.log().toStdString();
    // The file holds the record, its line feed and one empty line. SCALE_PLUDATA below gets the
    // record without line ends.
    EXPECT_EQ(ftp.read(QStringLiteral("CSV/") + ftp.files().filter(QStringLiteral("PLU0D093.")).value(0)),
              QByteArray(",,,1,0,1,Item,\n\n"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT RZ7700FTPData FROM SCALE_PLUDATA WHERE SC_IP = ? AND PLU_No = 1"), {Ip(93)})
                  .toString(),
              QStringLiteral(",,,1,0,1,Item,"));
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
}

} // namespace
} // namespace linktest
