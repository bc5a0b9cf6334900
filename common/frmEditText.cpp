/*
 * Lets the user edit a text line by line, each row with its number, a contents box and a font
 * list. m_rows holds the state and the widgets mirror it: an edit or a font choice goes to m_rows
 * first, then syncRows brings the widgets in line and layoutRows places them. After construction,
 * Init takes the lines and fonts and load opens the rows; edits are ignored until load has
 * succeeded. CloseEditor puts the accepted lines back into m_strText and m_strCharSize, and done
 * stores the window's place however the dialog ends.
 */
#include "common/frmEditText.h"

#include "common/TextNumbers.h"
#include "common/LanguageTexts.h"
#include "common/WindowPlacement.h"
#include "controls/Glosspush.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace zd {

namespace {
// Design sizes of the window's parts, in twips.
constexpr double kButtonWidth = 1455;
constexpr double kButtonHeight = 375;
constexpr double kButtonTop = 120;
constexpr double kBandHeight = 660;
constexpr double kLineTop = 960;
constexpr double kTitleTop = 720;
constexpr double kTitleHeight = 255;
constexpr double kLineTitleWidth = 975;
constexpr double kContentsTitleWidth = 4335;
constexpr double kFontTitleWidth = 855;
constexpr double kTextHeight = 285;
constexpr double kFontListHeight = 315;
// The length limit of a contents box whose row sets none; it is also QLineEdit's own default.
constexpr int kNoLimit = 32767;

// Qt reports the main Enter key and the one on the number pad as different keys.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

// m_rows takes its fonts and options from m_setup, since the parameter is moved from by then;
// m_setup must therefore be initialised first. The order in the body matters too: the titles get
// their designed places before layoutRows reads them, and the first row exists before the window's
// least size is asked for.
frmEditText::frmEditText(Setup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_rows(m_setup.fonts, m_setup.options)
{
    setObjectName(QStringLiteral("frmEditText"));
    setWindowTitle(QStringLiteral("Text Edit"));
    setSizeGripEnabled(true);
    // One slot for each line the editor can hold; Init writes into them by index and relies on
    // their being there.
    for (int i = 0; i < m_setup.options.maxLines; ++i) {
        m_strText << QString();
        m_strCharSize << QString();
    }

    m_caption = new QLabel(QStringLiteral("Text Edit"), this);
    m_caption->setObjectName(QStringLiteral("udtEditCaption"));
    m_caption->setAutoFillBackground(true);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_ok = makeButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), false);
    m_cancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), true);
    m_line1 = new QFrame(this);
    m_line1->setObjectName(QStringLiteral("linUnderLine1"));
    m_line1->setFrameShape(QFrame::NoFrame);
    m_line1->setAutoFillBackground(true);
    m_line1->setPalette(QPalette(QColor(128, 128, 128)));
    m_line2 = new QFrame(this);
    m_line2->setObjectName(QStringLiteral("linUnderLine2"));
    m_line2->setFrameShape(QFrame::NoFrame);
    m_line2->setAutoFillBackground(true);
    m_line2->setPalette(QPalette(Qt::white));
    m_lineTitle = new QLabel(QStringLiteral("Line Number"), this);
    m_lineTitle->setObjectName(QStringLiteral("lblLineNumberTitle"));
    m_contentsTitle = new QLabel(QStringLiteral("Contents"), this);
    m_contentsTitle->setObjectName(QStringLiteral("lblContentsTitle"));
    m_fontTitle = new QLabel(QStringLiteral("Font"), this);
    m_fontTitle->setObjectName(QStringLiteral("lblFontTitle"));
    for (QLabel* l : {m_lineTitle, m_contentsTitle, m_fontTitle})
        l->setAlignment(Qt::AlignCenter);

    // The top and height set here stay in force; layoutRows later changes only the widths and the
    // left edges. The font title starts at 975 + 4335 + 200 = 5510 twips, which is 367 pixels at
    // 96 dpi.
    m_lineTitle->setGeometry(0, px(kTitleTop), px(kLineTitleWidth), px(kTitleHeight));
    m_contentsTitle->setGeometry(px(kLineTitleWidth + 100), px(kTitleTop), px(kContentsTitleWidth), px(kTitleHeight));
    m_fontTitle->setGeometry(px(kLineTitleWidth + kContentsTitleWidth + 200), px(kTitleTop), px(kFontTitleWidth),
                             px(kTitleHeight));
    m_ok->resize(px(kButtonWidth), px(kButtonHeight));
    m_cancel->resize(px(kButtonWidth), px(kButtonHeight));
    // The caption band runs across the whole window, and the buttons lie on top of it.
    m_ok->raise();
    m_cancel->raise();

    m_rowsArea = new QScrollArea(this);
    m_rowsArea->setObjectName(QStringLiteral("rowsArea"));
    m_rowsArea->setFrameShape(QFrame::NoFrame);
    m_rowsArea->setFocusPolicy(Qt::NoFocus);
    // layoutRows makes the pane exactly as wide as the space beside the vertical bar, so there is
    // nothing to scroll sideways.
    m_rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsPane = new QWidget;
    m_rowsPane->setObjectName(QStringLiteral("rowsPane"));
    // The scroll area becomes the owner of the pane, which was made without a parent.
    m_rowsArea->setWidget(m_rowsPane);
    // The window's own colour shows behind the rows.
    m_rowsArea->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the filling on.
    m_rowsPane->setAutoFillBackground(false);

    WindowPlacement(m_setup.programTitle).restore(this, QStringLiteral("EditText"), WindowPlacement::kEditText);

    if (m_setup.look.backColor.isValid()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, m_setup.look.backColor);
        setPalette(pal);
        for (QWidget* b : {m_ok, m_cancel}) {
            // A Glosspush takes the colour through its own setter; a standard button takes it
            // through the palette.
            if (auto* push = qobject_cast<Glosspush*>(b)) {
                push->setBackColor(m_setup.look.backColor);
                continue;
            }
            QPalette bp = b->palette();
            bp.setColor(QPalette::Button, m_setup.look.backColor);
            b->setPalette(bp);
        }
    }
    // Without texts the English captions given above stay.
    if (m_setup.texts) {
        FormTranslator::SetFormLangString(this, *m_setup.texts, m_setup.look);
        // The translation knows the standard buttons only.
        for (QWidget* b : {m_ok, m_cancel}) {
            if (auto* push = qobject_cast<Glosspush*>(b))
                push->setCaption(m_setup.texts->GetLangString(objectName(), push->objectName()));
        }
    }

    // fontColumnWidth measures the font list of the first row, so the resize below would miss the
    // longest font name without it.
    addRowWidgets();
    // Big enough for its columns, centred over the window that opens it.
    resize(size().expandedTo(minimumSizeHint()));
    // Over a visible parent this replaces the restored position, and only the restored size
    // counts.
    WindowPlacement::centreOver(this);
    layoutRows();
}

