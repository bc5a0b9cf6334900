#pragma once
// A failure of the record layer: the procedure that failed (with its
// arguments, as the error log names it) and what went wrong. The record layer
// never shows anything itself; its callers hand these to their reporter.
#include <QString>

namespace zd {
class ErrorReporter;
}

namespace zd::records {

struct RecordError {
    QString source;
    QString description;

    void reportTo(ErrorReporter& reporter) const;
};

} // namespace zd::records
