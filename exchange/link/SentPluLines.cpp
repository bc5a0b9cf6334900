#include "exchange/link/SentPluLines.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/ScaleRowChanges.h"
#include "exchange/link/SeenLines.h"
#include "common/Schema.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QFile>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <vector>

namespace zd::zoltlink {
namespace {

// An exchange file read a line at a time, as ExchangeFiles::ReadLines
// splits it.
class FileLines {
public:
    bool open(const QString& path)
    {
        m_file.setFileName(path);
        return m_file.open(QIODevice::ReadOnly);
    }
    // The next line without its line break; false past the last.
    bool next(QString* line)
    {
        if (m_file.atEnd())
            return false;
        QByteArray bytes = m_file.readLine();
        if (bytes.endsWith('\n')) {
            bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
        }
        *line = codepage::fromAnsi(bytes);
        return true;
    }

private:
    QFile m_file;
};

// One file of the last run, the confirmed scales it went to, and its
// current line that names a PLU.
struct SentFile {
    FileLines lines;
    std::vector<const ScaleTarget*> scales;
    QByteArray line;   // UTF-8, as the row keeps it
    qint64 plu = -1;   // -1: no line left
    bool wrote = false;

    void take(const QString& text, qint64 number)
    {
        line = text.toUtf8();
        plu = number;
    }
    // The next line that names a PLU; false past the last.
    bool advance()
    {
        QString next;
        while (lines.next(&next)) {
            if (const std::optional<qint64> number = LineRecordNumber(next)) {
                take(next, *number);
                return true;
            }
        }
        plu = -1;
        return false;
    }
};

// The confirmed scales by their file.
std::vector<std::unique_ptr<SentFile>> sentFiles(LinkContext& context, const QString& fileNo)
{
    std::vector<std::unique_ptr<SentFile>> files;
    QHash<QString, SentFile*> byIdentity;
    for (const ScaleTarget& target : context.targets().rows()) {
        if (!target.InRun || target.ExitCode != 0)
            continue;
        const QString path = paths::join(context.LibraryFolder(), ExchangeFiles::ExchangeFileName(target.SC_IP, fileNo));
        const QString identity = ExchangeFiles::FileIdentity(path);
        if (SentFile* same = identity.isEmpty() ? nullptr : byIdentity.value(identity)) {
            same->scales.push_back(&target);
            continue;
        }
        auto file = std::make_unique<SentFile>();
        QString first;
        if (!file->lines.open(path) || !file->lines.next(&first) || first.isEmpty())
            continue;
        if (const std::optional<qint64> number = LineRecordNumber(first))
            file->take(first, *number);
        else
            file->advance();
        file->scales.push_back(&target);
        if (!identity.isEmpty())
            byIdentity.insert(identity, file.get());
        files.push_back(std::move(file));
    }
    return files;
}

// Writes a scale's line of a PLU: the row there is is found through the
// index given (SentPluLines::ByPlu), a new one inserted. Through the
// table's key alone (no index given), one statement does both.
class LineWriter {
public:
    LineWriter(db::Database& db, const QString& byPlu)
        : m_db(db)
        , m_byPlu(!byPlu.isEmpty())
    {
        if (!byPlu.isEmpty()) {
            m_update = db.prepare(QStringLiteral("UPDATE SCALE_PLUDATA %1 SET KVZBinData = ?3 WHERE PLU_No = ?2 AND SC_IP = ?1")
                                      .arg(byPlu));
            m_insert = db.prepare(QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, KVZBinData) VALUES (?1, ?2, ?3)"));
        } else {
            m_insert = db.prepare(
                QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, KVZBinData) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT (SC_IP, PLU_No) DO UPDATE SET KVZBinData = excluded.KVZBinData"));
        }
    }
    bool isValid() const { return m_insert.isValid() && (m_update.isValid() || !m_byPlu); }

    bool write(const QByteArray& address, qint64 plu, const QByteArray& line)
    {
        if (m_update.isValid()) {
            if (!bind(m_update, address, plu, line) || !m_update.run())
                return false;
            if (m_db.changes() > 0)
                return true;
        }
        return bind(m_insert, address, plu, line) && m_insert.run();
    }

private:
    static bool bind(db::Statement& statement, const QByteArray& address, qint64 plu, const QByteArray& line)
    {
        return statement.bindUtf8(1, address) && statement.bindInt64(2, plu) &&
               statement.bindUtf8(3, line, db::Statement::Copy::No);
    }

