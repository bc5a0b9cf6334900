/*
 * Reads comma-separated descriptor files into tables of rows. Each Read function empties its
 * outputs, reads the whole file as ANSI text and hands it to a parse function, which drops blank
 * and comment lines, splits the others into trimmed columns and checks them in order. The first
 * bad line ends the reading with a RecordError naming the source and the line; nullopt means
 * success. After an error a table may hold the rows before that line, so it must not be used. PLU
 * fields take their kind from the status table, which has to be read before them.
 */
#include "exchange/records/DescriptorReader.h"

#include "common/TextNumbers.h"
#include "exchange/records/FieldCodec.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>

namespace zd::records {

namespace {

QString sourceText(const char* reader, const QString& path)
{
    return QString::fromLatin1(reader) + u'(' + path + u')';
}

// Lines that carry an entry: neither empty nor a comment once trimmed.
QStringList entryLines(const QString& text, QList<int>* lineNumbers)
{
    // Blank lines and lines beginning with ";" are left out, so an entry's place in the result
    // differs from its line in the file. lineNumbers keeps the file's own count from 1 for the
    // messages: after one comment line the first entry has number 2.
    QStringList lines;
    const QStringList all = text.split(u'\n');
    for (int i = 0; i < all.size(); ++i) {
        QString line = all[i];
        // Splitting at the line feed leaves the carriage return of a Windows line end behind.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        lines << line;
        if (lineNumbers)
            lineNumbers->append(i + 1);
    }
    return lines;
}

QStringList columnsOf(const QString& line)
{
    // Empty columns are kept, so that each column holds its place: "A,,3" has three. There is no
    // quoting, and a comma splits wherever it stands.
    QStringList cols = line.split(u',');
    for (QString& c : cols)
        c = c.trimmed();
    return cols;
}

// A whole number of the 16-bit range written as the whole column.
std::optional<qint16> strictShort(const QString& text)
{
    bool ok = false;
    // Empty text and text with other characters after the number, such as "12a", fail here, where
    // leadingShort would give 0 and 12.
    const int value = text.toInt(&ok, 10);
    if (!ok || value < -32768 || value > 32767)
        return std::nullopt;
    return static_cast<qint16>(value);
}

// The leading whole number of the column, 0 when it begins with none.
qint16 leadingShort(const QString& text)
{
    qsizetype i = 0;
    const QString t = text.trimmed();
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // Stops once the value is past 32768, so a long run of figures cannot overflow; the range test
    // then turns it into 0. 32768 itself has to pass, because with a minus it is the lowest valid
    // value.
    for (; i < t.size() && t[i].isDigit() && value <= 32768; ++i)
        value = value * 10 + (t[i].unicode() - u'0');
    if (negative)
        value = -value;
    if (value < -32768 || value > 32767)
        return 0;
    return static_cast<qint16>(value);
}

// Fills error only on failure. The bytes are converted from the ANSI code page, so letters outside
// ASCII depend on it.
std::optional<QString> readText(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The descriptor file cannot be read: %1").arg(file.errorString());
        return std::nullopt;
    }
    return codepage::fromAnsi(file.readAll());
}

QString statusKindOf(const KVZStatusTable& status, const QString& name)
{
    // The first item of that name counts, and case matters here, unlike in the field index. A name
    // without an item gives kind "0".
    for (const KVZStatusItem& item : status) {
        if (item.ItemName == name)
            return QString::number(item.ItemKind);
    }
    return QStringLiteral("0");
}

} // namespace

// Directory and file name are each looked up without regard to case, so a descriptor is found on a
// file system that tells case apart.
QString DescriptorReader::descPath(const QString& rootDir, const QString& fileName)
{
    const QString dir = paths::resolveCaseInsensitive(rootDir, QString::fromLatin1(paths::kDescDir));
    return paths::resolveCaseInsensitive(dir, fileName);
}

std::optional<RecordError> DescriptorReader::parseStatus(const QString& text, const QString& path,
                                                         KVZStatusTable& table)
{
    table.clear();
    QList<int> numbers;
    const QStringList lines = entryLines(text, &numbers);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cols = columnsOf(lines[i]);
        // Four columns are demanded although the third is not stored, because the fixed value
        // stands in the fourth.
        if (cols.size() < 4) {
            return RecordError{sourceText("ReadKVZStatFile", path),
                               QStringLiteral("Line %1 has %2 columns; a status item needs 4.")
                                   .arg(numbers[i]).arg(cols.size())};
        }
        KVZStatusItem item;
        item.ItemName = cols[0];
        // A number that cannot be read becomes 0 here and does not refuse the line.
        item.ItemKind = leadingShort(cols[1]);
        item.ItemFixed = leadingShort(cols[3]);
        table.push_back(item);
    }
    return std::nullopt;
}