frmEditText::~frmEditText() = default;

// Both kinds of button end in CloseEditor. They share no type but QWidget here, so code that needs
// more than that has to cast.
QWidget* frmEditText::makeButton(const QString& name, const QString& caption, bool cancel)
{
    QWidget* button = nullptr;
    if (m_setup.pushButtons) {
        auto* push = new Glosspush(caption, this);
        connect(push, &Glosspush::clicked, this, [this, cancel] { CloseEditor(cancel); });
        button = push;
    } else {
        auto* standard = new QPushButton(caption, this);
        // Enter belongs to the rows (next row, or accept in the open row).
        standard->setAutoDefault(false);
        standard->setDefault(false);
        connect(standard, &QPushButton::clicked, this, [this, cancel] { CloseEditor(cancel); });
        button = standard;
    }
    button->setObjectName(name);
    return button;
}

// Uses the horizontal resolution for heights as well: 285 twips are 19 pixels at 96 dpi.
int frmEditText::px(double twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

// Both checks come before the first write, so a refused text leaves the editor's lines as they
// were. The lists may be longer than iTextLine, and the rest is ignored; a negative count is taken
// as 0.
bool frmEditText::Init(int iTextLine, const QStringList& strText, const QStringList& strCharSize, QString* why)
{
    if (iTextLine > m_setup.options.maxLines) {
        if (why)
            *why = QStringLiteral("A text of %1 lines has more lines than the editor holds (%2).")
                       .arg(iTextLine)
                       .arg(m_setup.options.maxLines);
        return false;
    }
    if (strText.size() < iTextLine || strCharSize.size() < iTextLine) {
        if (why)
            *why = QStringLiteral("The text has %1 lines and %2 font codes.").arg(strText.size()).arg(strCharSize.size());
        return false;
    }
    m_iTextLine = qMax(0, iTextLine);
    for (int i = 0; i < m_iTextLine; ++i) {
        m_strText[i] = strText.at(i);
        // m_strCharSize holds font names while the editor is open. Names are taken as they are;
        // otherwise the text is read as a code, "12" or "12 pt" both giving 12, and replaced by
        // the name for that code.
        if (m_setup.fontsByName) {
            m_strCharSize[i] = strCharSize.at(i);
            continue;
        }
        const qint64 code = TextNumbers::roundHalfEven(TextNumbers::leadingNumber(strCharSize.at(i)));
        m_strCharSize[i] = m_rows.FontNameByCode(static_cast<int>(code));
    }
    return true;
}

// Call it after Init. Each refusal leaves the rows unopened and m_loaded unset.
bool frmEditText::load(QString* why)
{
    if (m_setup.fonts.empty()) {
        if (why)
            *why = QStringLiteral("No scale font is in use.");
        return false;
    }
    // The default font is needed only when the first line brings no font of its own.
    if (m_strCharSize.value(0).isEmpty() && !m_setup.defaultFont) {
        if (why)
            *why = QStringLiteral("The setting DefaultFont holds no font code.");
        return false;
    }
    // An empty text still opens one row to type in.
    const int lines = qMax(1, m_iTextLine);
    m_rows.open(m_strText.mid(0, lines), m_strCharSize.mid(0, lines), m_setup.defaultFont);
    syncRows();
    if (QLineEdit* first = contentsBox(0)) {
        if (m_setup.caretAtEnd)
            first->setCursorPosition(first->text().size());
        first->setFocus();
    }
    m_loaded = true;
    return true;
}

// Like fontList and lineNumber, gives nullptr for a row that has no widgets, so callers may pass a
// row number unchecked.
QLineEdit* frmEditText::contentsBox(int row) const
{
    return row >= 0 && row < static_cast<int>(m_widgets.size()) ? m_widgets[static_cast<size_t>(row)].text : nullptr;
}

QComboBox* frmEditText::fontList(int row) const
{
    return row >= 0 && row < static_cast<int>(m_widgets.size()) ? m_widgets[static_cast<size_t>(row)].font : nullptr;
}

QLabel* frmEditText::lineNumber(int row) const
{
    return row >= 0 && row < static_cast<int>(m_widgets.size()) ? m_widgets[static_cast<size_t>(row)].label : nullptr;
}

// Finds the row by the widget itself, not by its object name. Gives -1 for anything but a contents
// box or font list, the line number included.
int frmEditText::rowOf(QObject* widget) const
{
    for (size_t r = 0; r < m_widgets.size(); ++r) {
        if (m_widgets[r].text == widget || m_widgets[r].font == widget)
            return static_cast<int>(r);
    }
    return -1;
}

void frmEditText::addRowWidgets()
{
    // The new row's index is the count before push_back at the end, which is why that step comes
    // last.
    const int r = static_cast<int>(m_widgets.size());
    RowWidgets w;
    w.label = new QLabel(m_rowsPane);
    w.label->setObjectName(QStringLiteral("lblLineNumber_%1").arg(r));
    w.label->setAlignment(Qt::AlignCenter);
    w.label->setText(QString::number(r + 1));
    w.text = new QLineEdit(m_rowsPane);
    w.text->setObjectName(QStringLiteral("txtContents_%1").arg(r));
    w.font = new QComboBox(m_rowsPane);
    w.font->setObjectName(QStringLiteral("cboFont_%1").arg(r));
    w.font->setEditable(false);
    // The list keeps the order of m_setup.fonts, because its index is what goes to and comes from
    // m_rows.
    for (const FontEntry& f : m_setup.fonts)
        w.font->addItem(f.name);
    // Adding items to an empty list selects the first; no font may seem chosen before syncRows
    // sets it.
    w.font->setCurrentIndex(-1);
    w.text->installEventFilter(this);
    w.font->installEventFilter(this);
    if (m_setup.look.rightToLeft) {
        w.text->setAlignment(Qt::AlignRight);
        // Rows added later read like the first.
        if (m_setup.look.textBoxReadingOrder)
            w.text->setLayoutDirection(Qt::RightToLeft);
    }

    // Sent for the user's typing only, not for setText. The row is looked up at each edit instead
    // of being fixed when the box is made.
    connect(w.text, &QLineEdit::textEdited, this, [this, edit = w.text](const QString& text) {
        if (!m_loaded || m_busy > 0)
            return;
        const int row = rowOf(edit);
        // Typing can change the number of rows. The count before it shows whether rows folded
        // away, and the focus must leave such a row before syncRows hides or removes it.
        const int before = m_rows.rowCount();
        m_rows.typed(row, text);
        // Rows folded away below the focus: the focus goes to the row above.
        if (m_rows.rowCount() < before && row > m_rows.lastRow()) {
            if (QLineEdit* above = contentsBox(m_rows.lastRow()))
                above->setFocus();
        }
        syncRows();
    });
    // activated comes only from a choice by the user, so the setCurrentIndex calls in syncRows do
    // not come back here.
    connect(w.font, &QComboBox::activated, this, [this, combo = w.font](int index) {
        if (m_busy > 0)
            return;
        m_rows.chooseFont(rowOf(combo), index);
        syncRows();
    });
    // New rows start hidden; syncRows shows the ones the editor holds.
    w.label->hide();
    w.text->hide();
    w.font->hide();
    m_widgets.push_back(w);
}

// The row leaves m_widgets before its widgets are deleted: a delete can shift the focus, and rowOf
// and showRow must not then meet a row that is half gone.
void frmEditText::removeLastRowWidgets()
{
    RowWidgets w = m_widgets.back();
    m_widgets.pop_back();
    delete w.label;
    delete w.text;
    delete w.font;
}

// Makes the widgets match m_rows: first their number, then the contents, font, limit and
// visibility of each row. It has to follow each change of m_rows.
void frmEditText::syncRows()
{
    // While this is above 0 the handlers of the boxes and lists return at once, so that filling
    // the widgets is not taken for the user's input. A counter allows nested calls.
    ++m_busy;
    while (static_cast<int>(m_widgets.size()) < m_rows.rowCount())
        addRowWidgets();
    while (static_cast<int>(m_widgets.size()) > m_rows.rowCount())
        removeLastRowWidgets();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const EditTextRows::Row& row = m_rows.row(r);
        RowWidgets& w = m_widgets[static_cast<size_t>(r)];
        w.label->setText(QString::number(r + 1));
        if (w.font->currentIndex() != row.font)
            w.font->setCurrentIndex(row.font);
        // The limit is lifted first, since a box cuts its text to the limit in force and the old
        // one may be shorter than the new text.
        w.text->setMaxLength(kNoLimit);
        // Set only when it differs, because setText moves the caret to the end and would disturb
        // typing in the middle of a line.
        if (w.text->text() != row.text)
            w.text->setText(row.text);
        // A row's limit of 0 or less means none.
        w.text->setMaxLength(row.maxLength > 0 ? row.maxLength : kNoLimit);
        const bool visible = m_rows.isVisible(r);
        w.label->setVisible(visible);
        w.text->setVisible(visible);
        w.font->setVisible(visible);
    }
    --m_busy;
    layoutRows();
}

