/*
 * Holds the state behind the scale picker: a flat list of scales with their ticks, and a two-level
 * tree with the store at row 0 and its sections below. Ticks belong to the items alone; a row's
 * check state is derived from them by walking the tree from the store down. load fills the items
 * first, because sections keep only addresses found among them, then the store, then the sections.
 * Clicks, row toggles and failed probes change item ticks and then recompute the tree, and
 * CollectSelectedScales finally reads the ticked items.
 */
#include "ScaleSelection.h"

#include "KitSession.h"

namespace zd::kitlib {

// Returns false as soon as a query fails, and what was loaded up to then stays in place. The
// multi-select setting must be final before this runs, since addItem takes the starting ticks from
// it.
bool ScaleSelection::load(KitSession& session, int deptId)
{
    m_items.clear();
    m_rows.clear();
    const bool allScales = deptId == -1;
    // Only scales whose model has a row are listed, ordered by number as text.
    QString listSql = QStringLiteral(
        "Select SC_No, SC_IP, SCALE_NAME from SCALE, SCALE_MODEL where SC_Used<>0 and SC_MODEL_ID=ID");
    QVariantList listParams;
    if (!allScales) {
        listSql += QStringLiteral(" and SECT_No in (select SECT_No from Dept_Sect where DEPT_No=?)");
        listParams << deptId;
    }
    listSql += QStringLiteral(" order by SC_No");
    auto scales = session.QueryZoltDB(listSql, listParams);
    if (!scales)
        return false;
    for (const QVariantList& row : scales->rows())
        addItem(row.value(0).toString(), row.value(1).toString(), row.value(2).toString());

    auto store = session.QueryZoltDB(QStringLiteral("select ST_Name from STORE"));
    if (!store)
        return false;
    if (store->recordCount() == 0)
        return true;  // the list works alone
    setStore(store->text(QStringLiteral("ST_Name")));

    QString sectSql = QStringLiteral("select SECT_No,SECT_Name from Scale_Sect");
    QVariantList sectParams;
    if (!allScales) {
        sectSql += QStringLiteral(" where SECT_No in (select SECT_No from Dept_Sect where DEPT_No=?)");
        sectParams << deptId;
    }
    auto sections = session.QueryZoltDB(sectSql, sectParams);
    if (!sections)
        return false;
    for (const QVariantList& sect : sections->rows()) {
        // One query runs per section. It does not ask for a model row, so it can return scales
        // that the list lacks; addSection drops those.
        auto used = session.QueryZoltDB(
            QStringLiteral("select * from scale where SC_USED<>0 and SECT_No=?"), {sect.value(0)});
        if (!used)
            return false;
        QStringList addresses;
        for (; !used->eof(); used->moveNext())
            addresses << used->text(QStringLiteral("SC_IP"));
        addSection(sect.value(1).toString(), addresses);
    }
    // Replaces the provisional Checked state of every row with one worked out from the items.
    GetRowCheckState(0);
    return true;
}

void ScaleSelection::addItem(const QString& no, const QString& ip, const QString& modelName)
{
    // In multi-select mode every scale starts ticked, in single-select mode none does.
    m_items.push_back(Item{no, ip, modelName, m_multiSelect, PingState::Checking});
}

void ScaleSelection::setStore(const QString& name)
{
    // The store must be row 0, and clearing the rows drops any sections, so this runs before
    // addSection.
    m_rows.clear();
    m_rows.push_back(Row{name, {}, {}, RowCheck::Checked});
}

int ScaleSelection::addSection(const QString& name, const QStringList& addresses)
{
    if (m_rows.empty())
        return -1;
    // A used scale whose model has no row is not in the list; the grid only
    // counts what the list shows, so it never mirrors a check nobody can see.
    QStringList listed;
    for (const QString& ip : addresses) {
        if (findItem(ip) >= 0)
            listed << ip;
    }
    // A section without a listed scale gets no row; with nothing to count it would show as
    // checked.
    if (listed.isEmpty())
        return -1;
    m_rows.push_back(Row{name, listed, {}, RowCheck::Checked});
    const int row = static_cast<int>(m_rows.size()) - 1;
    // Sections hang only under row 0 and get no children here, which ends the recursive walks
    // after two levels.
    m_rows[0].children.push_back(row);
    return row;
}

int ScaleSelection::findItem(const QString& ip) const
{
    // If two items had the same address, the first one would stand for both in the tree.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].SC_IP.compare(ip, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void ScaleSelection::clickItemCheck(int index, bool checked)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    if (!m_multiSelect) {
        for (Item& item : m_items)
            item.checked = false;
    }
    // In single-select mode a click always leaves this item as the only ticked one, even when it
    // asks to untick it.
    m_items[index].checked = m_multiSelect ? checked : true;
    recompute();
}

