#pragma once
// The paged PLU lists: the main list of table PLU and the list of PLUs
// received from scales (RC_PLU). A query is built from a filter condition and
// the grid's sort order, can be remembered and run again ("redo"), and only
// the rows of the wanted page are read. A main list in PLU number order is
// counted from an index once while the query and the data stay the same, and
// a page is read in that order from whichever end of the list is nearer. A
// list in another order, and a main list whose places are asked for, has the
// ids of its whole result read in order and kept likewise, and a page's rows
// are fetched by their ids. PLUs marked deleted never appear in the main list.
#include "common/KeptPluNames.h"
#include "common/PluCondition.h"
#include "common/PluNameQuery.h"
#include "common/PluPageModel.h"
#include "platform/db.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

namespace zd {

class DbConnections;
class PluFieldTable;

class PluPageQuery {
public:
    PluPageQuery(DbConnections& db, const PluFieldTable& fields, int pageSize);

    void setPageSize(int size) { m_pageSize = size < 1 ? 1 : size; }
    int pageSize() const { return m_pageSize; }

    // Fills the grid with page pageNo of the query and gives back the page
    // shown (clamped to 1 .. page count) and the page count. A condition of
    // "redo" repeats the remembered query; "redo" before any remembered query
    // clears the caller's condition and lists every row. With remember set the
    // query built now becomes the remembered one. With firstPlu set the result
    // is the PLU_No of the first row of the whole result, else 0; an empty
    // result gives page 1 of 1 and 0. A failing statement (reported by
    // QueryZoltDB) leaves the grid empty, the page values as they were and
    // gives 0. table is "PLU" or "RC_PLU"; any other table lists nothing.
    qint32 GetPLUPage(PluPageModel& grid, int& pageNo, int& pageCount, PluCondition& condition, bool remember,
                      bool firstPlu, const QString& table = QStringLiteral("PLU"));

    // The received list: its own remembered query, no deleted-row filter,
    // and the grid emptied on screen before the query runs.
    qint32 GetReceivedPLUPage(PluPageModel& grid, int& pageNo, int& pageCount, PluCondition& condition,
                              bool remember, bool firstPlu, const QString& table = QStringLiteral("RC_PLU"));

    // After this program changed one PLU through the main connection (a
    // save): the kept ids of the last main list take the PLU in or out at its
    // place instead of being read again, when the database changed in
    // nothing else since it showed `before` and the list is in PLU number
    // order. Otherwise the next list reads them again, as always.
    void notePluChanged(qint32 pluNo, const db::Database::ChangeStamp& before);

    // Where the PLU stands in the remembered main list, from 0, in the order
    // its pages show it; nullopt when the list does not hold it (or nothing
    // is remembered, or the statement fails).
    std::optional<qint64> rememberedPosition(qint32 pluNo);

    // The remembered statements as text, with "?" where values are bound;
    // empty until a query was remembered.
    QString rememberedPluStatement() const { return m_plu.statement(); }
    QString rememberedReceivedStatement() const { return m_received.statement(); }
    // The statement the last call ran to read its page with its values, the
    // one it ran to count its list (whole, or the rows after a page; empty
    // when it counted none), and the one that reads the ids of the last list
    // kept as ids, which a name query finds among the kept names instead
    // (for the log and tests).
    const QString& lastPageStatement() const { return m_lastPageStatement; }
    const QVariantList& lastPageParams() const { return m_lastPageParams; }
    const QString& lastCountStatement() const { return m_lastCountStatement; }
    const QVariantList& lastCountParams() const { return m_lastCountParams; }
    const QString& lastIdStatement() const { return m_ids.statement; }
    const QVariantList& lastIdParams() const { return m_ids.params; }

    // The names a name query is answered from (for tests).
    const KeptPluNames& keptNames() const { return m_names; }