// Places everything from the window's current size. The order counts: the height of the rows
// decides whether a scroll bar is needed, that gives the usable width, and the columns share this
// width.
void frmEditText::layoutRows()
{
    const int w = width();
    m_caption->setGeometry(0, 0, w, px(kBandHeight));
    m_line1->setGeometry(0, px(kLineTop), w, 1);
    m_line2->setGeometry(0, px(kLineTop) + 1, w, 1);
    const int areaTop = m_lineTitle->y() + m_lineTitle->height();
    m_rowsArea->setGeometry(0, areaTop, w, std::max(0, height() - areaTop));
    // Too narrow for the columns: the rest keeps its last place. minimumSizeHint asks for at least
    // this width.
    if (w < px(mm(90)))
        return;
    m_cancel->move(w - m_cancel->width() - px(mm(10)), px(kButtonTop));
    m_ok->move(m_cancel->x() - m_ok->width() - px(mm(5)), px(kButtonTop));

    // Where the rows lie in the pane, and whether they need the scroll bar.
    const int firstLabel = m_lineTitle->y() + px(mm(7)) - areaTop;
    int paneHeight = 0;
    for (size_t r = 0; r < m_widgets.size(); ++r) {
        // isHidden and not isVisible: before the window is shown no child is visible, but the rows
        // meant to show are already not hidden.
        if (!m_widgets[r].text->isHidden()) {
            const int textTop = firstLabel + static_cast<int>(r) * px(mm(6)) - px(mm(1));
            // Overwritten by each shown row, so the last one sets the height. The taller part
            // counts, which is the font list with 315 twips against 285.
            paneHeight = textTop + std::max(px(kTextHeight), px(kFontListHeight)) + px(mm(1));
        }
    }
    const bool scrolls = paneHeight > m_rowsArea->height();
    const int usable = scrolls ? w - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_rowsArea) : w;

    // The titles and the font lists never cut their texts: the designed
    // widths grow to the translated titles and the longest font name.
    m_lineTitle->resize(std::max(px(kLineTitleWidth), m_lineTitle->sizeHint().width() + px(60)), m_lineTitle->height());
    // The outer columns are sized first; the contents column gets what they leave, less 500 twips
    // for the gaps.
    m_fontTitle->resize(fontColumnWidth(), m_fontTitle->height());
    m_fontTitle->move(usable - m_fontTitle->width() - px(mm(5)), m_fontTitle->y());
    m_contentsTitle->setGeometry(m_lineTitle->x() + m_lineTitle->width() + px(100), m_contentsTitle->y(),
                                 usable - m_lineTitle->width() - m_fontTitle->width() - px(500),
                                 m_contentsTitle->height());
    m_rowsPane->resize(usable, paneHeight);
    int labelTop = firstLabel;
    // Hidden rows are placed too, so they stand right when they appear. Adding the rounded step
    // each time gives the same tops as the multiplication above, so the rows end where the pane
    // does.
    for (size_t r = 0; r < m_widgets.size(); ++r) {
        RowWidgets& row = m_widgets[r];
        if (r > 0)
            labelTop += px(mm(6));
        row.label->setGeometry(m_lineTitle->x(), labelTop, m_lineTitle->width(), m_lineTitle->height());
        const int textTop = labelTop - px(mm(1));
        row.text->setGeometry(m_contentsTitle->x(), textTop, m_contentsTitle->width(), px(kTextHeight));
        row.font->setGeometry(m_fontTitle->x(), textTop, m_fontTitle->width(), px(kFontListHeight));
    }
    showFocusedRow();
}

