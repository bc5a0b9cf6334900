/*
 * Builds the scale list text line by line, normalising each address first and setting aside those
 * that fail the check.
 */
#include "scaledialogs/ScaleListBuilder.h"

#include "common/DailyLog.h"
#include "common/SqlHelpers.h"
#include "scaledialogs/ScaleAddress.h"

namespace zd::kitlib {

int ScaleListBuilder::ScalePort(const QString& address)
{
    return 2000 + SqlHelpers::GetKeyNumber(address);
}

QString ScaleListBuilder::ItemsPart(const QList<qint64>& items)
{
    QString part;
    for (qint64 item : items)
        part += QLatin1Char(',') + QString::number(item);
    return part;
}

bool ScaleListBuilder::AddLine(const QString& address, const QString& itemsPart)
{
    const std::optional<QString> plain = CheckScaleAddress(address);
    if (!plain) {
        // Kept in the spelling it came in, so the log shows the text as it was given.
        m_skipped << address;
        return false;
    }
    m_text += *plain + QLatin1Char(',') + QString::number(ScalePort(*plain)) + itemsPart + QStringLiteral("\r\n");
    ++m_lines;
    return true;
}

void ScaleListBuilder::AddLines(const QStringList& addresses, const QString& itemsPart)
{
    for (const QString& address : addresses)
        AddLine(address, itemsPart);
}

void ScaleListBuilder::LogSkipped(const DailyLog& log) const
{
    for (const QString& address : m_skipped)
        log.Do_Log(QStringLiteral("Not a scale address, left out of the scale list: ") + address);
}

} // namespace zd::kitlib
