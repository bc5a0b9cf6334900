/*
 * Builds the rows of the progress and result views from colon-separated status and result files,
 * and parses the comma-separated texts for messages and columns. The functions that read a file
 * first have GetStatusScaleCount check its addresses, give no rows when it returns 0, and then
 * read the file again, taking neighbouring lines of one address together. In a row, cells 0 to 3
 * hold scale number, address, file number and record total, cells 4 to 6 the records done, the
 * progress and the message. Nothing is kept between calls, so each refresh starts from the file as
 * it is.
 */
#include "exchange/link/ResultRows.h"

#include "common/TextNumbers.h"
#include "platform/codepage.h"

#include <QFile>

#include <algorithm>

namespace zd::zoltlink {
namespace {

// The file's lines without blank ones; a file being rewritten may be cut
// short, which only costs this refresh a row.
QStringList usefulLines(const QString& path, QString* unreadable = nullptr)
{
    QFile file(path);
    // A file that does not exist gives no lines and no error; only one that exists but cannot be
    // opened sets "unreadable".
    if (!file.open(QIODevice::ReadOnly)) {
        if (unreadable && file.exists())
            *unreadable = QStringLiteral("The file cannot be read: ") + file.errorString();
        return {};
    }
    QString text = codepage::fromAnsi(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            out << line;
    }
    return out;
}

// Numbers count from 1, so field 5 is index 4, and must not be below 1. A line cut short gives an
// empty text for its missing fields.
QString field(const QStringList& fields, int number)
{
    return number <= fields.size() ? fields.at(number - 1) : QString();
}

// The port tells scales on one address apart. When it is blank, 0, no number or not in the table,
// the address alone decides; the result is null when that is unknown too.
const ScaleTarget* targetOf(const ScaleTargetTable& targets, const QString& address, const QString& port)
{
    bool ok = false;
    const int portNumber = port.trimmed().toInt(&ok);
    if (ok && portNumber != 0) {
        if (const ScaleTarget* t = targets.find(address, portNumber))
            return t;
    }
    return targets.findByAddress(address);
}

// The records the scale's part of the run counts up to; 0 when unknown.
qint64 recordTotal(const ScaleTarget* target)
{
    return target && target->RecordTotal > 0 ? target->RecordTotal : 0;
}

// An unknown total leaves the cell blank, so that it is not read as "no records".
QString totalText(qint64 total)
{
    return total > 0 ? QString::number(total) : QString();
}

// Fills cells 0 to 3 and leaves the rest to the caller. Without a target the number and the total
// stay blank, but the line still gets its row.
ViewRow baseRow(const QStringList& fields, const ScaleTarget* target)
{
    ViewRow row;
    row[0] = target ? QString::number(target->SC_No) : QString();
    row[1] = field(fields, 1);
    row[2] = field(fields, 2);
    row[3] = totalText(recordTotal(target));
    return row;
}

// One row per scale: a result file names a scale on one line or more in a
// run, and the first of them stands for it; rowOf builds it from the fields.
template <class RowOf>
ViewTable firstLinePerScale(const QString& path, const ScaleTargetTable& targets, QString* countError, RowOf rowOf)
{
    ViewTable rows;
    // 0 stands for a file without lines as well as for a failed check, whose reason is then in
    // countError.
    if (ResultRows::GetStatusScaleCount(path, targets, countError) == 0)
        return rows;
    QString previous;
    for (const QString& line : usefulLines(path)) {
        const QStringList fields = line.split(QLatin1Char(':'));
        // Only the line before is compared: addresses A, A, B, A give three rows. The test for an
        // empty table is needed because "previous" starts out empty and would otherwise swallow a
        // first line without an address.
        if (!rows.empty() && field(fields, 1) == previous)
            continue;
        rows.push_back(rowOf(fields));
        previous = field(fields, 1);
    }
    return rows;
}

// The result code in that field; none when it is no number.
std::optional<int> resultCode(const QStringList& fields, int number)
{
    // A blank or unreadable code must not become 0, because 0 means success.
    bool ok = false;
    const int code = field(fields, number).trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

QString resultText(std::optional<int> code, const MessageDictionaries& texts)
{
    return code ? texts.errorText(*code) : QString();
}

} // namespace

// The line "5,Text,more" gives key 5 and "Text": whatever follows a second comma is dropped. Keys
// must fit a signed 16-bit number. A bad line goes to "bad", if given, and the others are still
// taken.
QHash<int, QString> MessageDictionaries::parseNumbered(const QString& text, QStringList* bad)
{
    QHash<int, QString> out;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char(','));
        bool ok = false;
        const int key = parts.at(0).trimmed().toInt(&ok);
        if (parts.size() < 2 || !ok || key < -32768 || key > 32767) {
            if (bad)
                *bad << line;
            continue;
        }
        // The first line of a key wins; later ones are passed over without being listed as bad.
        if (!out.contains(key))
            out.insert(key, parts.at(1));
    }
    return out;
}