// Runs after each layout, since a new size may have pushed the row being edited out of sight. With
// the focus on a button rowOf gives -1, and showRow does nothing.
void frmEditText::showFocusedRow()
{
    if (QWidget* focused = focusWidget())
        showRow(rowOf(focused));
}

void frmEditText::showRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_widgets.size()))
        return;
    // The whole row with its number: a text box alone would be scrolled to
    // its caret.
    const RowWidgets& w = m_widgets[static_cast<size_t>(row)];
    const QRect shown = w.label->geometry() | w.text->geometry() | w.font->geometry();
    // The margin around the centre is half the row's height and a little more, so the row comes
    // into view from top to bottom.
    m_rowsArea->ensureVisible(shown.center().x(), shown.center().y(), 0, shown.height() / 2 + px(mm(1)));
}

// All font lists hold the same names, so the first one stands for the column.
int frmEditText::fontColumnWidth() const
{
    int width = std::max(px(kFontTitleWidth), m_fontTitle->sizeHint().width());
    if (!m_widgets.empty())
        width = std::max(width, m_widgets.front().font->sizeHint().width());
    return width;
}

// Adds up the same columns and gaps as layoutRows; a change to one needs the same change in the
// other, or the contents box gets too narrow.
QSize frmEditText::minimumSizeHint() const
{
    // Line numbers, a contents box that holds a line of text, the font list.
    const int contents = fontMetrics().horizontalAdvance(QLatin1Char('W')) * 20;
    const int width = std::max(px(kLineTitleWidth), m_lineTitle->sizeHint().width() + px(60)) + contents +
                      fontColumnWidth() + px(500) + px(mm(5));
    // The last part covers the two gaps, mm(10) and mm(5), that layoutRows leaves beside the
    // buttons.
    const int buttons = m_ok->width() + m_cancel->width() + px(mm(15));
    return QSize(std::max({width, buttons, px(mm(90))}), px(kLineTop) + px(mm(20)));
}

