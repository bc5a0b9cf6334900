/*
 * Moves one PLU record between the database, a pending list of field values and the controls of
 * the editing panel, and back. Loading goes from the record store into the state object and from
 * there into the widgets; saving collects the widgets into the same state and hands it to the
 * store with the flags and, if ticked, the discount. A snapshot of what a save would write is
 * taken after a reset or a load, and comparing with it tells whether there are unsaved changes.
 * Main group, barcode type, format and item code width depend on each other, so they have to be
 * set in that order. attach() must come first: without a program, the methods that need one use
 * defaults or return early.
 */
#include "desk/plu/PluEditor.h"

#include "exchange/records/PluFieldCheck.h"

#include "desk/Program.h"
#include "common/NumberBox.h"
#include "desk/plu/PluBarcode.h"

#include "common/ComboHelpers.h"
#include "common/IniValues.h"
#include "common/LineFontText.h"
#include "common/MessageBoxes.h"
#include "common/windows/UnsavedWork.h"
#include "common/TextEditor.h"
#include "common/TextNumbers.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>

#include <cmath>
#include <limits>

namespace zd::desk {

namespace {
// Language texts and user rights are both looked up under this form name.
const QString kMainForm = QStringLiteral("frmMain");

// Largest whole number with the given count of digits: 4 gives 10^4 - 1 = 9999. The count is held
// between 1 and 15, since a double keeps whole numbers of 15 digits exactly; a count of 0
// therefore gives 9.
double nines(int digits)
{
    return std::pow(10.0, qBound(1, digits, 15)) - 1;
}

// A comma is turned into a point first, so "2,50" is read as 2.50.
double numberOf(const QString& text)
{
    return TextNumbers::leadingNumber(QString(text).replace(u',', u'.'));
}

// Also used on combo box texts, where the code number stands at the front of the entry.
int wholeOf(const QString& text)
{
    return static_cast<int>(TextNumbers::roundHalfEven(numberOf(text)));
}

// The formats are tried in turn and the first that fits wins, so seconds may be missing and the
// hour may have one digit: "8:05" becomes 08:05:00. Empty or unreadable text gives midnight, which
// keeps an invalid time out of the time boxes.
QTime timeOfText(const QString& text)
{
    for (const char* format : {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        const QTime t = QTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return QTime(0, 0);
}

// The last argument can switch a box on but never off: false leaves its enabled state as it was.
void setChecked(QCheckBox* box, bool on, bool enable = false)
{
    if (enable)
        box->setEnabled(true);
    box->setChecked(on);
}
} // namespace

PluEditor::PluEditor(QWidget* panelParent, QObject* parent) : QObject(parent)
{
    m_panel = new PluEditorPanel(panelParent);
    PluEditorPanel* p = m_panel;

    // New() throws away what is in the fields, so it runs only once ConfirmLeave() has agreed.
    connect(p->cmdNewPLU, &QPushButton::clicked, this, [this] {
        if (ConfirmLeave())
            New();
    });
    connect(p->cmdSavePLU, &QPushButton::clicked, this, [this] { Save(); });
    connect(p->cmdDeletePLU, &QPushButton::clicked, this, [this] { Delete(); });
    connect(p->cmdUploadPLU, &QPushButton::clicked, this, [this] {
        const std::optional<double> n = m_panel->txtPluNo->value();
        // An empty number box is sent as 0.
        emit uploadRequested(n ? static_cast<int>(*n) : 0);
    });
    connect(p->cmdNameEdit, &QPushButton::clicked, this, [this] { EditLongText(PluText::Commodity); });
    connect(p->cmdIngredientEdit, &QPushButton::clicked, this, [this] { EditLongText(PluText::Ingredient); });
    connect(p->cmdSpecialMessageEdit, &QPushButton::clicked, this, [this] { EditLongText(PluText::SpecialMessage); });

    // The user's typing replaces the first line of the long text only.
    const std::pair<QLineEdit*, PluText> firstLines[] = {
        {p->txtPluName, PluText::Commodity},
        {p->txtIngredient, PluText::Ingredient},
        {p->txtSpecialMessage, PluText::SpecialMessage},
    };
    for (const auto& [box, text] : firstLines) {
        // textEdited is emitted for typing but not for setText(), so filling the boxes from the
        // state does not write back into the state. The binding is copied into the capture because
        // the loop variable is gone when the signal arrives.
        connect(box, &QLineEdit::textEdited, this, [this, which = text](const QString& typed) {
            m_state.typeFirstLine(which, typed, m_program ? m_program->settings.defaultFont : 0);
        });
    }
    // clicked is not emitted by setChecked(). Code that changes these radio buttons or the two
    // check boxes below has to call the handler itself, as the reset and load methods do.
    connect(p->optEANBarcode, &QRadioButton::clicked, this, [this] { onBarcodeType(false); });
    connect(p->optITFBarcode, &QRadioButton::clicked, this, [this] { onBarcodeType(true); });
    // Unlike clicked, currentIndexChanged is also emitted when code changes the selection, so
    // refilling this combo needs a signal blocker.
    connect(p->cboBarcodeFormat, &QComboBox::currentIndexChanged, this, [this] { onFormatChosen(); });
    connect(p->chkWeighed, &QCheckBox::clicked, this, [this] { onWeighed(); });
    connect(p->chkUseDiscount, &QCheckBox::clicked, this, [this] { onUseDiscount(); });

    // A replaceable function that EditLongText() calls. It looks at m_program when called, not
    // here, so it can be set up before attach(); without a program it hands the text back
    // unchanged.
    editText = [this](const QString& text) {
        if (!m_program)
            return text;
        TextEditorContext context(m_program->connections, m_program->settingsPath, m_program->reporter);
        context.texts = m_program->texts.get();
        context.look = FormLook::fromSettings(m_program->settings, m_panel->palette().color(QPalette::Window));
        context.programTitle = QString::fromLatin1(Program::kTitle);
        return TextEditor::EditText(text, context, m_panel->window());
    };
}

PluEditor::~PluEditor() = default;

// The program is kept by address and used by nearly all later work, so it must outlive its use
// here. The barcode list loaded here is unfiltered; onBarcodeType() later replaces it with one for
// the chosen type.
void PluEditor::attach(Program& program)
{
    m_program = &program;
    m_store = std::make_unique<PluRecordStore>(program.connections, program.fieldTable, program.reporter);
    m_barcodes.LoadBarcodeList(program.connections);
    // The main window builds the main groups' defaults when it opens; a
    // program attached without it gets them here.
    if (program.mgProperties.MGPropertyTable().empty())
        LoadMGProperties();
}

// Gives an empty string as long as there is no program or no text table, so callers need no check
// of their own.
QString PluEditor::lang(const char* key) const
{
    if (!m_program || !m_program->texts)
        return QString();
    return m_program->texts->GetLangString(kMainForm, QString::fromLatin1(key));
}

// Two decimals are assumed until a program is attached.
int PluEditor::priceDecimals() const
{
    return m_program ? m_program->settings.priceDecimalPlace : 2;
}

QString PluEditor::title() const
{
    return QString::fromLatin1(Program::kTitle);
}

// Without a program no right is granted, so buttons that depend on a right stay off.
bool PluEditor::allowed(const char* key) const
{
    return m_program && m_program->GetSecurityPermission(kMainForm, QString::fromLatin1(key));
}

// Looks in the loaded table first and reloads it on a miss, at most once for each state of the
// database. Returns null if the group is unknown even then, and callers have to allow for that.
const records::MGProperty* PluEditor::mgProperty(int mainGroup) const
{
    // The table is keyed by 16-bit numbers. Without this test the cast below would wrap, and group
    // 65537 would be found as group 1.
    if (!m_program || mainGroup < std::numeric_limits<qint16>::min() ||
        mainGroup > std::numeric_limits<qint16>::max())
        return nullptr;
    const auto group = static_cast<qint16>(mainGroup);
    if (const records::MGProperty* known = m_program->mgProperties.find(group))
        return known;
    // A main group made since the table was built (by 113 on a department
    // without groups, another program, ...) is looked up again, once for
    // every change of the database: without its row the editor would show
    // and save the first main group instead.
    const db::Database::ChangeStamp now = m_program->connections.main().changeStamp();
    // The last miss was looked up against this same state of the database, so another reload would
    // find nothing new. An invalid stamp proves nothing and leads to a reload.
    if (now.isValid() && now == m_mgMissStamp)
        return nullptr;
    // Stored before the load, so a load that fails is not repeated, and its error not reported
    // again, until the database changes.
    m_mgMissStamp = now;
    if (const auto error = m_program->mgProperties.LoadMGProperties(m_program->connections.main()))
        error->reportTo(m_program->reporter);
    return m_program->mgProperties.find(group);
}

// A failed load is reported but not returned; the caller goes on with what the table then holds.
void PluEditor::LoadMGProperties()
{
    if (!m_program)
        return;
    if (const auto error = m_program->mgProperties.LoadMGProperties(m_program->connections.main()))
        error->reportTo(m_program->reporter);
}

// ------------------------------------------------------------------ reset

void PluEditor::fillLists()
{
    PluEditorPanel* p = m_panel;
    // The entries come from the language texts, and both quantity symbol combos share one list.
    const std::pair<QComboBox*, const char*> lists[] = {
        {p->cboTraceability, "TraceabilityComboBox"},   {p->cboQuantitySymbol, "QuantitySymbolComboBox"},
        {p->cbo2ndQuantitySymbol, "QuantitySymbolComboBox"}, {p->cboMarkdownType, "MarkdownTypeComboBox"},
        {p->cboDiscountType, "DiscountTypeComboBox1"}, {p->cboBarcodeFlag, "BarcodeFlagComboBox"},
        {p->cboMultiBarcode, "MultiBarcodeCombobox"},
    };
    for (const auto& [combo, key] : lists)
        ComboHelpers::FillComboFromList(combo, lang(key));
    if (!m_program)
        return;
    ComboHelpers::FillMGCombo(p->combMGlist, m_program->connections);
    ComboHelpers::FillTagcraftCombo(p->cbo1stTagcraft, m_program->connections);
    ComboHelpers::FillTagcraftComboNoPrint(p->cbo2ndTagcraft, m_program->connections);
    // Filling the combo changes its index, which would run onFormatChosen() in the middle of the
    // refill. The blocker holds until the end of the method.
    QSignalBlocker quiet(p->cboBarcodeFormat);
    ComboHelpers::FillBarcodeFormatCombo(p->cboBarcodeFormat, m_barcodes);
}

// Puts the panel into the state of a blank PLU of the current main group. The lists are refilled
// before anything is selected in them, and the snapshot is taken last. openedPluNo is left alone;
// New() clears it itself.
void PluEditor::ResetItemsmith()
{
    PluEditorPanel* p = m_panel;
    m_state.resetPending();
    m_state.flags = PluFlags();
    fillLists();

    // Null if the main group is unknown; the label format and main group selections that depend on
    // it are then skipped.
    const records::MGProperty* mg = mgProperty(m_state.currentMainGroup);
    if (mg)
        ComboHelpers::SelectComboByCodeOrNone(p->cbo1stTagcraft, mg->LabFormat);
    int second = 0;
    ComboHelpers::SelectSecondTagcraft(p->cbo2ndTagcraft, second);

    // Every check box and the multi barcode start afresh with a new PLU.
    p->chkWeighed->setChecked(false);
    p->chkPriceBase->setChecked(false);
    p->chkUPriceOvd->setChecked(false);
    p->chkUseDiscount->setChecked(false);
    p->chkBarcodeAddOn->setChecked(false);
    for (QLineEdit* box : {p->txtMultiBarcode1, p->txtMultiBarcode2, p->txtIndiaBarHead, p->txtIndiaExtItemcode})
        box->clear();
    ComboHelpers::SelectComboByCodeOrNone(p->cboMultiBarcode, 0);

    // Has to come before the item code box is set up below, because it stores the format's item
    // digits in itemCodeLength.
    SetBarcodeOptions(m_state.currentMainGroup);

    p->txtPluNo->setPattern(10, 0);
    // A PLU number is a 32-bit number: ten nines would not fit.
    p->txtPluNo->setRange(0, std::numeric_limits<qint32>::max());
    p->txtPluNo->setValue(0);
    // A length of 5 gives a five-digit pattern and the range 0 to 99999. A length of 0 still gets
    // one digit here, and nines() makes the same choice for the range.
    p->txtItemCode->setPattern(qMax(1, m_state.itemCodeLength), 0);
    p->txtItemCode->setRange(0, nines(m_state.itemCodeLength));
    p->txtItemCode->setValue(0);
    if (mg)
        ComboHelpers::SelectComboByCodeOrNone(p->combMGlist, mg->MainGroup);
    // Prices show the decimals the scales take; a few more may be typed,
    // and Save refuses them out loud instead of the scale rounding them.
    const int places = priceDecimals();
    for (NumberBox* money : {p->txtPrice, p->txtCost}) {
        // With 2 price decimals four can be typed, which is also what the upper limit 999999.9999
        // allows.
        money->setPattern(6, places + 2);
        money->setDisplayDecimals(places);
        money->setRange(0, 999999.9999);
        money->setValue(0);
    }
    ComboHelpers::SelectComboByCode(p->cboQuantitySymbol, 0);
    p->txtPluName->clear();
    p->txtTare->setPattern(4, 0);
    p->txtTare->setRange(0, 9999);
    p->txtTare->setValue(0);
    p->txtQuantity->setPattern(3, 0);
    p->txtQuantity->setRange(0, 999);
    p->txtQuantity->setValue(0);
    for (NumberBox* days : {p->txtUsedByDate, p->txtPackedDate, p->txtSellByDate}) {
        days->setPattern(3, 0);
        days->setRange(0, 999);
        days->setValue(0);
    }
    p->txtPackedTime->setTime(QTime(0, 0));
    p->txtSellByTime->setTime(QTime(0, 0));
    p->chkUBDatePrint->setChecked(true);
    p->chkPackDatePrint->setChecked(true);
    for (QCheckBox* box : {p->chkPackTimePrint, p->chkRTCPackTimePrint, p->chkSBDatePrint, p->chkSBTimePrint,
                           p->chkRTCSBTimePrint})
        box->setChecked(false);
    p->txtIngredient->clear();
    p->txtSpecialMessage->clear();
    p->txtPlace->setPlainText(QStringLiteral("0"));
    ComboHelpers::SelectComboByCode(p->cboTraceability, 0);
    p->txtTraceabilityLink->setValue(0);
    // One reading of the clock serves both ends, so a fresh discount period starts and ends at the
    // same moment.
    const QDateTime now = Clock::now();
    PluEditorPanel::setDate(p->txtDiscountStartDate, now.date());
    PluEditorPanel::setDate(p->txtDiscountEndDate, now.date());
    p->txtDiscountStartTime->setTime(now.time());
    p->txtDiscountEndTime->setTime(now.time());
    for (NumberBox* limit : {p->txt1stLimitForDiscount, p->txt2ndLimitForDiscount}) {
        limit->setPattern(6, 2);
        limit->setValue(0);
    }
    for (NumberBox* within : {p->txtDiscountWithin1stLimit, p->txtDiscountWithin2ndLimit}) {
        within->setPattern(6, 2);
        within->setDisplay(NumberBox::Display::TwoDecimals);
        within->setValue(0);
    }
    for (QLineEdit* box : p->txtText)
        box->setText(QStringLiteral("0"));
    for (QLineEdit* box : p->txtImage)
        box->setText(QStringLiteral("0"));
    for (QLineEdit* box : {p->txt2ndPrice, p->txt2ndQuantity, p->txtBonusPoint, p->txtRefPluNumber,
                           p->txtDiscountDayOfWeek, p->txtCoupledPluNo, p->txtTaxNo, p->txtCustomerDiscount,
                           p->txtRestaurantPrice, p->txtStaffDiscount})
        box->setText(QStringLiteral("0"));
    ComboHelpers::SelectComboByCode(p->cbo2ndQuantitySymbol, 0);
    p->txtWeightQTYQuota->setValue(0);
    p->txtPackagingIndicator->setText(QStringLiteral("0"));
    // The check boxes were set by code, which does not emit clicked, so the two handlers are
    // called by hand to bring visibility and enabled state into line.
    onWeighed();
    onUseDiscount();
    // Must stay last: a control changed after the snapshot would make a blank PLU look edited.
    markUnchanged();
}

// ----------------------------------------------------------- enabled state

void PluEditor::ItemsmithEnabled(bool enabled)
{
    PluEditorPanel* p = m_panel;
    // hasUnsavedChanges() reads this, so a disabled editor never asks about changes.
    m_enabled = enabled;
    for (int page = 0; page < PluEditorPanel::PageCount; ++page)
        p->page(static_cast<PluEditorPanel::Page>(page))->setEnabled(enabled);
    // Switching the pages is not enough, because a widget that was disabled by itself stays
    // disabled when its page is enabled. This also overrides what onFormatChosen() and
    // onUseDiscount() have set, so those have to run after an enabling call, as they do in New().
    const QList<QWidget*> widgets = {
        p->cboTraceability, p->cboQuantitySymbol, p->cbo2ndQuantitySymbol, p->cboMarkdownType, p->cboDiscountType,
        p->cboMultiBarcode, p->cboBarcodeFlag, p->combMGlist, p->cbo1stTagcraft, p->cbo2ndTagcraft,
        p->cboBarcodeFormat, p->txtFlagCode1, p->txtFlagCode2, p->txtPluNo, p->txtItemCode, p->txtPrice, p->txtCost,
        p->txtPluName, p->txtTare, p->txtQuantity, p->txtUsedByDate, p->chkUBDatePrint, p->txtPackedDate,
        p->chkPackDatePrint, p->txtPackedTime, p->chkPackTimePrint, p->chkRTCPackTimePrint, p->txtSellByDate,
        p->chkSBDatePrint, p->txtSellByTime, p->chkSBTimePrint, p->chkRTCSBTimePrint, p->txtIngredient,
        p->txtSpecialMessage, p->txtPlace, p->txtTraceabilityLink, p->cmdNameEdit, p->cmdIngredientEdit,
        p->cmdSpecialMessageEdit, p->cmdPlaceNoEdit, p->cmdPlaceNoSelect, p->txt2ndPrice, p->txt2ndQuantity,
        p->txtBonusPoint, p->txtRefPluNumber, p->txtDiscountDayOfWeek, p->txtCoupledPluNo, p->txtTaxNo,
        p->txtCustomerDiscount, p->txtRestaurantPrice, p->txtStaffDiscount, p->txtPackagingIndicator,
        p->optPrintTraCode, p->optNoPrintTraCode,
    };
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
    for (QLineEdit* box : p->txtText)
        box->setEnabled(enabled);
    for (QLineEdit* box : p->txtImage)
        box->setEnabled(enabled);
}

// Sets the four command buttons for a named state, whatever the case of its letters. "NEW" and
// "SAVE-FAILED" both start a blank PLU through New(); a name not listed falls to the last branch,
// which leaves just the New button on.
void PluEditor::ItemsmithCmdEnabled(const QString& state)
{
    PluEditorPanel* p = m_panel;
    const QString s = state.toUpper();
    if (s == QLatin1String("NEW") || s == QLatin1String("SAVE-FAILED")) {
        New();
        p->txtPluNo->setFocus();
    } else if (s == QLatin1String("SAVE-SUCCESS")) {
        p->cmdNewPLU->setEnabled(true);
        p->cmdSavePLU->setEnabled(false);
        p->cmdUploadPLU->setEnabled(true);
        p->cmdDeletePLU->setEnabled(true);
    } else if (s == QLatin1String("EDIT")) {
        p->cmdNewPLU->setEnabled(false);
        p->cmdSavePLU->setEnabled(true);
        p->cmdUploadPLU->setEnabled(false);
        p->cmdDeletePLU->setEnabled(true);
    } else {
        p->cmdNewPLU->setEnabled(true);
        p->cmdSavePLU->setEnabled(false);
        p->cmdUploadPLU->setEnabled(false);
        p->cmdDeletePLU->setEnabled(false);
    }
    // Rights never enable a button; they only take one away.
    const std::pair<QPushButton*, const char*> rights[] = {
        {p->cmdNewPLU, "mnuID_MENU_EDIT_NEW_PLU"},
        {p->cmdSavePLU, "mnuID_MENU_EDIT_EDIT_PLU"},
        {p->cmdDeletePLU, "mnuID_MENU_EDIT_DEL_PLU"},
    };
    // Runs after each of the branches above, including the one through New(), so no state can
    // bring back a button whose right is missing. Upload has no entry here and follows the state
    // alone.
    for (const auto& [button, key] : rights) {
        if (!allowed(key))
            button->setEnabled(false);
    }
}

void PluEditor::onWeighed()
{
    PluEditorPanel* p = m_panel;
    // Weighed goods show the tare, goods sold by the piece show the quantity. Only the visibility
    // changes: the hidden box keeps its value, and collectInto() still reads it.
    const bool weighed = p->chkWeighed->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(p->txtQuantity), static_cast<QWidget*>(p->lblQuantity),
                       static_cast<QWidget*>(p->lblPCS)})
        w->setVisible(!weighed);
    for (QWidget* w :
         {static_cast<QWidget*>(p->txtTare), static_cast<QWidget*>(p->lblTare), static_cast<QWidget*>(p->lblGram)})
        w->setVisible(weighed);
    // The quota box appears for either kind of goods if the setting is 1, but its weight unit
    // makes sense only for weighed goods.
    const bool quota = m_program && m_program->settings.setWeightQTYQuota == 1;
    p->lblWeightQTYQuota->setVisible(quota);
    p->txtWeightQTYQuota->setVisible(quota);
    p->lblWeightUnit->setVisible(quota && weighed);
}

void PluEditor::onUseDiscount()
{
    PluEditorPanel* p = m_panel;
    // The values stay in the disabled controls; whether they are saved depends on the check box,
    // which SaveToDatabase() reads again.
    const bool enabled = p->chkUseDiscount->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             p->txtDiscountStartDate, p->txtDiscountEndDate, p->txtDiscountStartTime, p->txtDiscountEndTime,
             p->txt1stLimitForDiscount, p->txt2ndLimitForDiscount, p->txtDiscountWithin1stLimit,
             p->txtDiscountWithin2ndLimit, p->cboDiscountType, p->cboMarkdownType})
        w->setEnabled(enabled);
}