    // " order by " and the sort columns ("PLU_UPrice,PLU_No DESC"), or empty.
    static QString orderPart(const PluFieldTable& fields, const QList<PluSortColumn>& sort);
    // The field list of the table: PLU_Compare only for RC_PLU.
    static QString fieldList(const PluFieldTable& fields, const QString& table);
    // The statement that reads the names a name query is answered from.
    static QString namesStatement();
    // The text with "\", "%" and "_" escaped by "\", for LIKE ... ESCAPE '\'.
    static QString escapeLike(const QString& text);

private:
    enum class Kind { Plu, Received };
    struct Query {
        QString fields;
        QString table;
        QString filter;
        QString order;
        QVariantList params;
        std::optional<PluNameQuery> name;
        QString statement() const;
        bool isEmpty() const { return table.isEmpty(); }
    };

    qint32 page(Kind kind, PluPageModel& grid, int& pageNo, int& pageCount, PluCondition& condition, bool remember,
                bool firstPlu, const QString& table);

    // Reads the ids of the query's whole result unless they are kept;
    // false (reported) when the statement fails.
    bool readIds(const Query& query);
    // The ids of a name query's list in PLU number order from the kept
    // names, read again first when the data changed; false (reported) when
    // a statement fails.
    bool findNamedIds(const Query& query, const db::Database::ChangeStamp& stamp);
    static QString idStatement(const Query& query);
    bool idsKept(const Query& query, const db::Database::ChangeStamp& stamp) const;
    // Counts the query's result unless the count is kept; false (reported)
    // when the statement fails.
    bool readCount(const Query& query, const db::Database::ChangeStamp& stamp);
    static QString countStatement(const Query& query);
    bool countKept(const Query& query, const db::Database::ChangeStamp& stamp) const;
    // Rows of a list in PLU number order after the skipped ones, from its
    // end when fromEnd is set (then in the reverse order).
    std::optional<db::Recordset> readPage(const Query& query, qint64 rows, qint64 skipped, bool fromEnd);
    // The count of a count statement; nullopt (reported) when it fails.
    std::optional<qint64> count(const QString& statement, const QVariantList& params);
    void keepWholeList(const Query& query, const db::Database::ChangeStamp& stamp, const db::Recordset& page);
    // The page of a list in PLU number order, without the ids of its rows.
    qint32 countedPage(const Query& query, const db::Database::ChangeStamp& stamp, PluPageModel& grid, int& pageNo,
                       int& pageCount, bool firstPlu);
    static qint32 emptyList(PluPageModel& grid, int& pageNo, int& pageCount);
    // Sets the page count and clamps the page; the page's first row and the
    // one after its last, from 0.
    std::pair<qint64, qint64> pageRange(qint64 rows, int& pageNo, int& pageCount) const;
    void fillGrid(PluPageModel& grid, const db::Recordset& page, const QString& table, bool reversed) const;

    // The row ids of the last list in its order, read while the database
    // showed the stamp.
    struct Ids {
        QString statement;
        QVariantList params;
        db::Database::ChangeStamp stamp;
        std::vector<qint64> rows;
        qint32 firstPlu = 0;
        QString table;
        QString filter;
        // The rows' PLU numbers, kept for a list in PLU number order only.
        std::vector<qint32> numbers;
    };

    // The size of the last counted list and the number of its first PLU,
    // read while the database showed the stamp.
    struct Count {
        QString statement;
        QVariantList params;
        db::Database::ChangeStamp stamp;
        qint64 rows = 0;
        std::optional<qint32> firstPlu;
    };

    DbConnections& m_db;
    const PluFieldTable& m_fields;
    int m_pageSize;
    Query m_plu;
    Query m_received;
    QString m_lastPageStatement;
    QVariantList m_lastPageParams;
    QString m_lastCountStatement;
    QVariantList m_lastCountParams;
    Ids m_ids;
    Count m_count;
    KeptPluNames m_names;
};

} // namespace zd
