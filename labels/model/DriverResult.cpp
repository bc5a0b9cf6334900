/*
 * Turns the driver's colon-separated texts into one outcome per scale and those outcomes into
 * failure lines. Parse reads the finished result, Outcomes adds the asked scales it does not name,
 * and FailureLines drops the successes; FinishedInStatus reads the text of a run still going on.
 * Two helpers derive a scale's port and end a process.
 */
#include "labels/model/DriverResult.h"

#include "common/TextNumbers.h"
#include "labels/model/DotMath.h"

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/types.h>

namespace zd::tagcraft {

DriverResult::Parsed DriverResult::Parse(const QString& text)
{
    Parsed out;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u':');
        // Empty fields count: "a::3" has three fields and gives code 3.
        if (fields.size() < 3) {
            out.malformed << line;
            continue;
        }
        out.lines.push_back(DriverOutcome{fields[0].trimmed(), RoundHalfEven(TextNumbers::leadingNumber(fields[2])),
                                          true});
    }
    return out;
}

std::vector<DriverOutcome> DriverResult::FinishedInStatus(const QString& text)
{
    std::vector<DriverOutcome> out;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.split(u':');
        bool ok = false;
        // ok stays false for fewer than five fields or a fifth that is no whole number, and such
        // lines are skipped without a report.
        const int code = fields.size() >= 5 ? fields[4].trimmed().toInt(&ok) : 0;
        if (ok)
            out.push_back(DriverOutcome{fields[0].trimmed(), code, true});
    }
    return out;
}

std::vector<DriverOutcome> DriverResult::Outcomes(const Parsed& parsed, const QStringList& askedScales)
{
    std::vector<DriverOutcome> out = parsed.lines;
    for (const QString& asked : askedScales) {
        const QString address = asked.trimmed();
        bool named = false;
        // Addresses are compared as trimmed text. The search covers the file's lines only, so an
        // unnamed scale asked for twice is added twice.
        for (const DriverOutcome& o : parsed.lines)
            named = named || o.address == address;
        if (!named)
            out.push_back(DriverOutcome{address, -1, false});
    }
    return out;
}

QString DriverResult::FailureLines(const std::vector<DriverOutcome>& outcomes,
                                   const std::function<QString(int code)>& message, const QString& missing)
{
    QString out;
    for (const DriverOutcome& o : outcomes) {
        if (o.named && o.code == 0)
            continue;
        // Padding never shortens: an address longer than 16 characters is kept whole.
        out += o.address.leftJustified(16, u' ') + u':' + (o.named ? message(o.code) : missing) +
               QStringLiteral("\r\n");
    }
    return out;
}

int DriverResult::GetScaleNo(const QString& address)
{
    const QStringList parts = address.split(u'.');
    if (parts.size() < 4)
        return -1;
    const int port = RoundHalfEven(TextNumbers::leadingNumber(parts[3])) + 2000;
    // The limits are those of a signed 16-bit number: a fourth part of 30767 gives 32767, while
    // 30768 gives -1.
    return port >= -32768 && port <= 32767 ? port : -1;
}

int DriverResult::TerminateProcessById(qint64 processId)
{
    // 0 and negative ids name process groups or every process: never those.
    if (processId <= 0 || processId > std::numeric_limits<pid_t>::max())
        return 0;
    const auto pid = static_cast<pid_t>(processId);
    // Signal 0 delivers nothing and only tests whether the process can be signalled. SIGKILL
    // cannot be caught, so the process gets no chance to finish its files.
    if (::kill(pid, 0) != 0)
        return 0;
    return ::kill(pid, SIGKILL) == 0 ? 1 : -1;
}

} // namespace zd::tagcraft
