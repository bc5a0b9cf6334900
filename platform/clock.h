#pragma once
// The one source of "now" for the suite, so that tests can fix the date.
#include <QDateTime>
#include <functional>

namespace zd {

class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Tests pin the clock; an empty function gives back the system clock.
    static void setSource(std::function<QDateTime()> source);
    static void setFixed(const QDateTime& when);
    static void reset();
};

} // namespace zd