// ----------------------------------------------------------------- barcode

void PluEditor::onBarcodeType(bool itf)
{
    PluEditorPanel* p = m_panel;
    // Called by hand as well as by clicks, so it acts only if the radio button of the given type
    // is really the checked one.
    if (!(itf ? p->optITFBarcode : p->optEANBarcode)->isChecked() || !m_program)
        return;
    // This replaces m_barcodes, so a row number found before this call no longer fits the list.
    // Rows have to be looked up again afterwards.
    m_barcodes.LoadBarcodeList(m_program->connections, itf ? BarcodeList::Filter::NoEan : BarcodeList::Filter::NoItf);
    {
        QSignalBlocker quiet(p->cboBarcodeFormat);
        ComboHelpers::FillBarcodeFormatCombo(p->cboBarcodeFormat, m_barcodes);
    }
    // The refill was silent, and setCurrentIndex() emits its signal only if the index really
    // changes. The direct call below makes sure that the flags and the item code box fit the first
    // row in any case.
    p->cboBarcodeFormat->setCurrentIndex(p->cboBarcodeFormat->count() > 0 ? 0 : -1);
    onFormatChosen();
}

// Resizes the item code box to the format's digits and puts the earlier digits back, fitted to the
// new width. Pattern and range come first so that the digits meet the new limits: 5 digits allow
// up to 99999.
void PluEditor::setItemCodeBox(int itemNum, const QString& taken)
{
    NumberBox* box = m_panel->txtItemCode;
    box->setPattern(qMax(1, itemNum), 0);
    box->setRange(0, nines(itemNum));
    box->setDigitsText(PluBarcode::padItemCode(taken, itemNum));
}

