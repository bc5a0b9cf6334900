/*
 * Writes one scale's received PLUs to a CSV file, and loads such a file into PLU before rebuilding
 * the scale records. Both transfers run inside a CsvSession: open() claims the context's busy flag
 * and opens both database connections, and the destructor gives them back on each return. The
 * export goes from the chosen address through the descriptor's columns and the RC_PLU rows to one
 * joined text, written in a single call. The import parses the whole file, writes its lines and
 * then starts the record run. In both, the PLU descriptor must be read first, because it decides
 * which columns count.
 */
#include "exchange/link/PluCsvTransfer.h"

#include "common/FileHelpers.h"
#include "common/Schema.h"
#include "common/SqlHelpers.h"
#include "common/frmStatusprocess.h"
#include "exchange/link/Exchange.h"
#include "exchange/records/PluDescriptors.h"
#include "exchange/records/PluCsv.h"
#include "exchange/records/PluCsvImport.h"
#include "exchange/records/PluFieldCheck.h"
#include "exchange/link/ScaleRead.h"
#include "exchange/records/PluRecordRun.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "scaledialogs/clsScaleSelect.h"

#include <QDateTime>
#include <QFile>

namespace zd::zoltlink {
namespace {

// Both values are kept per thread: a chooser set on one thread is not seen by an export on
// another, and lastExportFile() answers for the calling thread.
thread_local PluCsvTransfer::ScaleChooser g_chooser;
thread_local QString g_lastExport;

QString pickOneScale()
{
    if (g_chooser)
        return g_chooser();
    // The picker gives its scales as a text separated by semicolons; section() keeps the part
    // before the first one, so "a;b" gives "a". A cancelled picker gives an empty text, which the
    // export takes as a choice not to export.
    kitlib::clsScaleSelect picker;
    picker.m_iDeptID = -1;
    picker.m_bMultiSelect = false;
    picker.Show();
    return picker.m_bCancel ? QString() : picker.m_strScales.section(u';', 0, 0);
}

// Opens what a CSV method needs and closes it again on every way out.
class CsvSession {
public:
    CsvSession(LinkContext& context, QString source) : m_context(context), m_source(std::move(source)) {}
    ~CsvSession()
    {
        // The window goes before the connections are closed, and exists only if window() was
        // called.
        if (m_window)
            m_window->close();
        delete m_window;
        // Without this test, a session refused because another exchange is running would close
        // that exchange's connections and clear its busy flag.
        if (m_opened) {
            m_context.OpenDBConn(false);
            m_context.OpenLngDBConn(false);
            m_context.busy = false;
        }
    }

    bool open()
    {
        if (m_context.busy) {
            report(QStringLiteral("An exchange with the scales is still running; try again when it has ended."));
            return false;
        }
        m_context.GetDefualtSettingValues();
        m_context.busy = true;
        // Set before the connections are tried, so that the destructor also cleans up when the
        // first opens and the second does not.
        m_opened = true;
        return m_context.OpenDBConn(true) && m_context.OpenLngDBConn(true);
    }

    ProgressTexts texts(const char* title, const char* done, const QString& file)
    {
        const QString global = QStringLiteral("Global");
        ProgressTexts t;
        t.title = m_context.GetLangString(global, QString::fromLatin1(title));
        t.done = m_context.GetLangString(global, QString::fromLatin1(done));
        t.currentLabel = m_context.GetLangString(global, QStringLiteral("msgPLUToCSVCurrentRecord"));
        t.totalLabel = m_context.GetLangString(global, QStringLiteral("msgPLUToCSVTotalRecord"));
        t.file = file;
        return t;
    }

    // Made on first use, so a call that ends early shows no progress window. The session keeps
    // ownership; callers hold the reference only while the session lives.
    frmStatusprocess& window()
    {
        if (!m_window)
            m_window = new frmStatusprocess(m_context.GetLangString(QStringLiteral("frmStatusprocess"),
                                                                    QStringLiteral("cmdExit")));
        return *m_window;
    }

    // The PLU descriptor, read after the status descriptor it needs.
    bool descriptor(records::KVZDescTable& desc)
    {
        records::PluDescriptors plu;
        if (const auto error = plu.read(m_context.RootFolder())) {
            error->reportTo(m_context.reporter());
            return false;
        }
        // Moved out because plu ends with this call. On failure, desc stays as the caller passed
        // it.
        desc = std::move(plu.desc);
        return true;
    }

