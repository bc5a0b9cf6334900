#pragma once
// The property grid docked beside the documents: categories and items of
// the label or of the selected field, as PropertyRows lays them out. An
// item's id rides in its data; a value the user changes is reported with
// that id, and the active document applies it and rebuilds the grid.
#include "labels/model/PropertyRows.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace zd::tagcraft {

class frmProperty : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kChoicesRole = Qt::UserRole + 1;

    // caption: the text of a key of form "frmProperty".
    explicit frmProperty(const std::function<QString(const QString& key)>& caption, QWidget* parent = nullptr);

    // Empties the grid and fills it with the categories, every one expanded.
    // owner and field: whose items these are (a document, and its field or
    // -1 for the label). A change is reported with them, so that it reaches
    // the field it was typed for even when the pointer gave the grid to
    // another field or document before the editor let go.
    void ResetProperty(const PropertyGrid& grid, QObject* owner = nullptr, int field = -1);
    void Clear();
    // Puts the values of the grid's items of these ids in place, without a
    // rebuild (a field being dragged).
    void UpdateValues(const PropertyGrid& grid, const QList<int>& ids);
    void ExpandAllCategory(bool expand);

    QTreeWidget* grid() const { return m_grid; }
    // The item of an id; nullptr when the grid shows none.
    QTreeWidgetItem* item(int id) const;
    QString value(int id) const;
    QStringList categoryCaptions() const;
    QString captionOf(const QString& key) const { return m_captions.value(key); }

signals:
    // The user changed an item's value of the owner's field (owner and
    // field as the grid had them then; no owner when it has gone since);
    // sent once the editor has closed.
    void valueChanged(QObject* owner, int field, int id, const QString& value);

private:
    void commit(QTreeWidgetItem* item, const QString& value);
    friend class PropertyDelegate;

    QTreeWidget* m_grid;
    QHash<QString, QString> m_captions;
    QPointer<QObject> m_owner;
    int m_field = -1;
};

} // namespace zd::tagcraft