void PluEditor::onFormatChosen()
{
    PluEditorPanel* p = m_panel;
    // Read before anything is resized, so that the digits already entered survive the change of
    // format.
    const QString taken = p->txtItemCode->integerDigits();
    if (p->cboBarcodeFormat->currentIndex() < 0) {
        p->chkBarcodeAddOn->hide();
        return;
    }
    // The number at the front of the entry is a row of m_barcodes, not the format's own code. It
    // is checked against the list size before it is used as an index.
    const int index = PluEditorState::leadingCode(p->cboBarcodeFormat->currentText());
    if (index < 0 || index >= m_barcodes.size())
        return;
    const BarcodeFormat& row = m_barcodes.at(index);
    // A code of -1 marks the entry that follows the main group's own format, handled below; other
    // rows describe a format of their own.
    if (row.barCode != -1) {
        p->cboBarcodeFlag->setEnabled(true);
        // The add-on is offered for 13-digit EAN codes only.
        p->chkBarcodeAddOn->setVisible(row.barType == QLatin1String("EAN") && row.digitalNum == 13);
        const PluBarcode::Flag first = PluBarcode::firstFlag(row);
        const PluBarcode::Flag second = PluBarcode::secondFlag(row);
        // A flag box has three states: editable, visible but locked, or hidden.
        p->txtFlagCode1->setEnabled(first == PluBarcode::Flag::Editable);
        p->txtFlagCode1->setVisible(first != PluBarcode::Flag::Hidden);
        p->txtFlagCode2->setEnabled(second == PluBarcode::Flag::Editable);
        p->txtFlagCode2->setVisible(second != PluBarcode::Flag::Hidden);
        setItemCodeBox(row.itemNum, taken);
        return;
    }
    // The main group's own format gives the item digits; its flags rule.
    if (const records::MGProperty* mg = mgProperty(PluEditorState::leadingCode(p->combMGlist->currentText()))) {
        // The search covers the list as now filtered by barcode type. If the main group's format
        // is not in it, the item code box keeps its present width.
        const int own = PluBarcode::findRow(m_barcodes, mg->BarFormat, mg->Bar_Type);
        if (own >= 0)
            setItemCodeBox(m_barcodes.at(own).itemNum, taken);
    }
    // The flags belong to the main group here, so they cannot be changed for the single PLU.
    p->txtFlagCode1->setEnabled(false);
    p->txtFlagCode2->setEnabled(false);
    p->cboBarcodeFlag->setEnabled(false);
}

