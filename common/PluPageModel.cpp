/*
 * Holds the rows of a list page in two sets: records gather in the pending one and appear together
 * when populate copies them to the shown one. The view and the row readers use the shown set
 * alone, so removing or adding records changes nothing on screen before populate. A header click
 * changes only the sort order and emits a signal; the rows stay as they are. The field table is
 * held by reference and must outlive the model.
 */
#include "common/PluPageModel.h"

#include "common/PluFieldTable.h"
#include "common/TextNumbers.h"

#include <QBrush>

namespace zd {

namespace {

// The price columns of the PLU table, which the scales take with their
// price decimals.
bool isPriceColumn(const QString& column)
{
    for (const char* name : {"PLU_UPrice", "PLU_Cost", "PLU_2NDPrice", "PLU_CustomerDis", "PLU_RestPrice",
                             "PLU_StaffDis"}) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

PluPageModel::PluPageModel(const PluFieldTable& fields, QObject* parent)
    : QAbstractTableModel(parent), m_fields(fields)
{
}

void PluPageModel::removeAllRecords()
{
    m_pending.clear();
}

void PluPageModel::addRecord(const QStringList& cells, const QColor& backColor)
{
    m_pending.push_back({cells, backColor});
}

void PluPageModel::populate()
{
    // The rows may change only between these two calls, which make attached views drop their old
    // indexes. The pending records are copied and stay, so without removeAllRecords the next
    // populate shows them again along with any added since.
    beginResetModel();
    m_shown = m_pending;
    endResetModel();
}

qint64 PluPageModel::pluNoAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return 0;
    return TextNumbers::roundHalfEven(TextNumbers::leadingNumber(record(row).value(0)));
}

qint64 PluPageModel::mainGroupAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return 0;
    // Position 7, counted from 0, is PLU_MG in the field table's fixed order.
    return TextNumbers::roundHalfEven(TextNumbers::leadingNumber(record(row).value(7)));
}

void PluPageModel::setSortColumns(const QList<PluSortColumn>& columns)
{
    // An unchanged order emits nothing, so listeners hear only of real changes.
    if (columns == m_sort)
        return;
    m_sort = columns;
    emit sortOrderChanged();
}

void PluPageModel::clickHeader(int field, bool ctrlHeld)
{
    if (field < 0 || field >= m_fields.size())
        return;
    QList<PluSortColumn> next = m_sort;
    // From an order of field 2 ascending, a plain click on 2 turns it to descending and a plain
    // click on 5 leaves 5 alone, ascending. A Ctrl click on 5 gives 2, then 5.
    if (!ctrlHeld) {
        // The grid turns the direction of a column that alone sorts the list.
        if (next.size() == 1 && next.first().field == field) {
            next.first().ascending = !next.first().ascending;
            setSortColumns(next);
            return;
        }
        next.clear();
    }
    for (const PluSortColumn& c : next) {
        if (c.field == field) {
            setSortColumns(next);
            return;
        }
    }
    next.append({field, true});
    setSortColumns(next);
}

int PluPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int PluPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_fields.size();
}

QVariant PluPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= recordCount())
        return {};
    const Row& row = m_shown.at(static_cast<size_t>(index.row()));
    if (role == Qt::DisplayRole) {
        // value() gives an empty text when a record has fewer cells than the table has fields.
        const QVariant cell = row.cells.value(index.column());
        if (m_priceDecimals >= 0 && isPriceColumn(m_fields.at(index.column()).columnName)) {
            bool ok = false;
            const double price = cell.toString().toDouble(&ok);
            if (ok && !cell.isNull()) {
                const QString fixed = QString::number(price, 'f', m_priceDecimals);
                // The rounded text is used only if it reads back as the same number. With 2
                // decimals "3.5" shows as 3.50, while "1.255" would lose a digit and shows as
                // stored.
                if (fixed.toDouble() == price)
                    return fixed;
            }
        }
        return cell;
    }
    if (role == Qt::BackgroundRole && row.color.isValid())
        return QBrush(row.color);
    return {};
}

QVariant PluPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const PluField& f = m_fields.at(section);
    return f.caption.isEmpty() ? f.columnName : f.caption;
}

} // namespace zd
