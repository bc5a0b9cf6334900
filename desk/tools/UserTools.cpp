/*
 * Keeps the user tools in the settings file as a count and one numbered section per tool, starting
 * at 1. Reading trusts the count alone, so sections beyond it are ignored. The menu and the editor
 * share the same reading of a section, but only the menu's version marks folders with a separator,
 * so the editor never saves a separator the user did not type.
 */
#include "desk/tools/UserTools.h"

#include "common/IniValues.h"
#include "common/TextNumbers.h"
#include "platform/inifile.h"

#include <QFileInfo>

#include <algorithm>

namespace zd::desk {

namespace {

const QString kSetting = QStringLiteral("Setting");
const QString kToolsCount = QStringLiteral("ToolsCount");

// The order must match the fields of ToolEntry: readEntry and SaveToolsList both pair keys with
// fields by index.
const QString kKeys[] = {QStringLiteral("MenuItemName"), QStringLiteral("CmdLine"), QStringLiteral("Parameters"),
                         QStringLiteral("WorkingDir"), QStringLiteral("IconFileName")};

ToolEntry readEntry(const QString& iniPath, int n)
{
    const QString section = UserTools::sectionName(n);
    auto get = [&](int i) { return IniValues::GetFromINI(section, kKeys[i], iniPath, UserTools::kValueBuffer); };
    return ToolEntry{get(0), get(1), get(2), get(3), get(4)};
}

} // namespace

QString UserTools::sectionName(int n)
{
    return QStringLiteral("Tools-") + QString::number(n);
}

int UserTools::ToolsCount(const QString& iniPath)
{
    const double value = TextNumbers::leadingNumber(IniValues::GetFromINI(kSetting, kToolsCount, iniPath));
    // Written as a negation so that a NaN would also count as no tools.
    if (!(value > 0))
        return 0;
    // The value is capped at 1e9 before rounding so that a huge number still fits the integer
    // type; the tool limit is applied afterwards.
    return static_cast<int>(std::min<qint64>(TextNumbers::roundHalfEven(std::min(value, 1e9)), kMaxTools));
}

ToolEntry UserTools::LoadToolMenuEntries(const QString& iniPath, int n)
{
    ToolEntry entry = readEntry(iniPath, n);
    // A path that already ends in either kind of slash stays as it is, and an empty command line
    // is never tested as a path.
    if (!entry.cmdLine.isEmpty() && !entry.cmdLine.endsWith(u'/') && !entry.cmdLine.endsWith(u'\\') &&
        QFileInfo(entry.cmdLine).isDir())
        entry.cmdLine += u'/';
    return entry;
}

std::vector<ToolEntry> UserTools::LoadToolsList(const QString& iniPath)
{
    std::vector<ToolEntry> out;
    const int count = ToolsCount(iniPath);
    for (int n = 1; n <= count; ++n)
        out.push_back(readEntry(iniPath, n));
    return out;
}

bool UserTools::SaveToolsList(const QString& iniPath, const std::vector<ToolEntry>& tools, QString* error)
{
    // Passes on the result of each write and, on failure, names the section and key in the reason.
    // The caller may pass null for the error.
    auto write = [&](const QString& section, const QString& key, const QString& value) {
        QString why;
        if (ini::writeString(iniPath, section, key, value, &why))
            return true;
        if (error)
            *error = QStringLiteral("[%1] %2: %3").arg(section, key, why);
        return false;
    };
    // The count goes first and the first failure ends the saving; values written before it stay in
    // the file.
    if (!write(kSetting, kToolsCount, QString::number(tools.size())))
        return false;
    for (size_t k = 0; k < tools.size(); ++k) {
        const ToolEntry& t = tools[k];
        const QString section = sectionName(static_cast<int>(k) + 1);
        const QString values[] = {t.menuItemName, t.cmdLine, t.parameters, t.workingDir, t.iconFileName};
        for (int i = 0; i < 5; ++i) {
            if (!write(section, kKeys[i], values[i]))
                return false;
        }
    }
    return true;
}

} // namespace zd::desk