// Presets type, format, flags and item code length from the main group. An unknown group changes
// nothing; a group whose format is not in the list gets its type and barcode flag, but
// itemCodeLength keeps its old value.
void PluEditor::SetBarcodeOptions(int mainGroup)
{
    PluEditorPanel* p = m_panel;
    const records::MGProperty* mg = mgProperty(mainGroup);
    if (!mg)
        return;
    const QString type = mg->Bar_Type;
    const bool itf = type.toUpper() == QLatin1String("ITF");
    (itf ? p->optITFBarcode : p->optEANBarcode)->setChecked(true);
    // Checking the button by code does not emit clicked, hence the direct call. It also reloads
    // m_barcodes, so it must come before findRow() below.
    onBarcodeType(itf);
    m_state.setValue(PluPos::BarFormat, QString::number(mg->BarFormat));
    ComboHelpers::SelectComboByCode(p->cboBarcodeFlag, mg->BarFlag);
    const int row = PluBarcode::findRow(m_barcodes, mg->BarFormat, type);
    if (row < 0)
        return;
    const BarcodeFormat& format = m_barcodes.at(row);
    // Only flags the format leaves open are taken from the main group; the others are decided by
    // the format itself.
    if (PluBarcode::firstFlag(format) == PluBarcode::Flag::Editable)
        p->txtFlagCode1->setValue(mg->Flag1);
    if (PluBarcode::secondFlag(format) == PluBarcode::Flag::Editable)
        p->txtFlagCode2->setValue(mg->Flag2);
    // The row number serves as the combo index too, which relies on the combo listing the formats
    // in the order of m_barcodes.
    p->cboBarcodeFormat->setCurrentIndex(row);
    m_state.itemCodeLength = format.itemNum;
}

