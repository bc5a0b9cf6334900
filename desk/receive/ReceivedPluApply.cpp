/*
 * Carries PLUs received from scales, held in RC_PLU, over into PLU: either the marked ones of all
 * scales or those of one scale. Both ways check the rows with a layout that is loaded once, write
 * in one transaction and end in finish, which commits and then has the scale records built. The
 * writes leave KVZBinData empty, since that is how the build finds the PLUs it has to do. Rows
 * that fail the check are listed in the outcome instead of being written.
 */
#include "desk/receive/ReceivedPluApply.h"

#include "common/SqlHelpers.h"
#include "desk/Program.h"
#include "desk/receive/PluRecordRebuild.h"
#include "exchange/records/PluDescriptors.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/MainGroupRows.h"
#include "exchange/records/PluCsv.h"
#include "exchange/records/PluCsvImport.h"
#include "exchange/records/PluRecordLayout.h"
#include "platform/clock.h"
#include "platform/db.h"

#include <QDateTime>
#include <QHash>

namespace zd::desk {
namespace {

// The order of the names is kept, which lets one list serve both the INSERT and the SELECT or
// values that feed it.
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << SqlHelpers::quoteName(n);
    return quoted.join(u',');
}

// The columns a received row gives a PLU that PLU does not hold yet: every
// column both tables have, but the record, which is rebuilt.
QStringList sharedColumns(db::Database& db)
{
    // Names are compared without regard to case, and the result has PLU's spelling in the order of
    // RC_PLU.
    const QStringList plu = db.columns(QStringLiteral("PLU"));
    QStringList out;
    for (const QString& c : db.columns(QStringLiteral("RC_PLU"))) {
        // The insert names KVZBinData itself, so having it in this list would name the column
        // twice. Print_Status is left out as well and is not set by the insert.
        if (c.compare(u"KVZBinData", Qt::CaseInsensitive) == 0 || c.compare(u"Print_Status", Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& p : plu) {
            if (p.compare(c, Qt::CaseInsensitive) == 0) {
                out << p;
                break;
            }
        }
    }
    return out;
}

// A Boolean that is set, as stored (non-zero) or as text ("True").
bool isSet(const QVariant& value)
{
    // The text "True" gives 0 as a number, which is why the second comparison is needed.
    return value.toLongLong() != 0 || records::FieldCodec::textOf(value).compare(u"TRUE", Qt::CaseInsensitive) == 0;
}

// The value a received column gives PLU: as it is, but an empty time or
// date of the time and date fields is the moment of the copy.
QVariant copyValue(const records::KVZDesc& row, const QVariant& value)
{
    // Columns of other types pass through unchanged, empty or not.
    if (row.DBType.trimmed().compare(u"DATE", Qt::CaseInsensitive) != 0)
        return value;
    const QString text = value.isNull() ? QString() : records::FieldCodec::textOf(value);
    QString why;
    // A date or time that importValue cannot convert falls back to the received value, and the
    // reason is dropped.
    return records::PluCsvImport::importValue(row, text, &why).value_or(value);
}

} // namespace

ReceivedPluApply::ReceivedPluApply(Program& program) : m_program(program) {}
ReceivedPluApply::~ReceivedPluApply() = default;

// Loads the layout on the first call and keeps it, so settings changed later are not seen by this
// object. It is built in a local pointer and moved over only after success; after a failure the
// next call tries again.
bool ReceivedPluApply::loadCheck(Outcome& outcome)
{
    if (m_layout)
        return true;
    auto layout = std::make_unique<records::PluRecordLayout>();
    records::CodecSettings settings;
    settings.PriceDecimalPlace = m_program.settings.priceDecimalPlace;
    settings.WeightDecimalPlace = m_program.settings.weightDecimalPlace;
    if (const auto error = layout->load(m_program.rootFolder, m_program.settings.setLanguageCodepage,
                                       m_program.settings.langeCodepageToConvert, settings)) {
        outcome.error = error->source + QStringLiteral(": ") + error->description;
        return false;
    }
    m_layout = std::move(layout);
    return true;
}

// The common end of both ways of applying. The rebuild by ReBuildMG is part of the transaction,
// and if it or the commit fails the counts go back to 0, because nothing was kept.
void ReceivedPluApply::finish(db::Transaction& transaction, Outcome& outcome)
{
    db::Database& db = m_program.connections.main();
    QString why;
    if (!records::MainGroupRows::ReBuildMG(db, &why) || !transaction.commit()) {
        outcome.error = why.isEmpty() ? db.lastError() : why;
        outcome.written = outcome.added = 0;
        return;
    }
    // Set before the records are built: a failed build leaves ok true beside an error text, since
    // the PLUs themselves are committed.
    outcome.ok = true;
    // The records of the PLUs written were emptied: "UPDATE" builds them.
    if (outcome.written > 0 && !PluRecordRebuild::CreatePLUData(m_program, QStringLiteral("UPDATE")))
        outcome.error = QStringLiteral("The PLUs were written, but their scale records could not all be built.");
}

// Applies the rows marked with PLU_Compare = 1. A PLU that exists gets its price and use-by date,
// one that does not is copied whole, and the mark of an applied row is cleared.
ReceivedPluApply::Outcome ReceivedPluApply::ImportRecScalePLUToPLUtbl(const Step& step)
{
    Outcome outcome;
    db::Database& db = m_program.connections.main();
    if (!loadCheck(outcome))
        return outcome;
    const records::PluFieldCheck& check = m_layout->check();
    // The positions are used below: 0 is the scale, 1 the number, 2 the price and 3 the use-by
    // date.
    const auto marked = db.query(QStringLiteral("SELECT SC_IP, PLU_No, PLU_UPrice, PLU_UBDate FROM RC_PLU "
                                                "WHERE PLU_Compare = 1 ORDER BY SC_IP, PLU_MG, PLU_No"));
    if (!marked) {
        outcome.error = db.lastError();
        return outcome;
    }
    // Counts on how many marked rows a PLU number stands. Number 12 marked on two scales gives 2
    // and becomes a conflict: neither row is applied, as nothing here says which scale is right.
    QHash<qint64, int> seen;
    for (const QVariantList& row : marked->rows())
        seen[row.value(1).toLongLong()] += 1;
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
        if (it.value() > 1)
            outcome.conflicts << it.key();
    }
    // QHash has no fixed order, so the numbers are sorted for a steady message.
    std::sort(outcome.conflicts.begin(), outcome.conflicts.end());

