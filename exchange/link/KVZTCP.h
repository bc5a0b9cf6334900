#pragma once
// KVZTCP, the data-exchange class through which every program of the suite
// sends data to the scales and reads it back. One call runs one complete
// exchange: settings and databases opened, the scale list turned into the
// scale table, the exchange files written, the console driver run once for
// all scales (the host's event loop keeps running meanwhile), the outcome
// shown in the result window, the databases closed again.
//
// Scale lists: one line per scale, "address,port[,key,...]", lines joined by
// CR LF; port 0 stands for 2000 plus the last number of the address.
//
// The text methods always return an empty text and the Variant methods an
// empty QVariant; the outcome per scale is in LastScaleTargets(), in the
// driver's "result" file, in the result window and in GetShellEndStatus().
//
// All objects on one thread share one exchange state; a second exchange
// started from an event handler while one runs is refused.
//
// The background build (ZoltlinkBGD, ZOLTLINK_BACKGROUND) shows no message
// box, lacks RDFRTRBUF2DB, RDFRTTRBUF2DB and RDFPLUTran2DB, adds
// RDFTracerabilityTran, and RDFPLU clears the received PLUs by default.
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

#ifndef ZOLTLINK_BACKGROUND
#define ZOLTLINK_BACKGROUND 0
#endif

namespace zd::zoltlink {

struct ScaleTarget;
struct ReportReadOutcome;

class KVZTCP {
public:
    KVZTCP();
    ~KVZTCP();

    QString GetLastTime();

    // Writes of tables; WRFDEPT and WRFMG honour HideStatusForm once.
    QString WRFDEPT(const QString& I_KVZScaleData);
    QString WRFMG(const QString& I_KVZScaleData);
    // Writes of PLU records; WRFALLPLU and WRFPLU honour HideStatusForm once.
    QString WRFALLPLU(const QString& I_KVZScaleData);
    QString WRFRZ7700ALLPLU(const QString& I_KVZScaleData);
    QString WRFPLU(const QString& I_KVZScaleData);
    QString WRFRZ7700PLU(const QString& I_KVZScaleData);
    QString WRFPDM(const QString& I_KVZScaleData);
    QString WRFCodeweave(const QString& I_KVZScaleData);
    QString WRFSCRMSG(const QString& I_KVZScaleData);
    QString WRFRZ7700SCRMSG(const QString& I_KVZScaleData);
    QString WRFSCRSEQ(const QString& I_KVZScaleData);
    QString WRFRZ7700SCRSEQ(const QString& I_KVZScaleData);
    QString WRFPWD(const QString& I_KVZScaleData);
    QString WRFPlace(const QString& I_KVZScaleData);
    QString WRFINGRED(const QString& I_KVZScaleData);
    QString WRFSPMesg(const QString& I_KVZScaleData);
    QString WRFClerk(const QString& I_KVZScaleData);
    QString WRFTrace(const QString& I_KVZScaleData);

