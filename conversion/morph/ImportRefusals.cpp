#include "conversion/morph/ImportRefusals.h"

#include "conversion/morph/ConvertContext.h"
#include "conversion/morph/PluImport.h"
#include "platform/clock.h"

namespace zd::morph {

ImportRefusals::ImportRefusals(ConvertContext& context, const QString& source, ImportSummary& summary)
    : m_context(context), m_source(source), m_summary(summary)
{
    m_summary.refusalLog = m_context.errorLog().filePath(Clock::today());
}

void ImportRefusals::name(const QString& line)
{
    m_summary.refusals << line;
    m_context.LogError(QStringLiteral("WritePLUTextFields:    ") + line);
}

void ImportRefusals::lineLeftOut(qint32 fileLine, const QString& why)
{
    name(QStringLiteral("line %1 of %2 is not written: %3").arg(fileLine).arg(m_source, why));
}

void ImportRefusals::recordNotBuilt(qint32 fileLine, qint32 pluNo)
{
    if (m_firstNotBuilt < 0)
        m_firstNotBuilt = m_summary.refusals.size();
    ++m_summary.recordsRefused;
    name(QStringLiteral("line %1 of %2: PLU %3 is stored, but its scale record cannot be built (the reason is in "
                        "the error log under CreateKVZPLUData)")
             .arg(fileLine)
             .arg(m_source)
             .arg(pluNo));
}

void ImportRefusals::report() const
{
    const ImportSummary& s = m_summary;
    if (s.notImported() == 0)
        return;
    const int lines = s.linesNotImported();
    const int stored = s.inserted + s.updated + s.unchanged;
    QStringList said;
    if (lines > 0)
        said << QStringLiteral("%1 line(s) of %2 were not imported (the first: %3)")
                    .arg(lines)
                    .arg(m_source, s.refusals.value(0));
    if (s.recordsRefused > 0)
        said << QStringLiteral("%1 PLU(s) of %2 were stored but have no scale record, so they are not sent "
                               "(the first: %3)")
                    .arg(s.recordsRefused)
                    .arg(m_source, s.refusals.value(m_firstNotBuilt));
    const QString done = s.recordsRefused > 0
        ? QStringLiteral("%1 line(s) were stored, %2 of them with their scale records.")
              .arg(stored)
              .arg(stored - s.recordsRefused)
        : QStringLiteral("%1 line(s) were imported.").arg(stored);
    m_context.ShowError(QStringLiteral("ImportHostLines"),
                        QStringLiteral("%1; the error log %2 names each. %3")
                            .arg(said.join(QStringLiteral("; ")), s.refusalLog, done));
}

} // namespace zd::morph
