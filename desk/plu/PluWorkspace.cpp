/*
 * Ties the PLU grid, its pager, the query boxes and the editor together. A node key, a header
 * click, a page change or a query box becomes a condition that goes through listPage to the page
 * query, which fills the grid's model; redo() repeats the condition remembered there. The page
 * number, node key and editor state are shared by these paths, so they survive from one listing to
 * the next. A program has to be attached before anything is listed. The editor reports back
 * through callbacks set in the constructor, and a save runs as aboutToSave, then afterSave.
 */
#include "desk/plu/PluWorkspace.h"

#include "common/Named.h"
#include "desk/Program.h"
#include "desk/main/MainWindow.h"
#include "common/NumberBox.h"
#include "desk/plu/PluEditor.h"
#include "desk/plu/PluNodeKey.h"
#include "desk/plu/SelectOnFocus.h"

#include "common/PluPageModel.h"
#include "common/PluPageQuery.h"
#include "common/ScaleTextCodec.h"
#include "common/TextNumbers.h"
#include "exchange/records/PluRecordRun.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QTableView>

#include <memory>

namespace zd::desk {

namespace {
// Auto-default is switched off because in a dialog Qt would let Enter press such a button, and
// Enter in the query boxes and page box must not trigger a pager button.
QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = named(new QPushButton(QString::fromLatin1(text), parent), name);
    b->setAutoDefault(false);
    return b;
}

// The number of digits and max describe the same limit twice, for example 6 and 999999; change
// them together. No decimals are accepted.
NumberBox* queryBox(QWidget* parent, const char* name, int digits, double max)
{
    auto* box = named(new NumberBox(parent), name);
    box->setPattern(digits, 0);
    box->setRange(0, max);
    box->setDisplay(NumberBox::Display::AsTyped);
    box->setSelectOnFocus(true);
    return box;
}

// The page box changes the page when it loses the focus, not on a key.
class FocusOutWatcher : public QObject {
public:
    // The callback is held by value, so whatever it captures must live as long as the watched
    // widget.
    FocusOutWatcher(QObject* parent, std::function<void()> onFocusOut)
        : QObject(parent), m_onFocusOut(std::move(onFocusOut))
    {
    }
    // The callback runs before the watched box handles the event itself, and the result of the
    // base class lets the event go on, so the box still loses its focus normally.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onFocusOut();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocusOut;
};
} // namespace

// program, query and codec are null until they are needed: the first two come with attachProgram,
// the codec with the first createPluData. The widgets, the model and the editor exist from
// construction on.
struct PluWorkspace::Impl {
    PluWorkspace* q = nullptr;
    Program* program = nullptr;
    // Gives the grid's first model its columns while no program is attached; attachProgram then
    // changes over to the program's own table.
    PluFieldTable unattachedFields;
    std::unique_ptr<PluPageModel> model;
    std::unique_ptr<PluPageQuery> query;
    std::unique_ptr<ScaleTextCodec> codec;

    QTableView* grid = nullptr;
    QWidget* page = nullptr;
    QPushButton* cmdFirstPage = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QLineEdit* txtPageNo = nullptr;
    QLineEdit* txtPageCount = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLastPage = nullptr;
    QWidget* queryFrame = nullptr;
    NumberBox* txtQueryByPLUNo = nullptr;
    NumberBox* txtQueryByItemCode = nullptr;
    NumberBox* txtQueryByEANData = nullptr;
    QLineEdit* txtQueryByPLUName = nullptr;
    PluEditor* editor = nullptr;

    // goToPage stores the wanted number here unchecked, and clampPage brings it into range before
    // a node listing or a query.
    int pageNo = 1;
    int pageCount = 1;
    // Empty until ListNodePLUs accepts a key. Until then runQuery does nothing and afterSave has
    // no node of its own to list.
    QString nodeKey;
    // RefreshPLUList compares this before and after its signal to learn whether a receiver has
    // already listed.
    int lists = 0;  // page queries run so far

