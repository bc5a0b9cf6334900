/*
 * Builds the window and runs its commands as one path: a PLU number is queried through the store
 * into m_state, shown in the boxes, edited, and saved back through SaveToDatabase. A save passes
 * the checks of m_state and of the price's decimals before the store writes it, and the stored row
 * is then read back. The grid is filled from the database alone, so commands that change marks
 * refresh it after a successful write. The constructor only creates and connects; load must follow
 * before the window is used, because it sets the ranges of the boxes and fills the grid. Leaving
 * an edited PLU, by another query or by closing, goes through settleEdits first.
 */
#include "tools/repricer/frmMain.h"

#include "exchange/records/PluFieldCheck.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/GridLayout.h"
#include "common/IniValues.h"
#include "common/MessageBoxes.h"
#include "common/Named.h"
#include "common/NumberBox.h"
#include "common/PluPageModel.h"
#include "common/PluPageQuery.h"
#include "common/ScaleTextCodec.h"
#include "common/TextEditor.h"
#include "common/windows/UnsavedWork.h"
#include "common/windows/frmReportPreview.h"
#include "controls/Glosspush.h"
#include "exchange/link/KVZTCP.h"
#include "platform/clock.h"
#include "tools/pluinfo/PluInfoReport.h"
#include "tools/repricer/RepricerProgram.h"
#include "tools/repricer/RepricerStore.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace zd::repricer {

namespace {

// Serves as the window's object name and as the form name of the rights check in enableCancel, so
// both ask under the same name.
const QString kForm = QStringLiteral("frmMain");

} // namespace