// Works as parseNumbered does, but the key is taken exactly as written: blanks around it and its
// case count in a lookup.
QHash<QString, QString> MessageDictionaries::parseNamed(const QString& text, QStringList* bad)
{
    QHash<QString, QString> out;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char(','));
        if (parts.size() < 2) {
            if (bad)
                *bad << line;
            continue;
        }
        if (!out.contains(parts.at(0)))
            out.insert(parts.at(0), parts.at(1));
    }
    return out;
}

std::vector<ColumnDef> ResultRows::ParseColumns(const QString& text, QString* error)
{
    std::vector<ColumnDef> columns;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        // Unlike the message texts, parsing ends at the first bad line. The columns before it are
        // still returned, so a caller must look at "error" to notice.
        if (comma < 0) {
            if (error)
                *error = QStringLiteral("column line without a comma: %1").arg(line);
            break;
        }
        ColumnDef column;
        column.caption = line.left(comma);
        // Only the text between the first and second comma decides; where it cannot be read as a
        // yes or no, the column is shown.
        column.visible = TextNumbers::boolean(line.mid(comma + 1).section(QLatin1Char(','), 0, 0).trimmed())
                             .value_or(true);
        columns.push_back(column);
    }
    return columns;
}

// A total of 0 is taken as 1, so 5 of 0 gives "500 %"; Progress calls this only with a total above
// 0.
QString ResultRows::Percentage(qint64 records, qint64 total)
{
    if (total == 0)
        total = 1;
    // Whole numbers, so that 999 of 1000 shows 99 %, never 100 %.
    qint64 percent = records * 100 / total;
    // C++ division cuts towards zero, so a negative result with a remainder is lowered by one to
    // round down throughout: -1 of 3 is -33 after the division and becomes "-34 %".
    if (records * 100 % total != 0 && (records < 0) != (total < 0))
        --percent;
    return QString::number(percent) + QStringLiteral(" %");
}

// The order of the tests is the rule: outcome 0 shows "100 %" whatever was counted, a missing
// count shows nothing, a known total gives a percentage and an unknown one the bare count. The
// count is held within the total, so 120 of 100 shows "100 %". An outcome other than 0 does not
// change the figure.
QString ResultRows::Progress(std::optional<qint64> records, qint64 total, std::optional<int> outcome)
{
    if (outcome && *outcome == 0)
        return Percentage(1, 1);
    if (!records)
        return QString();
    if (total > 0)
        return Percentage(std::clamp<qint64>(*records, 0, total), total);
    return QString::number(*records);
}

// Counts groups of neighbouring lines with the same address, by the same rule as the row builders.
int ResultRows::GetStatusScaleCount(const QString& path, const ScaleTargetTable& targets, QString* error)
{
    QString why;
    int count = 0;
    QString previous;
    bool first = true;
    for (const QString& line : usefulLines(path, &why)) {
        const QString address = line.section(QLatin1Char(':'), 0, 0);
        if (!first && address == previous)
            continue;
        first = false;
        previous = address;
        // One unknown address voids the whole count, also for the scales already counted, so the
        // views show no rows from a file that belongs to another exchange.
        if (!targets.findByAddress(address)) {
            why = QStringLiteral("The file names the address %1, which is not among the scales of this exchange.")
                      .arg(address);
            break;
        }
        ++count;
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return 0;
    }
    return count;
}

QString ResultRows::countErrorSource(const QString& path)
{
    return QStringLiteral("GetStatusScaleCount (") + path + u')';
}

QString ResultRows::ftpCountErrorSource(const QString& path)
{
    return QStringLiteral("GetStatusFTPScaleCount (") + path + u')';
}

