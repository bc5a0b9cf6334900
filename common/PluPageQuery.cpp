#include "common/PluPageQuery.h"

#include "common/DbConnections.h"
#include "common/PluFieldTable.h"

#include <algorithm>
#include <limits>
#include <tuple>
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

QString PluPageQuery::idStatement(const Query& query)
{
    return QStringLiteral("select rowid,PLU_No from ") + query.table + QStringLiteral(" ") + query.filter
        + pagingOrder(query.order, query.table);
}

bool PluPageQuery::idsKept(const Query& query, const db::Database::ChangeStamp& stamp) const
{
    return stamp.isValid() && m_ids.statement == idStatement(query) && m_ids.params == query.params
        && m_ids.stamp == stamp;
}

bool PluPageQuery::readIds(const Query& query)
{
    // The ids of the whole result, in order, and the number of its first PLU
    // come from one pass over the list's covering index; they are kept while
    // the query and the data stay the same, so that another page of the list
    // reads its own rows alone.
    const db::Database::ChangeStamp stamp = m_db.main().changeStamp();
    if (idsKept(query, stamp))
        return true;
    m_ids = Ids{};
    const bool byNumber = query.table == kPlu && query.order.isEmpty();
    if (byNumber && query.name)
        return findNamedIds(query, stamp);
    Ids ids{idStatement(query), query.params, stamp, {}, 0, query.table, query.filter, {}};
    const bool read = m_db.QueryZoltDBRows(ids.statement, query.params, [&](const db::Statement& row) {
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

QString PluPageQuery::namesStatement()
{
    return KeptPluNames::namesStatement();
}

bool PluPageQuery::findNamedIds(const Query& query, const db::Database::ChangeStamp& stamp)
{
    if (!m_names.update(m_db, stamp))
        return false;
    Ids ids{idStatement(query), query.params, stamp, {}, 0, query.table, query.filter, {}};
    if (!query.name->findKept(m_db, m_names, [&](size_t i) {
            ids.rows.push_back(m_names.row(i));
            ids.numbers.push_back(m_names.number(i));
        }))
        return false;
    ids.firstPlu = ids.numbers.empty() ? 0 : ids.numbers.front();
    m_ids = std::move(ids);
    return true;
}

QString PluPageQuery::countStatement(const Query& query)
{
    return QStringLiteral("select count(*) from ") + query.table + QStringLiteral(" ") + query.filter;
}

bool PluPageQuery::countKept(const Query& query, const db::Database::ChangeStamp& stamp) const
{
    return stamp.isValid() && m_count.statement == countStatement(query) && m_count.params == query.params
        && m_count.stamp == stamp;
}

bool PluPageQuery::readCount(const Query& query, const db::Database::ChangeStamp& stamp)
{
    if (countKept(query, stamp))
        return true;
    m_count = Count{};
    const std::optional<qint64> rows = count(countStatement(query), query.params);
    if (!rows)
        return false;
    m_count = Count{countStatement(query), query.params, stamp, *rows, std::nullopt};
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
        query.params = condition.params();
        if (kind == Kind::Plu) {
            query.name = condition.name();
            query.filter = condition.isEmpty()
                ? QStringLiteral(" where ") + PluScope::listedCondition() + u' '
                : QStringLiteral(" Where (") + condition.text() + QStringLiteral(") and ") + PluScope::listedCondition()
                    + u' ';
        } else if (!condition.isEmpty()) {
            query.filter = QStringLiteral(" Where ") + condition.text();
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
    m_lastPageParams.clear();
    m_lastCountStatement.clear();
    m_lastCountParams.clear();
    if (query.isEmpty()) {
        grid.populate();
        return 0;
    }

    // A list in PLU number order is counted, and its page read from the
    // index in that order, until something asks for the ids of its rows (a
    // PLU's place after a save); any other order is sorted once and its ids
    // kept.
    const bool byNumber = kind == Kind::Plu && query.table == kPlu && query.order.isEmpty();
    const db::Database::ChangeStamp stamp = byNumber ? m_db.main().changeStamp() : db::Database::ChangeStamp{};
    if (byNumber && !idsKept(query, stamp) && !query.name)
        return countedPage(query, stamp, grid, pageNo, pageCount, firstPlu);

    if (!readIds(query)) {
        grid.populate();
        return 0;
    }
    const qint64 rows = static_cast<qint64>(m_ids.rows.size());
    if (rows <= 0)
        return emptyList(grid, pageNo, pageCount);
    const qint32 first = firstPlu ? m_ids.firstPlu : 0;
    const auto [start, end] = pageRange(rows, pageNo, pageCount);

    // The page's rows are read by their ids.
    QVariantList params;
    QStringList marks;
    for (qint64 i = start; i < end; ++i) {
        params << m_ids.rows[static_cast<size_t>(i)];
        marks << QStringLiteral("?");
    }
    m_lastPageStatement = QStringLiteral("select ") + query.fields + QStringLiteral(" from ") + query.table
        + QStringLiteral(" where rowid in (") + marks.join(u',') + u')' + pagingOrder(query.order, query.table);
    m_lastPageParams = params;
    auto page = m_db.QueryZoltDB(m_lastPageStatement, params);
    if (!page) {
        grid.populate();
        return 0;
    }
    fillGrid(grid, *page, query.table, false);
    return first;
}

std::optional<db::Recordset> PluPageQuery::readPage(const Query& query, qint64 rows, qint64 skipped, bool fromEnd)
{
    QVariantList params = query.params;
    params << rows << skipped;
    // The row id follows the grid's fields, for a list read whole.
    m_lastPageStatement = QStringLiteral("select ") + query.fields + QStringLiteral(",rowid from ") + query.table
        + QStringLiteral(" ") + query.filter
        + (fromEnd ? QStringLiteral(" order by PLU_No DESC") : QStringLiteral(" order by PLU_No"))
        + QStringLiteral(" limit ? offset ?");
    m_lastPageParams = params;
    return m_db.QueryZoltDB(m_lastPageStatement, params);
}

std::optional<qint64> PluPageQuery::count(const QString& statement, const QVariantList& params)
{
    m_lastCountStatement = statement;
    m_lastCountParams = params;
    qint64 rows = 0;
    if (!m_db.QueryZoltDBRows(statement, params, [&](const db::Statement& row) { rows = row.columnInt64(0); }))
        return std::nullopt;
    return rows;
}

qint32 PluPageQuery::countedPage(const Query& query, const db::Database::ChangeStamp& stamp, PluPageModel& grid,
                                 int& pageNo, int& pageCount, bool firstPlu)
{
    const auto failed = [&grid] {
        grid.populate();
        return 0;
    };
    std::optional<db::Recordset> page;
    qint64 start = 0;
    bool fromEnd = false;
    if (!countKept(query, stamp)) {
        // A list not yet counted: the page asked for is read first and only
        // the rows after it are counted, so that the list is passed once
        // whatever page is asked for.
        start = static_cast<qint64>(qMax(pageNo, 1) - 1) * m_pageSize;
        page = readPage(query, m_pageSize, start, false);
        if (!page)
            return failed();
        const int read = page->recordCount();
        qint64 rows = start + read;
        if (read == m_pageSize) {
            page->moveLast();
            QVariantList params = query.params;
            params << page->integer(QStringLiteral("PLU_No"));
            const std::optional<qint64> rest = count(countStatement(query) + QStringLiteral("and PLU_No>?"), params);
            if (!rest)
                return failed();
            rows += *rest;
        }
        if (read > 0 || start == 0) {
            m_count = Count{countStatement(query), query.params, stamp, rows, std::nullopt};
            if (rows == 0)
                return emptyList(grid, pageNo, pageCount);
            pageRange(rows, pageNo, pageCount);
        } else {
            // The page asked for lies beyond the list's end.
            page.reset();
        }
    }
    if (!page) {
        if (!readCount(query, stamp))
            return failed();
        const qint64 rows = m_count.rows;
        if (rows <= 0)
            return emptyList(grid, pageNo, pageCount);
        qint64 end = 0;
        std::tie(start, end) = pageRange(rows, pageNo, pageCount);
        // The page is read from the nearer end of the list, the rows before
        // it skipped in the index, so that no page costs more than half the
        // list.
        fromEnd = start > rows - end;
        page = readPage(query, end - start, fromEnd ? rows - end : start, fromEnd);
        if (!page)
            return failed();
    }
    if (firstPlu && !m_count.firstPlu) {
        // The first page starts with it; any other page asks the index.
        if (start == 0 && page->recordCount() > 0) {
            page->moveFirst();
            m_count.firstPlu = static_cast<qint32>(page->integer(QStringLiteral("PLU_No")));
        } else {
            qint32 number = 0;
            if (!m_db.QueryZoltDBRows(QStringLiteral("select PLU_No from ") + query.table + QStringLiteral(" ")
                                          + query.filter + QStringLiteral(" order by PLU_No limit 1"),
                                      query.params,
                                      [&](const db::Statement& row) { number = static_cast<qint32>(row.columnInt64(0)); }))
                return failed();
            m_count.firstPlu = number;
        }
    }
    if (start == 0 && page->recordCount() == m_count.rows)
        keepWholeList(query, stamp, *page);
    fillGrid(grid, *page, query.table, fromEnd);
    return firstPlu ? m_count.firstPlu.value_or(0) : 0;
}

void PluPageQuery::keepWholeList(const Query& query, const db::Database::ChangeStamp& stamp, const db::Recordset& page)
{
    // A list read whole with its first page is kept as its ids, so that
    // showing it again reads its rows by their ids instead of passing the
    // index.
    Ids ids{idStatement(query), query.params, stamp, {}, 0, query.table, query.filter, {}};
    const int numberColumn = page.fieldIndex(QStringLiteral("PLU_No"));
    const int rowidColumn = page.fieldCount() - 1;
    for (const QVariantList& row : page.rows()) {
        ids.rows.push_back(row.value(rowidColumn).toLongLong());
        ids.numbers.push_back(static_cast<qint32>(row.value(numberColumn).toLongLong()));
    }
    ids.firstPlu = ids.numbers.empty() ? 0 : ids.numbers.front();
    m_ids = std::move(ids);
}

qint32 PluPageQuery::emptyList(PluPageModel& grid, int& pageNo, int& pageCount)
{
    pageNo = 1;
    pageCount = 1;
    grid.populate();
    return 0;
}

std::pair<qint64, qint64> PluPageQuery::pageRange(qint64 rows, int& pageNo, int& pageCount) const
{
    const qint64 count = (rows + m_pageSize - 1) / m_pageSize;
    pageCount = static_cast<int>(qMin<qint64>(count, std::numeric_limits<int>::max()));
    if (pageNo > pageCount)
        pageNo = pageCount;
    if (pageNo < 1)
        pageNo = 1;
    const qint64 start = static_cast<qint64>(pageNo - 1) * m_pageSize;
    return {start, qMin<qint64>(rows, start + m_pageSize)};
}

void PluPageQuery::fillGrid(PluPageModel& grid, const db::Recordset& page, const QString& table, bool reversed) const
{
    const int fieldCount = m_fields.size();
    const int compareColumn = table == kReceived ? page.fieldIndex(QStringLiteral("PLU_Compare")) : -1;
    const auto& rows = page.rows();
    const int count = qMin(static_cast<int>(rows.size()), m_pageSize);
    for (int index = 0; index < count; ++index) {
        const QVariantList& row = rows[static_cast<size_t>(reversed ? rows.size() - 1 - index : index)];
        QStringList cells;
        cells.reserve(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            const QVariant v = row.value(f);
            cells << (v.isNull() ? QString() : v.toString());
        }
        QColor color;
        if (index % 2 == 1)
            color = PluPageModel::oddRowColor();
        if (compareColumn >= 0 && row.value(compareColumn).toLongLong() == 1)
            color = PluPageModel::comparedRowColor();
        grid.addRecord(cells, color);
    }
    grid.populate();
}

} // namespace zd