// Builds the barcode text from the controls as they stand. It uses row 0 if no format is selected
// or the number is outside the list, and gives an empty string if there are no formats at all.
QString PluEditor::ComposeEANData() const
{
    PluEditorPanel* p = m_panel;
    if (m_barcodes.size() == 0)
        return QString();
    int index = p->cboBarcodeFormat->currentIndex() < 0 ? 0
                                                         : PluEditorState::leadingCode(p->cboBarcodeFormat->currentText());
    if (index < 0 || index >= m_barcodes.size())
        index = 0;
    PluBarcode::Fields fields;
    fields.flag1 = p->txtFlagCode1->valueText();
    fields.flag2 = p->txtFlagCode2->valueText();
    fields.itemCode = p->txtItemCode->valueText();
    fields.addOn = p->chkBarcodeAddOn->isChecked();
    fields.barcodeFlag = PluEditorState::leadingCode(p->cboBarcodeFlag->currentText());
    return PluBarcode::ComposeEANData(m_barcodes.at(index), fields);
}

// The way back from ComposeEANData(): sets type, flags, format and item code width from a stored
// record. Returns the item digits of the format found, or 0 if the list has no such format, which
// LoadPLUFields() takes as a sign to empty the item code.
int PluEditor::SplitEANData(int formatCode, const QString& data)
{
    PluEditorPanel* p = m_panel;
    const PluBarcode::Mark mark = PluBarcode::markOf(data);
    if (mark.addOn)
        p->chkBarcodeAddOn->setChecked(*mark.addOn);
    // A type other than ITF is treated as EAN.
    const bool itf = mark.type == QLatin1String("ITF");
    (itf ? p->optITFBarcode : p->optEANBarcode)->setChecked(true);
    onBarcodeType(itf);
    ComboHelpers::SelectComboByCode(p->cboBarcodeFlag, PluBarcode::barcodeFlagOf(data));

    auto fitItemCode = [p](int itemNum) {
        const QString digits = p->txtItemCode->integerDigits();
        p->txtItemCode->setPattern(qMax(1, itemNum), 0);
        p->txtItemCode->setRange(0, nines(itemNum));
        // An empty box is filled with zeros to the full width, so 5 item digits give "00000";
        // otherwise the present digits are fitted to the new width.
        p->txtItemCode->setDigitsText(digits.isEmpty() ? QString(itemNum, u'0')
                                                       : PluBarcode::padItemCode(digits, itemNum));
    };

    int result = 0;
    const int row = PluBarcode::findRow(m_barcodes, formatCode, mark.type);
    if (row >= 0) {
        const BarcodeFormat& format = m_barcodes.at(row);
        QString flag1;
        QString flag2;
        PluBarcode::flagDigits(format, data, &flag1, &flag2);
        if (PluBarcode::firstFlag(format) == PluBarcode::Flag::Editable)
            p->txtFlagCode1->setDigitsText(flag1);
        if (PluBarcode::secondFlag(format) == PluBarcode::Flag::Editable)
            p->txtFlagCode2->setDigitsText(flag2);
        fitItemCode(format.itemNum);
        result = format.itemNum;
        // A change of index runs onFormatChosen(), which fits the item code again and sets which
        // flag boxes are open.
        p->cboBarcodeFormat->setCurrentIndex(row);
    }
    if (formatCode == -1) {
        // The main group is read from its combo, so that has to be selected before this method
        // runs.
        if (const records::MGProperty* mg = mgProperty(PluEditorState::leadingCode(p->combMGlist->currentText()))) {
            const int own = PluBarcode::findRow(m_barcodes, mg->BarFormat, mg->Bar_Type);
            if (own >= 0)
                fitItemCode(m_barcodes.at(own).itemNum);
        }
        ComboHelpers::SelectComboByCode(p->cboBarcodeFormat, -1);
    }
    return result;
}

// -------------------------------------------------------------- load, collect

void PluEditor::setFlags(const PluFlags& flags)
{
    PluEditorPanel* p = m_panel;
    // The record stores the opposite: the Unit flag is set for goods that are not weighed.
    // collectFlags() turns it round again.
    setChecked(p->chkWeighed, !flags.get(PluFlag::Unit));
    setChecked(p->chkPriceBase, flags.get(PluFlag::PBPreUnit));
    // The calls with a third argument also enable the box, whatever state it was left in.
    setChecked(p->chkUBDatePrint, flags.get(PluFlag::UBDate), true);
    setChecked(p->chkPackDatePrint, flags.get(PluFlag::PKDate), true);
    setChecked(p->chkPackTimePrint, flags.get(PluFlag::PKTime));
    setChecked(p->chkSBDatePrint, flags.get(PluFlag::SBDate), true);
    setChecked(p->chkSBTimePrint, flags.get(PluFlag::SBTime));
    setChecked(p->chkRTCPackTimePrint, flags.get(PluFlag::RTCPKTime), true);
    setChecked(p->chkRTCSBTimePrint, flags.get(PluFlag::RTCSBTime), true);
    setChecked(p->chkUPriceOvd, flags.get(PluFlag::UPriceOV));
    setChecked(p->chkUseDiscount, flags.get(PluFlag::Discount));
}

// Starts from fresh flags, so a flag that is neither read from a control nor set or copied below
// is not carried over from the loaded record.
PluFlags PluEditor::collectFlags() const
{
    const PluEditorPanel* p = m_panel;
    PluFlags f;
    f.set(PluFlag::Unit, !p->chkWeighed->isChecked());
    f.set(PluFlag::PBPreUnit, p->chkPriceBase->isChecked());
    // Set on each save, whatever the loaded record held. The snapshot is built with it too, so it
    // never counts as a change.
    f.set(PluFlag::PLUStatB2B, true);
    f.set(PluFlag::Discount, p->chkUseDiscount->isChecked());
    f.set(PluFlag::SBDate, p->chkSBDatePrint->isChecked());
    f.set(PluFlag::UBDate, p->chkUBDatePrint->isChecked());
    f.set(PluFlag::PKDate, p->chkPackDatePrint->isChecked());
    f.set(PluFlag::SBTime, p->chkSBTimePrint->isChecked());
    f.set(PluFlag::PKTime, p->chkPackTimePrint->isChecked());
    f.set(PluFlag::RTCPKTime, p->chkRTCPackTimePrint->isChecked());
    f.set(PluFlag::RTCSBTime, p->chkRTCSBTimePrint->isChecked());
    f.set(PluFlag::UPriceOV, p->chkUPriceOvd->isChecked());
    // The traceability bits have no check box: they stay as loaded.
    f.set(PluFlag::TRBT, m_state.flags.get(PluFlag::TRBT));
    f.set(PluFlag::TRBTLink, m_state.flags.get(PluFlag::TRBTLink));
    return f;
}

void PluEditor::showDiscount(const PluDiscount& d)
{
    PluEditorPanel* p = m_panel;
    PluEditorPanel::setDate(p->txtDiscountStartDate, d.startDate);
    PluEditorPanel::setDate(p->txtDiscountEndDate, d.endDate);
    // A missing or unreadable time is shown as midnight.
    p->txtDiscountStartTime->setTime(d.startTime.isValid() ? d.startTime : QTime(0, 0));
    p->txtDiscountEndTime->setTime(d.endTime.isValid() ? d.endTime : QTime(0, 0));
    // Empty text leaves the box empty instead of showing 0, so a missing limit can be told from a
    // limit of zero.
    auto number = [](NumberBox* box, const QString& text) {
        if (text.isEmpty())
            box->setValue(std::nullopt);
        else
            box->setValue(numberOf(text));
    };
    number(p->txt1stLimitForDiscount, d.firstLimit);
    number(p->txt2ndLimitForDiscount, d.secondLimit);
    number(p->txtDiscountWithin1stLimit, d.withinFirst);
    number(p->txtDiscountWithin2ndLimit, d.withinSecond);
    ComboHelpers::SelectComboByCode(p->cboDiscountType, d.type);
    ComboHelpers::SelectComboByCode(p->cboMarkdownType, d.markdown);
}

