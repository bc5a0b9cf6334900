/*
 * Lists the delimiter rows, picks the one to show for a stored setting and looks up a chosen row
 * again by ID when saving.
 */
#include "conversion/recaster/Delimiters.h"

namespace zd::recaster {

std::optional<std::vector<Delimiter>> Delimiters::ReadDivFlagFromDB(db::Database& db)
{
    const auto rs = db.query(QStringLiteral("SELECT ID, Div_Flag, Div_Desc FROM CONVERT_DIV_FLAG ORDER BY ID"));
    if (!rs)
        return std::nullopt;
    std::vector<Delimiter> out;
    for (const QVariantList& row : rs->rows())
        out.push_back({row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString()});
    return out;
}

// The comparison is of text, not of numbers: with flags "9", "44" and "59", "59" gives 2 but "059"
// matches nothing and gives 0.
int Delimiters::shownIndex(const std::vector<Delimiter>& rows, const QString& divisionFlag)
{
    if (rows.empty())
        return -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Div_Flag == divisionFlag)
            return static_cast<int>(i);
    }
    return 0;
}

std::optional<QString> Delimiters::flagOf(db::Database& db, qint64 id, QString* error)
{
    // Cleared first because an empty error with nullopt is how the caller recognises a missing
    // row.
    error->clear();
    const auto rs = db.query(QStringLiteral("SELECT Div_Flag FROM CONVERT_DIV_FLAG WHERE ID = ?"), {id});
    if (!rs) {
        *error = db.lastError();
        return std::nullopt;
    }
    if (rs->recordCount() == 0)
        return std::nullopt;
    return rs->rows().front().value(0).toString();
}

} // namespace zd::recaster
