// The task end to end: one timer tick at a retrieve time with the real
// library builds on the session's own thread (as the window runs it), the
// real driver against a simulated scale and a real FTP server on 127.0.0.1. The scale's receipt details go to the server as a
// CSV file and leave the scale; the changed PLU and the traceability record
// the scale lacks reach it and are recorded as sent.
#include "exchange/tests/LinkFixture.h"

#include "TaskFixture.h"
#include "task/core/TaskTexts.h"
#include "tests/support/FtpServer.h"

#include <QDir>
#include <QTest>

namespace {

using namespace linktest;
using namespace zd::zoltbot;

class TaskEndToEnd : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        zd::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)));
        folders = TaskFolders::under(root.path(), root.binDir());
        // A receipt layout of the test's own: number, length, PLU, amount.
        WriteDescriptor(QStringLiteral("RZ/RZ210_RTRECEIPT_DETAIL.dsc"),
                        QStringLiteral("NO, 4, BCD, 0, 0, 1\r\nLEN, 2, HEX, 0, 0, 0\r\nPLU, 4, BCD, 0, 0, 1\r\n"
                                       "ST, 1, ITEM_ST, 0, 0, 0\r\nAMOUNT, 5, HEX_PRICE, 0, 0, 1\r\n"));
        SetIni(QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"), QStringLiteral("4"));
        SetIni(QStringLiteral("Setting"), QStringLiteral("TransferMode"), QStringLiteral("0"));
        ASSERT_TRUE(zd::ini::writeString(folders.convertIni, QStringLiteral("Global"), QStringLiteral("RetrieveTime1"),
                                         QStringLiteral("10:20")));
        for (const auto& [key, value] : {std::pair{"FtpAddr", "127.0.0.1"}, std::pair{"FtpUserName", "shop"},
                                         std::pair{"FtpPassword", "Zb-secret-1"}, std::pair{"FtpPath", "in"}})
            ASSERT_TRUE(zd::ini::writeString(folders.ftpIni, QStringLiteral("FTPSetting"), QString::fromLatin1(key),
                                             QString::fromLatin1(value)));
        Exec(QStringLiteral("INSERT INTO REAL_TIME_TASK (FulldataTime, StartTime, EndTime, IntervalTime, AutoRun) "
                            "VALUES ('08:00:00', '06:00:00', '23:00:00', 1, 1)"));
        zd::test::FtpServer::Options options;
        options.address = QStringLiteral("127.0.0.1");
        options.user = QStringLiteral("shop");
        options.password = QStringLiteral("Zb-secret-1");
        options.csvFolder = false;
        QString error;
        ASSERT_TRUE(server.start(options, &error)) << error.toStdString();
        ASSERT_TRUE(QDir(server.home()).mkdir(QStringLiteral("in")));
    }
    void TearDown() override
    {
        zd::Clock::reset();
        LinkTest::TearDown();
    }
    static std::string Receipt(int no, int plu)
    {
        return (QStringLiteral("%1").arg(no, 8, 10, QLatin1Char('0')) + QStringLiteral("0010") +
                QStringLiteral("%1").arg(plu, 8, 10, QLatin1Char('0')) + QStringLiteral("040000003039"))
            .toStdString();
    }

    // A scale the driver serves, in a section whose group holds a PLU, and
    // a traceability record: both for the scale to take.
    void DriverScaleWithChanges()
    {
        StartScales({250});
        AddSection(1);
        AddDept(1);
        AddMG(1, 1);
        LinkDept(1, 1);
        AddScale(250, 1, 2);
        AddPlu(1, 1, PluRecord(1));
        Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE, "
                            "MD5DATA) VALUES (12, '345', '2024-05-05', 'ABC')"));
    }

    static TaskSession::Parts LibraryParts()
    {
        TaskSession::Parts parts = TaskSession::LibraryParts();
        parts.ftpOptions.timeoutSeconds = 3;
        return parts;
    }

    // One timer tick on the session's own thread, as the window runs it.
    static void Tick(TaskSession& session)
    {
        ASSERT_TRUE(session.TickInBackground());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.busy(); }, 60000));
    }

    TaskFolders folders;
    zd::test::FtpServer server;
};

TEST_F(TaskEndToEnd, OneTickAtARetrieveTimeMovesReceiptsAndSendsChanges)
{
    DriverScaleWithChanges();
    ASSERT_TRUE(sim.preloadHex(250, 0x51, {Receipt(1, 1234), Receipt(2, 55)}));

    TaskSession session(folders, LibraryParts());
    ASSERT_TRUE(session.Load());
    session.Start();
    const auto tick = [&] { Tick(session); };
    tick();

    const QString csv = Ip(250) + QStringLiteral(".RealTimeBufDetailReport.20240506102030.csv");
    EXPECT_EQ(server.files(QStringLiteral("in")), QStringList{csv});
    EXPECT_EQ(server.read(QStringLiteral("in/") + csv), QByteArray("1,1234,1.235,\r\n2,55,1.235,\r\n\r\n"));
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("CSV/") + csv)));
    EXPECT_TRUE(sim.recordsHex(250, 0x51).empty());

    EXPECT_EQ(OnScale(250, 0x25), Std({PluRecord(1)}));
    EXPECT_EQ(sim.recordsHex(250, 0x57).size(), 1u);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MD5DATA FROM SCALE_TRDATA WHERE SC_IP = ? AND TRACEABILITY_No = 12"),
                        {Ip(250)})
                  .toString(),
              QStringLiteral("ABC"));
    const QString status = session.log().statusLines().join(u'\n');
    EXPECT_TRUE(status.contains(QStringLiteral("The transaction files were moved to the FTP server!")))
        << status.toStdString();
    EXPECT_TRUE(status.contains(Ip(250).leftJustified(16) + QStringLiteral(": Done")));
    EXPECT_TRUE(status.contains(QStringLiteral("Sending the traceability data has ended.")));
    EXPECT_FALSE(session.busy());
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());

    // The next tick finds nothing to send and nothing to read.
    zd::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 21, 30)));
    const int lines = session.log().statusLines().size();
    tick();
    EXPECT_EQ(session.log().statusLines().size(), lines);
}

// A cycle whose only scale due is an FTP-model scale starts no driver run:
// it says so, and does not show the run of the cycle before as its own.
TEST_F(TaskEndToEnd, ACycleThatRunsNoDriverDoesNotReportTheRunBefore)
{
    DriverScaleWithChanges();

    TaskSession session(folders, LibraryParts());
    ASSERT_TRUE(session.Load());
    session.Start();
    const auto tick = [&] { Tick(session); };
    tick();
    const QString done = Ip(250).leftJustified(16) + QStringLiteral(": Done");
    ASSERT_TRUE(session.log().statusLines().join(u'\n').contains(done));

    // An FTP-model scale joins the section: it lacks the PLU and the record,
    // the driver's scale lacks nothing.
    AddScale(251, 1, 6);
    zd::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 21, 30)));
    const int before = static_cast<int>(session.log().statusLines().size());
    tick();
    const QString status = session.log().statusLines().mid(before).join(u'\n');
    EXPECT_FALSE(status.contains(QStringLiteral(": Done"))) << status.toStdString();
    EXPECT_EQ(status.count(QStringLiteral("The scale driver did not end normally!")), 2) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("Sending the PLU data!"))) << status.toStdString();
}

} // namespace
