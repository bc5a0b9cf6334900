/*
 * Shows one barcode format at a time, lets the user change it, and saves it or sends it to scales.
 * build() creates the controls and load() fills them, opens the session and shows the remembered
 * format. From then on format() reads the controls into a struct and showFormat() does the
 * reverse, with the layout text refreshed on changes. m_shownNumber and m_shown hold the number
 * and content last loaded or saved; changing the number or closing first settles edits made since.
 * Sending always saves first.
 */
#include "tools/codeweave/frmCodeweave.h"

#include "common/SavedLine.h"
#include "common/windows/UnsavedWork.h"
#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/Named.h"
#include "controls/Glosspush.h"
#include "exchange/link/KVZTCP.h"
#include "scaledialogs/KitScalePicker.h"
#include "tools/codeweave/CodeweaveSession.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zd::codeweave {
namespace {

// Both the object name of the window and the key under which its texts are looked up.
const QString kForm = QStringLiteral("frmCodeweave");

// A position outside the list clears the selection instead of leaving the previous format's choice
// standing.
void choose(QComboBox* list, int position)
{
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

// No selection reads as position 0, so a value that choose() could not show comes back as 0 from
// format().
int chosen(const QComboBox* list)
{
    return list->currentIndex() < 0 ? 0 : list->currentIndex();
}

} // namespace

frmCodeweave::frmCodeweave(CodeweaveSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(kForm);
    // Sending goes through this function object, so it can be exchanged without touching Send(),
    // which also copes with an empty one.
    WRFCodeweave = [](const QString& list) { zoltlink::KVZTCP().WRFCodeweave(list); };
    build();
}

frmCodeweave::~frmCodeweave() = default;

// Creates the controls without texts or entries; load() supplies those later, so the lists are
// still empty when the signals are connected here.
void frmCodeweave::build()
{
    auto* grid = new QGridLayout;
    int row = 0;
    // Captures `row` by reference, so each call uses the row reached so far. The label goes into
    // `column` and its field into the next one, which is why the calls step through 0, 2 and 4.
    const auto labelled = [&](QWidget* field, const char* labelName, int column = 0) {
        auto* label = named(new QLabel(this), labelName);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    const auto list = [&](const char* name) {
        auto* box = named(new QComboBox(this), name);
        // Bases the width on ten characters instead of the longest entry, so long translated
        // entries do not widen the window.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(10);
        return box;
    };
    cboCodeweaveFileNo = list("cboCodeweaveFileNo");
    labelled(cboCodeweaveFileNo, "lblCodeweaveFileNo");
    ++row;
    optF2 = named(new QRadioButton(this), "optF2");
    optF1F2 = named(new QRadioButton(this), "optF1F2");
    optNoF1F2 = named(new QRadioButton(this), "optNoF1F2");
    auto* flags = new QHBoxLayout;
    flags->addWidget(optF2);
    flags->addWidget(optF1F2);
    flags->addWidget(optNoF1F2);
    flags->addStretch();
    auto* lblF1F2 = named(new QLabel(this), "lblF1F2");
    grid->addWidget(lblF1F2, row, 0);
    // Spans columns 1 to 5, the width of the three label and field pairs less the first label.
    grid->addLayout(flags, row, 1, 1, 5);
    ++row;
    cboBarCodeType = list("cboBarCodeType");
    labelled(cboBarCodeType, "lblBarType");
    cboItemCodeLength = list("cboItemCodeLength");
    labelled(cboItemCodeLength, "lblItemCodeLength", 2);
    ++row;
    cboData1Type = list("cboData1Type");
    cboData1Length = list("cboData1Length");
    cboData1Shift = list("cboData1Shift");
    labelled(cboData1Type, "lblData1Type");
    labelled(cboData1Length, "lblData1Length", 2);
    labelled(cboData1Shift, "lblData1Shift", 4);
    ++row;
    cboData2Type = list("cboData2Type");
    cboData2Length = list("cboData2Length");
    cboData2Shift = list("cboData2Shift");
    labelled(cboData2Type, "lblData2Type");
    labelled(cboData2Length, "lblData2Length", 2);
    labelled(cboData2Shift, "lblData2Shift", 4);
    ++row;
    chk_MidCD = named(new QCheckBox(this), "chk_MidCD");
    chk_LastCD = named(new QCheckBox(this), "chk_LastCD");
    chk_LastByte = named(new QCheckBox(this), "chk_LastByte");
    auto* checks = new QHBoxLayout;
    checks->addWidget(chk_MidCD);
    checks->addWidget(chk_LastCD);
    checks->addWidget(chk_LastByte);
    checks->addStretch();
    grid->addLayout(checks, row, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);

    wndCodeweave = named(new QLineEdit(this), "wndCodeweave");
    wndCodeweave->setReadOnly(true);
    wndCodeweave->setFocusPolicy(Qt::NoFocus);

    cmdSave = named(new Glosspush(this), "cmdSave");
    cmdSend = named(new Glosspush(this), "cmdSend");
    cmdExit = named(new Glosspush(this), "cmdExit");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdSend);
    buttons->addStretch();
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wndCodeweave);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    m_saved = new SavedLine(this);
    layout->addWidget(m_saved);

