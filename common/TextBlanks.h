#pragma once
// Trimming the blanks that programs pad settings values and list lines with.
// Only spaces count: a tab or a line break at an end is part of the text,
// unlike QString::trimmed.
#include <QString>

namespace zd {

class TextBlanks {
public:
    // The text without the spaces at both ends.
    static QString trim(const QString& text);
};

} // namespace zd
