#pragma once
// ConvertTXTfile: one import of a host PLU file into PLU. The settings,
// descriptor and layout are read once; the lines are read in the file's
// layout (HostPluFile), each turned into a PLU row (PluRowConverter) and
// written (PluRowWriter), all in one transaction together with the missing
// departments and main groups; the resume pointer then moves past the lines
// written, and the exchange library rebuilds the scale records of the rows.
//
// The run fails (false, nothing written, pointer unchanged) when the
// database, the descriptor or the layout cannot be used, the file is no
// host text file (HostText), the database fails while rows are written, or
// a full-data file that is to replace the whole table has lines but none
// that can be written; a line whose values do not fit their columns or the
// scale record is left out and named in the error log by its line number,
// and so is a PLU written whose record cannot be built; the run counts them.
#include "conversion/morph/PluRowConverter.h"

#include <QString>

#include <functional>

namespace zd::morph {

class ConvertContext;
class ProgressSink;

struct ImportArgs {
    QString source;             // I_SourceFileName
    qint16 linkMG = 997;        // LinkMG: main group of PLUs whose main group is 0
    bool showStatForm = true;   // ShowStatForm
    bool deleteSource = false;  // bolDeleteScrFile
    bool fullData = false;      // bolFullDataFile
};

struct ImportSummary {
    bool ok = false;            // the method's result
    int lines = 0;              // lines processed
    int inserted = 0;
    int updated = 0;
    int unchanged = 0;          // lines that changed nothing: their rows are left as they were
    int notWritten = 0;         // PLU number outside 1 to 999999
    int refused = 0;            // a value that does not fit its column or its scale record field
    // PLUs written whose scale record could not be built (a PLU that takes
    // its formats from a main group without a row, say): they are not sent.
    int recordsRefused = 0;
    // One line for each line not imported and each PLU without its record,
    // naming the line as an editor counts it; the error log holds them too.
    QStringList refusals;
    QString refusalLog;         // the error log that lists them
    // Lines left out; with the PLUs stored without their records, what the
    // run did not bring to the scales.
    int linesNotImported() const { return notWritten + refused; }
    int notImported() const { return linesNotImported() + recordsRefused; }
    qint32 total = 0;           // as the progress window counts
    qint32 pointer = 0;         // the resume pointer after the run
    bool incompleteLeft = false; // a last line without CR LF waits for the next run
    int scriptFailures = 0;
};

class PluImport {
public:
    struct Hooks {
        ProgressSink* progress = nullptr;       // the shown progress window, or none
        std::function<void()> createPLUData;    // the exchange library's CreatePLUData("UPDATE")
        // The background build's conversion scripts, loaded once per run for
        // the layout's items; counts failing calls into *failures and tells
        // what it has to say to log (from the thread that converts the lines).
        std::function<PluRowConverter::ScriptHook(const FieldLayout&, int* failures,
                                                  const std::function<void(const QString&)>& log)>
            scripts;
    };

    static ImportSummary ConvertTXTfile(ConvertContext& context, const ImportArgs& args, const Hooks& hooks);

    // The names of the layout columns that the descriptor file lists (its
    // sixth column), or nullopt with the reason when it cannot be read.
    static std::optional<QStringList> descriptorColumns(const QString& path, QString* error);
};

} // namespace zd::morph
