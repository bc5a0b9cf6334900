#include "conversion/morph/HostValues.h"

#include <QRegularExpression>

#include <cmath>

namespace zd::morph {

std::optional<HostDateTime> HostValues::dateTime(const QString& text)
{
    static const QRegularExpression full(QStringLiteral(
        R"(^\s*(?:(\d{4})([-/.])(\d{1,2})\2(\d{1,2}))?(?:(?:^|\s+|T)(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = full.match(text);
    if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(5) == 0))
        return std::nullopt;
    HostDateTime out;
    if (m.capturedLength(1) > 0) {
        out.date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        if (!out.date.isValid())
            return std::nullopt;
    }
    out.time = QTime(0, 0);
    if (m.capturedLength(5) > 0) {
        out.time = QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).isEmpty() ? 0 : m.captured(7).toInt());
        if (!out.time.isValid())
            return std::nullopt;
        out.hasTime = true;
    }
    return out;
}

std::optional<QDateTime> HostValues::date(const QString& text)
{
    const std::optional<HostDateTime> value = dateTime(text);
    if (!value || !value->date.isValid())
        return std::nullopt;
    return QDateTime(value->date, value->time);
}

QString HostValues::numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString out = QString::number(value, 'g', 15);
    out.replace(QStringLiteral("e+"), QStringLiteral("E+"));
    out.replace(QStringLiteral("e-"), QStringLiteral("E-"));
    return out;
}

QString HostValues::dateText(const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace zd::morph
