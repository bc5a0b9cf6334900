#pragma once
// The field list: which field slots every label document has, in which
// order, of which type and where a new field starts. It is read once from
// "FormatField.<language>.dsc" in the program folder; the toolbox groups come
// from the same pass. A slot's index is its record's index in every document
// and its place in the label data and the layout file.
#include <QString>
#include <QStringList>

#include <vector>

namespace zd {
class ErrorReporter;
}

namespace zd::tagcraft {

struct FieldDefinition {
    QString name;
    int type = 0;     // FieldType
    float x = 0;      // start sngX, mm from the label's left edge
    float y = 0;      // start sngY, mm from the label's bottom edge
    float width = 0;
    float height = 0;
};

// One group of the field toolbox: its caption and the slots of its items.
struct ToolboxGroup {
    QString caption;
    std::vector<int> items; // slot indexes
};

class FieldList {
public:
    // The toolbox keeps at most this many groups; a further caption is
    // ignored and its fields join the group before it.
    static constexpr int kMaxGroups = 51;

    // "FormatField." + language + ".dsc".
    static QString fileName(const QString& language);

    // Reads the file (in the PC's code page). A missing or unreadable file, or
    // one without a single field line, is reported and gives false: the
    // designer cannot make a document without slots. Unknown type names and
    // numbers that do not read are reported too; the slot is still defined.
    bool load(const QString& path, ErrorReporter* reporter);

    // Reads the lines of a field list file; problems are appended to
    // *problems, one text each, the unknown types in the words the user sees.
    void parse(const QString& text, QStringList* problems);

    const std::vector<FieldDefinition>& definitions() const { return m_definitions; }
    const FieldDefinition& at(int slot) const { return m_definitions.at(static_cast<size_t>(slot)); }
    int size() const { return static_cast<int>(m_definitions.size()); }
    // The highest slot index, -1 for an empty list.
    int lastIndex() const { return size() - 1; }
    int type(int slot) const { return at(slot).type; }
    // The first slot of that name; -1 when none has it.
    int slotByName(const QString& name) const;
    // The slots of a type in list order; the text data numbers them from 1.
    std::vector<int> slotsOfType(int type) const;

    const std::vector<ToolboxGroup>& groups() const { return m_groups; }

private:
    std::vector<FieldDefinition> m_definitions;
    std::vector<ToolboxGroup> m_groups;
};

} // namespace zd::tagcraft
