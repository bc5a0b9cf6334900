/*
 * Turns a tool into a start request and carries that request out, with no state kept between
 * calls. Fixed tools get their paths composed without a look at the disk, while user tools are
 * checked first and give no request when nothing suitable is found. Starting checks the file
 * again, since it may have gone in the meantime, and then either launches a detached process or
 * hands the document to the desktop.
 */
#include "desk/tools/ProgramStarter.h"

#include "common/FileHelpers.h"
#include "desk/main/CommandCatalog.h"
#include "platform/paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zd::desk {

StartRequest ProgramStarter::fixedTool(const FixedTool& tool, const QString& programFolder, const QString& rootFolder)
{
    StartRequest r;
    const QString folder = tool.inRootFolder ? rootFolder : programFolder;
    r.path = QDir::cleanPath(QFileInfo(paths::join(folder, tool.program)).absoluteFilePath());
    // A program of the root lies in a folder of its own there and starts in it.
    r.workingDir = tool.inRootFolder ? QFileInfo(r.path).absolutePath() : programFolder;
    return r;
}

std::optional<StartRequest> ProgramStarter::userTool(const ToolEntry& tool)
{
    const QString cmdLine = FileHelpers::slashes(tool.cmdLine);
    if (cmdLine.isEmpty())
        return std::nullopt;
    StartRequest r;
    // Only the closing separator selects the folder branch; UserTools::LoadToolMenuEntries appends
    // it when the configured path is a directory.
    if (cmdLine.endsWith(u'/')) {
        // A folder counts when it holds an ordinary, visible file.
        if (!FileHelpers::FileExists(cmdLine + u'*'))
            return std::nullopt;
        r.kind = StartRequest::Kind::Document;
        // Cleaning drops the closing separator, so "/home/docs/" becomes "/home/docs".
        r.path = QDir::cleanPath(QFileInfo(cmdLine).absoluteFilePath());
        return r;
    }
    const QFileInfo file(cmdLine);
    // FileExists also takes patterns, as the folder check shows, so isFile makes sure that the
    // text itself names one ordinary file.
    if (!FileHelpers::FileExists(cmdLine) || !file.isFile())
        return std::nullopt;
    r.path = file.absoluteFilePath();
    if (file.isExecutable()) {
        r.kind = StartRequest::Kind::Program;
        r.arguments = QProcess::splitCommand(tool.parameters);
        r.workingDir = FileHelpers::slashes(tool.workingDir);
    } else {
        r.kind = StartRequest::Kind::Document;
    }
    return r;
}

bool ProgramStarter::present(const StartRequest& request)
{
    const QFileInfo file(request.path);
    // A document may be a folder, so existing is enough; a program must be a file with execute
    // permission.
    return request.kind == StartRequest::Kind::Document ? file.exists() : file.isFile() && file.isExecutable();
}

bool ProgramStarter::start(const StartRequest& request, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!present(request))
        return fail(QStringLiteral("%1 is missing or cannot be run.").arg(request.path));
    if (request.kind == StartRequest::Kind::Document) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(request.path)))
            return fail(QStringLiteral("No application opens %1.").arg(request.path));
        return true;
    }
    QProcess process;
    process.setProgram(request.path);
    process.setArguments(request.arguments);
    // Left unset, the new process inherits the working folder of this one.
    if (!request.workingDir.isEmpty())
        process.setWorkingDirectory(request.workingDir);
    // A detached process does not depend on the local QProcess object, which may go out of scope
    // right after.
    if (!process.startDetached())
        return fail(QStringLiteral("%1 cannot be started: %2").arg(request.path, process.errorString()));
    return true;
}

} // namespace zd::desk
