/*
 * Reads and changes settings files by loading the whole file into lines, finding the wanted line
 * and, for a change, writing all lines back. No state is kept between calls, so a read sees what
 * other programs have written since the last one. The finders work on line indexes, where -1 means
 * not found and the first match wins. A section runs from its header to the next header or the end
 * of the file. writeString does its checks before it changes a line, so a refusal leaves the file
 * as it was.
 */
#include "platform/inifile.h"

#include "platform/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <vector>

namespace zd::ini {
namespace {

// A file as lines without their endings, plus the encoding that save needs to write it back. A
// file that cannot be opened gives no lines and exists false, just like a missing one.
struct Lines {
    std::vector<QString> lines;
    bool utf16 = false;   // the file began with a UTF-16LE byte-order mark
    bool exists = false;
};

Lines load(const QString& path)
{
    Lines out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    out.exists = true;
    QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        out.utf16 = true;
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    } else {
        text = codepage::fromAnsi(bytes);
    }
    // Lines end with CR LF, LF or CR; the ending is dropped and written back as CR LF.
    QString current;
    // "a\r\n\r\nb" gives the three lines "a", "" and "b": the LF after a CR is skipped, so that
    // the pair ends one line, not two.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '\r' || c == '\n') {
            out.lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        out.lines.push_back(current);
    return out;
}

bool save(const QString& path, const Lines& file)
{
    QString text;
    for (const QString& line : file.lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    QByteArray bytes;
    if (file.utf16) {
        bytes = "\xFF\xFE";
        bytes += QStringEncoder(QStringEncoder::Utf16LE)(text);
    } else {
        bytes = codepage::toAnsi(text);
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// A line is a header when its first non-blank character is "[": "[ Main ] x" and "[Main" both give
// "Main". "[]" gives an empty name, which is still a header, unlike nullopt.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return t.mid(1).trimmed();
    return t.mid(1, close - 1).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the section header line, or -1.
int findSection(const Lines& f, const QString& section)
{
    const QString wanted = section.trimmed();
    for (size_t i = 0; i < f.lines.size(); ++i) {
        if (auto name = sectionName(f.lines[i]); name && sameName(*name, wanted))
            return static_cast<int>(i);
    }
    return -1;
}

// One past the last line of the section that starts at header.
int sectionEnd(const Lines& f, int header)
{
    size_t i = header + 1;
    while (i < f.lines.size() && !sectionName(f.lines[i]))
        ++i;
    return static_cast<int>(i);
}

// Splits at the first "=": "a = b=c" gives the key "a" and the value " b=c", whose blanks are left
// for cleanValue to trim. A line without "=" is no key.
bool splitKey(const QString& line, QString& key, QString& value)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1);
    return true;
}

int findKey(const Lines& f, int header, const QString& key)
{
    const QString wanted = key.trimmed();
    const int end = sectionEnd(f, header);
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (splitKey(f.lines[i], k, v) && sameName(k, wanted))
            return i;
    }
    return -1;
}

QString cleanValue(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

// A value in one pair of enclosing quotes is written inside one more pair,
// which a read drops again: a tool's parameters "/tmp/My Files/a.txt" keep
// their quotes for every reader of the profile rule. (Blanks at the ends are
// trimmed by a read as they always were.)
QString protectedValue(const QString& value)
{
    // For "x" with its quotes cleanValue gives x, which differs from the trimmed text, so ""x"" is
    // written and the next read gives "x" back.
    const QString trimmed = value.trimmed();
    if (cleanValue(value) != trimmed)
        return u'"' + trimmed + u'"';
    return value;
}

QString clip(const QString& value, int bufferSize)
{
    if (bufferSize < 0)
        return value;
    // One place is kept for the terminating zero: a size of 5 gives at most 4 characters, while 1
    // and 0 give none.
    return value.left(qMax(0, bufferSize - 1));
}

} // namespace

QString readString(const QString& file, const QString& section, const QString& key,
                   const QString& def, int bufferSize)
{
    // Windows drops trailing blanks of the default as well.
    QString fallback = def;
    while (fallback.endsWith(' '))
        fallback.chop(1);
    const Lines f = load(file);
    const int header = findSection(f, section);
    if (header < 0)
        return clip(fallback, bufferSize);
    const int line = findKey(f, header, key);
    if (line < 0)
        return clip(fallback, bufferSize);
    QString k, v;
    splitKey(f.lines[line], k, v);
    return clip(cleanValue(v), bufferSize);
}

int readInt(const QString& file, const QString& section, const QString& key, int def)
{
    // The marker ends in no blank, so readString hands it back unchanged as the default. It tells
    // a missing key, which gives def, from an empty value, which gives 0.
    const QString marker = QStringLiteral("\x01missing\x01");
    const QString text = readString(file, section, key, marker);
    if (text == marker)
        return def;
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    qint64 value = 0;
    bool any = false;
    // isDigit is also true for digits of other scripts; the limit of 128 leaves only those whose
    // distance from '0' is their value.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        value = value * 10 + (text[i].unicode() - '0');
        // Capping after each digit keeps value within qint64 however long the number is:
        // "3000000000" gives 2147483647, and with a minus sign -2147483647.
        if (value > 0x7FFFFFFFLL)
            value = 0x7FFFFFFFLL;
        any = true;
        ++i;
    }
    if (!any)
        return 0;
    return static_cast<int>(negative ? -value : value);
}

