/*
 * Builds the CSV files that FTP scales take, sends them and, for PLU data, settles the change
 * marks from the outcome. Each upload opens an Exchange, fills its table of FTP targets from the
 * scale list, prepares local files per scale and kind, then calls WriteMarkers and
 * SendFTPScaleFile once for the whole run. A scale whose files cannot be prepared is dropped while
 * the others go on. The targets' InRun and ExitCode carry the result, so the PLU uploads read them
 * only after sending.
 */
#include "exchange/link/FtpUpload.h"

#include "common/TextNumbers.h"
#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/FtpTransfer.h"
#include "exchange/link/PluUpload.h"
#include "exchange/link/TableUpload.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/Rz7700Lines.h"
#include "platform/paths.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace zd::zoltlink {
namespace {

const QString kPluFileNo = QStringLiteral("25");
const QString kScrollMsgKind = QStringLiteral("RZS0D");
const QString kScrollSeqKind = QStringLiteral("SBT0D");
// The three kinds of PLU file, in the order they are built and sent, and
// the PLU column each is gathered from.
const QStringList kPluKinds{QStringLiteral("PLU0D"), QStringLiteral("ING0D"), QStringLiteral("SPM0D")};
// Column order matters: gather reads PLU_No at index 0 and takes kind k from column k + 1, so the
// data columns stand in the order of kPluKinds. The text ends inside its WHERE clause, which lets
// callers append an AND condition or go straight to ORDER BY.
const QString kSelectLines = QStringLiteral(
    "SELECT PLU_No, RZ7700FTPData, RZ7700Ingred, RZ7700SPM FROM PLU WHERE COALESCE(PLU_DELETE, 0) = 0");

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The three texts of a set of PLU rows, and which PLUs have a master line.
struct KindTexts {
    std::array<QString, 3> text;
    QList<qint64> withLine;
    QList<qint64> withoutLine;
};

// Appends to all three texts in one pass, so each keeps the row order of the query. A PLU is
// sorted by its master line alone: one with an empty RZ7700FTPData and a filled RZ7700Ingred adds
// to the ING0D text and still lands in withoutLine.
KindTexts gather(const db::Recordset& rows)
{
    KindTexts out;
    int count = 0;
    for (const QVariantList& row : rows.rows()) {
        for (int k = 0; k < 3; ++k) {
            const QVariant value = row.value(k + 1);
            const QString line = value.toString();
            if (!value.isNull() && !line.trimmed().isEmpty())
                out.text[k] += line + QStringLiteral("\r\n");
        }
        const qint64 plu = row.value(0).toLongLong();
        (row.value(1).toString().trimmed().isEmpty() ? out.withoutLine : out.withLine) << plu;
        // Lets waiting events run after rows 50, 100, 150 and so on during a long table.
        if (++count % 50 == 0)
            YieldToEvents();
    }
    return out;
}

// Every line followed by CR LF; the writer adds one more, so a file ends
// with an empty line, as the scales have always been sent.
QString linesText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Opens the exchange on the FTP scales of the list and shows the window.
bool startRun(Exchange& exchange, const QString& scaleList, bool hide)
{
    // The order counts: the list is read only once InitCommunition has succeeded, and the window
    // is shown only when both calls have.
    if (!exchange.InitCommunition(hide, false) || !exchange.AnalyFTPScaleParameter(scaleList))
        return false;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);
    return true;
}

// Stops at the first kind that fails and drops the scale for all three kinds, so that it is not
// served with part of its set. The drop is done before false is returned, so the caller need not
// act on it.
bool writeKindFiles(Exchange& exchange, ScaleTarget& target, const KindTexts& texts)
{
    for (int k = 0; k < 3; ++k) {
        if (!FtpTransfer::WriteScaleFile(exchange, target, kPluKinds[k], texts.text[k])) {
            FtpTransfer::DropFromRun(exchange, target, kPluKinds, QStringLiteral("its files could not be written"));
            return false;
        }
    }
    return true;
}

// The PLUs of each scale: by the numbers on its line, or by its section's
// main groups.
struct PluSelection {
    // Chooses which list of a ScaleTarget holds the numbers, KeyValues or LinkedMGs. That list
    // decides whether the scale has anything to select and fills the one placeholder in where.
    QList<qint64> ScaleTarget::*values;
    QString where;
    QString nothingToSelect;
    PluUpload::Selection marks;
};

