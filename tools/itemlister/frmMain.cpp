/*
 * Lets the user pick which PLUs to list and turns that choice into a report that is previewed or
 * printed. The constructor builds and wires the widgets; load() must follow, since it opens the
 * session, creates m_choice and fills the two lists. From then on the radio buttons hold the
 * state: kind() reads them, optionChosen() enables the matching inputs and currentFilter() makes a
 * filter of them. Both buttons go through makeReport(), which checks a range, takes the filter and
 * paginates, and gives null when there is nothing to show, so that its callers just stop.
 */
#include "tools/itemlister/frmMain.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/MessageBoxes.h"
#include "common/Named.h"
#include "common/windows/ReportOutputDialogs.h"
#include "common/windows/ReportPrinting.h"
#include "common/windows/frmReportPreview.h"
#include "tools/itemlister/ItemlisterSession.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zd::itemlister {
namespace {

const QString kForm = QStringLiteral("frmMain");

} // namespace

frmMain::frmMain(ItemlisterSession& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setObjectName(kForm);
    // These flags replace the dialog's defaults: a plain window with a title, system menu and
    // close button, and no hints for minimising or maximising.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
}

// Defined here because the header only declares ReportOutputDialogs, and a unique_ptr needs the
// complete type to delete it.
frmMain::~frmMain() = default;

// Connects the signals last, so that no handler runs on a half-built window. The widgets get no
// captions here; load() has the form translated.
void frmMain::build()
{
    fraSelectRange = named(new QGroupBox(this), "fraSelectRange");
    // The four options must share fraSelectRange as parent: Qt makes radio buttons of one parent
    // exclusive, and kind() relies on one at most being checked.
    optPrintAllPLU = named(new QRadioButton(fraSelectRange), "optPrintAllPLU");
    optPrintPartPLU = named(new QRadioButton(fraSelectRange), "optPrintPartPLU");
    lblStartPLU = named(new QLabel(fraSelectRange), "lblStartPLU");
    txtStartPLUNo = named(new QLineEdit(fraSelectRange), "txtStartPLUNo");
    lblStartPLUName = named(new QLabel(fraSelectRange), "lblStartPLUName");
    lblSplitSymb = named(new QLabel(fraSelectRange), "lblSplitSymb");
    txtEndPLUNo = named(new QLineEdit(fraSelectRange), "txtEndPLUNo");
    lblEndPLU = named(new QLabel(fraSelectRange), "lblEndPLU");
    lblEndPLUName = named(new QLabel(fraSelectRange), "lblEndPLUName");
    optByDept = named(new QRadioButton(fraSelectRange), "optByDept");
    cobDeptList = named(new QComboBox(fraSelectRange), "cobDeptList");
    optByMG = named(new QRadioButton(fraSelectRange), "optByMG");
    combMGlist = named(new QComboBox(fraSelectRange), "combMGlist");
    lblStartPLU->setBuddy(txtStartPLUNo);
    lblSplitSymb->setBuddy(txtEndPLUNo);
    // Room for eight digits, two more than kMaxPluNo (999999) has, plus 16 pixels for the box's
    // frame and margins. It sets the width and does not limit what can be typed.
    const int boxWidth = txtStartPLUNo->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 16;
    txtStartPLUNo->setFixedWidth(boxWidth);
    txtEndPLUNo->setFixedWidth(boxWidth);
    for (QLabel* name : {lblStartPLUName, lblEndPLUName})
        name->setMinimumWidth(boxWidth * 3);
    // The width follows from 24 characters and not from the longest entry, so that a long
    // department name cannot widen the window.
    for (QComboBox* list : {cobDeptList, combMGlist}) {
        list->setMinimumContentsLength(24);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    auto* grid = new QGridLayout(fraSelectRange);
    grid->addWidget(optPrintAllPLU, 0, 0, 1, 3);
    grid->addWidget(optPrintPartPLU, 1, 0, 1, 3);
    grid->addWidget(lblStartPLU, 2, 0, Qt::AlignRight);
    grid->addWidget(txtStartPLUNo, 2, 1);
    grid->addWidget(lblStartPLUName, 2, 2);
    grid->addWidget(lblSplitSymb, 3, 0, Qt::AlignRight);
    grid->addWidget(txtEndPLUNo, 3, 1);
    // The caption and the end PLU's name share grid column 2, where the start PLU's name stands
    // alone.
    auto* endName = new QHBoxLayout;
    endName->addWidget(lblEndPLU);
    endName->addWidget(lblEndPLUName, 1);
    grid->addLayout(endName, 3, 2);
    grid->addWidget(optByDept, 4, 0, 1, 3);
    grid->addWidget(cobDeptList, 5, 1, 1, 2);
    grid->addWidget(optByMG, 6, 0, 1, 3);
    grid->addWidget(combMGlist, 7, 1, 1, 2);
    grid->setColumnMinimumWidth(0, boxWidth);
    grid->setColumnStretch(2, 1);
    // Row 8 lies below the last used row and takes the spare height, which keeps the options
    // together at the top.
    grid->setRowStretch(8, 1);

    cmdPrintView = named(new QPushButton(this), "cmdPrintView");
    cmdPrint = named(new QPushButton(this), "cmdPrint");
    cmdPrintView->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrintView);
    buttons->addWidget(cmdPrint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraSelectRange, 1);
    layout->addLayout(buttons);

    // A change of option emits toggled twice, off for the old button and on for the new one.
    // Acting on the second alone runs optionChosen() once, when the new button is already checked.
    for (QRadioButton* option : {optPrintAllPLU, optPrintPartPLU, optByDept, optByMG})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optionChosen();
        });
    // textEdited comes from the user's typing and not from setText(), so a name goes away as soon
    // as its number is edited by hand.
    connect(txtStartPLUNo, &QLineEdit::textEdited, lblStartPLUName, &QLabel::clear);
    connect(txtEndPLUNo, &QLineEdit::textEdited, lblEndPLUName, &QLabel::clear);
    // Enter in a range box moves on; it does not press the dialog's button.
    txtStartPLUNo->installEventFilter(this);
    txtEndPLUNo->installEventFilter(this);
    connect(cmdPrint, &QPushButton::clicked, this, &frmMain::Print);
    connect(cmdPrintView, &QPushButton::clicked, this, &frmMain::PrintView);
    FocusOrder::byLayout(this);
}

