/*
 * Lets the user choose the report's columns, order them and give each a heading and a width. The
 * choice itself lives in m_choice; the three lists, the heading box and the width list only show
 * it. Each user action changes m_choice first and then calls refresh(), which rebuilds the lists
 * and sets the enabled states from it. m_refreshing keeps the rebuild from being taken for a
 * user's selection. The draft is read once at load and handed to m_choice again in Next.
 */
#include "reports/frmReportStep2.h"

#include "controls/Glosspush.h"
#include "reports/ReportDraft.h"
#include "reports/ReportProgram.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <QVBoxLayout>

namespace zd::report {

// The controls are built and connected first; only then is m_choice loaded and shown. The draft is
// held by reference and must outlive the window.
frmReportStep2::frmReportStep2(ReportProgram& program, ReportDraft& draft, QWidget* parent)
    : WizardWindow(program, QStringLiteral("frmReportStep2"), 11500, 7065, parent), m_draft(draft)
{
    addLine(QStringLiteral("lblLine1"), QStringLiteral("Choose fields from the source list. "));
    addLine(QStringLiteral("lblLine2"), QStringLiteral("You can change the filed name in the Column Name box."));
    addLine(QStringLiteral("lblLine3"), QStringLiteral("Click the Next button to continue."));

    const auto list = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        // Wide enough for a caption; the window shares the rest out.
        l->setMinimumWidth(twips(2600));
        return l;
    };
    const auto label = [this](const char* name, const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    m_available = list("lstAvailable");
    m_selected = list("lstSelected");
    m_headings = list("lstColumnName");

    // Three columns, each read whole by Tab: the fields with the buttons that
    // move them across, the columns with the buttons that order them, and the
    // headings with what sets them.
    const auto column = [this](const char* name) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setFlat(true);
        box->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0px; padding: 0px; }"));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(twips(120));
        return std::pair{box, grid};
    };
    // The stretch above and below keeps the buttons in the middle of the list's height.
    const auto buttonStack = [](std::initializer_list<Glosspush*> buttons) {
        auto* stack = new QVBoxLayout;
        stack->addStretch();
        for (Glosspush* b : buttons)
            stack->addWidget(b);
        stack->addStretch();
        return stack;
    };
    // The object names given here are the keys by which refresh() and eventFilter() find the
    // buttons again, so a name changed here must be changed there too.
    Glosspush* right = makeButton(QStringLiteral("cmdRight"), QStringLiteral(">"));
    Glosspush* left = makeButton(QStringLiteral("cmdLeft"), QStringLiteral("<"));
    Glosspush* leftAll = makeButton(QStringLiteral("cmdLeftAll"), QStringLiteral("<<"));
    for (Glosspush* b : {right, left, leftAll})
        b->setMinimumSize(twips(600), twips(375));
    Glosspush* up = makeButton(QStringLiteral("cmdUp"), QStringLiteral("UP"));
    Glosspush* down = makeButton(QStringLiteral("cmdDown"), QStringLiteral("DOWN"));
    for (Glosspush* b : {up, down})
        b->setMinimumSize(twips(900), twips(375));

    auto [fieldsBox, fieldsGrid] = column("fraAvailable");
    fieldsGrid->addWidget(label("lblAvailableList", "Available List:", m_available), 0, 0);
    fieldsGrid->addWidget(m_available, 1, 0);
    fieldsGrid->addLayout(buttonStack({right, left, leftAll}), 1, 1);
    // Row 1 holds the list and takes all the spare height, so the label above keeps its own.
    fieldsGrid->setRowStretch(1, 1);

    auto [columnsBox, columnsGrid] = column("fraIncluded");
    columnsGrid->addWidget(label("lblIncludedList", "Included List:", m_selected), 0, 0);
    columnsGrid->addWidget(m_selected, 1, 0);
    columnsGrid->addLayout(buttonStack({up, down}), 1, 1);
    columnsGrid->setRowStretch(1, 1);

    m_heading = new QLineEdit(this);
    m_heading->setObjectName(QStringLiteral("txtColumnName"));
    m_heading->setMaxLength(ReportColumnChoice::kMaxHeading);
    m_width = new QComboBox(this);
    m_width->setObjectName(QStringLiteral("cboColumnWidth"));
    // The widths 8 to 52: entry k stands for the width 8 + k.
    m_width->addItems(ReportColumnChoice::widthEntries());
    Glosspush* set = makeButton(QStringLiteral("cmdSet"), QStringLiteral("Set"));
    auto [headingsBox, headingsGrid] = column("fraColumnName");
    // Label, list and heading box span both grid columns; only row 5 is split, between the width
    // list and Set.
    headingsGrid->addWidget(label("lblColumnName", "Column Name:", m_headings), 0, 0, 1, 2);
    headingsGrid->addWidget(m_headings, 1, 0, 1, 2);
    headingsGrid->addWidget(label("lblColumnName1", "Column Name:", m_heading), 2, 0, 1, 2);
    headingsGrid->addWidget(m_heading, 3, 0, 1, 2);
    headingsGrid->addWidget(label("lblColumnWidth", "Column Width:", m_width), 4, 0, 1, 2);
    headingsGrid->addWidget(m_width, 5, 0);
    headingsGrid->addWidget(set, 5, 1, Qt::AlignRight);
    headingsGrid->setRowStretch(1, 1);

    auto* grid = new QHBoxLayout;
    grid->setSpacing(twips(240));
    grid->addWidget(fieldsBox, 1);
    grid->addWidget(columnsBox, 1);
    grid->addWidget(headingsBox, 1);
    body()->addLayout(grid, 1);

    Glosspush* back = addButton(QStringLiteral("cmdBack"), QStringLiteral("Back"));
    Glosspush* next = addButton(QStringLiteral("cmdNext"), QStringLiteral("Next"), true);
    Glosspush* cancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));

    connect(right, &Glosspush::clicked, this, &frmReportStep2::Add);
    connect(left, &Glosspush::clicked, this, &frmReportStep2::Remove);
    connect(leftAll, &Glosspush::clicked, this, &frmReportStep2::RemoveAll);
    connect(up, &Glosspush::clicked, this, &frmReportStep2::MoveUp);
    connect(down, &Glosspush::clicked, this, &frmReportStep2::MoveDown);
    connect(set, &Glosspush::clicked, this, &frmReportStep2::Set);
    connect(back, &Glosspush::clicked, this, [this] { close(Move::Back); });
    connect(next, &Glosspush::clicked, this, &frmReportStep2::Next);
    connect(cancel, &Glosspush::clicked, this, [this] { close(Move::Cancel); });
    // Only a row the user picks reaches m_choice. The rows that refresh() changes while it clears
    // and fills the list also raise this signal and are ignored.
    connect(m_available, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing) {
            m_choice.selectAvailable(row);
            refresh();
        }
    });
    // Row n in both lists is the same column, so a click in either selects it in m_choice, and
    // refresh() then moves the other list to the same row.
    for (QListWidget* l : {m_selected, m_headings}) {
        connect(l, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!m_refreshing) {
                m_choice.selectColumn(row);
                refresh();
            }
        });
    }
    // Enter in the heading box or the width list confirms them with Set;
    // as the window's Enter it would go to the next step and drop them.
    m_heading->installEventFilter(this);
    m_width->installEventFilter(this);
    // Double-clicking a field moves it across, as the arrows do.
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { Add(); });
    // The first click has already made the row current, so Remove() acts on the column that was
    // double-clicked.
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { Remove(); });

    // Each call places the second control right after the first, so the calls form a chain and
    // must stay in this order. It runs through the three columns from left to right and ends at
    // the wizard's buttons.
    setTabOrder(m_available, right);
    setTabOrder(right, left);
    setTabOrder(left, leftAll);
    setTabOrder(leftAll, m_selected);
    setTabOrder(m_selected, up);
    setTabOrder(up, down);
    setTabOrder(down, m_headings);
    setTabOrder(m_headings, m_heading);
    setTabOrder(m_heading, m_width);
    setTabOrder(m_width, set);
    setTabOrder(set, back);
    setTabOrder(back, next);
    setTabOrder(next, cancel);

    // Load comes first, as both following calls read m_choice: one measures its captions, the
    // other fills the lists from it.
    m_choice.Load(draft, [this](const QString& f) { return captionOf(f); });
    fitListsToCaptions();
    refresh();
    finishLoad();
    m_available->setFocus();
}