    void buildWidgets(QWidget* parent);
    void setModel(const PluFieldTable& fields);
    qint32 listPage(PluCondition condition, bool firstPlu);
    void showPageControls(bool buttonsToo = true);
    void clampPage();
    void goToPage(int page);
    void openFromGrid();
    enum class Query { EanData, ItemCode, PluNo, Name };
    void runQuery(Query which);
    void createPluData(qint32 pluNo);
    void showInList(qint32 pluNo);
    void afterSave();
    // Taken by the aboutToSave callback and handed to notePluChanged in afterSave; it has to date
    // from before the save's own writes.
    db::Database::ChangeStamp stampBeforeSave;
};

// Runs once, before the first setModel. The connections made here reach the model through the
// member when they fire, so they stay valid when attachProgram replaces it.
void PluWorkspace::Impl::buildWidgets(QWidget* parent)
{
    grid = named(new QTableView(parent), "wndPLU");
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Double-click is thereby free to open the PLU in the editor instead of a cell editor.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting enabled the view would call the model's sort itself on a header click; here the
    // click goes to clickHeader instead.
    grid->setSortingEnabled(false);
    // The header emits sectionClicked only while its sections are clickable, and sorting depends
    // on that signal.
    grid->horizontalHeader()->setSectionsClickable(true);
    // sectionClicked reports the logical column, so moving a heading does not change which field a
    // click sorts by.
    grid->horizontalHeader()->setSectionsMovable(true);
    // A selected row selects every column: bold headings would say nothing
    // and, wider than the text the columns were sized for, lose their ends.
    grid->horizontalHeader()->setHighlightSections(false);
    // Rows as high as their text, so that the list shows many of them.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);

    page = named(new QWidget(parent), "fraPage");
    {
        auto* l = new QHBoxLayout(page);
        cmdFirstPage = button(page, "cmdFirstPage", "|<");
        cmdPrevious = button(page, "cmdPrevious", "<");
        txtPageNo = named(new QLineEdit(page), "txtPageNo");
        txtPageNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txtPageCount = named(new QLineEdit(page), "txtPageCount");
        txtPageCount->setReadOnly(true);
        cmdNext = button(page, "cmdNext", ">");
        cmdLastPage = button(page, "cmdLastPage", ">|");
        // The pager stands under the narrow store tree: its buttons are as
        // wide as their arrows and its boxes hold a page number of six digits.
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(2);
        const QFontMetrics metrics(page->font());
        for (QPushButton* b : {cmdFirstPage, cmdPrevious, cmdNext, cmdLastPage})
            b->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral(">|")) + 14);
        for (QLineEdit* box : {txtPageNo, txtPageCount})
            box->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("000000")) + 8);
        for (QWidget* w : std::initializer_list<QWidget*>{cmdFirstPage, cmdPrevious, txtPageNo, txtPageCount, cmdNext,
                                                          cmdLastPage}) {
            w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            l->addWidget(w);
        }
        // Its pane keeps the height of the one row; the tree takes the rest.
        page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    queryFrame = named(new QWidget(parent), "fraQuery");
    {
        auto* g = new QGridLayout(queryFrame);
        txtQueryByPLUNo = queryBox(queryFrame, "txtQueryByPLUNo", 6, 999999);
        txtQueryByItemCode = queryBox(queryFrame, "txtQueryByItemCode", 8, 99999999);
        // The limit is a double because twelve digits do not fit a 32-bit int; a double holds them
        // exactly.
        txtQueryByEANData = queryBox(queryFrame, "txtQueryByEANData", 12, 999999999999.0);
        txtQueryByPLUName = named(new QLineEdit(queryFrame), "txtQueryByPLUName");
        SelectOnFocus::install(txtQueryByPLUName);
        // One row ties a box to its label, button and query, so adding a query means one more row
        // here and a case in runQuery.
        const struct {
            const char* label;
            const char* caption;
            QLineEdit* box;
            const char* button;
            Query query;
        } rows[] = {
            {"lblQueryByPLUNo", "PLU No.", txtQueryByPLUNo, "cmdQuerybyPLUNo", Query::PluNo},
            {"lblQueryByItemCode", "Item Code", txtQueryByItemCode, "cmdQueryByItemCode", Query::ItemCode},
            {"lblQueryByEANData", "Barcode Data", txtQueryByEANData, "cmdQueryByEANData", Query::EanData},
            {"lblQueryByPLUName", "Name", txtQueryByPLUName, "cmdQueryByName", Query::Name},
        };
        // Every box shows a whole EAN-13 barcode.
        const int boxWidth = QFontMetrics(queryFrame->font()).horizontalAdvance(QStringLiteral("0000000000000")) + 16;
        int r = 0;
        for (const auto& row : rows) {
            g->addWidget(named(new QLabel(QString::fromLatin1(row.caption), queryFrame), row.label), r, 0);
            row.box->setMinimumWidth(boxWidth);
            g->addWidget(row.box, r, 1);
            QPushButton* b = button(queryFrame, row.button, "Query");
            b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 20);
            g->addWidget(b, r, 2);
            // Copied because the table is local: a reference to the row would dangle by the time a
            // button is clicked.
            const Query which = row.query;
            QObject::connect(b, &QPushButton::clicked, q, [this, which] { runQuery(which); });
            // Enter in a query box runs its query as its button does.
            QObject::connect(row.box, &QLineEdit::returnPressed, q, [this, which] { runQuery(which); });
            ++r;
        }
        // r is now one past the last row; the empty row there takes the spare height and keeps the
        // boxes together at the top.
        g->setRowStretch(r, 1);
    }

    QObject::connect(cmdFirstPage, &QPushButton::clicked, q, [this] { goToPage(1); });
    QObject::connect(cmdLastPage, &QPushButton::clicked, q, [this] { goToPage(pageCount); });
    QObject::connect(cmdNext, &QPushButton::clicked, q, [this] { goToPage(pageNo + 1); });
    QObject::connect(cmdPrevious, &QPushButton::clicked, q, [this] { goToPage(pageNo - 1); });
    // The watcher is a child of the box and goes with it. It fires on every loss of focus, so
    // leaving the box without typing lists the same page again.
    txtPageNo->installEventFilter(new FocusOutWatcher(txtPageNo, [this] {
        // Whatever does not read as a number is page 0, which shows page 1.
        const double typed = TextNumbers::leadingNumber(txtPageNo->text());
        // Converting a double outside the int range is undefined in C++, so the value is bounded
        // first: 1e12 becomes 2147483647. Rounding then goes half to even, so 2.5 asks for page 2.
        const double bounded = qBound(-2147483647.0, typed, 2147483647.0);
        goToPage(static_cast<int>(TextNumbers::roundHalfEven(bounded)));
    }));

    QObject::connect(grid, &QTableView::doubleClicked, q, [this] { openFromGrid(); });
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, q, [this](int section) {
        const bool ctrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        // The click only changes the model's sort order; the listing follows from
        // sortOrderChanged, connected in setModel.
        model->clickHeader(section, ctrl);
    });
}

