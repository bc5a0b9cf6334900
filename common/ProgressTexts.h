#pragma once
// The texts of a long PLU procedure as its progress window shows them: the
// procedure's title, the file it works on, the current record and the
// record count, and the percentage done.
#include <QString>

namespace zd {

struct ProgressTexts {
    QString title;        // e.g. the text of "msgExportPLUToCSV"
    QString done;         // shown when the work has ended
    QString currentLabel; // before the current record's number
    QString totalLabel;   // before the record count
    QString file;         // empty: the procedure names no file

    // "title..." CR LF [file CR LF] currentLabel n, ten blanks, totalLabel total.
    QString text(int n, int total) const;
    // n of total as a whole percentage and "%"; "100%" when total is not above 0.
    static QString percent(int n, int total);
};

} // namespace zd