// The order of creation matters: the store keeps a reference to the codec, so the codec comes
// first, and buildWidgets hands m_model to the grid, so the model must exist by then. References
// to the program are kept as well, so it must outlive the window.
frmMain::frmMain(RepricerProgram& program, QWidget* parent)
    : QWidget(parent), m_program(program), m_state(program.fieldTable)
{
    setObjectName(kForm);
    m_codec = std::make_unique<ScaleTextCodec>();
    m_codec->SetCodePageTables(program.settings.setLanguageCodepage, program.settings.langeCodepageToConvert);
    m_store = std::make_unique<RepricerStore>(program.connections, program.fieldTable, *m_codec, program.reporter,
                                              program.rootFolder);
    m_model = std::make_unique<PluPageModel>(program.fieldTable);
    m_model->setPriceDecimals(program.settings.priceDecimalPlace);
    m_query = std::make_unique<PluPageQuery>(program.connections, program.fieldTable, program.pageSize);
    buildWidgets();

    // The window's own data-exchange object, held while it is open.
    m_link = std::make_unique<zoltlink::KVZTCP>();
    // Both sends go through m_link by way of the captured window, so neither may be called once
    // the window is gone.
    exchange.WRFRZ7700PLU = [this](const QString& list) { m_link->WRFRZ7700PLU(list); };
    exchange.WRFPLU = [this](const QString& list) { m_link->WRFPLU(list); };
    // The context is put together anew at each call, so the editor opens with the settings and
    // window colour of that moment.
    editText = [this](const QString& text) {
        TextEditorContext context(m_program.connections, m_program.settingsPath, m_program.reporter);
        context.texts = m_program.mainTexts.get();
        context.look = FormLook::fromSettings(m_program.settings, palette().color(QPalette::Window));
        context.programTitle = QString::fromLatin1(RepricerProgram::kMainTitle);
        // This tool's editor: 20 lines, every font in use.
        context.options.maxLines = 20;
        context.countryFilter = false;
        return TextEditor::EditText(text, context, this);
    };
    // The list is read from the database at each print, so values still unsaved in the editor are
    // not on it. Pagination has to succeed before the preview opens; when it fails, the error is
    // reported and no preview appears.
    printReport = [this] {
        pluinfo::PluInfoReport list(m_program.connections.main(), *m_program.texts, pluinfo::PluFilter::marked());
        if (!list.paginate()) {
            m_program.reporter.report(QString::fromLatin1(pluinfo::PluInfoReport::kName), list.lastError());
            return;
        }
        frmReportPreview preview(list.report(), {m_program.mainTexts.get(), nullptr, &m_program.reporter}, this);
        preview.exec();
    };
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs their full definitions.
frmMain::~frmMain() = default;

// Creates the widgets, lays them out and connects them, without values or ranges; those come from
// ClearPriceEditor. The object names given here matter beyond this method: enableCancel checks the
// right under the button's own name.
void frmMain::buildWidgets()
{
    fraEditor = named(new QGroupBox(this), "fraEditor");
    auto* lblQueryByPLUNo = named(new QLabel(fraEditor), "lblQueryByPLUNo");
    txtQueryByPLUNo = named(new NumberBox(fraEditor), "txtQueryByPLUNo");
    cmdQuerybyPLUNo = named(new Glosspush(fraEditor), "cmdQuerybyPLUNo");
    auto* lblPrice = named(new QLabel(fraEditor), "lblPrice");
    txtPrice = named(new NumberBox(fraEditor), "txtPrice");
    auto* lblUsedByDate = named(new QLabel(fraEditor), "lblUsedByDate");
    txtUsedByDate = named(new NumberBox(fraEditor), "txtUsedByDate");
    auto* lblPLUName = named(new QLabel(fraEditor), "lblPLUName");
    txtPLUName = named(new QLineEdit(fraEditor), "txtPLUName");
    txtPLUName->setReadOnly(true);
    cmdCommodityEdit = named(new Glosspush(fraEditor), "cmdCommodityEdit");
    cmdUpdate = named(new Glosspush(fraEditor), "cmdUpdate");
    cmdCancelUpload = named(new Glosspush(fraEditor), "cmdCancelUpload");
    lblQueryByPLUNo->setBuddy(txtQueryByPLUNo);
    lblPrice->setBuddy(txtPrice);
    lblUsedByDate->setBuddy(txtUsedByDate);
    lblPLUName->setBuddy(txtPLUName);
    // The three number boxes share one width, that of ten characters in the current font plus 16
    // pixels, so they line up below each other.
    const int boxWidth = txtPrice->fontMetrics().horizontalAdvance(QStringLiteral("9999999.99")) + 16;
    for (NumberBox* box : {txtQueryByPLUNo, txtPrice, txtUsedByDate})
        box->setFixedWidth(boxWidth);
    txtPLUName->setMinimumWidth(boxWidth * 3);

    auto* editor = new QGridLayout(fraEditor);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(txtQueryByPLUNo);
    queryRow->addWidget(cmdQuerybyPLUNo);
    queryRow->addStretch();
    auto* valuesRow = new QHBoxLayout;
    valuesRow->addWidget(txtPrice);
    valuesRow->addSpacing(boxWidth / 2);
    valuesRow->addWidget(lblUsedByDate);
    valuesRow->addWidget(txtUsedByDate);
    valuesRow->addStretch();
    editor->addWidget(lblQueryByPLUNo, 0, 0);
    editor->addLayout(queryRow, 0, 1);
    editor->addWidget(lblPrice, 1, 0);
    editor->addLayout(valuesRow, 1, 1);
    editor->addWidget(lblPLUName, 2, 0);
    editor->addWidget(txtPLUName, 2, 1);
    editor->addWidget(cmdCommodityEdit, 2, 2);
    auto* saves = new QHBoxLayout;
    saves->addStretch();
    saves->addWidget(cmdUpdate);
    saves->addWidget(cmdCancelUpload);
    editor->addLayout(saves, 3, 0, 1, 3);
    editor->setColumnStretch(1, 1);

    wndPLUChPrice = named(new QTableView(this), "wndPLUChPrice");
    // The view does not take ownership; the model stays with m_model.
    wndPLUChPrice->setModel(m_model.get());
    wndPLUChPrice->setSelectionBehavior(QAbstractItemView::SelectRows);
    wndPLUChPrice->setSelectionMode(QAbstractItemView::SingleSelection);
    wndPLUChPrice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wndPLUChPrice->verticalHeader()->hide();
    wndPLUChPrice->setWordWrap(false);
    // Rows have one fixed height, taken from the font. With a font height of 16 a row is 24
    // pixels, and the minimum height below becomes 8 * 24 = 192 pixels, the column header
    // included.
    wndPLUChPrice->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    wndPLUChPrice->verticalHeader()->setDefaultSectionSize(wndPLUChPrice->fontMetrics().height() + 8);
    wndPLUChPrice->setMinimumHeight(wndPLUChPrice->verticalHeader()->defaultSectionSize() * 8);

    cmdClearAll = named(new Glosspush(this), "cmdClearAll");
    cmdUpload = named(new Glosspush(this), "cmdUpload");
    cmdPrint = named(new Glosspush(this), "cmdPrint");
    cmdExit = named(new Glosspush(this), "cmdExit");
    auto* commands = new QHBoxLayout;
    commands->addWidget(cmdClearAll);
    commands->addWidget(cmdUpload);
    commands->addWidget(cmdPrint);
    commands->addStretch();
    commands->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraEditor);
    // The stretch gives extra height to the grid, not to the editor or the buttons.
    layout->addWidget(wndPLUChPrice, 1);
    layout->addLayout(commands);

    connect(cmdQuerybyPLUNo, &Glosspush::clicked, this, &frmMain::QueryPLUForEditor);
    connect(txtQueryByPLUNo, &QLineEdit::returnPressed, this, &frmMain::QueryPLUForEditor);
    connect(cmdCommodityEdit, &Glosspush::clicked, this, &frmMain::EditCommodity);
    connect(cmdUpdate, &Glosspush::clicked, this, &frmMain::Update);
    connect(cmdCancelUpload, &Glosspush::clicked, this, &frmMain::CancelUpload);
    connect(cmdClearAll, &Glosspush::clicked, this, &frmMain::ClearAll);
    connect(cmdUpload, &Glosspush::clicked, this, &frmMain::Upload);
    // The function is looked up at the click, not here, so one assigned after construction is used
    // and an empty one does nothing.
    connect(cmdPrint, &Glosspush::clicked, this, [this] {
        if (printReport)
            printReport();
    });
    // Goes through close and so through closeEvent, which means the button asks about unsaved
    // edits just as the window's own close control does.
    connect(cmdExit, &Glosspush::clicked, this, &QWidget::close);
    // The grid names a PLU to edit: a double click or Enter queries it.
    connect(wndPLUChPrice, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // The number goes into the box first because the query reads it from there. A row chosen
        // in the grid therefore takes the same path as a typed number, the question about unsaved
        // edits included.
        txtQueryByPLUNo->setValue(static_cast<double>(m_model->pluNoAt(index.row())));
        QueryPLUForEditor();
    });
    FocusOrder::byLayout(this);
}

