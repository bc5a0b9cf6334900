// The task's FTP exchange against a real FTP server on 127.0.0.1: the
// transaction files go up and leave the CSV folder once the server took
// them, a refused one stays; the trace data file comes down, is checked and
// is deleted on the server; the login never reaches a log.
#include "TaskFixture.h"

#include "task/core/FtpExchange.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"
#include "tests/support/FtpServer.h"

#include <QDate>
#include <QDir>

namespace tasktest {
namespace {

using zd::test::FtpServer;

const QString kPassword = QStringLiteral("pa55-W0rd-Zb");

class FtpExchangeTest : public TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        ASSERT_TRUE(language.open(root.languageDb()));
        log = std::make_unique<TaskLog>(folders.logFolder);
        texts = std::make_unique<TaskTexts>(language, QStringLiteral("English"), &log->reporter());
        StartServer(server, QStringLiteral("127.0.0.1"));
        traceFile = root.file(QStringLiteral("CSV/trace.txt"));
        SetIni(folders.convertIni, "ConvertCunstomData", "TraceDataFileName", traceFile);
    }

    // The server on that address, with the task's login and its "in"
    // folder, and the task's FTP settings naming it.
    void StartServer(FtpServer& ftp, const QString& address, FtpServer::Options options = {})
    {
        options.address = address;
        options.user = QStringLiteral("shop");
        options.password = kPassword;
        options.csvFolder = false;
        QString error;
        ASSERT_TRUE(ftp.start(options, &error)) << error.toStdString();
        ASSERT_TRUE(QDir(ftp.home()).mkdir(QStringLiteral("in")));
        SetFtp(address, QStringLiteral("shop"), kPassword, QStringLiteral("in"));
    }

    void SetFtp(const QString& address, const QString& user, const QString& password, const QString& path)
    {
        SetIni(folders.ftpIni, "FTPSetting", "FtpAddr", address);
        SetIni(folders.ftpIni, "FTPSetting", "FtpUserName", user);
        SetIni(folders.ftpIni, "FTPSetting", "FtpPassword", password);
        SetIni(folders.ftpIni, "FTPSetting", "FtpPath", path);
    }

    std::unique_ptr<FtpExchange> Exchange()
    {
        zd::ftp::Options options;
        options.timeoutSeconds = 3;
        return std::make_unique<FtpExchange>(folders, FtpSettings::Read(folders.ftpIni, log.get()), *log, *texts,
                                             options);
    }

    QString Transaction(int n)
    {
        const QString name = QStringLiteral("127.0.0.%1.RealTimeBufDetailReport.20240502103%1.csv").arg(n);
        WriteFile(QStringLiteral("CSV/") + name, QStringLiteral("receipt,%1\r\n").arg(n).toLatin1());
        return name;
    }

    void ServerFile(const QString& relative, const QByteArray& bytes) { ServerFile(server, relative, bytes); }
    static void ServerFile(const FtpServer& ftp, const QString& relative, const QByteArray& bytes)
    {
        QFile f(QDir(ftp.home()).filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QString Status() const { return log->statusLines().join(u'\n'); }

    zd::db::Database language;
    std::unique_ptr<TaskLog> log;
    std::unique_ptr<TaskTexts> texts;
    FtpServer server;
    QString traceFile;
};

TEST_F(FtpExchangeTest, TransactionFilesMoveToTheServerAndARefusedOneStays)
{
    const QString a = Transaction(1);
    const QString b = Transaction(2);
    const QString c = Transaction(3);
    WriteFile(QStringLiteral("CSV/other.csv"), "not a transaction file\r\n");
    // The server cannot store b: a folder of that name is in the way.
    ASSERT_TRUE(QDir(server.home()).mkpath(QStringLiteral("in/") + b));

    auto ftp = Exchange();
    int retrieved = 0;
    ftp->UploadTransactionFiles([&] { ++retrieved; }, {});
    EXPECT_EQ(retrieved, 1);
    EXPECT_EQ(server.files(QStringLiteral("in")), QStringList({a, c}));
    EXPECT_EQ(server.read(QStringLiteral("in/") + a), QByteArray("receipt,1\r\n"));
    EXPECT_EQ(server.read(QStringLiteral("in/") + c), QByteArray("receipt,3\r\n"));
    EXPECT_EQ(QDir(root.file(QStringLiteral("CSV"))).entryList(QDir::Files), QStringList({b, QStringLiteral("other.csv")}));
    const QStringList lines = log->statusLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Transaction records were received!")));
    // The failure shows in the window as well as in the error log.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("UploadFileToFTPServer(%1):    ").arg(b))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("Some transaction files could not be put on the FTP server; check "
                                                 "the server!")));
    EXPECT_TRUE(ErrorLog().contains(b)) << ErrorLog().toStdString();

    // The way clear, the file goes at the next retrieve time.
    ASSERT_TRUE(QDir(server.home()).rmdir(QStringLiteral("in/") + b));
    ftp->UploadTransactionFiles({}, {});
    EXPECT_EQ(server.read(QStringLiteral("in/") + b), QByteArray("receipt,2\r\n"));
    EXPECT_TRUE(log->statusLines().last().endsWith(QStringLiteral("The transaction files were moved to the FTP server!")));
    EXPECT_EQ(QDir(root.file(QStringLiteral("CSV"))).entryList(QDir::Files), QStringList({QStringLiteral("other.csv")}));
}