// Takes Return and the keypad's Enter from the two watched controls. The key is consumed even
// while Set is disabled, so it never reaches the window's default button from there. Other keys
// and events go on to the base class.
bool frmReportStep2::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_heading || watched == m_width) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (Glosspush* set = button(QStringLiteral("cmdSet")); set && set->isEnabled())
                Set();
            return true;
        }
    }
    return WizardWindow::eventFilter(watched, event);
}

void frmReportStep2::fitListsToCaptions()
{
    // The field lists grow to the type's longest caption, so that a caption
    // reads whole without scrolling, but not so far that the window outgrows
    // a small screen.
    int widest = 0;
    const QFontMetrics metrics = m_available->fontMetrics();
    for (const auto& f : m_choice.available())
        widest = std::max(widest, metrics.horizontalAdvance(f.caption));
    for (const auto& c : m_choice.columns())
        widest = std::max({widest, metrics.horizontalAdvance(c.caption), metrics.horizontalAdvance(c.heading)});
    // Room beyond the text itself: the frame on both sides, a vertical scroll bar whether or not
    // one is showing, and one letter M to spare.
    const int frame = 2 * m_available->frameWidth() + m_available->verticalScrollBar()->sizeHint().width() +
                      metrics.horizontalAdvance(QLatin1Char('M'));
    // Text and extras that come to 3000 twips are kept as they are, 2000 are raised to 2600 and
    // 5000 are cut to 3900. A caption beyond the upper limit is the case where the list still has
    // to scroll.
    const int width = std::clamp(widest + frame, twips(2600), twips(3900));
    // The headings start as the captions: their list grows with the others.
    for (QListWidget* l : {m_available, m_selected, m_headings})
        l->setMinimumWidth(width);
}

