#pragma once
// What a host PLU import did not bring to the scales: the lines it left out
// and the PLUs it stored without their scale records. Each is named by its
// line as an editor counts it, in the summary and in the error log, as it is
// met; at the end of a run that got that far, one message says them whole,
// keeping the PLUs that stand in the table apart from the lines that were
// not imported, and the caller adds nothing of its own.
#include <QString>

namespace zd::morph {

class ConvertContext;
struct ImportSummary;

class ImportRefusals {
public:
    ImportRefusals(ConvertContext& context, const QString& source, ImportSummary& summary);

    // A line not written, for the reason given; the caller counts it by its
    // kind.
    void lineLeftOut(qint32 fileLine, const QString& why);
    // A PLU stored whose scale record could not be built: it is not sent.
    void recordNotBuilt(qint32 fileLine, qint32 pluNo);

    // The message of a run that left anything out; nothing otherwise.
    void report() const;

private:
    void name(const QString& line);

    ConvertContext& m_context;
    const QString m_source;
    ImportSummary& m_summary;
    qsizetype m_firstNotBuilt = -1; // into the summary's refusals
};

} // namespace zd::morph
