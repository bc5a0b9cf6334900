#pragma once
// ZoltPLUConvert, the host-file conversion class: imports the host system's
// PLU files and trace files into the main database and has the scale
// records of imported PLUs rebuilt by the data-exchange library.
//
// Two builds of this one source: Zoltmorph, which the conversion set-up
// tool uses, and ZoltmorphBGD (ZOLTMORPH_BACKGROUND), which the background
// task uses. The background build runs unattended: it shows neither a
// progress window nor a message box, reads and writes the resume pointer of
// growing update files, applies the conversion scripts of its "Script"
// folder and logs the start of each import. The standard build shows its
// progress window when asked and its errors in boxes.
//
// Objects hold no state of their own: every object of a thread shares the
// library's settings, connections and barcode table (ConvertContext).
#include "conversion/morph/PluImport.h"
#include "conversion/morph/TraceRun.h"

#include <QString>
#include <QVariant>

#ifndef ZOLTMORPH_BACKGROUND
#define ZOLTMORPH_BACKGROUND 0
#endif

namespace zd::morph {

class ZoltPLUConvert {
public:
    ZoltPLUConvert();

    // Imports one host PLU file; false when it does not exist or the import
    // could not run (its database, descriptor or layout unusable).
    bool ConvertTXTfile(const QString& I_SourceFileName, qint16 LinkMG = 997, bool ShowStatForm = true,
                        bool bolDeleteScrFile = false, bool bolFullDataFile = false);
    // Creates the departments and main groups that PLUs use but that have
    // no row; on the connection of a running import, or on one of its own.
    bool ReBuildMG();
    // "<fonts><TAB><lines>": the text cut into lines of iMaxLength characters.
    QString FormatTextAndFonts(const QString& sTxtValue, qint16 iMaxLength, const QString& sDefaultFonts);
    qint16 CheckOutDept();
    QVariant RebulidDept();
    QVariant AnalyseFixedData();
    QVariant AnalyseDivisionFlagData();
    // The 14 figures of barcode data from a format of the table that
    // ReadDBBarInfo loaded; empty (and reported) when the format is not in use.
    QString CreateEANData(qint16 I_BarCodeFormat, const QString& I_BarCodeType, qint16 I_BarFlag, qint16 PLU_Flag1,
                          qint16 PLU_Flag2, const QString& I_ItemCode);
    // Loads the barcode formats in use; always false, as callers expect.
    bool ReadDBBarInfo();
    // Imports one trace file into TRACEABILITY. LinkMG and bolFullDataFile
    // are accepted and not used.
    bool ConvertTracefile(const QString& I_SourceFileName, qint16 LinkMG = 997, bool ShowStatForm = true,
                          bool bolDeleteScrFile = false, bool bolFullDataFile = false);
    // Removes the trace rows dated iTraceDelDay days ago or earlier; their number.
#if ZOLTMORPH_BACKGROUND
    QVariant DelLegacyTrace();
#else
    qint32 DelLegacyTrace();
#endif

    // For C++ callers: the update file's resume pointer starts again at 0,
    // so that a pointer an import kept for the settings file no longer
    // counts; false (and reported) when the database fails.
    static bool ForgetKeptResumePointer();
    // A pointer an import kept but the settings file never got (a kill
    // between the two) is written there; false (and reported) when it
    // cannot be.
    static bool SettleResumePointer();

    // For C++ callers: what the last import of this thread did.
    static ImportSummary LastImport();
    static TraceSummary LastTraceImport();
};

} // namespace zd::morph
