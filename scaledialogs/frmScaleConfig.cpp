/*
 * Shows the store, its sections and their scales as a tree and lets the user add, edit, delete and
 * drag them. Menu clicks, pop-up entries and double-clicks all end in runCommand, which checks the
 * rights and the selected node before it calls a handler; the handlers change the database first
 * and the tree afterwards. A drag is shared between SectionTree, which receives the mouse events,
 * and the form, which holds the dragged key and the highlighted section. load must run before the
 * window is shown, as it fills the tree and records the rights.
 */
#include "frmScaleConfig.h"

#include "FormSupport.h"
#include "KitSession.h"
#include "frmScaleEdit.h"
#include "frmSectionEdit.h"

#include "common/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zd::kitlib {
namespace {

const char* const kForm = "frmScaleConfig";
// Each node carries its key, its tag and its image number in these roles. The tag is the section
// number or the scale's address; the store has none, so its tag reads as an empty string and as
// number 0.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kStoreImage = 1;
constexpr int kSectionImage = 2;
constexpr int kScaleImage = 3;

void setImage(QTreeWidgetItem* node, int image)
{
    // The number is kept beside the icon because an icon cannot be asked which picture it holds;
    // nodeImage reads it back.
    node->setData(0, kImageRole, image);
    node->setIcon(0, frmScaleConfig::sectionImage(image));
}
// What a drag of a scale node carries: its address. Drops of anything else
// are refused.
const char* const kScaleMime = "application/x-kitlib-scale";

ScaleTree::NodeKind kindOf(const QTreeWidgetItem* node)
{
    // No node counts as kind None, so callers can pass the result of itemAt or selectedNode
    // unchecked.
    return node ? ScaleTree::kindOfKey(frmScaleConfig::nodeKey(node)) : ScaleTree::NodeKind::None;
}

// The tree with the drag of scale nodes onto sections.
class SectionTree : public QTreeWidget {
public:
    SectionTree(frmScaleConfig* form) : QTreeWidget(form), m_form(form)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }

protected:
    // The right button leaves the selection alone: the pop-up's commands
    // act on the selected node, whatever node the pop-up was opened over.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QTreeWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Swallowed like the press, so that the base class does not see a release whose press it
        // never got.
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QTreeWidget::mouseReleaseEvent(event);
    }
    // Replaces the base class's drag, which would carry the tree's own item data. exec blocks
    // until the drag is over, so dragOver and dropScale run inside it.
    void startDrag(Qt::DropActions) override
    {
        if (m_form->startScaleDrag()) {
            auto* mime = new QMimeData;
            // Only the presence of this format is tested on the way in; the drop itself works from
            // the key that startScaleDrag remembered.
            mime->setData(QString::fromLatin1(kScaleMime),
                          frmScaleConfig::nodeTag(currentItem()).toUtf8());
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            drag->exec(Qt::MoveAction);
        }
        // Runs after a drop, a cancelled drag and a refused start alike, so no key or highlight is
        // left behind.
        m_form->endScaleDrag();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Both tests are needed: the format shows that a scale is carried, and isDragging that
        // this form has a drag under way.
        if (m_form->isDragging() && event->mimeData()->hasFormat(QString::fromLatin1(kScaleMime)))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (!m_form->isDragging()) {
            event->ignore();
            return;
        }
        // Over empty space itemAt gives null, which dragOver takes as a wish to stay in the
        // scale's own section.
        m_form->dragOver(itemAt(event->position().toPoint()));
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        if (m_form->isDragging())
            m_form->dropScale();
        // The source is told of no effect: it removes nothing.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }

private:
    frmScaleConfig* m_form;
};

} // namespace

