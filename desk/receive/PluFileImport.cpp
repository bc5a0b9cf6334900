/*
 * Reads PLU files into the PLU table, from scale records or from CSV. Both imports first load the
 * descriptor layout that decodes and checks the lines, then go through the whole file, and write
 * only afterwards. Scale records are decoded and inserted here, keeping the record they came with;
 * CSV goes through PluCsvImport, after which the scale records are built anew. The outcome
 * separates lines refused by the check from rows that failed later and from the error that stopped
 * the import.
 */
#include "desk/receive/PluFileImport.h"

#include "desk/Program.h"
#include "desk/receive/PluRecordRebuild.h"
#include "exchange/records/BoundedLines.h"
#include "exchange/records/DecodedRows.h"
#include "exchange/records/MainGroupRows.h"
#include "exchange/records/PluCsvImport.h"
#include "exchange/records/PluDescriptors.h"
#include "exchange/records/PluRecordLayout.h"
#include "exchange/records/RecordDecoder.h"
#include "platform/codepage.h"
#include "platform/db.h"

#include <QCoreApplication>

#include <optional>
#include <vector>

namespace zd::desk {

PluFileImport::PluFileImport(Program& program) : m_program(program) {}

// Both imports call this first, as decoding and checking depend on the decimal places and code
// pages given here. On failure it fills the error with the source and its description, and the
// caller returns at once.
bool PluFileImport::load(records::PluRecordLayout& layout, Outcome& outcome) const
{
    records::CodecSettings settings;
    settings.PriceDecimalPlace = m_program.settings.priceDecimalPlace;
    settings.WeightDecimalPlace = m_program.settings.weightDecimalPlace;
    if (const auto failure = layout.load(m_program.rootFolder, m_program.settings.setLanguageCodepage,
                                        m_program.settings.langeCodepageToConvert, settings)) {
        outcome.error = failure->source + QStringLiteral(": ") + failure->description;
        return false;
    }
    return true;
}

QStringList PluFileImport::RecordLines(const QString& text)
{
    // A text ending in a line break gives an empty last line: "A\r\nB\n" becomes "A", "B" and "".
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

PluFileImport::Outcome PluFileImport::ImportPLUFromDAT(const QString& fileName, int importType, const Step& step)
{
    Outcome outcome;
    records::PluRecordLayout layout;
    if (!load(layout, outcome))
        return outcome;
    const records::BoundedLines::Result file = records::BoundedLines::read(fileName);
    if (!file.ok) {
        outcome.error = file.error;
        return outcome;
    }

    db::Database& db = m_program.connections.main();
    records::PluDescriptors& d = layout.descriptors();
    const records::RecordDecoder decoder(layout.codec());
    // One collector serves every record: it is cleared, filled and emptied by take for each, and
    // later does the inserts.
    records::DecodedRows rows(db, QStringLiteral("PLU"));

    // Every record decoded and checked before anything is written.
    std::vector<std::pair<int, records::DecodedRows::Row>> plus;
    QList<records::BoundedLines::TooLong>::const_iterator tooLong = file.tooLong.cbegin();
    for (int i = 0; i < file.lines.size(); ++i) {
        if (tooLong != file.tooLong.cend() && tooLong->line == i + 1) {
            outcome.refused << QStringLiteral("Line %1 has %2 bytes; no PLU record is longer than %3.")
                                   .arg(i + 1)
                                   .arg(tooLong->bytes)
                                   .arg(records::BoundedLines::kPluLineBytes);
            ++tooLong;
            continue;
        }
        // Trimming removes a CR left at the end of the line as well as blanks around the record.
        const QString record = QString::fromLatin1(file.lines[i]).trimmed();
        // Blank lines and the scale's own records are passed over silently. They do not count as
        // refused, so they do not block an import of type 0.
        if (record.isEmpty() || !records::RecordDecoder::IsStorablePlu(record))
            continue;
        const records::RecordDecoder::Outcome decoded = decoder.AnalyseKVZPLU(record, d.desc, d.status);
        // A record not decoded whole, or whose values no scale record could
        // carry, would enter PLU with values made up by the decoder.
        QStringList problems = decoded.problems;
        // The check takes no record as an argument; it must run right after the decoding, before
        // the next line overwrites the descriptor's values.
        if (decoded.readable)
            problems << layout.check().decodedProblems();
        if (!problems.isEmpty()) {
            // At most three problems are named for a line, to keep the message short.
            outcome.refused << QStringLiteral("Line %1: %2").arg(i + 1).arg(problems.mid(0, 3).join(QStringLiteral("; ")));
            continue;
        }
        rows.clear();
        rows.addPluRecord(d.desc, d.status.items, record);
        // The line number travels with the row, so that an insert that fails later can still name
        // the line in the file.
        plus.emplace_back(i + 1, rows.take());
        // Lets the window repaint during a long file. Refused and skipped lines have left the loop
        // by now, so it happens only when an accepted line falls on index 0, 100, 200 and so on.
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    // Decided before the transaction begins, so there is no deletion to undo.
    if (importType == 0 && !outcome.refused.isEmpty()) {
        outcome.error = QStringLiteral("Nothing was changed: the import replaces every PLU by the file's, and %1 of "
                                       "its lines cannot be taken.")
                            .arg(outcome.refused.size());
        return outcome;
    }
    // Also reached with the other import types when every line was refused; those lines are still
    // in the outcome.
    if (plus.empty()) {
        outcome.error = QStringLiteral("%1 holds no PLU record; nothing was changed.").arg(fileName);
        return outcome;
    }

    // From here every early return leaves without a commit, the deletion of the old PLUs included.
    db::Transaction transaction(db);
    if (importType == 0 && !db.exec(QStringLiteral("DELETE FROM PLU"))) {
        outcome.error = db.lastError();
        return outcome;
    }
    const int count = static_cast<int>(plus.size());
    for (int n = 0; n < count; ++n) {
        QString why;
        // A row the table refuses does not end the import: of 10 rows with 2 failing, 8 are stored
        // and committed, ok is true and 2 problems are listed.
        if (rows.insert(plus[static_cast<size_t>(n)].second, &why))
            ++outcome.stored;
        else
            outcome.problems << QStringLiteral("Line %1 was not stored: %2").arg(plus[static_cast<size_t>(n)].first).arg(why);
        if (step)
            step(n + 1, count);
    }
    QString why;
    // The rebuild belongs to the same transaction as the PLUs. An empty why means that it went
    // through and the commit failed, so the database's own error is used.
    if (!records::MainGroupRows::ReBuildMG(db, &why) || !transaction.commit()) {
        outcome.error = why.isEmpty() ? db.lastError() : why;
        // The inserts counted so far were not committed.
        outcome.stored = 0;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

PluFileImport::Outcome PluFileImport::ImportPLUDataFromCSV(const QString& fileName, int importType, const Step& step)
{
    Outcome outcome;
    records::PluRecordLayout layout;
    if (!load(layout, outcome))
        return outcome;
    records::PluCsvImport import(m_program.connections.main(), layout.descriptor(), &layout.check());
    // The order of the && matters: a file that cannot be read or parsed gets no write, and the
    // error is that of the step that failed.
    const bool written = import.parse(records::BoundedLines::read(fileName), &outcome.error)
        && import.write(importType, step, &outcome.error);
    // The writing refuses lines too (a new PLU without a price).
    outcome.refused = import.refused();
    // The refused lines were taken over before this return, so a failed import can still show
    // them.
    if (!written)
        return outcome;
    outcome.stored = import.recordCount();
    outcome.ok = true;
    // The PLUs are already written at this point, so a failed build is noted as a problem and ok
    // stays true.
    if (!PluRecordRebuild::CreatePLUData(m_program, QStringLiteral("ALL")))
        outcome.problems << QStringLiteral("The PLUs were imported, but their scale records could not all be built.");
    return outcome;
}

} // namespace zd::desk