// The order counts: the version is appended to the caption, so the translation comes first, and
// enableCancel counts the grid's rows, so it follows RefreshGrid.
void frmMain::load()
{
    FormLook look = FormLook::fromSettings(m_program.settings, palette().color(QPalette::Window));
    look.permission = [this](const QString& form, const QString& control) {
        return m_program.GetSecurityPermission(form, control);
    };
    // Missing texts are reported only while the language database is open; with it closed the list
    // would say nothing about single texts.
    const QStringList missing = FormTranslator::SetFormLangString(this, *m_program.texts, look);
    if (!missing.isEmpty() && m_program.connections.language().isOpen()) {
        m_program.reporter.report(QStringLiteral("SetFormLangString (frmMain)"),
                                  QStringLiteral("The language database has no texts for: %1")
                                      .arg(missing.join(QStringLiteral(", "))));
    }
    setWindowTitle(windowTitle() + QStringLiteral(" V%1.%2.%3")
                                       .arg(REPRICER_VERSION_MAJOR)
                                       .arg(REPRICER_VERSION_MINOR)
                                       .arg(REPRICER_VERSION_PATCH));
    GridLayout::LoadGridLayout(wndPLUChPrice->horizontalHeader(), m_program.fieldTable,
                               IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("PLUList"),
                                                     m_program.settingsPath, 10240, IniValues::Cleaning::Raw),
                               false);
    ClearPriceEditor();
    RefreshGrid();
    enableCancel();
    // Takes the larger value in each direction: a size hint of 800 x 400 opens as 800 x 520.
    resize(sizeHint().expandedTo(QSize(760, 520)));
}

int frmMain::gridRows() const
{
    return m_model->recordCount();
}

// The texts come back with their placeholders; callers fill in %1 and %2 themselves.
QString frmMain::globalText(const QString& key) const
{
    return m_program.GetLangString(QStringLiteral("Global"), key);
}

// Only Yes counts as consent. No is the default button, so a hasty Enter changes nothing.
bool frmMain::ask(const QString& key)
{
    return MessageBoxes::show(this, windowTitle(), globalText(key), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Information, QMessageBox::No) == QMessageBox::Yes;
}

void frmMain::tell(const QString& key)
{
    MessageBoxes::show(this, windowTitle(), globalText(key), QMessageBox::Ok, QMessageBox::Information);
}

