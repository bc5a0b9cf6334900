/*
 * Turns the texts a converted line left in the layout into the values its PLU columns take, or
 * into a reason why one cannot be taken. check goes through the columns and has columnValue read
 * each item's text as a number, a date or plain text, going by the item's type in the file and the
 * kind of the column. A value that reads well then goes to the scale record check, if there is
 * one. A refusal does not stop the row: the remaining columns are still worked out, and the caller
 * decides what to do with it.
 */
#include "conversion/morph/PluRowCheck.h"

#include "common/TextNumbers.h"
#include "conversion/morph/HostValues.h"
#include "exchange/records/PluFieldCheck.h"

#include <cmath>
#include <limits>

namespace zd::morph {
namespace {

using Kind = schema::ColumnKind;

QString notANumber(const QString& text)
{
    return QStringLiteral("\"%1\" is not a number").arg(text);
}

// A decimal comma is read as a point, so "1,5" becomes 1.5, while the reasons quote the text as
// the line gave it.
std::optional<QVariant> numberFor(Kind kind, const QString& text, QString* why)
{
    QString t = text;
    t.replace(u',', u'.');
    const std::optional<double> number = HostValues::number(t);
    if (!number) {
        *why = notANumber(text);
        return std::nullopt;
    }
    switch (kind) {
    case Kind::Integer: {
        // Rounding comes before the range check, so 2147483647.4 still fits. In the default
        // rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        const double rounded = std::nearbyint(*number);
        if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max()) {
            *why = QStringLiteral("%1 is too large for a whole-number column").arg(text);
            return std::nullopt;
        }
        return QVariant(static_cast<qint64>(rounded));
    }
    case Kind::Real:
        return QVariant(*number);
    case Kind::Bool:
        return QVariant(*number != 0 ? 1 : 0);
    case Kind::Text:
        return QVariant(HostValues::numberText(*number));
    case Kind::Date:
    case Kind::Time:
        break;
    }
    *why = QStringLiteral("the number %1 cannot go into a date or time column").arg(text);
    return std::nullopt;
}

std::optional<QVariant> dateFor(Kind kind, const QString& text, QString* why)
{
    const std::optional<HostDateTime> value = HostValues::dateTime(text);
    if (!value) {
        *why = QStringLiteral("\"%1\" is not a date").arg(text);
        return std::nullopt;
    }
    switch (kind) {
    // A time column needs no valid date, so a reading that has only a time fits here but is
    // refused for a date or text column below.
    case Kind::Time:
        return QVariant(value->time.toString(QStringLiteral("HH:mm:ss")));
    case Kind::Date:
    case Kind::Text:
        if (!value->date.isValid())
            break;
        return QVariant(HostValues::dateText(QDateTime(value->date, value->time)));
    case Kind::Integer:
    case Kind::Real:
    case Kind::Bool:
        *why = QStringLiteral("the date %1 cannot go into a number column").arg(text);
        return std::nullopt;
    }
    *why = QStringLiteral("\"%1\" is not a date").arg(text);
    return std::nullopt;
}

} // namespace

PluRowCheck::PluRowCheck(PluColumns columns, const records::PluFieldCheck* record)
    : m_columns(std::move(columns)), m_record(record)
{
}

std::optional<QString> PluRowCheck::unreadPrice(const PluRow& row, int item)
{
    for (const auto& [index, typed] : row.unreadPrices) {
        if (index == item)
            return notANumber(typed);
    }
    return std::nullopt;
}

QString PluRowCheck::recordProblem(const QString& column, const QVariant& value) const
{
    // An empty answer means the value fits, so without a record check nothing is refused here.
    return m_record ? m_record->whyNot(column, value) : QString();
}

std::optional<QVariant> PluRowCheck::columnValue(Kind kind, const QString& dataType, const QString& text, QString* why)
{
    // Called for every value of every line: the type is compared in place.
    const QStringView type = QStringView(dataType).trimmed();
    if (type.compare(u"DATE", Qt::CaseInsensitive) == 0)
        return dateFor(kind, text, why);
    if (type.compare(u"TXT", Qt::CaseInsensitive) == 0) {
        // A text stands as it is in a text column; elsewhere it must read as
        // what the column holds.
        if (kind == Kind::Text)
            return QVariant(text);
        if (kind == Kind::Date || kind == Kind::Time)
            return dateFor(kind, text, why);
        return numberFor(kind, text, why);
    }
    // A type other than DATE and TXT, an empty one included, is read as a number.
    return numberFor(kind, text, why);
}

CheckedRow PluRowCheck::check(const FieldLayout& layout, PluRow row) const
{
    CheckedRow out;
    const std::vector<PluColumn>& columns = m_columns.columns;
    // Sized up front so that values[i] belongs to columns[i]; the key column keeps its slot
    // although the loop skips it.
    out.values.resize(columns.size());
    const auto& items = layout.items();
    for (size_t i = 0; i < columns.size(); ++i) {
        const PluColumn& c = columns[i];
        if (c.key)
            continue;
        CheckedValue& v = out.values[i];
        const FieldItem& item = items[static_cast<size_t>(c.item)];
        // Set whether or not the value is refused; an empty price text counts as 0 here.
        v.zeroPrice = c.price && TextNumbers::leadingNumber(item.Value) == 0;
        QString reason;
        // A price that could not be read reaches this point as an empty item value, so its reason
        // would quote an empty text. unreadPrice puts back what the line held, such as "abc".
        const std::optional<QVariant> value = columnValue(c.kind, item.DataTypeInFile, item.Value, &reason);
        if (value)
            reason = recordProblem(c.name, *value);
        else if (item.Value.isEmpty())
            reason = unreadPrice(row, c.item).value_or(reason);
        if (!value || !reason.isEmpty())
            v.refusal = QStringLiteral("%1 (%2): %3").arg(c.name, item.ItemName, reason);
        else
            v.value = *value;
    }
    // A null pointer marks a text that the columns do not take. The others point into row, so row
    // may be moved into the result only after this loop.
    const std::pair<const char*, const QString*> texts[] = {
        {"PLU_Ingredient", m_columns.ingredient ? &row.texts.ingreText : nullptr},
        {"PLU_SPMessage", m_columns.specialMessage ? &row.texts.spmText : nullptr}};
    for (const auto& [column, text] : texts) {
        if (!text)
            continue;
        if (const QString reason = recordProblem(QString::fromLatin1(column), *text); !reason.isEmpty()) {
            out.textRefusal = QStringLiteral("%1: %2").arg(QString::fromLatin1(column), reason);
            break;
        }
    }
    out.row = std::move(row);
    return out;
}

} // namespace zd::morph