    // The number list has its own handler, because a change there loads another format instead of
    // altering the one shown.
    connect(cboCodeweaveFileNo, &QComboBox::currentIndexChanged, this, &frmCodeweave::formatChosen);
    for (QRadioButton* option : {optF2, optF1F2, optNoF1F2})
        connect(option, &QRadioButton::toggled, this, [this] { SetCaption(); });
    for (QCheckBox* check : {chk_MidCD, chk_LastCD, chk_LastByte})
        connect(check, &QCheckBox::toggled, this, [this] { SetCaption(); });
    // The barcode type list is left out: the layout text does not depend on the type.
    for (QComboBox* box : {cboItemCodeLength, cboData1Type, cboData1Length, cboData1Shift, cboData2Type,
                           cboData2Length, cboData2Shift})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { SetCaption(); });
    connect(cmdSave, &Glosspush::clicked, this, [this] { Save(); });
    connect(cmdSend, &Glosspush::clicked, this, &frmCodeweave::Send);
    connect(cmdExit, &Glosspush::clicked, this, &QWidget::close);
    // Comes last, when the controls are in their layouts.
    FocusOrder::byLayout(this);
}

// Call once after construction: until the store is made here, LoadFormat() does nothing and
// saveFormat() returns false. Problems on the way are collected and reported together, and the
// window still comes up with what could be read.
void frmCodeweave::load()
{
    QStringList problems;
    m_session.open(&problems);
    m_store = std::make_unique<CodeweaveStore>(m_session.mainDb());

    // Stays in force to the end of the function. Filling the list and choosing the remembered
    // entry would otherwise run formatChosen() on half-filled controls; LoadFormat() is called by
    // hand below instead.
    const QSignalBlocker block(cboCodeweaveFileNo);
    FormLook look;
    look.backColor = palette().color(QPalette::Window);
    look.fillComboBoxes = true;
    const QStringList missing = FormTranslator::SetFormLangString(this, m_session.listTexts(), look);
    // With the language database closed, the missing texts are a mere result of the failure
    // already listed by open().
    if (!missing.isEmpty() && m_session.languageDb().isOpen())
        problems << QStringLiteral("The language database has no texts for: %1").arg(missing.join(QStringLiteral(", ")));
    // The layout text stands out above the lists, whatever the translation
    // gave the text boxes.
    QFont big = wndCodeweave->font();
    big.setFamily(QStringLiteral("Monospace"));
    big.setStyleHint(QFont::TypeWriter);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    wndCodeweave->setFont(big);
    wndCodeweave->setAlignment(Qt::AlignCenter);
    // The lengths count figures: their entries go in numeric order.
    cboItemCodeLength->clear();
    // The position in this list is used as the length itself, so the order decides what is stored.
    // In text order 10 would stand before 2, and the positions would no longer match the lengths.
    const QString lengths =
        m_session.listTexts().GetLangString(kForm, QStringLiteral("cboItemCodeLength"), LanguageTexts::RowOrder::Numeric);
    // Splitting an empty string would add one blank entry.
    if (!lengths.isEmpty())
        cboItemCodeLength->addItems(lengths.split(QStringLiteral("\r\n")));
    setWindowTitle(windowTitle() + QStringLiteral(" V%1.%2.%3")
                                       .arg(CODEWEAVE_VERSION_MAJOR)
                                       .arg(CODEWEAVE_VERSION_MINOR)
                                       .arg(CODEWEAVE_VERSION_PATCH));
    if (!problems.isEmpty())
        m_session.reporter().report(QStringLiteral("Form_Load"), problems.join(u'\n'));

    // Format numbers start at 1, list positions at 0.
    cboCodeweaveFileNo->setCurrentIndex(m_session.rememberedFormat(cboCodeweaveFileNo->count()) - 1);
    LoadFormat();
    adjustSize();
}

