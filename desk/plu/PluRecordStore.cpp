/*
 * Reads PLU rows and their discounts, and replaces or deletes both together. The constructor
 * settles which status columns follow a field; insertColumns and save then build the insert from
 * those links, the field table and the flags. A save converts all values first and only then
 * deletes and inserts inside one transaction. Values are bound as parameters, while column names
 * are joined into the SQL text. Saving and deleting report a failure and return false; the reads
 * return an empty optional.
 */
#include "desk/plu/PluRecordStore.h"

#include "common/DbConnections.h"
#include "common/ErrorReporter.h"
#include "common/PluFieldTable.h"
#include "common/Schema.h"
#include "platform/db.h"

#include <cmath>

namespace zd::desk {

namespace {
const QString kPlu = QStringLiteral("PLU");

QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QDate dateOf(const QVariant& v)
{
    // An ISO date fills the first ten characters, so a time behind it is dropped; null or
    // unreadable text gives an invalid date.
    return QDate::fromString(textOf(v).left(10), Qt::ISODate);
}

QTime timeOf(const QVariant& v)
{
    const QString t = textOf(v).trimmed();
    // The formats are tried in turn and the first valid reading wins, which admits times without
    // seconds and hours of one digit.
    for (const char* format : {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

bool containsName(const QStringList& names, const QString& name)
{
    // SQL column names ignore case, so two spellings that differ only in case would name one
    // column twice.
    return names.contains(name, Qt::CaseInsensitive);
}

// A count of 3 gives "?,?,?"; the count must equal the number of bound values.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}
} // namespace

PluRecordStore::PluRecordStore(DbConnections& db, const PluFieldTable& fields, ErrorReporter& reporter)
    : m_db(db), m_fields(fields), m_reporter(reporter)
{
    QStringList fixed;
    // Only the first twelve flags are closed to links. A traceability bit may be linked, and save
    // then takes it from the field instead of the stored flag.
    for (int i = 0; i < PluFlags::kFixedCount; ++i)
        fixed << PluFlags::column(i);
    QStringList fieldNames;
    for (const PluField& f : m_fields.fields())
        fieldNames << f.columnName;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString link = m_fields.at(i).statusColumn.trimmed();
        if (link.isEmpty())
            continue;
        const QString column = schema::checkedColumn(kPlu, link);
        // A column the insert names anyway would be named twice, and a name
        // PLU lacks would fail every save.
        if (column.isEmpty() || containsName(fixed, column) || containsName(fieldNames, column)) {
            // Refused links are gathered so that one report names them all.
            m_refused << m_fields.at(i).columnName + QStringLiteral(" -> ") + link;
            continue;
        }
        // Links are added in field order, so the first match found in save belongs to the lowest
        // field position.
        m_links.push_back({i, column});
    }
    if (!m_refused.isEmpty()) {
        m_reporter.report(QStringLiteral("LoadPLUStatusDesc"),
                          QStringLiteral("These links of the status descriptor are not used: %1.")
                              .arg(m_refused.join(QStringLiteral(", "))));
    }
}

// Names each column once, even when two fields link to the same one. Flags already present through
// a link are skipped at the end. The order matters, because save walks this list to build its
// values in parallel.
QStringList PluRecordStore::insertColumns() const
{
    QStringList columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        columns << m_fields.at(i).columnName;
        for (const StatusLink& link : m_links) {
            if (link.field == i && !containsName(columns, link.column))
                columns << link.column;
        }
    }
    for (int i = 0; i < PluFlags::kCount; ++i) {
        if (!containsName(columns, PluFlags::column(i)))
            columns << PluFlags::column(i);
    }
    return columns;
}

// Has three outcomes: nullopt when the text cannot be converted, a null QVariant for SQL NULL, and
// otherwise the value to bind. The reason is written only in the first case, and the pointer for
// it may be null.
std::optional<QVariant> PluRecordStore::boundValue(int field, const QString& text, QString* why) const
{
    // Empty text becomes NULL for text columns as well as for numbers.
    if (text.isEmpty())
        return QVariant();
    const PluField& f = m_fields.at(field);
    if (f.typeCode != PluFieldTable::kTypeNumber)
        return QVariant(text);
    const QString number = QString(text).replace(u',', u'.').trimmed();
    if (number.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QVariant();
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        if (why)
            *why = QStringLiteral("\"%1\" of %2 is not a number.").arg(text, f.columnName);
        return std::nullopt;
    }
    const schema::Table* table = schema::findTable(kPlu);
    const schema::Column* column = table ? table->column(f.columnName) : nullptr;
    // Whole values for an integer column are bound as integers: "12,0" becomes 12, while 12.5
    // stays a double. The limit of 9e15 lies below 2^53, up to which a double holds every whole
    // number exactly.
    if (column && column->kind == schema::ColumnKind::Integer && value == std::floor(value) && std::fabs(value) < 9e15)
        return QVariant(static_cast<qint64>(value));
    return QVariant(value);
}

// A text field switches its linked column on when it is filled. A number field does so unless its
// text is empty, "0" or "null".
bool PluRecordStore::linkedStatus(int field, const QString& text) const
{
    if (text.isEmpty())
        return false;
    if (m_fields.at(field).typeCode != PluFieldTable::kTypeNumber)
        return true;
    const QString sql = QString(text).replace(u',', u'.');
    return sql != QLatin1String("null") && sql != QLatin1String("0");
}

std::optional<StoredPlu> PluRecordStore::load(qint32 pluNo, qint32 mainGroup)
{
    QStringList columns;
    for (const PluField& f : m_fields.fields())
        columns << f.columnName;
    // The flags follow the fields in the select, so flag i is read at fieldCount + i below.
    for (int i = 0; i < PluFlags::kCount; ++i)
        columns << PluFlags::column(i);
    // Both number and main group must match. A failed query and a missing row give the same empty
    // result.
    auto rs = m_db.QueryZoltDB(QStringLiteral("select %1 from PLU where PLU_No=? and PLU_MG=?").arg(columns.join(u',')),
                               {pluNo, mainGroup});
    if (!rs || rs->recordCount() == 0)
        return std::nullopt;
    StoredPlu plu;
    const int fieldCount = m_fields.size();
    for (int i = 0; i < fieldCount; ++i)
        plu.values << textOf(rs->value(i));
    // A NULL flag converts to 0 and so loads as off.
    for (int i = 0; i < PluFlags::kCount; ++i)
        plu.flags.values[static_cast<size_t>(i)] = rs->value(fieldCount + i).toLongLong() != 0;
    return plu;
}

std::optional<PluDiscount> PluRecordStore::loadDiscount(qint32 pluNo)
{
    auto rs = m_db.QueryZoltDB(QStringLiteral("select Dis_SDate,Dis_STime,Dis_EDate,Dis_ETime,Dis_FirstLIM,"
                                              "Dis_Within1stLIM,Dis_SecondLIM,Dis_Within2ndLIM,Dis_Type,Dis_MarkDown "
                                              "from DISCOUNT where PLU_No=?"),
                               {pluNo});
    if (!rs || rs->recordCount() == 0)
        return std::nullopt;
    PluDiscount d;
    // The indexes follow the order of the select list, so a column added there must shift the ones
    // after it.
    d.startDate = dateOf(rs->value(0));
    d.startTime = timeOf(rs->value(1));
    d.endDate = dateOf(rs->value(2));
    d.endTime = timeOf(rs->value(3));
    d.firstLimit = textOf(rs->value(4));
    d.withinFirst = textOf(rs->value(5));
    d.secondLimit = textOf(rs->value(6));
    d.withinSecond = textOf(rs->value(7));
    d.type = static_cast<int>(rs->value(8).toLongLong());
    d.markdown = static_cast<int>(rs->value(9).toLongLong());
    return d;
}

std::optional<bool> PluRecordStore::exists(qint32 pluNo)
{
    auto rs = m_db.QueryZoltDB(QStringLiteral("select count(*) from PLU where PLU_No=?"), {pluNo});
    // A failed query stays apart from a plain "no", so the caller can avoid taking an error for a
    // free number.
    if (!rs)
        return std::nullopt;
    return rs->value(0).toLongLong() > 0;
}

std::optional<qint32> PluRecordStore::mainGroupOf(qint32 pluNo)
{
    auto rs = m_db.QueryZoltDB(QStringLiteral("select PLU_MG from PLU where PLU_No=?"), {pluNo});
    if (!rs || rs->recordCount() == 0)
        return std::nullopt;
    return static_cast<qint32>(rs->value(0).toLongLong());
}

// Returns false so that a caller can report and leave in one statement.
bool PluRecordStore::fail(const QString& why)
{
    m_reporter.report(QString::fromLatin1(kSaveSource), why);
    return false;
}

bool PluRecordStore::save(const SaveRequest& request)
{
    QString why;
    // This check must come first, since the values are read below by field position.
    if (request.values.size() != m_fields.size())
        return fail(QStringLiteral("The PLU holds %1 values, not %2.").arg(request.values.size()).arg(m_fields.size()));
    // The converted number is kept, because both deletes and the discount row use it; empty, zero
    // and negative numbers are turned away here.
    const std::optional<QVariant> number = boundValue(PluPos::No, request.values.at(PluPos::No), &why);
    if (!number || number->isNull() || number->toLongLong() <= 0)
        return fail(why.isEmpty() ? QStringLiteral("The PLU has no number.") : why);

    // Every value is converted before anything is written.
    QStringList columns = insertColumns();
    QVariantList values;
    for (const QString& column : columns) {
        // Field columns take their value from the request; status columns have no field of their
        // own and are decided further down.
        const int field = m_fields.indexOf(column);
        if (field >= 0) {
            const std::optional<QVariant> v = boundValue(field, request.values.at(field), &why);
            if (!v)
                return fail(why);
            values << *v;
            continue;
        }
        // A linked column is decided by the first field linked to it; the
        // others by the check boxes or, for the traceability bits, as stored.
        std::optional<bool> on;
        for (const StatusLink& link : m_links) {
            if (link.column.compare(column, Qt::CaseInsensitive) == 0) {
                on = linkedStatus(link.field, request.values.at(link.field));
                break;
            }
        }
        // Runs only while no link has decided the column, so a link takes precedence over the
        // flag.
        for (int i = 0; !on && i < PluFlags::kCount; ++i) {
            if (PluFlags::column(i).compare(column, Qt::CaseInsensitive) == 0)
                on = request.flags.values[static_cast<size_t>(i)];
        }
        values << (on.value_or(false) ? 1 : 0);
    }

    QStringList discountColumns;
    QVariantList discountValues;
    if (request.discount) {
        const PluDiscount& d = *request.discount;
        discountColumns << QStringLiteral("PLU_No");
        discountValues << *number;
        // An empty date or time leaves its column out of the insert, so the database applies the
        // column's default. The limits below differ: they are always named and get NULL when
        // empty.
        auto optional = [&](const char* column, const QString& text) {
            if (text.isEmpty())
                return;
            discountColumns << QString::fromLatin1(column);
            discountValues << text;
        };
        optional("Dis_SDate", d.startDate.isValid() ? d.startDate.toString(Qt::ISODate) : QString());
        optional("Dis_STime", d.startTime.isValid() ? d.startTime.toString(QStringLiteral("HH:mm")) : QString());
        optional("Dis_EDate", d.endDate.isValid() ? d.endDate.toString(Qt::ISODate) : QString());
        optional("Dis_ETime", d.endTime.isValid() ? d.endTime.toString(QStringLiteral("HH:mm")) : QString());
        const std::pair<const char*, QString> numbers[] = {
            {"Dis_FirstLIM", d.firstLimit},   {"Dis_Within1stLIM", d.withinFirst},
            {"Dis_SecondLIM", d.secondLimit}, {"Dis_Within2ndLIM", d.withinSecond},
        };
        for (const auto& [column, text] : numbers) {
            discountColumns << QString::fromLatin1(column);
            // A decimal comma is accepted, so "2,5" is bound as 2.5.
            const QString n = QString(text).replace(u',', u'.').trimmed();
            if (n.isEmpty()) {
                discountValues << QVariant();
                continue;
            }
            bool ok = false;
            const double v = n.toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("\"%1\" of %2 is not a number.").arg(text, QString::fromLatin1(column)));
            discountValues << v;
        }
        discountColumns << QStringLiteral("Dis_Type") << QStringLiteral("Dis_MarkDown");
        discountValues << d.type << d.markdown;
    }