// Passes over the targets twice. The first pass selects, gathers and writes each scale's own
// files; the second, after the send, pairs each scale's result with the PLUs gathered for it.
void uploadPerScale(LinkContext& context, const QString& scaleList, bool hide, const PluSelection& selection)
{
    Exchange exchange(context, QStringLiteral("UploadKVZPLU(%1,PLU,%2)").arg(scaleList, boolText(hide)));
    if (!startRun(exchange, scaleList, hide))
        return;

    std::vector<ScaleTarget>& targets = exchange.ftpTargets().rows();
    // Runs parallel to targets by index, so no target may be added, removed or moved before the
    // second pass.
    std::vector<KindTexts> built(targets.size());
    QList<qint64> withoutLine;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        ScaleTarget& target = targets[i];
        if ((target.*selection.values).isEmpty()) {
            FtpTransfer::DropFromRun(exchange, target, kPluKinds, selection.nothingToSelect);
            continue;
        }
        // The numbers travel as one bound value that json_each unfolds, so a single placeholder
        // serves however many there are.
        const auto rows = context.GetDBData(kSelectLines + selection.where + QStringLiteral(" ORDER BY PLU_No"),
                                            {TableUpload::NumberList(target.*selection.values)});
        if (!rows) {
            FtpTransfer::DropFromRun(exchange, target, kPluKinds, QStringLiteral("its PLUs could not be selected"));
            continue;
        }
        built[i] = gather(*rows);
        withoutLine += built[i].withoutLine;
        writeKindFiles(exchange, target, built[i]);
    }
    PluUpload::ReportNotSent(exchange, withoutLine, QStringLiteral("no RZ7700 line"));
    FtpTransfer::WriteMarkers(exchange, kPluKinds);
    FtpTransfer::SendFTPScaleFile(exchange, kPluKinds, kPluFileNo);

    PluUpload::SentTracker tracker;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // A scale counts as served only if it stayed in the run and its ExitCode is 0. A PLU
        // gathered for two scales is entered once for each, so a success on one and a failure on
        // the other both reach the tracker.
        tracker.meant(built[i].withLine, targets[i].InRun && targets[i].ExitCode == 0);
        tracker.meant(built[i].withoutLine, false);
    }
    PluUpload::SettleMarks(context, scaleList, PluUpload::Side::Ftp, selection.marks, std::move(tracker));
}

} // namespace

void FtpUpload::UploadFTPALLPLU(LinkContext& context, const QString& scaleList, bool hide)
{
    Exchange exchange(context, QStringLiteral("UploadKVZALLPLU(%1,PLU,%2)").arg(scaleList, boolText(hide)));
    if (!exchange.InitCommunition(hide, false))
        return;
    exchange.SetPhase(PhasePreparing);
    // Selected before the scale list is read: with a failed query or no PLU the upload ends before
    // any file is made or the window shown.
    const auto rows = context.GetDBData(kSelectLines + QStringLiteral(" ORDER BY PLU_No"));
    if (!rows || rows->recordCount() == 0 || !exchange.AnalyFTPScaleParameter(scaleList))
        return;
    exchange.ShowResultWindow(hide);

    // The files are the same for every scale: built once, then copied.
    const KindTexts texts = gather(*rows);
    PluUpload::ReportNotSent(exchange, texts.withoutLine, QStringLiteral("no RZ7700 line"));
    const QString folder = context.LibraryFolder();
    QString sharedError;
    for (int k = 0; k < 3 && sharedError.isEmpty(); ++k) {
        if (!FtpTransfer::WriteCSVFile(texts.text[k], folder, kPluKinds[k] + QStringLiteral(".CSV"), &sharedError))
            exchange.Report(sharedError);
    }
    for (ScaleTarget& target : exchange.ftpTargets().rows()) {
        // Without the shared files no scale is served; the run still ends
        // with an outcome file, so that none shows the outcome of the last.
        if (!sharedError.isEmpty()) {
            FtpTransfer::DropFromRun(exchange, target, kPluKinds, sharedError);
            continue;
        }
        for (const QString& kind : kPluKinds) {
            QString error;
            // The shared PLU0D.CSV is copied to the name LocalFileName gives for this kind and
            // address. One failed copy drops the scale for all kinds, so the remaining ones are
            // not tried.
            if (!ExchangeFiles::CopyExchangeFile(paths::join(folder, kind + QStringLiteral(".CSV")),
                                                 paths::join(folder, FtpTransfer::LocalFileName(kind, target.SC_IP)),
                                                 &error)) {
                exchange.ReportOnce(error);
                FtpTransfer::DropFromRun(exchange, target, kPluKinds, error);
                break;
            }
        }
    }
    FtpTransfer::WriteMarkers(exchange, kPluKinds);
    FtpTransfer::SendFTPScaleFile(exchange, kPluKinds, kPluFileNo);

    const auto& targets = exchange.ftpTargets().rows();
    // The scales all get the same PLUs, so one verdict covers them: with three scales, one of
    // which ended with ExitCode 1, no PLU is entered as sent.
    const bool everyScaleServed = std::all_of(targets.cbegin(), targets.cend(),
                                              [](const ScaleTarget& t) { return t.InRun && t.ExitCode == 0; });
    PluUpload::SentTracker tracker;
    tracker.meant(texts.withLine, everyScaleServed);
    tracker.meant(texts.withoutLine, false);
    PluUpload::SettleMarks(context, scaleList, PluUpload::Side::Ftp, PluUpload::Selection::Every, std::move(tracker));
}

