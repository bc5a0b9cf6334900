/*
 * Builds the options form, fills it from a snapshot of the settings and, on OK, carries the user's
 * input back. The constructor creates and translates the controls, fills the lists, takes m_opened
 * and hands it to showValues. onOK collects the controls through typed, lets OptionValues check
 * them, writes the file, updates the running program and, where needed, calls rebuildRecords.
 * m_opened stays unchanged throughout, because it supplies the fallback for an unchosen code page
 * and is the base for deciding on a rebuild. A refused value or a failed write leaves the dialog
 * open.
 */
#include "desk/options/frmOption.h"

#include "common/ComboHelpers.h"
#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/MainSettings.h"
#include "common/ProgressTexts.h"
#include "common/WindowPlacement.h"
#include "common/frmStatusprocess.h"
#include "desk/NamedControl.h"
#include "desk/Program.h"
#include "desk/main/MainMessages.h"
#include "desk/receive/PluRecordRebuild.h"

#include <QButtonGroup>
#include <QCheckBox>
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

// Serves both as the object name of the dialog and as the section in which text() looks up its
// words, so the two must stay the same.
const QString kForm = QStringLiteral("frmOption");

// Gives a group box its object name and design title. The import frame is made without it, since
// its title is a label inside.
QGroupBox* frame(QWidget* parent, const char* name, const char* design)
{
    auto* box = new QGroupBox(QString::fromLatin1(design), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

frmOption::frmOption(Program& program, const FormLook& look, QWidget* parent) : QDialog(parent), m_program(program)
{
    setObjectName(kForm);
    // setWindowFlags replaces the whole set, so Qt::Dialog and the close button have to be listed
    // again beside the fixed-size hint.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    // Created in the order Tab visits them: the left column top to bottom,
    // then the right column, then the buttons.
    chkUseMainGroup = namedControl<QCheckBox>(this, "chkUseMainGroup", "Use Main Group");
    lblPLUPageSize = namedControl<QLabel>(this, "lblPLUPageSize", "PLU Page Size:");
    txtPLUPageSize = namedControl<QLineEdit>(this, "txtPLUPageSize");
    lblPriceDecimalPlace = namedControl<QLabel>(this, "lblPriceDecimalPlace", "Price Decimal Places:");
    txtPriceDecimalPlace = namedControl<QLineEdit>(this, "txtPriceDecimalPlace");
    lblWeightDecimalPlace = namedControl<QLabel>(this, "lblWeightDecimalPlace", "Weight Decimal Places:");
    txtWeightDecimalPlace = namedControl<QLineEdit>(this, "txtWeightDecimalPlace");
    lblDefaultFontSize = namedControl<QLabel>(this, "lblDefaultFontSize", "Default Font:");
    cboDefaultFontSize = namedControl<QComboBox>(this, "cboDefaultFontSize");
    lblKVZDoLog = namedControl<QLabel>(this, "lblKVZDoLog", "Driver Log:");
    cboKVZDoLog = namedControl<QComboBox>(this, "cboKVZDoLog");
    // With a buddy, an "&" in the label's text marks a shortcut key that moves the focus to the
    // field. onOK strips that character when it quotes the label.
    lblPLUPageSize->setBuddy(txtPLUPageSize);
    lblPriceDecimalPlace->setBuddy(txtPriceDecimalPlace);
    lblWeightDecimalPlace->setBuddy(txtWeightDecimalPlace);
    lblDefaultFontSize->setBuddy(cboDefaultFontSize);
    lblKVZDoLog->setBuddy(cboKVZDoLog);

    // Qt makes radio buttons with the same parent exclude each other, so both code-page buttons
    // must be children of this frame.
    fraLangCodeSetting = frame(this, "fraLangCodeSetting", "Code Page of the Scales' Texts");
    optConvertCodepage = namedControl<QRadioButton>(fraLangCodeSetting, "optConvertCodepage", "Convert to:");
    combCodepageSelect = namedControl<QComboBox>(fraLangCodeSetting, "combCodepageSelect");
    optDependOnSysCode = namedControl<QRadioButton>(fraLangCodeSetting, "optDependOnSysCode", "System Code Page");

    // A frame of its own keeps these option buttons apart from the code
    // page's; its title is the label inside it.
    fraImportType = new QGroupBox(this);
    lblImportbyRevPLUData = namedControl<QLabel>(fraImportType, "lblImportbyRevPLUData", "Import of PLU Files:");
    // The position in this array is also the button's id in the group and the stored import type:
    // 0, 1 or 2. A new order would change the meaning of settings already saved.
    m_importButtons = {namedControl<QRadioButton>(fraImportType, "optDelAllUpdate", "Replace All PLUs"),
                       namedControl<QRadioButton>(fraImportType, "optUpdateNoExist", "Add New PLUs Only"),
                       namedControl<QRadioButton>(fraImportType, "optUpdateAll", "Update and Add PLUs")};
    m_importType = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i)
        m_importType->addButton(m_importButtons[static_cast<size_t>(i)], i);

    fraEditorPLUformVisible = frame(this, "fraEditorPLUformVisible", "Pages of the PLU Editor");
    // Names and captions follow the order of OptionValues::pageKeys, since showValues and typed
    // match box and value by index alone.
    const char* const pageNames[] = {"chkfraItemPageVisible", "chkfraLabelPageVisible", "chkfraDiscountPageVisible",
                                     "chkfraImageTextPageVisible", "chkfraOtherPageVisible"};
    const char* const pageDesign[] = {"Item", "Label", "Discount", "Image and Text", "Other"};
    for (int i = 0; i < OptionValues::kPageCount; ++i)
        m_pageChecks[static_cast<size_t>(i)] = namedControl<QCheckBox>(fraEditorPLUformVisible, pageNames[i], pageDesign[i]);

    fraFontsUsed = frame(this, "fraFontsUsed", "Font Countries");
    // These follow the order of OptionValues::fontCountryKeys in the same way.
    const char* const fontNames[] = {"chkUseSFonts", "chkUseMFonts", "chkUseGFonts", "chkUseBFonts",
                                     "chkUseTFonts", "chkUseJFonts", "chkUseKFonts"};
    const char* const fontDesign[] = {"Standard (S)", "Standard (M)", "China", "Hong Kong and Taiwan",
                                      "Thailand",     "Japan",        "Korea"};
    for (int i = 0; i < OptionValues::kFontCountryCount; ++i)
        m_fontChecks[static_cast<size_t>(i)] = namedControl<QCheckBox>(fraFontsUsed, fontNames[i], fontDesign[i]);

    cmdOK = namedControl<QPushButton>(this, "cmdOK", "OK");
    cmdCancel = namedControl<QPushButton>(this, "cmdCancel", "Cancel");
    // Enter is OK, Esc is Cancel.
    cmdOK->setDefault(true);
    // An auto-default button acts as the default while it has the focus. With that off, Enter
    // means OK even when Cancel is focused.
    cmdCancel->setAutoDefault(false);

    // Layout.
    auto* numbers = new QFormLayout;
    numbers->setLabelAlignment(Qt::AlignLeft);
    numbers->addRow(lblPLUPageSize, txtPLUPageSize);
    numbers->addRow(lblPriceDecimalPlace, txtPriceDecimalPlace);
    numbers->addRow(lblWeightDecimalPlace, txtWeightDecimalPlace);
    numbers->addRow(lblDefaultFontSize, cboDefaultFontSize);
    numbers->addRow(lblKVZDoLog, cboKVZDoLog);

    auto* codePage = new QGridLayout(fraLangCodeSetting);
    codePage->addWidget(optConvertCodepage, 0, 0);
    codePage->addWidget(combCodepageSelect, 0, 1);
    // Spans both columns, so its caption does not widen the column of the button above it.
    codePage->addWidget(optDependOnSysCode, 1, 0, 1, 2);
    codePage->setColumnStretch(1, 1);

    auto* import = new QVBoxLayout(fraImportType);
    import->addWidget(lblImportbyRevPLUData);
    for (QRadioButton* b : m_importButtons)
        import->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addWidget(chkUseMainGroup);
    left->addLayout(numbers);
    left->addWidget(fraLangCodeSetting);
    left->addWidget(fraImportType);
    left->addStretch();

    auto* pages = new QVBoxLayout(fraEditorPLUformVisible);
    for (QCheckBox* c : m_pageChecks)
        pages->addWidget(c);
    auto* fonts = new QVBoxLayout(fraFontsUsed);
    for (QCheckBox* c : m_fontChecks)
        fonts->addWidget(c);
    auto* right = new QVBoxLayout;
    right->addWidget(fraEditorPLUformVisible);
    right->addWidget(fraFontsUsed);
    right->addStretch();

    auto* columns = new QHBoxLayout;
    // The stretch factors share the width three to two between the columns, as far as their
    // minimum sizes allow.
    columns->addLayout(left, 3);
    columns->addSpacing(12);
    columns->addLayout(right, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setMinimumWidth(96);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(optConvertCodepage, &QRadioButton::toggled, combCodepageSelect, &QComboBox::setEnabled);
    // OK goes to onOK and not straight to accept, so that a refused value can keep the dialog
    // open.
    connect(cmdOK, &QPushButton::clicked, this, &frmOption::onOK);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Opening.
    m_bCancel = true;
    if (m_program.texts)
        FormTranslator::SetFormLangString(this, *m_program.texts, look);
    // The font list is loaded before the combo box is filled from it, and every combo box is
    // filled before showValues selects entries in them.
    m_program.fonts.LoadFontList(m_program.connections, m_program.settingsPath);
    ComboHelpers::FillFontCombo(cboDefaultFontSize, m_program.fonts);
    ComboHelpers::FillBooleanCombo(cboKVZDoLog);
    // The entries keep the setting's words as their data and show the
    // language table's.
    for (int i = 0; i < cboKVZDoLog->count(); ++i) {
        // The word must be read before setItemText replaces it. showValues finds the entry by this
        // data and typed returns it, so the setting does not depend on the display language.
        const QString word = cboKVZDoLog->itemText(i);
        cboKVZDoLog->setItemData(i, word);
        const QString shown = text(word == QLatin1String("TRUE") ? "cboKVZDoLogOn" : "cboKVZDoLogOff");
        // Without a translation the entry goes on showing TRUE or FALSE.
        if (!shown.isEmpty())
            cboKVZDoLog->setItemText(i, shown);
    }
    ComboHelpers::FillComboFromList(combCodepageSelect, text("combCodepageSelect"));
    // The snapshot is taken once, so later comparisons are with the state at opening and not with
    // what the user has typed since.
    m_opened = OptionValues::current(m_program.settings, m_program.settingsPath);
    showValues(m_opened);

    // The size is worked out only now, because translated captions and filled lists change the
    // widths; centring in turn needs the final size.
    adjustSize();
    WindowPlacement::centreOver(this);
}

QString frmOption::text(const char* key) const
{
    // Gives an empty string when the program has no language table, so a caller with a usable
    // default has to test for that.
    return m_program.texts ? m_program.texts->GetLangString(kForm, QString::fromLatin1(key)) : QString();
}

void frmOption::showValues(const OptionValues& v)
{
    chkUseMainGroup->setChecked(v.useMainGroup);
    ComboHelpers::SelectComboByCode(cboDefaultFontSize, v.defaultFont);
    // The search goes by the stored word and not by the shown text, and it ignores case. If
    // nothing matches, the index is -1 and no entry is selected.
    cboKVZDoLog->setCurrentIndex(cboKVZDoLog->findData(MainSettings::boolText(v.doLog), Qt::UserRole, Qt::MatchFixedString));
    (v.setLanguageCodepage != 0 ? optConvertCodepage : optDependOnSysCode)->setChecked(true);
    // toggled is emitted only on a change. The convert button starts unchecked, so with the system
    // code page chosen no signal would come and the list would stay enabled.
    combCodepageSelect->setEnabled(optConvertCodepage->isChecked());
    ComboHelpers::SelectComboByCode(combCodepageSelect, v.langeCodepageToConvert);
    txtPLUPageSize->setText(QString::number(v.pluPageSize));
    txtPriceDecimalPlace->setText(QString::number(v.priceDecimalPlace));
    txtWeightDecimalPlace->setText(QString::number(v.weightDecimalPlace));
    // The value is used as an array index below, so anything outside 0 to 2 falls back to the
    // first button, the same rule fromTyped applies.
    const int importType = v.setImportType >= 0 && v.setImportType <= 2 ? v.setImportType : 0;
    m_importButtons[static_cast<size_t>(importType)]->setChecked(true);
    for (int i = 0; i < OptionValues::kPageCount; ++i)
        m_pageChecks[static_cast<size_t>(i)]->setChecked(v.pages[static_cast<size_t>(i)]);
    for (int i = 0; i < OptionValues::kFontCountryCount; ++i)
        m_fontChecks[static_cast<size_t>(i)]->setChecked(v.fontCountries[static_cast<size_t>(i)]);
}

// Collects the controls as they stand, without checking or converting; that is left to fromTyped,
// so the rules stay in one place.
OptionValues::Typed frmOption::typed() const
{
    OptionValues::Typed t;
    t.useMainGroup = chkUseMainGroup->isChecked();
    t.pageSize = txtPLUPageSize->text();
    t.priceDecimalPlace = txtPriceDecimalPlace->text();
    t.weightDecimalPlace = txtWeightDecimalPlace->text();
    t.defaultFont = cboDefaultFontSize->currentText();
    t.doLog = cboKVZDoLog->currentData().toString();
    t.convertCodepage = optConvertCodepage->isChecked();
    // Read even while the list is disabled, so a position chosen earlier survives a switch to the
    // system code page.
    t.codepageIndex = combCodepageSelect->currentIndex();
    // The id is the import type itself, or -1 when no button is checked.
    t.importType = m_importType->checkedId();
    for (int i = 0; i < OptionValues::kPageCount; ++i)
        t.pages[static_cast<size_t>(i)] = m_pageChecks[static_cast<size_t>(i)]->isChecked();
    for (int i = 0; i < OptionValues::kFontCountryCount; ++i)
        t.fontCountries[static_cast<size_t>(i)] = m_fontChecks[static_cast<size_t>(i)]->isChecked();
    return t;
}

void frmOption::onOK()
{
    const OptionValues::Parsed parsed = OptionValues::fromTyped(typed(), m_opened);
    if (parsed.refused != OptionValues::Field::None) {
        // Starts with the page size, the one refusable field that the two tests below do not name.
        QLabel* label = lblPLUPageSize;
        QLineEdit* field = txtPLUPageSize;
        if (parsed.refused == OptionValues::Field::PriceDecimalPlace) {
            label = lblPriceDecimalPlace;
            field = txtPriceDecimalPlace;
        } else if (parsed.refused == OptionValues::Field::WeightDecimalPlace) {
            label = lblWeightDecimalPlace;
            field = txtWeightDecimalPlace;
        }
        // Turns the label into a plain name for the message: "&Price Decimal Places:" becomes
        // "Price Decimal Places".
        QString caption = label->text();
        caption.remove(u'&');
        if (caption.endsWith(u':'))
            caption.chop(1);
        MainMessages::warning(this, text("msgValueOutOfRange")
                                        .arg(caption, QString::number(parsed.low), QString::number(parsed.high)));
        // The text is selected so that the next key typed replaces the refused value.
        field->setFocus();
        field->selectAll();
        return;
    }
    const OptionValues& values = parsed.values;
    QString error;
    if (!values.write(m_program.settingsPath, &error)) {
        // Nothing is taken into the running program: what it uses stays what
        // the file holds.
        m_program.reporter.report(QStringLiteral("frmOption.cmdOK_Click"),
                                  text("msgSettingsNotWritten").arg(m_program.settingsPath, error));
        // m_bCancel is still true here, and the dialog stays open for another try or a cancel.
        return;
    }
    // Set before the rebuild, because it reports only that the settings were stored. How the
    // rebuild ended is kept apart in m_rebuilt, which is also false when no rebuild was needed.
    m_bCancel = false;
    // Must come before the rebuild, which is handed m_program and should find the new settings
    // there.
    values.applyTo(m_program.settings);
    // The texts and amounts in the scale records follow these settings.
    if (OptionValues::recordsDependOnChange(m_opened, values))
        m_rebuilt = rebuildRecords();
    MainMessages::information(this, text("msgParametersAvailableNextStart"));
    accept();
}

// Runs CreatePLUData over "ALL" with a progress window and passes its result on. The captions come
// from the "Global" section of the language table, not from this form's own.
bool frmOption::rebuildRecords()
{
    auto global = [this](const char* key) {
        return m_program.texts ? m_program.texts->GetLangString(QStringLiteral("Global"), QString::fromLatin1(key))
                               : QString();
    };
    ProgressTexts texts;
    texts.title = global("msgCreatePLUDate");
    texts.done = global("msgCreatePLUDateSuccess");
    texts.currentLabel = global("msgPLUToCSVCurrentRecord");
    texts.totalLabel = global("msgPLUToCSVTotalRecord");
    frmStatusprocess progress(m_program.texts ? m_program.texts->GetLangString(QStringLiteral("frmStatusprocess"),
                                                                               QStringLiteral("cmdExit"))
                                              : QString(),
                              QColor(), this);
    // The total is known only when the first callback arrives, so the bar is started there, once,
    // with the range 0 to total. If no callback comes, it is never started.
    bool started = false;
    const bool built = PluRecordRebuild::CreatePLUData(m_program, QStringLiteral("ALL"), [&](int n, int total) {
        if (!started) {
            progress.start(texts, 0, total);
            started = true;
        }
        progress.step(n);
    });
    // Reached after success and failure alike, so the progress window is finished before the
    // result goes back to onOK.
    progress.finish();
    return built;
}

} // namespace zd::desk
