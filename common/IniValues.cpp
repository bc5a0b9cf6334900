#include "common/IniValues.h"

#include "platform/inifile.h"

namespace zd {
namespace {
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

QString IniValues::CleanIniValue(const QString& value, bool alsoLineBreaks)
{
    QString out = trimBlanks(value);
    out.remove(QChar(0));
    out.remove(QLatin1Char('\t'));
    if (alsoLineBreaks) {
        out.remove(QLatin1Char('\r'));
        out.remove(QLatin1Char('\n'));
    }
    return trimBlanks(out);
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
