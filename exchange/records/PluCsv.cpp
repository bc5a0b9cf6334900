/*
 * Writes PLU rows as lines of separated values and reads such text back into lists of fields. On
 * the way out ExportLine makes each value a text through ExportValue. On the way in ReadRecords
 * walks the text once, character by character, and is either inside a quoted field or outside one;
 * separators and line breaks divide the text only outside.
 */
#include "exchange/records/PluCsv.h"

#include "exchange/records/FieldCodec.h"
#include "platform/db.h"

namespace zd::records {

QStringList PluCsv::ColumnList(db::Database& db, const QString& table, const KVZDescTable& desc)
{
    const QStringList columns = db.columns(table);
    QStringList out;
    for (const KVZDesc& row : desc) {
        if (row.DBColumn.isEmpty())
            continue;
        for (const QString& column : columns) {
            // The contains test covers two descriptor rows that share a column.
            if (column.compare(row.DBColumn, Qt::CaseInsensitive) == 0 && !out.contains(column)) {
                out << column;
                break;
            }
        }
    }
    return out;
}

QString PluCsv::ExportValue(const QVariant& value, bool text, bool first)
{
    QString out;
    if (value.isNull() || !value.isValid())
        out = QStringLiteral("0");
    else if (value.typeId() == QMetaType::Bool)
        out = value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    else
        out = FieldCodec::textOf(value);
    // This holds for text columns as well: a text that reads TRUE leaves as -1.
    if (out.compare(u"TRUE", Qt::CaseInsensitive) == 0)
        out = QStringLiteral("-1");
    else if (out.compare(u"FALSE", Qt::CaseInsensitive) == 0)
        out = QStringLiteral("0");
    if (!text || first)
        return out;
    out.replace(kQuote, QStringLiteral("''"));
    return kQuote + out + kQuote;
}

QString PluCsv::ExportLine(const QVariantList& values, const QList<bool>& textColumns)
{
    QStringList fields;
    fields.reserve(values.size());
    // value(i) gives false past the end of textColumns, so such values go out unquoted.
    for (qsizetype i = 0; i < values.size(); ++i)
        fields << ExportValue(values[i], textColumns.value(i), i == 0);
    return fields.join(kSeparator);
}

QList<QStringList> PluCsv::ReadRecords(const QString& text, QString* error, QList<int>* firstLines)
{
    QList<QStringList> records;
    if (firstLines)
        firstLines->clear();
    int recordLine = 1;       // the line the record being read began on
    QStringList fields;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool anyText = false;     // the record holds a character
    // The writer doubles every quote inside a text, and older files never
    // break a text over lines: a quoted text that does both, or that is still
    // open at the end, is a quote left unclosed, which would swallow the
    // records after it.
    int line = 1;             // of the character read
    int openedOn = 0;         // the line of the open quote
    bool brokenOverLines = false;
    bool undoubledQuote = false;
    auto unclosed = [&] {
        if (error)
            *error = QStringLiteral("The quote that opens a text on line %1 is not closed where the text ends; the "
                                    "file cannot be read.")
                         .arg(openedOn);
        return QList<QStringList>();
    };
    const qsizetype n = text.size();
    auto endRecord = [&] {
        fields << field;
        field.clear();
        // A line of blanks alone is dropped, while ",," is kept because a separator sets anyText.
        if (anyText) {
            records << fields;
            if (firstLines)
                *firstLines << recordLine;
        }
        fields.clear();
        anyText = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == kQuote) {
                const QChar next = i + 1 < n ? text[i + 1] : QChar();
                if (next == kQuote) {
                    field += kQuote;
                    ++i;
                    continue;
                }
                // In 'O'Neil',5 the second quote is followed by N and stays text; the third stands
                // before the comma and closes the field. A CR in the middle of the text ends a
                // line only together with an LF.
                const bool atEnd = i + 1 >= n || next == kSeparator || next == u'\n'
                    || (next == u'\r' && i + 2 < n && text[i + 2] == u'\n') || (next == u'\r' && i + 2 >= n);
                if (atEnd) {
                    quoted = false;
                    continue;
                }
                undoubledQuote = true;
            }
            if (c == u'\n') {
                ++line;
                brokenOverLines = true;
            }
            // Either flag alone is allowed: a line break in a text of the writer, an undoubled
            // quote in an older file.
            if (brokenOverLines && undoubledQuote)
                return unclosed();
            field += c;
            continue;
        }
        // A quote opens a text only as the first character of a field; in 5'6 it is an ordinary
        // character.
        if (c == kQuote && field.isEmpty()) {
            quoted = true;
            anyText = true;
            openedOn = line;
            brokenOverLines = false;
            undoubledQuote = false;
            continue;
        }
        if (c == kSeparator) {
            fields << field;
            field.clear();
            anyText = true;
            continue;
        }
        if (c == u'\n' || (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')) {
            if (c == u'\r')
                ++i;
            ++line;
            // endRecord notes recordLine, which may therefore move on to the next line only
            // afterwards.
            endRecord();
            recordLine = line;
            continue;
        }
        if (!c.isSpace())
            anyText = true;
        field += c;
    }
    // A text left open without a line break in it is taken up to the end.
    if (quoted && brokenOverLines)
        return unclosed();
    // Takes the last record when the text has no final line break; after one, both are empty and
    // no record is added.
    if (!fields.isEmpty() || !field.isEmpty())
        endRecord();
    return records;
}

QStringList PluCsv::SplitCSVLine(const QString& line)
{
    // Returns the first record alone; a blank line gives an empty list.
    const QList<QStringList> records = ReadRecords(line);
    return records.isEmpty() ? QStringList() : records.front();
}

} // namespace zd::records
