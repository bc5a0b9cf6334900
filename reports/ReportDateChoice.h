#pragma once
// The rules of the wizard's date step: the report follows the current date
// (both pickers show today and are disabled) or covers a fixed range of
// days (the pickers show the draft's range).
#include <QDate>

namespace zd::report {

class ReportDraft;

class ReportDateChoice {
public:
    void Load(const ReportDraft& draft, const QDate& today);
    // Chooses "always the current date" or "the range" and sets the pickers.
    void setAlways(bool always);

    bool always = true;
    QDate start;
    QDate end;
    bool pickersEnabled() const { return !always; }
    // A range whose first day lies after its last would find no rows: the
    // step refuses it rather than store a report that is always empty.
    bool rangeInOrder() const { return always || start <= end; }

    void Next(ReportDraft& draft) const;

private:
    QDate m_today;
    QDate m_draftStart;
    QDate m_draftEnd;
};

} // namespace zd::report
