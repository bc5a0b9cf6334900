#pragma once
// The records of the selection grid (wndSelectedPLU): the PLUs the user
// collected from the PLU list for sending or deleting, one row each with the
// values of its PLU list row in field-table order (item 0 the PLU number,
// item 7 its main group). A PLU number occurs at most once.
//
// The rows live in the grid's own item model, so that the grid's column
// layout stays the window's business; without one given, the records keep a
// model of their own.
#include <QList>
#include <QStringList>

class QStandardItemModel;

namespace zd::desk {

struct SelectedPlu {
    qint64 pluNo = 0;
    qint64 mainGroup = 0;
};

class SelectedPlus {
public:
    static constexpr int kPluNoItem = 0;
    static constexpr int kMainGroupItem = 7;

    explicit SelectedPlus(QStandardItemModel* model = nullptr);
    ~SelectedPlus();
    SelectedPlus(const SelectedPlus&) = delete;
    SelectedPlus& operator=(const SelectedPlus&) = delete;

    QStandardItemModel* model() const { return m_model; }
    // Keeps the records in this model (the grid's) from now on; records of
    // the model kept so far are dropped.
    void setModel(QStandardItemModel* model);

    // Appends every row whose item 0 no record has yet, in the given order.
    // Gives the number appended.
    int Add(const QList<QStringList>& rows);
    // Removes the records at these row positions (any order, repeats and
    // positions out of range ignored).
    void Remove(const QList<int>& positions);
    void RemoveAll();

    int count() const;
    bool isEmpty() const { return count() == 0; }
    // The values of one record.
    QStringList values(int row) const;
    // PLU number and main group of every record, in grid order.
    QList<SelectedPlu> entries() const;

private:
    QStandardItemModel* m_model;
    QStandardItemModel* m_own = nullptr;
};

} // namespace zd::desk
