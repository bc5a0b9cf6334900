#pragma once
// The export of totals read from the scales into plain text files in the
// folder "RptExport" of the program folder: the day's PLU totals of the DT
// columns (kind 0, "PLUDT<day>.txt") or of the TT columns (kind 1,
// "PLUTT<day>.txt"), the real-time receipt details (kind 7,
// "RTRBUFDRPT<day>.txt") and the real-time receipt totals (kind 8,
// "RTTBUFDRPT.txt"). The exported rows stay in the database.
//
// A file is CSV in the PC's code page: a header of the column names, then one
// line per row, every line ended by CR LF. Numbers have "." as decimal
// point and dates are ISO whatever the locale; a Null is written as nothing;
// a text holding a comma, a double quote or a line break is quoted. The file
// is written under a temporary name and takes its place only when complete,
// so a failing query or write leaves the earlier file as it was.
#include <QDate>
#include <QString>

namespace zd {
class ErrorReporter;
namespace db {
class Database;
}
} // namespace zd

namespace zd::report {

class TotalsExport {
public:
    TotalsExport(db::Database& mainDb, QString programFolder, ErrorReporter& reporter);

    // "RptExport" under the program folder.
    QString ExportFolder() const;
    // The file of the kind for the day; empty for a kind that has none.
    static QString FileName(int kind, const QDate& today);
    // The statement of the kind (one bound parameter, the day, for kinds 0
    // and 1); empty for a kind that has none.
    static QString Query(int kind);

    enum class Outcome { Written, NoRows, Failed };
    // Writes the kind's file for the day. No row: kinds 0, 1 and 7 leave an
    // earlier file of that name alone, kind 8 removes its earlier file. A
    // failure is reported under "ExportRport(<kind>,<file>)" and the window
    // goes on.
    Outcome ExportRport(int kind, const QDate& today);

    // One value of a line: its plain text, "." as decimal point, a Null as
    // nothing, quoted when it must be.
    static QString Field(const QVariant& value);

private:
    Outcome fail(int kind, const QString& file, const QString& why);

    db::Database& m_db;
    QString m_programFolder;
    ErrorReporter& m_reporter;
};

} // namespace zd::report