std::optional<QString> readProblem(const QString& file)
{
    const QFileInfo info(file);
    // exists() follows links, so it is false for a link whose target is missing. Such a link goes
    // on to the open below and is reported, not taken for a file still to be created.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (info.isDir())
        return QStringLiteral("%1 is a folder").arg(file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(file, f.errorString());
    return std::nullopt;
}

bool writeString(const QString& file, const QString& section, const QString& key,
                 const QString& value, QString* error)
{
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const auto hasLineBreak = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    // A line break would start a line of its own, a key or a section that
    // nobody wrote; the other characters would end the name early.
    if (hasLineBreak(section) || section.contains(QLatin1Char(']')))
        return refuse(QStringLiteral("The section name \"%1\" holds a line break or \"]\".").arg(section));
    if (hasLineBreak(key) || key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('[')))
        return refuse(QStringLiteral("The key name \"%1\" holds a line break, \"=\" or \"[\".").arg(key));
    if (hasLineBreak(value))
        return refuse(QStringLiteral("The value of %1 holds a line break.").arg(key));
    if (const std::optional<QString> problem = readProblem(file))
        return refuse(*problem);

    Lines f = load(file);
    // A UTF-16 file takes the text as it is. A new file starts with utf16 false, so its text is
    // held to the code page as well.
    if (!f.utf16) {
        for (const QString* part : {&section, &key, &value}) {
            if (!codepage::canEncode(*part)) {
                return refuse(QStringLiteral("\"%1\" holds a character that the code page %2 has no code for.")
                                  .arg(*part, codepage::ansiCodePage()));
            }
        }
    }
    const QString newLine = key.trimmed() + '=' + protectedValue(value);
    int header = findSection(f, section);
    if (header < 0) {
        if (!f.lines.empty() && !f.lines.back().trimmed().isEmpty())
            f.lines.push_back(QString());
        f.lines.push_back('[' + section.trimmed() + ']');
        f.lines.push_back(newLine);
    } else if (const int line = findKey(f, header, key); line >= 0) {
        f.lines[line] = newLine;
    } else {
        // A new key goes after the last non-blank line of its section.
        int insertAt = sectionEnd(f, header);
        // With the lines "[A]", "x=1", "", "[B]" the section ends at 3; the blank line moves
        // insertAt to 2, so the new key follows x=1 and the blank line stays before [B]. In an
        // empty section it stops right below the header.
        while (insertAt > header + 1 && f.lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        f.lines.insert(f.lines.begin() + insertAt, newLine);
    }
    if (!save(file, f))
        return refuse(QStringLiteral("%1 cannot be written.").arg(file));
    return true;
}

// A missing file, section or key counts as done and nothing is written. Only the first line with
// the key goes; a second one in the section is what the next read finds.
bool deleteKey(const QString& file, const QString& section, const QString& key)
{
    Lines f = load(file);
    if (!f.exists)
        return true;
    const int header = findSection(f, section);
    if (header < 0)
        return true;
    const int line = findKey(f, header, key);
    if (line < 0)
        return true;
    f.lines.erase(f.lines.begin() + line);
    return save(file, f);
}

bool deleteSection(const QString& file, const QString& section)
{
    Lines f = load(file);
    const int header = findSection(f, section);
    if (header < 0)
        return true;
    // Blank lines and lines without "=" go too, up to the next header. A later section of the same
    // name stays.
    f.lines.erase(f.lines.begin() + header, f.lines.begin() + sectionEnd(f, header));
    return save(file, f);
}

QStringList sectionNames(const QString& file)
{
    QStringList out;
    for (const QString& line : load(file).lines) {
        if (auto name = sectionName(line))
            out << *name;
    }
    return out;
}

QStringList keyNames(const QString& file, const QString& section)
{
    QStringList out;
    const Lines f = load(file);
    const int header = findSection(f, section);
    if (header < 0)
        return out;
    const int end = sectionEnd(f, header);
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        // A line such as "=5" splits into an empty key and is left out.
        if (splitKey(f.lines[i], k, v) && !k.isEmpty())
            out << k;
    }
    return out;
}

} // namespace zd::ini