PluDiscount PluEditor::collectDiscount() const
{
    const PluEditorPanel* p = m_panel;
    PluDiscount d;
    d.startDate = PluEditorPanel::dateOf(p->txtDiscountStartDate);
    d.endDate = PluEditorPanel::dateOf(p->txtDiscountEndDate);
    d.startTime = p->txtDiscountStartTime->time();
    d.endTime = p->txtDiscountEndTime->time();
    d.firstLimit = p->txt1stLimitForDiscount->valueText();
    d.secondLimit = p->txt2ndLimitForDiscount->valueText();
    d.withinFirst = p->txtDiscountWithin1stLimit->text().trimmed();
    d.withinSecond = p->txtDiscountWithin2ndLimit->text().trimmed();
    d.type = wholeOf(p->cboDiscountType->currentText());
    d.markdown = wholeOf(p->cboMarkdownType->currentText());
    return d;
}

// Loads the PLU named by openedPluNo and currentMainGroup in the state, so the caller sets both
// first. If there is no store or no such record, the editor is left blank and disabled and the
// result is false. On success the pages are not enabled here.
bool PluEditor::ShowPLUInEditor()
{
    PluEditorPanel* p = m_panel;
    std::optional<StoredPlu> stored;
    if (m_store)
        stored = m_store->load(m_state.openedPluNo, m_state.currentMainGroup);
    if (!stored) {
        ResetItemsmith();
        ItemsmithEnabled(false);
        return false;
    }
    // The state is replaced first because the steps below fill the controls from it and not from
    // the stored record.
    m_state.pending = stored->values;
    m_state.flags = stored->flags;
    setFlags(stored->flags);
    // The main group goes before LoadPLUFields(): SplitEANData() reads it from the combo for a
    // record that uses the group's own barcode format.
    if (const records::MGProperty* mg = mgProperty(wholeOf(m_state.value(PluPos::MG))))
        ComboHelpers::SelectComboByCodeOrNone(p->combMGlist, mg->MainGroup);
    // The choice is not read from a field of its own but derived: entry 0 if the first multi
    // barcode is blank, entry 1 if it has text.
    ComboHelpers::SelectComboByCodeOrNone(p->cboMultiBarcode,
                                          m_state.value(PluPos::MultiBar1).trimmed().isEmpty() ? 0 : 1);
    LoadPLUFields();
    p->cmdSavePLU->setEnabled(true);
    p->cmdDeletePLU->setEnabled(true);
    onUseDiscount();
    onWeighed();
    // Taken from the controls and not from the stored row, so a value that a control merely writes
    // differently, such as a time without seconds, does not count as an edit.
    markUnchanged();
    return true;
}

void PluEditor::LoadPLUFields()
{
    PluEditorPanel* p = m_panel;
    const PluEditorState& s = m_state;
    const int places = priceDecimals();
    // Sets the decimals before the value so that the box can take them. An empty stored price
    // shows as an empty box; collectInto() writes it back as "0".
    auto money = [places](NumberBox* box, const QString& text) {
        box->setPattern(6, places + 2);
        box->setDisplayDecimals(places);
        if (text.isEmpty())
            box->setValue(std::nullopt);
        else
            box->setValue(numberOf(text));
    };
    p->txtPluNo->setValue(numberOf(s.value(PluPos::No)));
    money(p->txtPrice, s.value(PluPos::UPrice));
    ComboHelpers::SelectComboByCode(p->cboQuantitySymbol, wholeOf(s.value(PluPos::QTYSymbol)));
    money(p->txtCost, s.value(PluPos::Cost));
    p->txtPluName->setText(s.firstLine(PluText::Commodity));
    p->txtTare->setValue(numberOf(s.value(PluPos::Tare)));
    p->txtQuantity->setValue(numberOf(s.value(PluPos::QTY)));
    p->txtUsedByDate->setValue(numberOf(s.value(PluPos::UBDate)));
    p->txtPackedDate->setValue(numberOf(s.value(PluPos::PAKDate)));
    p->txtPackedTime->setTime(timeOfText(s.value(PluPos::PAKTime)));
    p->txtSellByDate->setValue(numberOf(s.value(PluPos::SBDate)));
    p->txtSellByTime->setTime(timeOfText(s.value(PluPos::SBTime)));
    p->txtIngredient->setText(s.firstLine(PluText::Ingredient));
    p->txtSpecialMessage->setText(s.firstLine(PluText::SpecialMessage));
    p->txtPlace->setPlainText(PluEditorState::numberTextOf(s.value(PluPos::PlaceNo)));
    ComboHelpers::SelectComboByCode(p->cboTraceability, wholeOf(s.value(PluPos::Traceability)));
    p->txtTraceabilityLink->setValue(numberOf(s.value(PluPos::TraceabilityL)));
    ComboHelpers::SelectComboByCodeOrNone(p->cbo1stTagcraft, wholeOf(s.value(PluPos::LBFormat1)));
    int second = wholeOf(s.value(PluPos::LBFormat2));
    ComboHelpers::SelectSecondTagcraft(p->cbo2ndTagcraft, second);

    // The item code is shown whole: a code longer than its format is
    // refused by the save, never cut here.
    const int digits = SplitEANData(wholeOf(s.value(PluPos::BarFormat)), s.value(PluPos::EANData));
    // SplitEANData() has resized the box and left the digits of its earlier content in it, so the
    // record's own code has to be set after that call.
    if (digits > 0)
        p->txtItemCode->setDigitsText(s.value(PluPos::ItemCode));
    else
        p->txtItemCode->setValue(std::nullopt);

    p->txtMultiBarcode1->setText(s.value(PluPos::MultiBar1));
    p->txtMultiBarcode2->setText(s.value(PluPos::MultiBar2));
    p->txtIndiaBarHead->setText(s.value(PluPos::IndiaBarHead));
    p->txtIndiaExtItemcode->setText(s.value(PluPos::IndiaExtItemcode));

    p->chkUseDiscount->setChecked(s.flags.get(PluFlag::Discount));
    // The discount is kept apart from the record's field values and is fetched by PLU number.
    if (m_store) {
        if (const std::optional<PluDiscount> d = m_store->loadDiscount(wholeOf(s.value(PluPos::No))))
            showDiscount(*d);
    }

    // Relies on the ten image positions following one another from Image1, as the five text
    // positions below do from LText1.
    for (int i = 0; i < 10; ++i)
        p->txtImage[static_cast<size_t>(i)]->setText(s.value(PluPos::Image1 + i));
    for (int i = 0; i < 5; ++i)
        p->txtText[static_cast<size_t>(i)]->setText(s.value(PluPos::LText1 + i));
    p->txt2ndPrice->setText(s.value(PluPos::SecondPrice));
    p->txt2ndQuantity->setText(s.value(PluPos::SecondQty));
    p->txtBonusPoint->setText(s.value(PluPos::BonusPoint));
    p->txtRefPluNumber->setText(s.value(PluPos::RefPluNo));
    p->txtDiscountDayOfWeek->setText(s.value(PluPos::DisDayOfWeek));
    p->txtCoupledPluNo->setText(s.value(PluPos::CoupledPluNo));
    p->txtTaxNo->setText(s.value(PluPos::TaxNo));
    p->txtCustomerDiscount->setText(s.value(PluPos::CustomerDis));
    p->txtRestaurantPrice->setText(s.value(PluPos::RestPrice));
    p->txtStaffDiscount->setText(s.value(PluPos::StaffDis));
    ComboHelpers::SelectComboByCode(p->cbo2ndQuantitySymbol, wholeOf(s.value(PluPos::SecondQtySymbol)));
    p->txtPackagingIndicator->setText(s.value(PluPos::PakIndicator));
    p->txtWeightQTYQuota->setDigitsText(s.value(PluPos::WeightQtyQuota));
}

