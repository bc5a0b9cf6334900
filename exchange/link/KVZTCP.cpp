/*
 * Offers the exchanges with the scales as methods and passes each to the module that does the
 * work, with the table spec or file number that belongs to it. Settings and results lie in the
 * current LinkContext: HideStatusForm sets a flag that some writes take and clear, some read and
 * leave, and others ignore. The write, read and delete methods return an empty value whatever
 * happens, so callers ask GetShellEndStatus, the target lists or the report outcomes afterwards.
 * To tell new targets from old, take ExchangeCount before a call and hand it to ScaleTargetsSince
 * after it.
 */
#include "exchange/link/KVZTCP.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/FtpSync.h"
#include "exchange/link/FtpUpload.h"
#include "exchange/link/LinkContext.h"
#include "exchange/link/PluCsvTransfer.h"
#include "exchange/link/PluRead.h"
#include "exchange/link/PluSync.h"
#include "exchange/link/PluUpload.h"
#include "exchange/link/ReportRead.h"
#include "exchange/link/ScaleDelete.h"
#include "exchange/link/TableRead.h"
#include "exchange/link/TableUpload.h"
#include "exchange/link/TraceExport.h"
#include "exchange/link/TraceSync.h"
#include "exchange/records/PluRecordRun.h"

namespace zd::zoltlink {
namespace {

// Asked for anew at each use; the methods here keep no copy of the flag, the targets or the
// outcome.
LinkContext& ctx()
{
    return LinkContext::current();
}

// The tables the write methods send (descriptor, scale file, table, key column).
const TableSpec kDept{"DEPT.dsc", "20", "DEPT", "DP_No"};
const TableSpec kMg{"MG.dsc", "23", "MG", "MG_No"};
// Keyed by the scale's address, where the other tables of this group are keyed by a number or code
// of their own.
const TableSpec kPadmap{"Padmap.dsc", "41", "PADMAP", "SC_IP", true};
const TableSpec kCodeweave{"CODEWEAVE.dsc", "14", "CODEWEAVE", "CWV_No"};
// FtpUpload sends the same table to the FTP scales, also under file number 3F, as it does
// SCROLLSEQUENCE under 40.
const TableSpec kTickerpad{"TICKERPAD.dsc", "3F", "TICKERPAD", "RZ_No"};
const TableSpec kScrollSequence{"SCROLLSEQUENCE.dsc", "40", "SCROLLSEQUENCE", "SS_No"};
// The scales' operating-mode passwords and the clerks' log-in passwords.
const TableSpec kPassword{"PASSWORD.dsc", "4D", "PASSWORD", "PWD_Code", false, true};
const TableSpec kPlace{"PRODUCTION_PLACE.dsc", "39", "PRODUCTION_PLACE", "Place_No"};
const TableSpec kIngredient{"INGREDIENT.dsc", "3A", "INGREDIENT", "INGR_No"};
const TableSpec kSpecialMessage{"SPECIALMESSAGE.dsc", "3B", "SPECIALMESSAGE", "SPM_No"};
const TableSpec kClerk{"CLERK.dsc", "44", "CLERK", "CLK_No", false, true};
const TableSpec kTrace{"TRACEABILITY.dsc", "57", "TRACEABILITY", "TRACEABILITY_NO"};

// The tables the read methods fill (descriptor, scale file, table, whether
// RZ210 scales decode by their model's descriptor).
const ReadSpec kDeptTotal{"DEPT_TOTAL.dsc", "21", "DEPT_TOTAL", true};
// Totals have file numbers of their own: main groups are sent as 23, while their totals are read
// from 24.
const ReadSpec kMgTotal{"MG_TOTAL.dsc", "24", "MG_TOTAL", true};
const ReadSpec kPluTotal{"PLU_TOTAL.dsc", "26", "PLU_TOTAL", true};
const ReadSpec kClerkLog{"CLERK_LOG.dsc", "1C", "CLERK_LOG", false};
const ReadSpec kClerkTotal{"CLERK_TOTAL.dsc", "45", "CLERK_TOTAL", true};
// This spec, kReceiptTotal and kPluTransaction serve the methods ending in 2DB, which the
// background build leaves out.
const ReadSpec kReceiptDetail{"RTRECEIPT_DETAIL.dsc", "51", "RTRECEIPT_DETAIL", true};
const ReadSpec kReceiptTotal{"RTRECEIPT_TOTAL.dsc", "52", "RTRECEIPT_TOTAL", true};
const ReadSpec kPluTransaction{"PLU_Tran.dsc", "2E", "PLU_TOTAL_TRANSACTION", true};
// Same descriptor and file number as kDept but another table: what a scale returns goes to RC_DEPT
// and does not overwrite the departments in DEPT. kReceivedMg does the same for MG.
const ReadSpec kReceivedDept{"DEPT.dsc", "20", "RC_DEPT", false};
const ReadSpec kReceivedMg{"MG.dsc", "23", "RC_MG", false};
// Unlike the two received tables above, this one names PADMAP itself, the table that kPadmap sends
// from.
const ReadSpec kPresetKeys{"PADMAP.dsc", "41", "PADMAP", false, true};
const ReadSpec kScaleData{"SCALE_DATA.dsc", "4F", "SCALE_DATA", false};

QString readTable(const QString& list, bool clear, const ReadSpec& read)
{
    // The clear flag is handed on as the caller gave it; the empty result says nothing about
    // success.
    TableRead::DownloadKVZFixedFile(ctx(), list, clear, read);
    return QString();
}

// Read methods whose scale file and table were never settled (they would
// read the main-group file into the master table MG): they read nothing,
// touch no table and leave the driver outcome false.
QString notSettledRead(const char* method)
{
    LinkContext& c = ctx();
    // A running exchange keeps its own outcome: this test comes before LastDriverResult is
    // touched.
    if (c.busy)
        return QString();
    c.GetDefualtSettingValues();
    c.LastDriverResult = false;
    c.Do_Log(QStringLiteral("%1 reads nothing: what it should read from the scales, and into which table, is not "
                            "settled.")
                 .arg(QString::fromLatin1(method)));
    return QString();
}

// Methods that take HideStatusForm's flag for one call and clear it after.
QString uploadHiddenOnce(const QString& list, const TableSpec& upload)
{
    // The flag holds for this one upload: without the reset below, a later call that did not ask
    // for it would hide its window too.
    TableUpload::UploadKVZFixedFile(ctx(), list, upload, ctx().HideResultFlag);
    ctx().HideResultFlag = false;
    return QString();
}

// Methods that show the result window whatever HideStatusForm said.
QString uploadShown(const QString& list, const TableSpec& upload)
{
    // The flag is neither read nor cleared, so one set before this call still waits for the next
    // method that takes it.
    TableUpload::UploadKVZFixedFile(ctx(), list, upload, false);
    return QString();
}

// The report reads show their window whatever HideStatusForm said.
QString readReport(const QString& list, const ReportReadSpec& read)
{
    ReportRead::ReadRZ210Report(ctx(), list, read, false);
    return QString();
}

QString deleteFile(const QString& list, const char* fileNo)
{
    ScaleDelete::DELKVZFile(ctx(), list, QString::fromLatin1(fileNo), false);
    return QString();
}

// Takes the same file numbers as deleteFile, but the work goes to DELKVZRecord instead of
// DELKVZFile, so the choice of helper decides how much is deleted.
QString deleteRecords(const QString& list, const char* fileNo)
{
    ScaleDelete::DELKVZRecord(ctx(), list, QString::fromLatin1(fileNo), false);
    return QString();
}

} // namespace

KVZTCP::KVZTCP() = default;
KVZTCP::~KVZTCP() = default;

QString KVZTCP::GetLastTime()
{
    // No exchange measures its duration.
    return QStringLiteral("0.000");
}

// These two, WRFALLPLU, WRFRZ7700ALLPLU and WRFPLU use up the hide flag; to hide several in a row,
// HideStatusForm must be called before each.
QString KVZTCP::WRFDEPT(const QString& l) { return uploadHiddenOnce(l, kDept); }
QString KVZTCP::WRFMG(const QString& l) { return uploadHiddenOnce(l, kMg); }

QString KVZTCP::WRFALLPLU(const QString& l)
{
    PluUpload::UploadKVZALLPLU(ctx(), l, ctx().HideResultFlag);
    ctx().HideResultFlag = false;
    return QString();
}

QString KVZTCP::WRFRZ7700ALLPLU(const QString& l)
{
    FtpUpload::UploadFTPALLPLU(ctx(), l, ctx().HideResultFlag);
    ctx().HideResultFlag = false;
    return QString();
}

QString KVZTCP::WRFPLU(const QString& l)
{
    PluUpload::UploadKVZPLU(ctx(), l, ctx().HideResultFlag);
    ctx().HideResultFlag = false;
    return QString();
}

// The driver's method follows with the same list and the same flag: it is
// left set for it.
QString KVZTCP::WRFRZ7700PLU(const QString& l)
{
    FtpUpload::UploadFTPPLU(ctx(), l, ctx().HideResultFlag);
    return QString();
}
QString KVZTCP::WRFPDM(const QString& l) { return uploadShown(l, kPadmap); }
QString KVZTCP::WRFCodeweave(const QString& l) { return uploadShown(l, kCodeweave); }
QString KVZTCP::WRFSCRMSG(const QString& l) { return uploadShown(l, kTickerpad); }
QString KVZTCP::WRFRZ7700SCRMSG(const QString& l)
{
    FtpUpload::UploadFTPScrollMsg(ctx(), l);
    return QString();
}
QString KVZTCP::WRFSCRSEQ(const QString& l) { return uploadShown(l, kScrollSequence); }
QString KVZTCP::WRFRZ7700SCRSEQ(const QString& l)
{
    FtpUpload::UploadFTPScrollSeq(ctx(), l);
    return QString();
}
QString KVZTCP::WRFPWD(const QString& l) { return uploadShown(l, kPassword); }
QString KVZTCP::WRFPlace(const QString& l) { return uploadShown(l, kPlace); }
QString KVZTCP::WRFINGRED(const QString& l) { return uploadShown(l, kIngredient); }
QString KVZTCP::WRFSPMesg(const QString& l) { return uploadShown(l, kSpecialMessage); }
QString KVZTCP::WRFClerk(const QString& l) { return uploadShown(l, kClerk); }

QString KVZTCP::WRFTrace(const QString& l)
{
#if ZOLTLINK_BACKGROUND
    // The background build honours the flag and leaves it set.
    TableUpload::UploadKVZFixedFile(ctx(), l, kTrace, ctx().HideResultFlag);
    return QString();
#else
    return uploadShown(l, kTrace);
#endif
}

QString KVZTCP::RDFDEPTT(const QString& l, bool c) { return readTable(l, c, kDeptTotal); }
QString KVZTCP::RDFMGT(const QString& l, bool c) { return readTable(l, c, kMgTotal); }
QString KVZTCP::RDFPLUT(const QString& l, bool c) { return readTable(l, c, kPluTotal); }
QString KVZTCP::RDFCLERKLOG(const QString& l, bool c) { return readTable(l, c, kClerkLog); }
QString KVZTCP::RDFCLERKT(const QString& l, bool c) { return readTable(l, c, kClerkTotal); }
// The unnamed bool stands where the table reads take their clear flag; readReport has no such
// argument, so it has no effect here.
QString KVZTCP::RDFSTORET(const QString& l, bool) { return readReport(l, ReportRead::kStoreTotal); }
#if !ZOLTLINK_BACKGROUND
QString KVZTCP::RDFRTRBUF2DB(const QString& l, bool c) { return readTable(l, c, kReceiptDetail); }
QString KVZTCP::RDFRTTRBUF2DB(const QString& l, bool c) { return readTable(l, c, kReceiptTotal); }
#endif
// Reads the receipt details as a report, while RDFRTRBUF2DB reads file 51 into a table; receipt
// totals and PLU transactions are split the same way.
QString KVZTCP::RDFRTRBUF(const QString& l, bool) { return readReport(l, ReportRead::kReceiptDetail); }
QString KVZTCP::RDFSTOCK(const QString& l, bool) { return readReport(l, ReportRead::kStockReport); }
QString KVZTCP::RDFRTTRBUF(const QString& l, bool) { return readReport(l, ReportRead::kReceiptTotal); }
QString KVZTCP::RDFPLUTran(const QString& l, bool) { return readReport(l, ReportRead::kPluTransaction); }
#if !ZOLTLINK_BACKGROUND
QString KVZTCP::RDFPLUTran2DB(const QString& l, bool c) { return readTable(l, c, kPluTransaction); }
#endif
QString KVZTCP::RDFDEPT(const QString& l, bool c) { return readTable(l, c, kReceivedDept); }
QString KVZTCP::RDFMG(const QString& l, bool c) { return readTable(l, c, kReceivedMg); }
QString KVZTCP::RDFPLU(const QString& l, bool c)
{
    PluRead::DownloadKVZPLUFile(ctx(), l, c);
    return QString();
}
QString KVZTCP::RDFPDM(const QString& l, bool c) { return readTable(l, c, kPresetKeys); }
// From here to RDFTrace the list and the flag are dropped unread, and only the method name goes
// on, for the log.
QString KVZTCP::RDFCodeweave(const QString&, bool) { return notSettledRead("RDFCodeweave"); }
QString KVZTCP::RDFSCRMSG(const QString&, bool) { return notSettledRead("RDFSCRMSG"); }
QString KVZTCP::RDFSCRSEQ(const QString&, bool) { return notSettledRead("RDFSCRSEQ"); }
QString KVZTCP::RDFPWD(const QString&, bool) { return notSettledRead("RDFPWD"); }
QString KVZTCP::RDFPlace(const QString&, bool) { return notSettledRead("RDFPlace"); }
QString KVZTCP::RDFINGRED(const QString&, bool) { return notSettledRead("RDFINGRED"); }
QString KVZTCP::RDFSPMesg(const QString&, bool) { return notSettledRead("RDFSPMesg"); }
QString KVZTCP::RDFClerk(const QString&, bool) { return notSettledRead("RDFClerk"); }
QString KVZTCP::RDFTrace(const QString&, bool) { return notSettledRead("RDFTrace"); }
QString KVZTCP::RDFScaleData(const QString& l, bool c) { return readTable(l, c, kScaleData); }

// The numbers must match those of the specs above: departments are sent as 20 and their totals
// read from 21, so DELFDept and DELFDEPTT delete different files.
QString KVZTCP::DELFDept(const QString& l) { return deleteFile(l, "20"); }
QString KVZTCP::DELFMG(const QString& l) { return deleteFile(l, "23"); }
QString KVZTCP::DELFPLU(const QString& l) { return deleteFile(l, "25"); }
QString KVZTCP::DELFADVERT(const QString& l) { return deleteFile(l, "3C"); }
QString KVZTCP::DELFSCRMSG(const QString& l) { return deleteFile(l, "3F"); }
QString KVZTCP::DELFPDM(const QString& l) { return deleteFile(l, "41"); }
QString KVZTCP::DELCODEWEAVE(const QString& l) { return deleteFile(l, "14"); }
QString KVZTCP::DELFPWD(const QString& l) { return deleteFile(l, "4D"); }
QString KVZTCP::DELFPLACE(const QString& l) { return deleteFile(l, "39"); }
QString KVZTCP::DELFINGRED(const QString& l) { return deleteFile(l, "3A"); }
QString KVZTCP::DELFSPMSG(const QString& l) { return deleteFile(l, "3B"); }
QString KVZTCP::DELFCLERK(const QString& l) { return deleteFile(l, "44"); }
QString KVZTCP::DELFTRACE(const QString& l) { return deleteFile(l, "57"); }
QString KVZTCP::DELFDEPTT(const QString& l) { return deleteFile(l, "21"); }
QString KVZTCP::DELFMGT(const QString& l) { return deleteFile(l, "24"); }
QString KVZTCP::DELFCLERKT(const QString& l) { return deleteFile(l, "45"); }
QString KVZTCP::DELFCLERKLOG(const QString& l) { return deleteFile(l, "1C"); }
QString KVZTCP::DELFPLUT(const QString& l) { return deleteFile(l, "26"); }
QString KVZTCP::DELFPLUTRAN(const QString& l) { return deleteFile(l, "2E"); }
QString KVZTCP::DELFSTORET(const QString& l) { return deleteFile(l, "46"); }
QString KVZTCP::DELFRTTRBUF(const QString& l) { return deleteFile(l, "52"); }
QString KVZTCP::DELFRTRBUF(const QString& l) { return deleteFile(l, "51"); }
QString KVZTCP::DELFSTOCK(const QString& l) { return deleteFile(l, "A2"); }

// Totals, the clerk log, receipts and PLU transactions have no method in this group; they are
// deleted as whole files only.
QString KVZTCP::DELRDEPT(const QString& l) { return deleteRecords(l, "20"); }
QString KVZTCP::DELRMG(const QString& l) { return deleteRecords(l, "23"); }
QString KVZTCP::DELRPLU(const QString& l) { return deleteRecords(l, "25"); }
QString KVZTCP::DELRADVERT(const QString& l) { return deleteRecords(l, "3C"); }
QString KVZTCP::DELRSCRSEQ(const QString& l) { return deleteRecords(l, "40"); }
QString KVZTCP::DELRSCRMSG(const QString& l) { return deleteRecords(l, "3F"); }
QString KVZTCP::DELRPDM(const QString& l) { return deleteRecords(l, "41"); }
QString KVZTCP::DELRCODEWEAVE(const QString& l) { return deleteRecords(l, "14"); }
QString KVZTCP::DELRPWD(const QString& l) { return deleteRecords(l, "4D"); }
QString KVZTCP::DELRPLACE(const QString& l) { return deleteRecords(l, "39"); }
QString KVZTCP::DELRINGRED(const QString& l) { return deleteRecords(l, "3A"); }
QString KVZTCP::DELRSPMSG(const QString& l) { return deleteRecords(l, "3B"); }
QString KVZTCP::DELRCLERK(const QString& l) { return deleteRecords(l, "44"); }
QString KVZTCP::DELRTRACE(const QString& l) { return deleteRecords(l, "57"); }

QVariant KVZTCP::WRFPLUByDept(const QString& l, bool hide)
{
    // Hiding is an argument here, so the flag of HideStatusForm plays no part and stays as it was.
    PluUpload::UploadKVZPLUByMG(ctx(), l, hide);
    return QVariant();
}

namespace {
// A sync that runs no driver (its scales all of the FTP model, or none
// found) must not leave the run before it as its outcome; a sync refused
// while another exchange runs leaves that one's.
void clearDriverOutcome()
{
    if (!ctx().busy)
        ctx().LastDriverResult = false;
}
} // namespace

QVariant KVZTCP::SyncKVZPLU(const QString& l, bool hide)
{
    clearDriverOutcome();
    PluSync::SyncKVZScalePLU(ctx(), l, hide);
    // Tested after the sync, because the save works on the targets of that run; without a driver
    // scale the save is skipped.
    if (!ctx().targets().isEmpty())
        PluSync::SaveSentKVZPLU(ctx());
    return QVariant();
}

QVariant KVZTCP::SyncTraceData(const QString& l, bool hide)
{
    clearDriverOutcome();
    TraceSync::SyncTraceData(ctx(), l, hide);
    return QVariant();
}

QVariant KVZTCP::WRFRZ7700PLUByDept(const QString& l)
{
    // Reads the flag but does not clear it, so the next method still finds it set; WRFPLUByDept
    // takes its own argument instead.
    FtpUpload::UploadFTPPLUByMG(ctx(), l, ctx().HideResultFlag);
    return QVariant();
}

namespace {
// The common path of the three FTP syncs. The same kind goes to both steps, so that the save
// concerns what was sent, and the test looks at the FTP targets, not at the driver's.
void syncFtp(FtpSync::Kind kind, const QString& list, bool hide)
{
    FtpSync::SyncFTPScale(ctx(), kind, list, hide);
    if (!ctx().ftpTargets().isEmpty())
        FtpSync::SaveSentFTP(ctx(), kind);
}
} // namespace

QVariant KVZTCP::SyncFTPPLU(const QString& l, bool hide)
{
    syncFtp(FtpSync::Kind::Plu, l, hide);
    return QVariant();
}

QVariant KVZTCP::SyncFTPIngred(const QString& l, bool hide)
{
    syncFtp(FtpSync::Kind::Ingredient, l, hide);
    return QVariant();
}

QVariant KVZTCP::SyncFTPSPM(const QString& l, bool hide)
{
    syncFtp(FtpSync::Kind::SpecialMessage, l, hide);
    return QVariant();
}

QVariant KVZTCP::ClosePreStatusForm()
{
    if (ctx().resultWindow)
        ctx().resultWindow->close();
    return QVariant();
}

QVariant KVZTCP::HideStatusForm(bool SetHideStatusForm)
{
    // Only stores the flag. It takes effect at the next method that reads it, and stays set until
    // a method that clears it has run or this is called with false.
    ctx().HideResultFlag = SetHideStatusForm;
    return QVariant();
}

QVariant KVZTCP::CreatePLUData(const QString& sCreateRange)
{
    LinkContext& c = ctx();
    // Refused without a message while an exchange runs. Settings are loaded and the database
    // opened before busy is set, so a failed open leaves no busy flag behind.
    if (c.busy)
        return QVariant();
    c.GetDefualtSettingValues();
    if (!c.OpenDBConn(true))
        return QVariant();
    // Must be set before the run starts: run.yield lets events in, and a call arriving that way
    // has to find the context busy. Any return added below must first clear busy and close the
    // connection.
    c.busy = true;
    records::PluRecordRun run;
    run.yield = YieldToEvents;
    run.CreatePLUData(c.mainDb(), c.codec(), c.reporter(), c.RootFolder(), sCreateRange);
    c.busy = false;
    c.OpenDBConn(false);
    return QVariant();
}

bool KVZTCP::ExportPLUDataToCSV()
{
    return PluCsvTransfer::ExportPLUDataToCSV(ctx());
}

bool KVZTCP::ImportPLUDataFromCSV(const QString& sFileName, qint16 iOptType)
{
    return PluCsvTransfer::ImportPLUDataFromCSV(ctx(), sFileName, iOptType);
}

bool KVZTCP::GetShellEndStatus()
{
    // The value last written to the context; it is false after a sync that ran no driver or a read
    // that is not settled.
    return ctx().LastDriverResult;
}

#if ZOLTLINK_BACKGROUND
QString KVZTCP::RDFTracerabilityTran(const QString& l, bool)
{
    ReportRead::ReadTraceabilityRecord(ctx(), l);
    return QString();
}
#endif

qint32 KVZTCP::ExportTraceDataToCSV()
{
    return TraceExport::ExportTraceCSV(ctx());
}

std::vector<ScaleTarget> KVZTCP::LastScaleTargets() const
{
    // Returns a copy, so a later exchange does not change what the caller holds.
    return ctx().targets().rows();
}

std::vector<ScaleTarget> KVZTCP::LastFTPScaleTargets() const
{
    return ctx().ftpTargets().rows();
}

quint64 KVZTCP::ExchangeCount() const
{
    return ctx().exchangeId;
}

// Tells whether a call produced targets at all. If ExchangeCount gave 12 before the call, a table
// whose exchange() is 12 or lower is from earlier and yields nullopt; one with 13 is returned,
// even without rows. The ftp argument chooses the table, so driver and FTP targets are asked for
// separately.
std::optional<std::vector<ScaleTarget>> KVZTCP::ScaleTargetsSince(quint64 exchangeCount, bool ftp) const
{
    const ScaleTargetTable& table = ftp ? ctx().ftpTargets() : ctx().targets();
    if (table.exchange() <= exchangeCount)
        return std::nullopt;
    return table.rows();
}

QString KVZTCP::LastDriverCommandLine() const
{
    return ctx().DriverCommandLine;
}

std::vector<ReportReadOutcome> KVZTCP::LastReportOutcomes() const
{
    return ReportRead::LastOutcomes();
}

} // namespace zd::zoltlink
