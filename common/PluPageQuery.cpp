#include "common/PluPageQuery.h"

#include "common/DbConnections.h"
#include "common/PluFieldTable.h"

#include <limits>

namespace zd {

namespace {
const QString kPlu = QStringLiteral("PLU");
const QString kReceived = QStringLiteral("RC_PLU");

// The table as the schema spells it, for the two tables the lists read.
QString listTable(const QString& table)
{
    if (table.compare(kPlu, Qt::CaseInsensitive) == 0)
        return kPlu;
    if (table.compare(kReceived, Qt::CaseInsensitive) == 0)
        return kReceived;
    return QString();
}

// LIMIT and OFFSET need an order that never ties, or a row could show on two
// pages or none. Without a sort column, and among rows the sort columns leave
// equal, the PLU number orders the list: the row id would move a PLU to the
// end whenever a save writes its row anew. The row id settles what is left
// (received PLUs of one number from several scales).
QString pagingOrder(const QString& order)
{
    return order.isEmpty() ? QStringLiteral(" order by PLU_No,rowid") : order + QStringLiteral(",PLU_No,rowid");
}
} // namespace

bool PluCondition::isRedo() const
{
    return text.compare(QLatin1String("redo"), Qt::CaseInsensitive) == 0;
}

QString PluPageQuery::Query::statement() const
{
    if (isEmpty())
        return QString();
    return QStringLiteral("select ") + fields + QStringLiteral(" from ") + table + QStringLiteral(" ") + filter + order;
}

PluPageQuery::PluPageQuery(DbConnections& db, const PluFieldTable& fields, int pageSize)
    : m_db(db), m_fields(fields), m_pageSize(pageSize < 1 ? 1 : pageSize)
{
}

QString PluPageQuery::orderPart(const PluFieldTable& fields, const QList<PluSortColumn>& sort)
{
    QStringList items;
    for (const PluSortColumn& c : sort) {
        if (c.field < 0 || c.field >= fields.size())
            continue;
        items << fields.at(c.field).columnName + QStringLiteral(" ") + (c.ascending ? QString() : QStringLiteral("DESC"));
    }
    if (items.isEmpty())
        return QString();
    return QStringLiteral(" order by ") + items.join(QLatin1Char(','));
}

QString PluPageQuery::fieldList(const PluFieldTable& fields, const QString& table)
{
    QString list = fields.fieldList();
    if (list.isEmpty()) {
        QStringList names;
        for (const PluField& f : fields.fields())
            names << f.columnName;
        list = names.join(QLatin1Char(','));
    }
    if (table.compare(kReceived, Qt::CaseInsensitive) == 0) {
        list += QStringLiteral(",PLU_Compare");
    } else {
        const int at = list.toUpper().indexOf(QStringLiteral(",PLU_COMPARE"));
        if (at >= 0)
            list.truncate(at);
    }
    return list;
}

QString PluPageQuery::escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

std::optional<qint64> PluPageQuery::rememberedPosition(qint32 pluNo)
{
    if (m_plu.isEmpty())
        return std::nullopt;
    // Numbered in the pages' own order, so that the number gives the page.
    const QString numbered = QStringLiteral("select PLU_No, row_number() over (") + pagingOrder(m_plu.order) +
                             QStringLiteral(") - 1 as position from ") + m_plu.table + QStringLiteral(" ") +
                             m_plu.filter;
    QVariantList params = m_plu.params;
    params << pluNo;
    const auto found = m_db.QueryZoltDB(QStringLiteral("select position from (") + numbered +
                                            QStringLiteral(") where PLU_No = ? limit 1"),
                                        params);
    if (!found || found->eof())
        return std::nullopt;
    return found->value(0).toLongLong();
}

qint32 PluPageQuery::GetPLUPage(PluPageModel& grid, int& pageNo, int& pageCount, PluCondition& condition,
                                bool remember, bool firstPlu, const QString& table)
{
    return page(Kind::Plu, grid, pageNo, pageCount, condition, remember, firstPlu, table);
}

qint32 PluPageQuery::GetReceivedPLUPage(PluPageModel& grid, int& pageNo, int& pageCount, PluCondition& condition,
                                        bool remember, bool firstPlu, const QString& table)
{
    return page(Kind::Received, grid, pageNo, pageCount, condition, remember, firstPlu, table);
}

qint32 PluPageQuery::page(Kind kind, PluPageModel& grid, int& pageNo, int& pageCount, PluCondition& condition,
                          bool remember, bool firstPlu, const QString& tableName)
{
    Query& remembered = kind == Kind::Plu ? m_plu : m_received;
    Query query;
    if (!condition.isRedo() || remembered.isEmpty()) {
        const QString order = orderPart(m_fields, grid.sortColumns());
        // A refresh before any query lists everything.
        if (condition.isRedo())
            condition = PluCondition();
        const QString table = listTable(tableName);
        query.table = table;
        query.fields = fieldList(m_fields, table);
        query.order = order;
        query.params = condition.params;
        if (kind == Kind::Plu) {
            query.filter = condition.isEmpty()
                ? QStringLiteral(" where PLU_DELETE=0 ")
                : QStringLiteral(" Where (") + condition.text + QStringLiteral(") and PLU_DELETE=0 ");
        } else if (!condition.isEmpty()) {
            query.filter = QStringLiteral(" Where ") + condition.text;
        }
        if (remember && !table.isEmpty())
            remembered = query;
    }
    if (condition.isRedo())
        query = remembered;

    grid.removeAllRecords();
    if (kind == Kind::Received)
        grid.populate();
    m_lastPageStatement.clear();
    if (query.isEmpty()) {
        grid.populate();
        return 0;
    }

    const QString from = QStringLiteral(" from ") + query.table + QStringLiteral(" ") + query.filter;
    const auto counted = m_db.QueryZoltDB(QStringLiteral("select count(*)") + from, query.params);
    if (!counted) {
        grid.populate();
        return 0;
    }
    const qint64 rows = counted->value(0).toLongLong();
    if (rows <= 0) {
        pageNo = 1;
        pageCount = 1;
        grid.populate();
        return 0;
    }

    const QString order = pagingOrder(query.order);
    qint32 first = 0;
    if (firstPlu) {
        const auto head = m_db.QueryZoltDB(QStringLiteral("select PLU_No") + from + order + QStringLiteral(" limit 1"),
                                           query.params);
        if (!head) {
            grid.populate();
            return 0;
        }
        first = static_cast<qint32>(head->value(0).toLongLong());
    }

    const qint64 count = (rows + m_pageSize - 1) / m_pageSize;
    pageCount = static_cast<int>(qMin<qint64>(count, std::numeric_limits<int>::max()));
    if (pageNo > pageCount)
        pageNo = pageCount;
    if (pageNo < 1)
        pageNo = 1;

    // Only the row ids of the page are sorted and skipped; the page's rows
    // are then read by id, so a last page costs no more than the first.
    m_lastPageStatement = QStringLiteral("select ") + query.fields + QStringLiteral(" from ") + query.table
        + QStringLiteral(" where rowid in (select rowid") + from + order + QStringLiteral(" limit ? offset ?)")
        + order;
    QVariantList params = query.params;
    params << m_pageSize << static_cast<qint64>(pageNo - 1) * m_pageSize;
    auto page = m_db.QueryZoltDB(m_lastPageStatement, params);
    if (!page) {
        grid.populate();
        return 0;
    }

    const int fieldCount = m_fields.size();
    const int compareColumn = query.table == kReceived ? page->fieldIndex(QStringLiteral("PLU_Compare")) : -1;
    int index = 0;
    for (page->moveFirst(); !page->eof() && index < m_pageSize; page->moveNext(), ++index) {
        QStringList cells;
        cells.reserve(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            const QVariant v = page->value(f);
            cells << (v.isNull() ? QString() : v.toString());
        }
        QColor color;
        if (index % 2 == 1)
            color = PluPageModel::oddRowColor();
        if (compareColumn >= 0 && page->value(compareColumn).toLongLong() == 1)
            color = PluPageModel::comparedRowColor();
        grid.addRecord(cells, color);
    }
    grid.populate();
    return first;
}

} // namespace zd
