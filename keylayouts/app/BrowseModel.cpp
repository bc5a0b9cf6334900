/*
 * Serves a flat table of number, name and detail to a view. Titles and rows are set separately,
 * each replacing the old ones inside a model reset, so views drop their old indexes. The number of
 * titles sets the number of columns.
 */
#include "keylayouts/app/BrowseModel.h"

#include <QColor>

namespace zd::padmap {

void BrowseModel::setTitles(const QStringList& titles)
{
    beginResetModel();
    m_titles = titles;
    endResetModel();
}

void BrowseModel::setRows(std::vector<BrowseRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int BrowseModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int BrowseModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const
{
    // Only the row is checked; a column past the second shows the detail.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const BrowseRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return QString::number(r.number);
        case 1:
            return r.name;
        default:
            return r.detail;
        }
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
        // Rows count from 0, so index 1, the second row, is the first coloured one.
        return index.row() % 2 == 1 ? QVariant(alternateColor()) : QVariant();
    default:
        return QVariant();
    }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // value() gives an empty text for a section without a title.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace zd::padmap
