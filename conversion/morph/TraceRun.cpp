/*
 * Imports a trace file into the main database and deletes trace rows past their age limit. The
 * import settles everything that can fail early (settings, connection, separator, reading,
 * parsing) before it opens its transaction. Each parsed row then becomes a record, is tested for
 * age and is stored. Malformed and too old rows are counted and passed over, whereas a database
 * error returns before the commit. Only a successful commit sets ok, so when ok is false, written
 * may count rows that were not kept.
 */
#include "conversion/morph/TraceRun.h"

#include "conversion/morph/ConvertContext.h"
#include "conversion/morph/ConvertProgress.h"
#include "conversion/morph/HostSource.h"
#include "conversion/morph/PluImport.h"
#include "conversion/morph/TimedYield.h"
#include "conversion/morph/TraceImport.h"
#include "platform/clock.h"
#include "platform/codepage.h"

#include <QFile>
#include <QFileInfo>

namespace zd::morph {

TraceSummary TraceRun::ConvertTracefile(ConvertContext& c, const ImportArgs& args, ProgressSink* progress)
{
    TraceSummary summary;
    if (args.source.isEmpty() || !QFileInfo(args.source).isFile())
        return summary;
    const QString source = QStringLiteral("ConvertTracefile");
    c.GetDefualtSettingValues();
    const ConvertSettings settings = c.settings();
    // Declared ahead of tx, so by reverse destruction order it is destroyed after the transaction
    // has ended, on each return path below.
    const ConvertContext::ConnectionCloser connections(c);
    if (!c.OpenDBConn(true))
        return summary;
    ProgressTexts texts;
    // A null progress stands for both "no sink" and "not wanted", so later steps need just one
    // test. If the language database does not open, the texts keep their defaults and the import
    // still runs.
    if (!args.showStatForm)
        progress = nullptr;
    if (progress && c.OpenLngDBConn(true))
        texts = ProgressTexts::load(c);

    const std::optional<QChar> separator = settings.separator();
    if (!separator) {
        c.ShowError(source, QStringLiteral("The separator of trace files (DivisionFlag \"%1\") is not a character code.")
                                .arg(settings.DivisionFlag));
        return summary;
    }
    HostSource host(args.source);
    QString readError;
    const std::optional<QByteArray> bytes = host.readAll(&readError);
    if (!bytes) {
        c.ShowError(source, QStringLiteral("%1: %2").arg(args.source, readError));
        return summary;
    }
    const TraceFile trace = TraceImport::parse(codepage::fromAnsi(*bytes), *separator);
    summary.keptLines = trace.keptLines;
    if (trace.rows.empty()) {
        c.ShowError(source, QStringLiteral("%1 holds no line with the separator \"%2\".")
                                .arg(args.source, QString(*separator)));
        return summary;
    }

    db::Database& db = c.mainDb();
    db::Transaction tx(db);
    TraceStore store(db, [&c](const QString& line) { c.Do_Log(line); });
    const QDate today = Clock::today();
    TimedYield yield;
    for (size_t i = 0; i < trace.rows.size(); ++i) {
        // Counts parsed rows from 1; blank lines and lines without the separator do not advance
        // it.
        const int row = static_cast<int>(i) + 1;
        QString reason;
        const std::optional<TraceRecord> record = TraceImport::record(trace.rows[i], &reason);
        if (!record) {
            ++summary.skipped;
            c.Do_Log(QStringLiteral("ConvertTracefile: line %1 of %2 is left out: %3").arg(row).arg(args.source, reason));
            continue;
        }
        // With iTraceDelDay 30, a record dated 29 days ago is stored and one dated 30 days ago is
        // too old, the same limit at which DelLegacyTrace removes rows.
        if (!TraceImport::withinDays(record->date, today, settings.iTraceDelDay)) {
            ++summary.tooOld;
            continue;
        }
        QString error;
        if (!store.SaveTraceDataToDB(*record, &error)) {
            c.ShowError(QStringLiteral("SaveTraceDataToDB"),
                        QStringLiteral("%1. Nothing of %2 was written.").arg(error, args.source));
            return summary;
        }
        ++summary.written;
        const bool last = i + 1 == trace.rows.size();
        // yield() stands first so that it is called for each stored row, even the last or when no
        // progress is shown. With 5 non-blank lines of which 4 hold the separator, the text gets 5
        // as total and a row of at most 4.
        if ((yield() || last) && progress)
            progress->setText(texts.rowText(trace.keptLines, row));
    }
    if (!tx.commit()) {
        c.ShowError(source, db.lastError());
        return summary;
    }
    summary.ok = true;
    // Comes after the commit, so a failed import leaves the host's file in place for another
    // attempt.
    if (args.deleteSource)
        host.removeAfterImport([&c](const QString& line) { c.Do_Log(line); });
    if (progress) {
        progress->setText(texts.creatingData);
        progress->setText(texts.complete);
    }
    return summary;
}

// Returns 0 when no row was old enough and also on failure; a failed delete is first passed to
// ShowError, while the connection is still open.
qint32 TraceRun::DelLegacyTrace(ConvertContext& c)
{
    c.GetDefualtSettingValues();
    if (!c.OpenDBConn(true))
        return 0;
    QString error;
    const std::optional<qint32> removed =
        TraceStore(c.mainDb(), {}).DeleteOutOfDateTraceNo(c.settings().iTraceDelDay, Clock::today(), &error);
    if (!removed)
        c.ShowError(QStringLiteral("DeleteOutOfDateTraceNo"), error);
    c.OpenDBConn(false);
    return removed.value_or(0);
}

} // namespace zd::morph
