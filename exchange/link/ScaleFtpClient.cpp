#include "exchange/link/ScaleFtpClient.h"

#include "common/DailyLog.h"
#include "exchange/link/ScaleTargets.h"
#include "platform/codepage.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace zd::zoltlink {
namespace {

// A stalled transfer ends when fewer than 1 byte a second moved for this long.
constexpr long kStallSeconds = 30;

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// The text of a file as an ASCII transfer hands it over: lines ending in LF,
// which the client sends as CR LF, the network's line end, and the server
// stores in its own form. Sent as it lies, a CR LF would arrive as CR CR LF.
bool readAsText(const std::string& path, std::string* text)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in)
        return false;
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        bytes.append(buffer, n);
    if (std::ferror(in.get()))
        return false;
    text->clear();
    text->reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text->push_back(bytes[i]);
    }
    return true;
}

struct Source {
    const std::string* text = nullptr;
    std::size_t at = 0;
};

std::size_t readSource(char* out, std::size_t size, std::size_t count, void* data)
{
    auto* source = static_cast<Source*>(data);
    const std::size_t n = std::min(size * count, source->text->size() - source->at);
    std::memcpy(out, source->text->data() + source->at, n);
    source->at += n;
    return n;
}

// Sets up a handle for puts to one host. The login goes in options of its
// own, never in the URL, so that no URL ever carries it.
void configure(CURL* curl, const FtpLogin& login, const ScaleFtpClient::Options& options, char* errorBuffer)
{
    const long timeoutMs = static_cast<long>(options.connectTimeoutSeconds) * 1000L;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // The scales are on the shop's network: proxy variables of the
    // environment must not divert the data or the login.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (!login.userName.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.userName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, login.password.c_str());
    }
    // Active mode: the scale connects back to the address of the control
    // connection. ASCII transfers, one STOR with the whole remote path.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    // PORT, as the scales have always been spoken to; no EPRT first.
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 1L);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(options.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
}

} // namespace

std::size_t ScaleFtpClient::PutFiles(const std::string& host, const FtpLogin& login, const std::vector<Put>& files,
                                     const Options& options, std::string* error)
{
    initCurl();
    // Only a plain dotted address names a host: no text from a list may
    // turn the URL into another one.
    if (!IsDottedIPv4(QString::fromStdString(host))) {
        if (error)
            *error = "\"" + host + "\" is not an IPv4 address";
        return 0;
    }
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        if (error)
            *error = "the FTP client could not be set up";
        return 0;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    configure(curl.get(), login, options, errorBuffer);

    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &readSource);
    std::size_t put = 0;
    for (const Put& file : files) {
        std::string text;
        if (!readAsText(file.localPath, &text)) {
            if (error)
                *error = "cannot read " + file.localPath;
            return put;
        }
        Source source{&text, 0};
        const std::string url = "ftp://" + host + "/" + file.remotePath;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_READDATA, &source);
        errorBuffer[0] = '\0';
        const CURLcode code = curl_easy_perform(curl.get());
        if (code != CURLE_OK) {
            if (error)
                *error = file.remotePath + ": " + (errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
            return put;
        }
        ++put;
    }
    return put;
}

qint16 ScaleFtpClient::FtpPutScaleFile(const std::string& host, const FtpLogin& login, const std::string& remotePath,
                                       const std::string& localPath, const Options& options, std::string* error)
{
    return PutFiles(host, login, {{localPath, remotePath}}, options, error) == 1 ? 0 : -1;
}

QString ScaleFtpClient::LoginFile(const QString& rootFolder)
{
    return paths::join(rootFolder, QStringLiteral("ScaleFTP.ini"));
}

FtpLogin ScaleFtpClient::ReadLogin(const QString& rootFolder, const DailyLog* log)
{
    const QString path = LoginFile(rootFolder);
    FtpLogin login;
    if (!QFile::exists(path))
        return login;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    if (QFile::permissions(path) & others) {
        const bool tightened =
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        if (log)
            log->Do_Log(tightened ? QStringLiteral("%1 could be read by other users; it is now readable by its owner "
                                                   "only.")
                                        .arg(path)
                                  : QStringLiteral("%1 can be read by other users and could not be made its owner's "
                                                   "only.")
                                        .arg(path));
    }
    const QString section = QStringLiteral("ScaleFTP");
    // Sent in the ANSI code page, as every text of the Windows suite was.
    login.userName =
        codepage::toAnsi(ini::readString(path, section, QStringLiteral("FTPUserName"), QString(), 255)).toStdString();
    login.password =
        codepage::toAnsi(ini::readString(path, section, QStringLiteral("FTPPassword"), QString(), 255)).toStdString();
    return login;
}

ScaleFtpClient::Options ScaleFtpClient::ReadOptions(const QString& mainIni)
{
    Options options;
    const qint32 seconds = LeadingWhole(
        ini::readString(mainIni, QStringLiteral("KVZTCP"), QStringLiteral("FTPConnectTimeOut"), QString(), 255));
    options.connectTimeoutSeconds = seconds > 0 ? seconds : kDefaultConnectTimeOutSeconds;
    return options;
}

} // namespace zd::zoltlink
