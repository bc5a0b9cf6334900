/*
 * A paged list of language rows sits beside an editor that shows one row's text line by line,
 * English on the left and the translation on the right. Pages come from m_pager and are drawn by
 * showPage(); choosing a row leads through loadFromSelection() to m_rows and then fillEditor().
 * Save() collects the right-hand column, hands it to m_rows and redraws the current page. Before
 * another row is loaded or the window closes, unsaved lines are settled with the user. Code that
 * fills or marks the list sets m_filling, so that its own selection changes aren't taken for the
 * user's. load() has to run after the constructor, which only builds the empty widgets.
 */
#include "tools/zolttongue/frmMain.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/Named.h"
#include "common/MessageBoxes.h"
#include "common/SavedLine.h"
#include "common/windows/UnsavedWork.h"
#include "tools/zolttongue/ZolttongueSession.h"
#include "tools/zolttongue/frmImport.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zd::tongue {
namespace {

const QString kForm = QStringLiteral("frmMain");
// The list uses this for every second row and the editor for its whole English column, which marks
// that column as not editable.
const QColor kShade(128, 255, 255);
const QColor kEnglishText(255, 0, 0);
constexpr int kEditorColumnWidth = 150;

// A list cell shows a text of several lines on one line.
QString oneLine(const QString& text)
{
    // Only the pair CR LF is replaced: "Open\r\nfile" shows as "Open ¶ file". The change is for
    // display, and the editor takes its lines from m_rows, so the mark never gets into a saved
    // text.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" \u00b6 "));
    return shown;
}

// Settings common to both tables. Whole-row selection suits the page list; build() changes it to
// single cells for the editor afterwards.
QTableWidget* listControl(QWidget* parent, const char* name)
{
    auto* list = named(new QTableWidget(parent), name);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setHighlightSections(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setWordWrap(false);
    return list;
}

} // namespace

frmMain::frmMain(ZolttongueSession& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_pager(session), m_rows(session)
{
    setObjectName(kForm);
    // The dialog lives on the stack and exec() blocks until it closes, so it can't outlive the
    // session it refers to.
    showImport = [this](QWidget* owner) {
        frmImport window(m_session, owner);
        window.exec();
    };
    build();
}

void frmMain::build()
{
    wndRepricer = named(new QLabel(this), "wndRepricer");
    wndRepricer->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    wndRepricer->setMargin(4);
    QFont bold = wndRepricer->font();
    bold.setBold(true);
    wndRepricer->setFont(bold);

    lblEName = named(new QLabel(this), "lblEName");
    combEName = named(new QComboBox(this), "combEName");
    combEName->setEditable(true);
    // Typed text acts only as a filter and must not join the entries, which come from
    // fillFilter().
    combEName->setInsertPolicy(QComboBox::NoInsert);
    // The box's width follows 24 characters rather than its longest entry, so a long name can't
    // widen the window.
    combEName->setMinimumContentsLength(24);
    combEName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblEName->setBuddy(combEName);
    cmdReset = named(new QPushButton(this), "cmdReset");

    wndLang = listControl(this, "wndLang");
    wndLang->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wndLang->setMinimumSize(560, 360);

    cmdFirstPage = named(new QPushButton(this), "cmdFirstPage");
    cmdPrevious = named(new QPushButton(this), "cmdPrevious");
    txtPageNo = named(new QLineEdit(this), "txtPageNo");
    lblPageOf = named(new QLabel(this), "lblPageOf");
    txtPageCount = named(new QLineEdit(this), "txtPageCount");
    // Both boxes only display numbers. Without focus they also stay out of the Tab order, and the
    // fixed width has room for six digits.
    for (QLineEdit* box : {txtPageNo, txtPageCount}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    }
    cmdNext = named(new QPushButton(this), "cmdNext");
    cmdLastPage = named(new QPushButton(this), "cmdLastPage");

    wndItemEditor = listControl(this, "wndItemEditor");
    wndItemEditor->setColumnCount(2);
    // Cells rather than rows are selected here, because the translation cell alone is to be
    // edited.
    wndItemEditor->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing, F2, a double click or a click on the selected cell opens the line. The English cells
    // stay closed in spite of this, because fillEditor() leaves out their editable flag.
    wndItemEditor->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    wndItemEditor->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    wndItemEditor->horizontalHeader()->setStretchLastSection(true);
    wndItemEditor->setColumnWidth(0, kEditorColumnWidth);
    wndItemEditor->setMinimumWidth(2 * kEditorColumnWidth + 24);

    cmdToFirst = named(new QPushButton(this), "cmdToFirst");
    cmdToForward = named(new QPushButton(this), "cmdToForward");
    cmdToNext = named(new QPushButton(this), "cmdToNext");
    cmdToLast = named(new QPushButton(this), "cmdToLast");
    cmdSave = named(new QPushButton(this), "cmdSave");
    cmdImportOtherLang = named(new QPushButton(this), "cmdImportOtherLang");

    auto* filter = new QHBoxLayout;
    filter->addWidget(lblEName);
    filter->addWidget(combEName, 1);
    filter->addWidget(cmdReset);

    auto* pages = new QHBoxLayout;
    pages->addWidget(cmdFirstPage);
    pages->addWidget(cmdPrevious);
    pages->addStretch();
    pages->addWidget(txtPageNo);
    pages->addWidget(lblPageOf);
    pages->addWidget(txtPageCount);
    pages->addStretch();
    pages->addWidget(cmdNext);
    pages->addWidget(cmdLastPage);

    auto* rowButtons = new QHBoxLayout;
    for (QPushButton* b : {cmdToFirst, cmdToForward, cmdToNext, cmdToLast}) {
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 28);
        rowButtons->addWidget(b);
    }
    rowButtons->addStretch();
    rowButtons->addWidget(cmdSave);

    // The page list and its buttons on the left, the line editor and its
    // buttons on the right, read row by row.
    auto* panes = new QGridLayout;
    panes->addLayout(filter, 0, 0);
    panes->addWidget(wndLang, 1, 0);
    panes->addWidget(wndItemEditor, 1, 1);
    panes->addLayout(pages, 2, 0);
    panes->addLayout(rowButtons, 2, 1);
    panes->addWidget(cmdImportOtherLang, 3, 1, Qt::AlignRight);
    panes->setColumnStretch(0, 3);
    panes->setColumnStretch(1, 2);
    panes->setRowStretch(1, 1);
    m_saved = new SavedLine(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wndRepricer);
    layout->addLayout(panes, 1);
    layout->addWidget(m_saved);

    connect(cmdReset, &QPushButton::clicked, this, &frmMain::Reset);
    connect(cmdFirstPage, &QPushButton::clicked, this, [this] { TurnPage(1); });
    // The lambda reads m_page at the time of the click, not when it is connected. The number is
    // passed on unchecked: Previous on page 1 asks m_pager for page 0, and the page then shown is
    // whatever it hands back.
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { TurnPage(m_page.page - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { TurnPage(m_page.page + 1); });
    connect(cmdLastPage, &QPushButton::clicked, this, [this] { TurnPage(m_page.pageCount); });
    connect(cmdToFirst, &QPushButton::clicked, this, [this] { SelectRow(RowButton::First); });
    connect(cmdToForward, &QPushButton::clicked, this, [this] { SelectRow(RowButton::Previous); });
    connect(cmdToNext, &QPushButton::clicked, this, [this] { SelectRow(RowButton::Next); });
    connect(cmdToLast, &QPushButton::clicked, this, [this] { SelectRow(RowButton::Last); });
    connect(cmdSave, &QPushButton::clicked, this, &frmMain::Save);
    connect(cmdImportOtherLang, &QPushButton::clicked, this, [this] { showImport(this); });
    // A row chosen with the mouse or the keys loads its lines. Lines typed
    // and not saved are asked about once the click or key has been handled:
    // the list selects a row more than once on its way through one event.
    connect(wndLang, &QTableWidget::itemSelectionChanged, this, [this] {
        // showPage(), SelectRow() and selectLoadedRow() change the selection themselves; reacting
        // to that would load a row or ask about unsaved lines in the middle of their work.
        if (m_filling)
            return;
        if (!hasUnsavedLines()) {
            loadFromSelection();
        } else if (!m_rowPending) {
            // Several selection changes within one event share a single timer, so the question
            // comes once. The row is read from the selection when the timer fires, which makes the
            // last one chosen count.
            m_rowPending = true;
            QTimer::singleShot(0, this, [this] {
                // Cleared before the load, which may stop to ask the user; a row chosen after that
                // can then queue its own call.
                m_rowPending = false;
                loadFromSelection();
            });
        }
    });
    // An entry picked from the list applies at once; a typed name applies
    // with Enter or Reset. Enter is taken here, whether it reaches the box or
    // its line first, so that the box does not pass it on a second time.
    connect(combEName, &QComboBox::activated, this, &frmMain::Reset);
    combEName->installEventFilter(this);
    combEName->lineEdit()->installEventFilter(this);

    FocusOrder::byLayout(this);
    // Nothing is loaded yet. fillEditor() enables the button once m_rows holds a row.
    cmdSave->setEnabled(false);
}

void frmMain::load()
{
    QStringList problems;
    // A failure to open is only collected here. The window still gets its texts, headers and size,
    // and the report follows further down.
    m_session.open(&problems);

    FormLook look;
    look.backColor = palette().color(QPalette::Window);
    QStringList missing = FormTranslator::SetFormLangString(this, m_session.texts(), look);
    // The version is appended to the title the translation has just set, so this has to follow
    // SetFormLangString(); the result ends like " V1.2.3".
    setWindowTitle(windowTitle() + QStringLiteral(" V%1.%2.%3")
                                       .arg(ZOLTTONGUE_VERSION_MAJOR)
                                       .arg(ZOLTTONGUE_VERSION_MINOR)
                                       .arg(ZOLTTONGUE_VERSION_PATCH));

    // Column i of the list is entry i of shown(). showPage() relies on the same order when it
    // places the values.
    const auto& shown = m_session.columns().shown();
    wndLang->setColumnCount(static_cast<int>(shown.size()));
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const ListColumn& c = shown[static_cast<size_t>(i)];
        wndLang->setHorizontalHeaderItem(i, new QTableWidgetItem(m_session.text(QStringLiteral("Global"), c.column)));
        // A width of zero or less means none was given, and the column keeps the table's default.
        if (c.width > 0)
            wndLang->setColumnWidth(i, c.width);
    }
    wndItemEditor->setHorizontalHeaderLabels({m_session.text(QStringLiteral("Global"), QStringLiteral("English")),
                                              m_session.text(QStringLiteral("Global"), QStringLiteral("Other"))});

    // Without a database there is no page and no filter to fetch. Missing texts are then not
    // listed either, so that the report keeps to the failure to open.
    if (m_session.languageDb().isOpen()) {
        showPage(m_pager.GetLanguagePage(m_page.page, QString()));
        fillFilter();
        if (!missing.isEmpty())
            problems << m_session.text(QStringLiteral("Global"), QStringLiteral("msgMissingTexts"))
                            .arg(missing.join(QStringLiteral(", ")));
    }
    // All problems go into one report, one per line, instead of a box for each.
    if (!problems.isEmpty())
        m_session.reporter().report(QStringLiteral("Form_Load"), problems.join(u'\n'));

    // The window is at least 980 by 620 but gives way to a small screen: with 800 by 600 free it
    // becomes at most 784 by 552. The margin of 16 by 48 leaves room for the frame, which resize()
    // doesn't count.
    resize(sizeHint().expandedTo(QSize(980, 620)));
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect free = s->availableGeometry();
        resize(size().boundedTo(free.size() - QSize(16, 48)));
        // The frame is centred rather than the content, so the title bar counts too; move() also
        // takes the frame's corner.
        QRect frame = frameGeometry();
        frame.moveCenter(free.center());
        move(frame.topLeft());
    }
}

