#include "keylayouts/app/frmPLUSelect.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/MessageBoxes.h"
#include "common/Named.h"
#include "controls/Glosspush.h"
#include "keylayouts/model/KeyTable.h"
#include "keylayouts/model/PadmapSession.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

namespace zd::padmap {
namespace {

const QString kForm = QStringLiteral("frmPLUSelect");
// The design's size in pixels (7425 x 8265 twips) and the lists' (6855 x 4335).
const QSize kDesignSize(495, 551);
const QSize kListSize(457, 289);

// Stops typing at the limit, while a longer name that a look-up or a list
// put into the box stays whole and may be shortened.
class LengthCap : public QValidator {
public:
    LengthCap(int limit, QObject* parent) : QValidator(parent), m_limit(limit), m_cap(limit) {}
    void setShown(const QString& text) { m_cap = std::max<int>(m_limit, static_cast<int>(text.size())); }
    State validate(QString& input, int&) const override
    {
        if (input.size() > m_cap)
            return Invalid;
        m_cap = std::max<int>(m_limit, static_cast<int>(input.size()));
        return Acceptable;
    }

private:
    int m_limit;
    mutable int m_cap;
};

QTableView* browser(QWidget* parent, const char* name, BrowseModel* model)
{
    auto* view = named(new QTableView(parent), name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(false);  // the model colours every second row
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSectionsMovable(false);
    view->setMinimumSize(kListSize);
    return view;
}

} // namespace

frmPLUSelect::frmPLUSelect(PadmapSession& session, KeyTable& table, QWidget* parent)
    : QDialog(parent), m_session(session), m_table(table)
{
    setObjectName(kForm);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    build();
}

frmPLUSelect::~frmPLUSelect() = default;

void frmPLUSelect::build()
{
    fraKeyDetail = named(new QGroupBox(this), "fraKeyDetail");
    shutDispInfo = named(new QLabel(fraKeyDetail), "shutDispInfo");
    shutDispInfo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    shutDispInfo->setMargin(4);
    shutDispInfo->setTextFormat(Qt::PlainText);
    optPLUKeyNo = named(new QRadioButton(fraKeyDetail), "optPLUKeyNo");
    optFuncKeyNo = named(new QRadioButton(fraKeyDetail), "optFuncKeyNo");
    lblKeySWNo = named(new QLabel(fraKeyDetail), "lblKeySWNo");
    txtPDMSwitchNo = named(new QLineEdit(fraKeyDetail), "txtPDMSwitchNo");
    lblPDMKeyName = named(new QLabel(fraKeyDetail), "lblPDMKeyName");
    txtPDMName = named(new QLineEdit(fraKeyDetail), "txtPDMName");
    lblFuncKeyNo = named(new QLabel(fraKeyDetail), "lblFuncKeyNo");
    txtFuncKeyNo = named(new QLineEdit(fraKeyDetail), "txtFuncKeyNo");
    lblFuncKeyName = named(new QLabel(fraKeyDetail), "lblFuncKeyName");
    txtFuncKeyName = named(new QLineEdit(fraKeyDetail), "txtFuncKeyName");
    for (QLabel* label : {lblKeySWNo, lblPDMKeyName, lblFuncKeyNo, lblFuncKeyName})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblKeySWNo->setBuddy(txtPDMSwitchNo);
    lblPDMKeyName->setBuddy(txtPDMName);
    lblFuncKeyNo->setBuddy(txtFuncKeyNo);
    lblFuncKeyName->setBuddy(txtFuncKeyName);
    cmdBrowse = named(new Glosspush(fraKeyDetail), "cmdBrowse");
    cmdPrePage = named(new Glosspush(fraKeyDetail), "cmdPrePage");
    cmdNextPage = named(new Glosspush(fraKeyDetail), "cmdNextPage");
    cmdDeletePDM = named(new Glosspush(fraKeyDetail), "cmdDeletePDM");
    m_lists = new QStackedWidget(fraKeyDetail);
    m_lists->addWidget(new QWidget(m_lists));
    wntPLUBrowser = browser(m_lists, "wntPLUBrowser", &m_pluModel);
    wntFuncKeyBrowser = browser(m_lists, "wntFuncKeyBrowser", &m_functionModel);
    m_lists->addWidget(wntPLUBrowser);
    m_lists->addWidget(wntFuncKeyBrowser);
    cmdConfirm = named(new Glosspush(this), "cmdConfirm");
    cmdCancel = named(new Glosspush(this), "cmdCancel");

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(optPLUKeyNo);
    kinds->addWidget(optFuncKeyNo);
    kinds->addStretch();
    // Each kind's label and box stand in the same place; one pair shows.
    auto* boxes = new QGridLayout;
    boxes->addWidget(lblKeySWNo, 0, 0);
    boxes->addWidget(lblFuncKeyNo, 0, 0);
    boxes->addWidget(txtPDMSwitchNo, 0, 1);
    boxes->addWidget(txtFuncKeyNo, 0, 1);
    boxes->addWidget(cmdBrowse, 0, 2);
    boxes->addWidget(lblPDMKeyName, 1, 0);
    boxes->addWidget(lblFuncKeyName, 1, 0);
    boxes->addWidget(txtPDMName, 1, 1);
    boxes->addWidget(txtFuncKeyName, 1, 1);
    boxes->setColumnStretch(1, 1);
    auto* pages = new QHBoxLayout;
    pages->addWidget(cmdPrePage);
    pages->addWidget(cmdNextPage);
    pages->addWidget(cmdDeletePDM);
    pages->addStretch();
    auto* detail = new QVBoxLayout(fraKeyDetail);
    detail->addWidget(shutDispInfo);
    detail->addLayout(kinds);
    detail->addLayout(boxes);
    detail->addLayout(pages);
    detail->addWidget(m_lists, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdConfirm);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(fraKeyDetail, 1);
    main->addLayout(buttons);

    auto* nameCap = new LengthCap(20, txtPDMName);
    txtPDMName->setValidator(nameCap);
    txtFuncKeyName->setValidator(new LengthCap(KeyPageEditor::kFunctionNameLimit, txtFuncKeyName));

    const auto kindChosen = [this](QRadioButton* option, KeyPageEditor::Kind kind) {
        connect(option, &QRadioButton::clicked, this, [this, option, kind] {
            if (!option->isChecked() || !m_editor)
                return;
            collect();
            m_editor->selectKind(kind);
            present();
        });
    };
    kindChosen(optPLUKeyNo, KeyPageEditor::Kind::Plu);
    kindChosen(optFuncKeyNo, KeyPageEditor::Kind::Function);
    // Paging stores the page shown: its number must be one first.
    const auto step = [this](Glosspush* button, void (KeyPageEditor::*action)(), bool stores) {
        connect(button, &Glosspush::clicked, this, [this, action, stores] {
            if (!stores)
                collect();
            else if (!settleNumber())
                return;
            (m_editor.get()->*action)();
            present();
        });
    };
    step(cmdNextPage, &KeyPageEditor::nextPage, true);
    step(cmdPrePage, &KeyPageEditor::previousPage, true);
    step(cmdDeletePDM, &KeyPageEditor::ClearPageKey, false);
    connect(cmdBrowse, &Glosspush::clicked, this, &frmPLUSelect::browse);
    connect(cmdConfirm, &Glosspush::clicked, this, &frmPLUSelect::confirm);
    connect(cmdCancel, &Glosspush::clicked, this, &QDialog::reject);
    for (QLineEdit* box : {txtPDMSwitchNo, txtFuncKeyNo}) {
        connect(box, &QLineEdit::returnPressed, this, [this, box] { lookUpNumber(box); });
        // Leaving the box (the event filter) looks a changed number up too.
        box->installEventFilter(this);
    }
    connect(txtPDMName, &QLineEdit::returnPressed, this, [this] {
        collect();
        if (!numberAccepted())
            return;
        if (!m_editor->lookUpPlu()) {
            if (m_editor->pluBoxAssigns())
                tellNoSuchPlu();
            return;
        }
        present();
        confirm();
    });
    for (QTableView* list : {wntPLUBrowser, wntFuncKeyBrowser}) {
        connect(list, &QTableView::clicked, this, [this, list] { pick(list); });
        connect(list, &QTableView::activated, this, [this, list] { pick(list); });
    }
    for (QWidget* w : std::initializer_list<QWidget*>{optPLUKeyNo, optFuncKeyNo, txtFuncKeyName})
        w->installEventFilter(this);
    FocusOrder::byLayout(this);
}

void frmPLUSelect::load()
{
    FormTranslator::SetFormLangString(this, m_session.texts(), m_session.look());
    for (Glosspush* button : {cmdBrowse, cmdPrePage, cmdNextPage, cmdDeletePDM, cmdConfirm, cmdCancel})
        button->setCaption(m_session.GetLangString(kForm, button->objectName()));

    m_editor = std::make_unique<KeyPageEditor>(m_session, m_table, m_sScaleIP, m_iKeyNo, m_iMaxPDMValueLen,
                                               m_session.settings().main.systemLanguageId);
    m_editor->load();
    m_written = false;

    const auto title = [this](const char* key) { return m_session.GetLangString(kForm, QString::fromLatin1(key)); };
    m_pluModel.setTitles({title("PLUNo_title"), title("CommName_title")});
    m_pluModel.setRows(KeyPageEditor::ReadPLUFromDB(m_session));
    m_functionModel.setTitles({title("FuncKeyNo_title"), title("FuncKeyName_title"), title("FuncKeyDesc_title")});
    m_functionModel.setRows(KeyPageEditor::ReadFuncKeyFromDB(m_session));
    wntPLUBrowser->setColumnWidth(0, wntPLUBrowser->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    wntFuncKeyBrowser->setColumnWidth(0, wntFuncKeyBrowser->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    wntFuncKeyBrowser->setColumnWidth(1, wntFuncKeyBrowser->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 12);
    m_keyTitle = title("PDMNo_title");
    m_pageTitle = title("PDMPage_title");

    delete txtPDMName->validator();
    txtPDMName->setValidator(new LengthCap(m_editor->pluNameLimit(), txtPDMName));
    m_lists->setCurrentIndex(0);
    present();
    setFixedSize(sizeHint().expandedTo(kDesignSize));
}

bool frmPLUSelect::Show()
{
    load();
    // The number box of the page's kind (the window is not shown yet, so
    // the kind tells which box will be), ready to be typed over.
    QLineEdit* box = numberBox();
    box->setFocus();
    box->selectAll();
    exec();
    return m_written;
}

void frmPLUSelect::collect()
{
    KeyPageEditor::Boxes& b = m_editor->boxes();
    b.pluNo = txtPDMSwitchNo->text();
    b.pluName = txtPDMName->text();
    b.funcNo = txtFuncKeyNo->text();
    b.funcName = txtFuncKeyName->text();
    m_editor->selectKind(optFuncKeyNo->isChecked() ? KeyPageEditor::Kind::Function : KeyPageEditor::Kind::Plu);
}

void frmPLUSelect::setBoxText(QLineEdit* box, const QString& text)
{
    if (auto* cap = dynamic_cast<LengthCap*>(const_cast<QValidator*>(box->validator())))
        cap->setShown(text);
    if (box->text() != text)
        box->setText(text);
}

void frmPLUSelect::present()
{
    const KeyPageEditor::Boxes& b = m_editor->boxes();
    setBoxText(txtPDMSwitchNo, b.pluNo);
    setBoxText(txtPDMName, b.pluName);
    setBoxText(txtFuncKeyNo, b.funcNo);
    setBoxText(txtFuncKeyName, b.funcName);
    const bool function = m_editor->kind() == KeyPageEditor::Kind::Function;
    optFuncKeyNo->setChecked(function);
    optPLUKeyNo->setChecked(!function);
    for (QWidget* w : std::initializer_list<QWidget*>{lblFuncKeyNo, txtFuncKeyNo, lblFuncKeyName, txtFuncKeyName})
        w->setVisible(function);
    for (QWidget* w : std::initializer_list<QWidget*>{lblKeySWNo, txtPDMSwitchNo, lblPDMKeyName, txtPDMName})
        w->setVisible(!function);
    shutDispInfo->setText(m_editor->captionLine(m_keyTitle, m_pageTitle));
    m_iPageNo = m_editor->page();
    cmdPrePage->setEnabled(m_editor->canGoBack());
    cmdNextPage->setEnabled(m_editor->canGoOn());
}

void frmPLUSelect::browse()
{
    collect();
    m_lists->setCurrentWidget(m_editor->kind() == KeyPageEditor::Kind::Function ? wntFuncKeyBrowser : wntPLUBrowser);
}

void frmPLUSelect::pick(QTableView* list)
{
    collect();
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    std::optional<BrowseRow> row;
    if (!rows.isEmpty())
        row = static_cast<BrowseModel*>(list->model())->row(rows.first().row());
    if (list == wntPLUBrowser)
        m_editor->pickPlu(row);
    else
        m_editor->pickFunction(row);
    present();
}

QLineEdit* frmPLUSelect::numberBox() const
{
    return m_editor->kind() == KeyPageEditor::Kind::Function ? txtFuncKeyNo : txtPDMSwitchNo;
}

bool frmPLUSelect::numberAccepted()
{
    if (m_editor->numberBoxValid())
        return true;
    QLineEdit* box = numberBox();
    MessageBoxes::show(this, QString::fromLatin1(PadmapSession::kProgram),
                       m_session.GetLangString(kForm, QStringLiteral("msgNotANumber")).arg(box->text().trimmed()),
                       QMessageBox::Ok, QMessageBox::Warning);
    box->setFocus();
    box->selectAll();
    return false;
}

void frmPLUSelect::tellNoSuchPlu()
{
    MessageBoxes::show(this, QString::fromLatin1(PadmapSession::kProgram),
                       m_session.GetLangString(kForm, QStringLiteral("msgNoSuchPlu"))
                           .arg(txtPDMSwitchNo->text().trimmed()),
                       QMessageBox::Ok, QMessageBox::Information);
    // The name is what the user is asked for.
    txtPDMName->setFocus();
    txtPDMName->selectAll();
}

bool frmPLUSelect::lookUpNumber(QLineEdit* box)
{
    collect();
    if (box != numberBox() || !numberAccepted())
        return false;
    box->setModified(false);
    if (box == txtFuncKeyNo) {
        m_editor->lookUpFunction();
        present();
        return true;
    }
    const bool found = m_editor->lookUpPlu();
    present();
    // A key of a PLU the database does not hold would go to the scale
    // without a name, and nobody would have said why.
    if (!found && m_editor->pluBoxAssigns()) {
        tellNoSuchPlu();
        return false;
    }
    return true;
}

bool frmPLUSelect::settleNumber()
{
    collect();
    if (!numberAccepted())
        return false;
    // A number typed and not yet looked up (the pointer went straight to a
    // button) gets its name before the page is stored; one that names no
    // PLU stops there, told, with the name box ready for the name.
    return !numberBox()->isModified() || lookUpNumber(numberBox());
}

void frmPLUSelect::confirm()
{
    if (!settleNumber())
        return;
    if (!m_editor->confirm())
        return;  // reported; the user may try again or cancel
    m_written = true;
    accept();
}

bool frmPLUSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a number box by Tab or by a click looks a changed number up as
    // Enter does, so that a key never goes without its name. A box or window
    // that takes the activation for a while (the refusal's own message box
    // among them) is no leaving: the window manager gives the activation
    // back later, and the box must not be looked up, nor refused, twice.
    if (watched == txtPDMSwitchNo || watched == txtFuncKeyNo) {
        const auto left = [event] {
            if (event->type() != QEvent::FocusOut)
                return false;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        };
        if (left()) {
            auto* box = static_cast<QLineEdit*>(watched);
            // Queued: a box shown while the focus moves would take it away again.
            QTimer::singleShot(0, this, [this, box] {
                if (isVisible() && QApplication::activeModalWidget() == this && box->isModified())
                    lookUpNumber(box);
            });
        }
        return QDialog::eventFilter(watched, event);
    }
    // Enter confirms from the controls that have no Enter of their own (the
    // number boxes, the PLU name and the lists have).
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zd::padmap