void PluEditor::CollectPLUFields()
{
    // Writes into the live state, whereas contentsForSave() collects into a copy.
    collectInto(m_state);
}

void PluEditor::collectInto(PluEditorState& s) const
{
    // Positions without a control keep what the stored row held; the long
    // texts and their fonts are kept up to date as they are edited.
    const PluEditorPanel* p = m_panel;
    s.setValue(PluPos::No, p->txtPluNo->valueText());
    s.setValue(PluPos::ItemCode, p->txtItemCode->valueText());
    s.setValue(PluPos::MG, PluEditorState::numberTextOf(PluEditorState::codePart(p->combMGlist->currentText())));
    // An empty price or cost is stored as "0", not as empty text.
    s.setValue(PluPos::UPrice, p->txtPrice->value() ? p->txtPrice->valueText() : QStringLiteral("0"));
    s.setValue(PluPos::QTYSymbol, PluEditorState::codePart(p->cboQuantitySymbol->currentText()));
    s.setValue(PluPos::Cost, p->txtCost->value() ? p->txtCost->valueText() : QStringLiteral("0"));
    s.setValue(PluPos::Tare, PluEditorState::numberTextOf(p->txtTare->text()));
    s.setValue(PluPos::QTY, PluEditorState::numberTextOf(p->txtQuantity->text()));
    s.setValue(PluPos::UBDate, PluEditorState::numberTextOf(p->txtUsedByDate->text()));
    s.setValue(PluPos::PAKDate, PluEditorState::numberTextOf(p->txtPackedDate->text()));
    s.setValue(PluPos::PAKTime, p->txtPackedTime->time().toString(QStringLiteral("HH:mm:ss")));
    s.setValue(PluPos::SBDate, PluEditorState::numberTextOf(p->txtSellByDate->text()));
    s.setValue(PluPos::SBTime, p->txtSellByTime->time().toString(QStringLiteral("HH:mm:ss")));
    s.setValue(PluPos::PlaceNo, p->txtPlace->toPlainText());
    s.setValue(PluPos::LBFormat1, QString::number(PluEditorState::leadingCode(p->cbo1stTagcraft->currentText())));
    s.setValue(PluPos::LBFormat2, QString::number(PluEditorState::secondLabelValue(p->cbo2ndTagcraft->currentText())));
    // The combo entry starts with a row number, which is turned into the format's own code here.
    // If the number is outside the list, the format already in the state is kept.
    const int formatRow = PluEditorState::leadingCode(p->cboBarcodeFormat->currentText());
    if (formatRow >= 0 && formatRow < m_barcodes.size())
        s.setValue(PluPos::BarFormat, QString::number(m_barcodes.at(formatRow).barCode));
    s.setValue(PluPos::EANData, ComposeEANData());

    s.setValue(PluPos::MultiBar1, p->txtMultiBarcode1->text());
    s.setValue(PluPos::MultiBar2, p->txtMultiBarcode2->text());
    const QString defaultMulti =
        m_program ? IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("DefaultMultiBarcode"),
                                          m_program->settingsPath, 128)
                  : QString();
    // Replaces the typed text set a few lines above: the final value depends on the combo choice,
    // that text and the default from the settings file.
    s.setValue(PluPos::MultiBar1,
               PluEditorState::multiBarcode(PluEditorState::leadingCode(p->cboMultiBarcode->currentText()),
                                            s.value(PluPos::MultiBar1), defaultMulti));

    s.setValue(PluPos::IndiaBarHead, p->txtIndiaBarHead->text());
    s.setValue(PluPos::IndiaExtItemcode, p->txtIndiaExtItemcode->text());
    for (int i = 0; i < 5; ++i)
        s.setValue(PluPos::LText1 + i, p->txtText[static_cast<size_t>(i)]->text());
    for (int i = 0; i < 10; ++i)
        s.setValue(PluPos::Image1 + i, p->txtImage[static_cast<size_t>(i)]->text());
    // A comma typed as decimal sign is stored as a point, so "2,50" becomes "2.50".
    s.setValue(PluPos::SecondPrice, p->txt2ndPrice->text().replace(u',', u'.'));
    s.setValue(PluPos::SecondQty, PluEditorState::numberTextOf(p->txt2ndQuantity->text()));
    s.setValue(PluPos::BonusPoint, p->txtBonusPoint->text());
    s.setValue(PluPos::RefPluNo, p->txtRefPluNumber->text());
    s.setValue(PluPos::DisDayOfWeek, p->txtDiscountDayOfWeek->text());
    s.setValue(PluPos::CoupledPluNo, p->txtCoupledPluNo->text());
    s.setValue(PluPos::TaxNo, p->txtTaxNo->text());
    s.setValue(PluPos::CustomerDis, p->txtCustomerDiscount->text());
    s.setValue(PluPos::RestPrice, p->txtRestaurantPrice->text());
    s.setValue(PluPos::StaffDis, p->txtStaffDiscount->text());
    s.setValue(PluPos::SecondQtySymbol, PluEditorState::codePart(p->cbo2ndQuantitySymbol->currentText()));
    s.setValue(PluPos::PakIndicator, p->txtPackagingIndicator->text());
    s.setValue(PluPos::WeightQtyQuota, PluEditorState::numberTextOf(p->txtWeightQTYQuota->text()));
    s.setValue(PluPos::Traceability, PluEditorState::traceabilityValue(p->cboTraceability->currentText()));
    s.setValue(PluPos::TraceabilityL, PluEditorState::traceabilityLinkValue(p->txtTraceabilityLink->text()));

    // These two values differ from one call to the next, which is why contentsForSave() blanks
    // them.
    const QDateTime now = Clock::now();
    s.setValue(PluPos::UPDate, now.date().toString(QStringLiteral("yyyy-MM-dd")));
    s.setValue(PluPos::UPTime, now.time().toString(QStringLiteral("HH:mm:ss")));
}