// Serves both field descriptors. With plu set, status must not be null, as each row looks up its
// kind there. The index is optional: without one, repeated field names are accepted.
std::optional<RecordError> DescriptorReader::parseFields(const QString& text, const QString& path, bool plu,
                                                         const KVZStatusTable* status, KVZDescTable& table,
                                                         KVZDescIndex* index)
{
    const QString source = sourceText(plu ? "ReadKVZPLUDescFile" : "ReadKVZFixedDescFile", path);
    table.clear();
    if (index)
        index->clear();
    QList<int> numbers;
    const QStringList lines = entryLines(text, &numbers);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cols = columnsOf(lines[i]);
        if (cols.size() < 7) {
            return RecordError{source, QStringLiteral("Line %1 has %2 columns; a field needs 7.")
                                           .arg(numbers[i]).arg(cols.size())};
        }
        // Read strictly, in contrast to the status numbers: a width taken as 0 by mistake would
        // move the fields behind it.
        const std::optional<qint16> len = strictShort(cols[1]);
        const std::optional<qint16> placement = strictShort(cols[3]);
        if (!len || !placement) {
            // The width is named first: when both columns are bad, len is empty and the message
            // quotes cols[1]; the placement is named when the width was good.
            return RecordError{source, QStringLiteral("Line %1: the %2 \"%3\" is not a whole number from -32768 to 32767.")
                                           .arg(numbers[i])
                                           .arg(len ? QStringLiteral("placement") : QStringLiteral("width"))
                                           .arg(len ? cols[3] : cols[1])};
        }
        // A type no codec knows would be built as nothing, shifting every
        // later field of every record. A row of no width occupies nothing
        // whatever its type (layout descriptors name column types there).
        if (*len != 0 && FieldCodec::kindOf(cols[2]) == FieldKind::Unknown) {
            return RecordError{source, QStringLiteral("Line %1: the field %2 has the type \"%3\", which is no field type.")
                                           .arg(numbers[i]).arg(cols[0], cols[2])};
        }
        KVZDesc row;
        row.FieldName = cols[0];
        row.FieldLen = *len;
        row.FieldType = cols[2];
        row.Placement = *placement;
        row.StatusName = cols[4];
        row.DBColumn = cols[5];
        row.DBType = cols[6];
        // The kind is copied into the row as text, so a later change of the status table does not
        // reach fields already read. Fields of a fixed descriptor all get "1".
        row.StatusKind = plu ? statusKindOf(*status, row.StatusName) : QStringLiteral("1");
        if (index) {
            // Upper case makes names that differ only in case count as the same field.
            const QString key = row.FieldName.toUpper();
            if (index->contains(key)) {
                return RecordError{source, QStringLiteral("Line %1 names the field %2 a second time.")
                                               .arg(numbers[i]).arg(row.FieldName)};
            }
            // Positions count from 1, so a user of the index subtracts one to reach the row. The
            // size is taken before the row is added: the first field finds an empty table and gets
            // 1.
            index->insert(key, static_cast<int>(table.size()) + 1);
        }
        table.push_back(row);
    }
    // Tested after the loop because it depends on there being fields: an empty status table passes
    // when the PLU descriptor is empty too.
    if (plu && status->empty() && !table.empty()) {
        return RecordError{source, QStringLiteral("The status descriptor holds no items, so no conditional "
                                                  "field of the PLU descriptor can be present.")};
    }
    return std::nullopt;
}

// More lenient than parseFields: numbers are read by their leading figures and types are not
// checked. A line is refused for too few columns or for a repeated name.
std::optional<RecordError> DescriptorReader::parseReportFields(const QString& text, const QString& path,
                                                               ReportFieldTable& table, KVZDescIndex& index)
{
    const QString source = sourceText("ReadRZDescFile", path);
    table.clear();
    index.clear();
    QList<int> numbers;
    const QStringList lines = entryLines(text, &numbers);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cols = columnsOf(lines[i]);
        if (cols.size() < 6) {
            return RecordError{source, QStringLiteral("Line %1 has %2 columns; a report field needs 6.")
                                           .arg(numbers[i]).arg(cols.size())};
        }
        ReportField row;
        row.FieldName = cols[0];
        row.ByteLength = leadingShort(cols[1]);
        row.TypeCode = cols[2];
        row.Column4 = cols[3];
        // Goes through a number and back to text, which brings it to a plain form: "07x" is kept
        // as "7" and an empty column as "0".
        row.Column5 = QString::number(leadingShort(cols[4]));
        row.OutputFlag = leadingShort(cols[5]);
        const QString key = row.FieldName.toUpper();
        if (index.contains(key)) {
            return RecordError{source, QStringLiteral("Line %1 names the field %2 a second time.")
                                           .arg(numbers[i]).arg(row.FieldName)};
        }
        // Counted from 1 and set before the row is added, as in parseFields.
        index.insert(key, static_cast<int>(table.size()) + 1);
        table.push_back(row);
    }
    return std::nullopt;
}

