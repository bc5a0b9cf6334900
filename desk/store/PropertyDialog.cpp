/*
 * Builds the shared property form and moves a row's barcode and label defaults into its controls
 * and out again. load() calls the derived openRow, which goes through openNew or openExisting;
 * these fill the lists and call onOption, which loads m_barcodes for the chosen option and selects
 * a format, and that selection makes onFormatChosen show or hide the flag controls. checkInput,
 * collectDefaults and handleSaveResult serve the derived class when OK is pressed. The format list
 * and m_barcodes must be refilled together, because an entry's leading number is an index into
 * m_barcodes.
 */
#include "desk/store/PropertyDialog.h"

#include "common/ComboHelpers.h"
#include "common/DbConnections.h"
#include "common/FocusOrder.h"
#include "common/LabelFollower.h"
#include "common/LanguageTexts.h"
#include "common/MessageBoxes.h"
#include "common/Named.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zd::desk {

namespace {

// Object names of the controls that are named differently at each level; the constructor gives the
// others fixed names.
struct LevelNames {
    const char* number;
    const char* numberLabel;
    const char* name;
    const char* nameLabel;
    const char* captionBar;
};

LevelNames namesOf(PropertyLevel level)
{
    switch (level) {
    case PropertyLevel::MainGroup: return {"txtMGCode", "lblMGCode", "txtMGName", "lblMGName", "udtMGProperty"};
    case PropertyLevel::Dept: return {"txtDeptCode", "lblDeptCode", "txtDeptName", "lblDeptName", "wndDeptProperty"};
    case PropertyLevel::Store:
        return {"txtStoreNo", "lblStoreNo", "txtStoreName", "lblStoreName", "wndStoreProperty"};
    }
    // Reached only for a value outside the enum; all five names are then null.
    return {};
}

} // namespace

