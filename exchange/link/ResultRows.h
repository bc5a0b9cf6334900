#pragma once
// What the result window shows, read from files: the live rows of the
// driver's "status" file while it runs, the final rows of its "result" file
// once it has ended, and the rows of the FTP outcome file "resultrz7700";
// and the message texts and column definitions the window takes from the
// language texts. No widget here: the window only shows these rows.
//
// A row is paired with its scale by address and port, so the scale number
// and record total of a row always belong to the scale the line names.
#include "exchange/link/DriverRun.h"
#include "exchange/link/ScaleTargets.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace zd::zoltlink {

// Columns: scale number, address, file number, record total, records,
// percentage, outcome.
using ViewRow = std::array<QString, 7>;
using ViewTable = std::vector<ViewRow>;

struct MessageDictionaries {
    QHash<int, QString> dicError;       // outcome texts by exit code; 1: in progress
    QHash<int, QString> dicOptScale;    // phase texts
    QHash<QString, QString> kvzFileName; // display names of file numbers ("25", "3F")

    // Lines "key,text" joined by CR LF; a text ends at a further comma.
    // Empty lines are passed over; a line without a comma or, for numeric
    // keys, with a key that is no number is passed over and named in *bad.
    static QHash<int, QString> parseNumbered(const QString& text, QStringList* bad = nullptr);
    static QHash<QString, QString> parseNamed(const QString& text, QStringList* bad = nullptr);

    QString errorText(int code) const { return dicError.value(code); }
};

struct ColumnDef {
    QString caption;
    bool visible = true;
};

class ResultRows {
public:
    // Lines "caption,visible" joined by CR LF; visible is "True", "False" or
    // a number. Empty lines are passed over; a line without a comma ends
    // the list (named in *error).
    static std::vector<ColumnDef> ParseColumns(const QString& text, QString* error = nullptr);

    // The readers give no row when the file cannot be counted
    // (GetStatusScaleCount); the reason is then in *countError.
    //
    // Live rows from "status" (address:file:records:port, and the exit code
    // as a fifth field once the driver is done with the scale); consecutive
    // lines of one address form one row whose records are summed.
    static ViewTable ChkScaleProcessStatus(const QString& path, const ScaleTargetTable& targets,
                                           const MessageDictionaries& texts, QString* countError = nullptr);
    // Final rows from "result" (address:file:exit code:port:records); a
    // line of the same address as the line before is passed over.
    static ViewTable ChkScaleProcessResult(const QString& path, const ScaleTargetTable& targets,
                                           const MessageDictionaries& texts, QString* countError = nullptr);
    // Final rows of a run that ended without a "result" file (stopped, ended
    // at its time bound or failed): the last live rows of "status", one row
    // per scale of the run, each with its scale's exit code as outcome; a
    // scale "status" does not name yet gets a row with no records.
    static ViewTable RowsWithoutResult(const QString& statusPath, const ScaleTargetTable& targets,
                                       const QString& fileNo, const MessageDictionaries& texts);
    // FTP rows from "resultrz7700" (address:file::outcome).
    static ViewTable ChkFTPProcessResult(const QString& path, const ScaleTargetTable& ftpTargets,
                                         const MessageDictionaries& texts, QString* countError = nullptr);

    // Rows a status or result file gives: lines not blank whose address
    // differs from the line before. 0 for a missing file; 0 with the reason
    // in *error for a file that cannot be read or that names an address the
    // targets lack. The window reports the reason under
    // countErrorSource(path) (FTP: ftpCountErrorSource).
    static int GetStatusScaleCount(const QString& path, const ScaleTargetTable& targets, QString* error = nullptr);
    static QString countErrorSource(const QString& path);
    static QString ftpCountErrorSource(const QString& path);

    // "50 %" for 50 of 100; rounds down.
    static QString Percentage(qint64 records, qint64 total);
    // The progress column: "100 %" once the outcome is 0; with a known total
    // (above 0) the share of it handled, rounded down and never above 100 %;
    // without one the records counted so far; empty when nothing was counted
    // (the FTP rows).
    static QString Progress(std::optional<qint64> records, qint64 total, std::optional<int> outcome);
};

} // namespace zd::zoltlink
