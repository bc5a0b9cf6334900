#pragma once
// Puts files on the FTP server of an RZ7700 scale: active mode, ASCII
// transfers, the default FTP port, as the scales expect. Plain C++ data in
// and out, so that the puts can run off the window thread.
//
// The login is one pair of settings for all scales of the model, kept apart
// from the other settings in "ScaleFTP.ini" in the root folder (section
// [ScaleFTP], keys FTPUserName and FTPPassword), a file readable by its
// owner only. An empty user name logs in anonymously. The login never
// appears in a log or an error text. Proxy settings of the environment are
// not used: the scales are on the shop's own network.
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace zd {
class DailyLog;
}

namespace zd::zoltlink {

struct FtpLogin {
    std::string userName;
    std::string password;
};

class ScaleFtpClient {
public:
    static constexpr int kDefaultConnectTimeOutSeconds = 10;
    static constexpr int kDefaultMinBytesPerSecond = 32 * 1024;

    struct Options {
        // Bound of the connection set-up, of the scale's connection back in
        // active mode and of each wait for an answer of the server.
        int connectTimeoutSeconds = kDefaultConnectTimeOutSeconds;
        // Each put as a whole is bounded too: three connect time-outs (the
        // set-up, the login and the connection back) and one second for
        // every this many bytes of the file. A scale that takes a file more
        // slowly is cut, and the scales after it are served.
        int minBytesPerSecond = kDefaultMinBytesPerSecond;
    };

    struct Sent {
        std::size_t put = 0;  // files put, in order
        std::string error;    // why the next one failed
        bool cut = false;     // it ran past its bound
    };

    // One file to put: the local path and the remote path ("CSV/...").
    struct Put {
        std::string localPath;
        std::string remotePath;
    };

    // Puts the files in order over one connection to the host. Stops at the
    // first put that fails, so that nothing is put after a failed file (a
    // marker must never announce a file that did not arrive).
    static Sent PutFiles(const std::string& host, const FtpLogin& login, const std::vector<Put>& files,
                         const Options& options);

    // One put: 0 when the file was put, -1 when it was not.
    static qint16 FtpPutScaleFile(const std::string& host, const FtpLogin& login, const std::string& remotePath,
                                  const std::string& localPath, const Options& options, std::string* error);

    // The login from "<root>/ScaleFTP.ini". A file that others may read is
    // made its owner's only; that is logged, the values never are.
    static FtpLogin ReadLogin(const QString& rootFolder, const DailyLog* log);
    static QString LoginFile(const QString& rootFolder);

    // [KVZTCP] FTPConnectTimeOut (seconds) and FTPMinBytesPerSecond of the
    // main settings file.
    static Options ReadOptions(const QString& mainIni);
};

} // namespace zd::zoltlink
