#pragma once
// What a command's exchanges did, told in the status bar once they have all
// ended: per kind of work, how many scales took it, how many did not, and
// how many were sent nothing, so that a send no scale took never reads as
// done.
#include "desk/send/ExchangeLink.h"

#include <QString>

namespace zd {
class LanguageTexts;
}

namespace zd::desk {

struct ScaleCounts {
    int took = 0;
    int failed = 0;
    int leftOut = 0;
    bool any() const { return took + failed + leftOut > 0; }
    bool operator==(const ScaleCounts&) const = default;
};

// The outcomes of the calls of one kind of work, scale by scale: a scale
// that failed in any call failed; one that took the work in a call and
// failed in none took it; one left out of every call that served it was
// sent nothing. A scale whose call ran no exchange at all, and that no other
// call of the kind served, did not take the work.
class ScaleTally {
public:
    void add(const ScaleOutcomes& outcomes);
    ScaleCounts counts() const;
    bool isEmpty() const { return m_all.took.isEmpty() && m_all.failed.isEmpty() && m_all.leftOut.isEmpty() && m_all.notRun.isEmpty(); }

private:
    ScaleOutcomes m_all;
};

struct ExchangeSummary {
    ScaleCounts sent;
    ScaleCounts deleted;
    ScaleCounts synchronised;

    bool any() const { return sent.any() || deleted.any() || synchronised.any(); }
    bool operator==(const ExchangeSummary&) const = default;

    // The status bar's sentences from the main window's language rows,
    // "" when no scale was served.
    QString statusText(const LanguageTexts& texts) const;
};

} // namespace zd::desk