// An empty list or no selection gives format 1.
int frmCodeweave::currentFormat() const
{
    return chosen(cboCodeweaveFileNo) + 1;
}

// Takes list positions as they are, which for the length lists are the figure counts. With neither
// F2 nor F1F2 checked the format has no flags.
CodeweaveFormat frmCodeweave::format() const
{
    CodeweaveFormat f;
    f.flags = optF2->isChecked() ? CodeweaveFormat::F2 : optF1F2->isChecked() ? CodeweaveFormat::F1F2
                                                                              : CodeweaveFormat::NoFlags;
    f.barcodeType = chosen(cboBarCodeType);
    f.itemLength = chosen(cboItemCodeLength);
    f.data1Type = chosen(cboData1Type);
    f.data1Length = chosen(cboData1Length);
    f.data1Shift = chosen(cboData1Shift);
    f.data2Type = chosen(cboData2Type);
    f.data2Length = chosen(cboData2Length);
    f.data2Shift = chosen(cboData2Shift);
    f.midCD = chk_MidCD->isChecked();
    f.lastCD = chk_LastCD->isChecked();
    f.lastByte = chk_LastByte->isChecked();
    return f;
}

// Setting the controls one by one fires their signals, so the layout text passes through mixed
// states. The last SetCaption() settles it, and also covers the case where no control changed.
void frmCodeweave::showFormat(const CodeweaveFormat& f)
{
    (f.flags == CodeweaveFormat::F2 ? optF2 : f.flags == CodeweaveFormat::F1F2 ? optF1F2 : optNoF1F2)->setChecked(true);
    chk_MidCD->setChecked(f.midCD);
    chk_LastCD->setChecked(f.lastCD);
    chk_LastByte->setChecked(f.lastByte);
    choose(cboBarCodeType, f.barcodeType);
    choose(cboItemCodeLength, f.itemLength);
    choose(cboData1Type, f.data1Type);
    choose(cboData2Type, f.data2Type);
    choose(cboData1Length, f.data1Length);
    choose(cboData2Length, f.data2Length);
    choose(cboData1Shift, f.data1Shift);
    choose(cboData2Shift, f.data2Shift);
    SetCaption();
}

// Shows the format chosen in the number list and makes it the new starting point for spotting
// edits. After a failed read the error is reported and the defaults are shown, as for a number
// without a row.
void frmCodeweave::LoadFormat()
{
    if (!m_store)
        return;
    bool failed = false;
    const std::optional<CodeweaveFormat> stored = m_store->load(currentFormat(), &failed);
    if (failed)
        m_session.reporter().report(QStringLiteral("LoadFormat"), m_store->lastError());
    m_shownNumber = currentFormat();
    if (stored) {
        showFormat(*stored);
    } else {
        // A number without a format shows the defaults; the check boxes stay.
        CodeweaveFormat defaults;
        defaults.midCD = chk_MidCD->isChecked();
        defaults.lastCD = chk_LastCD->isChecked();
        defaults.lastByte = chk_LastByte->isChecked();
        showFormat(defaults);
    }
    // Read back from the controls, not copied from the stored row: a stored position that a list
    // does not have reads as 0 here, and should not look like an edit by the user.
    m_shown = format();
}

