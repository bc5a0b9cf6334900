// The background build's traceability work: the read of file 51 into
// receipt-detail CSV files, which clears file 51 only on the scales whose
// records are safely in a CSV file, and the synchronisation that records the
// digest of every record a scale received.
#include "../LinkFixture.h"

#include "common/DailyLog.h"
#include "exchange/link/ReportRead.h"
#include "platform/clock.h"
#include "tests/support/LogText.h"

#include <QDateTime>
#include <QDir>
#include <QStringDecoder>

namespace linktest {
namespace {

static_assert(ZOLTLINK_BACKGROUND == 1, "these tests run against the background build");

class TraceBackgroundTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        zd::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)));
        // A receipt layout of the test's own: number, length, PLU, amount.
        WriteDescriptor(QStringLiteral("RZ/RZ210_RTRECEIPT_DETAIL.dsc"),
                        QStringLiteral("NO, 4, BCD, 0, 0, 1\r\nLEN, 2, HEX, 0, 0, 0\r\nPLU, 4, BCD, 0, 0, 1\r\n"
                                       "ST, 1, ITEM_ST, 0, 0, 0\r\nAMOUNT, 5, HEX_PRICE, 0, 0, 1\r\n"));
        SetIni(QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"), QStringLiteral("4"));
    }
    void TearDown() override
    {
        zd::Clock::reset();
        LinkTest::TearDown();
    }
    static std::string Receipt(int no, int plu)
    {
        // 16 bytes; the status byte 04, the amount 12345.
        return (QStringLiteral("%1").arg(no, 8, 10, QLatin1Char('0')) + QStringLiteral("0010")
                + QStringLiteral("%1").arg(plu, 8, 10, QLatin1Char('0')) + QStringLiteral("040000003039"))
            .toStdString();
    }
    QString Csv(int n) const
    {
        return root.file(QStringLiteral("CSV/%1.RealTimeBufDetailReport.20240506102030.csv").arg(Ip(n)));
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString DataFile(int n) const { return root.binDir() + QStringLiteral("/%1.%2.51.DAT").arg(Ip(n)).arg(Port(n)); }
    QString ErrorLog() const
    {
        return zd::test::LogFileText(
            zd::DailyLog(root.binDir(), QStringLiteral("Zoltlink_Error"), QString()).filePath(zd::Clock::today()));
    }
};

TEST_F(TraceBackgroundTest, ReceiptDetailsGoToCsvFilesAndOnlyThoseScalesAreCleared)
{
    StartScales({240, 241});
    AddScale(240, 1, 2);
    AddScale(241, 1, 2);
    AddScale(242, 1, 2); // nothing listens there
    ASSERT_TRUE(sim.preloadHex(240, 0x51, {Receipt(1, 1234), Receipt(2, 55)}));

    EXPECT_EQ(link.RDFTracerabilityTran(List({Line(240), Line(241), Line(242)})), QString());

    // No item status column in this build; prices with at most three decimals.
    EXPECT_EQ(Bytes(Csv(240)), QByteArray("1,1234,1.235,\r\n2,55,1.235,\r\n\r\n"));
    EXPECT_FALSE(QFile::exists(Csv(241)));
    EXPECT_FALSE(QFile::exists(DataFile(240)));
    EXPECT_TRUE(sim.recordsHex(240, 0x51).empty());
    // One delete run, for the scale whose records are in a CSV file.
    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ DELF 51 127.0.0.240 2240"));
    const auto outcomes = link.LastReportOutcomes();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[0].ClearedOnScale);
    EXPECT_EQ(outcomes[1].ExitCode, 0);
    EXPECT_FALSE(outcomes[1].ClearedOnScale);
    EXPECT_NE(outcomes[2].ExitCode, 0);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
}

TEST_F(TraceBackgroundTest, AScaleWhoseCsvFileCannotBeWrittenKeepsItsRecords)
{
    StartScales({243});
    AddScale(243, 1, 2);
    ASSERT_TRUE(zd::ini::writeString(root.file(QStringLiteral("Scale.ini")), QStringLiteral("Global"),
                                     QStringLiteral("SavingCSVFilesFolder"), root.file(QStringLiteral("gone"))));
    ASSERT_TRUE(sim.preloadHex(243, 0x51, {Receipt(1, 1234)}));

    link.RDFTracerabilityTran(Line(243));

    EXPECT_EQ(sim.recordsHex(243, 0x51).size(), 1u);
    EXPECT_TRUE(QFile::exists(DataFile(243)));
    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ RDF 51 127.0.0.243 2243"));
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
    EXPECT_TRUE(ErrorLog().contains(u"WriteScaleFile")) << ErrorLog().toStdString();
}

TEST_F(TraceBackgroundTest, ASyncRecordsTheDigestOfEveryRecordAScaleTook)
{
    StartScales({244});
    AddScale(244);
    AddScale(245); // nothing listens there
    // Number 12, code 345, 1 May 2024 without a stored digest: known by the
    // digest the host import gives it.
    Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE, MD5DATA) "
                        "VALUES (12, '345', '2024-05-01', NULL), (13, 'L7', '2024-05-02', 'ABC')"));
    Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES (?, 13, 'old'), (?, 99, 'x')"),
         {Ip(244), Ip(244)});
    Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP) VALUES (?)"), {Ip(244)});

    link.SyncTraceData(List({Line(244), Line(245)}), true);

    EXPECT_EQ(sim.recordsHex(244, 0x57).size(), 2u);
    const auto rows = db.query(QStringLiteral("SELECT SC_IP, TRACEABILITY_No, MD5DATA FROM SCALE_TRDATA "
                                              "ORDER BY SC_IP, TRACEABILITY_No"));
    ASSERT_TRUE(rows.has_value());
    QStringList text;
    for (const QVariantList& r : rows->rows())
        text << QStringLiteral("%1|%2|%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
    EXPECT_EQ(text, QStringList({"127.0.0.244||", "127.0.0.244|12|1034111132D525A3BF63AF4EDFD54D55",
                                 "127.0.0.244|13|ABC", "127.0.0.244|99|x"}));
    EXPECT_EQ(Window(), nullptr);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
}

} // namespace
} // namespace linktest
