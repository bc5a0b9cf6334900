#pragma once
// A real FTP server for a test: pyftpdlib (tests/support/ftpserver.py) on one
// loopback address, one user, a home folder of its own holding a writable
// "CSV" folder, as the FTP server of one RZ7700 scale. One object per
// simulated scale; a scale whose server is down simply has none.
//
//   zd::test::FtpServer scale;
//   QString error;
//   ASSERT_TRUE(scale.start({QStringLiteral("127.0.0.5")}, &error)) << error.toStdString();
//   ... put files ...
//   EXPECT_EQ(scale.files(), QStringList{...});
//
// The server listens on port 21 unless told otherwise, which needs the right
// to bind low ports (root, as CI runs). It logs every command and answer;
// log() gives what it logged so far. It ends with the object, and by itself
// when the test process ends.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

namespace zd::test {

class FtpServer {
public:
    struct Options {
        QString address;                        // 127.0.0.N
        int port = 21;
        QString user = QStringLiteral("scale"); // empty: anonymous logins
        QString password = QStringLiteral("secret");
        bool readOnly = false;                  // takes the login, refuses every file
        bool csvFolder = true;                  // the home holds a "CSV" folder
        int loginDelayMs = 0;                   // a slow scale: the login waits this long
        // Hostile servers: one that hands files out (and takes them) this
        // many bytes a second; one whose SIZE gives this many bytes and that
        // sends no more; one whose host appends these bytes to a file once it
        // was sent (the file grows while it is fetched).
        int dripBytesPerSecond = 0;
        qint64 announceSize = -1;
        QByteArray appendAfterSend{};
        // One whose SIZE and answer to RETR give this many bytes while RETR
        // sends the whole file.
        qint64 understateSize = -1;
        // One whose host appends appendBytes to a file right after the
        // server answered the appendAfterSize-th SIZE of it (1: the first):
        // a record written between the client's checks.
        int appendAfterSize = 0;
        QByteArray appendBytes{};
    };

    FtpServer();
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Starts the server and waits (at most 15 s) until it listens. False,
    // with the server's own words in *error, when it does not.
    bool start(const Options& options, QString* error = nullptr);
    void stop();
    bool running() const;

    QString home() const;
    // The names of the files in a folder of the home, sorted.
    QStringList files(const QString& folder = QStringLiteral("CSV")) const;
    QByteArray read(const QString& relative) const;
    QString log() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_home;
    QString m_logPath;
};

} // namespace zd::test