void ScaleSelection::doubleClickItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    if (m_multiSelect) {
        m_items[index].checked = !m_items[index].checked;
    } else {
        for (Item& item : m_items)
            item.checked = false;
        m_items[index].checked = true;
    }
    recompute();
}

void ScaleSelection::setItemsChecked(const std::vector<int>& indexes, bool checked)
{
    for (int index : indexes) {
        if (index >= 0 && index < static_cast<int>(m_items.size()))
            m_items[index].checked = checked;
    }
    recompute();
}

void ScaleSelection::setAllChecked(bool checked)
{
    for (Item& item : m_items)
        item.checked = checked;
    recompute();
}

void ScaleSelection::probeEnded(int index, bool answered)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    Item& item = m_items[index];
    if (answered) {
        item.ping = PingState::Answered;
    } else {
        item.ping = PingState::TimedOut;
        // A scale that did not answer loses its tick, but the user can tick it again afterwards.
        // An answer leaves the tick alone, so the tree needs no update then.
        item.checked = false;
        recompute();
    }
}

// Works from the children up and stores the state of each row it visits, so one call on row 0
// refreshes the whole tree.
ScaleSelection::RowCheck ScaleSelection::GetRowCheckState(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return RowCheck::Unchecked;
    int full = 0;
    int partial = 0;
    int empty = 0;
    for (int child : m_rows[row].children) {
        switch (GetRowCheckState(child)) {
        case RowCheck::Checked: ++full; break;
        case RowCheck::PartlyChecked: ++partial; break;
        case RowCheck::Unchecked: ++empty; break;
        }
    }
    for (const QString& ip : m_rows[row].scales) {
        const int index = findItem(ip);
        if (index < 0)
            continue;
        if (m_items[index].checked)
            ++full;
        else
            ++empty;
    }
    // Two ticked scales and one unticked give PartlyChecked, and so does a single partly checked
    // child. A row that counts nothing at all stays Checked.
    RowCheck state = RowCheck::Checked;
    if (empty != 0 || partial != 0)
        state = (full != 0 || partial != 0) ? RowCheck::PartlyChecked : RowCheck::Unchecked;
    m_rows[row].state = state;
    return state;
}

void ScaleSelection::toggleRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    // A partly checked row becomes fully checked; only a fully checked one is cleared.
    CheckRowScales(row, m_rows[row].state != RowCheck::Checked);
    recompute();
}

// Changes item ticks only, and nothing in single-select mode. Row states are out of date until the
// caller recomputes them, which toggleRow does once after the whole walk.
void ScaleSelection::CheckRowScales(int row, bool value)
{
    if (!m_multiSelect || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    for (const QString& ip : m_rows[row].scales) {
        const int index = findItem(ip);
        if (index >= 0)
            m_items[index].checked = value;
    }
    for (int child : m_rows[row].children)
        CheckRowScales(child, value);
}

// Gives list indexes, the row's own scales first and then those of its children, without changing
// a tick.
std::vector<int> ScaleSelection::HighlightRowScales(int row) const
{
    std::vector<int> out;
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return out;
    for (const QString& ip : m_rows[row].scales) {
        const int index = findItem(ip);
        if (index >= 0)
            out.push_back(index);
    }
    for (int child : m_rows[row].children) {
        const std::vector<int> more = HighlightRowScales(child);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::optional<QString> ScaleSelection::CollectSelectedScales() const
{
    QStringList addresses;
    for (const Item& item : m_items) {
        if (item.checked)
            addresses << item.SC_IP;
    }
    if (addresses.isEmpty())
        return std::nullopt;
    return addresses.join(QLatin1Char(';'));
}

void ScaleSelection::recompute()
{
    if (hasStore())
        GetRowCheckState(0);
}

} // namespace zd::kitlib
