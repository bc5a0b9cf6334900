#pragma once
// The traceability export: the number and the reference code of every row
// of TRACEABILITY, in number order, into one new CSV file
// "Traceability_Export.<stamp>.csv" in the report CSV folder. Each line is a
// blank, the number, ",", the code and CR LF; one further CR LF ends the
// file. Values are written as they stand (a Null as nothing), without
// quotes. An empty table writes no file.
//
// The export talks to no scale and leaves the state of a running exchange
// alone: it reads the database through a connection of its own.
#include <QtGlobal>

namespace zd::zoltlink {

class LinkContext;

class TraceExport {
public:
    // 1 when the export completed (also with an empty table), 0 after an
    // error, which goes to the library's daily log only: callers that run
    // unattended ask for no box.
    static qint32 ExportTraceCSV(LinkContext& context);
};

} // namespace zd::zoltlink
