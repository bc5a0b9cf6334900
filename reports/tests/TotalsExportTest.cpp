// The export of received totals into RptExport: file names, header, rows in
// order, Null values, the weight's three decimals, quoting, the code page,
// and what is left behind when there is nothing to export or a step fails.
#include "ReportFixture.h"

#include "platform/codepage.h"
#include "reports/TotalsExport.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace zd::report::test {
namespace {

// Each test fills tables of a test database, runs ExportRport for a kind and the day below, then
// compares the returned outcome with what is on disk and, in most tests, with what the reporter
// recorded. Kinds 0 and 1 take two column sets from PLU_TOTAL, 7 takes receipt details and 8
// receipt totals. The fixture starts the program first, since the exporter works on its database,
// folder and reporter. Files are compared as raw bytes, so line ends and encoding count too.
const QDate kToday(2024, 3, 5);

class TotalsExportTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        start();
        // Built after start(), because it takes its folder and reporter from m_program.
        exporter = std::make_unique<TotalsExport>(mainDb(), m_program->programFolder, m_program->reporter);
    }

    void TearDown() override
    {
        // The default locale belongs to the whole process and one test switches it to German.
        // Resetting it here works even when that test stops early, so later tests don't inherit
        // it.
        QLocale::setDefault(QLocale::c());
        ReportFixture::TearDown();
    }

    QString path(int kind) const { return exporter->ExportFolder() + u'/' + TotalsExport::FileName(kind, kToday); }

    // A missing file and an empty one both give an empty array, so tests that expect no file ask
    // QFile::exists instead.
    QByteArray bytes(int kind) const
    {
        QFile f(path(kind));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Puts an earlier export in place, making the folder first because QFile does not create one.
    // A failed ASSERT leaves this helper but not the calling test.
    void writeFile(int kind, const QByteArray& content)
    {
        QDir().mkpath(exporter->ExportFolder());
        QFile f(path(kind));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Adds one row whose DT and TT figures differ, so an export reading the wrong set shows up. An
    // invalid QVariant as ean is stored as NULL, and date is bound as text, so a test can choose
    // its exact form.
    void pluTotal(const QString& ip, int plu, const QVariant& ean, const QString& date, double dt = 1.5,
                  double tt = 20.25)
    {
        exec("INSERT INTO PLU_TOTAL (SC_IP, PLU_No, PLU_MG, PLU_EanCode, DTActPrice, DTPlanPrice, DTPCS, DTWeight, "
             "DTProfit, TTActPrice, TTPlanPrice, TTPCS, TTWeight, TTProfit, LActDate) "
             "VALUES (?, ?, 7, ?, ?, 2, 3, 0.125, 0.5, ?, 30, 40, 1.25, 5, ?)",
             {ip, plu, ean, dt, tt, date});
    }

    std::unique_ptr<TotalsExport> exporter;
};

TEST_F(TotalsExportTest, TheFilesAreNamedByKindAndDay)
{
    EXPECT_EQ(TotalsExport::FileName(0, kToday), "PLUDT2024-03-05.txt");
    EXPECT_EQ(TotalsExport::FileName(1, kToday), "PLUTT2024-03-05.txt");
    EXPECT_EQ(TotalsExport::FileName(7, kToday), "RTRBUFDRPT2024-03-05.txt");
    EXPECT_EQ(TotalsExport::FileName(8, kToday), "RTTBUFDRPT.txt");
    // A kind without an export has an empty name.
    EXPECT_EQ(TotalsExport::FileName(2, kToday), "");
    EXPECT_EQ(exporter->ExportFolder(), m_root.binDir() + "/RptExport");
}

TEST_F(TotalsExportTest, TheDaysPluTotalsInScaleAndPluOrderWithTheirColumns)
{
    pluTotal("127.0.0.9", 20, "2000000000001", "2024-03-05");
    pluTotal("127.0.0.10", 5, QVariant(), "2024-03-05");
    // A date stored with a midnight time still counts as the day and is written out as stored. Its
    // empty EAN and the NULL one above both become an empty field.
    pluTotal("127.0.0.9", 3, "", "2024-03-05 00:00:00");
    pluTotal("127.0.0.9", 4, "x", "2024-03-04");   // another day
    // Numbers keep "." whatever the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    EXPECT_EQ(exporter->ExportRport(0, kToday), TotalsExport::Outcome::Written);
    EXPECT_EQ(bytes(0), QByteArray("SC_IP,PLU_No,PLU_MG,PLU_EanCode,DTActPrice,DTPlanPrice,DTPCS,DTWeight,DTProfit,"
                                   "LActDate\r\n"
                                   "127.0.0.10,5,7,,1.5,2,3,0.125,0.5,2024-03-05\r\n"
                                   "127.0.0.9,3,7,,1.5,2,3,0.125,0.5,2024-03-05 00:00:00\r\n"
                                   "127.0.0.9,20,7,2000000000001,1.5,2,3,0.125,0.5,2024-03-05\r\n"));
    EXPECT_EQ(exporter->ExportRport(1, kToday), TotalsExport::Outcome::Written);
    EXPECT_TRUE(bytes(1).startsWith("SC_IP,PLU_No,PLU_MG,PLU_EanCode,TTActPrice,TTPlanPrice,TTPCS,TTWeight,TTProfit,"
                                    "LActDate\r\n127.0.0.10,5,7,,20.25,30,40,1.25,5,2024-03-05\r\n"));
    EXPECT_EQ(m_program->reporter.reportCount(), 0);
}

TEST_F(TotalsExportTest, ReceiptDetailsCarryTheWeightWithThreeDecimals)
{
    // Item_ID is not given, so the rows are numbered as they are inserted: receipt 12 gets 1 and
    // receipt 11 gets 2. The export is expected by receipt number, which puts Item_ID 2 first.
    exec("INSERT INTO RTRECEIPT_DETAIL (SC_IP, RECT_No, D_PLUNo, D_ItemName, D_QTY, D_UPrice, D_ACTPrice, D_Weight) "
         "VALUES ('127.0.0.9', 12, 100, 'Apples, red', 1, 2.5, 3.75, 1.5)");
    exec("INSERT INTO RTRECEIPT_DETAIL (SC_IP, RECT_No, D_PLUNo, D_ItemName, D_QTY, D_UPrice, D_ACTPrice, D_Weight) "
         "VALUES ('127.0.0.9', 11, 101, 'Say \"cheese\"', 2, 1, 2, NULL)");
    EXPECT_EQ(exporter->ExportRport(7, kToday), TotalsExport::Outcome::Written);
    const QList<QByteArray> lines = bytes(7).split('\n');
    // The last CR LF leaves an empty fourth piece after the split, and each other piece keeps its
    // CR.
    ASSERT_EQ(lines.size(), 4);   // three lines, each ended by CR LF
    EXPECT_EQ(lines[0], "RECT_No,Item_ID,D_PLUNo,D_ItemName,D_QTY,D_UPrice,D_ACTPrice,Weight\r");
    // Inner quotes are doubled and the field is wrapped in quotes. The NULL weight stays empty
    // rather than becoming 0.000.
    EXPECT_EQ(lines[1], "11,2,101,\"Say \"\"cheese\"\"\",2,1,2,\r");
    // The comma forces quotes around the name. Only the weight is padded, 1.5 to 1.500; the prices
    // keep their short form.
    EXPECT_EQ(lines[2], "12,1,100,\"Apples, red\",1,2.5,3.75,1.500\r");
    EXPECT_EQ(lines[3], "");
}

TEST_F(TotalsExportTest, ReceiptTotalsAndTheCodePageOfThePc)
{
    exec("INSERT INTO RTRECEIPT_TOTAL (SC_IP, RECT_No, T_Weight, T_QTY, T_NomiPrice, T_ClerkName) "
         "VALUES ('127.0.0.9', 2, 0.5, 1, 9.99, 'x')");
    exec("INSERT INTO RTRECEIPT_TOTAL (SC_IP, RECT_No, T_Weight, T_QTY, T_NomiPrice) "
         "VALUES ('127.0.0.10', 1, NULL, 3, 1)");
    EXPECT_EQ(exporter->ExportRport(8, kToday), TotalsExport::Outcome::Written);
    // Here the weight is not padded: 0.5 stays 0.5, unlike in the receipt details.
    EXPECT_EQ(bytes(8), QByteArray("SC_IP,RECT_No,T_Weight,T_QTY,T_NomiPrice\r\n127.0.0.10,1,,3,1\r\n"
                                   "127.0.0.9,2,0.5,1,9.99\r\n"));

    exec("INSERT INTO RTRECEIPT_DETAIL (SC_IP, RECT_No, D_ItemName) VALUES ('127.0.0.9', 1, ?)",
         {QString::fromUtf8("Crème brûlée")});
    // The bytes expected below hold for this code page alone, so the test stops here under another
    // one.
    ASSERT_EQ(codepage::ansiCodePage(), "windows-1252");
    EXPECT_EQ(exporter->ExportRport(7, kToday), TotalsExport::Outcome::Written);
    // Each accented letter is one byte, where UTF-8 would use two. The literal is split before the
    // last e because a hex escape takes in every hex digit that follows, and \xE9e would be read
    // as one number.
    EXPECT_TRUE(bytes(7).contains("Cr\xE8me br\xFBl\xE9" "e"));
}

TEST_F(TotalsExportTest, WithoutRowsTheDaysFilesStayAndTheReceiptTotalsFileGoes)
{
    writeFile(0, "earlier\r\n");
    writeFile(8, "earlier\r\n");
    pluTotal("127.0.0.9", 1, "", "2024-03-04");
    // The only row is from the day before, so nothing matches and the earlier file keeps its
    // content.
    EXPECT_EQ(exporter->ExportRport(0, kToday), TotalsExport::Outcome::NoRows);
    EXPECT_EQ(bytes(0), "earlier\r\n");
    EXPECT_EQ(exporter->ExportRport(7, kToday), TotalsExport::Outcome::NoRows);
    // No file stood here before, so this shows that an export without rows does not leave one
    // holding just the header.
    EXPECT_FALSE(QFile::exists(path(7)));
    // The name of kind 8 carries no day, so a file left from an earlier run could not be told from
    // a current one; it is removed.
    EXPECT_EQ(exporter->ExportRport(8, kToday), TotalsExport::Outcome::NoRows);
    EXPECT_FALSE(QFile::exists(path(8)));
    EXPECT_EQ(m_program->reporter.reportCount(), 0);
}

TEST_F(TotalsExportTest, AFailingQueryKeepsTheEarlierFileAndIsReported)
{
    writeFile(8, "earlier\r\n");
    // Without its table the query fails. That must not be taken for a result without rows, which
    // would delete the file written above.
    exec("DROP TABLE RTRECEIPT_TOTAL");
    EXPECT_EQ(exporter->ExportRport(8, kToday), TotalsExport::Outcome::Failed);
    EXPECT_EQ(bytes(8), "earlier\r\n");
    EXPECT_EQ(m_program->reporter.lastSource(), "ExportRport(8," + path(8) + ")");
    EXPECT_TRUE(m_program->reporter.lastDescription().contains("RTRECEIPT_TOTAL"));
    // The box is the program's and says what failed with the file; the
    // routine stays with it for the log, then the program's title is back.
    EXPECT_EQ(MessageBoxes::history().last().title, "Report");
    EXPECT_EQ(MessageBoxes::history().last().source, "ExportRport(8," + path(8) + ")");
    EXPECT_TRUE(MessageBoxes::history().last().text.startsWith("The export to " + path(8) + " could not be written: "))
        << MessageBoxes::history().last().text.toStdString();
    EXPECT_EQ(m_program->reporter.source(), "Zoltdesk Report");
    // No half file is left beside it.
    EXPECT_EQ(QDir(exporter->ExportFolder()).entryList(QDir::Files), QStringList{"RTTBUFDRPT.txt"});
}

TEST_F(TotalsExportTest, TheFolderIsMadeWhenMissingAndAFileInItsPlaceFailsTheExport)
{
    pluTotal("127.0.0.9", 1, "", "2024-03-05");
    ASSERT_FALSE(QFile::exists(exporter->ExportFolder()));
    EXPECT_EQ(exporter->ExportRport(0, kToday), TotalsExport::Outcome::Written);
    EXPECT_TRUE(QFile::exists(path(0)));

    ASSERT_TRUE(QDir(exporter->ExportFolder()).removeRecursively());
    // A plain file now has the folder's name, so the folder can't be created.
    QFile blocker(exporter->ExportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(exporter->ExportRport(0, kToday), TotalsExport::Outcome::Failed);
    // The part after the comma is empty: when the folder fails, the report carries no file path.
    EXPECT_EQ(m_program->reporter.lastSource(), "ExportRport(0,)");
}

TEST_F(TotalsExportTest, AFileThatCannotBeWrittenIsReportedAndLeavesNoHalfFile)
{
    pluTotal("127.0.0.9", 1, "", "2024-03-05");
    // A folder stands where the file would go.
    ASSERT_TRUE(QDir().mkpath(path(0)));
    EXPECT_EQ(exporter->ExportRport(0, kToday), TotalsExport::Outcome::Failed);
    EXPECT_EQ(m_program->reporter.lastSource(), "ExportRport(0," + path(0) + ")");
    // The folder standing at the file's path is not listed, as the filter takes files only. Hidden
    // is included so that a leftover temporary file with a leading dot would show too.
    EXPECT_EQ(QDir(exporter->ExportFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
} // namespace zd::report::test