void FtpUpload::UploadFTPPLU(LinkContext& context, const QString& scaleList, bool hide)
{
    uploadPerScale(context, scaleList, hide,
                   {&ScaleTarget::KeyValues, QStringLiteral(" AND PLU_No IN (SELECT value FROM json_each(?))"),
                    QStringLiteral("the line names no PLU"), PluUpload::Selection::Listed});
}

void FtpUpload::UploadFTPPLUByMG(LinkContext& context, const QString& scaleList, bool hide)
{
    // Differs from UploadFTPPLU in the list used, the column it is matched against, the drop
    // reason and the choice of marks; a PLU comes in through its PLU_MG.
    uploadPerScale(context, scaleList, hide,
                   {&ScaleTarget::LinkedMGs, QStringLiteral(" AND PLU_MG IN (SELECT value FROM json_each(?))"),
                    QStringLiteral("its section has no main group"), PluUpload::Selection::ByGroup});
}

QString FtpUpload::ScrollMessageLine(qint64 number, const QString& text)
{
    // The text is appended after arg() has run, so a "%1" typed in a message stays as it is.
    // Number 7 gives ",,,7,0,2," followed by the text as csvText writes it.
    return QStringLiteral(",,,%1,0,2,").arg(number) + records::Rz7700Lines::csvText(text);
}

std::optional<qint64> FtpUpload::SlotCode(const QVariant& display, const QVariant& scroll)
{
    if (display.isNull())
        return std::nullopt;
    const double shown = TextNumbers::leadingNumber(records::FieldCodec::textOf(display));
    // A display of 0 settles the code before scroll is looked at, so a null scroll is accepted
    // here but not with a nonzero display.
    if (shown == 0)
        return 1;
    if (scroll.isNull())
        return std::nullopt;
    const qint64 sum =
        TextNumbers::roundHalfEven(shown + TextNumbers::leadingNumber(records::FieldCodec::textOf(scroll)));
    // Display 1 with scroll 2 gives 3, which is kept; display 1 with scroll 1 gives 2, which
    // becomes 1. Rounding comes after the addition, so fractions add up first.
    return sum == 2 || sum == 4 || sum == 5 ? 1 : sum;
}

// The fixed start holds six fields and each slot adds four: code, file, a constant 1 and speed.
// That makes 6 + 3 * 4 = 18, and the comma after the last speed opens the nineteenth. why must
// point to a string, and it stays untouched on success.
std::optional<QString> FtpUpload::ScrollSequenceLine(const QVariantList& row, QString* why)
{
    // row: SS_No, then per slot display, scroll, file, speed.
    QString line = QStringLiteral(",,,") + records::FieldCodec::textOf(row.value(0)) + QStringLiteral(",0,1,");
    for (int slot = 0; slot < 3; ++slot) {
        const int at = 1 + slot * 4;
        const std::optional<qint64> code = SlotCode(row.value(at), row.value(at + 1));
        if (!code) {
            *why = QStringLiteral("sequence %1, slot %2 has no display or scroll value")
                       .arg(records::FieldCodec::textOf(row.value(0)))
                       .arg(slot + 1);
            return std::nullopt;
        }
        line += QString::number(*code) + u',' + records::Rz7700Lines::csvText(records::FieldCodec::textOf(row.value(at + 2)))
                + QStringLiteral(",1,") + records::FieldCodec::textOf(row.value(at + 3)) + u',';
    }
    return line;
}

