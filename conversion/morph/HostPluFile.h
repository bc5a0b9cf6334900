#pragma once
// Reading a host PLU file into the lines an import processes, in either
// layout, with the resume pointer of update files.
//
// Delimited: the lines from StartLineNo on that are not blank are collected
// and numbered from 1; each one that holds the separator becomes a row of
// cells (tabs removed, not trimmed), at most `columns` of them. The pointer
// ends as the number the next collected line will have.
// Fixed-width: every line from 0 on is a candidate; an empty line is not
// processed, one of blanks is. The pointer ends as the number of the last
// line (the empty text behind a final line break).
//
// Lines whose number is below the pointer were imported before and are
// passed over when the pointer is in use. A last line without its line end is
// still being written by the host: when asked, it is left for the next run.
#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

namespace zd::morph {

struct HostLine {
    qint32 number = 0;    // delimited: collected line from 1; fixed: line from 0
    qint32 fileLine = 0;  // the line in the file from 1, as an editor shows it
    QStringList cells;    // delimited layout
    QString text;         // fixed-width layout; delimited, when its cells come later
};

struct HostLines {
    std::vector<HostLine> rows;  // what the import processes, in order
    qint32 total = 0;            // delimited: collected lines; fixed: all lines
    qint32 pointer = 0;          // the resume pointer after this file
    bool incompleteLeft = false; // a last line without its line end was left out
};

class HostPluFile {
public:
    struct Options {
        bool delimited = true;
        QChar separator = u',';
        int startLineNo = 0;
        int columns = 0;               // highest column number of the layout
        bool usePointer = false;       // FileLineFlagUsed
        qint32 pointer = 0;            // FileLineFlag at the start
        bool leaveIncompleteLast = false;
        // Delimited rows keep their line as text and are cut into cells
        // later (cells()), where the lines are converted.
        bool cellsLater = false;
    };

    // The file's text cut at every line end, CR LF or LF alone; a text
    // ending with its line end gives an empty last line.
    static QStringList rawLines(const QString& text);

    static HostLines read(const QString& text, const Options& options);

    // The cells of a delimited line that holds the separator.
    static QStringList cells(const QString& line, const Options& options);
};

} // namespace zd::morph