void frmEditText::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutRows();
}

// Sees the events of the contents boxes and font lists before they do; returning true keeps a key
// from the widget and from the dialog.
bool frmEditText::eventFilter(QObject* watched, QEvent* event)
{
    // Tab and Enter reach rows below the window's edge: the row comes into view.
    if (event->type() == QEvent::FocusIn)
        showRow(rowOf(watched));
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = rowOf(watched);
    if (row < 0)
        return QDialog::eventFilter(watched, event);
    const int next = row + 1;
    // The next row may exist but be hidden, and the focus must not go there.
    const bool nextShown = next < m_rows.rowCount() && m_rows.isVisible(next);
    if (qobject_cast<QComboBox*>(watched)) {
        // Enter goes down the font lists. In the last one it does nothing, but it is still used up
        // so that it cannot close the dialog.
        if (isEnter(key)) {
            if (nextShown)
                fontList(next)->setFocus();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // In the last open row Enter accepts the whole text, as OK does; in the others it goes down
    // one row.
    if (isEnter(key)) {
        if (row == m_rows.lastRow())
            CloseEditor(false);
        else if (nextShown)
            contentsBox(next)->setFocus();
        return true;
    }
    // In an empty box Backspace goes up a row without deleting anything there; in the first row
    // the box handles the key itself.
    if (key->key() == Qt::Key_Backspace && contentsBox(row)->text().isEmpty() && row > 0) {
        contentsBox(row - 1)->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// OK takes over the lines as m_rows accepts them, which may change their number. Cancel leaves
// m_strText and m_strCharSize as Init filled them.
void frmEditText::CloseEditor(bool cancel)
{
    if (!cancel) {
        const EditTextRows::Accepted accepted = m_rows.accept();
        m_iTextLine = static_cast<int>(accepted.lines.size());
        for (int i = 0; i < m_iTextLine && i < m_strText.size(); ++i) {
            m_strText[i] = accepted.lines.at(i);
            // Fonts go out in the form they came in: names when the caller works with names,
            // otherwise codes in place of the names held so far.
            m_strCharSize[i] = m_setup.fontsByName ? accepted.names.at(i) : accepted.codes.at(i);
        }
        // Set before accept(), which ends the dialog, so that the caller finds it ready; the
        // cancel branch does not touch it.
        m_bCancel = false;
        accept();
    } else {
        reject();
    }
}

// accept() and reject() both come through here, and so does Escape. The place is saved before
// QDialog::done hides the window, and only once for each dialog object.
void frmEditText::done(int result)
{
    if (!m_placementSaved) {
        m_placementSaved = true;
        WindowPlacement(m_setup.programTitle).save(this, QStringLiteral("EditText"));
    }
    QDialog::done(result);
}

} // namespace zd
