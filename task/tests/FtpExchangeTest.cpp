// The task's FTP exchange against a real FTP server on 127.0.0.1: the
// transaction files go up and leave the CSV folder once the server took
// them, a refused one stays; the trace data file comes down, is checked and
// is deleted on the server; the login never reaches a log.
#include "TaskFixture.h"

#include "task/core/FtpExchange.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"
#include "tests/support/FtpServer.h"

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
        FtpServer::Options options;
        options.address = QStringLiteral("127.0.0.1");
        options.user = QStringLiteral("shop");
        options.password = kPassword;
        options.csvFolder = false;
        QString error;
        ASSERT_TRUE(server.start(options, &error)) << error.toStdString();
        ASSERT_TRUE(QDir(server.home()).mkdir(QStringLiteral("in")));
        SetFtp(QStringLiteral("127.0.0.1"), QStringLiteral("shop"), kPassword, QStringLiteral("in"));
        traceFile = root.file(QStringLiteral("CSV/trace.txt"));
        SetIni(folders.convertIni, "ConvertCunstomData", "TraceDataFileName", traceFile);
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

    void ServerFile(const QString& relative, const QByteArray& bytes)
    {
        QFile f(QDir(server.home()).filePath(relative));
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

TEST_F(FtpExchangeTest, ATraceFileTheServerWillNotDeleteIsReported)
{
    // A server that lets the file be read but not deleted: it would come
    // down again at every cycle, so the failed delete must be told.
    FtpServer readOnly;
    FtpServer::Options options;
    options.address = QStringLiteral("127.0.0.2");
    options.user = QStringLiteral("shop");
    options.password = kPassword;
    options.csvFolder = false;
    options.readOnly = true;
    QString error;
    ASSERT_TRUE(readOnly.start(options, &error)) << error.toStdString();
    ASSERT_TRUE(QDir(readOnly.home()).mkdir(QStringLiteral("in")));
    QFile remote(QDir(readOnly.home()).filePath(QStringLiteral("in/trace.txt")));
    ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
    remote.write("1,2024-05-01,345\r\n");
    remote.close();
    SetFtp(QStringLiteral("127.0.0.2"), QStringLiteral("shop"), kPassword, QStringLiteral("in"));

    EXPECT_FALSE(Exchange()->DownloadTraceDataFileFromFTPServer());
    EXPECT_EQ(readOnly.files(QStringLiteral("in")), QStringList{QStringLiteral("trace.txt")});
    QFile local(traceFile);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), QByteArray("1,2024-05-01,345\r\n"));
    EXPECT_TRUE(Status().contains(QStringLiteral("cannot be deleted on the server"))) << Status().toStdString();
    EXPECT_FALSE(Status().contains(kPassword));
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
