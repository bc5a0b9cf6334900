/*
 * Reads a PLU CSV file into checked records and stores them in the PLU table. parse matches the
 * header against the descriptor, converts the values through importValue and keeps the lines that
 * pass in m_records; write then stores these in one transaction, in the way the import type asks
 * for. Both hand refused lines to addRefusals, which keeps m_records, m_refusals and m_refused in
 * step. parse has to run first, since write takes the columns, the records and the position of the
 * price from it.
 */
#include "exchange/records/PluCsvImport.h"

#include "common/SqlHelpers.h"
#include "common/TextNumbers.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/MainGroupRows.h"
#include "exchange/records/PluCsv.h"
#include "exchange/records/PluFieldCheck.h"
#include "platform/codepage.h"
#include "platform/clock.h"
#include "platform/db.h"

#include <QDateTime>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace zd::records {

namespace {

const QString kPlu = QStringLiteral("PLU");

// Returns false so that a caller can set the reason and leave in one statement; error may be null.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Blanks around the number are allowed; an empty text, "12.0" or a number beyond 64 bits gives
// nullopt.
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

PluCsvImport::PluCsvImport(db::Database& db, const KVZDescTable& desc, const PluFieldCheck* check)
    : m_db(db), m_desc(desc), m_check(check)
{
}

// Gives the value to store for one CSV text by the type of its column: NUM is checked and
// converted, DATE is brought to one form, and other types are stored as typed, blanks included.
// nullopt means refused, with the reason in why; a null QVariant is a valid result.
std::optional<QVariant> PluCsvImport::importValue(const KVZDesc& row, const QString& text, QString* why)
{
    const QString type = row.DBType.trimmed().toUpper();
    if (type == u"NUM") {
        // Read as Val would, "nan" or a word would be stored as 0 and reach
        // the scales as a price of 0.00, and "12abc" as 12: a value that is
        // no number is refused as it was typed. An empty one is 0, as the
        // export writes a missing number.
        QString number = text.trimmed();
        // The form with a point serves the check alone; CVSDBParam gets the text as it was typed.
        number.replace(u',', u'.');
        if (!number.isEmpty() && !TextNumbers::number(number)) {
            if (why)
                *why = QStringLiteral("\"%1\" is not a number").arg(text.left(40));
            return std::nullopt;
        }
        return FieldCodec::CVSDBParam(text, row.DBType);
    }
    if (type != u"DATE")
        return QVariant(text);
    const QString t = text.trimmed();
    const FieldKind kind = FieldCodec::kindOf(row.FieldType);
    // The export writes a missing value as 0, so 0 counts as empty here. Time and date fields of
    // the record then get the present time or day, other DATE columns a null value.
    if (t.isEmpty() || t == u"0") {
        if (kind == FieldKind::BcdTime)
            return QVariant(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
        if (kind == FieldKind::BcdDate)
            return QVariant(Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
        return QVariant();
    }
    if (kind == FieldKind::BcdTime) {
        // "9:05" fails the first form, passes the second and is stored as 09:05:00.
        for (const char* format : {"H:mm:ss", "H:mm"}) {
            const QTime time = QTime::fromString(t, QString::fromLatin1(format));
            if (time.isValid())
                return QVariant(time.toString(QStringLiteral("HH:mm:ss")));
        }
        if (why)
            *why = QStringLiteral("\"%1\" is no time").arg(text);
        return std::nullopt;
    }
    if (kind == FieldKind::BcdDate) {
        // An ISO date takes ten characters, so a time of day behind it is dropped.
        const QDate date = QDate::fromString(t.left(10), Qt::ISODate);
        if (date.isValid())
            return QVariant(date.toString(QStringLiteral("yyyy-MM-dd")));
        if (why)
            *why = QStringLiteral("\"%1\" is no date").arg(text);
        return std::nullopt;
    }
    return QVariant(t);
}

bool PluCsvImport::parse(const BoundedLines::Result& file, QString* error)
{
    if (!file.ok)
        return fail(error, file.error);
    QByteArray text;
    // The lines are joined again because a quoted text may run over several of them, and
    // ReadRecords has to see it whole.
    for (const QByteArray& line : file.lines) {
        text += line;
        text += '\n';
    }
    return parse(codepage::fromAnsi(text), error, file.tooLong);
}

bool PluCsvImport::parse(const QString& text, QString* error, const QList<BoundedLines::TooLong>& tooLong)
{
    // The results of an earlier call go first, so that a file refused further down leaves no old
    // records for write.
    m_columns.clear();
    m_records.clear();
    m_refusals.clear();
    m_refused.clear();
    QString unreadable;
    QList<int> lines;
    const QList<QStringList> records = PluCsv::ReadRecords(text, &unreadable, &lines);
    if (!unreadable.isEmpty())
        return fail(error, unreadable);
    // With an over-long line at or before the first record read, that record may not be the
    // header, and going on could take a line of values for it. lines.front() is reached only when
    // there is a record.
    if (records.isEmpty() || (!tooLong.isEmpty() && tooLong.front().line <= lines.front()))
        return fail(error, QStringLiteral("The file has no header line."));
    for (const QString& header : records.front()) {
        const QString name = header.trimmed();
        const KVZDesc* found = nullptr;
        // The header may give the descriptor's field name or the column name, in upper or lower
        // case; the first row that fits wins. Its address is kept in m_columns, so m_desc must
        // stay unchanged as long as those are in use.
        for (const KVZDesc& row : m_desc) {
            if (!row.DBColumn.isEmpty()
                && (row.FieldName.compare(name, Qt::CaseInsensitive) == 0
                    || row.DBColumn.compare(name, Qt::CaseInsensitive) == 0)) {
                found = &row;
                break;
            }
        }
        const QString column = found ? m_db.checkedColumn(kPlu, found->DBColumn) : QString();
        if (column.isEmpty())
            return fail(error, QStringLiteral("The column \"%1\" of the header is no PLU field.").arg(name));
        m_columns.push_back({column, found});
    }
    // The loop below takes the first value of a line as its PLU number without looking at the
    // header again.
    if (m_columns.front().name.compare(u"PLU_No", Qt::CaseInsensitive) != 0)
        return fail(error, QStringLiteral("The first column of the header is \"%1\"; the PLU number (PLU_No) must come "
                                          "first.")
                               .arg(m_columns.front().name));
    findPriceColumn();
    std::vector<std::pair<int, QString>> refusals;
    for (const BoundedLines::TooLong& t : tooLong)
        refusals.emplace_back(t.line, QStringLiteral("Line %1 has %2 bytes; no PLU line is longer than %3.")
                                          .arg(t.line)
                                          .arg(t.bytes)
                                          .arg(BoundedLines::kPluLineBytes));
    // Record 0 is the header. A bad line is noted and reading goes on, so the user learns of the
    // refused lines together. parse still returns true; write decides whether they stop the
    // import.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList& values = records[i];
        const int line = lines.value(i, static_cast<int>(i) + 1);
        auto refuse = [&](const QString& why) { refusals.emplace_back(line, why); };
        // More values than columns would index past m_columns. Fewer are allowed: write then names
        // only the columns the line reaches.
        if (values.size() > static_cast<qsizetype>(m_columns.size())) {
            refuse(QStringLiteral("Line %1 holds %2 values; the header names %3.")
                       .arg(line)
                       .arg(values.size())
                       .arg(m_columns.size()));
            continue;
        }
        const std::optional<qint64> pluNo = wholeNumber(values.front());
        const QString numberWhy = pluNo ? PluFieldCheck::pluNumberProblem(*pluNo)
                                        : QStringLiteral("\"%1\" is no PLU number").arg(values.front().left(40));
        if (!numberWhy.isEmpty()) {
            refuse(QStringLiteral("Line %1, column %2: %3.").arg(line).arg(m_columns.front().name, numberWhy));
            continue;
        }
        Record record{line, *pluNo, values, {}};
        QString why;
        // Ends at the first bad value, which gives one reason a line. In a record that is kept,
        // stored[i] belongs to values[i], and write relies on that. The typed texts stay beside
        // the converted ones because write still has to tell an empty price and a "0".
        for (qsizetype c = 0; c < values.size() && why.isEmpty(); ++c) {
            const Column& column = m_columns[static_cast<size_t>(c)];
            QString reason;
            const std::optional<QVariant> value = importValue(*column.row, values[c], &reason);
            // The check is optional; without one, importValue alone decides.
            if (value && m_check)
                reason = m_check->whyNot(column.name, *value);
            if (!value || !reason.isEmpty())
                why = QStringLiteral("Line %1 (PLU %2), column %3: %4.").arg(line).arg(*pluNo).arg(column.name, reason);
            else
                record.stored << *value;
        }
        if (!why.isEmpty()) {
            refuse(why);
            continue;
        }
        m_records.push_back(std::move(record));
    }
    addRefusals(std::move(refusals));
    return true;
}

void PluCsvImport::findPriceColumn()
{
    // Runs once m_columns is filled. kNoPriceNeeded stays when the descriptor or the table has no
    // price column, kNoPriceColumn means that the table has one but the file does not, and
    // otherwise the position in m_columns is kept. kNoPriceColumn has to be negative, since
    // priceBlank tests for that.
    m_priceColumn = kNoPriceNeeded;
    m_priceName.clear();
    for (const KVZDesc& row : m_desc) {
        if (row.FieldName.trimmed().compare(u"PLU_UPRICE", Qt::CaseInsensitive) != 0 || row.DBColumn.isEmpty())
            continue;
        m_priceName = m_db.checkedColumn(kPlu, row.DBColumn);
        if (m_priceName.isEmpty())
            return; // a table without the column stores no price to lose
        m_priceColumn = kNoPriceColumn;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (m_columns[c].name.compare(m_priceName, Qt::CaseInsensitive) == 0) {
                m_priceColumn = static_cast<int>(c);
                break;
            }
        }
        return;
    }
}

bool PluCsvImport::priceBlank(const Record& record) const
{
    // A short line may end before the price, so its size is tested before the access. A typed 0 is
    // not blank and counts as a price.
    return m_priceColumn < 0 || m_priceColumn >= record.values.size()
        || record.values[m_priceColumn].trimmed().isEmpty();
}

QString PluCsvImport::priceMissing(const Record& record) const
{
    // An empty text means that nothing is missing, and callers test for that.
    if (m_priceColumn == kNoPriceNeeded || !priceBlank(record))
        return QString();
    const QString where = m_priceColumn == kNoPriceColumn        ? QStringLiteral("the file has no such column")
        : m_priceColumn >= record.values.size()                  ? QStringLiteral("the line ends before it")
                                                                 : QStringLiteral("the value is empty");
    return QStringLiteral("Line %1 (PLU %2), column %3: %4, and a PLU new to the table needs its price.")
        .arg(record.line)
        .arg(record.pluNo)
        .arg(m_priceName, where);
}

void PluCsvImport::addRefusals(std::vector<std::pair<int, QString>> more)
{
    if (more.empty())
        return;
    std::unordered_set<int> lines;
    for (const auto& r : more)
        lines.insert(r.first);
    // Erasing moves the elements of m_records, so this must not run while a reference to one of
    // them is in use, as in the loop of write.
    std::erase_if(m_records, [&](const Record& record) { return lines.contains(record.line); });
    m_refusals.insert(m_refusals.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    // In line order: the over-long lines and those refused while writing
    // among the others.
    std::stable_sort(m_refusals.begin(), m_refusals.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Rebuilt from the sorted list, so that both keep the same order.
    m_refused.clear();
    for (const auto& r : m_refusals)
        m_refused << r.second;
}

bool PluCsvImport::write(int importType, const std::function<void(int, int)>& step, QString* error)
{
    if (importType < 0 || importType > 2)
        return fail(error, QStringLiteral("The import type %1 is none of 0, 1 and 2; nothing was imported.")
                               .arg(importType));
    // Type 0 makes every PLU anew, so a line without its price is known
    // before anything is written.
    if (importType == 0) {
        std::vector<std::pair<int, QString>> unpriced;
        for (const Record& record : m_records) {
            if (const QString why = priceMissing(record); !why.isEmpty())
                unpriced.emplace_back(record.line, why);
        }
        addRefusals(std::move(unpriced));
    }
    // Type 0 deletes every row, so the PLU of a refused line would be gone without a replacement.
    // One such line, from parse or from the price test above, is enough to stop here.
    if (importType == 0 && !m_refused.isEmpty())
        return fail(error, QStringLiteral("Nothing was changed: the import type 0 replaces every PLU by the file's, and "
                                          "%1 of its lines cannot be taken:\n%2")
                               .arg(m_refused.size())
                               .arg(PluFieldCheck::shortList(m_refused)));
    if (m_records.empty())
        return fail(error, m_refused.isEmpty()
                               ? QStringLiteral("The file holds no PLU; nothing was changed.")
                               : QStringLiteral("The file holds no PLU that can be taken; nothing was changed:\n%1")
                                     .arg(PluFieldCheck::shortList(m_refused)));

    // The delete, the inserts and updates and the new main groups share this transaction, so a
    // return before the commit leaves none of them committed.
    db::Transaction transaction(m_db);
    if (importType == 0 && !m_db.exec(QStringLiteral("DELETE FROM PLU")))
        return fail(error, m_db.lastError());
    db::Statement exists = m_db.prepare(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = ?"));
    const int count = static_cast<int>(m_records.size());
    // New PLUs of types 1 and 2 without a price, known only once each PLU
    // is looked up; an update without one keeps the stored price.
    std::vector<std::pair<int, QString>> unpriced;
    for (int n = 0; n < count; ++n) {
        const Record& record = m_records[static_cast<size_t>(n)];
        bool present = false;
        // With type 0 the table has just been emptied, and no lookup is needed. With the others
        // the lookup also sees rows stored earlier in this loop: under type 2 a second line for
        // the same PLU updates the row the first one inserted.
        if (importType != 0) {
            if (!exists.bind({record.pluNo}) || !exists.step())
                return fail(error, m_db.lastError());
            present = exists.column(0).toInt() > 0;
            exists.reset();
        }
        // The line is refused but the others go on, unlike with type 0. step is still called, so
        // that the progress reaches count.
        if (!present) {
            if (QString why = priceMissing(record); !why.isEmpty()) {
                unpriced.emplace_back(record.line, std::move(why));
                if (step)
                    step(n + 1, count);
                continue;
            }
        }
        QStringList names;
        QVariantList values;
        for (qsizetype i = 0; i < record.values.size(); ++i) {
            const Column& column = m_columns[static_cast<size_t>(i)];
            // An update finds its row by PLU_No and does not set it.
            if (present && column.name.compare(u"PLU_No", Qt::CaseInsensitive) == 0)
                continue;
            // A column the descriptor keeps out of the record is only ever
            // set by an update, never cleared.
            if (present && column.row->Placement < 0 && record.values[i] == u"0")
                continue;
            // A price is never replaced by nothing.
            if (present && i == m_priceColumn && priceBlank(record))
                continue;
            // names and values grow together, since the marks of the statement are filled by
            // position.
            names << column.name;
            values << record.stored[i];
        }
        QString sql;
        // Types 1 and 2 both add new PLUs. For one already in the table, type 2 sets the columns
        // gathered above, while type 1 leaves sql empty and runs nothing. sql also stays empty
        // when an update has no column left to set, as for a line that holds just the number.
        if (!present) {
            QStringList marks;
            QStringList quoted;
            for (const QString& name : names) {
                quoted << SqlHelpers::quoteName(name);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO PLU (%1) VALUES (%2)").arg(quoted.join(u','), marks.join(u','));
        } else if (importType == 2 && !names.isEmpty()) {
            QStringList pairs;
            for (const QString& name : names)
                pairs << SqlHelpers::quoteName(name) + QStringLiteral(" = ?");
            sql = QStringLiteral("UPDATE PLU SET %1 WHERE PLU_No = ?").arg(pairs.join(u','));
            // Comes last because its mark in the WHERE stands behind those of the SET list.
            values << record.pluNo;
        }
        // A statement that fails ends the whole import, not just its line.
        if (!sql.isEmpty() && !m_db.exec(sql, values))
            return fail(error, QStringLiteral("Line %1 (PLU %2) could not be stored: %3")
                                   .arg(record.line)
                                   .arg(record.pluNo)
                                   .arg(m_db.lastError()));
        if (step)
            step(n + 1, count);
    }
    // Waits until the loop is over, because it erases from the records the loop walks through.
    addRefusals(std::move(unpriced));
    // No record left means that each one was new and without a price, so no statement of the loop
    // has run.
    if (m_records.empty())
        return fail(error, QStringLiteral("The file holds no PLU that can be taken; nothing was changed:\n%1")
                               .arg(PluFieldCheck::shortList(m_refused)));
    QString why;
    // Runs before the commit, when the rows are already as the import leaves them; a failure here
    // keeps the PLUs from being committed with main groups that do not match.
    if (!MainGroupRows::ReBuildMG(m_db, &why))
        return fail(error, QStringLiteral("The main groups of the PLUs could not be made: %1").arg(why));
    if (!transaction.commit())
        return fail(error, m_db.lastError());
    return true;
}

} // namespace zd::records
