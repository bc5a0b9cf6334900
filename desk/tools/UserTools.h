#pragma once
// The user's own tools of the Tool menu, kept in "Zoltdesk.INI": the key
// ToolsCount of section Setting, and one section "Tools-<n>" per tool (n from
// 1, the tool's place in the menu) with the keys MenuItemName, CmdLine,
// Parameters, WorkingDir and IconFileName. Tool n is offered as command
// 167 + n. Sections above ToolsCount are ignored and never removed.
#include <QString>

#include <vector>

namespace zd::desk {

struct ToolEntry {
    QString menuItemName;
    QString cmdLine;       // the program, document or folder to open
    QString parameters;
    QString workingDir;
    QString iconFileName;

    bool operator==(const ToolEntry&) const = default;
};

class UserTools {
public:
    // Command 167 + n runs tool n; the commands end at 360.
    static constexpr int kCommandBase = 167;
    static constexpr int kLastCommand = 360;
    static constexpr int kMaxTools = kLastCommand - kCommandBase;   // 193
    // Every value is read with a buffer of this size: at most 254 characters.
    static constexpr int kValueBuffer = 255;

    static QString sectionName(int n);
    static int commandId(int n) { return kCommandBase + n; }

    // ToolsCount as a leading number rounded; missing, not a number or below
    // 0 reads as 0. Tools above kMaxTools have no command and are not read.
    static int ToolsCount(const QString& iniPath);

    // Tool n as the menu and the start of a tool read it: a command line
    // naming an existing folder comes back ending in "/".
    static ToolEntry LoadToolMenuEntries(const QString& iniPath, int n);

    // The tools as the editor lists them, without the folder rule.
    static std::vector<ToolEntry> LoadToolsList(const QString& iniPath);

    // ToolsCount, then the five keys of every tool in list order. Stops at
    // the first key that cannot be written: false with the reason.
    static bool SaveToolsList(const QString& iniPath, const std::vector<ToolEntry>& tools, QString* error);
};

} // namespace zd::desk