TEST_F(FtpExchangeTest, WithoutAServerTheFilesStayAndNothingMoreIsSaid)
{
    auto none = Exchange();
    none->UploadTransactionFiles({}, {});
    EXPECT_TRUE(log->statusLines().last().endsWith(QStringLiteral("No transaction records were found!")));

    const QString a = Transaction(1);
    SetFtp(QString(), QStringLiteral("shop"), kPassword, QStringLiteral("in"));
    auto ftp = Exchange();
    log->ClearStatus();
    ftp->UploadTransactionFiles({}, {});
    EXPECT_EQ(log->statusLines().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("CSV/") + a)));
    EXPECT_TRUE(server.files(QStringLiteral("in")).isEmpty());
}

TEST_F(FtpExchangeTest, WithoutAFolderFilesGoToTheLoginFolder)
{
    SetFtp(QStringLiteral("127.0.0.1"), QStringLiteral("shop"), kPassword, QString());
    const QString a = Transaction(4);
    Exchange()->UploadTransactionFiles({}, {});
    EXPECT_EQ(server.files(QString()), QStringList{a});
}

TEST_F(FtpExchangeTest, TheTraceFileComesDownCheckedAndIsDeletedOnTheServer)
{
    ServerFile(QStringLiteral("in/trace.txt"), "1,2024-05-01,345\r\n2,2024-05-01,346\r\n");
    auto ftp = Exchange();
    EXPECT_TRUE(ftp->DownloadTraceDataFileFromFTPServer());
    QFile local(traceFile);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), QByteArray("1,2024-05-01,345\r\n2,2024-05-01,346\r\n"));
    EXPECT_TRUE(server.files(QStringLiteral("in")).isEmpty());
    // Nothing on the server now: the usual case, and nothing is said.
    EXPECT_FALSE(ftp->DownloadTraceDataFileFromFTPServer());
    EXPECT_TRUE(log->statusLines().isEmpty());
}

TEST_F(FtpExchangeTest, ATraceFileThatIsEmptyOrNoTraceFileStaysOnTheServer)
{
    WriteFile(QStringLiteral("CSV/trace.txt"), "1,2024-04-30,111\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool reported;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"binary", QByteArray("1,2024-05-01,3\0\x01\x02", 17), true},
        {"no trace record", QByteArray("hello world\r\nno separator here\r\n"), true},
        {"too large", QByteArray(FtpExchange::kMaxTraceFileBytes + 1, '1'), true},
        {"cut in its last record", QByteArray("1,2024-05-01,345\r\n2,2024-05-01,34"), true},
        {"cut after its last record's CR", QByteArray("1,2024-05-01,345\r\n2,2024-05-01,346\r"), true},
    };
    for (const Case& c : cases) {
        log->ClearStatus();
        ServerFile(QStringLiteral("in/trace.txt"), c.bytes);
        auto ftp = Exchange();
        EXPECT_FALSE(ftp->DownloadTraceDataFileFromFTPServer()) << c.name;
        EXPECT_EQ(server.files(QStringLiteral("in")), QStringList{QStringLiteral("trace.txt")}) << c.name;
        QFile local(traceFile);
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        EXPECT_EQ(local.readAll(), QByteArray("1,2024-04-30,111\r\n")) << c.name;
        EXPECT_EQ(!log->statusLines().isEmpty(), c.reported) << c.name;
        EXPECT_FALSE(QFileInfo::exists(traceFile + QStringLiteral(".download"))) << c.name;
    }
}

