#pragma once
// Upload of PLU records (scale file 25) to the listed scales: the records
// are those the PLU rows carry in KVZBinData (a deleted PLU's is its
// eight-figure deletion line); they are not built here.
//
// A PLU's change mark Print_Status is cleared after the driver run, and only
// for the PLUs that reached every scale they were meant for with exit code
// 0, the FTP model's scales of the same list included (see SettleMarks). A
// PLU without a record is not sent (no empty line): it is reported and
// keeps its mark.
#include "exchange/link/LinkContext.h"
#include "exchange/link/PluNumberTable.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zd::zoltlink {

class Exchange;

class PluUpload {
public:
    // WRFPLU: the PLU numbers listed on each line. A line without PLU
    // numbers leaves that scale out of the run.
    static void UploadKVZPLU(LinkContext& context, const QString& scaleList, bool hide);
    // WRFALLPLU: every PLU to every scale; the file is written once and
    // copied for each scale. An empty PLU table ends the call at once.
    static void UploadKVZALLPLU(LinkContext& context, const QString& scaleList, bool hide);
    // WRFPLUByDept: the PLUs of the main groups linked to each scale's
    // section; the keys on the lines are not used. A scale whose section has
    // no main group is left out of the run.
    static void UploadKVZPLUByMG(LinkContext& context, const QString& scaleList, bool hide);

    // Tracks, per PLU, whether every scale it was meant for received it with
    // exit code 0.
    class SentTracker {
    public:
        void meant(qint64 plu, bool servedWell);
        void meant(const QList<qint64>& plus, bool servedWell);
        void join(const QHash<qint64, bool>& outcomes);
        QList<qint64> servedEverywhere() const;
        // Each PLU meant for a scale, and whether every scale it was meant
        // for received it.
        QHash<qint64, bool> outcomes() const;

    private:
        enum : signed char { Unmeant = 0, ServedWell = 1, NotServed = 2 };
        PluNumberTable m_served;
        QList<qint64> m_plus; // each PLU meant, once
    };

    // PLUs left out for want of what a scale takes are named once per
    // exchange ("N PLU(s) have <lacking> and were not sent: ..."): their data
    // could not be built, and an empty line would tell a scale nothing.
    static void ReportNotSent(Exchange& exchange, QList<qint64> plus, const QString& lacking);

    // Sets Print_Status to 0 for those PLUs in one statement; false
    // (reported) when the statement fails.
    static bool ClearPrintStatus(LinkContext& context, const QList<qint64>& plus);

    // How a run chose the PLUs of its scales: the numbers on each line, the
    // main groups of each scale's section, or every PLU.
    enum class Selection { Listed, ByGroup, Every };
    enum class Side { Driver, Ftp };

    // Clears the marks of the PLUs the tracker saw served everywhere. One
    // scale list may name driver scales and FTP scales, which two runs serve
    // one after the other, FTP first. A PLU that the list also means for
    // scales of the other kind keeps its mark here: the FTP run leaves its
    // outcome in the context, and the driver run on the same list right
    // after joins it to its own, so that a success on one kind never clears
    // a mark that a failure on the other should keep. A driver run with no
    // FTP run just before it leaves nothing for a later run to join.
    static void SettleMarks(LinkContext& context, const QString& scaleList, Side side, Selection selection,
                            SentTracker tracker);
};

} // namespace zd::zoltlink