// Called at construction and again by attachProgram. What is connected to the old model or its
// selection has to be connected anew here.
void PluWorkspace::Impl::setModel(const PluFieldTable& fields)
{
    auto next = std::make_unique<PluPageModel>(fields);
    // The grid gets the new model before the assignment below destroys the old one, so it never
    // points to a deleted model.
    grid->setModel(next.get());
    model = std::move(next);
    // Qt gives the view a new selection model with each setModel, so this connection must come
    // after it.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, q,
                     [this] { emit q->selectionChanged(); });
    // Sorting happens in the query: a new order lists the node again.
    QObject::connect(model.get(), &PluPageModel::sortOrderChanged, q, [this] {
        const QList<PluSortColumn>& sort = model->sortColumns();
        if (sort.isEmpty())
            grid->horizontalHeader()->setSortIndicatorShown(false);
        else {
            grid->horizontalHeader()->setSortIndicatorShown(true);
            // The header can mark one column only, so the first sort column gets the arrow even
            // when Ctrl-clicks have added more. The field number serves as the column number.
            grid->horizontalHeader()->setSortIndicator(sort.first().field, sort.first().ascending ? Qt::AscendingOrder
                                                                                                  : Qt::DescendingOrder);
        }
        // This lists the node's own condition, so sorting after a query box was used replaces the
        // hits with the whole node.
        q->ListNodePLUs(nodeKey);
    });
    // When the table marks no field as visible, every column is shown rather than leaving the grid
    // empty.
    bool anyShown = false;
    for (const PluField& f : fields.fields())
        anyShown = anyShown || f.visible;
    for (int i = 0; i < fields.size(); ++i)
        grid->setColumnHidden(i, anyShown && !fields.at(i).visible);
}