// A file that ends with its line break is whole, whatever its last line
// holds: a line the import refuses is the import's to report and leave out,
// as any other; the file's good records must not wait on the server for
// ever.
TEST_F(FtpExchangeTest, AFinishedTraceFileWhoseLastLineIsNoRecordComesDown)
{
    const QByteArray good = "1,2024-05-01,345\r\n2,2024-05-01,346\r\n";
    const struct {
        const char* name;
        QByteArray last;
    } cases[] = {
        {"a day 32", "3,2024-05-32,347\r\n"},
        {"a trailer with the separator", "END,2,OK\r\n"},
        {"a trailer without it", "EOF\r\n"},
        {"two fields", "3,2024-05-01\r\n"},
        {"blank lines after it", "3,2024-05-32,347\r\n  \r\n\r\n"},
        {"a line end alone", "3,2024-05-32,347\n"},
    };
    for (const auto& c : cases) {
        log->ClearStatus();
        ServerFile(QStringLiteral("in/trace.txt"), good + c.last);
        auto ftp = Exchange();
        EXPECT_TRUE(ftp->DownloadTraceDataFileFromFTPServer()) << c.name << ": " << ftp->lastError().toStdString();
        EXPECT_TRUE(server.files(QStringLiteral("in")).isEmpty()) << c.name;
        QFile local(traceFile);
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        EXPECT_EQ(local.readAll(), good + c.last) << c.name;
        EXPECT_TRUE(log->statusLines().isEmpty()) << c.name << ": " << Status().toStdString();
    }
}

TEST_F(FtpExchangeTest, ATraceFileTheServerWillNotDeleteIsReported)
{
    // A server that lets the file be read but not deleted: it would come
    // down again at every cycle, so the failed delete must be told.
    FtpServer readOnly;
    FtpServer::Options options;
    options.readOnly = true;
    StartServer(readOnly, QStringLiteral("127.0.0.2"), options);
    ServerFile(readOnly, QStringLiteral("in/trace.txt"), "1,2024-05-01,345\r\n");

    EXPECT_FALSE(Exchange()->DownloadTraceDataFileFromFTPServer());
    EXPECT_EQ(readOnly.files(QStringLiteral("in")), QStringList{QStringLiteral("trace.txt")});
    QFile local(traceFile);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), QByteArray("1,2024-05-01,345\r\n"));
    EXPECT_TRUE(Status().contains(QStringLiteral("cannot be deleted on the server"))) << Status().toStdString();
    EXPECT_FALSE(Status().contains(kPassword));
}

// A server of its own on another loopback address, holding the trace file
// in its "in" folder, for the hostile servers below.
class HostileServerTest : public FtpExchangeTest {
protected:
    void StartHostile(const FtpServer::Options& options, const QByteArray& traceBytes)
    {
        StartServer(hostile, QStringLiteral("127.0.0.3"), options);
        ServerFile(hostile, QStringLiteral("in/trace.txt"), traceBytes);
        WriteFile(QStringLiteral("CSV/trace.txt"), kOldTrace);
    }

    std::unique_ptr<FtpExchange> BoundExchange(int totalSeconds)
    {
        zd::ftp::Options options;
        options.timeoutSeconds = 3;
        options.totalSeconds = totalSeconds;
        return std::make_unique<FtpExchange>(folders, FtpSettings::Read(folders.ftpIni, log.get()), *log, *texts,
                                             options);
    }

    QByteArray LocalTrace() const
    {
        QFile local(traceFile);
        return local.open(QIODevice::ReadOnly) ? local.readAll() : QByteArray();
    }

    static QByteArray Records(int from, int to)
    {
        QByteArray bytes;
        const QByteArray day = QDate::currentDate().toString(Qt::ISODate).toLatin1();
        for (int n = from; n <= to; ++n)
            bytes += QByteArray::number(n) + ',' + day + ',' + QByteArray::number(300 + n) + "\r\n";
        return bytes;
    }