    const QStringList columns = sharedColumns(db);
    // Copies inside the database, with the same column list on both sides. The empty text for
    // KVZBinData marks the new PLU for the record build.
    const QString insert = QStringLiteral("INSERT INTO PLU (%1, KVZBinData) SELECT %1, '' FROM RC_PLU "
                                          "WHERE SC_IP = ? AND PLU_No = ?")
                               .arg(quotedList(columns));
    const QString received =
        QStringLiteral("SELECT %1 FROM RC_PLU WHERE SC_IP = ? AND PLU_No = ?").arg(quotedList(columns));
    // Taken once, so all PLUs updated in this run carry the same date and time.
    const QDateTime now = Clock::now();
    db::Transaction transaction(db);
    const int count = static_cast<int>(marked->recordCount());
    int n = 0;
    for (const QVariantList& row : marked->rows()) {
        // Counted before any row is skipped, while step is called for applied rows alone: with the
        // second of three rows in conflict the progress hears 1 of 3, then 3 of 3.
        ++n;
        const qint64 pluNo = row.value(1).toLongLong();
        if (outcome.conflicts.contains(pluNo))
            continue;
        // The received row is identified by scale and number together, as several scales may have
        // sent the same number.
        const QVariantList key{row.value(0), pluNo};
        const bool present = db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = ?"), {pluNo}).toInt() > 0;
        // An update writes the price and use-by date; an insert the whole row.
        QStringList problems = check.problems({QStringLiteral("PLU_No"), QStringLiteral("PLU_UPrice"),
                                               QStringLiteral("PLU_UBDate")},
                                              {row.value(1), row.value(2), row.value(3)});
        // A new PLU takes over all shared columns, so all of them must pass. The full row is read
        // only when the three basic values are already in order.
        if (!present && problems.isEmpty()) {
            const auto whole = db.query(received, key);
            if (!whole || whole->recordCount() == 0) {
                outcome.error = db.lastError();
                return outcome;
            }
            problems = check.problems(columns, whole->rows().front());
        }
        // A refused row keeps its mark and does not hold up the others.
        if (!problems.isEmpty()) {
            outcome.refused << QStringLiteral("PLU %1 of scale %2: %3")
                                   .arg(row.value(1).toString(), row.value(0).toString(), problems.join(u"; "));
            continue;
        }
        // The update empties the scale record, because it no longer matches the new price and
        // date.
        bool done = present
            ? db.exec(QStringLiteral("UPDATE PLU SET PLU_UPrice = ?, PLU_UBDate = ?, KVZBinData = '', PLU_UPDate = ?, "
                                     "PLU_UPTime = ? WHERE PLU_No = ?"),
                      {row.value(2), row.value(3), now.date().toString(QStringLiteral("yyyy-MM-dd")),
                       now.time().toString(QStringLiteral("HH:mm:ss")), pluNo})
            : db.exec(insert, key);
        // Clearing the mark in the same transaction keeps the two tables in step: both changes are
        // committed or neither is. It is not tried when the write to PLU failed.
        done = done && db.exec(QStringLiteral("UPDATE RC_PLU SET PLU_Compare = 0 WHERE SC_IP = ? AND PLU_No = ?"), key);
        // Unlike a refused row, a failing statement ends the whole run before the commit.
        if (!done) {
            outcome.error = QStringLiteral("PLU %1 of scale %2 could not be applied: %3")
                                .arg(pluNo)
                                .arg(row.value(0).toString(), db.lastError());
            return outcome;
        }
        // written counts updates and inserts, added the inserts alone.
        ++outcome.written;
        if (!present)
            ++outcome.added;
        if (step)
            step(n, count);
    }
    finish(transaction, outcome);
    return outcome;
}

