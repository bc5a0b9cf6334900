/*
 * Runs puts, fetches, size queries and deletes through one libcurl easy handle, which a session
 * creates on first use and keeps, with its connection, until it is destroyed. An operation calls
 * begin, which checks host and path and sets the common options, then adds its own options and
 * calls perform, which blocks until curl is done. That order matters, because begin clears
 * whatever was set before it. Data passes through callbacks that read from a Source or write to a
 * Sink on the operation's stack.
 */
#include "platform/ftp.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace zd::ftp {
namespace {

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Every byte but the unreserved ones and "/" is escaped; a leading "/"
// becomes "%2F", so that curl sends an absolute path as it stands.
std::string urlPath(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Through unsigned char a byte of 0x80 or more stays positive, so c >> 4 below is an index
        // from 0 to 15. "/in/a b.txt" gives "%2Fin/a%20b.txt".
        const auto c = static_cast<unsigned char>(path[i]);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || (c == '/' && i > 0);
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

// Where an upload takes its bytes from: file when it is set, else bytes, with at counting those
// already handed over. Both are borrowed and must outlive the perform call.
struct Source {
    const std::string* bytes = nullptr;
    std::FILE* file = nullptr;
    std::size_t at = 0;
};

std::size_t readSource(char* out, std::size_t size, std::size_t count, void* data)
{
    auto* source = static_cast<Source*>(data);
    if (source->file)
        return std::fread(out, 1, size * count, source->file);
    const std::size_t n = std::min(size * count, source->bytes->size() - source->at);
    std::memcpy(out, source->bytes->data() + source->at, n);
    source->at += n;
    return n;
}

struct Sink {
    std::FILE* file = nullptr;
    std::int64_t written = 0;
    std::int64_t maxBytes = -1;
    bool tooLarge = false;
};

std::size_t writeSink(char* in, std::size_t size, std::size_t count, void* data)
{
    auto* sink = static_cast<Sink*>(data);
    const std::size_t n = size * count;
    // The check comes before the write, so the file never holds more than maxBytes. With maxBytes
    // 100 and 90 written, a block of 10 still passes, while a block of 11 is refused whole.
    if (sink->maxBytes >= 0 && sink->written + static_cast<std::int64_t>(n) > sink->maxBytes) {
        // Anything short of n ends the transfer.
        sink->tooLarge = true;
        return 0;
    }
    sink->written += static_cast<std::int64_t>(n);
    return std::fwrite(in, 1, n, sink->file);
}

// What an operation without a transfer gets back (the size and date lines
// of a size query) goes nowhere, not to standard output.
std::size_t discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

} // namespace

// Curl keeps pointers to quote and errorBuffer without copying them, so both must stay in place as
// long as the easy handle can use them; the destructor therefore cleans up curl first.
struct Session::Handle {
    CURL* curl = nullptr;
    curl_slist* quote = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

Session::Session(std::string host, Login login, Options options)
    : m_host(std::move(host)), m_login(std::move(login)), m_options(options)
{
}

Session::~Session()
{
    if (!m_handle)
        return;
    if (m_handle->curl)
        curl_easy_cleanup(m_handle->curl);
    curl_slist_free_all(m_handle->quote);
    delete m_handle;
}

// The host goes into the URL unescaped, so begin must check it before building one. "scale-1"
// passes; "host:21" and "user@host" fail on ":" and "@".
bool Session::ValidHost(const std::string& host)
{
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
        return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

bool Session::ValidRemotePath(const std::string& path)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as a control character.
    return !path.empty() &&
           std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Sets the handle up for one operation on the path. The handle keeps its
// connection between operations; only its options are set anew.
bool Session::begin(const std::string& remotePath, std::int64_t payloadBytes)
{
    m_error.clear();
    m_timedOut = false;
    m_boundMs = 0;
    if (!ValidHost(m_host)) {
        m_error = "\"" + m_host + "\" is not a host name";
        return false;
    }
    if (!remotePath.empty() && !ValidRemotePath(remotePath)) {
        m_error = "the remote path holds a control character";
        return false;
    }
    initCurl();
    if (!m_handle) {
        m_handle = new Handle;
        m_handle->curl = curl_easy_init();
    } else if (m_handle->curl) {
        // Drops the options of the last operation, such as CURLOPT_UPLOAD and the pointers to its
        // Source or Sink, which are gone by now.
        curl_easy_reset(m_handle->curl);
    }
    CURL* curl = m_handle->curl;
    if (!curl) {
        m_error = "the FTP client could not be set up";
        return false;
    }
    curl_slist_free_all(m_handle->quote);
    m_handle->quote = nullptr;
    m_handle->errorBuffer[0] = '\0';

    const std::string url = "ftp://" + m_host + ":" + std::to_string(m_options.port) + "/" + urlPath(remotePath);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_handle->errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (!m_login.userName.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_login.userName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_login.password.c_str());
    }
    // The whole path goes with each command, as the caller gave it.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    if (m_options.activeMode) {
        // The server connects back to the address of the control connection;
        // PORT, as older servers and the scales expect, no EPRT first.
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
    }
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, m_options.asciiTransfers ? 1L : 0L);
    const long timeoutMs = static_cast<long>(m_options.timeoutSeconds) * 1000L;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(m_options.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_options.stallSeconds));
    // The seconds for a put are rounded up: with totalSeconds 60, minBytesPerSecond 1000 and 2500
    // bytes, (2500 + 999) / 1000 adds 3, so the bound is 63000 ms. The cap before the
    // multiplication keeps the product within a long.
    if (m_options.totalSeconds > 0) {
        std::int64_t seconds = m_options.totalSeconds;
        if (m_options.minBytesPerSecond > 0 && payloadBytes > 0)
            seconds += (payloadBytes + m_options.minBytesPerSecond - 1) / m_options.minBytesPerSecond;
        m_boundMs = static_cast<long>(std::min<std::int64_t>(seconds, LONG_MAX / 1000) * 1000);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_boundMs);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &discard);
    return true;
}

