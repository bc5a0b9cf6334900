#pragma once
// The rows of one list of the key dialog (PLUs or scale functions), every
// second row on the list's light blue.
#include "keylayouts/model/KeyPageEditor.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <vector>

namespace zd::padmap {

class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The background of the second, fourth ... row.
    static QColor alternateColor() { return QColor(230, 230, 255); }

    explicit BrowseModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setTitles(const QStringList& titles);
    void setRows(std::vector<BrowseRow> rows);
    const BrowseRow& row(int index) const { return m_rows[static_cast<size_t>(index)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_titles;
    std::vector<BrowseRow> m_rows;
};

} // namespace zd::padmap