// Draws a page and makes it the current one. With nullopt, as after a failed fetch, m_page stays
// and the previous page is drawn again, so the list and page numbers keep agreeing. The line
// editor isn't touched, and typed lines survive a page turn.
void frmMain::showPage(const std::optional<LanguagePage>& page)
{
    m_filling = true;
    wndLang->clearContents();
    wndLang->setRowCount(0);
    if (page)
        m_page = *page;
    const auto& shown = m_session.columns().shown();
    const int idField = m_session.columns().idField();
    wndLang->setRowCount(static_cast<int>(m_page.rows.size()));
    for (int r = 0; r < static_cast<int>(m_page.rows.size()); ++r) {
        const QVariantList& row = m_page.rows[static_cast<size_t>(r)];
        for (int c = 0; c < static_cast<int>(shown.size()); ++c) {
            const ListColumn& column = shown[static_cast<size_t>(c)];
            const QVariant value = row.value(column.field);
            auto* item = new QTableWidgetItem;
            // Without the editable and user-checkable flags a check box here only displays its
            // value; clicking it changes nothing.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // A null is shown as an empty cell, distinct from an unticked box, which stands for a
            // stored 0.
            if (column.checkBox && !value.isNull())
                item->setCheckState(value.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked);
            else
                item->setText(oneLine(value.toString()));
            if (r % 2 == 1)
                item->setBackground(kShade);
            // The ID travels hidden in the first cell, because it need not be among the shown
            // columns. idOfRow() reads it back from there.
            if (c == 0)
                item->setData(Qt::UserRole, row.value(idField));
            wndLang->setItem(r, c, item);
        }
    }
    txtPageNo->setText(QString::number(m_page.page));
    txtPageCount->setText(QString::number(m_page.pageCount));
    // The row whose lines the editor holds stays marked when it is on the page.
    for (int r = 0; r < wndLang->rowCount(); ++r) {
        if (m_rows.isLoaded() && idOfRow(r) == m_rows.loadedId())
            wndLang->selectRow(r);
    }
    m_filling = false;
}

