#include "exchange/link/ScaleFtpClient.h"

#include "common/DailyLog.h"
#include "common/FileHelpers.h"
#include "exchange/link/ScaleTargets.h"
#include "platform/codepage.h"
#include "platform/ftp.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QFile>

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

std::size_t ScaleFtpClient::PutFiles(const std::string& host, const FtpLogin& login, const std::vector<Put>& files,
                                     const Options& options, std::string* error)
{
    // Only a plain dotted address names a host: no text from a list may
    // turn the URL into another one.
    if (!IsDottedIPv4(QString::fromStdString(host))) {
        if (error)
            *error = "\"" + host + "\" is not an IPv4 address";
        return 0;
    }
    // Active mode: the scale connects back to the address of the control
    // connection. ASCII transfers, one STOR with the whole remote path.
    ftp::Options sessionOptions;
    sessionOptions.timeoutSeconds = options.connectTimeoutSeconds;
    sessionOptions.activeMode = true;
    sessionOptions.asciiTransfers = true;
    ftp::Session session(host, {login.userName, login.password}, sessionOptions);
    std::size_t put = 0;
    for (const Put& file : files) {
        std::string text;
        if (!readAsText(file.localPath, &text)) {
            if (error)
                *error = "cannot read " + file.localPath;
            return put;
        }
        if (!session.PutBytes(text, file.remotePath)) {
            if (error)
                *error = session.Error();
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
    return options;
}

} // namespace zd::zoltlink
