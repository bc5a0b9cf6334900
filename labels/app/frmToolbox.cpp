/*
 * Presents the fields as a grouped tree with check marks and reports which one the user picks,
 * without changing a mark itself. Each field item carries its slot, the index into the field list,
 * and group rows carry none, which is how clicks and keys on them are told apart. Mouse clicks
 * come through the tree's own signal and keys through an event filter, and both emit the same
 * itemClicked. The marks change only when ResetToolbox is given the new placement.
 */
#include "labels/app/frmToolbox.h"

#include "labels/model/FieldList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zd::tagcraft {

namespace {
constexpr int kSlotRole = Qt::UserRole;
}

frmToolbox::frmToolbox(const FieldList& fields, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmToolbox"));
    m_panel = new QTreeWidget(this);
    m_panel->setObjectName(QStringLiteral("wndToolBox"));
    m_panel->setHeaderHidden(true);
    m_panel->setColumnCount(1);
    m_panel->setRootIsDecorated(true);
    m_panel->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);

    for (const ToolboxGroup& group : fields.groups()) {
        auto* g = new QTreeWidgetItem(m_panel, QStringList{group.caption});
        g->setFlags(Qt::ItemIsEnabled);
        QFont bold = g->font(0);
        bold.setBold(true);
        g->setFont(0, bold);
        for (int slot : group.items) {
            auto* i = new QTreeWidgetItem(g, QStringList{fields.at(slot).name});
            i->setData(0, kSlotRole, slot);
            // The mark shows the placement; only a click on the item changes it.
            i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            i->setCheckState(0, Qt::Unchecked);
        }
    }
    m_panel->expandAll();
    connect(m_panel, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i, int) {
        if (i && i->data(0, kSlotRole).isValid())
            emit itemClicked(i->data(0, kSlotRole).toInt());
    });
    // The tree holds the keyboard focus, so its key presses have to be caught before it handles
    // them.
    m_panel->installEventFilter(this);
}

bool frmToolbox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QTreeWidgetItem* current = m_panel->currentItem();
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            current && current->data(0, kSlotRole).isValid()) {
            emit itemClicked(current->data(0, kSlotRole).toInt());
            // Returning true consumes the key, so the tree does not act on it as well. On a group
            // row the key goes on to the tree's usual handling.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Group captions are measured in their own bold font, field names in the panel's font plus one
// indentation and 24 pixels for the check mark. With a 100-pixel name, an indentation of 20 and a
// frame of 1, the width is 144 + 20 + 2 + 8 = 174.
QSize frmToolbox::sizeHint() const
{
    int widest = 0;
    for (int g = 0; g < m_panel->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = m_panel->topLevelItem(g);
        widest = std::max(widest, QFontMetrics(group->font(0)).horizontalAdvance(group->text(0)));
        for (int c = 0; c < group->childCount(); ++c)
            widest = std::max(widest, m_panel->fontMetrics().horizontalAdvance(group->child(c)->text(0)) +
                                          m_panel->indentation() + 24);
    }
    return QSize(widest + m_panel->indentation() + 2 * m_panel->frameWidth() + 8, QWidget::sizeHint().height());
}

QTreeWidgetItem* frmToolbox::item(int slot) const
{
    for (int g = 0; g < m_panel->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_panel->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            if (group->child(c)->data(0, kSlotRole).toInt() == slot)
                return group->child(c);
        }
    }
    return nullptr;
}

// A slot that the toolbox does not offer counts as not marked.
bool frmToolbox::isMarked(int slot) const
{
    const QTreeWidgetItem* i = item(slot);
    return i && i->checkState(0) == Qt::Checked;
}

void frmToolbox::ResetToolbox(const std::vector<bool>& placed)
{
    for (int g = 0; g < m_panel->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_panel->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem* i = group->child(c);
            const auto slot = static_cast<size_t>(i->data(0, kSlotRole).toInt());
            // Slots past the end of placed are unmarked, so a short vector is allowed.
            const bool mark = slot < placed.size() && placed[slot];
            i->setCheckState(0, mark ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void frmToolbox::ClearMarks()
{
    // The empty vector puts every slot out of range, which unchecks all items.
    ResetToolbox({});
}

} // namespace zd::tagcraft