// With three pages, 0 becomes 1 and 7 becomes 3. The count is the one held before the next
// listing, which may have another.
void PluWorkspace::Impl::clampPage()
{
    if (pageNo < 1)
        pageNo = 1;
    if (pageNo > pageCount)
        pageNo = pageCount;
}

// Every page query passes through here. A query exists only once attachProgram has set the
// program, so testing the query covers both. The result is GetPLUPage's, or 0 without a query;
// runQuery reads it as the number of the first PLU found.
qint32 PluWorkspace::Impl::listPage(PluCondition condition, bool firstPlu)
{
    if (!query)
        return 0;
    ++lists;
    // Read from the settings at each listing, so a changed page size takes effect with the next
    // one.
    query->setPageSize(program->settings.pluPageSize);
    // Prices show as the scales take them; Options may have changed that.
    model->setPriceDecimals(program->settings.priceDecimalPlace);
    return query->GetPLUPage(*model, pageNo, pageCount, condition, true, firstPlu, QStringLiteral("PLU"));
}

void PluWorkspace::Impl::showPageControls(bool buttonsToo)
{
    txtPageNo->setText(QString::number(pageNo));
    txtPageCount->setText(QString::number(pageCount));
    if (!buttonsToo)
        return;
    // On page 1 of 1 both are disabled, on page 2 of 3 both are enabled. The first and last page
    // buttons are left alone.
    cmdPrevious->setEnabled(pageNo >= 2);
    cmdNext->setEnabled(pageNo < pageCount);
}

// Repeats the remembered condition, so paging through the hits of a query box stays within those
// hits.
void PluWorkspace::Impl::goToPage(int page)
{
    pageNo = page;
    listPage(PluCondition::redo(), false);
    showPageControls();
}

void PluWorkspace::Impl::openFromGrid()
{
    // With several rows selected the first entry counts. With none selected, the values taken from
    // the state below reopen the PLU already open, if there is one.
    const QModelIndexList rows = grid->selectionModel() ? grid->selectionModel()->selectedRows() : QModelIndexList();
    PluEditorState& state = editor->state();
    int pluNo = state.openedPluNo;
    int mainGroup = state.currentMainGroup;
    if (!rows.isEmpty()) {
        pluNo = static_cast<int>(model->pluNoAt(rows.first().row()));
        mainGroup = static_cast<int>(model->mainGroupAt(rows.first().row()));
    }
    // The row is taken first: saving the changes lists the PLUs again.
    if (pluNo != 0 && !editor->ConfirmLeave())
        return;
    // Written only after ConfirmLeave has agreed: a save made there ends in afterSave, which still
    // reads the old PLU number from this state.
    state.openedPluNo = pluNo;
    state.currentMainGroup = mainGroup;
    if (state.openedPluNo == 0)
        return;
    editor->ResetItemsmith();
    editor->ItemsmithEnabled(true);
    editor->ShowPLUInEditor();
    editor->ItemsmithCmdEnabled(QStringLiteral("EDIT"));
}

