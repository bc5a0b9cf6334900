#pragma once
// The paged PLU lists: the main list of table PLU and the list of PLUs
// received from scales (RC_PLU). A query is built from a filter condition and
// the grid's sort order, can be remembered and run again ("redo"), and only
// the rows of the wanted page are read: the ids of the whole result are read
// in order from an index and kept while the query and the data stay the same,
// and the page's rows are fetched by their ids. PLUs marked deleted never
// appear in the main list.
#include "common/PluPageModel.h"
#include "platform/db.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace zd {

class DbConnections;
class PluFieldTable;

// An SQL condition without "where" whose values are bound to its "?"
// placeholders, in order. The word redo (in any case) stands for the
// remembered query.
struct PluCondition {
    QString text;
    QVariantList params;

    static PluCondition redo() { return {QStringLiteral("redo"), {}}; }
    bool isRedo() const;
    bool isEmpty() const { return text.isEmpty(); }
};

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
    // The statement the last call ran to read its page, and the one that
    // reads the ids of its whole result (for the log and tests).
    const QString& lastPageStatement() const { return m_lastPageStatement; }
    const QString& lastIdStatement() const { return m_ids.statement; }
    const QVariantList& lastIdParams() const { return m_ids.params; }

    // " order by " and the sort columns ("PLU_UPrice,PLU_No DESC"), or empty.
    static QString orderPart(const PluFieldTable& fields, const QList<PluSortColumn>& sort);
    // The field list of the table: PLU_Compare only for RC_PLU.
    static QString fieldList(const PluFieldTable& fields, const QString& table);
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
        QString statement() const;
        bool isEmpty() const { return table.isEmpty(); }
    };

    qint32 page(Kind kind, PluPageModel& grid, int& pageNo, int& pageCount, PluCondition& condition, bool remember,
                bool firstPlu, const QString& table);

    // Reads the ids of the query's whole result unless they are kept;
    // false (reported) when the statement fails.
    bool readIds(const Query& query);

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

    DbConnections& m_db;
    const PluFieldTable& m_fields;
    int m_pageSize;
    Query m_plu;
    Query m_received;
    QString m_lastPageStatement;
    Ids m_ids;
};

} // namespace zd