qint64 frmMain::idOfRow(int row) const
{
    // Zero serves as "no ID": it results from a missing cell and equally from a null or
    // non-numeric value. loadFromSelection() skips such rows.
    const QTableWidgetItem* item = wndLang->item(row, 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void frmMain::fillFilter()
{
    combEName->clear();
    if (const auto entries = m_pager.FilterEntries())
        combEName->addItems(*entries);
    // Setting the index from code doesn't emit activated(), so filling the box doesn't trigger
    // Reset().
    if (combEName->count() > 0)
        combEName->setCurrentIndex(0);
}

void frmMain::TurnPage(int page)
{
    showPage(m_pager.Redo(page));
}

void frmMain::Reset()
{
    // The name is derived from the displayed text, picked or typed. An empty one means no filter,
    // and the check for matching rows is skipped.
    const QString name = LanguagePager::FilterName(combEName->currentText());
    if (!name.isEmpty()) {
        const std::optional<qint64> rows = m_pager.RowsOf(name);
        // No value means the count itself failed, which is different from a count of 0; the list
        // is left alone.
        if (!rows)
            return;
        // A name no text belongs to would empty the list without a word:
        // the list stays as it is, the typed name stays to be mended.
        if (*rows == 0) {
            MessageBoxes::show(this, windowTitle(),
                               m_session.text(QStringLiteral("Global"), QStringLiteral("msgNoSuchProgram")).arg(name),
                               QMessageBox::Ok, QMessageBox::Warning);
            combEName->setFocus();
            combEName->lineEdit()->selectAll();
            return;
        }
    }
    // The page number now shown goes along with the new filter, and showPage() takes over the page
    // number that comes back.
    showPage(m_pager.GetLanguagePage(m_page.page, name));
}

void frmMain::SelectRow(RowButton button)
{
    const QModelIndexList selected = wndLang->selectionModel()->selectedRows();
    // The value -1 tells RowToSelect() that no row is selected. A negative answer means there is
    // no row to go to, and the list is left without a selection.
    const int row = RowToSelect(button, selected.isEmpty() ? -1 : selected.first().row(), wndLang->rowCount());
    wndLang->clearSelection();
    if (row >= 0) {
        // The handler is silenced while the row is marked and scrolled into view, then the load is
        // called directly. The row is thus loaded once, and before this method returns.
        m_filling = true;
        wndLang->selectRow(row);
        wndLang->scrollToItem(wndLang->item(row, 0));
        m_filling = false;
        loadFromSelection();
    }
    wndLang->setFocus();
}

void frmMain::loadFromSelection()
{
    const QModelIndexList selected = wndLang->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // A row without an ID leaves the editor as it is.
    const qint64 id = idOfRow(selected.first().row());
    if (id == 0)
        return;
    if (hasUnsavedLines()) {
        // The row being edited chosen again keeps what was typed into it.
        if (id == m_rows.loadedId() || !settleLines()) {
            selectLoadedRow();
            return;
        }
    }
    // fillEditor() reads its lines from m_rows, so the load has to come first.
    m_rows.Load(id);
    fillEditor();
    // A save on the way refilled the page with the row it saved marked.
    selectLoadedRow();
}

// Puts the mark back on the row the editor holds. If that row is on another page or nothing is
// loaded, no row ends up selected. m_filling keeps this from starting another load.
void frmMain::selectLoadedRow()
{
    m_filling = true;
    wndLang->clearSelection();
    for (int r = 0; r < wndLang->rowCount(); ++r) {
        if (m_rows.isLoaded() && idOfRow(r) == m_rows.loadedId())
            wndLang->selectRow(r);
    }
    m_filling = false;
}

QStringList frmMain::editedLines() const
{
    // One entry for each editor row, in order. A missing cell gives an empty string instead of
    // being skipped, or the later lines would move up against their English ones.
    QStringList edited;
    for (int r = 0; r < wndItemEditor->rowCount(); ++r) {
        const QTableWidgetItem* item = wndItemEditor->item(r, 1);
        edited << (item ? item->text() : QString());
    }
    return edited;
}

bool frmMain::hasUnsavedLines()
{
    // Text in an open cell editor isn't in the table yet, and the comparison would miss it. So
    // this query can change the table and close the cell editor.
    commitEdit();
    return m_rows.Changed(editedLines());
}

bool frmMain::settleLines()
{
    // Save() is handed over as the way to store the lines; when it returns false, nothing was
    // stored.
    return UnsavedWork::settle(
        this, windowTitle(),
        m_session.text(QStringLiteral("Global"), QStringLiteral("msgTranslationNotSaved")).arg(m_rows.loadedId()),
        [this] { return Save(); });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == combEName || watched == combEName->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true ends the event here, so the combo box neither sees the key nor emits
            // activated() for it, which would filter a second time.
            Reset();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The question is asked only if something changed. An ignored close event leaves the window
    // open with the typed lines in it.
    if (hasUnsavedLines() && !settleLines()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmMain::fillEditor()
{
    wndItemEditor->clearContents();
    const TranslationLines& lines = m_rows.lines();
    // The English text sets the number of rows. If it has three lines and the translation one,
    // value(r) gives empty strings for the other two, and all three can be filled in.
    wndItemEditor->setRowCount(static_cast<int>(lines.english.size()));
    for (int r = 0; r < static_cast<int>(lines.english.size()); ++r) {
        auto* english = new QTableWidgetItem(lines.english.value(r));
        english->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        english->setForeground(kEnglishText);
        english->setBackground(kShade);
        wndItemEditor->setItem(r, 0, english);
        auto* other = new QTableWidgetItem(lines.other.value(r));
        other->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        wndItemEditor->setItem(r, 1, other);
    }
    // The first translation cell becomes current, so the user can start typing as soon as the
    // editor gets the focus.
    if (wndItemEditor->rowCount() > 0)
        wndItemEditor->setCurrentCell(0, 1);
    cmdSave->setEnabled(m_rows.isLoaded());
}

void frmMain::commitEdit()
{
    // A line still open in its editor counts as typed.
    QWidget* editor = QApplication::focusWidget();
    // The focus may be in any widget of the program. Only one inside the table's viewport is a
    // cell editor, and only that may be given to the delegate.
    if (editor && wndItemEditor->viewport()->isAncestorOf(editor)) {
        // The data has to be committed first; closing the editor alone would drop what was typed.
        emit wndItemEditor->itemDelegate()->commitData(editor);
        emit wndItemEditor->itemDelegate()->closeEditor(editor);
    }
}

bool frmMain::Save()
{
    if (!m_rows.isLoaded())
        return false;
    // Save() can also be called by code, without a click that takes the focus out of the cell, so
    // an open line is committed here too.
    commitEdit();
    const QStringList edited = editedLines();
    // The confirmation of an earlier save goes first; if this one fails, it must not seem to speak
    // for it.
    m_saved->forget();
    const qint64 id = m_rows.loadedId();
    if (!m_rows.Save(edited))
        return false;
    m_saved->say(m_session.text(QStringLiteral("Global"), QStringLiteral("msgTranslationSaved")).arg(id));
    // The page is fetched again so the list shows the stored text. Its number stays the same, and
    // showPage() marks the saved row if it is still there.
    showPage(m_pager.Redo(m_page.page));
    return true;
}

} // namespace zd::tongue
