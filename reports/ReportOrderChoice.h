#pragma once
// The rules of the wizard's grouping and order step: the sort list (no sort,
// then the report's columns), ascending or descending, and the grouping
// boxes, of which "None" excludes the other two.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace zd::report {

class ReportDraft;

class ReportOrderChoice {
public:
    using CaptionOf = std::function<QString(const QString& field)>;

    // noSort: the list's first entry (the first line of its language text).
    void Load(const ReportDraft& draft, const QString& noSort, const CaptionOf& captionOf);

    QStringList sortEntries;
    int sortIndex = 0;          // 0: no sort
    bool descending = false;
    bool byScale = false;
    bool byMainGroup = false;
    bool none = false;

    // The order options count only when a column is chosen.
    bool orderEnabled() const { return sortIndex > 0; }
    // Ticking scale or main group clears "None"; ticking "None" clears both.
    void setByScale(bool ticked);
    void setByMainGroup(bool ticked);
    void setNone(bool ticked);

    // Writes grouping and order; the reports that read no date take today
    // as their range.
    void Next(ReportDraft& draft, const QDate& today) const;

private:
    QStringList m_fields;
};

} // namespace zd::report
