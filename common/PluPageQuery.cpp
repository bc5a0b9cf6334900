#include "common/PluPageQuery.h"

#include "common/DbConnections.h"
#include "common/PluFieldTable.h"

#include <algorithm>
#include <limits>
#include <vector>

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

// Pages need an order that never ties, or a row could show on two pages or
// none. Without a sort column, and among rows the sort columns leave equal,
// the PLU number orders the list: the row id would move a PLU to the end
// whenever a save writes its row anew. The PLU number is PLU's key, and the
// lists' indexes hold the rows in its order; received PLUs of one number from
// several scales are settled by the row id.
QString pagingOrder(const QString& order, const QString& table)
{
    const QString ties = table == kReceived ? QStringLiteral("PLU_No,rowid") : QStringLiteral("PLU_No");
    return order.isEmpty() ? QStringLiteral(" order by ") + ties : order + u',' + ties;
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

bool PluPageQuery::readIds(const Query& query)
{
    // The ids of the whole result, in order, and the number of its first PLU
    // come from one pass over the list's covering index; they are kept while
    // the query and the data stay the same, so that another page of the list
    // reads its own rows alone.
    const QString idStatement = QStringLiteral("select rowid,PLU_No from ") + query.table + QStringLiteral(" ")
        + query.filter + pagingOrder(query.order, query.table);
    const db::Database::ChangeStamp stamp = m_db.main().changeStamp();
    if (stamp.isValid() && m_ids.statement == idStatement && m_ids.params == query.params && m_ids.stamp == stamp)
        return true;
    m_ids = Ids{};
    Ids ids{idStatement, query.params, stamp, {}, 0, query.table, query.filter, {}};
    const bool byNumber = query.table == kPlu && query.order.isEmpty();
    const bool read = m_db.QueryZoltDBRows(idStatement, query.params, [&](const db::Statement& row) {
        ids.rows.push_back(row.columnInt64(0));
        if (byNumber || ids.rows.size() == 1) {
            const qint32 number = static_cast<qint32>(row.columnInt64(1));
            if (ids.rows.size() == 1)
                ids.firstPlu = number;
            if (byNumber)
                ids.numbers.push_back(number);
        }
    });
    if (!read)
        return false;
    m_ids = std::move(ids);
    return true;
}

void PluPageQuery::notePluChanged(qint32 pluNo, const db::Database::ChangeStamp& before)
{
    if (!before.isValid() || m_ids.stamp != before || m_ids.table != kPlu || m_ids.numbers.size() != m_ids.rows.size()
        || m_ids.statement.isEmpty())
        return;
    // Whether the list holds the PLU now, by its key.
    QVariantList params = m_ids.params;
    params << pluNo;
    std::optional<qint64> rowid;
    const bool read = m_db.QueryZoltDBRows(QStringLiteral("select rowid from PLU ") + m_ids.filter
                                               + QStringLiteral(" and PLU_No=?"),
                                           params, [&](const db::Statement& row) { rowid = row.columnInt64(0); });
    const db::Database::ChangeStamp after = m_db.main().changeStamp();
    if (!read || !after.isValid() || after.dataVersion != before.dataVersion) {
        m_ids = Ids{};
        return;
    }
    const auto at = std::lower_bound(m_ids.numbers.begin(), m_ids.numbers.end(), pluNo);
    const auto index = at - m_ids.numbers.begin();
    if (at != m_ids.numbers.end() && *at == pluNo) {
        m_ids.numbers.erase(at);
        m_ids.rows.erase(m_ids.rows.begin() + index);
    }
    if (rowid) {
        m_ids.numbers.insert(m_ids.numbers.begin() + index, pluNo);
        m_ids.rows.insert(m_ids.rows.begin() + index, *rowid);
    }
    m_ids.firstPlu = m_ids.numbers.empty() ? 0 : m_ids.numbers.front();
    m_ids.stamp = after;
}

std::optional<qint64> PluPageQuery::rememberedPosition(qint32 pluNo)
{
    if (m_plu.isEmpty() || !readIds(m_plu))
        return std::nullopt;
    if (m_ids.numbers.size() == m_ids.rows.size() && !m_ids.rows.empty()) {
        const auto at = std::lower_bound(m_ids.numbers.cbegin(), m_ids.numbers.cend(), pluNo);
        if (at == m_ids.numbers.cend() || *at != pluNo)
            return std::nullopt;
        return static_cast<qint64>(at - m_ids.numbers.cbegin());
    }
    // The PLU's row by its key, then its place among the list's ids, which
    // stand in the pages' own order.
    const QVariant rowid = m_db.main().scalar(QStringLiteral("select rowid from PLU where PLU_No=?"), {pluNo});
    if (!rowid.isValid() || rowid.isNull())
        return std::nullopt;
    const qint64 id = rowid.toLongLong();
    const auto at = std::find(m_ids.rows.cbegin(), m_ids.rows.cend(), id);
    if (at == m_ids.rows.cend())
        return std::nullopt;
    return static_cast<qint64>(at - m_ids.rows.cbegin());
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

    if (!readIds(query)) {
        grid.populate();
        return 0;
    }
    const QString order = pagingOrder(query.order, query.table);
    const qint64 rows = static_cast<qint64>(m_ids.rows.size());
    if (rows <= 0) {
        pageNo = 1;
        pageCount = 1;
        grid.populate();
        return 0;
    }
    const qint32 first = firstPlu ? m_ids.firstPlu : 0;

    const qint64 count = (rows + m_pageSize - 1) / m_pageSize;
    pageCount = static_cast<int>(qMin<qint64>(count, std::numeric_limits<int>::max()));
    if (pageNo > pageCount)
        pageNo = pageCount;
    if (pageNo < 1)
        pageNo = 1;

    // The page's rows are read by their ids.
    const qint64 start = static_cast<qint64>(pageNo - 1) * m_pageSize;
    const qint64 end = qMin<qint64>(rows, start + m_pageSize);
    QVariantList params;
    QStringList marks;
    for (qint64 i = start; i < end; ++i) {
        params << m_ids.rows[static_cast<size_t>(i)];
        marks << QStringLiteral("?");
    }
    m_lastPageStatement = QStringLiteral("select ") + query.fields + QStringLiteral(" from ") + query.table
        + QStringLiteral(" where rowid in (") + marks.join(u',') + u')' + order;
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
