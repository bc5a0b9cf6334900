#pragma once
// Turns a report file that the console driver read from a scale into a CSV
// file: "<address>.<port>.<file number>.DAT" in the library's folder becomes
// "<address>.<report name>.<stamp>.csv" in the report CSV folder, with the
// header line that "Scale.ini" gives for the report, one row per record
// decoded by the report's descriptor in the root's "desc/RZ" folder, and one
// further CR LF at the end.
//
// The report file is removed only once its CSV file is written, or when it
// holds no record at all; a file that cannot be converted stays for a later
// try and nothing of it is lost.
#include "exchange/link/ReportFiles.h"
#include "exchange/records/KVZDesc.h"

#include <QString>

#include <optional>

namespace zd::zoltlink {

class LinkContext;

// One kind of report file, by its file number.
struct ReportKind {
    const char* fileNo;
    const char* reportName;       // in the CSV file's name
    const char* rz210Descriptor;  // under desc/RZ, for the model "RZ210"
    const char* otherDescriptor;  // for any other model; nullptr: not converted
};

class ReportCsv {
public:
    ReportCsv(LinkContext& context, RZSettings settings);

    // The kind of a file number as written ("2E", not "2e"); nullptr when the
    // suite knows no report of that number.
    static const ReportKind* KindOf(const QString& fileNo);

    struct Outcome {
        bool completed = true;  // false: an error, reported; the report file stays
        QString csvPath;        // the CSV file written, or empty
        bool removed = false;   // the report file was removed
    };

    // Converts folder/fileName. A missing report file changes nothing and
    // completes. withHeader takes the report's header line from "Scale.ini";
    // deleteAfter removes the report file once its CSV file is written.
    Outcome RZDATtoCSV(const QString& folder, const QString& fileName, const QString& model, bool withHeader,
                       bool deleteAfter);

private:
    void report(const QString& source, const QString& description);
    std::optional<records::ReportFieldTable> descriptor(const QString& name);

    LinkContext& m_context;
    RZSettings m_settings;
    bool m_reported = false;
};

} // namespace zd::zoltlink