frmScaleConfig::frmScaleConfig(KitSession& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QString::fromLatin1(kForm));
    m_menuBar = new QMenuBar(this);
    // The two menus are built from the lists in ScaleTree, so a command added there appears here,
    // but it also needs a case in runCommand.
    const struct {
        int menuId;
        std::vector<ScaleTree::MenuEntry> entries;
    } menus[] = {{ScaleTree::mnuSection, ScaleTree::sectionMenu()}, {ScaleTree::mnuScale, ScaleTree::scaleMenu()}};
    for (const auto& menuDef : menus) {
        QMenu* menu = m_menuBar->addMenu(ScaleTree::commandKey(menuDef.menuId));
        menu->setObjectName(ScaleTree::commandKey(menuDef.menuId));
        for (const ScaleTree::MenuEntry& entry : menuDef.entries) {
            if (entry.beginGroup)
                menu->addSeparator();
            QAction* action = menu->addAction(ScaleTree::commandKey(entry.id));
            action->setObjectName(ScaleTree::commandKey(entry.id));
            const int id = entry.id;
            // The id is captured by value, since the loop variable is gone by the time the action
            // fires.
            connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
            m_actions[id] = action;
        }
        connect(menu, &QMenu::aboutToShow, this, &frmScaleConfig::updateCommands);
    }

    m_captionBar = FormSupport::makeCaptionBar(this);
    m_treSection = new SectionTree(this);
    m_treSection->setObjectName(QStringLiteral("treSection"));
    m_treSection->setColumnCount(1);
    m_treSection->header()->hide();
    // A double-click is the edit gesture here, so it must not also fold the node.
    m_treSection->setExpandsOnDoubleClick(false);
    m_treSection->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tool tip events go to the viewport, not to the tree, so the filter has to sit there.
    m_treSection->viewport()->installEventFilter(this);
    m_cmdOK = FormSupport::namedButton(this, "cmdOK", "Close");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_captionBar);
    layout->addWidget(m_treSection, 1);
    layout->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_treSection, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { doubleClickNode(item); });
    connect(m_treSection, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu lives only for this call. exec returns after the chosen command has run, and
        // then the menu is destroyed.
        std::unique_ptr<QMenu> menu = buildPopupMenu(m_treSection->itemAt(pos));
        if (menu)
            menu->exec(m_treSection->viewport()->mapToGlobal(pos));
    });
    connect(m_treSection, &QTreeWidget::itemSelectionChanged, this, &frmScaleConfig::updateCommands);
}

frmScaleConfig::~frmScaleConfig() = default;

bool frmScaleConfig::load()
{
    FormSupport::restoreGeometry(this, QStringLiteral("ScaleConfig"));
    FormSupport::SetFormLangString(this, m_session);
    FormSupport::showCaption(m_captionBar, m_session, windowTitle());
    // Menus are windows of their own, which the form translation passes by.
    for (QMenu* menu : m_menuBar->findChildren<QMenu*>())
        menu->setTitle(m_session.GetLangString(QString::fromLatin1(kForm), menu->objectName()));
    // The enabled states are recorded as rights now, after the form has been set up and before
    // updateCommands writes its own. Later the two could not be told apart: an action disabled for
    // want of a selection would look forbidden.
    for (const auto& [id, action] : m_actions)
        m_permitted[id] = action->isEnabled();
    if (!BuildScaleTree())
        return false;
    updateCommands();
    FormSupport::fitAndCentre(this);
    return true;
}

bool frmScaleConfig::BuildScaleTree()
{
    // The data is read before the old tree is cleared, so a failed query leaves the shown tree
    // untouched.
    const std::optional<ScaleTree::Content> content = ScaleTree::BuildScaleTree(m_session);
    if (!content)
        return false;
    // The highlight points into the tree and would dangle once clear deletes the nodes. Any other
    // node pointer held across this method is invalid too.
    setHighlight(nullptr);
    m_treSection->clear();
    auto* store = new QTreeWidgetItem(m_treSection, {content->storeName});
    store->setData(0, kKeyRole, ScaleTree::storeKey());
    setImage(store, kStoreImage);
    // The store is the fixed root, so a drag cannot begin on it.
    store->setFlags(store->flags() & ~Qt::ItemIsDragEnabled);
    for (const ScaleTree::SectionNode& section : content->sections) {
        auto* sectNode = new QTreeWidgetItem(store, {section.SECT_Name});
        sectNode->setData(0, kKeyRole, ScaleTree::sectionKey(section.SECT_No));
        sectNode->setData(0, kTagRole, section.SECT_No);
        setImage(sectNode, kSectionImage);
        for (const ScaleTree::ScaleNode& scale : section.scales) {
            // The node shows the description where there is one, but its key and tag use the
            // address, so commands find the scale whatever its text says.
            auto* scaleNode = new QTreeWidgetItem(sectNode, {scale.text()});
            scaleNode->setData(0, kKeyRole, ScaleTree::scaleKey(scale.SC_IP));
            scaleNode->setData(0, kTagRole, scale.SC_IP);
            setImage(scaleNode, kScaleImage);
        }
        sectNode->setExpanded(true);
    }
    store->setExpanded(true);
    return true;
}

QString frmScaleConfig::nodeKey(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

int frmScaleConfig::nodeImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kImageRole).toInt() : 0;
}

QIcon frmScaleConfig::sectionImage(int image)
{
    QStyle* style = QApplication::style();
    if (!style)
        return {};
    switch (image) {
    case kStoreImage: return style->standardIcon(QStyle::SP_ComputerIcon);
    case kSectionImage: return style->standardIcon(QStyle::SP_DirIcon);
    case kScaleImage: return style->standardIcon(QStyle::SP_DriveNetIcon);
    default: return {};
    }
}

QString frmScaleConfig::nodeTag(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kTagRole).toString() : QString();
}

