#pragma once
// What the tests read back of the message boxes (recorded, not shown).
#include "common/MessageBoxes.h"
#include "tests/support/PrintQString.h"

#include <QString>
#include <QStringList>

#include <string>

namespace zd::test {

// The boxes shown since the history was last cleared, oldest first, one
// "title: text" each; a failure's box names the routine it was reported
// under (which the log keeps) in place of its title (the program's name).
inline QString ShownBoxLine(const MessageBoxes::Shown& shown)
{
    return (shown.source.isEmpty() ? shown.title : shown.source) + QStringLiteral(": ") + shown.text;
}

inline QStringList ShownBoxList()
{
    QStringList out;
    for (const auto& shown : MessageBoxes::history())
        out << ShownBoxLine(shown);
    return out;
}

// The same as one text, each box on a line of its own, for a failure message.
inline std::string ShownBoxes()
{
    std::string out;
    for (const QString& box : ShownBoxList())
        out += (box + QLatin1Char('\n')).toStdString();
    return out;
}

} // namespace zd::test
