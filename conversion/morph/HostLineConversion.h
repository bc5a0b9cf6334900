#pragma once
// The conversion of host lines into checked PLU rows, owned whole by the
// thread that runs it: its own copy of the layout, whose values it rewrites
// on every line, of the barcode formats and of the columns, its own
// conversion scripts and its own scale record check. Nothing of it is
// reached from anywhere else while it runs.
//
// What the conversion of a line says (a failure the library reports, a log
// line of its scripts) goes with that line, so that whoever writes the line
// tells it then and the logs read as if one thread did both.
#include "conversion/morph/BarcodeInfo.h"
#include "conversion/morph/FieldLayout.h"
#include "conversion/morph/HostPluFile.h"
#include "conversion/morph/PluRowCheck.h"
#include "conversion/morph/PluRowConverter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zd::records {
class PluRecordLayout;
}

namespace zd::morph {

struct ConversionNote {
    bool failure = false; // a failure reported from source; otherwise a log line
    QString source;
    QString text;
};

struct ConvertedLine {
    qint32 number = 0;   // as HostLine counts it
    qint32 fileLine = 0; // as an editor shows it
    CheckedRow row;
    std::vector<ConversionNote> notes; // what its conversion said, in order
    int scriptFailures = 0;            // script calls that failed on it
};

class HostLineConversion {
public:
    // The conversion scripts of the layout's items, counting failing calls
    // into *failures and telling what they have to say to log.
    using Scripts = std::function<PluRowConverter::ScriptHook(const FieldLayout& layout, int* failures,
                                                              const std::function<void(const QString&)>& log)>;

    // Copies what it reads; takes the PLU record whose check the values
    // pass (none: the columns' forms alone are checked) and loads the
    // scripts (none: no scripts).
    HostLineConversion(const FieldLayout& layout, const BarInfoTable& barcodes, RowOptions options,
                       HostPluFile::Options read, PluColumns columns,
                       std::unique_ptr<records::PluRecordLayout> pluRecord, const Scripts& scripts);
    ~HostLineConversion();
    HostLineConversion(const HostLineConversion&) = delete;
    HostLineConversion& operator=(const HostLineConversion&) = delete;

    // What loading the scripts said, before any line.
    std::vector<ConversionNote> takeNotes();

    ConvertedLine convert(const HostLine& line);

private:
    FieldLayout m_layout;
    const BarInfoTable m_barcodes;
    const HostPluFile::Options m_read;
    const std::unique_ptr<records::PluRecordLayout> m_pluRecord;
    const PluRowCheck m_check;
    std::vector<ConversionNote> m_notes; // of the line at hand
    int m_scriptFailures = 0;
    std::optional<PluRowConverter> m_converter;
};

} // namespace zd::morph
