#include "conversion/morph/PluImport.h"

#include "conversion/morph/ConvertContext.h"
#include "common/ListDescriptor.h"
#include "conversion/morph/ConvertProgress.h"
#include "conversion/morph/HostPluFile.h"
#include "conversion/morph/HostSource.h"
#include "conversion/morph/PluRowWriter.h"
#include "conversion/morph/TimedYield.h"
#include "exchange/records/MainGroupRows.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>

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
    QString text = codepage::fromAnsi(*bytes);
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
    const HostLines lines = HostPluFile::read(text, read);
    text.clear();
    summary.total = lines.total;
    summary.pointer = lines.pointer;
    summary.incompleteLeft = lines.incompleteLeft;

    PluRowConverter::ScriptHook script;
    if (background && hooks.scripts)
        script = hooks.scripts(layout, &summary.scriptFailures);

    RowOptions options;
    options.delimited = settings.TXTFileType;
    options.background = background;
    options.linkMG = args.linkMG;
    options.settings = settings;
    options.keys = keys;
    PluRowConverter converter(layout, c.barInfo(), options, script,
                              [&c](const QString& source, const QString& description) { c.ShowError(source, description); });

    TimedYield yield;
    QString firstRefusal;
    for (size_t i = 0; i < lines.rows.size(); ++i) {
        const HostLine& line = lines.rows[i];
        const PluRow row = settings.TXTFileType ? converter.convertCells(line.cells) : converter.convertLine(line.text);
        QString why;
        switch (writer.WritePLUTextFields(layout, row, &why)) {
        case PluRowWriter::Outcome::Inserted: ++summary.inserted; break;
        case PluRowWriter::Outcome::Updated: ++summary.updated; break;
        case PluRowWriter::Outcome::NotWritten:
            ++summary.notWritten;
            c.LogError(QStringLiteral("WritePLUTextFields:    line %1 of %2 is not written: %3")
                           .arg(line.number).arg(args.source, why));
            break;
        case PluRowWriter::Outcome::Refused:
            ++summary.refused;
            c.LogError(QStringLiteral("WritePLUTextFields:    line %1 of %2 is not written: %3")
                           .arg(line.number).arg(args.source, why));
            if (firstRefusal.isEmpty())
                firstRefusal = why;
            break;
        case PluRowWriter::Outcome::Failed:
            c.ShowError(QStringLiteral("WritePLUTextFields"),
                        QStringLiteral("Line %1 of %2: %3. Nothing of this import was written.")
                            .arg(line.number).arg(args.source, why));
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
    if (!tx.commit()) {
        c.ShowError(kSource, db.lastError());
        return summary;
    }
    summary.ok = true;
    if (summary.refused > 0) {
        c.ShowError(QStringLiteral("WritePLUTextFields"),
                    QStringLiteral("%1 lines of %2 were not written (the first: %3); the error log names each.")
                        .arg(summary.refused).arg(args.source, firstRefusal));
    }
    if (summary.scriptFailures > 0) {
        c.Do_Log(QStringLiteral("%1 conversion script calls failed in %2; their texts stayed as read.")
                     .arg(summary.scriptFailures).arg(args.source));
    }

    // Only now, with the rows in the table, does the pointer pass them.
    if (background &&
        !ini::writeString(c.ConvertIniPath(), QStringLiteral("Global"), QStringLiteral("FileLineFlag"),
                          QString::number(lines.pointer))) {
        c.ShowError(kSource, QStringLiteral("The resume pointer cannot be written to %1.").arg(c.ConvertIniPath()));
    }
    if (args.deleteSource)
        source.removeAfterImport([&c](const QString& line) { c.Do_Log(line); });

    if (progress)
        progress->setText(texts.creatingData);
    // The rebuild runs on its own connection: ours is idle after the commit.
    if (hooks.createPLUData)
        hooks.createPLUData();
    if (progress)
        progress->setText(texts.complete);
    return summary;
}

} // namespace zd::morph
