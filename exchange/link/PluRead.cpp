/*
 * Reads the PLU files of the listed scales, decodes each record and stores it in RC_PLU, then
 * marks the received rows that differ from PLU. DownloadKVZPLUFile runs the driver once for the
 * whole list, checks that the descriptor has a usable number column, and hands each scale's
 * records to one PluImport. All records share one descriptor table and one status buffer, which
 * decoding overwrites, so a record must be checked and stored before the next is decoded. Refused
 * records are gathered over all scales for a single message, and UpdatePLUFromReceived comes last
 * because it compares the stored rows.
 */
#include "exchange/link/PluRead.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ScaleRead.h"
#include "exchange/records/DecodedRows.h"
#include "exchange/records/PluDescriptors.h"
#include "exchange/records/PluFieldCheck.h"
#include "exchange/records/RecordDecoder.h"
#include "platform/db.h"

#include <QHash>

namespace zd::zoltlink {
namespace {

const QString kReceived = QStringLiteral("RC_PLU");

// The PLU values that a received row is compared with, narrowed to the types of the comparison. A
// price held as 0.1 and one held as 0.10000000149 become the same float and count as equal, where
// as doubles they would differ.
struct Master {
    float price = 0;
    qint16 useBy = 0;
};

// Stores the records of one scale per run() call. One object serves all scales, so that the
// refused lines add up, and it holds references to the caller's rows, decoder and descriptor,
// which must outlive it.
class PluImport {
public:
    PluImport(Exchange& exchange, records::DecodedRows& rows, const records::RecordDecoder& decoder,
              records::KVZDescTable& desc, records::PluStatusBytes& status, QString numberColumn)
        : m_exchange(exchange), m_rows(rows), m_decoder(decoder), m_desc(desc), m_status(status),
          m_numberColumn(std::move(numberColumn)), m_db(exchange.context().mainDb()), m_check(desc, decoder.codec())
    {
    }

    void run(const ScaleTarget& target, const QStringList& records, bool clear, int numberRow)
    {
        const QString scale = ScaleRead::ScaleName(target);
        // Each return before the commit leaves this scale's changes uncommitted, which the message
        // of fail() relies on. Other scales have transactions of their own and are not affected.
        db::Transaction transaction(m_db);
        if (clear && !m_db.exec(QStringLiteral("DELETE FROM RC_PLU WHERE SC_IP = ?"), {target.SC_IP})) {
            fail(scale, QStringLiteral("its old rows could not be deleted: %1").arg(m_db.lastError()));
            return;
        }
        // Needed even after the clearing delete: if a scale's file names a PLU twice, the later
        // record replaces the earlier. The column name cannot be bound, so it must be one that
        // checkedColumn has passed.
        db::Statement replace =
            m_db.prepare(QStringLiteral("DELETE FROM RC_PLU WHERE SC_IP = ? AND \"%1\" = ?").arg(m_numberColumn));
        int stored = 0;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QString& record = records[i];
            // Skipped records are neither stored nor refused, but they still count in the
            // position: when the first is skipped and the second refused, the message says record
            // 2.
            if (!records::RecordDecoder::IsStorablePlu(record))
                continue;
            const records::RecordDecoder::Outcome outcome = m_decoder.AnalyseKVZPLU(record, m_desc, m_status);
            // A record not decoded whole, or whose values no record could
            // carry back, would enter RC_PLU with made-up values (PLU 0,
            // price 0, main group 0) that Import then writes into PLU.
            QStringList problems = outcome.problems;
            // Values are checked only if the record was readable; otherwise the descriptor table
            // need not hold this record's values, and the decoder's own problems stand alone.
            if (outcome.readable)
                problems << m_check.decodedProblems();
            // A bad record costs only itself, while a database error further down ends the whole
            // scale.
            if (!problems.isEmpty()) {
                refuse(scale, i + 1, record, problems);
                continue;
            }
            const QVariant number =
                records::DecodedRows::bindValue(m_desc[numberRow].FieldValue, m_desc[numberRow].DBType);
            // The row buffer is shared by all records and scales; without clearing it, fields of
            // the previous record would stay in this one.
            m_rows.clear();
            m_rows.add(QStringLiteral("SC_IP"), target.SC_IP);
            m_rows.addPluRecord(m_desc, m_status.items, record);
            QString error;
            // The old row goes first, and the insert is tried only when that worked. Either
            // failure leaves its text in error, which is what the test below goes by.
            if (!replace.exec({target.SC_IP, number}))
                error = m_db.lastError();
            else
                m_rows.insert(&error);
            if (!error.isEmpty()) {
                fail(scale, QStringLiteral("record %1 (PLU %2) could not be stored: %3")
                                .arg(i + 1)
                                .arg(number.toString(), error));
                return;
            }
            // Counts stored records only: 25 of them yield at 10 and 20. Events handled here run
            // while this scale's transaction is still open.
            if (++stored % 10 == 0)
                YieldToEvents();
        }
        if (!transaction.commit()) {
            fail(scale, QStringLiteral("its rows could not be committed: %1").arg(m_db.lastError()));
            return;
        }
        log(QStringLiteral("scale %1: %2 PLU(s) stored.").arg(scale).arg(stored));
    }

