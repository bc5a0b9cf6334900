/*
 * Keeps the collected PLUs as rows of a Qt item model and reads them back as texts or as number
 * pairs. The model is either a private one or one handed in, and m_own is set only for the private
 * one, so it alone decides what is deleted. There is no second copy of the records, so a change
 * made in the model by other means shows in the next call.
 */
#include "desk/send/SelectedPlus.h"

#include <QSet>
#include <QStandardItemModel>

#include <algorithm>

namespace zd::desk {

SelectedPlus::SelectedPlus(QStandardItemModel* model) : m_model(model)
{
    if (!m_model)
        m_model = m_own = new QStandardItemModel;
}

SelectedPlus::~SelectedPlus()
{
    delete m_own;
}

void SelectedPlus::setModel(QStandardItemModel* model)
{
    // The test for the same model matters: handing the private model back in would otherwise
    // delete the one in use.
    if (!model || model == m_model)
        return;
    delete m_own;
    m_own = nullptr;
    m_model = model;
}

int SelectedPlus::count() const
{
    return m_model->rowCount();
}

QStringList SelectedPlus::values(int row) const
{
    QStringList out;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QStandardItem* item = m_model->item(row, column);
        out << (item ? item->text() : QString());
    }
    return out;
}

int SelectedPlus::Add(const QList<QStringList>& rows)
{
    // Numbers are compared as texts, so "12" and "012" count as different records.
    QSet<QString> numbers;
    for (int row = 0; row < count(); ++row) {
        const QStandardItem* item = m_model->item(row, kPluNoItem);
        numbers.insert(item ? item->text() : QString());
    }
    int added = 0;
    for (const QStringList& row : rows) {
        const QString no = row.value(kPluNoItem);
        if (numbers.contains(no))
            continue;
        // Noting the number at once also catches repeats inside the given rows: 5, 7, 5 appends
        // two records.
        numbers.insert(no);
        QList<QStandardItem*> items;
        for (const QString& value : row) {
            auto* item = new QStandardItem(value);
            item->setEditable(false);
            items << item;
        }
        m_model->appendRow(items);
        ++added;
    }
    return added;
}

void SelectedPlus::Remove(const QList<int>& positions)
{
    QList<int> sorted = positions;
    // Highest position first, since a removal moves up the rows below it. For 1 and 3, removing
    // row 1 first would turn row 3 into row 2. The sorting also brings repeats together, as
    // std::unique needs.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int row : sorted) {
        if (row >= 0 && row < count())
            m_model->removeRow(row);
    }
}

void SelectedPlus::RemoveAll()
{
    // The rows go, the columns and their captions stay.
    m_model->removeRows(0, m_model->rowCount());
}

QList<SelectedPlu> SelectedPlus::entries() const
{
    QList<SelectedPlu> out;
    for (int row = 0; row < count(); ++row) {
        const QStandardItem* no = m_model->item(row, kPluNoItem);
        const QStandardItem* mg = m_model->item(row, kMainGroupItem);
        // A missing item or a text that is no number gives 0.
        out << SelectedPlu{no ? no->text().trimmed().toLongLong() : 0, mg ? mg->text().trimmed().toLongLong() : 0};
    }
    return out;
}

} // namespace zd::desk
