/*
 * Shows two permission trees side by side, while saving, resetting and deleting act on the name in
 * the user box. m_left is built once, in the constructor; m_right is built anew for each chosen
 * user and then changed by the two move buttons. After a change to m_right its widget is refilled
 * through mirror(), so the widget items carry node keys rather than node pointers. m_shownUser
 * changes together with the loaded m_right, and passwordEntered() compares it with the box to
 * choose between loading and saving. A successful save or delete ends in fillUserList(), which
 * empties the form.
 */
#include "desk/admin/frmPermission.h"

#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/SavedLine.h"
#include "common/WindowPlacement.h"
#include "desk/Program.h"
#include "desk/main/MainMessages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace zd::desk {

namespace {

// Both the dialog's object name and the form name of the text lookups in text().
const QString kForm = QStringLiteral("frmPermission");
constexpr int kKeyRole = Qt::UserRole;

// Gives an empty key for a null item, so callers can pass currentItem() unchecked and let the
// tree's find() answer null.
QString keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// Shows the tree, every node expanded, and selects the node of the key.
void mirror(QTreeWidget* view, const PermissionTree& tree, const QString& selectKey)
{
    // Destroys the old items: a QTreeWidgetItem pointer taken before this call is dead after it,
    // which is why the selection is handed over as a key.
    view->clear();
    QTreeWidgetItem* selected = nullptr;
    // A std::function rather than a plain lambda, since the body has to call itself for the
    // children.
    std::function<void(const PermissionNode*, QTreeWidgetItem*)> add = [&](const PermissionNode* node,
                                                                           QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
        item->setText(0, node->text);
        item->setData(0, kKeyRole, node->key);
        if (node->key == selectKey)
            selected = item;
        for (const auto& child : node->children)
            add(child.get(), item);
    };
    for (const auto& root : tree.roots())
        add(root.get(), nullptr);
    // Expanding and selecting wait until all items exist, as expandAll() acts on the items present
    // at that moment.
    view->expandAll();
    if (selected)
        view->setCurrentItem(selected);
}

QTreeWidget* makeTree(QWidget* parent, const char* name)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setMinimumSize(260, 280);
    return tree;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* design)
{
    auto* b = new QPushButton(QString::fromLatin1(design), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The captions of the menus carry accelerator marks the tree would show.
std::vector<MenuControl> withoutMarks(std::vector<MenuControl> bar)
{
    for (MenuControl& c : bar) {
        QString plain;
        // A mark is dropped and the character after it is taken as it is: "&File" becomes "File"
        // and "Save && Exit" becomes "Save & Exit". A single mark at the very end stays.
        for (qsizetype i = 0; i < c.caption.size(); ++i) {
            if (c.caption[i] == u'&' && i + 1 < c.caption.size())
                ++i;
            plain += c.caption[i];
        }
        c.caption = plain;
        c.children = withoutMarks(std::move(c.children));
    }
    return bar;
}

} // namespace

// Builds the widgets, connects them and then loads the data. m_table and m_left have to stand
// before a user is chosen, because chooseUser() derives the right tree from both. A command table
// that cannot be read is reported and leaves m_table empty, but the window still opens.
frmPermission::frmPermission(Program& program, const std::vector<MenuControl>& bar, const FormLook& look,
                             QWidget* parent)
    : QDialog(parent),
      m_program(program),
      m_store(program.connections.language(), program.connections.users(), QString::fromLatin1(Program::kTitle))
{
    setObjectName(kForm);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Created in the order Tab visits them.
    lblUserName = new QLabel(QStringLiteral("User Name:"), this);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    combUserList = new QComboBox(this);
    combUserList->setObjectName(QStringLiteral("combUserList"));
    combUserList->setEditable(true);
    // A newly typed name does not enter the list on Enter; it appears once fillUserList() reads
    // the stored names again after a save.
    combUserList->setInsertPolicy(QComboBox::NoInsert);
    combUserList->setMinimumWidth(160);
    lblUserName->setBuddy(combUserList);
    lblPassword = new QLabel(QStringLiteral("Password:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPasswords = new QLineEdit(this);
    txtPasswords->setObjectName(QStringLiteral("txtPasswords"));
    txtPasswords->setEchoMode(QLineEdit::Password);
    txtPasswords->setMinimumWidth(160);
    lblPassword->setBuddy(txtPasswords);
    lblAllPermission = new QLabel(QStringLiteral("Selectable Permission:"), this);
    lblAllPermission->setObjectName(QStringLiteral("lblAllPermission"));
    tv_all = makeTree(this, "tv_all");
    ToRight = makeButton(this, "ToRight", ">>");
    ToLeft = makeButton(this, "ToLeft", "<<");
    lblProhPermission = new QLabel(QStringLiteral("User Permission:"), this);
    lblProhPermission->setObjectName(QStringLiteral("lblProhPermission"));
    tv_cur = makeTree(this, "tv_cur");
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdReset = makeButton(this, "cmdReset", "Reset");
    cmdDelete = makeButton(this, "cmdDelete", "Delete");
    cmdClose = makeButton(this, "cmdClose", "Close");
    for (QPushButton* b : {ToRight, ToLeft})
        b->setFixedSize(40, 72);
    for (QPushButton* b : {cmdSave, cmdReset, cmdDelete, cmdClose})
        b->setMinimumWidth(110);

    auto* top = new QHBoxLayout;
    top->addWidget(lblUserName);
    top->addWidget(combUserList, 1);
    top->addSpacing(40);
    top->addWidget(lblPassword);
    top->addWidget(txtPasswords, 1);

    auto* moves = new QVBoxLayout;
    // "<<" stands across the middle of the trees, ">>" above it, so that Tab
    // reads left tree, ">>", "<<", right tree as the eye does.
    moves->addStretch();
    moves->addWidget(ToRight);
    moves->addSpacing(16);
    moves->addWidget(ToLeft);
    // Balances what stands above "<<": the 72 of ">>" plus the gap of 16 make 88, and so do this
    // button height and 16. It relies on setFixedSize() having been called already.
    moves->addSpacing(ToLeft->height() + 16);
    moves->addStretch();

    auto* trees = new QGridLayout;
    trees->addWidget(lblAllPermission, 0, 0);
    trees->addWidget(lblProhPermission, 0, 2);
    trees->addWidget(tv_all, 1, 0);
    trees->addLayout(moves, 1, 1);
    trees->addWidget(tv_cur, 1, 2);
    trees->setColumnStretch(0, 1);
    trees->setColumnStretch(2, 1);
    trees->setRowStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdSave, cmdReset, cmdDelete, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(trees, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    m_saved = new SavedLine(this);
    layout->addWidget(m_saved);

    // No button is the default: Save with an empty right tree forbids every
    // command, so Enter never saves rights the window has not shown. Enter in
    // the user box chooses the typed user, as a click on a listed name does;
    // Enter in the password box saves once the right tree shows that user's
    // rights, else it shows them first; Enter on a button presses it; Esc is
    // Close.
    for (QPushButton* b : {ToRight, ToLeft, cmdSave, cmdReset, cmdDelete, cmdClose})
        b->setAutoDefault(false);
    // Sent when the user picks an entry, not when code sets the text or the index, so chooseUser()
    // and fillUserList() can change the box without being called back.
    connect(combUserList, &QComboBox::textActivated, this, &frmPermission::chooseUser);
    connect(combUserList->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { chooseUser(combUserList->currentText()); });
    connect(txtPasswords, &QLineEdit::returnPressed, this, &frmPermission::passwordEntered);
    connect(ToRight, &QPushButton::clicked, this, &frmPermission::moveToRight);
    connect(ToLeft, &QPushButton::clicked, this, &frmPermission::moveToLeft);
    connect(cmdSave, &QPushButton::clicked, this, &frmPermission::save);
    connect(cmdReset, &QPushButton::clicked, this, [this] { chooseUser(combUserList->currentText()); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmPermission::deleteUser);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    if (m_program.texts)
        FormTranslator::SetFormLangString(this, *m_program.texts, look);
    if (auto table = m_store.commandTable())
        m_table = std::move(*table);
    else
        reportFailure(QStringLiteral("frmPermission.Form_Load"));
    int counter = 1;
    m_left = PermissionRules::buildLeftTree(withoutMarks(bar), counter);
    mirror(tv_all, m_left, QString::fromLatin1(PermissionRules::kRootKey));
    fillUserList();

    // Tall enough for most of a menu in each tree.
    resize(QSize(820, 560).expandedTo(minimumSizeHint()));
    WindowPlacement::centreOver(this);
}

// Without language texts the result is an empty string, so messages built from it lose their
// wording but nothing fails.
QString frmPermission::text(const char* key) const
{
    return m_program.texts ? m_program.texts->GetLangString(kForm, QString::fromLatin1(key)) : QString();
}

void frmPermission::reportFailure(const QString& source)
{
    m_program.reporter.report(source, m_store.lastError());
}

// Brings the form back to its state with no user chosen. This happens even when the names cannot
// be read; the list is then empty and the failure reported.
void frmPermission::fillUserList()
{
    combUserList->clear();
    if (auto names = m_store.userNames())
        combUserList->addItems(*names);
    else
        reportFailure(QStringLiteral("frmPermission.FillUserList"));
    // Filling an empty combo box makes its first entry current. Without this reset the box would
    // name that user while the right tree is empty.
    combUserList->setCurrentIndex(-1);
    combUserList->setEditText(QString());
    txtPasswords->clear();
    // Cleared together with m_shownUser; if the name stayed, Enter in the password box could save
    // this empty tree as that user's rights.
    m_right.clear();
    m_shownUser.clear();
    showRightTree();
}

void frmPermission::showRightTree(const QString& selectKey)
{
    mirror(tv_cur, m_right, selectKey);
}

void frmPermission::chooseUser(const QString& name)
{
    // The stored password is never shown.
    txtPasswords->clear();
    // Needed when the name comes from a caller and not from the box, since save() and deleteUser()
    // read the box.
    if (combUserList->currentText() != name)
        combUserList->setEditText(name);
    const auto functions = m_store.prohibitedFunctions(name);
    // A failed query leaves m_right and m_shownUser untouched, so m_shownUser still names the user
    // whose rights are in the tree.
    if (!functions) {
        reportFailure(QStringLiteral("frmPermission.LoadUser"));
        return;
    }
    // The stored prohibitions are turned into commands by way of m_table, and the user's tree is
    // then derived from m_left. This replaces the whole old tree, along with any moves not yet
    // saved.
    m_right = PermissionRules::userTree(m_left, PermissionRules::rememberedCommands(*functions, m_table));
    m_shownUser = name;
    showRightTree();
}

// With a new name in the box the first Enter loads that user's rights and the second saves them.
// If the loading fails, m_shownUser does not change, so the next Enter tries to load again.
void frmPermission::passwordEntered()
{
    const QString name = combUserList->currentText();
    if (name.isEmpty())
        return;
    if (name == m_shownUser) {
        save();
        return;
    }
    // The typed password stays for the Enter that saves.
    const QString typed = txtPasswords->text();
    chooseUser(name);
    txtPasswords->setText(typed);
}

// With autoDefault off, QDialog would not press the focused button on Enter, so it is done here.
// In a text field the cast gives null and the key goes on to QDialog, which finds no default
// button to press.
void frmPermission::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* pressed = qobject_cast<QPushButton*>(focusWidget())) {
            pressed->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmPermission::moveToRight()
{
    // The left tree is not changed by the move, so the same entry can be taken again and its
    // selection stays.
    const PermissionNode* taken = m_left.find(keyOf(tv_all->currentItem()));
    if (!taken)
        return;
    const PermissionNode* placed = PermissionRules::toRight(taken, m_right);
    showRightTree(placed ? placed->key : QString());
    // Focus goes back to the left tree, so that several commands can be moved one after another
    // from the keyboard.
    tv_all->setFocus();
}

void frmPermission::moveToLeft()
{
    QTreeWidgetItem* current = tv_cur->currentItem();
    // An item can be current without being selected, for instance when the view gets the focus
    // with nothing selected. Such an item must not be moved.
    if (!current || !current->isSelected())
        return;
    // The returned node is the one to select next; with null the refilled tree has no selection.
    const PermissionNode* next = PermissionRules::toLeft(m_right.find(keyOf(current)), m_right);
    showRightTree(next ? next->key : QString());
    tv_cur->setFocus();
}

// Stores the name, password and rights as the form stands. Outcomes other than Done leave the
// fields and the right tree as they are, so the user can correct the input and save again.
void frmPermission::save()
{
    const QString name = combUserList->currentText();
    if (name.isEmpty())
        return;
    m_saved->forget();
    // The rights are worked out by comparing both trees, so what gets stored is the right tree as
    // shown now, not as it was loaded.
    const auto outcome =
        m_store.save(name, txtPasswords->text(), PermissionRules::prohibitionsToWrite(m_left, m_right, m_table));
    switch (outcome) {
    case PermissionStore::Outcome::Done:
        // Empties the user box, so the message below uses name, the copy taken at the start.
        fillUserList();
        m_saved->say(text("msgUserSaved").arg(name));
        break;
    case PermissionStore::Outcome::Ignored:
        // The store also ignores an empty name, but that has been turned away above, which leaves
        // the administrator as the reason.
        MainMessages::information(this, text("msgAdministrator"));
        break;
    case PermissionStore::Outcome::EmptyPasswordRefused:
        MainMessages::warning(this, text("msgPasswordEmpty"));
        txtPasswords->setFocus();
        break;
    case PermissionStore::Outcome::Failed:
        reportFailure(QStringLiteral("frmPermission.cmdSave_Click"));
        break;
    }
}

void frmPermission::deleteUser()
{
    const QString name = combUserList->currentText();
    m_saved->forget();
    // Has three answers: no value means the query failed, true an administrator, false another
    // name. It is asked before the confirmation, so nobody confirms a deletion that would then be
    // refused.
    const auto admin = m_store.isAdministrator(name);
    if (!admin) {
        reportFailure(QStringLiteral("frmPermission.cmdDelete_Click"));
        return;
    }
    if (*admin) {
        MainMessages::information(this, text("msgAdministrator"));
        return;
    }
    if (!MainMessages::okCancelQuestion(this, text("msgConfirmDel") + QStringLiteral(" '") + name + u'\''))
        return;
    switch (m_store.remove(name)) {
    case PermissionStore::Outcome::Done:
        fillUserList();
        m_saved->say(text("msgUserDeleted").arg(name));
        break;
    case PermissionStore::Outcome::Failed:
        reportFailure(QStringLiteral("frmPermission.cmdDelete_Click"));
        break;
    // Reached when the store ignores the name; the form then stays as it is, without a message.
    default:
        break;
    }
}

} // namespace zd::desk