// Empties the editor and also sets the digits and ranges of its boxes, so it has to run once
// before the first input. It resets the PLU number too: a caller that wants to keep the number
// must write it back afterwards. The state is cleared along with the boxes so that no PLU stays
// loaded behind an empty editor.
void frmMain::ClearPriceEditor()
{
    txtQueryByPLUNo->setPattern(6, 0);
    txtQueryByPLUNo->setRange(0, 999999);
    txtQueryByPLUNo->setValue(0.0);
    // The price shows the decimals the scales take; Save refuses more.
    const int places = m_program.settings.priceDecimalPlace;
    // Two decimals more than the scales take can be entered, so that SaveToDatabase sees the
    // surplus and can refuse it. With 2 places the box takes up to 4.
    txtPrice->setPattern(6, places + 2);
    txtPrice->setRange(0, 999999.9999);
    txtPrice->setDisplayDecimals(places);
    txtPrice->setValue(0.0);
    txtUsedByDate->setPattern(3, 0);
    txtUsedByDate->setRange(0, 999);
    txtUsedByDate->setValue(0.0);
    txtPLUName->clear();
    m_state.clear();
}

// Copies m_state into the boxes, so the state must be loaded first. The number box is left alone,
// since it may already hold the number of another PLU.
void frmMain::ShowPriceEditor()
{
    txtPrice->setValue(m_state.price());
    txtPLUName->setText(m_state.nameLine());
    txtUsedByDate->setValue(m_state.usedByDays());
}

// Loads the PLU whose number stands in the box. With PLU 12 edited and 34 typed, the question
// concerns 12: a refusal puts 12 back and keeps its edits, otherwise the query goes on to 34. The
// number is read before the question, so the answer cannot change which PLU is queried.
void frmMain::QueryPLUForEditor()
{
    const std::optional<double> box = txtQueryByPLUNo->value();
    // Unsaved edits imply a loaded PLU; the block below relies on that when it dereferences
    // loadedPlu.
    if (hasUnsavedEdits()) {
        // The question and a save on the way concern the PLU in the editor;
        // a Cancel stays with it, its number back in the box.
        const double loaded = static_cast<double>(*m_state.loadedPlu());
        if (!settleEdits()) {
            txtQueryByPLUNo->setValue(loaded);
            return;
        }
        txtQueryByPLUNo->setValue(box);
    }
    // An empty box counts as 0. Numbers that are not positive never reach the database; they clear
    // the editor without a message.
    const qint32 pluNo = PriceEditorState::pluNumberOf(box.value_or(0));
    const std::optional<QStringList> values = pluNo > 0 ? m_store->QueryPLUForEditor(pluNo) : std::nullopt;
    if (!values) {
        ClearPriceEditor();
        // ClearPriceEditor has just set the box to 0, so the number asked for is put back for the
        // user to correct.
        txtQueryByPLUNo->setValue(static_cast<double>(pluNo));
        if (pluNo > 0)
            tell(QStringLiteral("msgNotFindPLU"));
        return;
    }
    m_state.load(pluNo, *values);
    ShowPriceEditor();
}

// Runs the checks from cheap to final: the state's own check, the decimals, then the store's
// transaction. A given number replaces the one in the box; settleEdits needs this because the box
// may already name the next PLU. The grid is not refreshed here, that is left to the callers.
bool frmMain::SaveToDatabase(int mark, std::optional<double> number)
{
    switch (m_state.checkSave(number ? number : txtQueryByPLUNo->value())) {
    case PriceEditorState::SaveCheck::Nothing:
        return false;
    case PriceEditorState::SaveCheck::NotQueried:
        tell(QStringLiteral("msgQueryPLUFirst"));
        return false;
    case PriceEditorState::SaveCheck::Ready:
        break;
    }
    // More decimals than the scales take would be rounded away on the way.
    const int places = m_program.settings.priceDecimalPlace;
    // With 2 places, 12.345 has three decimals and is refused before anything is written. The
    // price is then focused and selected so that it can be typed over.
    if (records::PluFieldCheck::decimalsOf(txtPrice->valueText()) > places) {
        MessageBoxes::show(this, windowTitle(), globalText(QStringLiteral("msgPriceDecimals")).arg(txtPrice->valueText()).arg(places),
                           QMessageBox::Ok, QMessageBox::Warning);
        txtPrice->setFocus();
        txtPrice->selectAll();
        return false;
    }
    // A price or days box without a value is saved as 0. The time comes from Clock, which tests
    // can hold still.
    const auto values = m_state.collect(txtPrice->value().value_or(0), txtUsedByDate->value().value_or(0),
                                        Clock::now(), mark);
    switch (m_store->SaveToDatabase(values)) {
    case RepricerStore::SaveResult::Saved:
        break;
    case RepricerStore::SaveResult::UnknownPlu:
        tell(QStringLiteral("msgNotFindPLU"));
        return false;
    // No message here, because the store has already reported the failure.
    case RepricerStore::SaveResult::Failed:
        return false;
    }
    // The editor shows the PLU as it is now stored.
    if (const auto stored = m_store->QueryPLUForEditor(values.pluNo)) {
        // Loading the stored row makes it the new basis for hasUnsavedEdits, so the values just
        // saved no longer count as edits.
        m_state.load(values.pluNo, *stored);
        ShowPriceEditor();
    }
    // The save is committed by now, so the result is true even when reading the row back failed;
    // the editor then keeps what was typed.
    return true;
}

