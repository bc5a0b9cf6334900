/*
 * Feeds the item list from a copy of the last query result. setColumns comes first, because it
 * decides which field of a row each column shows and empties the rows; setRows then fills them.
 * Each change is wrapped in a model reset, which makes attached views drop their selection and
 * read anew.
 */
#include "conversion/recaster/LayoutItemModel.h"

namespace zd::recaster {

void LayoutItemModel::setColumns(const std::vector<ListColumn>& columns, const QStringList& captions, int idField)
{
    beginResetModel();
    m_columns = columns;
    m_captions = captions;
    m_idField = idField;
    m_rows.clear();
    endResetModel();
}

void LayoutItemModel::setRows(const db::Recordset& rows)
{
    beginResetModel();
    m_rows = rows.rows();
    endResetModel();
}

void LayoutItemModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

qint64 LayoutItemModel::idAt(int row) const
{
    // m_idField is -1 until setColumns gives it a value, so 0 comes back then too.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || m_idField < 0)
        return 0;
    return m_rows[static_cast<size_t>(row)].value(m_idField).toLongLong();
}

int LayoutItemModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has to give 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int LayoutItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant LayoutItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const ListColumn& column = m_columns[static_cast<size_t>(index.column())];
    // column.field is the place in the query's row, which need not equal the column's place in the
    // list.
    const QVariant value = m_rows[static_cast<size_t>(index.row())].value(column.field);
    switch (role) {
    case Qt::DisplayRole:
        if (column.checkBox || value.isNull())
            return QVariant();
        return value.toString();
    case Qt::CheckStateRole:
        if (!column.checkBox || value.isNull())
            return QVariant();
        return value.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        // Rows count from 0, so row 1, the second line, is the first one shaded.
        if (index.row() % 2 == 1)
            return shading();
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant LayoutItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LayoutItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace zd::recaster
