/*
 * Reads one kind of record back from the scales and stores it as database rows keyed by scale
 * address. A run fetches the scales' files, loads the descriptor that says which column each field
 * belongs to, then takes the scales one after another: each record is decoded into the descriptor
 * table, turned into a row and inserted. Each scale has its own transaction, so a failure at one
 * leaves the others' rows alone. Preset keys take their own path, because their name, page and
 * layout are worked out here from other fields.
 */
#include "exchange/link/TableRead.h"

#include "common/SqlHelpers.h"
#include "exchange/link/Exchange.h"
#include "exchange/link/ScaleRead.h"
#include "exchange/records/DecodedRows.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/RecordDecoder.h"
#include "platform/db.h"

#include <QRegularExpression>

#include <optional>

namespace zd::zoltlink {
namespace {

// Column names are matched without regard to case, as SQLite itself treats them, so a descriptor
// may spell them either way.
bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The first line of the commodity text of a PLU; a blank when the PLU has
// no row.
QString commodityName(db::Database& db, qint32 pluNo)
{
    const auto rows = db.query(QStringLiteral("SELECT PLU_Commodity FROM PLU WHERE PLU_No = ?"), {pluNo});
    if (!rows || rows->recordCount() == 0)
        return QStringLiteral(" ");
    const QString text = rows->rows().front().value(0).toString();
    // Cuts at whichever break comes first: "Apple\r\nred" gives "Apple". A text that begins with a
    // break gives an empty name, not the blank of a missing PLU.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    return end < 0 ? text : text.left(end);
}

// The name of a scale function as the key editor shows it: the Chinese one
// when the texts are Chinese and it has one, else the English one; a blank
// when the code is no function of the catalogue.
QString functionName(db::Database& db, qint32 code, bool chinese)
{
    const auto rows = db.query(
        QStringLiteral("SELECT function_name_en, function_name_zh FROM function_key WHERE function_code = ?"), {code});
    if (!rows || rows->recordCount() == 0)
        return QStringLiteral(" ");
    const QVariantList& row = rows->rows().front();
    const QString zh = row.value(1).toString();
    // An empty or NULL Chinese name falls back to the English one, which may itself be empty; the
    // blank stands only for a code without a row.
    return chinese && !zh.isEmpty() ? zh : row.value(0).toString();
}

// Stores the records of one scale per call of run. It keeps references to the read specification,
// the row buffer and the decoder, so these must outlive it; the buffer is shared by all scales and
// refilled for every record.
class ScaleImport {
public:
    ScaleImport(Exchange& exchange, const ReadSpec& read, bool clear, records::DecodedRows& rows,
                const records::RecordDecoder& decoder)
        : m_exchange(exchange), m_read(read), m_clear(clear), m_rows(rows), m_decoder(decoder),
          m_db(exchange.context().mainDb())
    {
    }

    // Replaces or adds the scale's rows as a unit. desc is working storage as well as input:
    // decoding a record leaves its field values there, so the row must be built before the next
    // record is decoded.
    void run(const ScaleTarget& target, const QStringList& records, records::KVZDescTable& desc)
    {
        const QString scale = ScaleRead::ScaleName(target);
        db::Transaction transaction(m_db);
        // The old rows are deleted inside the transaction that inserts the new ones, so an early
        // return leaves the deletion uncommitted too. With clear set and no readable record, the
        // commit still removes the old rows.
        if (m_clear
            && !m_db.exec(QStringLiteral("DELETE FROM %1 WHERE SC_IP = ?").arg(SqlHelpers::quoteName(m_rows.table())),
                          {target.SC_IP})) {
            fail(scale, QStringLiteral("its old rows could not be deleted: %1").arg(m_db.lastError()));
            return;
        }
        int stored = 0;
        // Page and layout start at 0 and are overwritten by each record that carries PKEY_No.
        int page = 0;
        int layout = 0;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const records::RecordDecoder::Outcome outcome =
                m_read.presetKeys ? m_decoder.AnalysePresetKey(records[i], desc)
                                  : m_decoder.AnalyseScaleData(records[i], desc);
            // An unreadable record costs only itself, and the numbering in the log still counts
            // it; a readable one with problems is logged and stored all the same.
            if (!outcome.readable) {
                log(QStringLiteral("scale %1, record %2 is no record and was passed over: %3")
                        .arg(scale).arg(i + 1).arg(records[i]));
                continue;
            }
            if (!outcome.problems.isEmpty())
                log(QStringLiteral("scale %1, record %2: %3").arg(scale).arg(i + 1).arg(outcome.problems.join(u"; ")));
            m_rows.clear();
            m_rows.add(QStringLiteral("SC_IP"), target.SC_IP);
            if (m_read.presetKeys)
                addPresetKey(desc, &page, &layout);
            else
                m_rows.addDecoded(records::RecordDecoder::storedColumns(desc));
            QString error;
            if (!m_rows.insert(&error)) {
                fail(scale, QStringLiteral("record %1 could not be stored: %2").arg(i + 1).arg(error));
                return;
            }
            ++stored;
            // Events are let in after every tenth stored row, while the transaction is still open.
            if (stored % 10 == 0)
                YieldToEvents();
        }
        if (!transaction.commit()) {
            fail(scale, QStringLiteral("its rows could not be committed: %1").arg(m_db.lastError()));
            return;
        }
        log(QStringLiteral("scale %1: %2 record(s) stored in %3.").arg(scale).arg(stored).arg(m_rows.table()));
    }

private:
    // The preset-key row: the decoded fields (empty ones too), the key's
    // name from what its key switch calls up (the PLU's first commodity
    // line, or the function's name), and its page and layout.
    void addPresetKey(const records::KVZDescTable& desc, int* page, int* layout)
    {
        qint32 keySwitch = 0;
        bool functionKey = false;
        // The switch and status are collected in a pass of their own, since PKEY_Name may stand
        // before them in the descriptor. A status that is empty, zero or not a number makes the
        // switch a PLU number; any other integer makes it a function code.
        for (const records::KVZDesc& row : desc) {
            if (row.Placement < 0)
                continue;
            if (sameName(row.DBColumn, "PKEY_KeySwitch"))
                keySwitch = row.FieldValue.toInt();
            else if (sameName(row.DBColumn, "PKEY_Status"))
                functionKey = row.FieldValue.trimmed().toInt() != 0;
        }
        for (const records::KVZDesc& row : desc) {
            if (row.DBColumn.isEmpty() || row.Placement < 0)
                continue;
            QString value = row.FieldValue;
            if (sameName(row.DBColumn, "PKEY_Name"))
                value = functionKey ? functionName(m_db, keySwitch, chinese()) : commodityName(m_db, keySwitch);
            m_rows.add(row.DBColumn, records::DecodedRows::bindValue(value, row.DBType));
            if (sameName(row.DBColumn, "PKEY_No"))
                TableRead::PageAndLayout(value.toInt(), page, layout);
        }
        m_rows.add(QStringLiteral("PKEY_PageNo"), *page);
        m_rows.add(QStringLiteral("PKEY_LayNo"), *layout);
    }

