#pragma once
// Reports what a run could not build: the first refusal with the reporter's
// box, the others in its log alone. One box per run is enough: a main group
// without a usable barcode format would otherwise raise one for each of its
// PLUs.
#include <QString>

namespace zd {
class ErrorReporter;
}

namespace zd::records {

class RunRefusals {
public:
    explicit RunRefusals(ErrorReporter& reporter) : m_reporter(reporter) {}

    void report(const QString& source, const QString& why);
    int count() const { return m_count; }

private:
    ErrorReporter& m_reporter;
    int m_count = 0;
};

} // namespace zd::records
