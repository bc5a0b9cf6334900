#include "conversion/morph/PluImport.h"

#include "common/ListDescriptor.h"
#include "common/MainSettings.h"
#include "conversion/morph/HostText.h"
#include "conversion/morph/LinesConvertedAhead.h"
#include "conversion/morph/TimedYield.h"
#include "exchange/records/MainGroupRows.h"
#include "exchange/records/PluRecordLayout.h"

#include <QFileInfo>

#include <unordered_set>

namespace zd::morph {
namespace {

const QString kSource = QStringLiteral("ConvertTXTfile");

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
    summary.ok = PluImport(c, args, hooks, summary).run();
    return summary;
}

PluImport::PluImport(ConvertContext& context, const ImportArgs& args, const Hooks& hooks, ImportSummary& summary)
    : m_context(context), m_connections(context), m_args(args), m_hooks(hooks), m_summary(summary),
      m_background(context.background()), m_file(args.source), m_pointer(context, args)
{
}

PluImport::~PluImport() = default;

bool PluImport::run()
{
    readSettings();
    if (!openLayout() || !m_pointer.settleKept())
        return false;
    // Read once the kept pointer is settled: settling writes FileLineFlag.
    m_keys = ImportKeys::read(m_context.ConvertIniPath());
    openProgress();
    if (!prepareWriting())
        return false;

    // The import is one transaction: a failed run leaves the table as it was.
    db::Transaction tx(m_context.mainDb());
    if (!begin(tx))
        return false;
    std::optional<HostLines> lines = readLines();
    if (!lines)
        return false;
    const bool anyLine = holdsAnyLine(*lines);
    if (!writeLines(std::move(lines->rows)) || !completeTable(anyLine) ||
        !m_pointer.keepWithRows(m_context.mainDb(), lines->pointer) || !commit(tx))
        return false;

    m_pointer.settleAfterCommit();
    if (m_args.deleteSource)
        m_file.removeAfterImport([this](const QString& line) { m_context.Do_Log(line); });
    buildRecords();
    m_refusals->report();
    showProgress(m_texts.complete);
    return true;
}

void PluImport::readSettings()
{
    // Every call of the library reads its settings anew, and the shop's code
    // page with them, before any file is read: the host file, the names in
    // the settings files and the check of every text follow it.
    m_context.GetDefualtSettingValues();
    m_settings = m_context.settings();
}

bool PluImport::openLayout()
{
    ConvertContext& c = m_context;
    QString error;
    const QString descriptor = c.DescriptorPath();
    const std::optional<QStringList> columns = descriptorColumns(descriptor, &error);
    if (!columns) {
        c.ShowError(QStringLiteral("ReadKVZFixedDescFile(%1)").arg(descriptor), error);
        return false;
    }
    if (!c.OpenDBConn(true))
        return false;
    const FieldLayout::LoadResult loaded = m_layout.LoadFieldItems(c.mainDb(), *columns);
    if (!loaded.ok || m_layout.isEmpty()) {
        c.ShowError(QStringLiteral("LoadFieldItems()"),
                    loaded.ok ? QStringLiteral("The host-file layout (CONVERT_FILE_FORMAT, file 37) holds no items.")
                              : loaded.error);
        return false;
    }
    m_highestColumn = loaded.highestColumn;
    c.barInfo().ReadDBBarInfo(c.mainDb());
    return true;
}

void PluImport::openProgress()
{
    m_progress = m_args.showStatForm ? m_hooks.progress : nullptr;
    if (m_progress && m_context.OpenLngDBConn(true))
        m_texts = ProgressTexts::load(m_context);
}

void PluImport::showProgress(const QString& text) const
{
    if (m_progress)
        m_progress->setText(text);
}

bool PluImport::prepareWriting()
{
    ConvertContext& c = m_context;
    if (m_settings.TXTFileType) {
        const std::optional<QChar> separator = m_settings.separator();
        if (!separator) {
            c.ShowError(kSource, QStringLiteral("The separator of delimited host files (DivisionFlag \"%1\") is not a "
                                                "character code.")
                                     .arg(m_settings.DivisionFlag));
            return false;
        }
        m_separator = *separator;
    }
    QString error;
    m_writer.emplace(c.mainDb());
    if (!m_writer->prepare(m_layout, &error)) {
        c.ShowError(QStringLiteral("WritePLUTextFields"), error);
        return false;
    }
    // Values are checked as the scale record needs them, by the root's PLU
    // descriptor and the scales' settings.
    m_pluRecord = std::make_unique<records::PluRecordLayout>();
    const MainSettings main = MainSettings::read(c.MainIniPath());
    records::CodecSettings codec;
    codec.PriceDecimalPlace = main.priceDecimalPlace;
    codec.WeightDecimalPlace = main.weightDecimalPlace;
    if (const auto failure =
            m_pluRecord->load(c.RootFolder(), main.setLanguageCodepage, main.langeCodepageToConvert, codec)) {
        c.ShowError(failure->source, failure->description);
        return false;
    }
    return true;
}

bool PluImport::begin(db::Transaction& tx)
{
    ConvertContext& c = m_context;
    db::Database& db = c.mainDb();
    if (!tx.isActive()) {
        c.ShowError(kSource, db.lastError());
        return false;
    }
    m_cleared = m_args.fullData && m_settings.ClearDataWhenStartImport == 1;
    if (m_cleared && !db.exec(QStringLiteral("DELETE FROM PLU"))) {
        c.ShowError(QStringLiteral("GetDBData(delete from PLU;)"), db.lastError());
        return false;
    }
    if (m_background) {
        const QString line = QStringLiteral(",Start to import,") + m_args.source + QStringLiteral(",,,");
        if (m_args.fullData)
            c.LogFullImportStart(line);
        else
            c.LogUpdateImportStart(line);
    }
    return true;
}

std::optional<HostLines> PluImport::readLines()
{
    ConvertContext& c = m_context;
    QString error;
    const std::optional<QByteArray> bytes = m_file.readAll(&error);
    if (!bytes) {
        c.ShowError(kSource, QStringLiteral("%1: %2").arg(m_args.source, error));
        return std::nullopt;
    }
    std::optional<HostText::Decoded> decoded = HostText::decode(*bytes, &error);
    if (!decoded) {
        c.ShowError(kSource, QStringLiteral("%1 is no host text file: %2. Nothing of it was imported%3.")
                                 .arg(m_args.source, error, m_pointer.whenRefused()));
        return std::nullopt;
    }
    m_read.delimited = m_settings.TXTFileType;
    m_read.separator = m_separator;
    m_read.startLineNo = m_settings.StartLineNo;
    m_read.columns = m_highestColumn;
    m_pointer.placeReading(m_keys, m_read);
    // Delimited lines are cut into cells where they are converted.
    m_read.cellsLater = true;
    HostLines lines = HostPluFile::read(decoded->text, m_read);
    m_summary.total = lines.total;
    m_summary.pointer = lines.pointer;
    m_summary.incompleteLeft = lines.incompleteLeft;
    return lines;
}

bool PluImport::holdsAnyLine(const HostLines& lines) const
{
    return m_read.delimited ? lines.total > 0 : !lines.rows.empty();
}

bool PluImport::writeLines(std::vector<HostLine> lines)
{
    ConvertContext& c = m_context;
    RowOptions options;
    options.delimited = m_settings.TXTFileType;
    options.background = m_background;
    options.linkMG = m_args.linkMG;
    options.settings = m_settings;
    options.keys = m_keys;
    HostLineConversion::Scripts scripts = m_background ? m_hooks.scripts : HostLineConversion::Scripts();
    auto conversion = std::make_unique<HostLineConversion>(m_layout, c.barInfo(), std::move(options), m_read,
                                                           m_writer->columns(), std::move(m_pluRecord), scripts);
    tell(conversion->takeNotes());
    m_refusals.emplace(c, m_args.source, m_summary);

    TimedYield yield;
    const qint64 count = static_cast<qint64>(lines.size());
    qint64 taken = 0;
    LinesConvertedAhead ahead(std::move(conversion), std::move(lines));
    while (const ConvertedLine* line = ahead.next()) {
        tell(line->notes);
        m_summary.scriptFailures += line->scriptFailures;
        if (!write(*line))
            return false;
        ++m_summary.lines;
        ++taken;
        if ((yield() || taken == count) && m_progress) {
            // Delimited rows count from 1; fixed-width lines from 0, shown from 1.
            const qint64 current = m_read.delimited ? taken : line->number + 1;
            m_progress->setText(m_texts.rowText(m_summary.total, current));
        }
    }
    return true;
}

void PluImport::tell(const std::vector<ConversionNote>& notes) const
{
    for (const ConversionNote& note : notes) {
        if (note.failure)
            m_context.ShowError(note.source, note.text);
        else
            m_context.Do_Log(note.text);
    }
}

bool PluImport::write(const ConvertedLine& line)
{
    QString why;
    switch (m_writer->write(line.row, &why)) {
    case PluRowWriter::Outcome::Inserted:
        ++m_summary.inserted;
        break;
    case PluRowWriter::Outcome::Updated:
        ++m_summary.updated;
        break;
    case PluRowWriter::Outcome::Unchanged:
        // Still without its record, it is still not sent.
        ++m_summary.unchanged;
        break;
    case PluRowWriter::Outcome::NotWritten:
        ++m_summary.notWritten;
        m_refusals->lineLeftOut(line.fileLine, why);
        return true;
    case PluRowWriter::Outcome::Refused:
        ++m_summary.refused;
        m_refusals->lineLeftOut(line.fileLine, why);
        return true;
    case PluRowWriter::Outcome::Failed:
        m_context.ShowError(QStringLiteral("WritePLUTextFields"),
                            QStringLiteral("Line %1 of %2: %3. Nothing of this import was written.")
                                .arg(line.fileLine)
                                .arg(m_args.source, why));
        return false;
    }
    m_written.emplace_back(line.row.row.pluNo, line.fileLine);
    return true;
}

bool PluImport::completeTable(bool anyLine)
{
    ConvertContext& c = m_context;
    // An emptied table is replaced by the file's rows; a file that holds
    // lines of which none could be written (another separator, say) would
    // leave the shop without PLUs.
    if (m_cleared && anyLine && m_summary.inserted + m_summary.updated == 0) {
        c.ShowError(kSource, QStringLiteral("None of the lines of the full-data file %1 could be imported (the error "
                                            "log names each); PLU was not emptied and stays as it was.")
                                 .arg(m_args.source));
        return false;
    }
    QString error;
    if (m_settings.RebuildDept && !records::MainGroupRows::ReBuildMG(c.mainDb(), &error))
        c.ShowError(QStringLiteral("ReBuildMG()"), error);
    return true;
}

bool PluImport::commit(db::Transaction& tx)
{
    ConvertContext& c = m_context;
    if (!tx.commit()) {
        c.ShowError(kSource, c.mainDb().lastError());
        return false;
    }
    if (m_summary.scriptFailures > 0) {
        c.Do_Log(QStringLiteral("%1 conversion script calls failed in %2; their texts stayed as read.")
                     .arg(m_summary.scriptFailures)
                     .arg(m_args.source));
    }
    return true;
}

void PluImport::buildRecords()
{
    showProgress(m_texts.creatingData);
    // The rebuild runs on its own connection: ours is idle after the commit.
    if (!m_hooks.createPLUData)
        return;
    m_hooks.createPLUData();
    // A PLU whose record could not be built is not sent: the run did not
    // bring it to the scales, and says so.
    // One pass over the table finds them; a lookup per written line would
    // cost as much as writing it.
    std::unordered_set<qint32> unbuilt;
    db::Statement empty = m_context.mainDb().prepare(
        QStringLiteral("SELECT PLU_No, KVZBinData FROM PLU WHERE KVZBinData IS NULL OR length(KVZBinData) = 0"));
    while (empty.step()) {
        if (records::FieldCodec::textOf(empty.column(1)).isEmpty())
            unbuilt.insert(static_cast<qint32>(empty.columnInt64(0)));
    }
    for (const auto& [pluNo, fileLine] : m_written) {
        if (unbuilt.contains(pluNo))
            m_refusals->recordNotBuilt(fileLine, pluNo);
    }
}

} // namespace zd::morph