// Returning true swallows Enter (main or keypad) in the range boxes. Passed on, it would reach the
// dialog and press its default button, cmdPrintView. Other keys and other widgets go to QDialog as
// usual.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtStartPLUNo) {
                rangeEntered(txtStartPLUNo, lblStartPLUName, txtEndPLUNo);
                return true;
            }
            if (watched == txtEndPLUNo) {
                rangeEntered(txtEndPLUNo, lblEndPLUName, cmdPrintView);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Problems are gathered and reported together near the end instead of stopping the load, so the
// window still opens, with empty lists, when the main database cannot be read.
void frmMain::load()
{
    QStringList problems;
    m_session.open(&problems);
    // Needs the session opened first, because the choice works on its main database and texts.
    m_choice = std::make_unique<PluListChoice>(m_session.mainDb(), m_session.texts());

    FormLook look = FormLook::fromSettings(m_session.settings(), palette().color(QPalette::Window));
    look.frameFontSize = 6;
    look.textBoxReadingOrder = look.rightToLeft;
    const QStringList missing = FormTranslator::SetFormLangString(this, m_session.texts(), look);
    // An empty caption after the end box takes no room, so that the two
    // PLU names start one under the other.
    lblEndPLU->setVisible(!lblEndPLU->text().isEmpty());
    // The lists take the window's font in the size of the other controls;
    // left alone they would take the frame's small caption font.
    for (QComboBox* list : {cobDeptList, combMGlist}) {
        QFont font = list->font();
        font.setFamily(look.fontName());
        font.setPointSize(FormLook::kFontSize);
        list->setFont(font);
    }
    setWindowTitle(windowTitle() + QStringLiteral(" V%1.%2.%3")
                                       .arg(ITEMLISTER_VERSION_MAJOR)
                                       .arg(ITEMLISTER_VERSION_MINOR)
                                       .arg(ITEMLISTER_VERSION_PATCH));
    // With the language database closed, missing texts are a mere consequence, so they are not
    // listed.
    if (!missing.isEmpty() && m_session.languageDb().isOpen())
        problems << QStringLiteral("The language database has no texts for: %1").arg(missing.join(QStringLiteral(", ")));

    if (m_session.mainDb().isOpen()) {
        // Reads the departments with their main groups before the list entries are asked for. A
        // failure is noted and the lists are still tried.
        if (!m_choice->GetDeptMGList())
            problems << QStringLiteral("GetDeptMGList: ") + m_choice->lastError();
        const auto depts = m_choice->deptEntries();
        const auto groups = m_choice->mainGroupEntries();
        if (!depts || !groups)
            problems << QStringLiteral("FillDeptCombo: ") + m_choice->lastError();
        cobDeptList->clear();
        // Each entry keeps the list's own text as its data; the first, every
        // department, shows the language table's words.
        for (const QString& entry : depts.value_or(QStringList()))
            cobDeptList->addItem(entry, entry);
        // A result equal to the key means that there is no such text, and the built-in entry stays
        // visible. Only the shown text changes: the item's data remains "-1:ALL DEPT", from which
        // the number -1 can still be read in any language.
        const QString all = m_session.text(QStringLiteral("frmMain"), QStringLiteral("cobDeptListAll"));
        if (cobDeptList->count() > 0 && all != QLatin1String("cobDeptListAll"))
            cobDeptList->setItemText(0, all);
        combMGlist->clear();
        combMGlist->addItems(groups.value_or(QStringList()));
    }
    if (!problems.isEmpty())
        m_session.reporter().report(QStringLiteral("Form_Load"), problems.join(u'\n'));

    // setChecked() emits toggled only on a change. The direct call after it sets the enabled
    // states also when this option was checked already.
    optPrintAllPLU->setChecked(true);
    optionChosen();
    // Comes after the texts, fonts and list entries, since these decide how much room the window
    // needs.
    adjustSize();
}

// Centres the window on the part of the screen that taskbars leave free. This happens on every
// show event, so a window moved by the user is centred again when it is next shown.
void frmMain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Falls back to All when no option is checked, as before load().
PluListChoice::Kind frmMain::kind() const
{
    if (optPrintPartPLU->isChecked())
        return PluListChoice::Kind::Range;
    if (optByDept->isChecked())
        return PluListChoice::Kind::Department;
    if (optByMG->isChecked())
        return PluListChoice::Kind::MainGroup;
    return PluListChoice::Kind::All;
}

// Enables the inputs of the chosen option and disables the others. Disabled inputs keep their
// contents, so going back to an option finds the earlier entries.
void frmMain::optionChosen()
{
    const PluListChoice::Kind chosen = kind();
    const bool range = chosen == PluListChoice::Kind::Range;
    txtStartPLUNo->setEnabled(range);
    txtEndPLUNo->setEnabled(range);
    cobDeptList->setEnabled(chosen == PluListChoice::Kind::Department);
    combMGlist->setEnabled(chosen == PluListChoice::Kind::MainGroup);
    if (range)
        txtStartPLUNo->setFocus();
}

// Moves the focus first, so that this works even before load() has created m_choice. Text without
// a number is looked up as PLU 0. currentFilter() calls this too, to bring the names up to date.
void frmMain::rangeEntered(QLineEdit* box, QLabel* name, QWidget* next)
{
    next->setFocus();
    if (m_choice)
        name->setText(m_choice->pluNameLine(PluListChoice::rangeNumber(box->text())));
}

// Does not check the range: 9 to 2 gives a filter that matches nothing, and refusing it is left to
// makeReport(). For a range, the focus ends on cmdPrintView.
std::optional<pluinfo::PluFilter> frmMain::currentFilter()
{
    if (!m_choice)
        return std::nullopt;
    if (kind() == PluListChoice::Kind::Range) {
        rangeEntered(txtStartPLUNo, lblStartPLUName, txtEndPLUNo);
        rangeEntered(txtEndPLUNo, lblEndPLUName, cmdPrintView);
    }
    // The department is passed by its item data, because its shown text may be translated; the
    // main groups have no separate data and are passed by their text.
    return m_choice->filter(kind(), PluListChoice::rangeNumber(txtStartPLUNo->text()),
                            PluListChoice::rangeNumber(txtEndPLUNo->text()), cobDeptList->currentData().toString(),
                            combMGlist->currentText());
}

// Null means stop, and the user has been told why, except that a closed main database ends it
// without a further message.
std::unique_ptr<pluinfo::PluInfoReport> frmMain::makeReport()
{
    if (!m_session.mainDb().isOpen())
        return nullptr;
    if (kind() == PluListChoice::Kind::Range) {
        // Checked before currentFilter(), so a refused range causes no name lookups and no move of
        // the focus to cmdPrintView.
        if (const auto problem = PluListChoice::checkRange(txtStartPLUNo->text(), txtEndPLUNo->text())) {
            QLineEdit* box = problem->inEndBox ? txtEndPLUNo : txtStartPLUNo;
            QString message = m_session.text(QStringLiteral("Golbal"), QString::fromLatin1(problem->key));
            // The texts differ: the one for a bad number names the limit, 999999, while the one
            // for a reversed range may have no place for it, and arg() would then log a warning.
            if (message.contains(QLatin1String("%1")))
                message = message.arg(PluListChoice::kMaxPluNo);
            MessageBoxes::show(this, windowTitle(), message, QMessageBox::Ok, QMessageBox::Warning);
            box->setFocus();
            // Selects the refused number so that typing replaces it.
            box->selectAll();
            return nullptr;
        }
    }
    const std::optional<pluinfo::PluFilter> filter = currentFilter();
    if (!filter) {
        MessageBoxes::show(this, windowTitle(), m_session.text(QStringLiteral("Golbal"), QStringLiteral("msgNoMainGroup")),
                           QMessageBox::Ok, QMessageBox::Information);
        return nullptr;
    }
    auto report = std::make_unique<pluinfo::PluInfoReport>(m_session.mainDb(), m_session.texts(), *filter);
    // A report is handed out only once its pages are made; otherwise its error is reported under
    // the report's own name.
    if (!report->paginate()) {
        m_session.reporter().report(QString::fromLatin1(pluinfo::PluInfoReport::kName), report->lastError());
        return nullptr;
    }
    return report;
}

void frmMain::PrintView()
{
    const auto report = makeReport();
    if (!report)
        return;
    // exec() returns when the preview is closed, so the local report outlives the preview that
    // shows it.
    frmReportPreview preview(report->report(), {&m_session.texts(), dialogs, &m_session.reporter()}, this);
    preview.exec();
}

void frmMain::Print()
{
    const auto report = makeReport();
    if (!report)
        return;
    // Dialogs given from outside are used and not owned. Otherwise the real ones are made at the
    // first print and kept in m_ownDialogs for later prints and previews.
    if (!dialogs) {
        m_ownDialogs = std::make_unique<ReportOutputDialogs>();
        dialogs = m_ownDialogs.get();
    }
    ReportPrinting printing(*dialogs, &m_session.texts());
    // Only a failure is reported; a print that the user cancels ends quietly.
    if (printing.print(report->report(), this) == ReportPrinting::Result::Failed)
        m_session.reporter().report(QString::fromLatin1(pluinfo::PluInfoReport::kName), printing.lastError());
}

} // namespace zd::itemlister
