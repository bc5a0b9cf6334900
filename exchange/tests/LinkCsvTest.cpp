// The library's PLU CSV export of received PLUs and its import into PLU:
// what the export writes the import takes back, the records are rebuilt
// after an import, and a file that cannot be used changes nothing.
#include "LinkFixture.h"

#include "common/frmStatusprocess.h"
#include "exchange/link/PluCsvTransfer.h"
#include "platform/clock.h"

#include <QDateTime>

namespace linktest {
namespace {

using zd::zoltlink::PluCsvTransfer;

class CsvTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The received prices carry cents: the scales take two decimals.
        SetIni(QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
        zd::Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5)));
        PluCsvTransfer::setScaleChooser([this] { return chosen; });
    }
    void TearDown() override
    {
        PluCsvTransfer::setScaleChooser({});
        zd::Clock::reset();
        LinkTest::TearDown();
    }

    void Received(const QString& ip, int plu, const QString& name, double price)
    {
        Exec(QStringLiteral("INSERT INTO RC_PLU (SC_IP, PLU_No, PLU_MG, PLU_UPrice, PLU_Commodity, PLU_CommFonts, "
                            "PLU_LBFormat1, PLU_BarFormat, PLU_EANData) VALUES (?, ?, 150, ?, ?, '1', 1, 1, "
                            "'21000000000001')"),
             {ip, plu, price, name});
    }

    static bool ProgressWindowOpen()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<zd::frmStatusprocess*>(w) && w->isVisible())
                return true;
        }
        return false;
    }

    QString chosen;
};

TEST_F(CsvTest, TheImportTakesBackWhatTheExportWrote)
{
    Received(QStringLiteral("192.168.0.12"), 1, QStringLiteral("O'Brien"), 1.25);
    Received(QStringLiteral("192.168.0.12"), 2, QStringLiteral("Apples, red\rsweet"), 3);
    Received(QStringLiteral("192.168.0.13"), 3, QStringLiteral("Other scale"), 1);
    chosen = QStringLiteral("192.168.0.12");

    ASSERT_TRUE(link.ExportPLUDataToCSV());
    const QString file = root.file(QStringLiteral("PLU192.168.0.12_20240131_093005.CSV"));
    EXPECT_EQ(PluCsvTransfer::lastExportFile(), file);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("PLU_No,PLU_UPrice,PLU_MG,")) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("PLU_STATUS"));
    EXPECT_TRUE(lines[1].startsWith("1,1.25,150,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("'O''Brien'"));
    EXPECT_FALSE(ProgressWindowOpen());

    EXPECT_TRUE(link.ImportPLUDataFromCSV(file, 0));
    const auto rows = db.query(QStringLiteral("SELECT PLU_No, PLU_Commodity, PLU_UPrice, KVZBinData FROM PLU "
                                              "ORDER BY PLU_No"));
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->rows()[0].value(1).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(rows->rows()[1].value(1).toString(), QStringLiteral("Apples, red\rsweet"));
    EXPECT_DOUBLE_EQ(rows->rows()[0].value(2).toDouble(), 1.25);
    // The import rebuilds every PLU's scale record.
    EXPECT_TRUE(rows->rows()[0].value(3).toString().startsWith(u"00000001"));
    // Main group 150 had no row: its department is its first two figures.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DP_No FROM MG WHERE MG_No = 150")).toInt(), 15);
    EXPECT_FALSE(ProgressWindowOpen());
    EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
}

TEST_F(CsvTest, NothingToExportAndACancelledChoiceWriteNoFile)
{
    chosen = QStringLiteral("192.168.0.99");
    EXPECT_FALSE(link.ExportPLUDataToCSV());
    chosen.clear();
    EXPECT_TRUE(link.ExportPLUDataToCSV());
    EXPECT_TRUE(QDir(root.path()).entryList({QStringLiteral("PLU*.CSV")}, QDir::Files).isEmpty());
}

// A file without a price column adds no PLU, which would go to the scales
// at 0.00, and an updated PLU keeps its stored price in its row and record.
TEST_F(CsvTest, AFileWithoutPricesAddsNoPluAndKeepsTheStoredPrice)
{
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_Commodity, PLU_CommFonts, PLU_LBFormat1, "
                        "PLU_BarFormat, PLU_EANData) VALUES (7, 150, 3.5, 'Old name', '1', 1, 1, '21000000000001')"));
    const QString file = root.file(QStringLiteral("names.csv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("PLU_No,PLU_MG,PLU_Commodity\r\n7,150,'New name'\r\n5,150,'Fish'\r\n");
    out.close();

    // Type 0 would make both anew without a price: nothing changes.
    EXPECT_FALSE(link.ImportPLUDataFromCSV(file, 0));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString(), QStringLiteral("7"));
    ASSERT_EQ(Reported().size(), 1);
    EXPECT_TRUE(Reported().front().contains(QStringLiteral("Line 3 (PLU 5), column PLU_UPrice"))) << Reported().front().toStdString();

    zd::MessageBoxes::clearHistory();
    EXPECT_TRUE(link.ImportPLUDataFromCSV(file, 2));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString(), QStringLiteral("7"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PLU_Commodity FROM PLU WHERE PLU_No = 7")).toString(),
              QStringLiteral("New name"));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 7")).toDouble(), 3.5);
    // The rebuilt record carries the price, two decimals after the status bytes.
    const QString record = db.scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 7")).toString();
    EXPECT_EQ(record.mid(22, 8), QStringLiteral("00000350")) << record.toStdString();
    // The refused line is named, in the message and the daily log.
    ASSERT_EQ(Reported().size(), 1);
    EXPECT_TRUE(Reported().front().contains(QStringLiteral("Line 3 (PLU 5), column PLU_UPrice"))) << Reported().front().toStdString();
}

TEST_F(CsvTest, AFileThatCannotBeUsedChangesNothing)
{
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (7, 'kept')"));
    const QString file = root.file(QStringLiteral("bad.csv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("PLU_No,PLU_Commodity\r\n1,'new'\r\n2,'x',3\r\n");
    out.close();

    EXPECT_FALSE(link.ImportPLUDataFromCSV(QStringLiteral("  ")));
    EXPECT_FALSE(link.ImportPLUDataFromCSV(file, 0));
    EXPECT_FALSE(link.ImportPLUDataFromCSV(root.file(QStringLiteral("missing.csv")), 0));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString(), QStringLiteral("7"));
    EXPECT_EQ(Reported().size(), 2) << Reported().join('\n').toStdString();
    EXPECT_FALSE(ProgressWindowOpen());
}

} // namespace
} // namespace linktest