// Builds the condition, asks about unsaved changes, lists the hits within the current node and
// then loads the first hit or clears the editor. An empty box returns before the question, so it
// disturbs nothing.
void PluWorkspace::Impl::runQuery(Query which)
{
    if (!program || nodeKey.isEmpty())
        return;
    PluCondition condition;
    // Decides whether a hit is opened or merely listed; each kind of query sets its own rule
    // below.
    bool openable = true;
    // The command state used when nothing is opened. A query by PLU number replaces it with SAVE.
    QString otherState = QStringLiteral("NEW");
    switch (which) {
    case Query::EanData: {
        // The text is read instead of the number because a number would lose its leading zeros.
        const QString typed = txtQueryByEANData->text().trimmed();
        if (typed.isEmpty())
            return;
        // Typed digits keep their leading zeros and are made eleven long at least.
        QString formatted = typed;
        // "12345" becomes "00000012345", and the % added below also matches any digits after these
        // eleven.
        if (formatted.size() < 11)
            formatted = QString(11 - formatted.size(), u'0') + formatted;
        // Escaping makes a typed % or _ match itself; the escape clause in the condition has to
        // name the same character.
        condition = {QStringLiteral("PLU_EANData like ? escape '\\'"), {PluPageQuery::escapeLike(formatted) + u'%'}};
        // Twelve digits open the first hit; anything else lists the hits and leaves the editor
        // disabled.
        openable = formatted.size() == 12;
        break;
    }
    case Query::ItemCode: {
        if (txtQueryByItemCode->text().trimmed().isEmpty())
            return;
        // An empty box has returned above, but a typed 0 still runs and lists the PLUs with item
        // code 0, without opening one.
        const double value = txtQueryByItemCode->value().value_or(0);
        condition = {QStringLiteral("PLU_ItemCode=?"), {PluEditorState::numberText(value)}};
        openable = value != 0;
        break;
    }
    case Query::PluNo: {
        const double value = txtQueryByPLUNo->value().value_or(0);
        if (value == 0)
            return;
        // The box allows at most 999999, so the cast loses nothing.
        condition = {QStringLiteral("PLU_No=?"), {static_cast<qint64>(value)}};
        otherState = QStringLiteral("SAVE");
        break;
    }
    case Query::Name: {
        const QString typed = txtQueryByPLUName->text().trimmed();
        if (typed.isEmpty())
            return;
        condition = PluCondition::names({typed});
        break;
    }
    }
    // Whatever the query finds, the editor is cleared or loaded anew.
    if (!editor->ConfirmLeave())
        return;
    clampPage();
    // Narrows the hits to the listed node: under a main group's node, a PLU of another group is
    // not found.
    if (const std::optional<PluScope> scope = PluNodeKey::scope(nodeKey))
        condition = condition.within(*scope);
    const qint32 first = listPage(condition, true);
    PluEditorState& state = editor->state();
    state.openedPluNo = first;
    if (first != 0 && openable) {
        // The hit opens in its own main group, whatever node is listed.
        if (const auto mg = editor->store()->mainGroupOf(first))
            state.currentMainGroup = *mg;
        editor->ResetItemsmith();
        editor->ItemsmithEnabled(true);
        editor->ShowPLUInEditor();
        editor->ItemsmithCmdEnabled(QStringLiteral("EDIT"));
    } else {
        editor->ResetItemsmith();
        editor->ItemsmithEnabled(false);
        editor->ItemsmithCmdEnabled(otherState);
    }
    showPageControls();
}

// Works on the positions the page query remembers, so the list must have been run before. A PLU
// that is not among them leaves page and selection as they are.
void PluWorkspace::Impl::showInList(qint32 pluNo)
{
    if (!query || pluNo == 0)
        return;
    const std::optional<qint64> position = query->rememberedPosition(pluNo);
    if (!position)
        return;
    // Positions count from 0: with a page size of 50, position 49 is on page 1 and position 50 on
    // page 2.
    const int page = static_cast<int>(*position / query->pageSize()) + 1;
    // Changing the page runs a query, which is spared when the PLU is already on the page shown.
    if (page != pageNo)
        goToPage(page);
    for (int row = 0; row < model->recordCount(); ++row) {
        if (model->pluNoAt(row) == pluNo) {
            grid->selectRow(row);
            grid->scrollTo(model->index(row, 0));
            return;
        }
    }
}

// The order matters: the kept ids are corrected first, then the list is run, and only then can the
// PLU be looked up and selected. pluSaved comes last, so its receivers find the finished list.
void PluWorkspace::Impl::afterSave()
{
    // The tree keeps the node the user works in, and the list shows the
    // saved PLU selected, on its page.
    const qint32 saved = editor->state().openedPluNo;
    // The list's kept ids take the saved PLU in at its place.
    if (query)
        query->notePluChanged(saved, stampBeforeSave);
    // The receiver brings the saved PLU's main group node up to date and
    // lists the node it keeps; alone, the workspace lists its own.
    if (q->isSignalConnected(QMetaMethod::fromSignal(&PluWorkspace::storeNodeUpdateRequested)))
        emit q->storeNodeUpdateRequested(editor->state().currentMainGroup);
    else if (!nodeKey.isEmpty())
        q->ListNodePLUs(nodeKey);
    // Relies on the receiver having listed by the time emit returns, as it has with a direct
    // connection; a queued one would list afterwards.
    showInList(saved);
    emit q->pluSaved(saved);
}

