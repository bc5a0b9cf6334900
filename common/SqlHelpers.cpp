/*
 * Builds readable SQL text and quoted names, and reads the number at the end of a dotted key.
 * displayText makes one pass over a statement and hands each value it places to literal, which
 * writes it by type and falls back on SqlQuote for texts. The functions keep no state between
 * calls.
 */
#include "common/SqlHelpers.h"

#include "common/TextNumbers.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <limits>

namespace zd {

QString SqlHelpers::SqlQuote(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

int SqlHelpers::GetKeyNumber(const QString& text, bool* ok)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    const QString tail = dot < 0 ? text : text.mid(dot + 1);
    const auto value = TextNumbers::leadingWhole(tail, std::numeric_limits<qint16>::min(),
                                                 std::numeric_limits<qint16>::max());
    if (ok)
        *ok = value.has_value();
    return value ? static_cast<int>(*value) : 0;
}

namespace {
QString literal(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen figures hide binary noise: 0.1 + 0.2 shows as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    case QMetaType::QTime:
        return QLatin1Char('\'') + v.toTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QLatin1Char('\'');
    default:
        return QLatin1Char('\'') + SqlHelpers::SqlQuote(v.toString()) + QLatin1Char('\'');
    }
}
} // namespace

QString SqlHelpers::displayText(const QString& sql, const QVariantList& params)
{
    if (params.isEmpty())
        return sql;
    QString out;
    out.reserve(sql.size() + 16 * params.size());
    QChar quote;   // the quote character of the text we are inside, or null
    int next = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            out += c;
            // A doubled quote needs no case of its own: in 'a''?' the second quote ends the text
            // and the third opens it again, so the question mark still counts as quoted.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            out += c;
        } else if (c == QLatin1Char('?') && next < params.size()) {
            // With the value 5, "a=? AND b='?'" becomes "a=5 AND b='?'". Once the values run out,
            // further question marks stay as they are.
            out += literal(params.at(next++));
        } else {
            out += c;
        }
    }
    return out;
}

QString SqlHelpers::quoteName(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace zd
