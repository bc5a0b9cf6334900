/*
 * Reads the language table one page at a time and supplies the entries of the program filter. A
 * chosen entry passes through FilterName to become a plain E_NAME, which GetLanguagePage keeps as
 * the filter and Redo uses again. The statements all run through the session's QueryLangDB, and a
 * failed one comes back as nullopt, distinct from an empty result.
 */
#include "tools/zolttongue/LanguagePager.h"

#include "tools/zolttongue/ZolttongueSession.h"

namespace zd::tongue {

std::optional<LanguagePage> LanguagePager::GetLanguagePage(int page, const QString& eName)
{
    // Kept before any query runs, so Redo repeats this filter even if the reading below fails.
    m_filter = eName;
    const QString where = eName.isEmpty() ? QString() : QStringLiteral(" WHERE E_NAME = ?");
    const QVariantList params = eName.isEmpty() ? QVariantList() : QVariantList{eName};

    LanguagePage out;
    const QString select = m_session.columns().selectList();
    if (select.isEmpty())
        return out;
    const auto counted = m_session.QueryLangDB(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE") + where, params);
    if (!counted)
        return std::nullopt;
    const qint64 rows = counted->value(0).toLongLong();
    // Must return before the clamp: with no rows pageCount would be 0, and std::clamp needs a
    // lower bound that is not above the upper one.
    if (rows == 0)
        return out;
    const int size = m_session.pageSize();
    // Rounds up so that a partly filled last page counts: 101 rows at 50 per page give (101 + 49)
    // / 50 = 3.
    out.pageCount = static_cast<int>((rows + size - 1) / size);
    out.page = std::clamp(page, 1, out.pageCount);

    QVariantList pageParams = params;
    // Bound after the optional E_NAME, matching LIMIT and OFFSET. Page 3 at 50 per page skips 100
    // rows; widening before the multiplication keeps a large offset from overflowing int.
    pageParams << size << static_cast<qint64>(out.page - 1) * size;
    const auto read = m_session.QueryLangDB(
        QStringLiteral("SELECT %1 FROM tbl_LANGUAGE%2 ORDER BY ID LIMIT ? OFFSET ?").arg(select, where), pageParams);
    if (!read)
        return std::nullopt;
    out.rows = read->rows();
    return out;
}

std::optional<qint64> LanguagePager::RowsOf(const QString& eName)
{
    const auto counted =
        m_session.QueryLangDB(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE E_NAME = ?"), {eName});
    if (!counted)
        return std::nullopt;
    return counted->value(0).toLongLong();
}

std::optional<QStringList> LanguagePager::FilterEntries()
{
    const auto names =
        m_session.QueryLangDB(QStringLiteral("SELECT E_NAME FROM tbl_LANGUAGE GROUP BY E_NAME ORDER BY E_NAME"));
    if (!names)
        return std::nullopt;
    QStringList entries;
    if (names->recordCount() == 0)
        return entries;
    entries << QStringLiteral("-1 : ALL");
    int n = 0;
    for (const QVariantList& row : names->rows())
        entries << QStringLiteral("%1 : %2").arg(++n).arg(row.value(0).toString());
    return entries;
}

QString LanguagePager::FilterName(const QString& entry)
{
    const qsizetype colon = entry.indexOf(u':');
    // "3 : Main" gives "Main", and so does "3 : Main : x"; a typed "Main" is taken whole.
    const QString name = colon < 0 ? entry.trimmed() : entry.mid(colon + 1).section(u':', 0, 0).trimmed();
    return name.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 ? QString() : name;
}

} // namespace zd::tongue