QStringList PluEditor::contentsForSave() const
{
    // Works on a copy, so asking whether something has changed does not alter the pending record.
    PluEditorState collected = m_state;
    collectInto(collected);
    QStringList out = collected.pending;
    // The time stamp would make the comparison fail by itself: a snapshot from 10:00:00 and one
    // from 10:00:05 would differ with nothing edited.
    out[PluPos::UPDate].clear();
    out[PluPos::UPTime].clear();
    QString flags;
    // One character for each flag in a fixed order, so a single changed check box changes the
    // string.
    for (bool on : collectFlags().values)
        flags += on ? u'1' : u'0';
    out << flags;
    // Discount fields count only while the discount is in use. Ticking the box lengthens the list,
    // which is a change in itself.
    if (m_panel->chkUseDiscount->isChecked()) {
        const PluDiscount d = collectDiscount();
        out << d.startDate.toString(Qt::ISODate) << d.startTime.toString(Qt::ISODate)
            << d.endDate.toString(Qt::ISODate) << d.endTime.toString(Qt::ISODate) << d.firstLimit << d.withinFirst
            << d.secondLimit << d.withinSecond << QString::number(d.type) << QString::number(d.markdown);
    }
    return out;
}

void PluEditor::markUnchanged()
{
    m_unchanged = contentsForSave();
}

bool PluEditor::hasUnsavedChanges() const
{
    // The cheap tests come first, because contentsForSave() collects the whole panel. A user
    // without the right to edit is never asked, as that user could not save.
    return m_enabled && allowed("mnuID_MENU_EDIT_EDIT_PLU") && contentsForSave() != m_unchanged;
}

// True means that the present record may be left. Save() is handed over as the way to keep the
// changes.
bool PluEditor::ConfirmLeave()
{
    if (!hasUnsavedChanges())
        return true;
    return UnsavedWork::settle(m_panel, title(), lang("msgSavePLUChanges"), [this] { return Save(); });
}

// ---------------------------------------------------------------- commands

bool PluEditor::SaveToDatabase()
{
    if (!m_store)
        return false;
    const std::optional<double> typed = m_panel->txtPluNo->value();
    const qint32 number = typed ? static_cast<qint32>(*typed) : 0;
    // A number other than the opened one means a new or renumbered PLU, which must not overwrite
    // an existing record. After New() the opened number is 0, so typing 12 leads to a check for
    // 12; saving PLU 12 again under its own number needs none.
    if (number != m_state.openedPluNo) {
        const std::optional<bool> taken = m_store->exists(number);
        // No value means that the check itself failed. The save stops, since it is not known
        // whether the number is free.
        if (!taken)
            return false;
        if (*taken) {
            MessageBoxes::show(m_panel, title(), lang("msgPLUAlreadyExist"), QMessageBox::Ok, QMessageBox::Critical);
            New();
            return false;
        }
    }
    CollectPLUFields();
    PluRecordStore::SaveRequest request;
    request.values = m_state.pending;
    request.flags = collectFlags();
    // Without the tick the request carries no discount, even if the disabled controls still hold
    // values.
    if (m_panel->chkUseDiscount->isChecked())
        request.discount = collectDiscount();
    return m_store->save(request);
}

// Returns true only once the record is stored. The checks before aboutToSave() write nothing and
// leave the input as typed for correction; a failed write goes through the "SAVE-FAILED" state
// instead.
bool PluEditor::Save()
{
    PluEditorPanel* p = m_panel;
    const std::optional<double> typed = p->txtPluNo->value();
    // 0 is the value of a blank PLU and stands for "none opened" in openedPluNo, so it cannot be
    // saved.
    if (!typed || *typed == 0)
        return false;
    const qint32 number = static_cast<qint32>(*typed);
    // A code longer than the format's item digits would not fit the barcode.
    if (!PluBarcode::itemCodeFits(p->txtItemCode->valueText(), p->txtItemCode->digits())) {
        MessageBoxes::show(m_panel, title(),
                           lang("msgItemCodeTooLong").arg(p->txtItemCode->digits()),
                           QMessageBox::Ok, QMessageBox::Warning);
        p->txtItemCode->setFocus();
        return false;
    }
    // The scales take prices with PriceDecimalPlace decimals: more would
    // be rounded away on the way to them.
    const int places = priceDecimals();
    for (NumberBox* money : {p->txtPrice, p->txtCost}) {
        // With 2 places allowed, 1.255 has three decimals and is refused, while 1.25 passes.
        if (records::PluFieldCheck::decimalsOf(money->valueText()) <= places)
            continue;
        MessageBoxes::show(m_panel, title(), lang("msgPriceDecimals").arg(money->valueText()).arg(places),
                           QMessageBox::Ok, QMessageBox::Warning);
        money->setFocus();
        money->selectAll();
        return false;
    }
    // The hooks are optional. This one runs after the checks have passed and before the first
    // access to the database.
    if (aboutToSave)
        aboutToSave();
    if (!SaveToDatabase()) {
        ItemsmithCmdEnabled(QStringLiteral("SAVE-FAILED"));
        return false;
    }
    // From now on the record counts as opened under this number, so that saving it again is not
    // taken for a duplicate.
    m_state.openedPluNo = number;
    if (createPluData)
        createPluData(number);
    // Disabling the editor also ends the question about unsaved changes, although the snapshot is
    // not renewed here. It comes before refreshList(), so a list that moves its selection can
    // leave the record without being asked.
    ItemsmithEnabled(false);
    ItemsmithCmdEnabled(QStringLiteral("SAVE-SUCCESS"));
    if (refreshList)
        refreshList();
    return true;
}

void PluEditor::New()
{
    PluEditorPanel* p = m_panel;
    // Enabling comes before the reset, because the reset closes some controls again, such as the
    // discount fields and locked flags.
    ItemsmithEnabled(true);
    // With no PLU opened, the next save checks whether the typed number is already taken.
    m_state.openedPluNo = 0;
    ResetItemsmith();
    p->showPage(PluEditorPanel::ItemPage);
    p->cmdNewPLU->setEnabled(false);
    p->cmdSavePLU->setEnabled(true);
    p->cmdUploadPLU->setEnabled(false);
    p->cmdDeletePLU->setEnabled(false);
    // The right is tested after the button was switched on, so it has the last word.
    if (!allowed("mnuID_MENU_EDIT_EDIT_PLU"))
        p->cmdSavePLU->setEnabled(false);
}

void PluEditor::Delete()
{
    const std::optional<double> typed = m_panel->txtPluNo->value();
    const qint32 number = typed ? static_cast<qint32>(*typed) : 0;
    // No is the default button, so pressing Enter does not delete.
    const QMessageBox::StandardButton answer =
        MessageBoxes::show(m_panel, title(), lang("msgDeletePLU") + QStringLiteral("\r\n") + QString::number(number),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    if (answer == QMessageBox::Yes && deletePlus)
        deletePlus({number});
    ResetItemsmith();
    ItemsmithEnabled(false);
    // "SAVE" is none of the named states, so the last branch applies: New is offered, subject to
    // the user's right, and the other buttons are off.
    ItemsmithCmdEnabled(QStringLiteral("SAVE"));
}

// The whole text goes to the editor and comes back into the state, while the panel's box shows
// just its first line. The state is updated before the box, because firstLine() reads from it.
void PluEditor::EditLongText(PluText text)
{
    if (!editText)
        return;
    const QString result = editText(m_state.editInput(text));
    m_state.applyEditResult(text, result);
    QLineEdit* box = text == PluText::Commodity    ? m_panel->txtPluName
                     : text == PluText::Ingredient ? m_panel->txtIngredient
                                                   : m_panel->txtSpecialMessage;
    // setText() does not emit textEdited, so this does not count as typing and the text just
    // applied is not changed again.
    box->setText(m_state.firstLine(text));
}

} // namespace zd::desk