// A field without a text in the language table is shown by its own name, so no row is left blank.
QString frmReportStep2::captionOf(const QString& field) const
{
    const QString caption = m_program.GetLangString(m_draft.FieldCaptionPrefix, field);
    return caption.isEmpty() ? field : caption;
}

// Makes every control agree with m_choice. The heading box is overwritten with the stored heading,
// so text typed there but not confirmed with Set is lost at any refresh, for example after moving
// a column.
void frmReportStep2::refresh()
{
    // Clearing and filling the lists changes their current rows. Without this flag the handlers
    // would write those passing rows, -1 among them, into m_choice and call refresh() again from
    // within itself.
    m_refreshing = true;
    m_available->clear();
    for (const auto& f : m_choice.available())
        m_available->addItem(f.caption);
    m_selected->clear();
    m_headings->clear();
    for (const auto& c : m_choice.columns()) {
        m_selected->addItem(c.caption);
        m_headings->addItem(c.heading);
    }
    // The rows are set only after the lists are filled, since a row must exist to become current;
    // -1 leaves none selected.
    m_available->setCurrentRow(m_choice.selectedAvailable());
    const int column = m_choice.selectedColumn();
    m_selected->setCurrentRow(column);
    m_headings->setCurrentRow(column);
    m_refreshing = false;

    // A negative index means no column is selected. Testing it also guards the access to columns()
    // further down.
    const bool hasColumn = column >= 0;
    button(QStringLiteral("cmdRight"))->setEnabled(m_choice.canAdd());
    button(QStringLiteral("cmdLeft"))->setEnabled(hasColumn);
    button(QStringLiteral("cmdLeftAll"))->setEnabled(hasColumn);
    button(QStringLiteral("cmdSet"))->setEnabled(hasColumn);
    button(QStringLiteral("cmdUp"))->setEnabled(m_choice.canMoveUp());
    button(QStringLiteral("cmdDown"))->setEnabled(m_choice.canMoveDown());
    m_heading->setEnabled(hasColumn);
    m_width->setEnabled(hasColumn);
    if (hasColumn) {
        const auto& c = m_choice.columns()[column];
        m_heading->setText(c.heading);
        // The inverse of the sum in Set: with widths starting at 8, a column 14 wide shows entry
        // 6.
        m_width->setCurrentIndex(c.width - ReportDraft::kMinWidth);
    } else {
        // Only the heading is emptied here; the disabled width list keeps the entry it had.
        m_heading->clear();
    }
}

// A full choice is the one result that is announced. The refresh follows in either case.
void frmReportStep2::Add()
{
    if (m_choice.Add() == ReportColumnChoice::AddResult::Full)
        message("msgOnly7FieldsSelectedError", "msgOnly7FieldsSelectedErrorTitle", QMessageBox::Information);
    refresh();
}

void frmReportStep2::Remove()
{
    m_choice.Remove();
    refresh();
}

void frmReportStep2::RemoveAll()
{
    m_choice.RemoveAll();
    refresh();
}

// The selection is not touched here: refresh() shows the column that m_choice has selected after
// the move. MoveDown works the same way.
void frmReportStep2::MoveUp()
{
    m_choice.MoveUp();
    refresh();
}

void frmReportStep2::MoveDown()
{
    m_choice.MoveDown();
    refresh();
}

// Stores heading and width together in the selected column. The width comes from the entry's
// position, not its text: entry 6 gives 8 + 6 = 14. With no entry chosen the index is -1, which is
// raised to 0 and gives the smallest width.
void frmReportStep2::Set()
{
    // The number at the start of the entry: 14 for "14%".
    m_choice.Set(m_heading->text(), ReportDraft::kMinWidth + std::max(0, m_width->currentIndex()));
    refresh();
}

// m_choice writes to the draft and says whether the step may end. On false the user is told and
// the window stays open with the choice as it was shown.
void frmReportStep2::Next()
{
    if (!m_choice.Next(m_draft)) {
        message("msgNotSelectOneFieldError", "msgNotSelectOneFieldErrorTitle", QMessageBox::Critical);
        return;
    }
    close(Move::Next);
}

} // namespace zd::report
