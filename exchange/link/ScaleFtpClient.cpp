#include "exchange/link/ScaleFtpClient.h"

#include "common/DailyLog.h"
#include "common/FileHelpers.h"
#include "exchange/link/ScaleTargets.h"
#include "platform/codepage.h"
#include "platform/ftp.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

namespace zd::zoltlink {
namespace {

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

} // namespace

ScaleFtpClient::Sent ScaleFtpClient::PutFiles(const std::string& host, const FtpLogin& login,
                                              const std::vector<Put>& files, const Options& options)
{
    Sent sent;
    // Only a plain dotted address names a host: no text from a list may
    // turn the URL into another one.
    if (!IsDottedIPv4(QString::fromStdString(host))) {
        sent.error = "\"" + host + "\" is not an IPv4 address";
        return sent;
    }
    // Active mode: the scale connects back to the address of the control
    // connection. ASCII transfers, one STOR with the whole remote path.
    ftp::Options sessionOptions;
    sessionOptions.timeoutSeconds = options.connectTimeoutSeconds;
    sessionOptions.activeMode = true;
    sessionOptions.asciiTransfers = true;
    // Without a bound of the whole put, a scale that reads a few KB a second
    // (never stalling) would hold every scale after it for half an hour.
    sessionOptions.totalSeconds = static_cast<int>(std::min<qint64>(3LL * options.connectTimeoutSeconds, INT_MAX));
    sessionOptions.minBytesPerSecond = options.minBytesPerSecond;
    ftp::Session session(host, {login.userName, login.password}, sessionOptions);
    for (const Put& file : files) {
        std::string text;
        if (!readAsText(file.localPath, &text)) {
            sent.error = "cannot read " + file.localPath;
            return sent;
        }
        if (!session.PutBytes(text, file.remotePath)) {
            sent.cut = session.TimedOut();
            sent.error = session.Error();
            if (sent.cut)
                sent.error += " (" + std::to_string(text.size()) + " bytes, at no fewer than " +
                              std::to_string(options.minBytesPerSecond) + " bytes a second)";
            return sent;
        }
        ++sent.put;
    }
    return sent;
}

qint16 ScaleFtpClient::FtpPutScaleFile(const std::string& host, const FtpLogin& login, const std::string& remotePath,
                                       const std::string& localPath, const Options& options, std::string* error)
{
    const Sent sent = PutFiles(host, login, {{localPath, remotePath}}, options);
    if (error)
        *error = sent.error;
    return sent.put == 1 ? 0 : -1;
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
    FileHelpers::KeepToOwner(path, log);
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
    const qint32 rate = LeadingWhole(
        ini::readString(mainIni, QStringLiteral("KVZTCP"), QStringLiteral("FTPMinBytesPerSecond"), QString(), 255));
    options.minBytesPerSecond = rate > 0 ? rate : kDefaultMinBytesPerSecond;
    return options;
}

} // namespace zd::zoltlink
