// The FTP scale model end to end: uploads, scroll data and synchronisation
// put their CSV files and markers on real FTP servers (one per simulated
// scale on 127.0.0.N, port 21, active mode), "resultrz7700" and the result
// window show each scale's outcome, and only confirmed lines are recorded.
#include "LinkFixture.h"

#include "exchange/link/FtpTransfer.h"
#include "exchange/link/FtpUpload.h"
#include "exchange/link/ScaleFtpClient.h"
#include "platform/clock.h"
#include "tests/support/FtpServer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

namespace linktest {
namespace {

using zd::test::FtpServer;
using zd::zoltlink::FtpTransfer;
using zd::zoltlink::FtpUpload;

const QString kStamp = QStringLiteral("20240131140509");
const QString kUser = QStringLiteral("scale");
const QString kPassword = QStringLiteral("s3cr3t-Pa55");

class FtpLinkTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        zd::Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)));
        AddSection(1);
        AddDept(1);
        AddMG(1, 1);
        AddMG(2, 1);
        AddMG(3, 2);
        LinkDept(1, 1);
        SetLogin(kUser, kPassword);
        SetIni(QStringLiteral("KVZTCP"), QStringLiteral("FTPConnectTimeOut"), QStringLiteral("3"));
    }

    void TearDown() override
    {
        servers.clear();
        zd::Clock::reset();
        LinkTest::TearDown();
    }

    void SetLogin(const QString& user, const QString& password)
    {
        const QString path = zd::zoltlink::ScaleFtpClient::LoginFile(root.path());
        ASSERT_TRUE(zd::ini::writeString(path, QStringLiteral("ScaleFTP"), QStringLiteral("FTPUserName"), user));
        ASSERT_TRUE(zd::ini::writeString(path, QStringLiteral("ScaleFTP"), QStringLiteral("FTPPassword"), password));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The FTP server of scale N, listening on 127.0.0.N port 21.
    FtpServer& Serve(int n, FtpServer::Options options = {})
    {
        options.address = Ip(n);
        if (options.user == QStringLiteral("scale")) {
            options.user = kUser;
            options.password = kPassword;
        }
        auto& server = servers[n];
        server = std::make_unique<FtpServer>();
        QString error;
        EXPECT_TRUE(server->start(options, &error)) << error.toStdString();
        return *server;
    }

    void AddFtpScale(int n, int section = 1) { AddScale(n, section, 6); }

    // A PLU with its three RZ7700 lines as a record build stores them.
    void AddLines(int plu, int mg, const QString& master, const QString& ingredient = QString(),
                  const QString& message = QString(), bool deleted = false)
    {
        AddPlu(plu, mg, PluRecord(plu), deleted);
        Exec(QStringLiteral("UPDATE PLU SET RZ7700FTPData = ?, RZ7700Ingred = ?, RZ7700SPM = ? WHERE PLU_No = ?"),
             {master, ingredient.isNull() ? QVariant() : ingredient, message.isNull() ? QVariant() : message, plu});
    }

    static QString Master(int plu, const QString& text = QStringLiteral("Item"))
    {
        return QStringLiteral(",,,%1,0,1,%2,").arg(plu).arg(text);
    }

    QByteArray OnServer(int n, const QString& name) { return servers.at(n)->read(QStringLiteral("CSV/") + name); }
    QStringList ServerFiles(int n) { return servers.at(n)->files(); }
    int Stores(int n) { return static_cast<int>(servers.at(n)->log().count(QStringLiteral("STOR "))); }

    QByteArray LibraryFile(const QString& name)
    {
        QFile file(root.binDir() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int FtpOutcome(int n)
    {
        for (const auto& t : link.LastFTPScaleTargets()) {
            if (t.SC_IP == Ip(n))
                return t.ExitCode;
        }
        return 999;
    }

    QString Recorded(int n, int plu, const char* column = "RZ7700FTPData")
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM SCALE_PLUDATA WHERE SC_IP = ? AND PLU_No = ?")
                             .arg(QLatin1String(column)),
                         {Ip(n), plu})
            .toString();
    }

    std::map<int, std::unique_ptr<FtpServer>> servers;
};

