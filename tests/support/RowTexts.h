#pragma once
// The rows a query returns as texts, their cells "|"-joined and a NULL
// written "NULL", so that a test compares whole rows at a glance.
#include "platform/db.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zd::test {

inline QStringList RowList(db::Database& database, const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    const auto rs = database.query(sql, params);
    EXPECT_TRUE(rs.has_value()) << database.lastError().toStdString();
    if (!rs)
        return out;
    for (const QVariantList& row : rs->rows()) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells.join(u'|');
    }
    return out;
}

// The same for comparing with a list of plain strings.
inline std::vector<std::string> RowTexts(db::Database& database, const QString& sql, const QVariantList& params = {})
{
    std::vector<std::string> out;
    for (const QString& row : RowList(database, sql, params))
        out.push_back(row.toStdString());
    return out;
}

} // namespace zd::test
