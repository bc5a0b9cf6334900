#pragma once
// Starting the suite's other programs and the user's tools from the Tool
// menu. A program is started by its absolute path with a list of arguments,
// never through a shell, and is neither waited for nor watched; a document
// or a folder is opened in the application the desktop gives it.
#include "desk/tools/UserTools.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zd::desk {

struct FixedTool;

struct StartRequest {
    enum class Kind { Program, Document };
    Kind kind = Kind::Program;
    QString path;            // absolute
    QStringList arguments;
    QString workingDir;      // empty: the working folder of the main program

    bool operator==(const StartRequest&) const = default;
};

class ProgramStarter {
public:
    // Starts the request; false with the reason when it cannot be started.
    using Launcher = std::function<bool(const StartRequest& request, QString* error)>;

    // The suite's program of a fixed tool: its file in the program folder,
    // started there; the background task lies in and starts in the root's
    // "BGD" folder.
    static StartRequest fixedTool(const FixedTool& tool, const QString& programFolder, const QString& rootFolder);

    // A user tool as configured: its command line with its parameters
    // (split as a command line is, quotes keeping blanks together) and
    // working folder. nullopt when the command line names no ordinary
    // visible file, nor a folder holding one.
    static std::optional<StartRequest> userTool(const ToolEntry& tool);

    // Whether the file a request names is there to start.
    static bool present(const StartRequest& request);

    // Starts a program detached (QProcess, no shell) or opens a document.
    static bool start(const StartRequest& request, QString* error);
};

} // namespace zd::desk
