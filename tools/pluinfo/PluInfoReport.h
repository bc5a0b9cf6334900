#pragma once
// The printed PLU list of the PLU tools: one line per PLU, ordered by main
// group and then PLU number, over the PLUs a filter picks. The filter is a
// kind and its numbers, never SQL text: every number is bound.
//
//     PluInfoReport report(mainDb, texts, PluFilter::range(100, 200));
//     if (!report.paginate()) reporter.report("rptPLUInfo", report.lastError());
#include "common/BandDataSource.h"
#include "common/BandLayout.h"
#include "common/BandedReport.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

namespace zd {
class LanguageTexts;
}

namespace zd::db {
class Database;
}

namespace zd::pluinfo {

struct PluFilter {
    enum class Kind { All, Range, MainGroups, MainGroup, Marked };
    Kind kind = Kind::All;
    qint64 first = 0;         // Range
    qint64 last = 0;          // Range
    QList<qint64> groups;     // MainGroups (none: no PLU); MainGroup (one)

    static PluFilter all() { return {}; }
    static PluFilter range(qint64 first, qint64 last) { return {Kind::Range, first, last, {}}; }
    static PluFilter mainGroups(QList<qint64> groups) { return {Kind::MainGroups, 0, 0, std::move(groups)}; }
    static PluFilter mainGroup(qint64 group) { return {Kind::MainGroup, 0, 0, {group}}; }
    // The PLUs the batch price tool marked as changed.
    static PluFilter marked() { return {Kind::Marked, 0, 0, {}}; }

    // The condition on table PLU with "?" for each value; empty for All.
    QString condition() const;
    QVariantList params() const;
};

class PluInfoReport {
public:
    // The report's name: its labels' rows are "rptPLUInfo.<label>".
    static constexpr const char* kName = "rptPLUInfo";
    // The form name of the kind texts "WeightItem" and "NonWeightItem".
    static constexpr const char* kKindForm = "Golbal";

    // texts: the host program's texts; a missing row leaves its label empty.
    PluInfoReport(db::Database& mainDb, const LanguageTexts& texts, const PluFilter& filter);
    ~PluInfoReport();

    // The layout with its header labels translated.
    static BandLayout layout(const LanguageTexts& texts);
    // The query of the report's rows and its values.
    static QString select(const PluFilter& filter);
    static QVariantList params(const PluFilter& filter, const LanguageTexts& texts);

    BandedReport& report() { return *m_report; }
    bool paginate() { return m_report->paginate(); }
    const QString& lastError() const { return m_report->lastError(); }

private:
    std::unique_ptr<BandSqlSource> m_rows;
    std::unique_ptr<BandedReport> m_report;
};

} // namespace zd::pluinfo