// m_store is built from m_ctx.db, as the parameter has been moved from by then. This needs m_ctx
// to stay declared before m_store in the class.
PropertyDialog::PropertyDialog(PropertyLevel level, PropertyContext context, int numberLength, QWidget* parent)
    : QDialog(parent), m_level(level), m_ctx(std::move(context)), m_store(m_ctx.db)
{
    // The object name is also a text key: the caption and the error messages are looked up under
    // objectName().
    setObjectName(PropertyRules::formName(level));
    setModal(true);
    const LevelNames n = namesOf(level);

    m_captionBar = named(new QLabel(this), n.captionBar);
    QFont bar = m_captionBar->font();
    bar.setBold(true);
    m_captionBar->setFont(bar);
    m_lblNumber = named(new QLabel(this), n.numberLabel);
    m_txtNumber = named(new QLineEdit(this), n.number);
    m_txtNumber->setMaxLength(numberLength);
    m_lblName = named(new QLabel(this), n.nameLabel);
    m_txtName = named(new QLineEdit(this), n.name);

    fraDefaultFormat = named(new QGroupBox(this), "fraDefaultFormat");
    // Both options have the group box as parent, so Qt keeps them exclusive: checking one unchecks
    // the other.
    optEANBarcode = named(new QRadioButton(fraDefaultFormat), "optEANBarcode");
    optITFBarcode = named(new QRadioButton(fraDefaultFormat), "optITFBarcode");
    // Checked before the handlers are connected. A call of onOption from here would go on to
    // reloadRow, which is still pure virtual while this constructor runs.
    optEANBarcode->setChecked(true);
    lblBarcodeFormat = named(new QLabel(fraDefaultFormat), "lblBarcodeFormat");
    cboBarcodeFormat = named(new QComboBox(fraDefaultFormat), "cboBarcodeFormat");
    lblFlagCode = named(new QLabel(fraDefaultFormat), "lblFlagCode");
    txtFlagCode1 = named(new QLineEdit(fraDefaultFormat), "txtFlagCode1");
    txtFlagCode2 = named(new QLineEdit(fraDefaultFormat), "txtFlagCode2");
    txtFlagCode1->setMaxLength(1);
    txtFlagCode2->setMaxLength(1);
    txtFlagCode1->setMaximumWidth(40);
    txtFlagCode2->setMaximumWidth(40);
    lblBarcodeFlag = named(new QLabel(fraDefaultFormat), "lblBarcodeFlag");
    cboBarcodeFlag = named(new QComboBox(fraDefaultFormat), "cboBarcodeFlag");
    lblTagcraft = named(new QLabel(fraDefaultFormat), "lblTagcraft");
    cboTagcraft = named(new QComboBox(fraDefaultFormat), "cboTagcraft");
    cmdOK = named(new QPushButton(this), "cmdOK");
    cmdCancel = named(new QPushButton(this), "cmdCancel");
    cmdOK->setDefault(true);

    auto* options = new QHBoxLayout;
    options->addWidget(optEANBarcode);
    options->addWidget(optITFBarcode);
    options->addStretch();
    auto* flags = new QHBoxLayout;
    flags->addWidget(txtFlagCode1);
    flags->addWidget(txtFlagCode2);
    flags->addStretch();
    auto* grid = new QGridLayout(fraDefaultFormat);
    grid->addLayout(options, 0, 0, 1, 2);
    grid->addWidget(lblBarcodeFormat, 1, 0);
    grid->addWidget(cboBarcodeFormat, 1, 1);
    grid->addWidget(lblFlagCode, 2, 0);
    grid->addLayout(flags, 2, 1);
    grid->addWidget(lblBarcodeFlag, 3, 0);
    grid->addWidget(cboBarcodeFlag, 3, 1);
    grid->addWidget(lblTagcraft, 4, 0);
    grid->addWidget(cboTagcraft, 4, 1);
    grid->setColumnStretch(1, 1);

    auto* form = new QFormLayout;
    form->addRow(m_lblNumber, m_txtNumber);
    form->addRow(m_lblName, m_txtName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_captionBar);
    top->addLayout(form);
    top->addWidget(fraDefaultFormat);
    top->addLayout(buttons);
    FocusOrder::byLayout(this);
    // The captions show with their controls only.
    LabelFollower::follow(lblFlagCode, {txtFlagCode1, txtFlagCode2});
    LabelFollower::follow(lblBarcodeFlag, {cboBarcodeFlag});

    // toggled is emitted by the button going off as well as by the one going on; acting only on
    // the latter runs onOption once per switch.
    connect(optEANBarcode, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onOption(false);
    });
    connect(optITFBarcode, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onOption(true);
    });
    connect(cboBarcodeFormat, &QComboBox::currentIndexChanged, this, [this] { onFormatChosen(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { onOK(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString PropertyDialog::text(const QString& form, const QString& key) const
{
    return m_ctx.texts.GetLangString(form, key);
}

void PropertyDialog::onFormatChosen()
{
    const int index = cboBarcodeFormat->currentIndex();
    // Clearing the selection also leads here; the flag controls then stay as the last format left
    // them.
    if (index < 0)
        return;
    // The entry names its list element by its leading number.
    const int element = static_cast<int>(ComboEntries::leadingNumber(cboBarcodeFormat->currentText()));
    if (element < 0 || element >= m_barcodes.size())
        return;
    const FlagFields f = PropertyRules::flagFields(m_barcodes.at(element));
    cboBarcodeFlag->setVisible(f.flagControls);
    // A box that gets hidden keeps its text: checkInput passes over it, but collectDefaults still
    // reads it.
    txtFlagCode1->setVisible(f.flagControls && f.flag1);
    txtFlagCode2->setVisible(f.flagControls && f.flag2);
}

// For an existing row the stored values are read again on each switch, so going to the other
// option and back returns to the stored format, not to the one last picked. The typed flag codes
// of an existing row are left alone, while those of a new row go back to "0".
void PropertyDialog::onOption(bool itf)
{
    // The button has to be checked before the call; openNew and openExisting see to that
    // themselves.
    if ((itf ? optITFBarcode : optEANBarcode)->isChecked() == false)
        return;
    m_barcodes.LoadBarcodeList(m_ctx.db, PropertyRules::filterFor(itf));
    {
        // Filling a combo box can move its current index. Blocking the signal keeps onFormatChosen
        // from running on a partly filled list.
        const QSignalBlocker block(cboBarcodeFormat);
        ComboHelpers::FillBarcodeFormatCombo(cboBarcodeFormat, m_barcodes);
    }
    ComboHelpers::FillComboFromList(cboBarcodeFlag,
                                    text(QStringLiteral("frmItemsmith"), QStringLiteral("BarcodeFlagComboBox")));
    if (m_isNew) {
        txtFlagCode1->setText(QStringLiteral("0"));
        txtFlagCode2->setText(QStringLiteral("0"));
        // Going through -1 makes the next line a real change. The refilled list may already stand
        // at 0, and setting 0 again would emit no signal, so the flag controls would still match
        // the previous format.
        cboBarcodeFormat->setCurrentIndex(-1);
        cboBarcodeFormat->setCurrentIndex(cboBarcodeFormat->count() > 0 ? 0 : -1);
        if (cboBarcodeFlag->count() > 0)
            cboBarcodeFlag->setCurrentIndex(0);
        return;
    }
    const auto row = reloadRow();
    if (!row)
        return;
    cboBarcodeFormat->setCurrentIndex(-1);
    // When a row of type "EAN" is switched to the ITF option, no entry matches and formatIndex
    // gives 0, the first entry; for an empty list it gives -1 and nothing is selected.
    cboBarcodeFormat->setCurrentIndex(
        PropertyRules::formatIndex(m_barcodes, row->defaults.barFormat, row->defaults.barType));
    ComboHelpers::SelectComboByCode(cboBarcodeFlag, row->defaults.barFlag);
}

void PropertyDialog::load()
{
    // Lets a caller load the row, change the controls and then call exec() without the row being
    // opened again over those changes. Calling load() directly a second time does reopen it.
    m_loaded = true;
    openRow();
}

int PropertyDialog::exec()
{
    if (!m_loaded)
        load();
    return QDialog::exec();
}

void PropertyDialog::openNew(const QString& number, const QString& name)
{
    // Must be set before onOption runs, which decides by it between the first entries and a call
    // of reloadRow.
    m_isNew = true;
    FormTranslator::SetFormLangString(this, m_ctx.texts, m_ctx.look);
    m_captionBar->setText(text(objectName(), QStringLiteral("Caption")));
    ComboHelpers::FillTagcraftCombo(cboTagcraft, m_ctx.db);
    m_bCancel = true;
    {
        // EAN is often checked already, and setChecked then emits nothing, so onOption is called
        // directly below. The blocker keeps a real change from loading the lists twice.
        const QSignalBlocker block(optEANBarcode);
        optEANBarcode->setChecked(true);
    }
    onOption(false);
    m_txtNumber->setText(number);
    m_txtName->setText(name);
    txtFlagCode1->setText(QStringLiteral("0"));
    txtFlagCode2->setText(QStringLiteral("0"));
    if (cboTagcraft->count() > 0)
        cboTagcraft->setCurrentIndex(0);
}

void PropertyDialog::openExisting(const std::optional<PropertyRow>& row, bool numberLocked)
{
    m_isNew = false;
    FormTranslator::SetFormLangString(this, m_ctx.texts, m_ctx.look);
    m_captionBar->setText(text(objectName(), QStringLiteral("Caption")));
    ComboHelpers::FillTagcraftCombo(cboTagcraft, m_ctx.db);
    m_bCancel = true;
    // A disabled box still returns its text, so the number can be read from it on saving.
    m_txtNumber->setEnabled(!numberLocked);
    // Without a row onOption is not reached, so the format and flag lists are not filled here.
    if (!row)
        return;
    m_txtName->setText(row->name);
    txtFlagCode1->setText(row->defaults.flag1);
    txtFlagCode2->setText(row->defaults.flag2);
    const bool itf = PropertyRules::opensItf(row->defaults.barType);
    {
        // Whichever button is turned on would run onOption through its handler, and the direct
        // call below would then repeat the work.
        const QSignalBlocker blockEan(optEANBarcode);
        const QSignalBlocker blockItf(optITFBarcode);
        (itf ? optITFBarcode : optEANBarcode)->setChecked(true);
    }
    onOption(itf);
    // The label format is selected here and not in onOption, so switching between EAN and ITF
    // leaves it unchanged.
    ComboHelpers::SelectComboByCode(cboTagcraft, row->defaults.labFormat);
}

// The barcode flag and label format are the leading numbers of their entries, but the format's
// number is only an index: an entry starting with 2 yields the code and type of m_barcodes.at(2).
// With no format selected the element is -1, and barFormat stays 0 with an empty barType.
BarcodeDefaults PropertyDialog::collectDefaults() const
{
    BarcodeDefaults d;
    d.flag1 = txtFlagCode1->text();
    d.flag2 = txtFlagCode2->text();
    d.barFlag = static_cast<int>(ComboEntries::leadingNumber(cboBarcodeFlag->currentText()));
    const int element = cboBarcodeFormat->currentIndex() < 0
                            ? -1
                            : static_cast<int>(ComboEntries::leadingNumber(cboBarcodeFormat->currentText()));
    if (element >= 0 && element < m_barcodes.size()) {
        d.barFormat = m_barcodes.at(element).barCode;
        d.barType = m_barcodes.at(element).barType;
    }
    d.labFormat = static_cast<int>(ComboEntries::leadingNumber(cboTagcraft->currentText()));
    return d;
}

void PropertyDialog::showError(const QString& key)
{
    MessageBoxes::show(this, m_ctx.reporter.options().programTitle, text(objectName(), key), QMessageBox::Ok,
                       QMessageBox::Critical);
}

bool PropertyDialog::checkInput()
{
    PropertyInput in;
    in.number = m_txtNumber->text();
    in.name = m_txtName->text();
    in.flag1 = txtFlagCode1->text();
    in.flag2 = txtFlagCode2->text();
    // isHidden() follows the setVisible calls of onFormatChosen. isVisible() would be false for
    // both boxes while the dialog is not on screen, and their codes would go unchecked.
    in.flag1Shown = !txtFlagCode1->isHidden();
    in.flag2Shown = !txtFlagCode2->isHidden();
    const auto error = PropertyRules::check(m_level, in);
    if (!error)
        return true;
    showError(error->messageKey);
    switch (error->field) {
    case InputField::Flag1: txtFlagCode1->setFocus(); break;
    case InputField::Flag2: txtFlagCode2->setFocus(); break;
    case InputField::Name: m_txtName->setFocus(); break;
    case InputField::Number: m_txtNumber->setFocus(); break;
    }
    return false;
}

bool PropertyDialog::handleSaveResult(PropertyStore::SaveResult result, const QString& existsKey,
                                      const QString& inUseKey)
{
    switch (result) {
    case PropertyStore::SaveResult::Saved:
        return true;
    case PropertyStore::SaveResult::NumberExists:
        showError(existsKey);
        m_txtNumber->setFocus();
        return false;
    case PropertyStore::SaveResult::NumberInUse:
        showError(inUseKey);
        m_txtNumber->setFocus();
        return false;
    case PropertyStore::SaveResult::Failed:
        // Reported by the query; the dialog stays open with its inputs.
        return false;
    }
    // Reached only for a value outside the enum, which counts as not saved.
    return false;
}

} // namespace zd::desk