QAction* frmScaleConfig::commandAction(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QTreeWidgetItem* frmScaleConfig::findNode(const QString& key) const
{
    // Walks the whole tree until a key matches, ignoring case. Every node has a key, so an empty
    // key, as after a drag has ended, finds nothing.
    for (QTreeWidgetItemIterator it(m_treSection); *it; ++it) {
        if (nodeKey(*it).compare(key, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* frmScaleConfig::selectedNode() const
{
    // Asks for the selection and not the current item, since a tree can have a current item while
    // nothing is selected.
    const QList<QTreeWidgetItem*> selected = m_treSection->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

ScaleTree::NodeKind frmScaleConfig::selectedKind() const
{
    return kindOf(selectedNode());
}

bool frmScaleConfig::permitted(int id) const
{
    auto it = m_permitted.find(id);
    // An id with no recorded right counts as permitted.
    return it == m_permitted.end() || it->second;
}

void frmScaleConfig::updateCommands()
{
    const ScaleTree::NodeKind kind = selectedKind();
    // A command needs both the user's right and a fitting node. With a scale selected,
    // mnuSectionDel goes grey even for a user who may delete sections.
    for (const auto& [id, action] : m_actions)
        action->setEnabled(permitted(id) && ScaleTree::isEnabled(id, kind));
}

void frmScaleConfig::runCommand(int id)
{
    // Checked again because a double-click arrives here without passing a disabled action. The
    // handlers rely on it: the delete and edit ones use the selected node without testing its
    // kind.
    if (!permitted(id) || !ScaleTree::isEnabled(id, selectedKind()))
        return;
    switch (id) {
    case ScaleTree::mnuSectionAdd: addSection(); break;
    case ScaleTree::mnuSectionDel: deleteSection(); break;
    case ScaleTree::mnuSectionProperty: editSection(); break;
    case ScaleTree::mnuScaleAdd: addScale(); break;
    case ScaleTree::mnuScaleDel: deleteScale(); break;
    case ScaleTree::mnuScaleProperty: editScale(); break;
    default: break;
    }
    // The handler may have rebuilt the tree or removed the selected node, so the enabled states
    // are worked out anew.
    updateCommands();
}

void frmScaleConfig::addSection()
{
    frmSectionEdit editor(m_session, this);
    editor.m_bAddNew = true;
    editor.load();
    editor.exec();
    // The flag is false only after a save, so a cancelled editor costs no reload and keeps the
    // selection.
    if (!editor.m_bCancel)
        BuildScaleTree();
}

bool frmScaleConfig::askYesNo(const QString& key)
{
    // The key names the question's text in the language table. Any answer but Yes, including
    // closing the box, counts as no.
    return QMessageBox::Yes == MessageBoxes::show(this, QString::fromLatin1(KitSession::kComponent),
                                                  m_session.GetLangString(QString::fromLatin1(kForm), key),
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Question);
}

void frmScaleConfig::deleteSection()
{
    QTreeWidgetItem* node = selectedNode();
    if (!askYesNo(QStringLiteral("msgDeleteSection")))
        return;
    // Deleting the node also removes its scale nodes, matching what was deleted in the database,
    // so no reload is needed. After a failure the node stays.
    if (ScaleTree::DeleteSection(m_session, nodeTag(node).toInt()))
        delete node;
}

void frmScaleConfig::editSection()
{
    frmSectionEdit editor(m_session, this);
    editor.m_bAddNew = false;
    // The tag holds the section number as set by BuildScaleTree; the node's text is just its name
    // and could occur twice.
    editor.m_iSectID = nodeTag(selectedNode()).toInt();
    editor.load();
    editor.exec();
    // A rebuild fetches the new name; the nodes are all created afresh.
    if (!editor.m_bCancel)
        BuildScaleTree();
}

void frmScaleConfig::addScale()
{
    frmScaleEdit editor(m_session, this);
    editor.m_bAddNew = true;
    // On a scale node the tag is an address, which presets nothing.
    editor.m_strSectNo = nodeTag(selectedNode());
    editor.load();
    editor.exec();
    if (!editor.m_bCancel)
        BuildScaleTree();
}

void frmScaleConfig::deleteScale()
{
    QTreeWidgetItem* node = selectedNode();
    if (!askYesNo(QStringLiteral("msgDeleteScale")))
        return;
    // The node goes only after the database has agreed, so the tree does not hide a scale that
    // still exists.
    if (ScaleTree::DeleteScale(m_session, nodeTag(node)))
        delete node;
}

void frmScaleConfig::editScale()
{
    frmScaleEdit editor(m_session, this);
    editor.m_bAddNew = false;
    // The address is the key by which the editor finds its scale.
    editor.m_strIP = nodeTag(selectedNode());
    editor.load();
    editor.exec();
    // Rebuilt as a whole, because an edit may change more than the text of this one node.
    if (!editor.m_bCancel)
        BuildScaleTree();
}

std::unique_ptr<QMenu> frmScaleConfig::buildPopupMenu(QTreeWidgetItem* underMouse)
{
    // The entries follow the node under the mouse, but their state follows the selected one. A
    // right click over a section while a scale is selected offers mnuSectionDel greyed out.
    const std::vector<ScaleTree::MenuEntry> entries = ScaleTree::popupMenu(kindOf(underMouse));
    if (entries.empty())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    const ScaleTree::NodeKind selected = selectedKind();
    for (const ScaleTree::MenuEntry& entry : entries) {
        if (entry.beginGroup)
            menu->addSeparator();
        // The text is borrowed from the menu bar's action. Every command that popupMenu can return
        // must therefore also be in one of the two menus, or commandAction would give null here.
        QAction* action = menu->addAction(commandAction(entry.id)->text());
        action->setObjectName(ScaleTree::commandKey(entry.id));
        action->setEnabled(permitted(entry.id) && ScaleTree::isEnabled(entry.id, selected));
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
    return menu;
}

void frmScaleConfig::doubleClickNode(QTreeWidgetItem* underMouse)
{
    // Goes through runCommand, so a user without the right to edit gets no editor this way either.
    if (ScaleTree::doubleClickEditsScale(kindOf(underMouse), selectedKind()))
        runCommand(ScaleTree::mnuScaleProperty);
}

QString frmScaleConfig::nodeToolTip(QTreeWidgetItem* node)
{
    // Asks the database at each tip, so a description changed since the tree was built shows up to
    // date.
    return ScaleTree::toolTip(m_session, kindOf(node), nodeTag(node));
}

bool frmScaleConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_treSection->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The event was sent to the viewport, so its position is already in the coordinates that
        // itemAt expects.
        const QString text = nodeToolTip(m_treSection->itemAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, m_treSection->viewport());
        // The event ends here even without a text, so the view does not show a tip of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmScaleConfig::startScaleDrag()
{
    QTreeWidgetItem* node = selectedNode();
    if (kindOf(node) != ScaleTree::NodeKind::Scale) {
        m_dragKey.clear();
        return false;
    }
    // The key is remembered, not the pointer, so a node that vanishes during the drag is simply
    // not found again.
    m_dragKey = nodeKey(node);
    return true;
}

void frmScaleConfig::dragOver(QTreeWidgetItem* node)
{
    QTreeWidgetItem* dragged = findNode(m_dragKey);
    if (!dragged)
        return;
    const ScaleTree::NodeKind over = kindOf(node);
    // A scale stands for the section above it. Dragging a scale of section 5 over a scale of
    // section 3 highlights "Sect3"; over the store or empty space it highlights "Sect5".
    const QTreeWidgetItem* overSection = over == ScaleTree::NodeKind::Scale ? node->parent() : node;
    const int sectNo = ScaleTree::dropSection(over, nodeTag(overSection).toInt(), nodeTag(dragged->parent()).toInt());
    setHighlight(findNode(ScaleTree::sectionKey(sectNo)));
}

void frmScaleConfig::dropScale()
{
    QTreeWidgetItem* dragged = findNode(m_dragKey);
    // The target is the section highlighted last, not the node under the mouse, so the scale lands
    // where the user saw it would.
    QTreeWidgetItem* target = m_dropHighlight;
    if (!dragged || !target || kindOf(target) != ScaleTree::NodeKind::Section)
        return;
    QTreeWidgetItem* own = dragged->parent();
    if (target == own)
        return;
    // The database comes first: if the move is refused, the node stays where it was.
    if (!ScaleTree::MoveScale(m_session, nodeTag(dragged), nodeTag(own).toInt(), nodeTag(target).toInt()))
        return;
    // The order matters, because addChild ignores an item that still has a parent.
    own->removeChild(dragged);
    target->addChild(dragged);
    target->setExpanded(true);
    // Taking the node out of its old section can lose its selection, so it is selected again.
    m_treSection->setCurrentItem(dragged);
}

void frmScaleConfig::endScaleDrag()
{
    m_dragKey.clear();
    setHighlight(nullptr);
}

void frmScaleConfig::setHighlight(QTreeWidgetItem* node)
{
    if (m_dropHighlight == node)
        return;
    // An empty brush gives the old node its default background back. That node must still exist,
    // which is why BuildScaleTree clears the highlight first.
    if (m_dropHighlight)
        m_dropHighlight->setBackground(0, QBrush());
    m_dropHighlight = node;
    if (m_dropHighlight)
        m_dropHighlight->setBackground(0, palette().highlight());
}

void frmScaleConfig::done(int result)
{
    // Accepting and rejecting a dialog both pass through done, so the geometry is saved however
    // the window is closed.
    FormSupport::saveGeometry(this, QStringLiteral("ScaleConfig"));
    QDialog::done(result);
}

} // namespace zd::kitlib
