#pragma once
// The names of the two host files that the tool's imports hand to the
// conversion library: section ConvertCunstomData of "ConvertFMT.ini".
#include <QString>

namespace zd::recaster {

struct DataFileNames {
    QString FullDataFileName;     // the file of all PLUs
    QString UpdateDataFileName;   // the file of changed PLUs

    // A missing file or key reads as empty.
    static DataFileNames read(const QString& convertIni);

    // Trims both names and writes each one that is not empty, the full-data
    // name first; an empty name leaves its key as it was. False, with the
    // reason, when a write fails.
    static bool save(const QString& convertIni, const QString& full, const QString& update, QString* error);
};

// What one browse button puts into its text box after the open-file dialog:
// the name chosen, or after a cancel the name this button chose last (empty
// when it has chosen none since the dialog opened).
class BrowseMemory {
public:
    QString after(const QString& chosen)
    {
        if (!chosen.isEmpty())
            m_last = chosen;
        return m_last;
    }

private:
    QString m_last;
};

} // namespace zd::recaster
