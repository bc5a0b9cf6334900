#pragma once
// The list descriptors of the root's "desc" folder ("CONVERT_FORMAT_FILE.dsc"
// of the host-file layout, "LANGUAGE_LIST_FILE.dsc" of the language texts):
// which columns of a table a program selects and lists, one per line:
//   name, width, type, placement, status item, column, display type, shown, list width
// Lines empty or starting with ";" (after trimming) are skipped; columns are
// trimmed. A line needs nine columns, the second and fourth whole numbers.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd {

struct ListDescriptorRow {
    QString name;
    int width = 0;
    QString type;
    int placement = 0;
    QString statusItem;
    QString column;       // a column of the described table
    QString displayType;  // "BOL": a check box in the list
    int shown = 0;        // 1: a column of the list
    int listWidth = 0;
};

class ListDescriptor {
public:
    // Reads the file; on an error the rows before the offending line stay in
    // *rows and the reason (with its line) comes back.
    static std::optional<QString> read(const QString& path, std::vector<ListDescriptorRow>* rows);
    static std::optional<QString> parse(const QString& text, std::vector<ListDescriptorRow>* rows);

    static QStringList columns(const std::vector<ListDescriptorRow>& rows);
};

} // namespace zd
