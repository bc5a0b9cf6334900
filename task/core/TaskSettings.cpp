/*
 * Turns the text values of two settings files into typed settings and writes the retrieve times
 * back. Reads go through one helper that fetches the text of a key; numbers are then parsed within
 * bounds and fall back to 0. No state is kept, so each call asks for its keys again.
 */
#include "task/core/TaskSettings.h"

#include "common/IniValues.h"
#include "common/TextNumbers.h"
#include "platform/inifile.h"

namespace zd::zoltbot {
namespace {
const QString kSetting = QStringLiteral("Setting");
const QString kGlobal = QStringLiteral("Global");

QString value(const QString& file, const QString& section, const QString& key)
{
    return IniValues::GetFromINI(section, key, file, 255);
}
} // namespace

TaskSettings TaskSettings::read(const QString& mainIni)
{
    TaskSettings s;
    const auto mode = TextNumbers::leadingWhole(value(mainIni, kSetting, QStringLiteral("TransferMode")), -32768, 32767);
    // The bounds above are those of qint16, so the cast loses nothing. Text without a number gives
    // 0, the mode in which both hostWork() and traceWork() hold.
    s.transferMode = static_cast<qint16>(mode.value_or(0));
    s.language = value(mainIni, kSetting, QStringLiteral("Language"));
    s.enableTraceability =
        TextNumbers::leadingWhole(value(mainIni, kSetting, QStringLiteral("EnableTraceability")), -1e9, 1e9)
            .value_or(0) == 1;
    return s;
}

QStringList TaskSettings::ReadRetrieveTimes(const QString& convertIni)
{
    QStringList times;
    // A gap ends the list: with RetrieveTime1 and RetrieveTime3 filled but RetrieveTime2 empty,
    // only the first is returned.
    for (int n = 1;; ++n) {
        const QString time = value(convertIni, kGlobal, QStringLiteral("RetrieveTime%1").arg(n));
        if (time.isEmpty())
            break;
        times << time;
    }
    return times;
}

bool TaskSettings::WriteRetrieveTimes(const QString& convertIni, const QStringList& times, QString* error)
{
    // Runs one step past the list to write the end mark: two times fill RetrieveTime1 and 2 and
    // empty RetrieveTime3. Older keys behind it may remain, but ReadRetrieveTimes stops before
    // them. A failed write returns at once and leaves the keys before it already changed.
    for (qsizetype i = 0; i <= times.size(); ++i) {
        const QString text = i < times.size() ? times.at(i) : QString();
        if (!ini::writeString(convertIni, kGlobal, QStringLiteral("RetrieveTime%1").arg(i + 1), text, error))
            return false;
    }
    return true;
}

qint64 TaskSettings::ReadUpdateFileMaxKB(const QString& convertIni)
{
    return TextNumbers::leadingWhole(value(convertIni, kGlobal, QStringLiteral("UdpFileMaxValue")), -(1LL << 53),
                                     1LL << 53)
        .value_or(0);
}

QString TaskSettings::ReadClearUpdateFileTime(const QString& convertIni)
{
    return value(convertIni, kGlobal, QStringLiteral("ClearUPDFileTime")).trimmed();
}

} // namespace zd::zoltbot