void PluWorkspace::Impl::createPluData(qint32 pluNo)
{
    if (!program)
        return;
    if (!codec)
        codec = std::make_unique<ScaleTextCodec>();
    // Set at each call although the codec is kept, so changed code page settings apply to the next
    // PLU.
    codec->SetCodePageTables(program->settings.setLanguageCodepage, program->settings.langeCodepageToConvert);
    records::PluRecordRun().CreatePLUData(program->connections.main(), *codec, program->reporter, program->rootFolder,
                                          QStringLiteral("SINGLE"), pluNo);
}

// ---------------------------------------------------------------------------

PluWorkspace::PluWorkspace(QWidget* windowParent, QObject* parent) : QObject(parent), d(new Impl)
{
    // Must come first: buildWidgets and setModel use q as the context of their connections.
    d->q = this;
    d->buildWidgets(windowParent);
    d->setModel(d->unattachedFields);
    d->editor = new PluEditor(windowParent, this);
    // These callbacks are how the editor reaches the list and the program; they look up the
    // program when called, so they can be set before one is attached.
    d->editor->aboutToSave = [this] {
        d->stampBeforeSave = d->program ? d->program->connections.main().changeStamp() : db::Database::ChangeStamp{};
    };
    d->editor->createPluData = [this](qint32 n) { d->createPluData(n); };
    d->editor->refreshList = [this] { d->afterSave(); };
    d->editor->deletePlus = [this](const QList<qint32>& numbers) { DeletePLUs(numbers); };
    connect(d->editor, &PluEditor::uploadRequested, this, &PluWorkspace::uploadRequested);
    d->showPageControls();
    // Hosted by the main window, the workspace works with its program.
    if (auto* main = qobject_cast<MainWindow*>(windowParent))
        attachProgram(main->program());
}

PluWorkspace::PluWorkspace(Program& program, QWidget* windowParent, QObject* parent)
    : PluWorkspace(windowParent, parent)
{
    // When the window is a MainWindow, the delegated constructor has already attached its program;
    // the test avoids attaching and resetting a second time for the same one.
    if (d->program != &program)
        attachProgram(program);
}

PluWorkspace::~PluWorkspace()
{
    // Frees the model, query and codec but not the widgets, which were created with the window as
    // parent. A grid that outlives its model is told of the model's destruction by Qt and lets go
    // of it.
    delete d;
}

void PluWorkspace::attachProgram(Program& program)
{
    // Set before the rest, since the query and the callbacks count on it. The editor is attached
    // before it is reset, disabled and given its buttons.
    d->program = &program;
    d->setModel(program.fieldTable);
    d->query = std::make_unique<PluPageQuery>(program.connections, program.fieldTable, program.settings.pluPageSize);
    d->editor->attach(program);
    d->editor->ResetItemsmith();
    d->editor->ItemsmithEnabled(false);
    d->editor->ItemsmithCmdEnabled(QStringLiteral("Form load"));
}

QWidget* PluWorkspace::pluGrid() const { return d->grid; }
QWidget* PluWorkspace::pageFrame() const { return d->page; }
QWidget* PluWorkspace::queryFrame() const { return d->queryFrame; }
QWidget* PluWorkspace::editorPanel() const { return d->editor->panel(); }
PluEditor& PluWorkspace::editor() const { return *d->editor; }
PluPageModel& PluWorkspace::gridModel() const { return *d->model; }
PluPageQuery* PluWorkspace::pageQuery() const { return d->query.get(); }
int PluWorkspace::pageNo() const { return d->pageNo; }
int PluWorkspace::pageCount() const { return d->pageCount; }
QString PluWorkspace::currentNodeKey() const { return d->nodeKey; }

void PluWorkspace::setUserName(const QString& userName)
{
    // Without a program the name is dropped, not kept for later; an unchanged name does not set
    // the user again.
    if (d->program && d->program->userName != userName)
        d->program->setUser(userName, QStringLiteral("PluWorkspace.setUserName"));
}

void PluWorkspace::ListNodePLUs(const QString& nodeKey)
{
    if (!d->program)
        return;
    // The page carries over from the previous listing: coming from page 5 of 5, the new node is
    // asked for page 5 too.
    d->clampPage();
    const std::optional<PluScope> scope = PluNodeKey::scope(nodeKey);
    // A key that gives no scope leaves the list, the node key and the remembered condition
    // untouched.
    if (!scope) {
        d->showPageControls();
        return;
    }
    // The root and department nodes leave the current main group as it was, so a new PLU still
    // goes to the group chosen last.
    if (scope->kind == PluScope::Kind::MainGroup)
        d->editor->state().currentMainGroup = static_cast<int>(scope->number);
    d->nodeKey = nodeKey;
    d->listPage(PluCondition().within(*scope), false);
    d->showPageControls();
}

