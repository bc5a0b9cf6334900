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

// A codec's refusal of a value: the reason in *why, when the caller asks for
// it, and false to return.
inline bool refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace zd::records