    // The records refused by the runs so far, one line each.
    const QStringList& refused() const { return m_refused; }

private:
    void refuse(const QString& scale, qsizetype position, const QString& record, const QStringList& problems)
    {
        // A key that is no PLU number is shown as it came.
        const qint64 key = records::RecordDecoder::RecordKey(record);
        // A key of zero is shown as a PLU number only when the record really starts with eight
        // zeros; otherwise its first eight characters are shown.
        const QString number = (key > 0 && key <= records::PluFieldCheck::kLastPlu) || record.startsWith(u"00000000")
            ? QStringLiteral("PLU %1").arg(key)
            : QStringLiteral("key %1").arg(record.left(8));
        // A record of junk has a problem in nearly every field: the first
        // few say enough, the log has them all.
        constexpr int kNamed = 3;
        // Five problems give the first three and "and 2 more in the daily log"; three or fewer are
        // named without that ending.
        QStringList named = problems.mid(0, kNamed);
        if (problems.size() > kNamed)
            named << QStringLiteral("and %1 more in the daily log").arg(problems.size() - kNamed);
        const QString line = QStringLiteral("scale %1, record %2 (%3): ").arg(scale).arg(position).arg(number);
        m_refused << line + named.join(QStringLiteral("; "));
        log(QStringLiteral("not stored: ") + line + problems.join(QStringLiteral("; ")));
    }
    // Only reports: the caller must return afterwards without committing, or the message would be
    // untrue.
    void fail(const QString& scale, const QString& why)
    {
        m_exchange.ReportOnce(QStringLiteral("Scale %1: %2. Nothing of this scale was stored; its received PLUs "
                                             "stay as they were.")
                                  .arg(scale, why));
    }
    void log(const QString& text) { m_exchange.context().Do_Log(m_exchange.source() + QStringLiteral(": ") + text); }

    Exchange& m_exchange;
    records::DecodedRows& m_rows;
    const records::RecordDecoder& m_decoder;
    // Overwritten by each AnalyseKVZPLU call; m_check is built on this same table and so judges
    // the record decoded last.
    records::KVZDescTable& m_desc;
    records::PluStatusBytes& m_status;
    QString m_numberColumn;
    db::Database& m_db;
    records::PluFieldCheck m_check;
    QStringList m_refused;
};

} // namespace

