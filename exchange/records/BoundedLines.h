#pragma once
// Reads a file of text lines with a bound on the length of each line, so
// that a file with one huge line costs no more memory than its longest
// acceptable line: a longer line is passed over while it is read and named
// by its number and length. Lines end in LF or CR LF; numbers count from 1
// as an editor shows them.
#include <QByteArray>
#include <QList>
#include <QString>

namespace zd::records {

class BoundedLines {
public:
    // Longer than any line of a PLU file can be: a PLU's fields and three
    // text blocks of 255-byte lines, written as hex or quoted text.
    static constexpr qsizetype kPluLineBytes = 64 * 1024;

    struct TooLong {
        int line = 0;
        qint64 bytes = 0;
    };
    struct Result {
        bool ok = false;
        QString error;             // why the file could not be read
        QList<QByteArray> lines;   // an over-long line stands as an empty one
        QList<TooLong> tooLong;
    };

    static Result read(const QString& fileName, qsizetype maxLineBytes = kPluLineBytes);
};

} // namespace zd::records
