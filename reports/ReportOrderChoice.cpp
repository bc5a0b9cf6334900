/*
 * Carries the sort and grouping of a draft into the wizard step and back: Load fills the members,
 * the setters keep the boxes consistent, and Next writes the result. Load has to run first,
 * because Next finds the sort column in the m_fields it stored. sortIndex runs one ahead of
 * m_fields, as entry 0 of the list stands for no sort.
 */
#include "reports/ReportOrderChoice.h"

#include "reports/ReportDraft.h"

#include <QRegularExpression>

namespace zd::report {

void ReportOrderChoice::Load(const ReportDraft& draft, const QString& noSort, const CaptionOf& captionOf)
{
    // The list's first entry is one line, whatever its text holds.
    sortEntries = {noSort.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).value(0)};
    sortIndex = 0;
    m_fields = draft.SelectedFieldArray;
    for (int i = 0; i < m_fields.size(); ++i) {
        sortEntries << captionOf(m_fields[i]);
        // A SortBy that is not among the selected fields leaves the index at 0, so Next then
        // writes "None".
        if (m_fields[i] == draft.SortBy)
            sortIndex = i + 1;
    }
    descending = draft.SortOrder == QLatin1String("Desc");
    byScale = draft.GroupBy.contains(QLatin1String("SC_No"));
    byMainGroup = draft.GroupBy.contains(QLatin1String("PLU_MG"));
    none = draft.GroupBy.isEmpty();
}

void ReportOrderChoice::setByScale(bool ticked)
{
    byScale = ticked;
    if (ticked)
        none = false;
}

void ReportOrderChoice::setByMainGroup(bool ticked)
{
    byMainGroup = ticked;
    if (ticked)
        none = false;
}

void ReportOrderChoice::setNone(bool ticked)
{
    none = ticked;
    if (ticked)
        byScale = byMainGroup = false;
}

void ReportOrderChoice::Next(ReportDraft& draft, const QDate& today) const
{
    draft.SortBy = sortIndex <= 0 ? QStringLiteral("None") : m_fields.value(sortIndex - 1);
    draft.SortOrder = descending ? QStringLiteral("Desc") : QStringLiteral("Asc");
    QString group;
    if (byScale)
        group = QStringLiteral("SC_No");
    // With both boxes ticked the grouping becomes "SC_No,PLU_MG", which Load recognises again by
    // searching for each name.
    if (byMainGroup)
        group += group.isEmpty() ? QStringLiteral("PLU_MG") : QStringLiteral(",PLU_MG");
    if (none)
        group.clear();
    draft.GroupBy = group;
    if (!ReportDraft::HasDateStep(draft.ReportType)) {
        draft.blnUseCurrentDate = true;
        draft.StartDate = draft.EndDate = today.toString(Qt::ISODate);
    }
}

} // namespace zd::report
