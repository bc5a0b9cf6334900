/*
 * Merges the outcomes of several calls into address sets, reduces them to one verdict per scale
 * and words the totals for the status bar.
 */
#include "desk/send/ExchangeSummary.h"

#include "common/LanguageTexts.h"

#include <QStringList>

namespace zd::desk {

void ScaleTally::add(const ScaleOutcomes& outcomes)
{
    m_all.took.unite(outcomes.took);
    m_all.failed.unite(outcomes.failed);
    m_all.leftOut.unite(outcomes.leftOut);
    m_all.notRun.unite(outcomes.notRun);
}

// The sets may overlap across calls; failure wins over took, and took over left out. With took
// {A,B}, failed {B}, leftOut {A,C} and notRun {A,D}, D joins the failed, giving 1 took (A), 2
// failed (B,D) and 1 left out (C).
ScaleCounts ScaleTally::counts() const
{
    QSet<QString> failed = m_all.failed;
    for (const QString& address : m_all.notRun) {
        if (!m_all.took.contains(address) && !m_all.leftOut.contains(address))
            failed.insert(address);
    }
    const QSet<QString> took = QSet<QString>(m_all.took).subtract(failed);
    const QSet<QString> leftOut = QSet<QString>(m_all.leftOut).subtract(failed).subtract(took);
    return {static_cast<int>(took.size()), static_cast<int>(failed.size()), static_cast<int>(leftOut.size())};
}

QString ExchangeSummary::statusText(const LanguageTexts& texts) const
{
    const auto text = [&](const char* key) { return texts.GetLangString(QStringLiteral("frmMain"), QString::fromLatin1(key)); };
    const std::pair<const ScaleCounts&, const char*> kinds[] = {{sent, "msgStatusSentOutcome"},
                                                                {deleted, "msgStatusDeletedOutcome"},
                                                                {synchronised, "msgStatusSynchronisedOutcome"}};
    QStringList said;
    int leftOut = 0;
    for (const auto& [counts, key] : kinds) {
        if (!counts.any())
            continue;
        // The first arg fills the text's lowest-numbered place marker and the second the next, so
        // each row needs two markers, took before failed.
        said << text(key).arg(counts.took).arg(counts.failed);
        leftOut += counts.leftOut;
    }
    if (said.isEmpty())
        return QString();
    // Left-out scales are summed over the kinds, so one left out of both a send and a delete
    // counts twice here.
    if (leftOut > 0)
        said << text("msgStatusSentNothing").arg(leftOut);
    said << text("msgStatusSeeResult");
    return said.join(QLatin1Char(' '));
}

} // namespace zd::desk