    const QByteArray kOldTrace = "1,2024-04-30,111\r\n";
    FtpServer hostile;
};

// A server that hands out a few bytes a second never trips the stall rule;
// the bound of the whole operation ends the fetch, and the upload too.
TEST_F(HostileServerTest, ADrippingServerHoldsATransferNoLongerThanTheBound)
{
    FtpServer::Options options;
    options.dripBytesPerSecond = 8;
    const QByteArray records = Records(1, 60);
    StartHostile(options, records);

    auto ftp = BoundExchange(2);
    EXPECT_FALSE(ftp->DownloadTraceDataFileFromFTPServer());
    EXPECT_TRUE(ftp->lastError().contains(QStringLiteral("time"), Qt::CaseInsensitive))
        << ftp->lastError().toStdString();
    // The cycle says that the file on the server did not come, and why.
    EXPECT_TRUE(Status().contains(QStringLiteral("was not taken"))) << Status().toStdString();
    EXPECT_TRUE(Status().contains(ftp->lastError())) << Status().toStdString();
    EXPECT_EQ(hostile.read(QStringLiteral("in/trace.txt")), records);
    EXPECT_EQ(LocalTrace(), kOldTrace);
    EXPECT_FALSE(QFileInfo::exists(traceFile + QStringLiteral(".download")));

    // Larger than what the sockets between them can hold, so the client
    // must wait for the server to read it.
    const QString name = Transaction(6);
    WriteFile(QStringLiteral("CSV/") + name, QByteArray(32 * 1024 * 1024, 'r'));
    ftp->UploadTransactionFiles({}, {});
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("CSV/") + name)));
    EXPECT_TRUE(Status().contains(QStringLiteral("could not be put"))) << Status().toStdString();
}

// The host is still writing the file: after the transfer the server gives a
// larger size than what came. Nothing is taken, the file stays there, and
// the cycle is told why.
TEST_F(HostileServerTest, AFileThatGrowsWhileItIsFetchedStaysOnTheServer)
{
    FtpServer::Options options;
    options.appendAfterSend = Records(3, 5);
    StartHostile(options, Records(1, 2));

    EXPECT_FALSE(BoundExchange(10)->DownloadTraceDataFileFromFTPServer());
    EXPECT_EQ(hostile.read(QStringLiteral("in/trace.txt")), Records(1, 5));
    EXPECT_EQ(LocalTrace(), kOldTrace);
    EXPECT_FALSE(QFileInfo::exists(traceFile + QStringLiteral(".download")));
    EXPECT_TRUE(Status().contains(QStringLiteral("was not taken"))) << Status().toStdString();
    EXPECT_TRUE(Status().contains(QStringLiteral("changed during the transfer"))) << Status().toStdString();
}

// A server that announces less than the file holds and sends only that: the
// size holds still, but the last record is cut inside its code, where it
// still reads as a record; only its missing line end shows the cut. The
// file stays on the server.
TEST_F(HostileServerTest, AFileCutAtTheSizeTheServerAnnouncedStaysOnTheServer)
{
    const QByteArray records = Records(1, 30);
    FtpServer::Options options;
    // "16,yyyy-mm-dd,3" of "16,yyyy-mm-dd,316\r\n".
    options.announceSize = Records(1, 15).size() + 15;
    ASSERT_EQ(records.mid(options.announceSize - 2, 4), QByteArray(",316"));
    StartHostile(options, records);

    EXPECT_FALSE(BoundExchange(10)->DownloadTraceDataFileFromFTPServer());
    EXPECT_EQ(hostile.read(QStringLiteral("in/trace.txt")), records);
    EXPECT_EQ(LocalTrace(), kOldTrace);
    EXPECT_TRUE(Status().contains(QStringLiteral("last line is not a complete record"))) << Status().toStdString();
}

