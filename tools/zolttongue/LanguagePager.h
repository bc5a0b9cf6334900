#pragma once
// The page list of the language table: one page of rows in ID order, all
// rows or those of one program (E_NAME), counted with COUNT(*) and read with
// LIMIT and OFFSET, so that a page turn reads one page whatever the table's
// size. The filter of the last new query is kept: page turns and saves run
// it again.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace zd::tongue {

class ZolttongueSession;

struct LanguagePage {
    int page = 1;
    int pageCount = 1;
    // The columns of ZolttongueSession::columns().queryColumns() per row.
    std::vector<QVariantList> rows;
};

class LanguagePager {
public:
    explicit LanguagePager(ZolttongueSession& session) : m_session(session) {}

    // GetLanguagePage with a new filter, which is kept: the rows of the
    // program eName, or of every program for an empty name. The page is
    // brought into 1..page count; an empty result is page 1 of 1. nullopt
    // when a query failed (reported).
    std::optional<LanguagePage> GetLanguagePage(int page, const QString& eName);
    // GetLanguagePage with "redo": the kept filter again.
    std::optional<LanguagePage> Redo(int page) { return GetLanguagePage(page, m_filter); }
    const QString& filter() const { return m_filter; }
    // How many rows the program eName has; the kept filter stays. nullopt
    // when the query failed (reported).
    std::optional<qint64> RowsOf(const QString& eName);

    // LoadENameListComboBox: "-1 : ALL", then "<n> : <E_NAME>" for each
    // program in name order, counted from 1; no entry at all when the table
    // is empty.
    std::optional<QStringList> FilterEntries();
    // The program an entry (or a typed text) names: the part between its
    // first and second ":", trimmed, or the whole text trimmed when it has no
    // ":"; empty (every program) for "ALL" in any case.
    static QString FilterName(const QString& entry);

private:
    ZolttongueSession& m_session;
    QString m_filter;
};

} // namespace zd::tongue
