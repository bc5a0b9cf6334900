/*
 * Keeps today and the draft's own two days side by side, so switching to the current date and back
 * brings the draft's days back; Load has to run before setAlways and Next.
 */
#include "reports/ReportDateChoice.h"

#include "reports/ReportDraft.h"

namespace zd::report {

void ReportDateChoice::Load(const ReportDraft& draft, const QDate& today)
{
    m_today = today;
    const auto day = [&](const QString& text) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? d : today;
    };
    m_draftStart = day(draft.StartDate);
    m_draftEnd = day(draft.EndDate);
    setAlways(draft.blnUseCurrentDate);
}

void ReportDateChoice::setAlways(bool a)
{
    always = a;
    start = always ? m_today : m_draftStart;
    end = always ? m_today : m_draftEnd;
}

void ReportDateChoice::Next(ReportDraft& draft) const
{
    draft.blnUseCurrentDate = always;
    // While the current date is followed, both texts become today.
    draft.StartDate = start.toString(Qt::ISODate);
    draft.EndDate = end.toString(Qt::ISODate);
}

} // namespace zd::report
