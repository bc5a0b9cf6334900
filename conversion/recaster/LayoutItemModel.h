#pragma once
// The item list's rows: one per CONVERT_FILE_FORMAT row of the last fill,
// one column per shown descriptor row. Check-box columns show a box ticked
// for a non-zero value and no text; every second row is shaded so that long
// rows stay easy to follow. Nothing in the list is editable: an item is
// edited in the window's own fields.
#include "conversion/recaster/LayoutColumns.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <vector>

namespace zd::recaster {

class LayoutItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The shading of the second, fourth, ... row: red 230, green 230, blue 255.
    static QColor shading() { return QColor(230, 230, 255); }

    // New columns with their header captions (one per shown column); the
    // rows are emptied.
    void setColumns(const std::vector<ListColumn>& columns, const QStringList& captions, int idField);
    void setRows(const db::Recordset& rows);
    void clearRows();

    const std::vector<ListColumn>& columns() const { return m_columns; }
    // The ID of the item of that row; 0 when there is no such row.
    qint64 idAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<ListColumn> m_columns;
    QStringList m_captions;
    int m_idField = -1;
    std::vector<QVariantList> m_rows;
};

} // namespace zd::recaster
