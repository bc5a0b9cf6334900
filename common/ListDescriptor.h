#pragma once
// "CONVERT_FORMAT_FILE.dsc": which columns of CONVERT_FILE_FORMAT the
// conversion library loads and the set-up tool lists, one per line:
//   name, width, type, placement, status item, column, display type, shown, list width
// Lines empty or starting with ";" (after trimming) are skipped; columns are
// trimmed. A line needs nine columns, the second and fourth whole numbers.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::morph {

struct ConvertFormatColumn {
    QString name;
    int width = 0;
    QString type;
    int placement = 0;
    QString statusItem;
    QString column;       // a column of CONVERT_FILE_FORMAT
    QString displayType;  // "BOL": a check box in the set-up tool's list
    int shown = 0;        // 1: a column of the set-up tool's list
    int listWidth = 0;
};

class ConvertFormatDescriptor {
public:
    // Reads the file; on an error the rows before the offending line stay in
    // *rows and the reason (with its line) comes back.
    static std::optional<QString> read(const QString& path, std::vector<ConvertFormatColumn>* rows);
    static std::optional<QString> parse(const QString& text, std::vector<ConvertFormatColumn>* rows);

    static QStringList columns(const std::vector<ConvertFormatColumn>& rows);
};

} // namespace zd::morph