// With format 3 edited and 7 chosen, the list first goes back to 3 while the edits are settled. If
// they are, it moves on to 7 and loads it; if not, it stays at 3 with the edits in place.
void frmCodeweave::formatChosen()
{
    // Kept now, since the list is about to be put back to the old number.
    const int chosenNumber = currentFormat();
    if (chosenNumber != m_shownNumber && formatEdited()) {
        // The question and a save on the way concern the format shown,
        // under its own number.
        const QSignalBlocker block(cboCodeweaveFileNo);
        cboCodeweaveFileNo->setCurrentIndex(m_shownNumber - 1);
        if (!settleEdits())
            return;
        // Signals are still blocked, so this does not call formatChosen() again; the load after
        // the block does the work.
        cboCodeweaveFileNo->setCurrentIndex(chosenNumber - 1);
    }
    LoadFormat();
}

// Both the question and the save name m_shownNumber, the format whose content is on screen. A
// false result makes formatChosen() keep that format and closeEvent() keep the window open.
bool frmCodeweave::settleEdits()
{
    return UnsavedWork::settle(this, windowTitle(),
                               m_session.text(kForm, QStringLiteral("msgFormatNotSaved")).arg(m_shownNumber),
                               [this] { return saveFormat(m_shownNumber); });
}

void frmCodeweave::closeEvent(QCloseEvent* event)
{
    if (formatEdited() && !settleEdits()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Keeps the whole layout in m_layout but shows just its text.
void frmCodeweave::SetCaption()
{
    m_layout = format().SetCaption();
    wndCodeweave->setText(m_layout.text);
}

bool frmCodeweave::Save()
{
    return saveFormat(currentFormat());
}

// True means that the format is stored, even when the barcode list had no matching row or the
// settings file could not be written; those are reported and do not stop a send or a close. False
// means that nothing was committed, and the starting point for edits stays as it was.
bool frmCodeweave::saveFormat(int number)
{
    if (!m_store)
        return false;
    // Clears the earlier message, so that a failing save does not leave an old "saved" line in
    // view.
    m_saved->forget();
    switch (m_store->save(number, format(), cboBarCodeType->currentText())) {
    case CodeweaveStore::Saved::Failed:
        m_session.reporter().report(QStringLiteral("cmdSave"), m_store->lastError());
        return false;
    case CodeweaveStore::Saved::NoBarcodeRow:
        m_session.reporter().report(QStringLiteral("cmdSave"), m_store->lastError());
        break;
    case CodeweaveStore::Saved::Saved:
        break;
    }
    // What was just saved becomes the content and number that later edits are measured against.
    m_shown = format();
    m_shownNumber = number;
    m_saved->say(m_session.text(kForm, QStringLiteral("msgFormatSaved")).arg(number));
    if (!m_session.rememberFormat(number))
        m_session.reporter().report(QStringLiteral("cmdSave"),
                                    QStringLiteral("The settings file %1 cannot be written.").arg(m_session.mainIniPath()));
    return true;
}

// Saves before picking scales, and goes no further if that fails, so the number sent refers to a
// stored format. Backing out of the picker leaves the save in place.
void frmCodeweave::Send()
{
    if (!Save())
        return;
    // A picker that is already set is used as it is. Otherwise one is made on the first send and
    // kept for later ones.
    if (!picker) {
        m_ownPicker = std::make_unique<kitlib::KitScalePicker>(QString(), this);
        picker = m_ownPicker.get();
    }
    const QStringList scales = picker->PickScales(-1, true);
    if (scales.isEmpty())
        return;
    const QString list = CodeweaveStore::sendList(scales.join(u';'), currentFormat());
    // The list is empty when none of the picked addresses has four parts; then nothing is sent.
    if (!list.isEmpty() && WRFCodeweave)
        WRFCodeweave(list);
}

} // namespace zd::codeweave
