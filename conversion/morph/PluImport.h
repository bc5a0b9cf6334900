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
#include "conversion/morph/ConvertContext.h"
#include "conversion/morph/ConvertProgress.h"
#include "conversion/morph/ConvertSettings.h"
#include "conversion/morph/FieldLayout.h"
#include "conversion/morph/HostLineConversion.h"
#include "conversion/morph/HostPluFile.h"
#include "conversion/morph/HostSource.h"
#include "conversion/morph/ImportPointer.h"
#include "conversion/morph/ImportRefusals.h"
#include "conversion/morph/PluRowWriter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zd::records {
class PluRecordLayout;
}

namespace zd::morph {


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
        // the layout's items and run only by the conversion of the lines.
        HostLineConversion::Scripts scripts;
    };

    static ImportSummary ConvertTXTfile(ConvertContext& context, const ImportArgs& args, const Hooks& hooks);

    // The names of the layout columns that the descriptor file lists (its
    // sixth column), or nullopt with the reason when it cannot be read.
    static std::optional<QStringList> descriptorColumns(const QString& path, QString* error);

private:
    PluImport(ConvertContext& context, const ImportArgs& args, const Hooks& hooks, ImportSummary& summary);
    ~PluImport();

    // The steps of one import, in their order. A step that returns false
    // has said why, and the import ends there with nothing written.
    bool run();
    void readSettings();
    bool openLayout();
    void openProgress();
    bool prepareWriting();
    bool begin(db::Transaction& tx);
    std::optional<HostLines> readLines();
    bool writeLines(std::vector<HostLine> lines);
    bool completeTable(bool anyLine);
    bool commit(db::Transaction& tx);
    void buildRecords();

    // Whether the file holds lines to import, whether or not any was taken.
    bool holdsAnyLine(const HostLines& lines) const;
    // Tells what a line's conversion said, as it would have been told then.
    void tell(const std::vector<ConversionNote>& notes) const;
    // Writes one line and counts it; false when the database failed.
    bool write(const ConvertedLine& line);
    void showProgress(const QString& text) const;

    ConvertContext& m_context;
    // Before the rest, so that it closes the connections after everything
    // else of the run has let go of them.
    ConvertContext::ConnectionCloser m_connections;
    const ImportArgs& m_args;
    const Hooks& m_hooks;
    ImportSummary& m_summary;
    const bool m_background;
    ConvertSettings m_settings;
    ImportKeys m_keys;
    FieldLayout m_layout;
    qint16 m_highestColumn = 0;  // of the layout's items in a delimited line
    QChar m_separator = u',';
    HostSource m_file;
    HostPluFile::Options m_read; // how the lines were read, and are cut into cells
    ProgressSink* m_progress = nullptr;
    ProgressTexts m_texts;
    std::optional<PluRowWriter> m_writer;
    std::unique_ptr<records::PluRecordLayout> m_pluRecord;
    ImportPointer m_pointer;
    bool m_cleared = false;      // a full-data import emptied PLU first
    std::optional<ImportRefusals> m_refusals;
    // The PLU number and file line of each PLU the file holds.
    std::vector<std::pair<qint32, qint32>> m_written;
};

} // namespace zd::morph
