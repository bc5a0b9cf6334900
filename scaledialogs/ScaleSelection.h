#pragma once
// The rules of the scale picker without its window: the list of used scales
// with their checks and probe states, the grid of the store and its sections
// whose three-state checks always mirror the list, and the result text.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::kitlib {

class KitSession;

class ScaleSelection {
public:
    // The icon of a listed scale: its probe runs, it answered, it did not.
    enum class PingState { Checking = 1, Answered = 2, TimedOut = 3 };
    enum class RowCheck { Unchecked, PartlyChecked, Checked };

    struct Item {
        QString SC_No;
        QString SC_IP;
        QString SCALE_NAME;
        bool checked = false;
        PingState ping = PingState::Checking;
    };

    // Row 0 is the store; every other row is a section under it.
    struct Row {
        QString text;
        QStringList scales;       // addresses of the section's used, listed scales
        std::vector<int> children;
        RowCheck state = RowCheck::Checked;
    };

    explicit ScaleSelection(bool multiSelect = true) : m_multiSelect(multiSelect) {}

    bool multiSelect() const { return m_multiSelect; }

    // Reads the used scales (all of them for deptId -1, otherwise those of
    // the sections linked to that department) and the store with its
    // sections. False when a query failed (it has been reported).
    bool load(KitSession& session, int deptId);

    // Building blocks of load, also used to set a selection up by hand.
    void addItem(const QString& no, const QString& ip, const QString& modelName);
    void setStore(const QString& name);
    // Adds a section under the store; addresses without a list item are left
    // out, and a section left with none is not added. Gives the row or -1.
    int addSection(const QString& name, const QStringList& addresses);

    const std::vector<Item>& items() const { return m_items; }
    int findItem(const QString& ip) const;

    // A click on an item's check box that leaves it checked or not; in
    // single-scale mode a check leaves only that item checked.
    void clickItemCheck(int index, bool checked);
    // A double-click: toggles in multi-scale mode, checks only this one in
    // single-scale mode.
    void doubleClickItem(int index);
    // "Select"/"Unselect" of the highlighted items, "Select All"/"Unselect All".
    void setItemsChecked(const std::vector<int>& indexes, bool checked);
    void setAllChecked(bool checked);
    // A probe ended: a scale that did not answer is unchecked.
    void probeEnded(int index, bool answered);

    bool hasStore() const { return !m_rows.empty(); }
    const std::vector<Row>& rows() const { return m_rows; }
    // Recomputes the state of the row and of its children from the list.
    RowCheck GetRowCheckState(int row = 0);
    // A click on a row's check box or a double-click on it: all its scales
    // become checked unless it was checked, then the grid is recomputed.
    // Nothing changes in the list in single-scale mode.
    void toggleRow(int row);
    void CheckRowScales(int row, bool value);
    // The list items of the row and of its children, to be shown in bold.
    std::vector<int> HighlightRowScales(int row) const;

    // The addresses of the checked items in list order joined by ";", or
    // nothing when no item is checked.
    std::optional<QString> CollectSelectedScales() const;

private:
    void recompute();

    bool m_multiSelect;
    std::vector<Item> m_items;
    std::vector<Row> m_rows;
};

} // namespace zd::kitlib