void PluWorkspace::RefreshPLUList()
{
    if (!d->program)
        return;
    // If the count is the same after the signal or the direct call, nobody has listed, and the
    // remembered condition is run here instead.
    const int before = d->lists;
    if (isSignalConnected(QMetaMethod::fromSignal(&PluWorkspace::storeTreeRebuildRequested)))
        emit storeTreeRebuildRequested(false);
    else
        ListNodePLUs(QStringLiteral("Root"));
    // The store node was just listed on the kept page: running the same
    // query again would show the same rows.
    if (d->lists == before)
        d->listPage(PluCondition::redo(), false);
    d->showPageControls(false);
}

void PluWorkspace::ShowPLUInEditor(int pluNo)
{
    // Only the number is set; the main group must already be the right one. OpenPLU is the call
    // that finds the group itself.
    d->editor->state().openedPluNo = pluNo;
    d->editor->ShowPLUInEditor();
}

// Asks nothing about unsaved changes: callers use ConfirmLeaveEditor first. Group 0 counts as
// given, since only a negative number starts the lookup.
bool PluWorkspace::OpenPLU(int pluNo, int mainGroup)
{
    PluEditorState& state = d->editor->state();
    state.openedPluNo = pluNo;
    if (mainGroup >= 0) {
        state.currentMainGroup = mainGroup;
    } else if (d->editor->store()) {
        if (const auto mg = d->editor->store()->mainGroupOf(pluNo))
            state.currentMainGroup = *mg;
    }
    d->editor->ResetItemsmith();
    d->editor->ItemsmithEnabled(true);
    if (!d->editor->ShowPLUInEditor())
        return false;
    // Reached only when the PLU was loaded, so a failed load does not enable the editing commands.
    d->editor->ItemsmithCmdEnabled(QStringLiteral("EDIT"));
    return true;
}

void PluWorkspace::ResetItemsmith() { d->editor->ResetItemsmith(); }
void PluWorkspace::StartNewPLU()
{
    d->editor->New();
}
bool PluWorkspace::ConfirmLeaveEditor() { return d->editor->ConfirmLeave(); }
void PluWorkspace::ItemsmithEnabled(bool enabled) { d->editor->ItemsmithEnabled(enabled); }
void PluWorkspace::ItemsmithCmdEnabled(const QString& state) { d->editor->ItemsmithCmdEnabled(state); }
void PluWorkspace::setCurrentMainGroup(int mgNo) { d->editor->state().currentMainGroup = mgNo; }
int PluWorkspace::currentMainGroup() const { return d->editor->state().currentMainGroup; }
int PluWorkspace::openedPluNo() const { return d->editor->state().openedPluNo; }
void PluWorkspace::NewPLU() { d->editor->New(); }
bool PluWorkspace::SavePLU() { return d->editor->Save(); }
void PluWorkspace::LoadMGProperties() { d->editor->LoadMGProperties(); }
QList<int> PluWorkspace::selectedPluNumbers() const
{
    QList<int> out;
    if (!d->grid->selectionModel())
        return out;
    for (const QModelIndex& index : d->grid->selectionModel()->selectedRows()) {
        const qint64 n = d->model->pluNoAt(index.row());
        // Rows for which the model gives no PLU number are left out, so the result can be shorter
        // than the selection.
        if (n != 0)
            out << static_cast<int>(n);
    }
    return out;
}

void PluWorkspace::DeletePLUs(const QList<int>& pluNumbers)
{
    if (!d->program || !d->editor->store() || pluNumbers.isEmpty())
        return;
    const bool deleted = d->editor->store()->deletePlus(pluNumbers);
    // Listed again even when the delete failed, so the grid shows what the database holds;
    // plusDeleted follows only on success, after the list is up to date.
    d->listPage(PluCondition::redo(), false);
    d->showPageControls();
    if (deleted)
        emit plusDeleted(pluNumbers);
}

} // namespace zd::desk
