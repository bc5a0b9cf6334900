#pragma once
// The PLU CSV file of the data-exchange library (form: records/PluCsv):
// the export of the PLUs last read back from one scale (RC_PLU), and the
// import of such a file into PLU by the import type, after which every PLU's
// scale record is rebuilt. Both show the library's progress window while
// they work and close it when the work has ended.
#include "exchange/link/LinkContext.h"

#include <QString>

#include <functional>

namespace zd::zoltlink {

class PluCsvTransfer {
public:
    // How the export asks for its one scale: the address, or an empty text
    // when the user cancelled. The default is the dialog library's picker.
    using ScaleChooser = std::function<QString()>;
    static void setScaleChooser(ScaleChooser chooser);

    // The file "<root>/PLU<address>_<yyyyMMdd>_<HHmmss>.CSV". True when it
    // was written or the choice was cancelled; false when the scale has no
    // received PLUs or the file cannot be written (reported).
    static bool ExportPLUDataToCSV(LinkContext& context);
    // The file that the last export wrote; empty when none.
    static QString lastExportFile();

    // True when the PLUs were imported and their records rebuilt; false for a
    // blank file name, and after a reported failure, which changes nothing.
    static bool ImportPLUDataFromCSV(LinkContext& context, const QString& fileName, qint16 importType);
};

} // namespace zd::zoltlink