void PluRead::DownloadKVZPLUFile(LinkContext& context, const QString& scaleList, bool clear)
{
    const QString fileNo = QStringLiteral("25");
    Exchange exchange(context, QStringLiteral("DownloadKVZPLUFile (%1,%2)")
                                   .arg(scaleList, clear ? QStringLiteral("True") : QStringLiteral("False")));
    if (!exchange.InitCommunition(false, true))
        return;
    if (!ScaleRead::RDFKVZFile(exchange, scaleList, fileNo))
        return;

    records::PluDescriptors plu;
    if (const auto error = plu.read(context.RootFolder())) {
        error->reportTo(context.reporter());
        return;
    }
    // These refer into plu, which therefore has to stay alive until the last scale is stored.
    records::PluStatusBytes& status = plu.status;
    records::KVZDescTable& desc = plu.desc;
    const records::KVZDescIndex& index = plu.index;
    // The index counts rows from 1 and gives 0 for a missing name, so 1 becomes row 0 and a
    // missing PLU_NO becomes -1. The table is read below only when the row is not negative, and
    // run() uses the row without a further check.
    const int numberRow = index.value(QStringLiteral("PLU_NO"), 0) - 1;
    const QString numberColumn =
        numberRow < 0 ? QString() : context.mainDb().checkedColumn(kReceived, desc[numberRow].DBColumn);
    if (numberColumn.isEmpty()) {
        exchange.Report(QStringLiteral("The PLU descriptor has no field PLU_NO whose column RC_PLU has; nothing was "
                                       "stored."));
        return;
    }
    exchange.SetPhase(PhaseImporting);

    records::DecodedRows rows(context.mainDb(), kReceived);
    const records::FieldCodec codec(context.codec(), ScaleRead::DecodeSettings(context));
    // The event loop gets its turn every ten records (in run), not after
    // every field: a hundred thousand PLUs would otherwise spend their time
    // there.
    records::RecordDecoder decoder(codec);
    PluImport import(exchange, rows, decoder, desc, status, numberColumn);
    // A scale without a result is passed over, so clear does not touch its rows. A result with no
    // records still runs, and with clear it empties the scale's rows.
    for (const ScaleTarget& target : exchange.targets().rows()) {
        if (const std::optional<QStringList> records = ScaleRead::ScaleRecords(exchange, target, fileNo))
            import.run(target, *records, clear, numberRow);
    }
    ReportRefused(exchange, import.refused());
    if (!rows.unknownColumns().isEmpty())
        context.Do_Log(QStringLiteral("%1: the table RC_PLU has no column %2; those fields were not stored.")
                           .arg(exchange.source(), rows.unknownColumns().join(QStringLiteral(", "))));
    // Marks all of RC_PLU, not just the scales read now. The result is not needed, as the scales'
    // rows are already committed.
    UpdatePLUFromReceived(context.mainDb(), YieldToEvents);
}

void PluRead::ReportRefused(Exchange& exchange, const QStringList& refused)
{
    if (refused.isEmpty())
        return;
    // One message for the whole read; the daily log has each line already.
    exchange.Report(QStringLiteral("%1 received record(s) were not stored, because they could not be decoded whole "
                                   "or hold values that no scale record can carry; the other records were stored:\n\n%2")
                        .arg(refused.size())
                        .arg(records::PluFieldCheck::shortList(refused)));
}

// Loads PLU into a hash by number, so that each received row costs one lookup instead of a query.
// A failed read of either table gives false, as an empty one does.
bool PluRead::UpdatePLUFromReceived(db::Database& db, const std::function<void()>& yield)
{
    const auto masters = db.query(QStringLiteral("SELECT PLU_No, PLU_UPrice, PLU_UBDate FROM PLU"));
    if (!masters || masters->recordCount() == 0)
        return false;
    QHash<qint64, Master> index;
    index.reserve(masters->recordCount());
    for (const QVariantList& row : masters->rows())
        index.insert(row.value(0).toLongLong(),
                     Master{static_cast<float>(row.value(1).toDouble()), static_cast<qint16>(row.value(2).toInt())});

    // Several scales can hold the same PLU number, so the update addresses a row by its rowid.
    const auto received =
        db.query(QStringLiteral("SELECT rowid, PLU_No, PLU_UPrice, PLU_UBDate, PLU_Compare FROM RC_PLU"));
    if (!received || received->recordCount() == 0)
        return false;
    db::Transaction transaction(db);
    db::Statement update = db.prepare(QStringLiteral("UPDATE RC_PLU SET PLU_Compare = ? WHERE rowid = ?"));
    int count = 0;
    for (const QVariantList& row : received->rows()) {
        const auto it = index.constFind(row.value(1).toLongLong());
        const bool same = it != index.constEnd() && it->price == static_cast<float>(row.value(2).toDouble())
            && it->useBy == static_cast<qint16>(row.value(3).toInt());
        const int mark = same ? 0 : 1;
        // Only rows whose mark changes are written. The null test is needed because NULL reads as
        // 0 and would pass for a row already marked as equal.
        if (row.value(4).isNull() || row.value(4).toInt() != mark)
            update.exec({mark, row.value(0)});
        // Counts every row looked at, so the caller gets its turn even when no mark changes.
        if (++count % 10 == 0 && yield)
            yield();
    }
    transaction.commit();
    return true;
}

} // namespace zd::zoltlink
