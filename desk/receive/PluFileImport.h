#pragma once
// The main program's imports of PLU files into PLU:
//  - ImportPLUFromDAT: a file of scale records, one record a line as hex
//    text (lines ending in CR LF or LF); each record is decoded by the PLU
//    descriptor and added as a PLU that keeps the record as its scale
//    record. Records numbered 999997 to 999999 are the scale's own and are
//    left out; a record whose key is no PLU number is refused.
//  - ImportPLUDataFromCSV: the PLU CSV file (records/PluCsv) by the import
//    type, after which every PLU's scale record is rebuilt.
// The whole file is read and decoded before anything is written; the
// writing is one transaction, and a file without a PLU changes nothing.
// Each line is checked as the PLU's scale record needs it; a line that
// fails is refused with its number (a line longer than any PLU line while it
// is read). With import type 0 any refused line leaves PLU as it was; with
// the other types the good lines are stored and the refused ones listed.
#include <QString>
#include <QStringList>

#include <functional>

namespace zd::records {
class PluRecordLayout;
}

namespace zd::desk {

struct Program;

class PluFileImport {
public:
    explicit PluFileImport(Program& program);

    struct Outcome {
        bool ok = false;
        int stored = 0;
        QStringList problems;  // PLUs the table refused, records that could not be built
        QStringList refused;   // lines refused by the check, "Line N ...: why"
        QString error;         // why nothing was changed
    };
    using Step = std::function<void(int, int)>;

    // importType 0 empties PLU first; any other value only adds.
    Outcome ImportPLUFromDAT(const QString& fileName, int importType, const Step& step = {});
    Outcome ImportPLUDataFromCSV(const QString& fileName, int importType, const Step& step = {});

    // The lines of a scale-record file, split at CR LF or LF.
    static QStringList RecordLines(const QString& text);

private:
    // The check by the root's descriptors and the settings.
    bool load(records::PluRecordLayout& layout, Outcome& outcome) const;

    Program& m_program;
};

} // namespace zd::desk
