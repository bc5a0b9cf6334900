#include "exchange/records/RecordWriteStage.h"

#include "common/ErrorReporter.h"
#include "common/SqlHelpers.h"
#include "exchange/records/RecordCompanion.h"
#include "platform/clock.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace zd::records {

namespace {

constexpr int kRowidParameter = 5;
constexpr int kFirstCompanionParameter = 6;

} // namespace

RecordWriteStage::RecordWriteStage(db::Database& db, ErrorReporter& reporter, const QStringList& companionColumns,
                                   Hooks hooks)
    : m_db(db), m_reporter(reporter), m_companionColumns(companionColumns), m_hooks(std::move(hooks)),
      m_refusals(reporter)
{
}

QString RecordWriteStage::source(qint32 pluNo)
{
    return QStringLiteral("CreatePLUData(%1)").arg(pluNo);
}

bool RecordWriteStage::prepare()
{
    // The writes: the record alone, or with the companion's columns, so that
    // a row is written once. Each finds its row by the rowid it was read
    // from, and by the PLU number should that rowid no longer hold the PLU
    // (a database rebuilt since, which numbers its rows anew).
    const QString set = QStringLiteral("UPDATE PLU SET KVZBinData=?1, PLU_UPDate=?2, PLU_UPTime=?3");
    const QString byRowid = QStringLiteral(" WHERE rowid=?5 AND PLU_No=?4");
    const QString byNumber = QStringLiteral(" WHERE PLU_No=?4");
    // A record that cannot be built is stored empty; a row that holds that
    // already keeps its date and time, so that a PLU tried again by every
    // run does not look changed by each of them.
    const QString changed = QStringLiteral(" AND (KVZBinData IS NOT ?1)");
    const qsizetype companionValues = m_companionColumns.size();
    QString setWith = set;
    QString changedWith = changed.chopped(1);
    for (qsizetype c = 0; c < companionValues; ++c) {
        const QString column = SqlHelpers::quoteName(m_companionColumns.at(c));
        const qsizetype parameter = c + kFirstCompanionParameter;
        setWith += QStringLiteral(", %1=?%2").arg(column).arg(parameter);
        changedWith += QStringLiteral(" OR %1 IS NOT ?%2").arg(column).arg(parameter);
    }
    changedWith += u')';
    for (int refused = 0; refused < 2; ++refused) {
        for (int with = 0; with < (companionValues == 0 ? 1 : 2); ++with) {
            const QString& head = with ? setWith : set;
            const QString tail = refused ? (with ? changedWith : changed) : QString();
            m_writes[refused][with][0] = m_db.prepare(head + byNumber + tail);
            m_writes[refused][with][1] = m_db.prepare(head + byRowid + tail);
            if (!m_writes[refused][with][0].isValid() || !m_writes[refused][with][1].isValid()) {
                m_reporter.report(source(0), m_db.lastError());
                return false;
            }
        }
    }
    return true;
}

bool RecordWriteStage::bindClock()
{
    const QDateTime now = Clock::now();
    const QByteArray date = now.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    const QByteArray time = now.time().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    bool bound = true;
    for (auto& kind : m_writes) {
        for (auto& pair : kind) {
            for (db::Statement& write : pair) {
                if (write.isValid())
                    bound = bound && write.bindUtf8(2, date) && write.bindUtf8(3, time);
            }
        }
    }
    return bound;
}

bool RecordWriteStage::store(db::Statement& write, bool byRowid, const RecordBatch& batch,
                             const RecordBatch::Item& item)
{
    // A record is stored as the empty text when it could not be built, so
    // the next "UPDATE" run tries that PLU again.
    bool bound = write.bindUtf8(1, batch.record(item), db::Statement::Copy::No) && write.bindInt64(4, item.pluNo);
    if (byRowid && bound)
        bound = write.bindInt64(kRowidParameter, item.rowid);
    const qsizetype companionValues = m_companionColumns.size();
    for (qsizetype c = 0; bound && item.values >= 0 && c < companionValues; ++c)
        bound = write.bindUtf8(static_cast<int>(c + kFirstCompanionParameter), batch.value(item, c),
                               db::Statement::Copy::No);
    return bound && write.run();
}

std::optional<RecordWriteStage::Written> RecordWriteStage::run(RecordBatchQueue& in, int total)
{
    // The host hears of the run and gets its event loop turned every tenth
    // PLU, but not more often than this: a window repainted more often shows
    // nothing more and takes the time from the writes.
    constexpr auto kTellEvery = std::chrono::milliseconds(40);
    auto lastTold = std::chrono::steady_clock::now();
    Written written;
    for (;;) {
        RecordBatch batch;
        const RecordBatchQueue::Got got = in.pop(&batch, std::chrono::milliseconds(50));
        if (got == RecordBatchQueue::Got::Nothing) {
            // The host's window stays alive while the records are built.
            if (m_hooks.yield)
                m_hooks.yield();
            continue;
        }
        if (got == RecordBatchQueue::Got::End) {
            const StageOutcome ended = in.ending();
            if (ended.failed) {
                m_reporter.report(source(ended.lastPlu), ended.error);
                return std::nullopt;
            }
            break;
        }
        for (const RecordBatch::Item& b : batch.items) {
            if (b.refusal >= 0)
                m_refusals.report(QStringLiteral("CreateKVZPLUData()"), batch.refusals[static_cast<size_t>(b.refusal)]);
            if (m_hooks.perPlu)
                m_hooks.perPlu(b.pluNo);
            if (m_hooks.companion) {
                static const QString kNone;
                m_hooks.companion->beforeStore(b.pluNo, b.companion,
                                               b.companionRefusal >= 0
                                                   ? batch.refusals[static_cast<size_t>(b.companionRefusal)]
                                                   : kNone);
            }
            // The clock is read every few hundred rows: reading the local time
            // costs more than storing a record.
            if (written.stored % 500 == 0 && !bindClock()) {
                m_reporter.report(source(b.pluNo), m_db.lastError());
                return std::nullopt;
            }
            auto& pair = m_writes[b.refusal >= 0 ? 1 : 0][b.values >= 0 ? 1 : 0];
            bool stored = store(pair[b.rowid != 0 ? 1 : 0], b.rowid != 0, batch, b);
            // No change: the rowid no longer holds the PLU, or a refused
            // PLU's row already holds what the run would store.
            if (stored && b.rowid != 0 && m_db.changes() == 0)
                stored = store(pair[0], false, batch, b);
            if (!stored) {
                m_reporter.report(source(b.pluNo), m_db.lastError());
                return std::nullopt;
            }
            if (++written.stored % 10 == 0 && (m_hooks.progress || m_hooks.yield)) {
                const auto now = std::chrono::steady_clock::now();
                if (now - lastTold >= kTellEvery) {
                    lastTold = now;
                    if (m_hooks.progress)
                        m_hooks.progress(written.stored, std::max(total, written.stored));
                    if (m_hooks.yield)
                        m_hooks.yield();
                }
            }
        }
    }
    if (m_hooks.progress)
        m_hooks.progress(written.stored, std::max(total, written.stored));
    written.refused = m_refusals.count();
    return written;
}

} // namespace zd::records