    // Reads from the scales.
    QString RDFDEPTT(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFMGT(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFPLUT(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFCLERKLOG(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFCLERKT(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFSTORET(const QString& I_KVZScaleData, bool I_ClearDB = true);
#if !ZOLTLINK_BACKGROUND
    QString RDFRTRBUF2DB(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFRTTRBUF2DB(const QString& I_KVZScaleData, bool I_ClearDB = true);
#endif
    QString RDFRTRBUF(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFSTOCK(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFRTTRBUF(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFPLUTran(const QString& I_KVZScaleData, bool I_ClearDB = true);
#if !ZOLTLINK_BACKGROUND
    QString RDFPLUTran2DB(const QString& I_KVZScaleData, bool I_ClearDB = true);
#endif
    QString RDFDEPT(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFMG(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFPLU(const QString& I_KVZScaleData, bool I_ClearDB = ZOLTLINK_BACKGROUND != 0);
    QString RDFPDM(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFCodeweave(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFSCRMSG(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFSCRSEQ(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFPWD(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFPlace(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFINGRED(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFSPMesg(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFClerk(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFTrace(const QString& I_KVZScaleData, bool I_ClearDB = true);
    QString RDFScaleData(const QString& I_KVZScaleData, bool I_ClearDB = true);

    // Deletes of whole files on the scales.
    QString DELFDept(const QString& I_KVZScaleData);
    QString DELFMG(const QString& I_KVZScaleData);
    QString DELFPLU(const QString& I_KVZScaleData);
    QString DELFADVERT(const QString& I_KVZScaleData);
    QString DELFSCRMSG(const QString& I_KVZScaleData);
    QString DELFPDM(const QString& I_KVZScaleData);
    QString DELCODEWEAVE(const QString& I_KVZScaleData);
    QString DELFPWD(const QString& I_KVZScaleData);
    QString DELFPLACE(const QString& I_KVZScaleData);
    QString DELFINGRED(const QString& I_KVZScaleData);
    QString DELFSPMSG(const QString& I_KVZScaleData);
    QString DELFCLERK(const QString& I_KVZScaleData);
    QString DELFTRACE(const QString& I_KVZScaleData);
    QString DELFDEPTT(const QString& I_KVZScaleData);
    QString DELFMGT(const QString& I_KVZScaleData);
    QString DELFCLERKT(const QString& I_KVZScaleData);
    QString DELFCLERKLOG(const QString& I_KVZScaleData);
    QString DELFPLUT(const QString& I_KVZScaleData);
    QString DELFPLUTRAN(const QString& I_KVZScaleData);
    QString DELFSTORET(const QString& I_KVZScaleData);
    QString DELFRTTRBUF(const QString& I_KVZScaleData);
    QString DELFRTRBUF(const QString& I_KVZScaleData);
    QString DELFSTOCK(const QString& I_KVZScaleData);

    // Deletes of the records listed on each line.
    QString DELRDEPT(const QString& I_KVZScaleData);
    QString DELRMG(const QString& I_KVZScaleData);
    QString DELRPLU(const QString& I_KVZScaleData);
    QString DELRADVERT(const QString& I_KVZScaleData);
    QString DELRSCRSEQ(const QString& I_KVZScaleData);
    QString DELRSCRMSG(const QString& I_KVZScaleData);
    QString DELRPDM(const QString& I_KVZScaleData);
    QString DELRCODEWEAVE(const QString& I_KVZScaleData);
    QString DELRPWD(const QString& I_KVZScaleData);
    QString DELRPLACE(const QString& I_KVZScaleData);
    QString DELRINGRED(const QString& I_KVZScaleData);
    QString DELRSPMSG(const QString& I_KVZScaleData);
    QString DELRCLERK(const QString& I_KVZScaleData);
    QString DELRTRACE(const QString& I_KVZScaleData);

    QVariant WRFPLUByDept(const QString& I_KVZScaleData, bool I_HideResultForm = false);
    QVariant SyncKVZPLU(const QString& I_KVZScaleData, bool I_HideResultForm = false);
#if !ZOLTLINK_BACKGROUND
    QVariant SyncTraceData(const QString& I_KVZScaleData, bool I_HideResultForm = false);
#endif
    QVariant WRFRZ7700PLUByDept(const QString& I_KVZScaleData);
    QVariant SyncFTPPLU(const QString& I_KVZScaleData, bool I_HideResultForm = false);
    QVariant SyncFTPIngred(const QString& I_KVZScaleData, bool I_HideResultForm = false);
    QVariant SyncFTPSPM(const QString& I_KVZScaleData, bool I_HideResultForm = false);
    QVariant ClosePreStatusForm();
    QVariant HideStatusForm(bool SetHideStatusForm = false);
    QVariant CreatePLUData(const QString& sCreateRange = QStringLiteral("ALL"));
    bool ExportPLUDataToCSV();
    bool ImportPLUDataFromCSV(const QString& sFileName, qint16 iOptType = 0);
    bool GetShellEndStatus();
#if ZOLTLINK_BACKGROUND
    QVariant SyncTraceData(const QString& I_KVZScaleData, bool I_HideResultForm = false);
    QString RDFTracerabilityTran(const QString& I_KVZScaleData, bool I_ClearDB = true);
#endif
    qint32 ExportTraceDataToCSV();

    // For C++ callers: the scales of the last exchange with their exit codes
    // (-1: not served), and the driver command line of the last run.
    std::vector<ScaleTarget> LastScaleTargets() const;
    // The FTP model's scales of the last FTP exchange with their outcomes
    // (0 sent, -1 not).
    std::vector<ScaleTarget> LastFTPScaleTargets() const;
    QString LastDriverCommandLine() const;
    // For C++ callers: the number of exchanges started on this thread so
    // far, and the scales of the driver's table (or the FTP model's) with
    // their outcomes when an exchange started after that number read its
    // scale list into it; nullopt when none did (the call was refused while
    // another exchange ran, or ended before reading its list), since the
    // table then still holds an earlier call's scales.
    quint64 ExchangeCount() const;
    std::optional<std::vector<ScaleTarget>> ScaleTargetsSince(quint64 exchangeCount, bool ftp) const;
    // The scales of the last report read (RDFSTORET, RDFRTRBUF, RDFSTOCK,
    // RDFRTTRBUF, RDFPLUTran, RDFTracerabilityTran): each read's exit code
    // and the CSV file written for it.
    std::vector<ReportReadOutcome> LastReportOutcomes() const;
};

} // namespace zd::zoltlink