    db::Database& m_db;
    bool m_byPlu;
    db::Statement m_update;
    db::Statement m_insert;
};

// Lines recorded in one transaction where a window waits for the run: short
// enough that it is answered between two of them, and that no other writer
// waits long for the file. Unattended (the background build), the whole
// run is one transaction, which writes each page once and syncs the file
// once.
constexpr qint64 kChunkMs = 20;

// Records the files' lines, a transaction at a time (at most `chunkMs` of
// rows, or all with -1) with the events let in between; nullopt when all
// went well, else the scale a statement failed for ("" for the run's own
// statements). What was recorded before a failure stays: those scales did
// take it.
std::optional<QString> record(db::Database& db, std::vector<std::unique_ptr<SentFile>>& files, qint64 chunkMs,
                              const std::function<void()>& yield)
{
    const QString byPlu = SentPluLines::ByPlu(db);
    QHash<const ScaleTarget*, QByteArray> addresses;
    // The changes of its rows this recording counted, by scale.
    QHash<const ScaleTarget*, qint64> counted;
    for (const auto& file : files) {
        for (const ScaleTarget* target : file->scales)
            addresses.insert(target, target->SC_IP.toUtf8());
    }
    using Next = std::pair<qint64, std::size_t>;
    std::priority_queue<Next, std::vector<Next>, std::greater<>> due;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i]->plu >= 0)
            due.push({files[i]->plu, i});
    }
    while (!due.empty()) {
        db::Transaction chunk(db);
        // The rows are counted once per scale and chunk instead of once each.
        const std::optional<QStringList> counting = chunk.isActive() ? ScaleRowChanges::SetCountingAside(db) : std::nullopt;
        LineWriter writer(db, byPlu);
        if (!counting || !writer.isValid())
            return QString();
        QSet<const ScaleTarget*> wrote;
        QElapsedTimer clock;
        clock.start();
        while (!due.empty() && (chunkMs < 0 || clock.elapsed() < chunkMs)) {
            const std::size_t index = due.top().second;
            due.pop();
            SentFile& file = *files[index];
            for (const ScaleTarget* target : file.scales) {
                if (!writer.write(addresses.value(target), file.plu, file.line))
                    return target->SC_IP;
                wrote.insert(target);
            }
            if (file.advance())
                due.push({file.plu, index});
        }
        for (const ScaleTarget* target : wrote) {
            if (!ScaleRowChanges::CountChange(db, target->SC_IP))
                return target->SC_IP;
            ++counted[target];
        }
        if (!ScaleRowChanges::PutCountingBack(db, *counting) || !chunk.commit())
            return QString();
        if (yield)
            yield();
    }

    db::Transaction held(db);
    const QString changes = QStringLiteral("SELECT ") + ScaleRowChanges::ChangesSql(QStringLiteral("?"));
    for (const auto& file : files) {
        for (const ScaleTarget* target : file->scales) {
            // Its rows changed by nobody else since its difference was read,
            // the scale holds every line now that these are recorded.
            const qint64 now = db.scalar(changes, {target->SC_IP}, -1).toLongLong();
            if (now != target->HeldChanges + counted.value(target))
                continue;
            if (!target->HeldDigest.isEmpty() &&
                !db.exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_DIGEST = ? WHERE SC_IP = ?"),
                         {target->HeldDigest, target->SC_IP}))
                return target->SC_IP;
            // A mark that cannot be made costs a whole look at its PLUs later.
            if (target->HeldPass >= 0)
                SeenLines::Mark(db, target->SC_IP, target->HeldPass, target->HeldGroups, now);
        }
    }
    if (!held.commit())
        return QString();
    return std::nullopt;
}

} // namespace

QString SentPluLines::ByPlu(db::Database& db)
{
    const QString index = schema::indexName(QStringLiteral("SCALE_PLUDATA"), {QStringLiteral("PLU_No"), QStringLiteral("SC_IP")});
    if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {index}, 0).toInt() == 0)
        return QString();
    return QStringLiteral("INDEXED BY %1").arg(index);
}

void SentPluLines::RoomyCache(db::Database& db)
{
    db.exec(QStringLiteral("PRAGMA cache_size = -65536"));
}

void SentPluLines::Record(LinkContext& context, const QString& fileNo)
{
    db::Database& db = context.mainDb();
    const bool wasOpen = db.isOpen();
    if (!wasOpen && !context.OpenDBConn(true))
        return;
    RoomyCache(db);
    // The scale table and the files are this recording's while it lets the
    // events in: no other exchange starts meanwhile.
    const bool wasBusy = context.busy;
    context.busy = true;
    std::vector<std::unique_ptr<SentFile>> files = sentFiles(context, fileNo);
    YieldToEvents();
    const qint64 chunkMs = LinkContext::backgroundBuild() ? -1 : kChunkMs;
    if (const std::optional<QString> failedFor = record(db, files, chunkMs, YieldToEvents))
        context.ShowError(QStringLiteral("SaveSentKVZPLU(%1)").arg(*failedFor), db.lastError());
    context.busy = wasBusy;
    if (!wasOpen)
        context.OpenDBConn(false);
}

} // namespace zd::zoltlink
