#pragma once
// FTP through libcurl, our stand-in for the Windows FTP client functions.
// One Session is one login to one server: its operations share one control
// connection, opened by the first of them and closed with the session.
// Plain C++ data in and out, so that a session can run off the window
// thread; one session is used by one thread at a time.
//
// Remote paths are FTP paths as the server takes them: relative to the login
// folder ("CSV/PLU.CSV") or absolute ("/in/trace.txt"). The login goes to
// the server in options of its own, never in a URL, and never appears in an
// error text. Proxy settings of the environment are not used.
#include <cstdint>
#include <optional>
#include <string>

namespace zd::ftp {

struct Login {
    std::string userName;   // empty: an anonymous login
    std::string password;
};

struct Options {
    int port = 21;
    // Bound of the connection set-up, of each wait for an answer of the
    // server and, in active mode, of the server's connection back.
    int timeoutSeconds = 10;
    // A transfer ends when fewer than 1 byte a second moved for this long.
    int stallSeconds = 30;
    // Bound of one whole operation, its transfer included, so that a server
    // that sends a few bytes a second (never stalling) cannot keep the caller
    // for as long as it likes; 0 leaves only the bounds above.
    int totalSeconds = 0;
    // With totalSeconds, a put is given one second more for every this many
    // bytes it sends: a large file on a slow but healthy link still goes,
    // while a server that takes it slower than this is cut. 0: every put
    // has totalSeconds alone.
    int minBytesPerSecond = 0;
    // PORT (the server connects back) instead of passive mode.
    bool activeMode = false;
    // ASCII transfers instead of binary ones.
    bool asciiTransfers = false;
};

class Session {
public:
    Session(std::string host, Login login, Options options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A host is a dotted address or a name of letters, digits, "." and "-":
    // nothing that could turn the URL into another one.
    static bool ValidHost(const std::string& host);
    // A remote path holds no control character (a line break would end the
    // command early) and is not empty.
    static bool ValidRemotePath(const std::string& path);

    // Puts the bytes, or the local file as it is, under the remote path.
    bool PutBytes(const std::string& bytes, const std::string& remotePath);
    bool PutFile(const std::string& localPath, const std::string& remotePath);
    // Fetches the remote file into the local path, up to the end of the
    // server's data whatever size the server announced (a server may give
    // less than the file holds). The bytes go to a file of their own beside
    // it first, which replaces the local file only once the transfer is
    // complete, so a failed fetch leaves the old file as it was. With
    // maxBytes at 0 or above, a file that holds more fails the fetch.
    bool Get(const std::string& remotePath, const std::string& localPath, std::int64_t maxBytes = -1);
    // The size of the remote file as the server reports it; nullopt when
    // the server does not know the file or the session failed.
    std::optional<std::int64_t> Size(const std::string& remotePath);
    bool Delete(const std::string& remotePath);

    // Why the last operation failed.
    const std::string& Error() const { return m_error; }
    // Whether the last operation failed because it ran out of its whole
    // bound (totalSeconds, and for a put the seconds its size adds).
    bool TimedOut() const { return m_timedOut; }

private:
    struct Handle;
    // payloadBytes: what a put sends, for its bound.
    bool begin(const std::string& remotePath, std::int64_t payloadBytes = 0);
    bool perform(const std::string& what);

    std::string m_host;
    Login m_login;
    Options m_options;
    Handle* m_handle = nullptr;
    std::string m_error;
    long m_boundMs = 0;
    bool m_timedOut = false;
};

} // namespace zd::ftp
