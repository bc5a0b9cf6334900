#pragma once
// The lines of a TEXT or SHOPNAME field in the suite's text editor, with
// the designer's options: 20 lines, fonts by name from the designer's font
// list, the first font for a line whose font the list lacks, no length
// limit by font, right to left for Farsi through the Iran System converter.
#include <QStringList>

#include <optional>

class QWidget;

namespace zd::tagcraft {

class DesignerServices;
struct FieldRecord;

struct EditedLines {
    int count = 0;
    QStringList texts;
    QStringList fonts;
};

class DesignerTextEditor {
public:
    // The lines as the user accepted them; nullopt when the editor was
    // cancelled or could not open (reported).
    static std::optional<EditedLines> EditLines(DesignerServices& services, const FieldRecord& record,
                                                QWidget* parent);
};

} // namespace zd::tagcraft