// A server that announces, in its size and in its answer to the transfer,
// less than the file holds, at a record boundary: what it announced would
// read as a whole file, so only reading to the end of the data keeps the
// records behind it from being deleted unread.
TEST_F(HostileServerTest, AServerThatAnnouncesLessThanTheFileHoldsGivesItWhole)
{
    const QByteArray records = Records(1, 200);
    FtpServer::Options options;
    options.understateSize = Records(1, 101).size();
    StartHostile(options, records);

    auto ftp = BoundExchange(10);
    EXPECT_TRUE(ftp->DownloadTraceDataFileFromFTPServer()) << ftp->lastError().toStdString();
    EXPECT_EQ(LocalTrace().count('\n'), 200);
    EXPECT_TRUE(LocalTrace() == records);
    EXPECT_TRUE(hostile.files(QStringLiteral("in")).isEmpty());
    // The server did announce less.
    const QString said = QStringLiteral("213 %1").arg(options.understateSize);
    EXPECT_TRUE(hostile.log().contains(said)) << hostile.log().toStdString();
}

// The host appends a record between the checks of the size and the delete:
// while the file is fetched, or while what came is looked at. The file
// stays on the server and the local one as it was; the next cycle takes the
// whole file once, so every record arrives, and none twice.
TEST_F(HostileServerTest, ARecordWrittenBeforeTheDeleteStaysOnTheServer)
{
    const struct {
        const char* name;
        int afterSize;
        const char* why;
    } cases[] = {
        {"during the transfer", 1, "changed during the transfer"},
        {"after the transfer's check", 2, "changed after it was fetched"},
    };
    for (const auto& c : cases) {
        log->ClearStatus();
        FtpServer::Options options;
        options.appendAfterSize = c.afterSize;
        options.appendBytes = Records(3, 3);
        StartHostile(options, Records(1, 2));

        auto ftp = BoundExchange(10);
        EXPECT_FALSE(ftp->DownloadTraceDataFileFromFTPServer()) << c.name;
        EXPECT_EQ(hostile.read(QStringLiteral("in/trace.txt")), Records(1, 3)) << c.name;
        EXPECT_EQ(LocalTrace(), kOldTrace) << c.name;
        EXPECT_FALSE(QFileInfo::exists(traceFile + QStringLiteral(".download"))) << c.name;
        EXPECT_TRUE(Status().contains(QStringLiteral("was not taken"))) << c.name << ": " << Status().toStdString();
        EXPECT_TRUE(Status().contains(QString::fromLatin1(c.why))) << c.name << ": " << Status().toStdString();

        // The file holds still now: it comes whole, once, and goes.
        EXPECT_TRUE(ftp->DownloadTraceDataFileFromFTPServer()) << c.name << ": " << ftp->lastError().toStdString();
        EXPECT_EQ(LocalTrace(), Records(1, 3)) << c.name;
        EXPECT_TRUE(hostile.files(QStringLiteral("in")).isEmpty()) << c.name;
    }
}

TEST_F(FtpExchangeTest, ATraceFileNameWithoutAFolderNeverReachesTheServer)
{
    SetIni(folders.convertIni, "ConvertCunstomData", "TraceDataFileName", QStringLiteral("trace.txt"));
    EXPECT_FALSE(Exchange()->DownloadTraceDataFileFromFTPServer());
    EXPECT_FALSE(server.log().contains(QStringLiteral("USER"))) << server.log().toStdString();
}

TEST_F(FtpExchangeTest, TheLoginFileIsKeptToItsOwnerAndThePasswordNeverLogged)
{
    ASSERT_TRUE(QFile::setPermissions(folders.ftpIni, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    SetFtp(QStringLiteral("127.0.0.1"), QStringLiteral("shop"), QStringLiteral("wr0ng-Secret"), QStringLiteral("in"));
    auto ftp = Exchange();
    EXPECT_EQ(QFile::permissions(folders.ftpIni) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_TRUE(DayLog().contains(QStringLiteral("readable by its owner only")));

    Transaction(5);
    ftp->UploadTransactionFiles({}, {});
    EXPECT_TRUE(log->statusLines().last().contains(QStringLiteral("could not be put")));
    for (const QString& text : {DayLog(), ErrorLog(), log->statusLines().join(u'\n')}) {
        EXPECT_FALSE(text.contains(QStringLiteral("wr0ng-Secret")));
        EXPECT_FALSE(text.contains(kPassword));
    }
}

} // namespace
} // namespace tasktest
