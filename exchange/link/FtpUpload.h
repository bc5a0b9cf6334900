#pragma once
// Uploads to the scales of the FTP model (SCALE.SC_MODEL_ID 6), which take
// CSV files on their own FTP servers instead of the driver's records. A
// scale list may name scales of every model: these uploads serve the FTP
// scales of it, the driver methods the others.
//
// PLU data goes out as three kinds of file built from the lines each PLU row
// carries (see records/Rz7700PluMaster): "PLU0D" the PLU master lines,
// "ING0D" the ingredient lines, "SPM0D" the special-message lines, one line a
// PLU, in PLU order; a line that is empty adds nothing. PLUs marked deleted
// are left out. A PLU's change mark Print_Status is cleared only when its
// master line reached every FTP scale it was meant for.
//
// Scroll messages ("RZS0D", from TICKERPAD) and scroll sequences ("SBT0D",
// from the scale's own SCROLLSEQUENCE rows) go out the same way.
#include "exchange/link/LinkContext.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace zd::zoltlink {

class FtpUpload {
public:
    // WRFRZ7700ALLPLU: every PLU to every FTP scale of the list.
    static void UploadFTPALLPLU(LinkContext& context, const QString& scaleList, bool hide);
    // WRFRZ7700PLU: the PLUs listed on each scale's line; a line without
    // PLU numbers leaves that scale out.
    static void UploadFTPPLU(LinkContext& context, const QString& scaleList, bool hide);
    // WRFRZ7700PLUByDept: the PLUs of the main groups of the departments
    // linked to each scale's section; the numbers on the lines are not used.
    static void UploadFTPPLUByMG(LinkContext& context, const QString& scaleList, bool hide);

    // WRFRZ7700SCRMSG and WRFRZ7700SCRSEQ: they always show the window.
    static void UploadFTPScrollMsg(LinkContext& context, const QString& scaleList);
    static void UploadFTPScrollSeq(LinkContext& context, const QString& scaleList);

    // ",,,<number>,0,2,<text>": one TICKERPAD row.
    static QString ScrollMessageLine(qint64 number, const QString& text);
    // The line of one SCROLLSEQUENCE row given as SS_No and, per slot 1 to 3,
    // display, scroll, file and speed: nineteen fields, the last empty.
    // nullopt (reason in *why) for a slot whose code cannot be worked out.
    static std::optional<QString> ScrollSequenceLine(const QVariantList& row, QString* why);
    // The code of a slot: 1 while the display is 0, else display plus
    // scroll, with the sums 2, 4 and 5 written as 1.
    static std::optional<qint64> SlotCode(const QVariant& display, const QVariant& scroll);
};

} // namespace zd::zoltlink
