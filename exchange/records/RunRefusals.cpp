/*
 * Nothing here resets the count, so one object covers one run and later refusals are logged.
 */
#include "exchange/records/RunRefusals.h"

#include "common/ErrorReporter.h"

namespace zd::records {

void RunRefusals::report(const QString& source, const QString& why)
{
    if (m_count++ == 0)
        m_reporter.report(source, why);
    else
        m_reporter.options().log.Do_Log(ErrorReporter::errorLine(source, why));
}

} // namespace zd::records