// Copies the rows of one scale. Type 0 replaces the contents of PLU, type 1 adds the PLUs that are
// missing, and type 2 adds those and overwrites the ones present.
ReceivedPluApply::Outcome ReceivedPluApply::UpdateReceivedPLUToPLU(int importType, const QString& scale,
                                                                   const Step& step)
{
    Outcome outcome;
    // Checked first, because the code below tests for 0 and 2 alone and would treat any other
    // number like 1.
    if (importType < 0 || importType > 2) {
        outcome.error = QStringLiteral("The import type %1 is none of 0, 1 and 2.").arg(importType);
        return outcome;
    }
    db::Database& db = m_program.connections.main();
    if (!loadCheck(outcome))
        return outcome;
    const records::PluFieldCheck& check = m_layout->check();
    const records::KVZDescTable& desc = m_layout->descriptor();
    // The descriptor's columns that both tables have, with their rows.
    QStringList columns;
    // Runs parallel to columns: rows[i] describes columns[i], so both are extended together. The
    // pointers lead into the layout's descriptor, which m_layout keeps alive.
    std::vector<const records::KVZDesc*> rows;
    for (const QString& column : records::PluCsv::ColumnList(db, QStringLiteral("RC_PLU"), desc)) {
        // An empty answer drops the column; otherwise PLU's name for it is used in the statements
        // for both tables.
        const QString plu = db.checkedColumn(QStringLiteral("PLU"), column);
        if (plu.isEmpty())
            continue;
        for (const records::KVZDesc& row : desc) {
            if (row.DBColumn.compare(column, Qt::CaseInsensitive) == 0) {
                columns << plu;
                rows.push_back(&row);
                break;
            }
        }
    }
    // The number is needed as the key of each row, so the copy cannot go on without its position.
    const int numberColumn = static_cast<int>(columns.indexOf(QStringLiteral("PLU_No")));
    if (numberColumn < 0) {
        outcome.error = QStringLiteral("The PLU descriptor has no column PLU_No.");
        return outcome;
    }
    const auto received = db.query(
        QStringLiteral("SELECT %1 FROM RC_PLU WHERE SC_IP = ? ORDER BY PLU_No").arg(quotedList(columns)), {scale});
    if (!received) {
        outcome.error = db.lastError();
        return outcome;
    }
    // Leaves before anything is deleted, so type 0 with a scale that sent nothing does not empty
    // PLU.
    if (received->recordCount() == 0)
        return outcome;
    // Rows no scale record could carry are named and left out; a copy that
    // replaces PLU takes the scale's PLUs whole or not at all.
    std::vector<bool> refused(static_cast<size_t>(received->recordCount()), false);
    // The flags are kept by row index because two later loops, the writing and the clearing of
    // marks, must leave out the same rows.
    for (qsizetype i = 0; i < received->recordCount(); ++i) {
        const QVariantList& row = received->rows()[i];
        const QStringList problems = check.problems(columns, row);
        if (!problems.isEmpty()) {
            refused[static_cast<size_t>(i)] = true;
            outcome.refused << QStringLiteral("PLU %1 of scale %2: %3")
                                   .arg(row.value(numberColumn).toString(), scale, problems.join(u"; "));
        }
    }
    // Comes before the DELETE, so PLU is untouched; refusedWhole tells the caller that the
    // refusals stopped the whole copy.
    if (importType == 0 && !outcome.refused.isEmpty()) {
        outcome.refusedWhole = true;
        return outcome;
    }

    db::Transaction transaction(db);
    if (importType == 0 && !db.exec(QStringLiteral("DELETE FROM PLU"))) {
        outcome.error = db.lastError();
        return outcome;
    }
    // The repeated text ends in a comma and the last question mark belongs to KVZBinData: two
    // columns give VALUES (?,?,?).
    const QString insert = QStringLiteral("INSERT INTO PLU (%1, KVZBinData) VALUES (%2?)")
                               .arg(quotedList(columns), QStringLiteral("?,").repeated(columns.size()));
    const int count = static_cast<int>(received->recordCount());
    int n = 0;
    for (const QVariantList& row : received->rows()) {
        ++n;
        // n was already raised, so the flag of this row is at n - 1. Refused rows still report a
        // step, which lets the progress reach the full count.
        if (refused[static_cast<size_t>(n - 1)]) {
            if (step)
                step(n, count);
            continue;
        }
        const qint64 pluNo = row.value(numberColumn).toLongLong();
        // With type 0 the table was just emptied, so the question is skipped and every row is
        // inserted.
        const bool present =
            importType != 0 && db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = ?"), {pluNo}).toInt() > 0;
        // Stays empty for a PLU that is present under type 1; such a row is neither written nor
        // counted, though its step is reported.
        QString sql;
        QVariantList values;
        if (!present) {
            for (int i = 0; i < columns.size(); ++i)
                values << copyValue(*rows[static_cast<size_t>(i)], row.value(i));
            // Fills the extra placeholder of KVZBinData, so it must come after the column values.
            values << QString();
            sql = insert;
        } else if (importType == 2) {
            QStringList pairs;
            for (int i = 0; i < columns.size(); ++i) {
                // The number is the key in the WHERE and is not itself set.
                if (i == numberColumn)
                    continue;
                // For a column with Placement -1, a received 0 keeps what PLU has, while a
                // received 1 is written; the copy can switch it on but not off.
                const records::KVZDesc& d = *rows[static_cast<size_t>(i)];
                // A column kept out of the record is only ever set by a copy.
                if (d.Placement < 0 && !isSet(row.value(i)))
                    continue;
                // Each pair with a placeholder needs its value added in the same pass, since they
                // are matched by position.
                pairs << SqlHelpers::quoteName(columns[i]) + QStringLiteral(" = ?");
                values << copyValue(d, row.value(i));
            }
            // Written as a literal, so it takes no value; the number added next answers the
            // placeholder in the WHERE.
            pairs << QStringLiteral("KVZBinData = ''");
            values << pluNo;
            sql = QStringLiteral("UPDATE PLU SET %1 WHERE PLU_No = ?").arg(pairs.join(u','));
        }
        if (!sql.isEmpty()) {
            // One failed statement gives up the whole copy, including a deletion made for type 0.
            if (!db.exec(sql, values)) {
                outcome.error = QStringLiteral("PLU %1 could not be written: %2").arg(pluNo).arg(db.lastError());
                return outcome;
            }
            ++outcome.written;
            if (!present)
                ++outcome.added;
        }
        if (step)
            step(n, count);
    }
    // Types 0 and 1 leave the marks as they are. For type 2 they are cleared inside the
    // transaction, so they go only if the copied values are committed with them.
    if (importType == 2) {
        // The marks of the rows left out stay: they still differ.
        for (qsizetype i = 0; i < received->recordCount(); ++i) {
            if (refused[static_cast<size_t>(i)])
                continue;
            if (!db.exec(QStringLiteral("UPDATE RC_PLU SET PLU_Compare = 0 WHERE SC_IP = ? AND PLU_No = ?"),
                         {scale, received->rows()[i].value(numberColumn)})) {
                outcome.error = db.lastError();
                return outcome;
            }
        }
    }
    // Errors from here on, in the commit or in building the records, are reported by finish in the
    // same outcome.
    finish(transaction, outcome);
    return outcome;
}

} // namespace zd::desk
