#pragma once
// The rows of one page of a PLU list, as the PLU grids show them: one cell
// per field of the PLU field table, a back colour per cell, and the grid's
// sort order (field positions with their direction). The paged queries fill
// it; a QTableView shows it. Sorting happens in the query, never here.
#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>

#include <vector>

namespace zd {

class PluFieldTable;

struct PluSortColumn {
    int field = 0;          // position in the PLU field table
    bool ascending = true;
    bool operator==(const PluSortColumn&) const = default;
};

class PluPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Colours of the old grid (Windows colour values 16770790 and 8454143).
    static QColor oddRowColor() { return QColor(230, 230, 255); }
    static QColor comparedRowColor() { return QColor(255, 255, 128); }

    explicit PluPageModel(const PluFieldTable& fields, QObject* parent = nullptr);

    // The record list: remove all records, add one, redraw once.
    void removeAllRecords();
    void addRecord(const QStringList& cells, const QColor& backColor = QColor());
    void populate();

    int recordCount() const { return static_cast<int>(m_shown.size()); }
    const QStringList& record(int row) const { return m_shown.at(static_cast<size_t>(row)).cells; }
    QColor recordColor(int row) const { return m_shown.at(static_cast<size_t>(row)).color; }
    // Cell 0 (PLU_No) and cell 7 (PLU_MG) of a row read as numbers; 0 when empty.
    qint64 pluNoAt(int row) const;
    qint64 mainGroupAt(int row) const;

    const QList<PluSortColumn>& sortColumns() const { return m_sort; }
    void setSortColumns(const QList<PluSortColumn>& columns);
    // Prices show with the decimals the scales take (PriceDecimalPlace);
    // a stored price with more shows them all. -1 shows prices as stored.
    void setPriceDecimals(int decimals) { m_priceDecimals = decimals; }
    // A left click on a column header: without Ctrl the sort order becomes
    // that column alone; with Ctrl the column is added at the end. A column
    // already in the order is not added twice. Clicking the only sort column
    // again turns its direction. Emits sortOrderChanged when the order changed.
    void clickHeader(int field, bool ctrlHeld);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void sortOrderChanged();

private:
    struct Row {
        QStringList cells;
        QColor color;
    };
    const PluFieldTable& m_fields;
    int m_priceDecimals = -1;
    std::vector<Row> m_pending;   // records added since the last populate
    std::vector<Row> m_shown;
    QList<PluSortColumn> m_sort;
};

} // namespace zd
