/*
 * The window of the received PLUs: it lists RC_PLU page by page and starts reading, applying,
 * exporting and printing. The page query fills m_model and works with m_pageNo and m_pageCount,
 * which the page boxes and buttons then show. Filters and header sorting take effect through
 * SelectReset, while GoToPage repeats the current list at another page. Applying and exporting are
 * done by ReceivedPluApply and ReceivedPluExport; this class picks the scale, shows progress and
 * reports the outcome. The functions in m_services come from the caller and are tested before use,
 * as one may be unset.
 */
#include "desk/receive/frmReceivePLUData.h"

#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/Named.h"
#include "common/PluPageModel.h"
#include "common/PluPageQuery.h"
#include "common/ProgressTexts.h"
#include "common/frmStatusprocess.h"
#include "desk/Program.h"
#include "common/GridLayout.h"
#include "desk/main/MainMessages.h"
#include "desk/receive/ReceivedPluExport.h"
#include "desk/receive/ReceivedPluFilters.h"
#include "scaledialogs/ScaleListBuilder.h"
#include "scaledialogs/ScalePicker.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace zd::desk {
namespace {

// A push button in a dialog is auto-default unless told otherwise and would take the Enter key
// while it has the focus. Switching that off leaves Enter to cmdSelectReset.
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = named(new QPushButton(parent), name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The order of the steps matters: the model must exist before buildWidgets gives it to the table,
// the widgets before the translator walks over them, and the filters and columns are set up before
// the first page is loaded.
frmReceivePLUData::frmReceivePLUData(Program& program, PluPageQuery& pageQuery, ReceiveServices services,
                                     QWidget* parent)
    : QDialog(parent), m_program(program), m_query(pageQuery), m_services(std::move(services))
{
    setObjectName(QStringLiteral("frmReceivePLUData"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Closing only hides the window; the object lives until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_model = std::make_unique<PluPageModel>(program.fieldTable);
    m_model->setPriceDecimals(program.settings.priceDecimalPlace);
    buildWidgets();
    if (program.texts)
        FormTranslator::SetFormLangString(this, *program.texts, FormLook::fromSettings(program.settings));

    // A fresh window starts on page 0 of 0; the list raises it to 1.
    m_pageNo = qMin(qMax(m_pageNo, 1), m_pageCount);
    FillScaleFilter();
    FillMGFilter();
    LoadGridLayout();
    LoadReceivedList();
}

// Defined here, where PluPageModel and frmStatusprocess are complete types, as m_model and
// m_progress need for deleting what they own.
frmReceivePLUData::~frmReceivePLUData() = default;

// Creates the controls, lays them out and connects them. No captions are set here; the constructor
// runs the translator over the finished window.
void frmReceivePLUData::buildWidgets()
{
    wndRevPLU = named(new QTableView(this), "wndRevPLU");
    wndRevPLU->setModel(m_model.get());
    wndRevPLU->setSelectionBehavior(QAbstractItemView::SelectRows);
    wndRevPLU->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wndRevPLU->horizontalHeader()->setSectionsClickable(true);
    wndRevPLU->horizontalHeader()->setSectionsMovable(true);
    // As in the PLU list: whole rows are selected, the headings stay plain.
    wndRevPLU->horizontalHeader()->setHighlightSections(false);
    // The order the user sets by the headers enters the list at the next Reset.
    connect(wndRevPLU->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // With Ctrl held the click is passed on as such, so the model can tell it from a plain
        // one. The header has a single arrow, so it shows just the first sort column even when the
        // model holds several.
        m_model->clickHeader(section, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        const QList<PluSortColumn>& sort = m_model->sortColumns();
        QHeaderView* header = wndRevPLU->horizontalHeader();
        header->setSortIndicatorShown(!sort.isEmpty());
        if (!sort.isEmpty())
            header->setSortIndicator(sort.first().field, sort.first().ascending ? Qt::AscendingOrder
                                                                                : Qt::DescendingOrder);
    });

    fraSelectRecvPLU = named(new QGroupBox(this), "fraSelectRecvPLU");
    {
        auto* g = new QGridLayout(fraSelectRecvPLU);
        lblSelectScale = named(new QLabel(fraSelectRecvPLU), "lblSelectScale");
        cobSelectScaleList = named(new QComboBox(fraSelectRecvPLU), "cobSelectScaleList");
        lblSelectMG = named(new QLabel(fraSelectRecvPLU), "lblSelectMG");
        cobSelectMGList = named(new QComboBox(fraSelectRecvPLU), "cobSelectMGList");
        lblSelectDept = named(new QLabel(fraSelectRecvPLU), "lblSelectDept");
        cobSelectDeptList = named(new QComboBox(fraSelectRecvPLU), "cobSelectDeptList");
        // Shown as the old window had it; nothing fills or reads it.
        cobSelectDeptList->setEnabled(false);
        cmdSelectReset = named(new QPushButton(fraSelectRecvPLU), "cmdSelectReset");
        // Enter anywhere in the window runs the filter.
        cmdSelectReset->setDefault(true);
        // The width follows a fixed number of characters instead of the longest entry, so a long
        // scale description does not widen the window.
        for (QComboBox* c : {cobSelectScaleList, cobSelectMGList, cobSelectDeptList}) {
            c->setMinimumContentsLength(24);
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        }
        lblSelectScale->setBuddy(cobSelectScaleList);
        lblSelectMG->setBuddy(cobSelectMGList);
        lblSelectDept->setBuddy(cobSelectDeptList);
        g->addWidget(lblSelectScale, 0, 0);
        g->addWidget(cobSelectScaleList, 0, 1);
        g->addWidget(lblSelectMG, 1, 0);
        g->addWidget(cobSelectMGList, 1, 1);
        g->addWidget(lblSelectDept, 2, 0);
        g->addWidget(cobSelectDeptList, 2, 1);
        // Below the lists it filters by, so that Tab reaches it after them.
        g->addWidget(cmdSelectReset, 2, 2);
        g->setColumnStretch(1, 1);
    }

    fraPage = named(new QGroupBox(this), "fraPage");
    {
        auto* l = new QHBoxLayout(fraPage);
        cmdFirstPage = button(fraPage, "cmdFirstPage");
        cmdPrevious = button(fraPage, "cmdPrevious");
        txtPageNo = named(new QLineEdit(fraPage), "txtPageNo");
        lblSlash = named(new QLabel(fraPage), "lblSlash");
        txtPageCount = named(new QLineEdit(fraPage), "txtPageCount");
        cmdNext = button(fraPage, "cmdNext");
        cmdLastPage = button(fraPage, "cmdLastPage");
        // The page boxes only display. Without focus they stay out of the Tab order, and their
        // width is that of seven digits plus a margin of 10 pixels.
        for (QLineEdit* box : {txtPageNo, txtPageCount}) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 10);
        }
        // The list type is spelled out because buttons, line edits and a label have no common type
        // the compiler could deduce.
        for (QWidget* w : std::initializer_list<QWidget*>{cmdFirstPage, cmdPrevious, txtPageNo, lblSlash, txtPageCount,
                                                          cmdNext, cmdLastPage})
            l->addWidget(w);
    }

    auto* buttons = new QHBoxLayout;
    cmdReceivePLU = button(this, "cmdReceivePLU");
    cmdImport = button(this, "cmdImport");
    cmdUpdateToPLU = button(this, "cmdUpdateToPLU");
    cmdExportCSV = button(this, "cmdExportCSV");
    cmdPrint = button(this, "cmdPrint");
    cmdExit = button(this, "cmdExit");
    buttons->addStretch(1);
    for (QPushButton* b : {cmdReceivePLU, cmdImport, cmdUpdateToPLU, cmdExportCSV, cmdPrint, cmdExit})
        buttons->addWidget(b);

    auto* lower = new QHBoxLayout;
    lower->addWidget(fraSelectRecvPLU);
    lower->addWidget(fraPage, 0, Qt::AlignTop);
    lower->addStretch(1);

    auto* main = new QVBoxLayout(this);
    main->addWidget(wndRevPLU, 1);
    main->addLayout(lower);
    main->addLayout(buttons);

    connect(cmdSelectReset, &QPushButton::clicked, this, &frmReceivePLUData::SelectReset);
    connect(cmdFirstPage, &QPushButton::clicked, this, [this] { GoToPage(1); });
    // The steps back and forward do no range check of their own; setPageButtons switches these two
    // buttons by the page number.
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { GoToPage(m_pageNo - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { GoToPage(m_pageNo + 1); });
    connect(cmdLastPage, &QPushButton::clicked, this, [this] { GoToPage(m_pageCount); });
    connect(cmdReceivePLU, &QPushButton::clicked, this, &frmReceivePLUData::ReceivePLU);
    connect(cmdImport, &QPushButton::clicked, this, [this] { ImportRecScalePLUToPLUtbl(); });
    // The import type is read at the click, not when the window is built, so a changed setting
    // counts at once.
    connect(cmdUpdateToPLU, &QPushButton::clicked, this,
            [this] { UpdateReceivedPLUToPLU(m_program.settings.setImportType); });
    connect(cmdExportCSV, &QPushButton::clicked, this, [this] { ExportReceivedPLUToCSV(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmReceivePLUData::PrintPLUList);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    // The eye reads the list, the filters, the pages, then the commands.
    QWidget* order[] = {wndRevPLU,     cobSelectScaleList, cobSelectMGList, cmdSelectReset,
                        cmdFirstPage,  cmdPrevious,        cmdNext,         cmdLastPage,
                        cmdReceivePLU, cmdImport,          cmdUpdateToPLU,  cmdExportCSV,
                        cmdPrint,      cmdExit};
    // Each call puts one widget right after the one before it, so the pairs must be set from front
    // to back. The department list is disabled and the page boxes take no focus, which is why they
    // are not in the array.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Without a primary screen a size of 1024 by 768 is assumed. That gives a window 984 wide, as
    // 1024 less 40 is under 1000, and 640 high, as 768 less 60 is over 640.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    resize(qMin(1000, screen.width() - 40), qMin(640, screen.height() - 60));
}

// Looks a text up under this window's object name, so that name must match the section in the
// language table. Without a table the result is empty, and a message built from it is empty too.
QString frmReceivePLUData::text(const QString& key) const
{
    return m_program.texts ? m_program.texts->GetLangString(objectName(), key) : QString();
}

// The same lookup in the section Global, whose texts are not bound to this window.
QString frmReceivePLUData::globalText(const QString& key) const
{
    return m_program.texts ? m_program.texts->GetLangString(QStringLiteral("Global"), key) : QString();
}

void frmReceivePLUData::LoadGridLayout()
{
    const QString layout = ini::readString(m_program.settingsPath, QStringLiteral("Setting"), QStringLiteral("PLUList"),
                                           QString(), 5120);
    // The field table's visibility and widths go in first and the stored layout over them, so a
    // blank layout leaves the defaults standing. Field i is model column i; the table and the
    // model must keep the same order.
    for (int i = 0; i < m_program.fieldTable.size(); ++i) {
        const PluField& f = m_program.fieldTable.at(i);
        wndRevPLU->setColumnHidden(i, !f.visible);
        wndRevPLU->setColumnWidth(i, f.width);
    }
    if (!layout.trimmed().isEmpty())
        GridLayout::LoadGridLayout(wndRevPLU->horizontalHeader(), m_program.fieldTable, layout, false);
    // The list starts unsorted.
    m_model->setSortColumns({});
    wndRevPLU->horizontalHeader()->setSortIndicatorShown(false);
}

namespace {
// Each entry keeps the filter's own text as its data; the first, "all",
// shows the language table's words.
void fillFilter(QComboBox* list, const QStringList& entries, const QString& allText)
{
    list->clear();
    // Text and data start out equal. Replacing the text of the first entry later leaves its data,
    // and with it the key -1, as it was.
    for (const QString& entry : entries)
        list->addItem(entry, entry);
    if (list->count() > 0 && !allText.isEmpty())
        list->setItemText(0, allText);
    list->setCurrentIndex(0);
}

// Gives the untranslated entry, which Condition needs: a translated "all" no longer begins with
// -1. An empty list has no data, so its empty text is returned and the scale condition is left
// out.
QString filterValue(const QComboBox* list)
{
    const QVariant data = list->currentData();
    return data.isValid() ? data.toString() : list->currentText();
}
} // namespace

// Filling a list selects its first entry again, so an earlier choice is lost; the same holds for
// the main groups.
void frmReceivePLUData::FillScaleFilter()
{
    fillFilter(cobSelectScaleList, ReceivedPluFilters::FillScaleFilter(m_program.connections),
               text(QStringLiteral("cobSelectScaleAll")));
}

void frmReceivePLUData::FillMGFilter()
{
    fillFilter(cobSelectMGList, ReceivedPluFilters::FillMGFilter(m_program.connections), text(QStringLiteral("cobSelectMGAll")));
}

void frmReceivePLUData::showPage()
{
    txtPageCount->setText(QString::number(m_pageCount));
    txtPageNo->setText(QString::number(m_pageNo));
}

// On page 1 of 3 only Next is enabled of the two, on page 3 only Previous. With 0 or 1 pages both
// are disabled.
void frmReceivePLUData::setPageButtons()
{
    cmdPrevious->setEnabled(m_pageNo >= 2);
    cmdNext->setEnabled(m_pageNo < m_pageCount);
}

// The first load, with an empty condition. Like the other loads it hands over the page size just
// before the query, so a changed setting counts from the next load.
void frmReceivePLUData::LoadReceivedList()
{
    m_query.setPageSize(m_program.settings.pluPageSize);
    PluCondition none;
    m_query.GetReceivedPLUPage(*m_model, m_pageNo, m_pageCount, none, false, false);
    showPage();
    setPageButtons();
}

// Runs the list with the filters as they stand now. The commands that change received rows or
// their marks call it too, so that the list shows the new state.
void frmReceivePLUData::SelectReset()
{
    PluCondition condition =
        ReceivedPluFilters::Condition(filterValue(cobSelectScaleList), filterValue(cobSelectMGList));
    m_query.setPageSize(m_program.settings.pluPageSize);
    m_query.GetReceivedPLUPage(*m_model, m_pageNo, m_pageCount, condition, true, false);
    showPage();
}

void frmReceivePLUData::GoToPage(int pageNo)
{
    // The wanted page is set first because the query reads it from m_pageNo. The redo condition
    // stands in for the filters: a choice in the boxes not yet confirmed by Reset does not enter
    // the list by turning a page.
    m_pageNo = pageNo;
    PluCondition redo = PluCondition::redo();
    m_query.setPageSize(m_program.settings.pluPageSize);
    m_query.GetReceivedPLUPage(*m_model, m_pageNo, m_pageCount, redo, true, false);
    showPage();
    setPageButtons();
}

QString frmReceivePLUData::pickOneScale()
{
    if (!m_services.picker)
        return QString();
    // Value 0 of an empty list is an empty string, so a missing picker and a pick without a scale
    // look the same to the callers, which then stop.
    return m_services.picker->PickScales(-1, false).value(0);
}

void frmReceivePLUData::ReceivePLU()
{
    // The answer is only kept here and handed to readPlus with the scales. If no scale is picked,
    // it has no effect.
    const bool clear = MainMessages::yesNoQuestion(this, text(QStringLiteral("msgDeletePLU")));
    const QStringList addresses = m_services.picker ? m_services.picker->PickScales(-1, true) : QStringList();
    if (!addresses.isEmpty() && m_services.readPlus) {
        kitlib::ScaleListBuilder list;
        list.AddLines(addresses);
        list.LogSkipped(m_program.log);
        // The builder may have skipped addresses, which are logged above; if none is left, no read
        // is started.
        if (!list.isEmpty()) {
            m_program.log.Do_Log(QStringLiteral("g_dllKVZ.RDFPLU ") + list.text());
            m_services.readPlus(list.text(), clear);
        }
    }
    // Newly read rows may bring scales and main groups the lists did not have. Refilling sets both
    // back to "all", so the SelectReset below shows the received rows of every scale.
    FillScaleFilter();
    FillMGFilter();
    // What was read shows at once, as Reset would show it: an empty list
    // after a read looks like a read that failed.
    SelectReset();
}

// Gathers everything worth a warning into one message box, the error first. The text in done
// appears only when there is nothing to warn of, and an empty one keeps a smooth run silent.
void frmReceivePLUData::showOutcome(const ReceivedPluApply::Outcome& outcome, const QString& done)
{
    QStringList lines;
    if (!outcome.error.isEmpty())
        lines << outcome.error;
    if (outcome.refusedWhole)
        lines << text(QStringLiteral("msgReceivedCopyRefusedWhole")).arg(outcome.refused.size());
    if (!outcome.conflicts.isEmpty()) {
        QStringList numbers;
        for (qint64 n : outcome.conflicts)
            numbers << QString::number(n);
        lines << text(QStringLiteral("msgPLUMarkedTwice")).arg(numbers.join(QStringLiteral(", ")));
    }
    if (!outcome.refused.isEmpty()) {
        // The first lines name the PLUs; the daily log has them all.
        constexpr int kShown = 15;
        // With 20 refused rows the box names the first 15 and says that 5 more are in the log.
        QStringList shown = outcome.refused.mid(0, kShown);
        if (outcome.refused.size() > kShown)
            shown << text(QStringLiteral("msgMoreInLog")).arg(outcome.refused.size() - kShown);
        // The number goes in before the joined lines, so a percent sign with a digit inside a
        // refusal text is not taken for a place to fill.
        lines << text(QStringLiteral("msgReceivedPLURefused")).arg(outcome.refused.size()).arg(shown.join(u'\n'));
        for (const QString& line : outcome.refused)
            m_program.log.Do_Log(QStringLiteral("Received PLU not applied: ") + line);
    }
    if (!lines.isEmpty())
        MainMessages::warning(this, lines.join(QStringLiteral("\n\n")));
    else if (!done.isEmpty())
        MainMessages::information(this, done);
}

bool frmReceivePLUData::ImportRecScalePLUToPLUtbl()
{
    ReceivedPluApply apply(m_program);
    // This run has no progress window; handling events at PLU 10, 20, 30 and so on keeps the
    // screen alive during a long import.
    const ReceivedPluApply::Outcome outcome = apply.ImportRecScalePLUToPLUtbl([](int n, int) {
        if (n % 10 == 0)
            QCoreApplication::processEvents();
    });
    showOutcome(outcome, QString());
    // The PLU list is refreshed only if PLUs were written; a failed run counts none.
    if (outcome.written > 0 && m_services.refreshPluList)
        m_services.refreshPluList();
    // The marks cleared by the import show at once.
    SelectReset();
    return outcome.ok;
}

// The first two parameters are keys of the section Global, not texts. The labels for the current
// and total record are shared by the update and the export; the update passes an empty file name.
ProgressTexts frmReceivePLUData::progressTexts(const char* title, const char* done, const QString& file) const
{
    ProgressTexts t;
    t.title = globalText(QString::fromLatin1(title));
    t.done = globalText(QString::fromLatin1(done));
    t.currentLabel = globalText(QStringLiteral("msgPLUToCSVCurrentRecord"));
    t.totalLabel = globalText(QStringLiteral("msgPLUToCSVTotalRecord"));
    t.file = file;
    return t;
}

// Each call replaces the previous progress window, so a pointer from an earlier call is no longer
// valid. The window is also a Qt child of this one, but m_progress deletes it before the base
// class clears its children.
frmStatusprocess* frmReceivePLUData::progressWindow()
{
    m_progress = std::make_unique<frmStatusprocess>(
        m_program.texts ? m_program.texts->GetLangString(QStringLiteral("frmStatusprocess"), QStringLiteral("cmdExit"))
                        : QString(),
        QColor(), this);
    return m_progress.get();
}

bool frmReceivePLUData::UpdateReceivedPLUToPLU(qint16 importType)
{
    const QString scale = pickOneScale();
    if (scale.isEmpty())
        return false;
    frmStatusprocess* progress = progressWindow();
    const ProgressTexts texts =
        progressTexts("msgUpdateRevPLUToPLUMain", "msgUpdateRevPLUToPLUMainSuccess", QString());
    // The number of PLUs is known only at the first step, so the progress window is started there.
    // A scale without rows never starts it.
    bool started = false;
    ReceivedPluApply apply(m_program);
    const ReceivedPluApply::Outcome outcome =
        apply.UpdateReceivedPLUToPLU(importType, scale, [&](int n, int count) {
            if (!started) {
                progress->start(texts, 1, count);
                started = true;
            }
            progress->step(n);
        });
    // Finished before any message appears, and also when no step ever started it.
    progress->finish();
    if (!outcome.ok && outcome.error.isEmpty() && !outcome.refusedWhole)
        return false; // the scale has no received PLUs
    showOutcome(outcome, texts.done);
    // The master list is refreshed on success, even if the update wrote nothing.
    if (outcome.ok && m_services.refreshPluList)
        m_services.refreshPluList();
    SelectReset();
    return outcome.ok;
}

bool frmReceivePLUData::ExportReceivedPLUToCSV()
{
    const QString scale = pickOneScale();
    if (scale.isEmpty())
        return true;
    const QString proposed = ReceivedPluExport::ProposedFileName(scale, Clock::now());
    // Without a function for the file name, or with a blank name from it, the export ends before
    // the database is read.
    const QString file = m_services.saveFileName ? m_services.saveFileName(proposed) : QString();
    if (file.trimmed().isEmpty())
        return false;
    frmStatusprocess* progress = progressWindow();
    const ProgressTexts texts = progressTexts("msgExportPLUToCSV", "msgExportPLUToCSVSuccess", file);
    bool started = false;
    ReceivedPluExport exporter(m_program);
    // Started at the first row, as in the update, because only then is the row count known.
    const ReceivedPluExport::Outcome outcome = exporter.ExportReceivedPLUToCSV(scale, file, [&](int n, int count) {
        if (!started) {
            progress->start(texts, 1, count);
            started = true;
        }
        progress->step(n);
    });
    progress->finish();
    if (!outcome.error.isEmpty()) {
        MainMessages::warning(this, outcome.error);
        return false;
    }
    // A scale without received rows gets here with neither an error nor a file, so no message
    // appears and the result is false.
    if (outcome.written)
        MainMessages::information(this, texts.done);
    return outcome.written;
}

void frmReceivePLUData::PrintPLUList()
{
    const QString program = paths::join(m_program.programFolder, QStringLiteral("Itemlister"));
    // Printing is left to a separate program. A missing start function and a failed start end in
    // the same warning, which names the path that was tried.
    const bool started = m_services.startProgram && m_services.startProgram(program);
    if (!started)
        MainMessages::warning(this, text(QStringLiteral("msgPrintProgramMissing")).arg(program));
}

} // namespace zd::desk