ViewTable ResultRows::ChkScaleProcessStatus(const QString& path, const ScaleTargetTable& targets,
                                            const MessageDictionaries& texts, QString* countError)
{
    ViewTable rows;
    if (GetStatusScaleCount(path, targets, countError) == 0)
        return rows;
    QString previous;
    qint64 running = 0;
    for (const QString& line : usefulLines(path)) {
        const QStringList fields = line.split(QLatin1Char(':'));
        // Text that is no number counts as 0 records. In this file the count is field 3, the port
        // field 4 and the code field 5; the result file has the code in field 3 and the count in
        // field 5.
        const qint64 records = field(fields, 3).trimmed().toLongLong();
        // A further line of the same scale adds to its count instead of making a row: lines with
        // 10 and 5 records show 15 in cell 4.
        if (!rows.empty() && field(fields, 1) == previous) {
            running += records;
            rows.back()[4] = QString::number(running);
            continue;
        }
        const ScaleTarget* target = targetOf(targets, field(fields, 1), field(fields, 4));
        ViewRow row = baseRow(fields, target);
        running = records;
        row[4] = QString::number(records);
        // A scale the driver is done with shows its outcome while the
        // others still run.
        const std::optional<int> code = resultCode(fields, 5);
        row[5] = Progress(records, recordTotal(target), code);
        // A line without a code belongs to a scale still at work and gets the text of code 1; the
        // result views leave the message blank in that case.
        row[6] = code ? texts.errorText(*code) : texts.errorText(1);
        previous = field(fields, 1);
        rows.push_back(row);
    }
    return rows;
}

ViewTable ResultRows::ChkScaleProcessResult(const QString& path, const ScaleTargetTable& targets,
                                            const MessageDictionaries& texts, QString* countError)
{
    return firstLinePerScale(path, targets, countError, [&](const QStringList& fields) {
        const ScaleTarget* target = targetOf(targets, field(fields, 1), field(fields, 4));
        ViewRow row = baseRow(fields, target);
        const qint64 records = field(fields, 5).trimmed().toLongLong();
        // The cell shows the count as the file has it; the parsed number serves only the progress.
        row[4] = field(fields, 5);
        // Outcome 0 is the whole of the scale's part, whatever was counted:
        // a delete counts nothing, a read knows no total beforehand.
        const std::optional<int> code = resultCode(fields, 3);
        row[5] = Progress(records, recordTotal(target), code);
        row[6] = resultText(code, texts);
        return row;
    });
}

ViewTable ResultRows::ChkFTPProcessResult(const QString& path, const ScaleTargetTable& ftpTargets,
                                          const MessageDictionaries& texts, QString* countError)
{
    return firstLinePerScale(path, ftpTargets, countError, [&](const QStringList& fields) {
        // Found by address alone, because field 4 of an FTP line is the outcome code and not a
        // port.
        ViewRow row = baseRow(fields, ftpTargets.findByAddress(field(fields, 1)));
        row[4] = QStringLiteral("0");
        const std::optional<int> code = resultCode(fields, 4);
        // The FTP outcome line carries no count.
        row[5] = Progress(std::nullopt, 0, code);
        row[6] = resultText(code, texts);
        return row;
    });
}

// Makes the final rows from the target table for a run without a result file, one for each target
// in the run. Counts come from the last status lines where there are any, outcomes from the
// targets' exit codes.
ViewTable ResultRows::RowsWithoutResult(const QString& statusPath, const ScaleTargetTable& targets,
                                        const QString& fileNo, const MessageDictionaries& texts)
{
    // No countError is passed: a missing or unfit status file just gives no live rows, and each
    // target then gets the plain row with 0 records.
    const ViewTable live = ChkScaleProcessStatus(statusPath, targets, texts);
    ViewTable rows;
    for (const ScaleTarget& target : targets.rows()) {
        if (!target.InRun)
            continue;
        const auto seen = std::find_if(live.begin(), live.end(), [&](const ViewRow& row) {
            // Compares pointers, so the loop must go over the table's own rows by reference; a
            // copied target would match no live row.
            return targets.find(row[1], target.Port) == &target;
        });
        ViewRow row;
        if (seen != live.end()) {
            row = *seen;
        } else {
            row[0] = QString::number(target.SC_No);
            row[1] = target.SC_IP;
            row[2] = fileNo;
            row[3] = totalText(recordTotal(&target));
            row[4] = QStringLiteral("0");
        }
        // The exit code replaces what the status file last showed: 40 of 80 records become "100 %"
        // with exit code 0 and stay "50 %" with any other.
        row[5] = Progress(row[4].toLongLong(), recordTotal(&target), target.ExitCode);
        row[6] = texts.errorText(target.ExitCode);
        rows.push_back(row);
    }
    return rows;
}

} // namespace zd::zoltlink