std::optional<RecordError> DescriptorReader::ReadRZDescFile(const QString& path, ReportFieldTable& table,
                                                            KVZDescIndex& index)
{
    // Cleared here as well as in the parser, since a file that cannot be opened returns before the
    // parser runs and would leave the rows of an earlier read.
    table.clear();
    index.clear();
    QString error;
    const std::optional<QString> text = readText(path, &error);
    if (!text)
        return RecordError{sourceText("ReadRZDescFile", path), error};
    return parseReportFields(*text, path, table, index);
}

std::optional<RecordError> DescriptorReader::ReadKVZStatFile(const QString& path, KVZStatusTable& table)
{
    table.clear();
    QString error;
    const std::optional<QString> text = readText(path, &error);
    if (!text)
        return RecordError{sourceText("ReadKVZStatFile", path), error};
    return parseStatus(*text, path, table);
}

// Call it with the table ReadKVZStatFile has filled. With an empty one, any field line ends in an
// error.
std::optional<RecordError> DescriptorReader::ReadKVZPLUDescFile(const QString& path, const KVZStatusTable& status,
                                                                KVZDescTable& table, KVZDescIndex& index)
{
    table.clear();
    index.clear();
    QString error;
    const std::optional<QString> text = readText(path, &error);
    if (!text)
        return RecordError{sourceText("ReadKVZPLUDescFile", path), error};
    return parseFields(*text, path, true, &status, table, &index);
}

// Passes neither status table nor index, so fields are reached by their place in the table and a
// name may occur more than once.
std::optional<RecordError> DescriptorReader::ReadKVZFixedDescFile(const QString& path, KVZDescTable& table)
{
    table.clear();
    QString error;
    const std::optional<QString> text = readText(path, &error);
    if (!text)
        return RecordError{sourceText("ReadKVZFixedDescFile", path), error};
    return parseFields(*text, path, false, nullptr, table, nullptr);
}

// Takes the finished source label for its messages, not a path, so that text from elsewhere can be
// parsed under a name of its own.
std::optional<RecordError> DescriptorReader::parseRz7700(const QString& text, const QString& source,
                                                         RZ7700DescTable& table)
{
    table.clear();
    QList<int> numbers;
    const QStringList lines = entryLines(text, &numbers);
    // Comment and blank lines do not count towards the limit, and a file above it is refused whole
    // before any row is stored.
    if (lines.size() > 32767)
        return RecordError{source, QStringLiteral("The file holds %1 field lines; at most 32767 are read.")
                                       .arg(lines.size())};
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cols = columnsOf(lines[i]);
        if (cols.size() < 5) {
            return RecordError{source, QStringLiteral("Line %1 has %2 columns; a field needs 5.")
                                           .arg(numbers[i]).arg(cols.size())};
        }
        // Bounded to 16 bits here, so that the cast to qint16 below cannot change the value.
        const std::optional<qint64> length = TextNumbers::leadingWhole(cols[2], -32768, 32767);
        if (!length) {
            return RecordError{source, QStringLiteral("Line %1: the length \"%2\" does not fit from -32768 to 32767.")
                                           .arg(numbers[i]).arg(cols[2])};
        }
        RZ7700DescRow row;
        row.FieldName = cols[0];
        row.DBField = cols[1];
        row.Length = static_cast<qint16>(*length);
        row.DataType = cols[3];
        row.FixedValue = cols[4];
        table.push_back(row);
    }
    return std::nullopt;
}

namespace {
// The reader's name goes into the error label and has no influence on how the file is read.
std::optional<RecordError> readRz7700(const char* reader, const QString& path, RZ7700DescTable& table)
{
    table.clear();
    QString error;
    const std::optional<QString> text = readText(path, &error);
    if (!text)
        return RecordError{sourceText(reader, path), error};
    return DescriptorReader::parseRz7700(*text, sourceText(reader, path), table);
}
} // namespace

// This reader and the two after it expect the same five columns and differ in the name their
// errors carry.
std::optional<RecordError> DescriptorReader::ReadRz7700PLUDescFile(const QString& path, RZ7700DescTable& table)
{
    return readRz7700("ReadRz7700PLUDescFile", path, table);
}

std::optional<RecordError> DescriptorReader::ReadRZ7700IngredDescFile(const QString& path, RZ7700DescTable& table)
{
    return readRz7700("ReadRZ7700IngredDescFile", path, table);
}

std::optional<RecordError> DescriptorReader::ReadRZ7700SPMDescFile(const QString& path, RZ7700DescTable& table)
{
    return readRz7700("ReadRZ7700SPMDescFile", path, table);
}

} // namespace zd::records