    bool chinese() const
    {
        return m_exchange.context().settings().language.compare(u"Chinese", Qt::CaseInsensitive) == 0;
    }

    // Callers must return straight after this without committing; the message holds only because
    // of that.
    void fail(const QString& scale, const QString& why)
    {
        m_exchange.ReportOnce(QStringLiteral("Scale %1: %2. Nothing of this scale was stored; its rows stay as they "
                                             "were.")
                                  .arg(scale, why));
    }
    void log(const QString& text) { m_exchange.context().Do_Log(m_exchange.source() + QStringLiteral(": ") + text); }

    Exchange& m_exchange;
    const ReadSpec& m_read;
    bool m_clear;
    records::DecodedRows& m_rows;
    const records::RecordDecoder& m_decoder;
    db::Database& m_db;
};

} // namespace

// Splits a key number into its high part and its low byte: 515 gives page 2 and layout 3.
void TableRead::PageAndLayout(qint32 keyNo, int* page, int* layout)
{
    *page = keyNo / 256;
    *layout = keyNo % 256;
}

void TableRead::DownloadKVZFixedFile(LinkContext& context, const QString& scaleList, bool clear, const ReadSpec& read)
{
    const QString fileNo = QString::fromLatin1(read.fileNo);
    const QString table = QString::fromLatin1(read.table);
    const QString descriptor = QString::fromLatin1(read.descriptor);
    Exchange exchange(context, QStringLiteral("%1(%2,%3,%4,%5)")
                                   .arg(read.presetKeys ? QStringLiteral("DownloadKVZPDMFile")
                                                        : QStringLiteral("DownloadKVZFixedFile"),
                                        scaleList, descriptor, fileNo, table));
    if (!exchange.InitCommunition(false, true))
        return;
    if (!ScaleRead::RDFKVZFile(exchange, scaleList, fileNo))
        return;
    exchange.SetPhase(PhaseImporting);

    // Descriptor and table are checked before any scale's rows are touched, so a failure here
    // leaves every row as it was.
    records::KVZDescTable normal;
    if (const auto error = records::DescriptorReader::ReadKVZFixedDescFile(
            records::DescriptorReader::descPath(context.RootFolder(), descriptor), normal)) {
        error->reportTo(context.reporter());
        return;
    }
    records::DecodedRows rows(context.mainDb(), table);
    if (!rows.valid()) {
        exchange.Report(QStringLiteral("The database has no table %1; nothing was stored.").arg(table));
        return;
    }
    const records::FieldCodec codec(context.codec(), ScaleRead::DecodeSettings(context));
    records::RecordDecoder decoder(codec);
    ScaleImport import(exchange, read, clear, rows, decoder);

    // The model's descriptor is read when the first scale needs it and then kept for the later
    // ones; after a failed read the next such scale tries again.
    std::optional<records::KVZDescTable> rz210;
    for (const ScaleTarget& target : exchange.targets().rows()) {
        const std::optional<QStringList> records = ScaleRead::ScaleRecords(exchange, target, fileNo);
        // A scale without records to read is skipped before its import, so its old rows stay even
        // when clearing was asked for.
        if (!records)
            continue;
        records::KVZDescTable* desc = &normal;
        if (read.modelCheck && target.SC_RptFileType.trimmed().compare(u"RZ210", Qt::CaseInsensitive) == 0) {
            if (!rz210) {
                records::KVZDescTable model;
                const QString name = QStringLiteral("RZ210_") + descriptor;
                if (const auto error = records::DescriptorReader::ReadKVZFixedDescFile(
                        records::DescriptorReader::descPath(context.RootFolder(), name), model)) {
                    exchange.ReportOnce(QStringLiteral("Scale %1 writes the reports of its model, but %2: %3. Its "
                                                       "rows stay as they were.")
                                            .arg(ScaleRead::ScaleName(target), error->source, error->description));
                    continue;
                }
                rz210 = std::move(model);
            }
            desc = &*rz210;
        }
        import.run(target, *records, *desc);
        YieldToEvents();
    }
    // Columns the table lacks are gathered over all scales and logged once here; they do not stop
    // the rows from being stored.
    if (!rows.unknownColumns().isEmpty())
        context.Do_Log(QStringLiteral("%1: the table %2 has no column %3; those fields were not stored.")
                           .arg(exchange.source(), rows.table(), rows.unknownColumns().join(QStringLiteral(", "))));
}

} // namespace zd::zoltlink
