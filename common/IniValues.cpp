/*
 * Reads one settings value with an empty text as the default, then returns it as read or passes it
 * through the cleaning the caller chose.
 */
#include "common/IniValues.h"

#include "common/TextBlanks.h"
#include "platform/inifile.h"

namespace zd {

QString IniValues::CleanIniValue(const QString& value, bool alsoLineBreaks)
{
    QString out = TextBlanks::trim(value);
    out.remove(QChar(0));
    out.remove(QLatin1Char('\t'));
    if (alsoLineBreaks) {
        out.remove(QLatin1Char('\r'));
        out.remove(QLatin1Char('\n'));
    }
    // Characters removed above may have shielded blanks from the first trim, so the ends are
    // trimmed once more.
    return TextBlanks::trim(out);
}

QString IniValues::GetFromINI(const QString& section, const QString& key, const QString& file,
                              int bufferSize, Cleaning cleaning)
{
    const QString raw = ini::readString(file, section, key, QString(), bufferSize);
    switch (cleaning) {
    case Cleaning::Clean:
        return CleanIniValue(raw);
    case Cleaning::CleanLineBreaks:
        return CleanIniValue(raw, true);
    case Cleaning::Raw:
        break;
    }
    return raw;
}

} // namespace zd
