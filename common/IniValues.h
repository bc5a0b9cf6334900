#pragma once
// Reading one settings value the way the suite's programs read it: through
// the INI layer with the caller's buffer size, then (for most programs)
// cleaned of blanks, NUL characters and tabs.
#include <QString>

namespace zd {

class IniValues {
public:
    enum class Cleaning {
        Clean,            // CleanIniValue: the main program, the background task
        CleanLineBreaks,  // also drops CR and LF: the data-exchange library's cleaning
        Raw,              // exactly as read: the dialog library, the batch price tool
    };

    // Trims blanks at both ends, removes every NUL and tab (and, when asked,
    // every CR and LF) wherever it stands, and trims again.
    static QString CleanIniValue(const QString& value, bool alsoLineBreaks = false);

    // The value of the key, at most bufferSize - 1 characters; an empty text
    // when the key or the file is missing.
    static QString GetFromINI(const QString& section, const QString& key, const QString& file,
                              int bufferSize = 255, Cleaning cleaning = Cleaning::Clean);
};

} // namespace zd