void frmMain::Update()
{
    updatePlu();
}

// The grid is refreshed before enableCancel because the button depends on its row count: the first
// PLU marked takes the grid from 0 rows to 1 and makes the button available to a user with the
// right.
bool frmMain::updatePlu(std::optional<double> number)
{
    if (!SaveToDatabase(RepricerStore::kChanged, number))
        return false;
    RefreshGrid();
    enableCancel();
    return true;
}

bool frmMain::hasUnsavedEdits() const
{
    return m_state.edited(txtPrice->value(), txtUsedByDate->value());
}

// The save offered here is tied to the loaded PLU by its number, not to the box. If 12 is loaded
// and the box already says 34, the edits still go into 12. A save that fails returns false to the
// question's helper.
bool frmMain::settleEdits()
{
    const qint32 pluNo = m_state.loadedPlu().value_or(0);
    return UnsavedWork::settle(this, windowTitle(), globalText(QStringLiteral("msgPluNotSaved")).arg(pluNo),
                               [this, pluNo] { return updatePlu(static_cast<double>(pluNo)); });
}

// An ignored event keeps the window open with the edits still in the editor.
void frmMain::closeEvent(QCloseEvent* event)
{
    if (hasUnsavedEdits() && !settleEdits()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Not just an unmarking: it is a full save with mark 0, so the price, days and text in the editor
// are written too and the scale record is rebuilt. It concerns the one PLU in the editor, whereas
// ClearAll works on the whole table.
void frmMain::CancelUpload()
{
    if (!ask(QStringLiteral("msgCancelUpload")))
        return;
    if (!SaveToDatabase(RepricerStore::kUnmarked))
        return;
    RefreshGrid();
}

// Takes the marks off in the database, including PLUs beyond the page the grid shows. Prices and
// texts stay as they are, and so does the editor.
void frmMain::ClearAll()
{
    if (!ask(QStringLiteral("msgCancelUpload")))
        return;
    if (m_store->ClearAllMarks())
        RefreshGrid();
}

// Works from the database and the two sends in exchange; the values in the editor's boxes are not
// passed along.
void frmMain::Upload()
{
    MarkedPluUpload::Upload(m_program.connections, m_program.log, exchange);
}

// The name box is read-only, so a new text enters through this editor. It changes only m_state and
// the line shown; the database gets it with the next save.
void frmMain::EditCommodity()
{
    if (!editText)
        return;
    const QString result = editText(m_state.commodityEditInput());
    m_state.applyCommodityEdit(result);
    txtPLUName->setText(m_state.nameLine());
}

// Starts at page 1 on each call. The mark is bound as the condition's value, so the grid asks for
// Print_Status=3. The page number and count are local and dropped afterwards, as the window has no
// paging.
void frmMain::RefreshGrid()
{
    int pageNo = 1;
    int pageCount = 0;
    PluCondition condition{RepricerStore::markedCondition(), {RepricerStore::kChanged}};
    m_query->GetPLUPage(*m_model, pageNo, pageCount, condition, true, false, QStringLiteral("PLU"));
}

// Must run after the grid is filled. The right is checked again here because enabling the button
// by row count alone would offer it to a user who may not use it.
void frmMain::enableCancel()
{
    // Rows to unmark, and the user's right to do it.
    cmdCancelUpload->setEnabled(gridRows() > 0
                                && m_program.GetSecurityPermission(kForm, cmdCancelUpload->objectName()));
}

} // namespace zd::repricer