    void report(const QString& description) { m_context.ShowError(m_source, description); }
    LinkContext& context() { return m_context; }

private:
    LinkContext& m_context;
    QString m_source;
    bool m_opened = false;
    frmStatusprocess* m_window = nullptr;
};

// A table or column that the schema does not know counts as not text.
bool isTextColumn(const QString& table, const QString& column)
{
    const schema::Table* t = schema::findTable(table);
    const schema::Column* c = t ? t->column(column) : nullptr;
    return c && c->kind == schema::ColumnKind::Text;
}

} // namespace

void PluCsvTransfer::setScaleChooser(ScaleChooser chooser)
{
    g_chooser = std::move(chooser);
}

QString PluCsvTransfer::lastExportFile()
{
    return g_lastExport;
}

bool PluCsvTransfer::ExportPLUDataToCSV(LinkContext& context)
{
    CsvSession session(context, QStringLiteral("ExportPLUDataToCSV()"));
    // The busy flag is held from here on, so also while the user is still choosing a scale; a
    // cancelled choice releases it through the destructor.
    if (!session.open())
        return false;
    // The scale is chosen in the picker's window, and unattended work has
    // nobody to answer it.
    if (LinkContext::backgroundBuild() && !g_chooser) {
        session.report(QStringLiteral("The scale of the export is chosen in a window, which the background build "
                                      "does not show."));
        return false;
    }
    const QString address = pickOneScale();
    if (address.isEmpty())
        return true;
    const QDateTime now = Clock::now();
    const QString file = paths::join(context.RootFolder(), QStringLiteral("PLU") + address + u'_'
                                                               + now.toString(QStringLiteral("yyyyMMdd_HHmmss"))
                                                               + QStringLiteral(".CSV"));
    records::KVZDescTable desc;
    if (!session.descriptor(desc))
        return false;
    const QString table = QStringLiteral("RC_PLU");
    const QStringList columns = records::PluCsv::ColumnList(context.mainDb(), table, desc);
    if (columns.isEmpty()) {
        session.report(QStringLiteral("The PLU descriptor names no column of RC_PLU."));
        return false;
    }
    // Both lists follow the order of the columns: the value at position i of a row belongs to
    // columns[i] in the header line and to textColumns[i] in ExportLine.
    QStringList quoted;
    QList<bool> textColumns;
    for (const QString& c : columns) {
        quoted << SqlHelpers::quoteName(c);
        textColumns << isTextColumn(table, c);
    }
    // Column names cannot be bound, so they are quoted into the statement, while the address is
    // bound. A failed query and an empty result both end the export before a window or a file is
    // made.
    const auto rows = context.GetDBData(
        QStringLiteral("SELECT %1 FROM RC_PLU WHERE SC_IP = ? ORDER BY PLU_No").arg(quoted.join(u',')), {address});
    if (!rows || rows->recordCount() == 0)
        return false;

    frmStatusprocess& window = session.window();
    window.start(session.texts("msgExportPLUToCSV", "msgExportPLUToCSVSuccess", file), 1, rows->recordCount());
    // The header comes first, so three PLUs give four lines; the join puts line breaks between
    // them and none after the last.
    QStringList lines{columns.join(records::PluCsv::kSeparator)};
    int n = 0;
    for (const QVariantList& row : rows->rows()) {
        lines << records::PluCsv::ExportLine(row, textColumns);
        window.step(++n);
    }
    QString error;
    if (!FileHelpers::WriteTextToFile(lines.join(QStringLiteral("\r\n")), file, &error)) {
        session.report(error);
        return false;
    }
    // Set only after the write succeeded; a failed or cancelled export leaves the name of the one
    // before.
    g_lastExport = file;
    context.Do_Log(QStringLiteral("ExportPLUDataToCSV: %1 PLU(s) of %2 written to %3").arg(n).arg(address, file));
    window.finish();
    return true;
}

bool PluCsvTransfer::ImportPLUDataFromCSV(LinkContext& context, const QString& fileName, qint16 importType)
{
    if (fileName.trimmed().isEmpty())
        return false;
    CsvSession session(context, QStringLiteral("ImportPLUDataFromCSV(%1,%2)").arg(fileName).arg(importType));
    if (!session.open())
        return false;
    records::KVZDescTable desc;
    if (!session.descriptor(desc))
        return false;
    const records::FieldCodec codec(context.codec(), ScaleRead::DecodeSettings(context));
    const records::PluFieldCheck check(desc, codec);
    // The import is given a pointer to check, which in turn is built on desc and codec, so these
    // must be declared before it and outlive it.
    records::PluCsvImport import(context.mainDb(), desc, &check);
    QString error;
    // The writing refuses lines too (a new PLU without a price): the log
    // names them all once the file is done with.
    const auto logRefused = [&] {
        for (const QString& line : import.refused())
            context.Do_Log(QStringLiteral("ImportPLUDataFromCSV: %1: not imported: %2").arg(fileName, line));
    };
    // A file that fails here has not reached write(), so PLU is untouched; lines refused up to
    // that point are still logged.
    if (!import.parse(records::BoundedLines::read(fileName), &error)) {
        logRefused();
        session.report(error);
        return false;
    }

    frmStatusprocess& window = session.window();
    const ProgressTexts texts = session.texts("msgImportPLUFromCSV", "msgImportPLUFromCSVSuccess", fileName);
    window.start(texts, 1, import.recordCount());
    // The result is held back until the refused lines are logged, because write() can add to them
    // and they belong in the log whether or not it succeeds.
    const bool written = import.write(importType, [&window](int n, int) { window.step(n); }, &error);
    logRefused();
    if (!written) {
        session.report(error);
        return false;
    }
    // Refused lines do not fail the import: they are reported together here, and the rebuild still
    // follows.
    if (!import.refused().isEmpty())
        session.report(QStringLiteral("%1 line(s) of %2 were not imported:\n%3")
                           .arg(import.refused().size())
                           .arg(fileName, records::PluFieldCheck::shortList(import.refused())));
    window.setMessage(context.GetLangString(QStringLiteral("Global"), QStringLiteral("msgCreatePLUDate"))
                      + QStringLiteral("..."));
    window.hideBar();
    records::PluRecordRun run;
    run.yield = YieldToEvents;
    // The return value depends on this run alone once the lines are written: the import is logged
    // even when the rebuild did not complete, and the caller then gets false.
    const bool built = run.CreatePLUData(context.mainDb(), context.codec(), context.reporter(), context.RootFolder(),
                                         QStringLiteral("ALL"))
                           .records.completed;
    context.Do_Log(QStringLiteral("ImportPLUDataFromCSV: %1 PLU line(s) of %2 imported (type %3).")
                       .arg(import.recordCount())
                       .arg(fileName)
                       .arg(importType));
    window.finish();
    return built;
}

} // namespace zd::zoltlink