// Needs a begin that succeeded, since the handle is used unchecked. The text in what only starts
// the error message.
bool Session::perform(const std::string& what)
{
    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(m_handle->curl);
    if (code == CURLE_OK)
        return true;
    // The connection's own time-outs give the same code well before the
    // whole bound has passed.
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // With a bound of 63000 ms, a connection attempt given up after 10 s has the same code, but
    // 10000 is below the bound and m_timedOut stays false.
    m_timedOut = code == CURLE_OPERATION_TIMEDOUT && m_boundMs > 0 && took >= m_boundMs;
    m_error = what + ": " + (m_handle->errorBuffer[0] ? m_handle->errorBuffer : curl_easy_strerror(code));
    return false;
}

bool Session::PutBytes(const std::string& bytes, const std::string& remotePath)
{
    if (!begin(remotePath, static_cast<std::int64_t>(bytes.size())))
        return false;
    Source source{&bytes, nullptr, 0};
    curl_easy_setopt(m_handle->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_READFUNCTION, &readSource);
    curl_easy_setopt(m_handle->curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(m_handle->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    return perform(remotePath);
}

bool Session::PutFile(const std::string& localPath, const std::string& remotePath)
{
    FilePtr in(std::fopen(localPath.c_str(), "rb"), &std::fclose);
    struct stat status {};
    if (!in || ::fstat(fileno(in.get()), &status) != 0) {
        m_error = "cannot read " + localPath;
        return false;
    }
    if (!begin(remotePath, static_cast<std::int64_t>(status.st_size)))
        return false;
    Source source{nullptr, in.get(), 0};
    // No size is announced to curl, so the upload ends where fread does; the size from fstat only
    // sets the time bound.
    curl_easy_setopt(m_handle->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_READFUNCTION, &readSource);
    curl_easy_setopt(m_handle->curl, CURLOPT_READDATA, &source);
    if (!perform(remotePath))
        return false;
    // On a read error fread comes back short, which curl takes as the end of the file. A perform
    // that succeeded may then have sent only part of it, and ferror tells.
    if (std::ferror(in.get())) {
        m_error = "cannot read " + localPath;
        return false;
    }
    return true;
}

bool Session::Get(const std::string& remotePath, const std::string& localPath, std::int64_t maxBytes)
{
    if (!begin(remotePath))
        return false;
    const std::string partPath = localPath + ".part";
    FilePtr out(std::fopen(partPath.c_str(), "wb"), &std::fclose);
    if (!out) {
        m_error = "cannot write " + partPath;
        return false;
    }
    Sink sink{out.get(), 0, maxBytes, false};
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, &writeSink);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEDATA, &sink);
    // Without it curl asks SIZE first and ends the transfer once that many
    // bytes came: a server that gives less than the file holds would have
    // the rest silently left behind.
    curl_easy_setopt(m_handle->curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    const bool fetched = perform(remotePath);
    // A refused block reaches perform as a plain write error; this text replaces that one with the
    // real reason.
    if (sink.tooLarge)
        m_error = remotePath + ": the file holds more than " + std::to_string(maxBytes) + " bytes";
    // The data must be on disk before the rename, or a power cut could leave the new name on an
    // incomplete file. fflush comes first because fsync does not see the stdio buffer.
    const bool written = std::fflush(out.get()) == 0 && !std::ferror(out.get()) && ::fsync(fileno(out.get())) == 0;
    out.reset();
    if (fetched && !written)
        m_error = "cannot write " + partPath;
    // The rename is tried only after a complete fetch and write. The inner test picks out a failed
    // rename, as the other failures have set their text already.
    if (!fetched || !written || std::rename(partPath.c_str(), localPath.c_str()) != 0) {
        if (fetched && written)
            m_error = "cannot replace " + localPath;
        std::remove(partPath.c_str());
        return false;
    }
    return true;
}

std::optional<std::int64_t> Session::Size(const std::string& remotePath)
{
    if (!begin(remotePath))
        return std::nullopt;
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    if (!perform(remotePath))
        return std::nullopt;
    curl_off_t length = -1;
    // A negative length means that curl got no size; 0 is a valid answer, for an empty file.
    if (curl_easy_getinfo(m_handle->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) {
        m_error = remotePath + ": the server gives no size";
        return std::nullopt;
    }
    return static_cast<std::int64_t>(length);
}

// The path goes raw into a DELE command, where a line break would start a second command. It is
// checked here because begin gets an empty path, which it lets through, and never sees this one.
bool Session::Delete(const std::string& remotePath)
{
    if (!ValidRemotePath(remotePath)) {
        m_error = "the remote path holds a control character";
        return false;
    }
    if (!begin(std::string()))
        return false;
    m_handle->quote = curl_slist_append(nullptr, ("DELE " + remotePath).c_str());
    curl_easy_setopt(m_handle->curl, CURLOPT_QUOTE, m_handle->quote);
    // The URL names only the login folder, and without this option curl would go on to list that
    // folder after the command.
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    return perform(remotePath);
}

} // namespace zd::ftp
