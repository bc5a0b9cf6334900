#pragma once
// ConvertTracefile and DelLegacyTrace: the trace file import and the
// removal of old trace rows, on the library's settings and main connection.
// The import is one transaction; the lines of the file whose date lies
// within iTraceDelDay days are written, the others left out.
#include <QString>

namespace zd::morph {

class ConvertContext;
class ProgressSink;
struct ImportArgs;

struct TraceSummary {
    bool ok = false;
    int keptLines = 0;   // lines that are not blank
    int written = 0;
    int tooOld = 0;      // dated iTraceDelDay days ago or earlier
    int skipped = 0;     // lines that are not a trace record
};

class TraceRun {
public:
    static TraceSummary ConvertTracefile(ConvertContext& context, const ImportArgs& args, ProgressSink* progress);
    // The number of rows removed.
    static qint32 DelLegacyTrace(ConvertContext& context);
};

} // namespace zd::morph
