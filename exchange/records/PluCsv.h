#pragma once
// The PLU CSV file of the data-exchange library and the main program: a
// header line of column names, then one PLU a line, values separated by ",".
// The first value (the PLU number) is never quoted; a text value stands
// between single quotes, an inner single quote doubled, so that a text may
// hold commas, quotes and line breaks; a Null is written 0 and a Boolean -1
// or 0. The reader takes every text the writer writes back, and also reads
// older files whose inner quotes were not doubled (a quote that is followed
// neither by the separator nor by the end of the line is part of the text).
//
// The columns are those of the PLU descriptor whose column the table has,
// in descriptor order: the descriptor's own record fields (PLU_STATUS ...)
// are no columns and never appear.
#include "exchange/records/KVZDesc.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace zd::db {
class Database;
}

namespace zd::records {

class PluCsv {
public:
    static constexpr QChar kSeparator = u',';
    static constexpr QChar kQuote = u'\'';

    // The columns of the descriptor that the table has, as the table spells
    // them, each once, in descriptor order.
    static QStringList ColumnList(db::Database& db, const QString& table, const KVZDescTable& desc);

    // One value as the file holds it. text: the column holds texts; the
    // first value of a line is never quoted.
    static QString ExportValue(const QVariant& value, bool text, bool first);
    // A line of values.
    static QString ExportLine(const QVariantList& values, const QList<bool>& textColumns);

    // The records of a whole file: fields split at the separator, quotes
    // taken off, doubled quotes made single. A line break ends a record
    // unless it stands inside quotes. Lines without any text are left out.
    // A quote left unclosed gives no record and says so in error.
    // With firstLines, the 1-based line of the text on which each record
    // begins, as an editor counts them.
    static QList<QStringList> ReadRecords(const QString& text, QString* error = nullptr,
                                          QList<int>* firstLines = nullptr);
    // One line on its own.
    static QStringList SplitCSVLine(const QString& line);
};

} // namespace zd::records
