#pragma once
// The CSV export of one scale's received PLUs (RC_PLU) by the main program.
// The file is plain CSV (RFC 4180): values separated by ",", a value that
// holds a comma, a double quote or a line break stands between double quotes
// with inner double quotes doubled; a Null is written 0 and a Boolean -1 or
// 0. The first line is the column list unless the settings say NoTitle 1.
//
// Columns: the PLU descriptor's columns that RC_PLU has, or the setting
// PLUCol of section Export (names joined by ","), each checked against
// RC_PLU; the file is written whole or not at all.
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace zd::desk {

struct Program;

class ReceivedPluExport {
public:
    explicit ReceivedPluExport(Program& program);

    // "PLU<address>_<yyyyMMdd>_<HHmmss>.CSV"
    static QString ProposedFileName(const QString& scale, const QDateTime& when);
    static QString CsvField(const QVariant& value);
    // NoTitle: its leading number cut to a whole number is 1.
    static bool NoTitle(const QString& setting);

    // The export's columns; nullopt with the reason when PLUCol names a
    // column RC_PLU does not have or the descriptor cannot be read.
    std::optional<QStringList> ColumnList(QString* error);

    struct Outcome {
        bool written = false;
        int rows = 0;       // 0: the scale has no received rows, no file
        QString error;      // set when the file could not be made
    };
    Outcome ExportReceivedPLUToCSV(const QString& scale, const QString& file,
                                   const std::function<void(int, int)>& step = {});

private:
    Program& m_program;
};

} // namespace zd::desk
