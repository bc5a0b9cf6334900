#pragma once
// The tool editor's list while the window is open: the records in menu
// order, the selected position, the edits of the buttons and which buttons
// are enabled. The file changes only when the editor is confirmed.
#include "desk/tools/UserTools.h"

#include <vector>

namespace zd::desk {

class ToolListState {
public:
    struct Buttons {
        bool insert = false;
        bool replace = false;
        bool remove = false;
        bool up = false;
        bool down = false;
        bool operator==(const Buttons&) const = default;
    };

    explicit ToolListState(std::vector<ToolEntry> records = {}) : m_records(std::move(records)) {}

    const std::vector<ToolEntry>& records() const { return m_records; }
    int count() const { return static_cast<int>(m_records.size()); }
    int selected() const { return m_selected; }
    // -1 or a position outside the list selects nothing.
    void select(int position);

    // Which buttons work with the name and command-line fields as typed.
    Buttons buttons(const QString& name, const QString& cmdLine) const;

    // Each does nothing (false) when its button would be disabled.
    // Insert: before the selected record, else at the end; nothing is
    // selected afterwards.
    bool insert(const ToolEntry& entry);
    // Replace: the selected record becomes the entry; the selection stays.
    bool replace(const ToolEntry& entry);
    // Remove: the selected record goes; nothing is selected afterwards.
    bool remove();
    // Up and Down swap the selected record with its neighbour; the selection
    // follows it.
    bool moveUp();
    bool moveDown();

private:
    static bool fieldsUsable(const ToolEntry& entry);

    std::vector<ToolEntry> m_records;
    int m_selected = -1;
};

} // namespace zd::desk
