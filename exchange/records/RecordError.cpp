/*
 * Hands the failure's source and description to the reporter, in that order.
 */
#include "exchange/records/RecordError.h"

#include "common/ErrorReporter.h"

namespace zd::records {

void RecordError::reportTo(ErrorReporter& reporter) const
{
    reporter.report(source, description);
}

} // namespace zd::records