TEST_F(FtpLinkTest, ListedPlusGoAsCsvThenMarkerAndTheOutcomeIsWritten)
{
    Serve(5);
    AddFtpScale(5);
    AddFtpScale(6); // its server is down
    AddScale(7);    // a driver scale of the same list: not served here
    AddLines(1, 1, Master(1), QStringLiteral(",,,1,0,1,2,Salt,"));
    AddLines(2, 1, Master(2, QStringLiteral("Brie")), QString(), QStringLiteral(",,,2,0,1,2,Keep cool,"));
    AddLines(3, 1, Master(3), QString(), QString(), true);
    link.WRFRZ7700PLU(List({Line(5, {"2", "1", "3"}), Line(6, {"1"}), Line(7, {"1"})}));

    EXPECT_EQ(ServerFiles(5), (QStringList{"ING0D.20240131140509.OK", "ING0D005.20240131140509.CSV",
                                           "PLU0D.20240131140509.OK", "PLU0D005.20240131140509.CSV",
                                           "SPM0D.20240131140509.OK", "SPM0D005.20240131140509.CSV"}));
    // In PLU order whatever the list's order; the deleted PLU left out. An
    // ASCII transfer stores the server's own line ends.
    EXPECT_EQ(OnServer(5, QStringLiteral("PLU0D005.") + kStamp + QStringLiteral(".CSV")),
              QByteArray(",,,1,0,1,Item,\n,,,2,0,1,Brie,\n\n"));
    EXPECT_EQ(OnServer(5, QStringLiteral("ING0D005.") + kStamp + QStringLiteral(".CSV")),
              QByteArray(",,,1,0,1,2,Salt,\n\n"));
    EXPECT_EQ(OnServer(5, QStringLiteral("PLU0D.") + kStamp + QStringLiteral(".OK")), QByteArray("\n"));
    // The library keeps each scale's files under its whole address.
    EXPECT_EQ(LibraryFile(QStringLiteral("PLU0D127.0.0.5.CSV")), QByteArray(",,,1,0,1,Item,\r\n,,,2,0,1,Brie,\r\n\r\n"));
    EXPECT_EQ(LibraryFile(QStringLiteral("PLU0D.OK")), QByteArray("\r\n"));

    // Active mode, ASCII, the CSV file before its marker.
    const QString log = servers[5]->log();
    EXPECT_TRUE(log.contains(QStringLiteral("PORT "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("TYPE A"))) << log.toStdString();
    EXPECT_LT(log.indexOf(QStringLiteral("STOR CSV/PLU0D005.")), log.indexOf(QStringLiteral("STOR CSV/PLU0D.")));

    EXPECT_EQ(LibraryFile(QStringLiteral("resultrz7700")), QByteArray("127.0.0.5:25::0\r\n127.0.0.6:25::-1\r\n"));
    EXPECT_EQ(FtpOutcome(5), 0);
    EXPECT_EQ(FtpOutcome(6), -1);
    EXPECT_EQ(link.LastFTPScaleTargets().size(), 2u);
    // PLU 2 reached every FTP scale meant for it; PLU 1 missed scale 6.
    EXPECT_EQ(PrintStatus(2), 0);
    EXPECT_EQ(PrintStatus(1), 1);
    EXPECT_EQ(PrintStatus(3), 1);

    // The result window's second grid shows the outcomes.
    ASSERT_NE(Window(), nullptr);
    Window()->refresh();
    const auto& rows = Window()->ftpRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], Ip(5));
    EXPECT_EQ(rows[0][2], QStringLiteral("25"));
    EXPECT_EQ(rows[0][6], QStringLiteral("Done"));
    EXPECT_EQ(rows[1][6], QStringLiteral("Not served"));
    EXPECT_TRUE(Window()->ftpStatusTitle().endsWith(QStringLiteral(": PLUs")));
}

TEST_F(FtpLinkTest, TwoScalesWhosePortsEndAlikeKeepTheirOwnFiles)
{
    Serve(5);
    Serve(9);
    AddFtpScale(5);
    AddFtpScale(9);
    AddLines(1, 1, Master(1));
    AddLines(2, 1, Master(2));
    // Both ports end in 005: the remote names alike, the files not.
    link.WRFRZ7700PLU(List({Ip(5) + QStringLiteral(",2005,1"), Ip(9) + QStringLiteral(",3005,2")}));
    const QString name = QStringLiteral("PLU0D005.") + kStamp + QStringLiteral(".CSV");
    EXPECT_EQ(OnServer(5, name), QByteArray(",,,1,0,1,Item,\n\n"));
    EXPECT_EQ(OnServer(9, name), QByteArray(",,,2,0,1,Item,\n\n"));
}