    db::Database& main = m_db.main();
    // The four statements below take effect together at the commit; each failure returns before
    // reaching it.
    db::Transaction tx(main);
    if (!tx.isActive())
        return fail(main.lastError());
    // Runs even when the request has no discount, which is how switching a discount off removes
    // its row.
    if (!main.exec(QStringLiteral("delete from DISCOUNT where PLU_No=?"), {*number}))
        return fail(main.lastError());
    if (request.discount &&
        !main.exec(QStringLiteral("insert into DISCOUNT(%1) values(%2)")
                       .arg(discountColumns.join(u','), placeholders(static_cast<int>(discountColumns.size()))),
                   discountValues))
        return fail(main.lastError());
    // Matches by number alone, so a PLU moved to another main group replaces its old row instead
    // of gaining a second one.
    if (!main.exec(QStringLiteral("delete from PLU where PLU_No=?"), {*number}))
        return fail(main.lastError());
    if (!main.exec(QStringLiteral("insert into PLU(%1) values(%2)")
                       .arg(columns.join(u','), placeholders(static_cast<int>(columns.size()))),
                   values))
        return fail(main.lastError());
    if (!tx.commit())
        return fail(main.lastError());
    return true;
}

// Deletes all the listed PLUs or none: the first failure returns before the commit. An empty list
// commits no change and returns true.
bool PluRecordStore::deletePlus(const QList<qint32>& numbers)
{
    db::Database& main = m_db.main();
    db::Transaction tx(main);
    const QString source = QStringLiteral("DeletePLUs");
    if (!tx.isActive()) {
        m_reporter.report(source, main.lastError());
        return false;
    }
    // Both statements are prepared once and run again for each number.
    db::Statement plu = main.prepare(QStringLiteral("delete from PLU where PLU_No=?"));
    db::Statement discount = main.prepare(QStringLiteral("delete from DISCOUNT where PLU_No=?"));
    if (!plu.isValid() || !discount.isValid()) {
        m_reporter.report(source, main.lastError());
        return false;
    }
    for (qint32 n : numbers) {
        if (!plu.exec({n}) || !discount.exec({n})) {
            m_reporter.report(source, main.lastError());
            return false;
        }
    }
    if (!tx.commit()) {
        m_reporter.report(source, main.lastError());
        return false;
    }
    return true;
}

} // namespace zd::desk
