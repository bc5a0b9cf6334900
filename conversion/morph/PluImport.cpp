#include "conversion/morph/PluImport.h"

#include "conversion/morph/ConvertContext.h"
#include "common/ListDescriptor.h"
#include "conversion/morph/ConvertProgress.h"
#include "conversion/morph/HostPluFile.h"
#include "conversion/morph/HostSource.h"
#include "conversion/morph/HostText.h"
#include "common/MainSettings.h"
#include "exchange/records/PluRecordLayout.h"
#include "conversion/morph/PluRowWriter.h"
#include "conversion/morph/ResumePointer.h"
#include "conversion/morph/TimedYield.h"
#include "exchange/records/MainGroupRows.h"
#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace zd::morph {
namespace {

const QString kSource = QStringLiteral("ConvertTXTfile");

// Closes what the run opened, whichever way it ends.
struct Connections {
    ConvertContext& context;
    ~Connections()
    {
        context.OpenDBConn(false);
        context.OpenLngDBConn(false);
    }
};

// What the conversion of a line reported (a failure, or a log line of its
// scripts), told again by the writing thread just before it writes that
// line: the logs read as when one thread did both.
struct Said {
    bool failure = false;
    QString source;
    QString text;
};

struct ReadyLine {
    PluRowWriter::ReadyRow ready;
    std::vector<Said> said;
};

// The lines converted and checked on a thread of their own, a few batches
// ahead of the writing: the scripts, the conversion and the scale record
// check of one line take about as long as writing it. Stops and waits for
// the thread when it ends, also when the writing stops early.
class ReadyLines {
public:
    // make(index) converts and checks one line; meanwhile *said points at
    // the line's list, for what its conversion reports on the way.
    using Make = std::function<PluRowWriter::ReadyRow(size_t index)>;

    ReadyLines(size_t count, std::vector<Said>** said, Make make) : m_count(count)
    {
        m_thread = std::thread([this, said, make = std::move(make)] {
            for (size_t from = 0; from < m_count;) {
                std::vector<ReadyLine> batch(std::min(kBatch, m_count - from));
                for (size_t i = 0; i < batch.size(); ++i) {
                    *said = &batch[i].said;
                    batch[i].ready = make(from + i);
                }
                *said = nullptr;
                from += batch.size();
                std::unique_lock guard(m_lock);
                m_room.wait(guard, [this] { return m_stop || m_batches.size() < kBound; });
                if (m_stop)
                    return;
                m_batches.push_back(std::move(batch));
                m_ready.notify_one();
            }
        });
    }
    ~ReadyLines()
    {
        {
            std::lock_guard guard(m_lock);
            m_stop = true;
            m_room.notify_one();
        }
        m_thread.join();
    }
    ReadyLines(const ReadyLines&) = delete;
    ReadyLines& operator=(const ReadyLines&) = delete;

    // The next line, in file order; waits until it is ready.
    ReadyLine& next()
    {
        if (m_taken == m_current.size()) {
            std::unique_lock guard(m_lock);
            m_ready.wait(guard, [this] { return !m_batches.empty(); });
            m_current = std::move(m_batches.front());
            m_batches.pop_front();
            m_taken = 0;
            m_room.notify_one();
        }
        return m_current[m_taken++];
    }

private:
    static constexpr size_t kBatch = 64;
    static constexpr size_t kBound = 16;
    const size_t m_count;
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<std::vector<ReadyLine>> m_batches;
    bool m_stop = false;
    std::vector<ReadyLine> m_current;
    size_t m_taken = 0;
    std::thread m_thread;
};

} // namespace

std::optional<QStringList> PluImport::descriptorColumns(const QString& path, QString* error)
{
    std::vector<ListDescriptorRow> rows;
    if (const std::optional<QString> failure = ListDescriptor::read(path, &rows)) {
        *error = *failure;
        return std::nullopt;
    }
    return ListDescriptor::columns(rows);
}

