/*
 * Puts the layout editor on screen: it turns stored options and items into control values, reads
 * them back for saving and starts the imports. The constructor only builds the controls; load()
 * has to run once afterwards to open the session, fill the controls and take the first snapshot.
 * From then on m_shownItem and m_shownOptions hold what the controls showed when last filled or
 * saved, and a difference from the controls counts as unsaved work. Opening another item or
 * closing the window with such work goes through settleEdits, which is given saveAll to call.
 * Layout reads and writes go through m_editor.
 */
#include "conversion/recaster/frmMain.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/MessageBoxes.h"
#include "common/Named.h"
#include "common/SavedLine.h"
#include "common/windows/UnsavedWork.h"
#include "conversion/recaster/RecasterSession.h"
#include "conversion/recaster/frmDataFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace zd::recaster {
namespace {

const QString kForm = QStringLiteral("frmMain");

QSpinBox* spin(QWidget* parent, const char* name, int maximum)
{
    auto* box = named(new QSpinBox(parent), name);
    // The range also clamps later setValue calls: a stored 12 in a box with the maximum 9 shows as
    // 9.
    box->setRange(0, maximum);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

// A caption bar: a framed line of text over the part it names.
QLabel* captionBar(QWidget* parent, const char* name)
{
    auto* bar = named(new QLabel(parent), name);
    bar->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    bar->setMargin(3);
    bar->setWordWrap(true);
    // Item names and descriptions are shown here as they are; with automatic detection a text such
    // as "<b>" would be taken for markup.
    bar->setTextFormat(Qt::PlainText);
    return bar;
}

} // namespace

QString frmMain::chooseHostFile(QWidget* parent)
{
    // A cancelled dialog gives an empty name.
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Text (*.txt);;Vendaro (*.dat);;CSV (*.csv);;All Files (*)"));
}

frmMain::frmMain(RecasterSession& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_editor(session)
{
    setObjectName(kForm);
    // A fixed border without minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    build();
}

void frmMain::build()
{
    // Global options.
    fraGlobalSetting = named(new QGroupBox(this), "fraGlobalSetting");
    // Radio buttons with the same parent exclude each other, so optFixed and optBySplit need no
    // button group; moving one to another parent would break the pair.
    optFixed = named(new QRadioButton(fraGlobalSetting), "optFixed");
    optBySplit = named(new QRadioButton(fraGlobalSetting), "optBySplit");
    lblDivisFlag = named(new QLabel(fraGlobalSetting), "lblDivisFlag");
    cobDivisFlag = named(new QComboBox(fraGlobalSetting), "cobDivisFlag");
    lblStartLine = named(new QLabel(fraGlobalSetting), "lblStartLine");
    txtStartLine = spin(fraGlobalSetting, "txtStartLine", 32767);
    lblPriceDemical = named(new QLabel(fraGlobalSetting), "lblPriceDemical");
    combPriceDemical = named(new QComboBox(fraGlobalSetting), "combPriceDemical");
    // The numbers 1 and 2 are what optionsInput reads back, and showOptions relies on TRUE being
    // entry 0; the words may be replaced by load().
    combPriceDemical->addItem(QStringLiteral("TRUE"), 1);
    combPriceDemical->addItem(QStringLiteral("FALSE"), 2);
    lblDecimalNum = named(new QLabel(fraGlobalSetting), "lblDecimalNum");
    TDBDecimalNum = spin(fraGlobalSetting, "TDBDecimalNum", 9);
    tdbnMaxCommodLength = spin(fraGlobalSetting, "tdbnMaxCommodLength", 99);
    tdbnMaxIngredLength = spin(fraGlobalSetting, "tdbnMaxIngredLength", 99);
    tdbnSPMessageLength = spin(fraGlobalSetting, "tdbnSPMessageLength", 99);
    chkCommodityAutoline = named(new QCheckBox(fraGlobalSetting), "chkCommodityAutoline");
    chkIngredientAutoline = named(new QCheckBox(fraGlobalSetting), "chkIngredientAutoline");
    chkSPMMessageAutoline = named(new QCheckBox(fraGlobalSetting), "chkSPMMessageAutoline");
    cmdSetConvFiles = named(new QPushButton(fraGlobalSetting), "cmdSetConvFiles");

    auto* global = new QGridLayout(fraGlobalSetting);
    // row goes up with the last widget of each line: the options take rows 0 to 5, the three
    // lengths 6 to 8, the check boxes 9 to 11, the stretch 12 and the button 13.
    int row = 0;
    global->addWidget(optFixed, row++, 0, 1, 3);
    global->addWidget(optBySplit, row++, 0, 1, 3);
    global->addWidget(lblDivisFlag, row, 0);
    global->addWidget(cobDivisFlag, row++, 1, 1, 2);
    global->addWidget(lblStartLine, row, 0);
    global->addWidget(txtStartLine, row++, 1);
    global->addWidget(lblPriceDemical, row, 0);
    global->addWidget(combPriceDemical, row++, 1);
    global->addWidget(lblDecimalNum, row, 0);
    global->addWidget(TDBDecimalNum, row++, 1);
    const struct {
        const char* label;
        QSpinBox* box;
        const char* unit;
    } lengths[] = {{"lblMaxCommodLength", tdbnMaxCommodLength, "lblCommodChars"},
                   {"lblMaxIngredLength", tdbnMaxIngredLength, "lblIngredChars"},
                   {"lblSPMessageLength", tdbnSPMessageLength, "lblSPMessageChars"}};
    for (const auto& l : lengths) {
        auto* label = named(new QLabel(fraGlobalSetting), l.label);
        label->setBuddy(l.box);
        global->addWidget(label, row, 0);
        global->addWidget(l.box, row, 1);
        global->addWidget(named(new QLabel(fraGlobalSetting), l.unit), row++, 2);
    }
    global->addWidget(chkCommodityAutoline, row++, 0, 1, 3);
    global->addWidget(chkIngredientAutoline, row++, 0, 1, 3);
    global->addWidget(chkSPMMessageAutoline, row++, 0, 1, 3);
    global->setRowStretch(row++, 1);
    global->addWidget(cmdSetConvFiles, row++, 0, 1, 3, Qt::AlignLeft);
    global->setColumnStretch(1, 1);
    lblDivisFlag->setBuddy(cobDivisFlag);
    lblStartLine->setBuddy(txtStartLine);
    lblPriceDemical->setBuddy(combPriceDemical);
    lblDecimalNum->setBuddy(TDBDecimalNum);

    // The item list.
    fraItemSetting = named(new QGroupBox(this), "fraItemSetting");
    shcpTips = captionBar(fraItemSetting, "shcpTips");
    wndItemSet = named(new QTableView(fraItemSetting), "wndItemSet");
    // setModel does not hand over ownership: m_model stays with this window. It also creates the
    // selection model that EditItemSet asks.
    wndItemSet->setModel(&m_model);
    wndItemSet->setSelectionBehavior(QAbstractItemView::SelectRows);
    wndItemSet->setSelectionMode(QAbstractItemView::SingleSelection);
    wndItemSet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Nothing in the list is edited in place, so Tab goes on to the next
    // control instead of walking every cell first.
    wndItemSet->setTabKeyNavigation(false);
    wndItemSet->verticalHeader()->hide();
    wndItemSet->verticalHeader()->setDefaultSectionSize(wndItemSet->fontMetrics().height() + 6);
    // A name or description wider than its column goes on in further lines
    // of its row instead of being cut: the fixed-size window has no room to
    // widen the list.
    wndItemSet->setWordWrap(true);
    wndItemSet->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    wndItemSet->horizontalHeader()->setHighlightSections(false);
    wndItemSet->setMinimumSize(600, 260);
    cmdSetItemUsed = named(new QPushButton(fraItemSetting), "cmdSetItemUsed");
    cmdDispALLItem = named(new QPushButton(fraItemSetting), "cmdDispALLItem");
    cmdLoadDefault = named(new QPushButton(fraItemSetting), "cmdLoadDefault");
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(cmdSetItemUsed);
    listButtons->addWidget(cmdDispALLItem);
    listButtons->addStretch();
    listButtons->addWidget(cmdLoadDefault);
    auto* items = new QVBoxLayout(fraItemSetting);
    items->addWidget(shcpTips);
    items->addWidget(wndItemSet, 1);
    items->addLayout(listButtons);

    // The current item.
    fraEdit = named(new QGroupBox(this), "fraEdit");
    shcpItemNameDesc = captionBar(fraEdit, "shcpItemNameDesc");
    // Room for the name and the first line of the description, so that the
    // fixed-size window keeps its size as items are opened.
    shcpItemNameDesc->setFixedHeight(shcpItemNameDesc->fontMetrics().lineSpacing() * 2 + 10);
    chkItemUsed = named(new QCheckBox(fraEdit), "chkItemUsed");
    chkDisplay = named(new QCheckBox(fraEdit), "chkDisplay");
    txtItemName = named(new QLineEdit(fraEdit), "txtItemName");
    txtItemDesc = named(new QPlainTextEdit(fraEdit), "txtItemDesc");
    txtItemDesc->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Otherwise Tab would type a tab character into the description instead of going on to the
    // next field.
    txtItemDesc->setTabChangesFocus(true);
    txtItemDesc->setFixedHeight(txtItemDesc->fontMetrics().height() * 3 + 12);
    txtDivisionFlag = spin(fraEdit, "txtDivisionFlag", 32767);
    txtFixedPosValue = spin(fraEdit, "txtFixedPosValue", 32767);
    txtFixedItemLen = spin(fraEdit, "txtFixedItemLen", 32767);
    txtDefualtVaule = named(new QLineEdit(fraEdit), "txtDefualtVaule");
    lblTip = named(new QLabel(fraEdit), "lblTip");
    lblTip->setAutoFillBackground(true);
    lblTip->setMargin(2);
    lblTip->hide();

    auto* checks = new QHBoxLayout;
    checks->addWidget(chkItemUsed);
    checks->addWidget(chkDisplay);
    checks->addStretch();
    auto* fields = new QGridLayout;
    const auto label = [this](const char* name, QWidget* buddy) {
        auto* l = named(new QLabel(fraEdit), name);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label("lblItemName", txtItemName), 0, 0);
    fields->addWidget(txtItemName, 0, 1);
    fields->addWidget(label("lblDivisionFlag", txtDivisionFlag), 0, 2);
    fields->addWidget(txtDivisionFlag, 0, 3);
    fields->addWidget(label("lblItemDesc", txtItemDesc), 1, 0, Qt::AlignTop);
    fields->addWidget(txtItemDesc, 1, 1, 2, 1);
    fields->addWidget(label("lblFixedPosValue", txtFixedPosValue), 1, 2);
    fields->addWidget(txtFixedPosValue, 1, 3);
    fields->addWidget(label("lblFixedItemLen", txtFixedItemLen), 2, 2);
    fields->addWidget(txtFixedItemLen, 2, 3);
    fields->addWidget(label("lblDefualtVaule", txtDefualtVaule), 3, 0);
    fields->addWidget(txtDefualtVaule, 3, 1);
    fields->addWidget(lblTip, 3, 2, 1, 2);
    fields->setColumnStretch(1, 1);
    auto* edit = new QVBoxLayout(fraEdit);
    edit->addWidget(shcpItemNameDesc);
    edit->addLayout(checks);
    edit->addLayout(fields);

    cmdSave = named(new QPushButton(this), "cmdSave");
    cmdFullRecasterToDB = named(new QPushButton(this), "cmdFullRecasterToDB");
    cmdUpdateRecasterToDB = named(new QPushButton(this), "cmdUpdateRecasterToDB");
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(cmdSave);
    commands->addWidget(cmdFullRecasterToDB);
    commands->addWidget(cmdUpdateRecasterToDB);

    auto* right = new QVBoxLayout;
    right->addWidget(fraItemSetting, 1);
    right->addWidget(fraEdit);
    auto* panes = new QHBoxLayout;
    panes->addWidget(fraGlobalSetting);
    panes->addLayout(right, 1);
    m_saved = new SavedLine(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(commands);
    layout->addWidget(m_saved);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // One connection serves both buttons: whichever is newly chosen, optFixed changes its state
    // too.
    connect(optFixed, &QRadioButton::toggled, this, &frmMain::applyFileType);
    connect(cmdSetConvFiles, &QPushButton::clicked, this, &frmMain::SetConvFiles);
    connect(wndItemSet, &QTableView::activated, this, &frmMain::EditItemSet);
    connect(cmdSetItemUsed, &QPushButton::clicked, this, [this] { FillItemList(true); });
    connect(cmdDispALLItem, &QPushButton::clicked, this, [this] { FillItemList(false); });
    connect(cmdLoadDefault, &QPushButton::clicked, this, &frmMain::LoadDefault);
    // This is clicked and not toggled, so setChecked in showItem does not trigger it; showItem
    // calls applyItemUsed itself.
    connect(chkItemUsed, &QCheckBox::clicked, this, &frmMain::applyItemUsed);
    connect(cmdSave, &QPushButton::clicked, this, &frmMain::Save);
    connect(cmdFullRecasterToDB, &QPushButton::clicked, this, [this] { Import(ImportKind::FullData); });
    connect(cmdUpdateRecasterToDB, &QPushButton::clicked, this, [this] { Import(ImportKind::UpdateData); });

    FocusOrder::byLayout(this);
}

FormLook frmMain::look() const
{
    FormLook look;
    look.backColor = palette().color(QPalette::Window);
    return look;
}

void frmMain::load()
{
    QStringList problems;
    // The session has to be open before the editor loads through it, and the captions come later
    // because their texts are in the language database. Problems are collected and shown in one
    // box at the end, so that one failure does not keep the rest from loading.
    m_session.open(&problems);
    m_editor.load(&problems);

    QStringList missing = FormTranslator::SetFormLangString(this, m_session.texts(), look());
    // The entries keep their stored meaning as data and show the language
    // table's words.
    const char* const priceWords[] = {"combPriceDemicalYes", "combPriceDemicalNo"};
    for (int i = 0; i < 2; ++i) {
        const QString word = m_editor.message(priceWords[i]);
        // A word equal to its key means that the table has no text for it; the entry then keeps
        // TRUE or FALSE.
        if (!word.isEmpty() && word != QLatin1String(priceWords[i]))
            combPriceDemical->setItemText(i, word);
    }
    // The hint keeps its light yellow over the window colour.
    QPalette tip = lblTip->palette();
    tip.setColor(QPalette::Window, QColor(255, 255, 225));
    lblTip->setPalette(tip);
    setWindowTitle(QStringLiteral("Morphsuite V%1.%2.%3")
                       .arg(RECASTER_VERSION_MAJOR)
                       .arg(RECASTER_VERSION_MINOR)
                       .arg(RECASTER_VERSION_PATCH));

    // showOptions fills the delimiter box from the editor's list, so it has to come after
    // m_editor.load.
    showOptions(m_editor.options());
    const QStringList captions = m_editor.columnCaptions(&missing);
    // The columns come first: setColumns empties the rows, and a width can only be set for a
    // section the header already has.
    m_model.setColumns(m_editor.columns().shown(), captions, m_editor.columns().idField());
    for (int i = 0; i < static_cast<int>(m_editor.columns().shown().size()); ++i)
        wndItemSet->setColumnWidth(i, m_editor.columns().shown()[static_cast<size_t>(i)].width);
    FillItemList(true);

    // Until an item is opened there is nothing to edit.
    for (QWidget* w : std::initializer_list<QWidget*>{chkItemUsed, chkDisplay, txtItemName, txtItemDesc,
                                                      txtDivisionFlag, txtFixedPosValue, txtFixedItemLen,
                                                      txtDefualtVaule})
        w->setEnabled(false);

    // Without the language database every text is missing; its own
    // problem says so.
    if (!missing.isEmpty() && m_session.textsOpen())
        problems << m_editor.message("msgMissingTexts").arg(missing.join(QStringLiteral(", ")));
    if (!problems.isEmpty())
        m_session.report(QStringLiteral("Form_Load"),
                         m_editor.message("msgLoadProblems") + QStringLiteral("\n\n") + problems.join(u'\n'));
    // The snapshot is taken when all controls have their first values; taken earlier, the values
    // filled in after it would count as edits and closing would ask about them.
    rememberShown();
    adjustSize();
    centreOnScreen();
}

void frmMain::centreOnScreen()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // move() takes the corner of the frame, so the frame rectangle is centred, within the area
    // left free by task bars. A frame of 1000 by 800 in a free area of 1920 by 1040 at 0, 0 goes
    // to 460, 120.
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void frmMain::showOptions(const ConvertOptions& o)
{
    // Setting one option button unsets the other and applies the file type.
    optFixed->setChecked(o.fixedWidth);
    // setChecked(false) cannot turn off the button that is on in an exclusive pair, so it is this
    // call that switches from fixed width to delimited.
    optBySplit->setChecked(!o.fixedWidth);
    // Needed although toggled is connected: at first neither button is on, so with delimited
    // options optFixed stays off and sends no signal, and the controls below would not be set.
    applyFileType();
    txtStartLine->setValue(o.StartLineNo);

    cobDivisFlag->clear();
    for (const Delimiter& d : m_editor.delimiters())
        cobDivisFlag->addItem(d.Div_Desc, d.ID);
    // The box has to be refilled first, because the index counts in the order of
    // m_editor.delimiters() and cannot be set on an empty box.
    cobDivisFlag->setCurrentIndex(Delimiters::shownIndex(m_editor.delimiters(), o.DivisionFlag));

    combPriceDemical->setCurrentIndex(o.PriceDemical ? 0 : 1);
    tdbnMaxCommodLength->setValue(o.MaxCommodityLegth);
    tdbnMaxIngredLength->setValue(o.MaxIngredLegth);
    tdbnSPMessageLength->setValue(o.MaxSPMessageLegth);
    TDBDecimalNum->setValue(o.PriceDemicalNum);
    chkCommodityAutoline->setChecked(o.CommodityAutoline);
    chkIngredientAutoline->setChecked(o.IngredientAutoline);
    chkSPMMessageAutoline->setChecked(o.SPMMessageAutoline);
}

void frmMain::applyFileType()
{
    // The file type changes only these global controls; the current
    // item's fields follow it when the item is opened or "used" is ticked.
    const bool delimited = optBySplit->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblDivisFlag, cobDivisFlag, lblStartLine, txtStartLine,
                                                      lblPriceDemical, combPriceDemical})
        w->setEnabled(delimited);
}

void frmMain::FillItemList(bool usedOnly)
{
    // A failed query empties the list, so no rows of an earlier fill stay to be opened; the editor
    // has reported it by then.
    if (const auto rows = m_editor.FillItemList(usedOnly))
        m_model.setRows(*rows);
    else
        m_model.clearRows();
}

void frmMain::EditItemSet()
{
    const QModelIndexList selected = wndItemSet->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The ID is read before settleEdits: a save there refills the list, and the model reset clears
    // the selection.
    const qint64 id = m_model.idAt(selected.first().row());
    // The fields show one item at a time: opening another one would drop
    // what was typed into this one.
    if (id != m_editor.current().ID && itemEdited() && !settleEdits("msgItemNotSaved"))
        return;
    // Activating the open item again asks nothing and reads it anew. When the read fails, the
    // fields stay as they are.
    if (m_editor.EditItemSet(id))
        showItem(m_editor.current());
}

void frmMain::rememberShown()
{
    // The values are read back from the controls and not from the stored data, because a control
    // can alter what it is given: a spin box clamps numbers, and the description box turns CR LF
    // into a plain line feed. Such changes must not count as edits.
    m_shownItem = itemInput();
    m_shownOptions = optionsInput();
}

bool frmMain::itemEdited() const
{
    // Without an open item the fields belong to no row, so they never count as edited.
    return m_editor.current().opened() && itemInput() != m_shownItem;
}

bool frmMain::optionsEdited() const
{
    return optionsInput() != m_shownOptions;
}

bool frmMain::settleEdits(const char* key)
{
    // saveAll goes in as a callback and hands its result back to settle. Both callers stop when
    // settleEdits returns false: the other item is not opened, or the window stays open.
    return UnsavedWork::settle(this, windowTitle(), m_editor.message(key).arg(m_editor.current().ItemName),
                               [this] { return saveAll(); });
}

bool frmMain::saveAll()
{
    bool itemSaved = false;
    m_saved->forget();
    // Copied before the save, so the confirmation names the item as it was called until now, also
    // when the save renames it.
    const QString item = m_editor.current().ItemName;
    const bool saved = m_editor.save(optionsInput(), itemInput(), &itemSaved) == LayoutEditor::Outcome::Done;
    if (saved)
        m_saved->say(itemSaved ? m_editor.message("msgItemSaved").arg(item) : m_editor.message("msgSettingsSaved"));
    // Tested apart from saved, as the list has to follow the table whenever the item was written.
    // The refill asks for used items only, even if all were listed before.
    if (itemSaved)
        FillItemList(true);
    // After a refused or failed save the old snapshot stays, so the typed values still count as
    // unsaved and closing asks again.
    if (saved)
        rememberShown();
    return saved;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if ((itemEdited() || optionsEdited()) && !settleEdits("msgEditsNotSaved")) {
        // A close event starts out accepted, so returning without ignore() would let the window
        // close.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmMain::showItem(const LayoutItem& item)
{
    shcpItemNameDesc->setText(item.ItemName + u'\n' + item.Desc);
    chkItemUsed->setChecked(item.Used);
    chkDisplay->setChecked(item.Display);
    txtItemName->setText(item.ItemName);
    txtItemDesc->setPlainText(item.Desc);
    txtDivisionFlag->setValue(item.DivisionFlag);
    txtFixedPosValue->setValue(item.FixedPosValue);
    txtFixedItemLen->setValue(item.FixedPosLen);
    txtDefualtVaule->setText(item.DefValue);

    const bool switchable = ItemFieldStates::switchable(item);
    chkItemUsed->setEnabled(switchable);
    chkDisplay->setEnabled(switchable);
    lblTip->setVisible(item.takesSeveralDefaults());
    // Has to follow chkItemUsed->setChecked above, because it takes the state from the box.
    applyItemUsed();
    // Only the item's snapshot is renewed; options changed but not saved still count as edits.
    m_shownItem = itemInput();
}

void frmMain::applyItemUsed()
{
    // A field switched off keeps its content and itemInput still reads it, so clearing "used" does
    // not lose the field number or the positions.
    const ItemFieldStates s = ItemFieldStates::of(chkItemUsed->isChecked(), optFixed->isChecked());
    txtItemName->setEnabled(s.name);
    txtItemDesc->setEnabled(s.desc);
    txtDefualtVaule->setEnabled(s.defValue);
    txtDivisionFlag->setEnabled(s.divisionFlag);
    txtFixedPosValue->setEnabled(s.fixedPos);
    txtFixedItemLen->setEnabled(s.fixedPos);
}

OptionsInput frmMain::optionsInput() const
{
    OptionsInput in;
    // DivisionFlag is not filled in here and so is the same in each snapshot; a change of
    // delimiter shows in delimiterId alone.
    ConvertOptions& o = in.values;
    o.fixedWidth = optFixed->isChecked();
    o.StartLineNo = txtStartLine->value();
    o.MaxCommodityLegth = tdbnMaxCommodLength->value();
    o.MaxIngredLegth = tdbnMaxIngredLength->value();
    o.MaxSPMessageLegth = tdbnSPMessageLength->value();
    // The entry's number is compared, since its text depends on the language.
    o.PriceDemical = combPriceDemical->currentData().toInt() == 1;
    o.PriceDemicalNum = TDBDecimalNum->value();
    o.CommodityAutoline = chkCommodityAutoline->isChecked();
    o.IngredientAutoline = chkIngredientAutoline->isChecked();
    o.SPMMessageAutoline = chkSPMMessageAutoline->isChecked();
    // With no entry chosen the index is -1 and delimiterId stays empty, which is not the same as
    // an ID of 0.
    if (cobDivisFlag->currentIndex() >= 0)
        in.delimiterId = cobDivisFlag->currentData().toLongLong();
    return in;
}

ItemInput frmMain::itemInput() const
{
    ItemInput in;
    in.ItemName = txtItemName->text();
    in.Desc = txtItemDesc->toPlainText();
    in.DivisionFlag = txtDivisionFlag->cleanText();
    in.FixedPosValue = txtFixedPosValue->cleanText();
    in.FixedPosLen = txtFixedItemLen->cleanText();
    in.DefValue = txtDefualtVaule->text();
    in.Used = chkItemUsed->isChecked();
    in.Display = chkDisplay->isChecked();
    return in;
}

void frmMain::Save()
{
    saveAll();
}

void frmMain::LoadDefault()
{
    // No is the default button, so Enter alone resets nothing.
    const auto answer = MessageBoxes::show(this, windowTitle(), m_editor.message("msgRecoverDefault"),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (!m_editor.resetPositions())
        return;
    // The reset touches used and unused items alike, so the list shows all of them.
    FillItemList(false);
    // The open item shows its positions as they are now, so that a later
    // Save does not write the old ones back.
    if (m_editor.current().opened() && m_editor.EditItemSet(m_editor.current().ID))
        showItem(m_editor.current());
}

void frmMain::Import(ImportKind kind)
{
    bool itemSaved = false;
    // The library keeps the window responsive while it works; nothing here
    // may start a second import or change the layout under it.
    setEnabled(false);
    // The open-file dialog is a child of this window and must not come up
    // disabled with it.
    const auto choose = [this] {
        setEnabled(true);
        const QString file = chooseFile(this);
        // Off again at once, because the import goes on after the choice.
        setEnabled(false);
        return file;
    };
    const LayoutEditor::ImportOutcome outcome =
        m_editor.import(kind, optionsInput(), itemInput(), choose, converter, &itemSaved);
    setEnabled(true);
    if (itemSaved)
        FillItemList(true);
    // Every import but a refused save saved what the window shows.
    if (outcome != LayoutEditor::ImportOutcome::NotSaved)
        rememberShown();
}

void frmMain::SetConvFiles()
{
    frmDataFile dialog(m_session, look(), this);
    // The dialog starts without a file chooser, and its browse buttons would do nothing without
    // this line. Its Save writes the names itself, so they are no part of m_shownOptions or of the
    // question about unsaved work.
    dialog.chooseFile = chooseFile;
    dialog.exec();
}

} // namespace zd::recaster
