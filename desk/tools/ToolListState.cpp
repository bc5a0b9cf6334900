/*
 * Edits the list of tools in memory around one selected position, which is -1 or a valid index.
 * Every edit checks its condition before it touches the list and then adjusts the selection, so
 * the index never points past the end.
 */
#include "desk/tools/ToolListState.h"

#include <utility>

namespace zd::desk {

void ToolListState::select(int position)
{
    m_selected = position >= 0 && position < count() ? position : -1;
}

bool ToolListState::fieldsUsable(const ToolEntry& entry)
{
    return !entry.menuItemName.isEmpty() && !entry.cmdLine.isEmpty();
}

ToolListState::Buttons ToolListState::buttons(const QString& name, const QString& cmdLine) const
{
    Buttons b;
    // The texts are tested for being empty without trimming, so a single blank counts as filled
    // in.
    const bool fields = !name.isEmpty() && !cmdLine.isEmpty();
    // A tool beyond the last user-tool command could never be started.
    b.insert = fields && count() < UserTools::kMaxTools;
    b.replace = fields && m_selected >= 0;
    b.remove = m_selected >= 0;
    b.up = m_selected >= 1;
    b.down = m_selected >= 0 && m_selected < count() - 1;
    return b;
}

bool ToolListState::insert(const ToolEntry& entry)
{
    if (!buttons(entry.menuItemName, entry.cmdLine).insert)
        return false;
    // With "b" selected in a, b, c, a new x gives a, x, b, c.
    const auto at = m_selected >= 0 ? m_records.begin() + m_selected : m_records.end();
    m_records.insert(at, entry);
    // The old index would now point at the new record instead of the one that was selected.
    m_selected = -1;
    return true;
}

bool ToolListState::replace(const ToolEntry& entry)
{
    if (!fieldsUsable(entry) || m_selected < 0)
        return false;
    m_records[static_cast<size_t>(m_selected)] = entry;
    return true;
}

bool ToolListState::remove()
{
    if (m_selected < 0)
        return false;
    m_records.erase(m_records.begin() + m_selected);
    m_selected = -1;
    return true;
}

bool ToolListState::moveUp()
{
    if (m_selected < 1)
        return false;
    std::swap(m_records[static_cast<size_t>(m_selected - 1)], m_records[static_cast<size_t>(m_selected)]);
    --m_selected;
    return true;
}

bool ToolListState::moveDown()
{
    // This also covers a list of one record, where position 0 is already the last.
    if (m_selected < 0 || m_selected >= count() - 1)
        return false;
    std::swap(m_records[static_cast<size_t>(m_selected)], m_records[static_cast<size_t>(m_selected + 1)]);
    ++m_selected;
    return true;
}

} // namespace zd::desk