TEST_F(FtpLinkTest, ALoginWithoutRightsToWriteGetsNoMarker)
{
    FtpServer::Options readOnly;
    readOnly.readOnly = true;
    Serve(5, readOnly);
    Serve(6);
    AddFtpScale(5);
    AddFtpScale(6);
    AddLines(1, 1, Master(1));
    link.WRFRZ7700PLU(List({Line(5, {"1"}), Line(6, {"1"})}));
    EXPECT_EQ(FtpOutcome(5), -1);
    EXPECT_EQ(FtpOutcome(6), 0);
    // Refused once; nothing follows a failed put on that scale.
    EXPECT_EQ(Stores(5), 1);
    EXPECT_TRUE(ServerFiles(5).isEmpty());
    EXPECT_EQ(ServerFiles(6).size(), 6);
    EXPECT_EQ(PrintStatus(1), 1);
}

TEST_F(FtpLinkTest, AWrongLoginFailsAndTheLoginIsNeverLogged)
{
    Serve(5);
    AddFtpScale(5);
    AddLines(1, 1, Master(1));
    const QString wrong = QStringLiteral("not-the-Pa55word");
    SetLogin(kUser, wrong);
    // A world-readable login file is made its owner's only.
    const QString loginFile = zd::zoltlink::ScaleFtpClient::LoginFile(root.path());
    QFile::setPermissions(loginFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    link.WRFRZ7700PLU(Line(5, {"1"}));
    EXPECT_EQ(FtpOutcome(5), -1);
    EXPECT_EQ(QFile::permissions(loginFile) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    QString logs;
    for (const QString& name : QDir(root.binDir()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(root.binDir() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        logs += QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        logs += QString::fromUtf8(bytes);
    }
    EXPECT_TRUE(logs.contains(QStringLiteral("did not take its files"))) << logs.toStdString();
    EXPECT_FALSE(logs.contains(wrong));
    EXPECT_FALSE(logs.contains(kUser + QLatin1Char(':')));
}

TEST_F(FtpLinkTest, ProxyVariablesAreNotUsed)
{
    Serve(5);
    AddFtpScale(5);
    AddLines(1, 1, Master(1));
    // Nothing listens there: a client that used it would fail.
    for (const char* name : {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, "http://127.0.0.1:9");
    link.WRFRZ7700PLU(Line(5, {"1"}));
    for (const char* name : {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    EXPECT_EQ(FtpOutcome(5), 0);
}

TEST_F(FtpLinkTest, ThePutsLeaveTheWindowThreadFree)
{
    FtpServer::Options slow;
    slow.loginDelayMs = 400;
    Serve(5, slow);
    AddFtpScale(5);
    AddLines(1, 1, Master(1));
    int ticksDuringPuts = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const LinkContext& c = LinkContext::current();
        if (c.ExchangeState == zd::zoltlink::PhaseWriting && !c.FTPFinished)
            ++ticksDuringPuts;
    });
    timer.start();
    link.WRFRZ7700PLU(Line(5, {"1"}));
    timer.stop();
    EXPECT_EQ(FtpOutcome(5), 0);
    EXPECT_GT(ticksDuringPuts, 5);
}

// A scale whose FTP server takes the connection and never greets: the put
// gives up after the connect time-out and the next scale is still served.
TEST_F(FtpLinkTest, AServerThatNeverAnswersCostsTheTimeOutOnly)
{
    const int mute = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(mute, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(21);
    ASSERT_EQ(::inet_pton(AF_INET, Ip(10).toLatin1().constData(), &address.sin_addr), 1);
    const int one = 1;
    ::setsockopt(mute, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(mute, 4), 0);
    Serve(11);
    AddFtpScale(10);
    AddFtpScale(11);
    AddLines(1, 1, Master(1));
    SetIni(QStringLiteral("KVZTCP"), QStringLiteral("FTPConnectTimeOut"), QStringLiteral("1"));
    QElapsedTimer clock;
    clock.start();
    link.WRFRZ7700PLU(List({Line(10, {"1"}), Line(11, {"1"})}));
    const qint64 took = clock.elapsed();
    ::close(mute);
    EXPECT_EQ(FtpOutcome(10), -1);
    EXPECT_EQ(FtpOutcome(11), 0);
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 10000);
}

// A scale whose FTP server takes its files a few KB a second never stalls:
// its put is cut at the bound its file's size gives, its row says why, and
// the scales after it are served. The file is larger than what the sockets
// between them can hold, so the client must wait for the server to read
// it; a scale that reads faster than the floor, slowed as it is, finishes.
TEST_F(FtpLinkTest, AScaleTooSlowToTakeItsFileIsCutAndTheOthersAreServed)
{
    FtpServer::Options crawling;
    crawling.dripBytesPerSecond = 48 * 1024;
    Serve(5, crawling);
    FtpServer::Options slowed;
    slowed.dripBytesPerSecond = 12 * 1024 * 1024;
    Serve(6, slowed);
    Serve(7);
    for (int n : {5, 6, 7})
        AddFtpScale(n);
    // About 6 MB of PLU lines.
    const auto line = [](int plu) { return Master(plu, QString(2000, QLatin1Char('x'))); };
    Exec(QStringLiteral("BEGIN"));
    for (int plu = 1; plu <= 3000; ++plu)
        AddLines(plu, 1, line(plu));
    Exec(QStringLiteral("COMMIT"));
    // Time-outs of 3 s, so that a server answering late on a busy machine
    // is not taken for one that does not answer: a put may take 9 s, and
    // one more for every MB: about 15 s here, an eighth of what the
    // crawling scale needs.
    SetIni(QStringLiteral("KVZTCP"), QStringLiteral("FTPConnectTimeOut"), QStringLiteral("3"));
    SetIni(QStringLiteral("KVZTCP"), QStringLiteral("FTPMinBytesPerSecond"), QStringLiteral("1000000"));
    link.SyncFTPPLU(List({Line(5), Line(6), Line(7)}));

    EXPECT_EQ(FtpOutcome(5), FtpTransfer::kCutExitCode);
    EXPECT_EQ(FtpOutcome(6), 0);
    EXPECT_EQ(FtpOutcome(7), 0);
    EXPECT_EQ(LibraryFile(QStringLiteral("resultrz7700")),
              QByteArray("127.0.0.5:25::-17\r\n127.0.0.6:25::0\r\n127.0.0.7:25::0\r\n"));
    // No marker announces the file that did not arrive, and nothing is
    // recorded as taken: the next sync sends it again.
    EXPECT_FALSE(ServerFiles(5).contains(QStringLiteral("PLU0D.") + kStamp + QStringLiteral(".OK")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCALE_PLUDATA WHERE SC_IP = ?"), {Ip(5)}).toInt(), 0);
    for (int n : {6, 7}) {
        EXPECT_EQ(OnServer(n, QStringLiteral("PLU0D00%1.").arg(n) + kStamp + QStringLiteral(".CSV")).count('\n'), 3001)
            << n;
        EXPECT_EQ(Recorded(n, 3000), line(3000)) << n;
    }

    ASSERT_NE(Window(), nullptr);
    Window()->refresh();
    const auto& rows = Window()->ftpRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][6], QStringLiteral("Cut: too slow to take the file in time"));
    EXPECT_EQ(rows[1][6], QStringLiteral("Done"));
}

// The outcome of the last driver run belongs to the sync that asked for it:
// a sync whose scales are all of the FTP model runs no driver and must not
// give the run before it as its own.
TEST_F(FtpLinkTest, ASyncThatRunsNoDriverLeavesNoDriverOutcome)
{
    StartScales({7});
    AddScale(7);
    AddFtpScale(5);
    AddLines(1, 1, Master(1));
    Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE, MD5DATA) "
                        "VALUES (12, '345', '2024-01-30', 'ABC')"));
    const struct {
        const char* name;
        QVariant (zd::zoltlink::KVZTCP::*sync)(const QString&, bool);
    } syncs[] = {{"PLUs", &zd::zoltlink::KVZTCP::SyncKVZPLU}, {"traceability", &zd::zoltlink::KVZTCP::SyncTraceData}};
    for (const auto& c : syncs) {
        (link.*c.sync)(Line(7), true);
        ASSERT_TRUE(link.GetShellEndStatus()) << c.name;
        (link.*c.sync)(Line(5), true);
        EXPECT_FALSE(link.GetShellEndStatus()) << c.name;
    }
}

TEST_F(FtpLinkTest, EveryPluToEveryScale)
{
    Serve(5);
    Serve(6);
    AddFtpScale(5);
    AddFtpScale(6);
    AddLines(1, 1, Master(1), QStringLiteral(",,,1,0,1,2,Salt,"));
    AddLines(2, 3, Master(2), QStringLiteral("   "));
    AddLines(3, 1, Master(3), QString(), QString(), true);
    link.HideStatusForm(true);
    link.WRFRZ7700ALLPLU(List({Line(5), Line(6)}));
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(LinkContext::current().HideResultFlag);
    for (int n : {5, 6}) {
        const QString suffix = QStringLiteral("00%1.").arg(n) + kStamp + QStringLiteral(".CSV");
        EXPECT_EQ(OnServer(n, QStringLiteral("PLU0D") + suffix), QByteArray(",,,1,0,1,Item,\n,,,2,0,1,Item,\n\n"));
        // A blank ingredient line adds nothing.
        EXPECT_EQ(OnServer(n, QStringLiteral("ING0D") + suffix), QByteArray(",,,1,0,1,2,Salt,\n\n"));
        EXPECT_EQ(OnServer(n, QStringLiteral("SPM0D") + suffix), QByteArray("\n"));
    }
    EXPECT_EQ(LibraryFile(QStringLiteral("PLU0D.CSV")), LibraryFile(QStringLiteral("PLU0D127.0.0.6.CSV")));
    EXPECT_EQ(PrintStatus(1), 0);
    EXPECT_EQ(PrintStatus(2), 0);
    EXPECT_EQ(PrintStatus(3), 1);
}

// When the shared files cannot be written, no scale is served, and the
// outcome file says so instead of keeping the "sent" of the run before.
TEST_F(FtpLinkTest, SharedFilesThatCannotBeWrittenLeaveEveryScaleUnserved)
{
    Serve(5);
    AddFtpScale(5);
    AddLines(1, 1, Master(1));
    link.WRFRZ7700ALLPLU(List({Line(5)}));
    ASSERT_EQ(LibraryFile(QStringLiteral("resultrz7700")), QByteArray("127.0.0.5:25::0\r\n"));
    const int stores = Stores(5);

    // A line stored under another code page, which this one cannot write.
    AddLines(2, 1, Master(2, QStringLiteral("\u0141\u00f3d\u017a")));
    link.WRFRZ7700ALLPLU(List({Line(5)}));
    EXPECT_EQ(Stores(5), stores);
    EXPECT_EQ(FtpOutcome(5), -1);
    EXPECT_EQ(LibraryFile(QStringLiteral("resultrz7700")), QByteArray("127.0.0.5:25::-1\r\n"));
    EXPECT_EQ(PrintStatus(2), 1);
}

TEST_F(FtpLinkTest, ByDepartmentSendsTheGroupsOfTheScalesSection)
{
    Serve(5);
    AddSection(2);
    LinkDept(2, 2);
    AddDept(2);
    AddMG(4, 2);
    Serve(6);
    AddFtpScale(5, 1);
    AddFtpScale(6, 2);
    AddLines(1, 1, Master(1));
    AddLines(2, 2, Master(2));
    AddLines(3, 3, Master(3)); // group 3 is department 2's
    AddLines(4, 4, Master(4));
    link.WRFRZ7700PLUByDept(List({Line(5, {"9"}), Line(6)}));
    const QString name = QStringLiteral("PLU0D00%1.") + kStamp + QStringLiteral(".CSV");
    EXPECT_EQ(OnServer(5, name.arg(5)), QByteArray(",,,1,0,1,Item,\n,,,2,0,1,Item,\n\n"));
    EXPECT_EQ(OnServer(6, name.arg(6)), QByteArray(",,,3,0,1,Item,\n,,,4,0,1,Item,\n\n"));
}

TEST_F(FtpLinkTest, ScrollMessagesAndSequences)
{
    Serve(5);
    Serve(6);
    AddFtpScale(5);
    AddFtpScale(6);
    Exec(QStringLiteral("INSERT INTO TICKERPAD (RZ_No, RZ_Data) VALUES (3, 'WELCOME'), (4, 'Hello, \"world\"')"));
    link.WRFRZ7700SCRMSG(List({Line(5), Line(6)}));
    for (int n : {5, 6})
        EXPECT_EQ(OnServer(n, QStringLiteral("RZS0D00%1.").arg(n) + kStamp + QStringLiteral(".CSV")),
                  QByteArray(",,,3,0,2,WELCOME\n,,,4,0,2,\"Hello, \"\"world\"\"\"\n\n"));
    EXPECT_EQ(LibraryFile(QStringLiteral("resultrz7700")), QByteArray("127.0.0.5:3F::0\r\n127.0.0.6:3F::0\r\n"));

    Exec(QStringLiteral("INSERT INTO SCROLLSEQUENCE (SC_IP, SS_No, SS1_Display, SS1_Scroll, SS1_File, SS1_Speed, "
                        "SS2_Display, SS2_Scroll, SS2_File, SS2_Speed, SS3_Display, SS3_Scroll, SS3_File, SS3_Speed) "
                        "VALUES (?, 2, 0, 9, 11, 3, 1, 2, 12, 4, 2, 3, 13, 5), (?, 1, 1, 1, 14, 1, 3, 3, 15, 2, 0, NULL, 0, 0)"),
         {Ip(5), Ip(5)});
    // Scale 6 has a slot that cannot be worked out: it is left out, and the
    // file of its earlier run is not put.
    Exec(QStringLiteral("INSERT INTO SCROLLSEQUENCE (SC_IP, SS_No, SS1_Display) VALUES (?, 1, NULL)"), {Ip(6)});
    ASSERT_TRUE(FtpTransfer::WriteCSVFile(QStringLiteral("stale"), root.binDir(),
                                          FtpTransfer::LocalFileName(QStringLiteral("SBT0D"), Ip(6)), nullptr));
    link.WRFRZ7700SCRSEQ(List({Line(5), Line(6)}));
    EXPECT_EQ(OnServer(5, QStringLiteral("SBT0D005.") + kStamp + QStringLiteral(".CSV")),
              QByteArray(",,,1,0,1,1,14,1,1,6,15,1,2,1,0,1,0,\n"
                         ",,,2,0,1,1,11,1,3,3,12,1,4,1,13,1,5,\n\n"));
    EXPECT_FALSE(ServerFiles(6).contains(QStringLiteral("SBT0D006.") + kStamp + QStringLiteral(".CSV")));
    EXPECT_FALSE(QFile::exists(root.binDir() + QStringLiteral("/SBT0D127.0.0.6.CSV")));
    EXPECT_EQ(LibraryFile(QStringLiteral("resultrz7700")), QByteArray("127.0.0.5:40::0\r\n127.0.0.6:40::-1\r\n"));
}

TEST(FtpScrollCodes, SlotCodesFollowDisplayAndScroll)
{
    struct Case {
        QVariant display;
        QVariant scroll;
        std::optional<qint64> code;
    };
    const Case cases[] = {
        {0, 7, 1},  {0, QVariant(), 1}, {1, 2, 3}, {1, 1, 1}, {2, 3, 1}, {2, 2, 1},
        {3, 3, 6},  {1, 0, 1},          {5, 1, 6}, {QVariant(), 1, std::nullopt}, {1, QVariant(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FtpUpload::SlotCode(c.display, c.scroll), c.code)
            << c.display.toString().toStdString() << "+" << c.scroll.toString().toStdString();
    EXPECT_EQ(FtpUpload::ScrollMessageLine(3, QStringLiteral("WELCOME")), QStringLiteral(",,,3,0,2,WELCOME"));
    EXPECT_EQ(FtpTransfer::ScaleSuffix(21), QStringLiteral("21"));
    EXPECT_EQ(FtpTransfer::ScaleSuffix(2123), QStringLiteral("123"));
    EXPECT_EQ(FtpTransfer::RemoteFileName(QStringLiteral("PLU0D"), 2005, kStamp),
              QStringLiteral("CSV/PLU0D005.20240131140509.CSV"));
    EXPECT_EQ(FtpTransfer::RemoteMarkerName(QStringLiteral("PLU0D"), kStamp), QStringLiteral("CSV/PLU0D.20240131140509.OK"));
}

TEST_F(FtpLinkTest, SyncSendsOnlyChangesAndRecordsWhatWasTaken)
{
    Serve(5);
    AddFtpScale(5);
    AddFtpScale(6); // down at first
    AddLines(1, 1, Master(1));
    // The recorder keeps a line under the PLU it was built for, whatever
    // its fourth field says.
    AddLines(2, 2, QStringLiteral(",,,999,0,1,Odd,"));
    AddLines(3, 3, Master(3));                         // a group not linked to the section
    AddLines(4, 1, Master(4), QString(), QString(), true); // deleted
    const QString list = List({Line(5), Line(6)});
    link.SyncFTPPLU(list);
    EXPECT_EQ(OnServer(5, QStringLiteral("PLU0D005.") + kStamp + QStringLiteral(".CSV")),
              QByteArray(",,,1,0,1,Item,\n,,,999,0,1,Odd,\n\n"));
    EXPECT_EQ(FtpOutcome(6), -1);
    EXPECT_EQ(Recorded(5, 1), Master(1));
    EXPECT_EQ(Recorded(5, 2), QStringLiteral(",,,999,0,1,Odd,"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCALE_PLUDATA WHERE SC_IP = ?"), {Ip(6)}).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCALE_PLUDATA WHERE PLU_No IN (3, 4, 999)")).toInt(), 0);

    // Nothing changed for scale 5: nothing is put there; scale 6, up now,
    // receives what it missed.
    Serve(6);
    const int storesBefore = Stores(5);
    link.SyncFTPPLU(list);
    EXPECT_EQ(Stores(5), storesBefore);
    EXPECT_EQ(FtpOutcome(5), 0);
    EXPECT_EQ(FtpOutcome(6), 0);
    EXPECT_EQ(OnServer(6, QStringLiteral("PLU0D006.") + kStamp + QStringLiteral(".CSV")),
              QByteArray(",,,1,0,1,Item,\n,,,999,0,1,Odd,\n\n"));
    EXPECT_EQ(LibraryFile(QStringLiteral("resultrz7700")), QByteArray("127.0.0.5:25::0\r\n127.0.0.6:25::0\r\n"));

    // One changed line goes to both, alone.
    zd::Clock::setFixed(QDateTime(QDate(2024, 2, 1), QTime(8, 0, 0)));
    Exec(QStringLiteral("UPDATE PLU SET RZ7700FTPData = ? WHERE PLU_No = 1"), {Master(1, QStringLiteral("New"))});
    link.SyncFTPPLU(list);
    for (int n : {5, 6})
        EXPECT_EQ(OnServer(n, QStringLiteral("PLU0D00%1.20240201080000.CSV").arg(n)), QByteArray(",,,1,0,1,New,\n\n"));
    EXPECT_EQ(Recorded(6, 1), Master(1, QStringLiteral("New")));
}

TEST_F(FtpLinkTest, IngredientAndMessageSyncsUseTheirOwnColumns)
{
    Serve(5);
    AddFtpScale(5);
    AddLines(1, 1, Master(1), QStringLiteral(",,,1,0,1,2,Salt,"), QStringLiteral(",,,1,0,1,2,Cool,"));
    AddLines(2, 1, Master(2));
    link.SyncFTPIngred(Line(5), true);
    link.SyncFTPSPM(Line(5), true);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(OnServer(5, QStringLiteral("ING0D005.") + kStamp + QStringLiteral(".CSV")),
              QByteArray(",,,1,0,1,2,Salt,\n\n"));
    EXPECT_EQ(OnServer(5, QStringLiteral("SPM0D005.") + kStamp + QStringLiteral(".CSV")),
              QByteArray(",,,1,0,1,2,Cool,\n\n"));
    EXPECT_EQ(Recorded(5, 1, "RZ7700Ingred"), QStringLiteral(",,,1,0,1,2,Salt,"));
    EXPECT_EQ(Recorded(5, 1, "RZ7700SPM"), QStringLiteral(",,,1,0,1,2,Cool,"));
    // The PLU lines were not synchronised.
    EXPECT_EQ(Recorded(5, 1), QString());
}

TEST_F(FtpLinkTest, BuiltRecordsReachTheScaleAsTheirLines)
{
    Serve(5);
    AddFtpScale(5);
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_BarFormat, PLU_LBFormat1, PLU_LBFormat2, "
                        "PLU_EANData, PLU_CommFonts, PLU_Commodity, KVZBinData) "
                        "VALUES (8, 1, 3.5, 0, 1, 0, '21000080000001', '3', 'Apple, red', '')"));
    link.CreatePLUData(QStringLiteral("ALL"));
    const QString line = db.scalar(QStringLiteral("SELECT RZ7700FTPData FROM PLU WHERE PLU_No = 8")).toString();
    ASSERT_TRUE(line.startsWith(QStringLiteral(",,,8,0,1,350,"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(",1,\"Apple, red\",0,,"))) << line.toStdString();
    link.WRFRZ7700ALLPLU(Line(5));
    EXPECT_EQ(OnServer(5, QStringLiteral("PLU0D005.") + kStamp + QStringLiteral(".CSV")), (line + "\n\n").toLatin1());
}

// A list naming an FTP scale and a driver scale is served by two runs, FTP
// first as the main program calls them; a PLU meant for both keeps its mark
// unless both took it.
struct MixedListCase {
    const char* name;
    const char* method; // "PLU", "Dept" or "ALL"
    bool ftpUp;
    bool driverUp;
    bool cleared;
};

void PrintTo(const MixedListCase& c, std::ostream* os)
{
    *os << c.name;
}

class MixedListTest : public FtpLinkTest, public ::testing::WithParamInterface<MixedListCase> {};

TEST_P(MixedListTest, AMarkIsClearedOnlyWhenBothKindsOfScaleTookThePlu)
{
    const MixedListCase& c = GetParam();
    if (c.ftpUp)
        Serve(5);
    if (c.driverUp)
        StartScales({7});
    AddFtpScale(5);
    AddScale(7);
    AddLines(1, 1, Master(1));
    AddLines(2, 1, Master(2)); // meant for the driver scale only on a listed run
    const QString method = QString::fromLatin1(c.method);
    QString list;
    if (method == QStringLiteral("PLU"))
        list = List({Line(5, {"1"}), Line(7, {"1", "2"})});
    else
        list = List({Line(5), Line(7)});
    link.HideStatusForm(true);
    if (method == QStringLiteral("PLU")) {
        link.WRFRZ7700PLU(list);
        link.WRFPLU(list);
    } else if (method == QStringLiteral("Dept")) {
        link.WRFRZ7700PLUByDept(list);
        link.WRFPLUByDept(list);
    } else {
        link.WRFRZ7700ALLPLU(list);
        link.WRFALLPLU(list);
    }
    EXPECT_EQ(FtpOutcome(5), c.ftpUp ? 0 : -1);
    EXPECT_EQ(ExitCode(7) == 0, c.driverUp);
    EXPECT_EQ(PrintStatus(1), c.cleared ? 0 : 1);
    if (method == QStringLiteral("PLU")) {
        EXPECT_EQ(PrintStatus(2), c.driverUp ? 0 : 1);
    }

    // The next run starts afresh: what the failed kind left is not joined
    // to a later driver run on the same list.
    if (!c.cleared && !c.driverUp) {
        StartScales({7});
        link.HideStatusForm(true);
        if (method == QStringLiteral("PLU"))
            link.WRFPLU(list);
        else if (method == QStringLiteral("Dept"))
            link.WRFPLUByDept(list);
        else
            link.WRFALLPLU(list);
        EXPECT_EQ(ExitCode(7), 0);
        EXPECT_EQ(PrintStatus(1), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, MixedListTest,
    ::testing::Values(MixedListCase{"ListedBothServed", "PLU", true, true, true},
                      MixedListCase{"ListedFtpFailed", "PLU", false, true, false},
                      MixedListCase{"ListedDriverFailed", "PLU", true, false, false},
                      MixedListCase{"ByDeptFtpFailed", "Dept", false, true, false},
                      MixedListCase{"ByDeptDriverFailed", "Dept", true, false, false},
                      MixedListCase{"ByDeptBothServed", "Dept", true, true, true},
                      MixedListCase{"AllFtpFailed", "ALL", false, true, false},
                      MixedListCase{"AllDriverFailed", "ALL", true, false, false},
                      MixedListCase{"AllBothServed", "ALL", true, true, true}),
    [](const ::testing::TestParamInfo<MixedListCase>& info) { return std::string(info.param.name); });

// A driver run on a mixed list with no FTP run before it (the FTP run ended
// early, or only the driver run was asked for) leaves nothing behind: the
// next pair on the same list settles on its own two runs alone.
struct DriverAloneCase {
    const char* name;
    bool driverUpAlone;
    bool driverUpInPair;
    bool cleared;
};

void PrintTo(const DriverAloneCase& c, std::ostream* os)
{
    *os << c.name;
}

class DriverAloneTest : public FtpLinkTest, public ::testing::WithParamInterface<DriverAloneCase> {};

TEST_P(DriverAloneTest, TheNextPairIsSettledByItsOwnRuns)
{
    const DriverAloneCase& c = GetParam();
    Serve(5);
    AddFtpScale(5);
    AddScale(7);
    AddLines(1, 1, Master(1));
    const QString list = List({Line(5), Line(7)});
    if (c.driverUpAlone)
        StartScales({7});
    link.HideStatusForm(true);
    link.WRFALLPLU(list);
    ASSERT_EQ(ExitCode(7) == 0, c.driverUpAlone);
    EXPECT_EQ(PrintStatus(1), 1); // the FTP scale has not taken it yet

    if (c.driverUpAlone && !c.driverUpInPair)
        sim.stop(7);
    if (!c.driverUpAlone && c.driverUpInPair)
        StartScales({7});
    link.HideStatusForm(true);
    link.WRFRZ7700ALLPLU(list);
    link.WRFALLPLU(list);
    EXPECT_EQ(FtpOutcome(5), 0);
    EXPECT_EQ(ExitCode(7) == 0, c.driverUpInPair);
    EXPECT_EQ(PrintStatus(1), c.cleared ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Marks, DriverAloneTest,
                         ::testing::Values(DriverAloneCase{"AloneFailedThenBothServed", false, true, true},
                                           DriverAloneCase{"AloneServedThenDriverFailed", true, false, false}),
                         [](const ::testing::TestParamInfo<DriverAloneCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace linktest
