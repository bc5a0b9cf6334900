/*
 * Turns what the user picks into a PluFilter for the list. Departments and main groups are read
 * from the database as entries of the form number: name, and filter later takes the number back
 * out of the chosen entry, so that form must stay the same on both sides. A typed range is checked
 * by checkRange, since filter passes its numbers on unchecked. The list queries keep the
 * database's error text in m_error when they fail.
 */
#include "tools/itemlister/PluListChoice.h"

#include "common/LanguageTexts.h"
#include "common/LineFontText.h"
#include "common/TextNumbers.h"
#include "platform/db.h"

namespace zd::itemlister {

PluListChoice::PluListChoice(db::Database& mainDb, const LanguageTexts& texts) : m_db(mainDb), m_texts(texts) {}

bool PluListChoice::GetDeptMGList()
{
    // Cleared before the query, so a failed read leaves no departments instead of old ones.
    m_departments.clear();
    auto rs = m_db.query(QStringLiteral("select DEPT.DP_No, MG.MG_No from DEPT left join MG on MG.DP_No = DEPT.DP_No "
                                        "order by DEPT.DP_No, MG.MG_No"));
    if (!rs) {
        m_error = m_db.lastError();
        return false;
    }
    for (const auto& row : rs->rows()) {
        // The entry is made before the group is looked at. The left join gives a department
        // without groups one row with a null MG_No, so it is kept with an empty list.
        QList<qint64>& groups = m_departments[row.value(0).toLongLong()];
        if (!row.value(1).isNull())
            groups << row.value(1).toLongLong();
    }
    return true;
}

std::optional<QStringList> PluListChoice::deptEntries()
{
    auto rs = m_db.query(QStringLiteral("select DP_No, DP_Name from DEPT order by DP_No"));
    if (!rs) {
        m_error = m_db.lastError();
        return std::nullopt;
    }
    QStringList entries{QString::fromLatin1(kAllDepartments)};
    for (const auto& row : rs->rows())
        entries << row.value(0).toString() + QStringLiteral(": ") + row.value(1).toString();
    return entries;
}

std::optional<QStringList> PluListChoice::mainGroupEntries()
{
    auto rs = m_db.query(QStringLiteral("select MG_No, MG_Name from MG order by MG_No"));
    if (!rs) {
        m_error = m_db.lastError();
        return std::nullopt;
    }
    QStringList entries;
    for (const auto& row : rs->rows())
        entries << row.value(0).toString() + QStringLiteral(": ") + row.value(1).toString();
    return entries;
}

QString PluListChoice::pluNameLine(qint64 pluNo)
{
    const QString form = QString::fromLatin1(pluinfo::PluInfoReport::kKindForm);
    auto rs = m_db.query(QStringLiteral("select PLU_Commodity from PLU where PLU_No=?"), {pluNo});
    // A failed query and an unknown number give the same line, and m_error is not set.
    if (!rs || rs->recordCount() == 0)
        return m_texts.GetLangString(form, QStringLiteral("msgNotFindPLU"));
    return m_texts.GetLangString(form, QStringLiteral("msgCommodityName")) + QStringLiteral(" : ")
           + LineFontText::firstLine(rs->value(0).toString());
}

qint64 PluListChoice::rangeNumber(const QString& text)
{
    return TextNumbers::roundHalfEven(TextNumbers::leadingNumber(text.trimmed()));
}

// The flag in the result is false for the start and true for the end. The start is judged first,
// so when both are wrong only the start is reported. Equal numbers pass: 5 to 5 is a range of one.
std::optional<PluListChoice::RangeProblem> PluListChoice::checkRange(const QString& start, const QString& end)
{
    const std::optional<qint64> first = TextNumbers::wholeNumber(start, 1, kMaxPluNo);
    if (!first)
        return RangeProblem{false, "msgRangeNoPluNumber"};
    const std::optional<qint64> last = TextNumbers::wholeNumber(end, 1, kMaxPluNo);
    if (!last)
        return RangeProblem{true, "msgRangeNoPluNumber"};
    // A range the wrong way round would list nothing without a word.
    if (*first > *last)
        return RangeProblem{false, "msgRangeReversed"};
    return std::nullopt;
}

std::optional<qint64> PluListChoice::entryNumber(const QString& entry)
{
    bool ok = false;
    // Only the part before the first colon counts, so 12: Tea: green gives 12. That part must be a
    // number as a whole, or there is no result.
    const qint64 n = entry.section(u':', 0, 0).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<pluinfo::PluFilter> PluListChoice::filter(Kind kind, qint64 start, qint64 end,
                                                         const QString& deptEntry,
                                                         const QString& mainGroupEntry) const
{
    switch (kind) {
    case Kind::All:
        return pluinfo::PluFilter::all();
    case Kind::Range:
        return pluinfo::PluFilter::range(start, end);
    case Kind::Department: {
        const std::optional<qint64> dept = entryNumber(deptEntry);
        // An entry without a number, or with a negative one, selects all PLUs.
        if (!dept || *dept < 0)
            return pluinfo::PluFilter::all();
        return pluinfo::PluFilter::mainGroups(mainGroupsOf(*dept));
    }
    case Kind::MainGroup: {
        const std::optional<qint64> group = entryNumber(mainGroupEntry);
        // Main groups have no entry for all, so here an unreadable entry gives no filter.
        if (!group)
            return std::nullopt;
        return pluinfo::PluFilter::mainGroup(*group);
    }
    }
    return std::nullopt;
}

} // namespace zd::itemlister
