#pragma once
// The transfer of the FTP scale model (SCALE.SC_MODEL_ID 6): each scale of
// the FTP scale table gets, per data kind, its CSV file and then the kind's
// ".OK" marker in the folder "CSV/" of its own FTP server, and the outcome of
// every scale goes to "resultrz7700", which the result window shows.
//
// Files in the library's folder:
//   <kind><address>.CSV  a scale's file of that kind ("PLU0D192.168.1.5.CSV"):
//                        named by the whole address, so two scales never
//                        share one
//   <kind>.OK            the kind's marker, one empty line, for all scales
//   resultrz7700         "<address>:<file number>::<outcome>" per scale
// On the scale: "CSV/<kind><NNN>.<stamp>.CSV" and "CSV/<kind>.<stamp>.OK",
// NNN the last three figures of the scale's port, stamp YYYYMMDDHHMMSS of the
// transfer's start, one stamp for all files of a transfer.
//
// A scale's outcome is 0 when every file of the transfer arrived, -17 when a
// put ran past its bound (a scale too slow to take the file: the others wait
// no longer for it), else -1. Its files go in order over one connection;
// after a failed put nothing more goes to that scale, so no marker announces
// a file that did not arrive. The puts run on a thread of their own while
// the caller's event loop runs.
#include "exchange/link/Exchange.h"

#include <QString>
#include <QStringList>

namespace zd::zoltlink {

class FtpTransfer {
public:
    // The outcome of a scale whose put was cut at its bound; the result
    // window's text for it says so.
    static constexpr qint16 kCutExitCode = -17;

    // "005" for port 2005, "21" for port 21: the last three figures.
    static QString ScaleSuffix(qint32 port);
    static QString LocalFileName(const QString& kind, const QString& address);
    static QString MarkerFileName(const QString& kind);
    static QString RemoteFileName(const QString& kind, qint32 port, const QString& stamp);
    static QString RemoteMarkerName(const QString& kind, const QString& stamp);

    // The text and one CR LF in the ANSI code page, to folder/name, replaced
    // whole. False (reason in *error) when the code page cannot write a
    // character of the text or the file cannot be written.
    static bool WriteCSVFile(const QString& text, const QString& folder, const QString& name, QString* error);
    // The kind's marker: one empty line.
    static bool WriteMarker(const QString& folder, const QString& kind, QString* error);
    // The markers of the kinds; when one cannot be written (reported) no
    // scale can take its files, and every scale leaves the run.
    static bool WriteMarkers(Exchange& exchange, const QStringList& kinds);

    // Writes a scale's file of that kind; a failure is reported and drops
    // the scale from the run.
    static bool WriteScaleFile(Exchange& exchange, ScaleTarget& target, const QString& kind, const QString& text);
    // Takes a scale out of the run: its files of these kinds are deleted so
    // that nothing stale can be put, its outcome is -1, the reason is logged.
    static void DropFromRun(Exchange& exchange, ScaleTarget& target, const QStringList& kinds, const QString& reason);

    // Puts, to every scale still in the run, its file of each kind and the
    // kind's marker, kind by kind; sets each scale's outcome; writes
    // resultrz7700 for every scale of the table. The FTP-done flag is clear
    // while the puts run.
    static void SendFTPScaleFile(Exchange& exchange, const QStringList& kinds, const QString& fileNo);

    // resultrz7700 in the folder, one line per scale of the table.
    static bool WriteFTPResult(const QString& folder, const QString& fileNo, const ScaleTargetTable& targets,
                               QString* error);
};

} // namespace zd::zoltlink