void FtpUpload::UploadFTPScrollMsg(LinkContext& context, const QString& scaleList)
{
    Exchange exchange(context, QStringLiteral("UploadKVZPLU(%1,False)").arg(scaleList));
    if (!startRun(exchange, scaleList, false))
        return;
    const QString folder = context.LibraryFolder();
    const QString shared = kScrollMsgKind + QStringLiteral(".CSV");

    // Built once for all scales; when it cannot be built no scale gets a
    // file, least of all one left from an earlier run.
    QString error;
    const auto rows = context.GetDBData(QStringLiteral("SELECT RZ_No, RZ_Data FROM TICKERPAD ORDER BY RZ_No"));
    // A failed query leaves error empty, so the scales are dropped with a fixed text below. An
    // empty TICKERPAD is no failure: a file without messages is built.
    bool built = rows.has_value();
    if (built) {
        QStringList lines;
        for (const QVariantList& row : rows->rows())
            lines << ScrollMessageLine(row.value(0).toLongLong(), row.value(1).toString());
        built = FtpTransfer::WriteCSVFile(linesText(lines), folder, shared, &error);
        if (!built)
            context.ShowError(QStringLiteral("CreateRZ7700ScrollMsg()"), error);
    }
    for (ScaleTarget& target : exchange.ftpTargets().rows()) {
        if (!built) {
            FtpTransfer::DropFromRun(exchange, target, {kScrollMsgKind}, QStringLiteral("the scroll messages could not be built"));
            continue;
        }
        if (!ExchangeFiles::CopyExchangeFile(paths::join(folder, shared),
                                             paths::join(folder, FtpTransfer::LocalFileName(kScrollMsgKind, target.SC_IP)),
                                             &error)) {
            exchange.ReportOnce(error);
            FtpTransfer::DropFromRun(exchange, target, {kScrollMsgKind}, error);
        }
    }
    FtpTransfer::WriteMarkers(exchange, {kScrollMsgKind});
    FtpTransfer::SendFTPScaleFile(exchange, {kScrollMsgKind}, QStringLiteral("3F"));
}

void FtpUpload::UploadFTPScrollSeq(LinkContext& context, const QString& scaleList)
{
    Exchange exchange(context, QStringLiteral("UploadKVZPLU(%1,False)").arg(scaleList));
    if (!startRun(exchange, scaleList, false))
        return;
    for (ScaleTarget& target : exchange.ftpTargets().rows()) {
        const QString source = QStringLiteral("CreateRZ7700ScrollSeq(%1,%2)").arg(target.SC_IP).arg(target.Port);
        const auto rows = context.GetDBData(
            QStringLiteral("SELECT SS_No, SS1_Display, SS1_Scroll, SS1_File, SS1_Speed, SS2_Display, SS2_Scroll, "
                           "SS2_File, SS2_Speed, SS3_Display, SS3_Scroll, SS3_File, SS3_Speed "
                           "FROM SCROLLSEQUENCE WHERE SC_IP = ? ORDER BY SS_No"),
            {target.SC_IP});
        if (!rows) {
            FtpTransfer::DropFromRun(exchange, target, {kScrollSeqKind}, QStringLiteral("its sequences could not be read"));
            continue;
        }
        // A scale without sequences gets an empty file, so that it holds
        // none, as the table says.
        QStringList lines;
        QString why;
        bool complete = true;
        for (const QVariantList& row : rows->rows()) {
            const std::optional<QString> line = ScrollSequenceLine(row, &why);
            // One unusable row gives up the scale's whole file, lines already made included, since
            // a shortened list would look complete.
            if (!line) {
                complete = false;
                break;
            }
            lines << *line;
        }
        if (!complete) {
            exchange.ReportOnce(QStringLiteral("%1: %2").arg(source, why));
            FtpTransfer::DropFromRun(exchange, target, {kScrollSeqKind}, why);
            continue;
        }
        FtpTransfer::WriteScaleFile(exchange, target, kScrollSeqKind, linesText(lines));
    }
    FtpTransfer::WriteMarkers(exchange, {kScrollSeqKind});
    FtpTransfer::SendFTPScaleFile(exchange, {kScrollSeqKind}, QStringLiteral("40"));
}

} // namespace zd::zoltlink
