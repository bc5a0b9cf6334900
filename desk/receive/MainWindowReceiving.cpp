/*
 * Connects the main window to the received-PLU window and to the two PLU file imports. The object
 * is a named child of the main window, which is how find reaches it again. Function members such
 * as openFileName and readPlus stand between this code and the dialogs, the scale link and the
 * printing program, so a caller can replace them. Both imports pass their work to runImport, which
 * shows the progress, refreshes the PLU list and tells the result.
 */
#include "desk/receive/MainWindowReceiving.h"

#include "common/LanguageTexts.h"
#include "common/ProgressTexts.h"
#include "common/WindowPlacement.h"
#include "common/frmStatusprocess.h"
#include "desk/Program.h"
#include "desk/main/MainMessages.h"
#include "desk/main/MainWindow.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/receive/PluFileImport.h"
#include "exchange/records/PluFieldCheck.h"
#include "scaledialogs/KitScalePicker.h"
#include "exchange/link/KVZTCP.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

namespace zd::desk {
namespace {

// The object name is the key by which find recognises the child, so the constructor and find must
// use the same one.
const char* const kObjectName = "MainWindowReceiving";

// "dat (*.dat)|*.dat|All File (*.*)|*.*" as the file dialog writes it.
QString dialogFilter(const QString& filter)
{
    // The example above splits into four parts; parts 0 and 2 are kept and joined to "dat
    // (*.dat);;All File (*.*)". The bare patterns can go, since Qt reads the pattern from the
    // brackets in each name.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Stepping by two takes the names alone, and i + 1 < size drops a last name that has no
    // pattern after it.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i];
    return out.join(QStringLiteral(";;"));
}

} // namespace

MainWindowReceiving* MainWindowReceiving::attach(MainWindow& window)
{
    // A second call returns the object already there, so a main window gets one receiving side
    // however often it is attached.
    if (MainWindowReceiving* existing = find(window))
        return existing;
    // The constructor makes the main window the parent, and Qt deletes this object with it.
    return new MainWindowReceiving(window);
}

MainWindowReceiving* MainWindowReceiving::find(const MainWindow& window)
{
    // Searching direct children alone keeps a like-named object deeper in the window's tree from
    // being found.
    return window.findChild<MainWindowReceiving*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
}

MainWindowReceiving::MainWindowReceiving(MainWindow& window) : QObject(&window), m_window(window)
{
    setObjectName(QString::fromLatin1(kObjectName));
    // The default open dialog, starting in the program's root folder. It reads the folder when
    // called, not when it is set.
    openFileName = [this](const QString& filter) {
        return QFileDialog::getOpenFileName(&m_window, QString(), m_window.program().rootFolder, dialogFilter(filter));
    };
}

// m_received is a QPointer: a window already deleted elsewhere reads as null here, and deleting
// null does nothing.
MainWindowReceiving::~MainWindowReceiving()
{
    // The window has no owner: it goes with the main window's receiving side.
    delete m_received.data();
}

// Makes the picker on first use and keeps it for later calls. The pointer returned stays owned by
// this object.
kitlib::KitScalePicker* MainWindowReceiving::kitPicker()
{
    if (!m_defaultPicker)
        m_defaultPicker = std::make_unique<kitlib::KitScalePicker>();
    // User name and parent are set again on every call, since the user or the visible window may
    // have changed since the last one.
    m_defaultPicker->setUserName(m_window.program().userName);
    // Opened from the received-PLU window, the picker opens over it.
    m_defaultPicker->setParent(m_received && m_received->isVisible() ? static_cast<QWidget*>(m_received.data())
                                                                      : static_cast<QWidget*>(&m_window));
    return m_defaultPicker.get();
}

// Gathers what the received-PLU window needs from outside: a member that was set wins, otherwise a
// default is put in. The result is handed over when the window is made, so a member replaced later
// takes effect with the next window.
ReceiveServices MainWindowReceiving::services()
{
    ReceiveServices s;
    s.picker = picker ? picker : kitPicker();
    MainWindow* window = &m_window;
    s.readPlus = readPlus;
    if (!s.readPlus) {
        // The link is asked for at the time of the read, not now, and without one the read does
        // nothing.
        s.readPlus = [window](const QString& list, bool clear) {
            if (zoltlink::KVZTCP* kvz = window->kvz())
                kvz->RDFPLU(list, clear);
        };
    }
    s.saveFileName = saveFileName;
    if (!s.saveFileName) {
        // It captures this rather than m_received, because services runs before m_received is
        // assigned; by the time of the export the member holds the window that owns the dialog.
        s.saveFileName = [this](const QString& proposed) {
            const QString start = m_window.program().rootFolder + u'/' + proposed;
            return QFileDialog::getSaveFileName(m_received, QString(), start, QStringLiteral("CSV (*.csv)"));
        };
    }
    s.startProgram = startProgram;
    if (!s.startProgram)
        s.startProgram = [](const QString& path) {
            // A path that is missing or not executable gives false without a start. The program
            // runs detached, so true means that it started, not that it finished.
            return QFileInfo(path).isExecutable() && QProcess::startDetached(path, {});
        };
    s.refreshPluList = [window] { window->RefreshPLUList(); };
    return s;
}

// Either brings the open window forward or builds a new one. Deleting a hidden window also nulls
// the QPointer, which is what leads into the building branch below.
void MainWindowReceiving::ShowReceivedPlus()
{
    // A window closed by the user is gone; the next one starts afresh.
    if (m_received && !m_received->isVisible())
        delete m_received.data();
    if (!m_received) {
        // The window is built on the workspace's query page, so without a workspace or that page
        // nothing is opened.
        PluWorkspace* plu = m_window.pluWorkspace();
        if (!plu || !plu->pageQuery())
            return;
        // No owner: the window lives beside the main window, not above it.
        m_received = new frmReceivePLUData(m_window.program(), *plu->pageQuery(), services());
        // Centred just once, when made; a window that is already open keeps the place the user
        // gave it.
        WindowPlacement::centreOver(m_received, &m_window);
    }
    m_received->show();
    m_received->raise();
    m_received->activateWindow();
    // Its pickers open over it: one over the main window brings the main
    // window up in front of it, and there the main window stays.
    if (m_defaultPicker)
        m_defaultPicker->setParent(m_received);
}

namespace {

// What an import of a PLU file tells beside its own error: the lines it
// refused, each in the daily log, the first ones in the message unless the
// error lists them already.
QStringList importLines(Program& program, const QString& file, const PluFileImport::Outcome& outcome)
{
    // The order of the result is the error, then the problems, then the refused lines. It is empty
    // when there is nothing to tell, and runImport then reports plain success.
    QStringList lines = outcome.problems;
    for (const QString& line : outcome.refused)
        program.log.Do_Log(QStringLiteral("%1: not imported: %2").arg(file, line));
    // Finding the first refused line inside the error is taken as the sign that the error already
    // lists them.
    if (!outcome.refused.isEmpty() && !outcome.error.contains(outcome.refused.front())) {
        const QString head = program.texts ? program.texts->GetLangString(QStringLiteral("Global"),
                                                                           QStringLiteral("msgImportLinesRefused"))
                                           : QString();
        lines << head.arg(outcome.refused.size()) + QLatin1Char('\n')
                + records::PluFieldCheck::shortList(outcome.refused);
    }
    // Prepended last so that the error leads, whatever was collected before it.
    if (!outcome.error.isEmpty())
        lines.prepend(outcome.error);
    return lines;
}

} // namespace

// Runs work with a step callback and an error text to fill. The texts come from the Global section
// by the given keys and are empty when no texts are loaded. The error may be filled although work
// returns true: it then holds remarks on an import that was done.
bool MainWindowReceiving::runImport(const QString& file, const char* title, const char* done, const char* current,
                                    const char* total,
                                    const std::function<bool(const std::function<void(int, int)>&, QString*)>& work)
{
    Program& program = m_window.program();
    auto global = [&program](const char* key) {
        return program.texts ? program.texts->GetLangString(QStringLiteral("Global"), QString::fromLatin1(key))
                             : QString();
    };
    ProgressTexts texts;
    texts.title = global(title);
    texts.done = global(done);
    texts.currentLabel = global(current);
    texts.totalLabel = global(total);
    texts.file = file;
    frmStatusprocess progress(program.texts ? program.texts->GetLangString(QStringLiteral("frmStatusprocess"),
                                                                           QStringLiteral("cmdExit"))
                                            : QString(),
                              QColor(), &m_window);
    // The progress is started by the first step, because the total is first known there. An import
    // that fails before writing anything therefore does not start it.
    bool started = false;
    QString error;
    const bool ok = work(
        [&](int n, int count) {
            // The count of the first call sets the range; later calls just move the position.
            if (!started) {
                progress.start(texts, 1, count);
                started = true;
            }
            progress.step(n);
        },
        &error);
    // Reached on success and failure alike, and also when no step was ever reported.
    progress.finish();
    // The list is read again after a failure too. Below, a text always gives a warning, with the
    // success text in front if the import was done; success without a text gives plain
    // information, and failure without one shows no box.
    m_window.RefreshPLUList();
    // Done with something to tell: both in one box, what was done first.
    if (!error.isEmpty())
        MainMessages::warning(&m_window, ok ? texts.done + QStringLiteral("\n\n") + error : error);
    else if (ok)
        MainMessages::information(&m_window, texts.done);
    return ok;
}

void MainWindowReceiving::ImportPLUCsv()
{
    // A file dialog that was cancelled, a name of blanks and an unset openFileName all give an
    // empty name and end the import quietly.
    const QString file = openFileName ? openFileName(QStringLiteral("CSV (*.csv)|*.csv")).trimmed() : QString();
    if (file.isEmpty())
        return;
    Program& program = m_window.program();
    // runImport calls the lambda before it returns, so capturing the local file and program by
    // reference holds.
    runImport(file, "msgImportPLUFromCSV", "msgImportPLUFromCSVSuccess", "msgPLUToCSVCurrentRecord",
              "msgPLUToCSVTotalRecord", [&](const std::function<void(int, int)>& step, QString* error) {
                  PluFileImport import(program);
                  // The import type is read from the settings at this moment, unlike the
                  // scale-record import, where it is fixed.
                  const PluFileImport::Outcome outcome =
                      import.ImportPLUDataFromCSV(file, program.settings.setImportType, step);
                  *error = importLines(program, file, outcome).join(QStringLiteral("\n\n"));
                  return outcome.ok;
              });
}

void MainWindowReceiving::ImportPLUDat()
{
    const QString file =
        openFileName ? openFileName(QStringLiteral("dat (*.dat)|*.dat|All File (*.*)|*.*")).trimmed() : QString();
    if (file.isEmpty())
        return;
    Program& program = m_window.program();
    // Passing type 0 below also means that a single refused line stops the whole import, with PLU
    // left as it was.
    runImport(file, "msgImportPLUFromDAT", "msgImportPLUFromDATSuccess", "msgPLUToDATCurrentRecord",
              "msgPLUToDATTotalRecord", [&](const std::function<void(int, int)>& step, QString* error) {
                  PluFileImport import(program);
                  // The scale-record file always replaces the PLUs.
                  const PluFileImport::Outcome outcome = import.ImportPLUFromDAT(file, 0, step);
                  *error = importLines(program, file, outcome).join(QStringLiteral("\n\n"));
                  return outcome.ok;
              });
}

} // namespace zd::desk