ImportSummary PluImport::ConvertTXTfile(ConvertContext& c, const ImportArgs& args, const Hooks& hooks)
{
    ImportSummary summary;
    if (args.source.isEmpty() || !QFileInfo(args.source).isFile())
        return summary;
    const bool background = c.background();

    c.GetDefualtSettingValues();
    const ConvertSettings settings = c.settings();
    QString error;
    const QString descriptor = c.DescriptorPath();
    const std::optional<QStringList> columns = descriptorColumns(descriptor, &error);
    if (!columns) {
        c.ShowError(QStringLiteral("ReadKVZFixedDescFile(%1)").arg(descriptor), error);
        return summary;
    }
    Connections connections{c};
    if (!c.OpenDBConn(true))
        return summary;
    db::Database& db = c.mainDb();
    FieldLayout layout;
    const FieldLayout::LoadResult loaded = layout.LoadFieldItems(db, *columns);
    if (!loaded.ok || layout.isEmpty()) {
        c.ShowError(QStringLiteral("LoadFieldItems()"),
                    loaded.ok ? QStringLiteral("The host-file layout (CONVERT_FILE_FORMAT, file 37) holds no items.")
                              : loaded.error);
        return summary;
    }
    c.barInfo().ReadDBBarInfo(db);
    // A pointer whose rows went in while the settings file never got it is
    // written there first: read as it stands, it would bring those lines in
    // again over what was edited since.
    if (background) {
        if (const std::optional<QString> failure = ResumePointer::Settle(db, c.ConvertIniPath())) {
            c.ShowError(kSource, QStringLiteral("The resume pointer of the last import cannot be written to %1 (%2); "
                                                "nothing was imported.")
                                     .arg(c.ConvertIniPath(), *failure));
            return summary;
        }
    }
    const ImportKeys keys = ImportKeys::read(c.ConvertIniPath());

    ProgressTexts texts;
    ProgressSink* progress = args.showStatForm ? hooks.progress : nullptr;
    if (progress && c.OpenLngDBConn(true))
        texts = ProgressTexts::load(c);

    std::optional<QChar> separator;
    if (settings.TXTFileType) {
        separator = settings.separator();
        if (!separator) {
            c.ShowError(kSource, QStringLiteral("The separator of delimited host files (DivisionFlag \"%1\") is not a "
                                                "character code.")
                                     .arg(settings.DivisionFlag));
            return summary;
        }
    }
    PluRowWriter writer(db);
    if (!writer.prepare(layout, &error)) {
        c.ShowError(QStringLiteral("WritePLUTextFields"), error);
        return summary;
    }
    // Values are checked as the scale record needs them, by the root's PLU
    // descriptor and the scales' settings.
    records::PluRecordLayout pluRecord;
    {
        const MainSettings main = MainSettings::read(c.MainIniPath());
        records::CodecSettings codec;
        codec.PriceDecimalPlace = main.priceDecimalPlace;
        codec.WeightDecimalPlace = main.weightDecimalPlace;
        if (const auto failure =
                pluRecord.load(c.RootFolder(), main.setLanguageCodepage, main.langeCodepageToConvert, codec)) {
            c.ShowError(failure->source, failure->description);
            return summary;
        }
    }
    writer.setCheck(&pluRecord.check());

    // The import is one transaction: a failed run leaves the table as it was.
    db::Transaction tx(db);
    if (!tx.isActive()) {
        c.ShowError(kSource, db.lastError());
        return summary;
    }
    const bool cleared = args.fullData && settings.ClearDataWhenStartImport == 1;
    if (cleared && !db.exec(QStringLiteral("DELETE FROM PLU"))) {
        c.ShowError(QStringLiteral("GetDBData(delete from PLU;)"), db.lastError());
        return summary;
    }
    if (background) {
        const QString line = QStringLiteral(",Start to import,") + args.source + QStringLiteral(",,,");
        if (args.fullData)
            c.LogFullImportStart(line);
        else
            c.LogUpdateImportStart(line);
    }

    HostSource source(args.source);
    const std::optional<QByteArray> bytes = source.readAll(&error);
    if (!bytes) {
        c.ShowError(kSource, QStringLiteral("%1: %2").arg(args.source, error));
        return summary;
    }
    std::optional<HostText::Decoded> decoded = HostText::decode(*bytes, &error);
    if (!decoded) {
        c.ShowError(kSource, QStringLiteral("%1 is no host text file: %2. Nothing of it was imported%3.")
                                 .arg(args.source, error,
                                      background && !args.fullData ? QStringLiteral("; its resume pointer stays")
                                                                   : QString()));
        return summary;
    }
    QString text = std::move(decoded->text);
    HostPluFile::Options read;
    read.delimited = settings.TXTFileType;
    read.separator = separator.value_or(u',');
    read.startLineNo = settings.StartLineNo;
    read.columns = loaded.highestColumn;
    // The resume pointer belongs to the background build's update files; a
    // full-data file starts from its first line.
    read.usePointer = background && keys.FileLineFlagUsed;
    read.pointer = background && !args.fullData ? keys.FileLineFlag : 0;
    // An update file may still be growing: its last line without CR LF waits.
    read.leaveIncompleteLast = background && !args.fullData && !args.deleteSource;
    read.cellsLater = true;
    const HostLines lines = HostPluFile::read(text, read);
    text.clear();
    summary.total = lines.total;
    summary.pointer = lines.pointer;
    summary.incompleteLeft = lines.incompleteLeft;

    // While the lines are converted, what the conversion reports is kept
    // with its line (see ReadyLines); before and after, it is told at once.
    std::vector<Said>* said = nullptr;
    PluRowConverter::ScriptHook script;
    if (background && hooks.scripts) {
        script = hooks.scripts(layout, &summary.scriptFailures, [&c, &said](const QString& line) {
            if (said)
                said->push_back({false, QString(), line});
            else
                c.Do_Log(line);
        });
    }

    RowOptions options;
    options.delimited = settings.TXTFileType;
    options.background = background;
    options.linkMG = args.linkMG;
    options.settings = settings;
    options.keys = keys;
    PluRowConverter converter(layout, c.barInfo(), options, script,
                              [&c, &said](const QString& source, const QString& description) {
                                  if (said)
                                      said->push_back({true, source, description});
                                  else
                                      c.ShowError(source, description);
                              });

    TimedYield yield;
    summary.refusalLog = c.errorLog().filePath(Clock::today());
    auto refuse = [&](const QString& line) {
        summary.refusals << line;
        c.LogError(QStringLiteral("WritePLUTextFields:    ") + line);
    };
    std::vector<std::pair<qint32, qint32>> written; // PLU number, file line: the PLUs the file holds
    // The layout's values belong to the converting thread until it ends.
    ReadyLines ready(lines.rows.size(), &said, [&](size_t i) {
        const HostLine& line = lines.rows[i];
        PluRow row = settings.TXTFileType ? converter.convertCells(HostPluFile::cells(line.text, read))
                                          : converter.convertLine(line.text);
        return writer.ready(layout, std::move(row));
    });
    for (size_t i = 0; i < lines.rows.size(); ++i) {
        const HostLine& line = lines.rows[i];
        ReadyLine& next = ready.next();
        for (const Said& s : next.said) {
            if (s.failure)
                c.ShowError(s.source, s.text);
            else
                c.Do_Log(s.text);
        }
        const PluRow& row = next.ready.row;
        QString why;
        switch (writer.write(next.ready, &why)) {
        case PluRowWriter::Outcome::Inserted:
            ++summary.inserted;
            written.emplace_back(row.pluNo, line.fileLine);
            break;
        case PluRowWriter::Outcome::Updated:
            ++summary.updated;
            written.emplace_back(row.pluNo, line.fileLine);
            break;
        case PluRowWriter::Outcome::Unchanged:
            ++summary.unchanged;
            // Still without its record, it is still not sent.
            written.emplace_back(row.pluNo, line.fileLine);
            break;
        case PluRowWriter::Outcome::NotWritten:
            ++summary.notWritten;
            refuse(QStringLiteral("line %1 of %2 is not written: %3").arg(line.fileLine).arg(args.source, why));
            break;
        case PluRowWriter::Outcome::Refused:
            ++summary.refused;
            refuse(QStringLiteral("line %1 of %2 is not written: %3").arg(line.fileLine).arg(args.source, why));
            break;
        case PluRowWriter::Outcome::Failed:
            c.ShowError(QStringLiteral("WritePLUTextFields"),
                        QStringLiteral("Line %1 of %2: %3. Nothing of this import was written.")
                            .arg(line.fileLine).arg(args.source, why));
            return summary;
        }
        ++summary.lines;
        const bool last = i + 1 == lines.rows.size();
        if (yield() || last) {
            if (progress) {
                // Delimited rows count from 1; fixed-width lines from 0, shown from 1.
                const qint64 current = settings.TXTFileType ? static_cast<qint64>(i) + 1 : line.number + 1;
                progress->setText(texts.rowText(lines.total, current));
            }
        }
    }

    // An emptied table is replaced by the file's rows; a file that holds
    // lines of which none could be written (another separator, say) would
    // leave the shop without PLUs.
    const bool fileHasLines = settings.TXTFileType ? lines.total > 0 : !lines.rows.empty();
    if (cleared && fileHasLines && summary.inserted + summary.updated == 0) {
        c.ShowError(kSource, QStringLiteral("None of the lines of the full-data file %1 could be imported (the error "
                                            "log names each); PLU was not emptied and stays as it was.")
                                 .arg(args.source));
        return summary;
    }
    if (settings.RebuildDept && !records::MainGroupRows::ReBuildMG(db, &error))
        c.ShowError(QStringLiteral("ReBuildMG()"), error);
    // The pointer goes in with the rows it passes.
    if (background && !ResumePointer::Keep(db, lines.pointer, &error)) {
        c.ShowError(kSource, QStringLiteral("The resume pointer cannot be kept with the rows: %1. Nothing of this "
                                            "import was written.")
                                 .arg(error));
        return summary;
    }
    if (!tx.commit()) {
        c.ShowError(kSource, db.lastError());
        return summary;
    }
    summary.ok = true;
    if (summary.scriptFailures > 0) {
        c.Do_Log(QStringLiteral("%1 conversion script calls failed in %2; their texts stayed as read.")
                     .arg(summary.scriptFailures).arg(args.source));
    }

    // Only now, with the rows in the table, does the settings file's pointer
    // pass them; when it cannot, the next run writes it before it reads.
    if (background) {
        if (const std::optional<QString> failure = ResumePointer::Settle(db, c.ConvertIniPath()))
            c.ShowError(kSource, QStringLiteral("The resume pointer cannot be written to %1 (%2); the next import "
                                                "writes it first.")
                                     .arg(c.ConvertIniPath(), *failure));
    }
    if (args.deleteSource)
        source.removeAfterImport([&c](const QString& line) { c.Do_Log(line); });

    if (progress)
        progress->setText(texts.creatingData);
    // The refusals from here on name PLUs stored without their records.
    const qsizetype firstUnbuilt = summary.refusals.size();
    // The rebuild runs on its own connection: ours is idle after the commit.
    if (hooks.createPLUData) {
        hooks.createPLUData();
        // A PLU whose record could not be built is not sent: the run did not
        // bring it to the scales, and says so.
        // One pass over the table finds them; a lookup per written line
        // would cost as much as writing it.
        std::unordered_set<qint32> unbuilt;
        db::Statement empty = db.prepare(
            QStringLiteral("SELECT PLU_No, KVZBinData FROM PLU WHERE KVZBinData IS NULL OR length(KVZBinData) = 0"));
        while (empty.step()) {
            if (records::FieldCodec::textOf(empty.column(1)).isEmpty())
                unbuilt.insert(static_cast<qint32>(empty.columnInt64(0)));
        }
        for (const auto& [pluNo, fileLine] : written) {
            if (!unbuilt.contains(pluNo))
                continue;
            ++summary.recordsRefused;
            refuse(QStringLiteral("line %1 of %2: PLU %3 is stored, but its scale record cannot be built (the "
                                  "reason is in the error log under CreateKVZPLUData)")
                       .arg(fileLine)
                       .arg(args.source)
                       .arg(pluNo));
        }
    }
    if (summary.notImported() > 0) {
        // Said whole, the import having run to its end: the caller adds
        // nothing of its own. A PLU stored without its record stands in the
        // table: it is told apart from a line that was not imported.
        const int lines = summary.linesNotImported();
        const int stored = summary.inserted + summary.updated + summary.unchanged;
        QStringList said;
        if (lines > 0)
            said << QStringLiteral("%1 line(s) of %2 were not imported (the first: %3)")
                        .arg(lines)
                        .arg(args.source, summary.refusals.value(0));
        if (summary.recordsRefused > 0)
            said << QStringLiteral("%1 PLU(s) of %2 were stored but have no scale record, so they are not sent "
                                   "(the first: %3)")
                        .arg(summary.recordsRefused)
                        .arg(args.source, summary.refusals.value(firstUnbuilt));
        const QString done = summary.recordsRefused > 0
            ? QStringLiteral("%1 line(s) were stored, %2 of them with their scale records.")
                  .arg(stored)
                  .arg(stored - summary.recordsRefused)
            : QStringLiteral("%1 line(s) were imported.").arg(stored);
        c.ShowError(QStringLiteral("ImportHostLines"),
                    QStringLiteral("%1; the error log %2 names each. %3")
                        .arg(said.join(QStringLiteral("; ")), summary.refusalLog, done));
    }
    if (progress)
        progress->setText(texts.complete);
    return summary;
}

} // namespace zd::morph
