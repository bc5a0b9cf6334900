/*
 * Shows property rows in a two-column tree and turns each edit into one signal. ResetProperty
 * builds the tree and stores a row's id and choices in the data of its column 0; the delegate
 * reads them back to decide whether a cell can be edited and with which editor, then hands the
 * result to commit. commit writes the text at once but emits valueChanged later from the event
 * loop, with the owner and field as they stood at the edit. The tree items are the only store of
 * ids and values, so lookups walk the tree.
 */
#include "labels/app/frmProperty.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zd::tagcraft {

// The editor of a value: a drop-down of the item's entries, or a text box.
class PropertyDelegate : public QStyledItemDelegate {
public:
    // The form is both the QObject parent, which deletes the delegate, and the target of commits,
    // so m_form cannot dangle while the delegate lives.
    PropertyDelegate(frmProperty* form) : QStyledItemDelegate(form), m_form(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A null editor makes the cell read-only. The editable flag covers a whole row, so
        // captions are kept out by this column test, and category rows by their lack of an id.
        if (index.column() != 1 || !index.siblingAtColumn(0).data(frmProperty::kIdRole).isValid())
            return nullptr;
        // A row without choices has no data under this role; it reads as an empty list and falls
        // through to the default text editor.
        const QStringList choices = index.siblingAtColumn(0).data(frmProperty::kChoicesRole).toStringList();
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->addItems(choices);
        // A choice applies at once.
        connect(combo, &QComboBox::activated, combo, [this, combo] {
            // createEditor is const but the delegate's signals are not, hence the cast. Commit has
            // to come before close: the view maps the editor to its cell and drops that link on
            // closing.
            auto* self = const_cast<PropertyDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // findText gives -1 for a value outside the choices, which leaves the combo blank.
            // Setting the index from code does not raise activated, so loading a value commits
            // nothing.
            combo->setCurrentIndex(combo->findText(index.data().toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Bypasses the model argument: commit sets the item's text itself, so that a changed value
    // also gets reported.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString value;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            value = combo->currentText();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            value = line->text();
        else
            return;
        QTreeWidgetItem* item = m_form->m_grid->itemFromIndex(index.siblingAtColumn(0));
        m_form->commit(item, value);
    }

private:
    frmProperty* m_form;
};

frmProperty::frmProperty(const std::function<QString(const QString& key)>& caption, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmProperty"));
    // Captions are looked up once, here; later rebuilds read m_captions only. Without a caption
    // function each key stands as its own text.
    for (const QString& key : PropertyRows::captionKeys())
        m_captions.insert(key, caption ? caption(key) : key);

    m_grid = new QTreeWidget(this);
    m_grid->setObjectName(QStringLiteral("wndPropertyGrid"));
    m_grid->setColumnCount(2);
    m_grid->setHeaderHidden(true);
    m_grid->setRootIsDecorated(true);
    m_grid->setAlternatingRowColors(true);
    m_grid->setUniformRowHeights(true);
    m_grid->setItemDelegate(new PropertyDelegate(this));
    // CurrentChanged opens the editor as soon as a value cell becomes current, by mouse or arrow
    // keys; the caption click below depends on it.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Captions take what they need, values the rest; a long value is cut
    // with an ellipsis and shows whole in its editor.
    m_grid->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->header()->setStretchLastSection(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setTextElideMode(Qt::ElideRight);
    // A click on an item's caption edits its value.
    connect(m_grid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0 && item->data(0, kIdRole).isValid())
            m_grid->setCurrentItem(item, 1);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

// Changes already queued by commit carry their own owner and field, so clearing these members does
// not affect them.
void frmProperty::Clear()
{
    m_grid->clear();
    m_owner = nullptr;
    m_field = -1;
}

// Deletes all items first, so a pointer got from item() must not be kept across this call. Owner
// and field are set along with the rows because commit pairs them with whatever row is edited
// next.
void frmProperty::ResetProperty(const PropertyGrid& grid, QObject* owner, int field)
{
    m_grid->clear();
    m_owner = owner;
    m_field = field;
    for (const PropertyCategory& category : grid) {
        auto* c = new QTreeWidgetItem(m_grid, QStringList{m_captions.value(category.key)});
        // Spanning is a property of the view, so it takes effect only on an item already in the
        // tree, as the parent argument above ensures.
        c->setFirstColumnSpanned(true);
        c->setFlags(Qt::ItemIsEnabled);
        QFont bold = c->font(0);
        bold.setBold(true);
        c->setFont(0, bold);
        for (const PropertyItem& p : category.items) {
            const QString caption =
                p.fixedCaption.isEmpty() ? m_captions.value(p.captionKey) + p.captionSuffix : p.fixedCaption;
            auto* i = new QTreeWidgetItem(c, QStringList{caption, p.value});
            i->setData(0, kIdRole, p.id);
            if (!p.choices.isEmpty())
                i->setData(0, kChoicesRole, p.choices);
            i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
    }
    ExpandAllCategory(true);
}

// Sets the text directly instead of through commit, so no valueChanged goes back to the document
// that supplied the values. Ids that the grid does not show are passed over.
void frmProperty::UpdateValues(const PropertyGrid& grid, const QList<int>& ids)
{
    for (const PropertyCategory& category : grid) {
        for (const PropertyItem& p : category.items) {
            if (!ids.contains(p.id))
                continue;
            if (QTreeWidgetItem* i = item(p.id))
                i->setText(1, p.value);
        }
    }
}

void frmProperty::ExpandAllCategory(bool expand)
{
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i)
        m_grid->topLevelItem(i)->setExpanded(expand);
}

// Compares only the children of categories, since the category rows hold no id. The first match
// wins, so ids need to be unique across the whole grid.
QTreeWidgetItem* frmProperty::item(int id) const
{
    for (int c = 0; c < m_grid->topLevelItemCount(); ++c) {
        QTreeWidgetItem* category = m_grid->topLevelItem(c);
        for (int i = 0; i < category->childCount(); ++i) {
            if (category->child(i)->data(0, kIdRole).toInt() == id)
                return category->child(i);
        }
    }
    return nullptr;
}

// An empty result can mean either an empty value or an id that is not in the grid; item() tells
// them apart.
QString frmProperty::value(int id) const
{
    const QTreeWidgetItem* i = item(id);
    return i ? i->text(1) : QString();
}

QStringList frmProperty::categoryCaptions() const
{
    QStringList out;
    for (int c = 0; c < m_grid->topLevelItemCount(); ++c)
        out << m_grid->topLevelItem(c)->text(0);
    return out;
}

void frmProperty::commit(QTreeWidgetItem* item, const QString& value)
{
    // An editor closed without a change, or a second commit of the same text, ends here and sends
    // no signal.
    if (!item || item->text(1) == value)
        return;
    item->setText(1, value);
    // The id is copied now because the item may be deleted by a rebuild before the timer fires.
    const int id = item->data(0, kIdRole).toInt();
    // The document rebuilds the grid: only once the editor has let go of
    // the item. By then the pointer may have taken another field: the change
    // keeps the owner it was made for.
    QTimer::singleShot(0, this, [this, owner = m_owner, field = m_field, id, value] {
        // owner is a QPointer, so data() yields null if the object was destroyed in between. The
        // timer's context is this form: if the form goes first, the call is dropped.
        emit valueChanged(owner.data(), field, id, value);
    });
}

} // namespace zd::tagcraft
