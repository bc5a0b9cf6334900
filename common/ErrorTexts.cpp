/*
 * Builds the text of error boxes from rows of the language database. read() fills two key-to-text
 * maps, and install() and installed() pass the set between threads as copies under one lock. For a
 * failure, parse() splits the source into routine and arguments, whatFailed() puts the arguments
 * into the routine's row, reason() replaces known database messages, and line() joins both halves.
 * A missing row is no error: the text falls back to the reason as given.
 */
#include "common/ErrorTexts.h"

#include "common/MainSettings.h"
#include "common/SqlHelpers.h"
#include "platform/db.h"

#include <QRegularExpression>

#include <mutex>

namespace zd {
namespace {

std::mutex g_lock;
ErrorTexts g_installed;

// The database's own texts for its failures (sqlite3_errstr), which reach a
// box whenever a database cannot be opened, read or written.
struct DatabaseReason {
    const char* text;
    const char* key;
};
// The texts are matched as prefixes and the first match ends the search, so no entry may be the
// beginning of a later one.
constexpr DatabaseReason kDatabaseReasons[] = {
    {"file is not a database", "reasonNotADatabase"},
    {"unable to open database file", "reasonCannotOpen"},
    {"attempt to write a readonly database", "reasonReadOnly"},
    {"database is locked", "reasonLocked"},
    {"database table is locked", "reasonLocked"},
    {"database disk image is malformed", "reasonDamaged"},
    {"database or disk is full", "reasonDiskFull"},
    {"disk I/O error", "reasonDiskError"},
    {"access permission denied", "reasonPermission"},
};

} // namespace

ErrorTexts ErrorTexts::read(db::Database& languageDb, const QString& language)
{
    ErrorTexts out;
    const QString column = MainSettings::normalizeLanguage(language);
    const struct {
        QString prefix;
        QHash<QString, QString>* rows;
    } windows[] = {{QString::fromLatin1(kWindow) + QLatin1Char('.'), &out.m_rows},
                   {QString::fromLatin1(kButtonWindow) + QLatin1Char('.'), &out.m_buttons}};
    for (const auto& window : windows) {
        // The column is an identifier, which cannot be bound as a parameter, so it is quoted into
        // the statement; the other values are bound.
        const auto rows = languageDb.query(QStringLiteral("select Caption, ") + SqlHelpers::quoteName(column) +
                                               QStringLiteral(", English from tbl_LANGUAGE where E_NAME = ? and "
                                                              "substr(Caption, 1, ?) = ? order by ID"),
                                           {QString::fromLatin1(kComponent), window.prefix.size(), window.prefix});
        // A failure on the second window also discards the rows of the first, so the caller gets a
        // full set or an empty one.
        if (!rows)
            return ErrorTexts();
        for (const QVariantList& row : rows->rows()) {
            // Cuts off the window and its dot: "ErrorReporter.MakeDir" is stored under "MakeDir".
            const QString key = row.value(0).toString().mid(window.prefix.size());
            QString text = row.value(1).toString();
            if (text.isEmpty())
                text = row.value(2).toString();
            // The first row of a key wins, as everywhere in the language table.
            if (!key.isEmpty() && !text.isEmpty() && !window.rows->contains(key))
                window.rows->insert(key, text);
        }
    }
    return out;
}

void ErrorTexts::install(const ErrorTexts& texts)
{
    std::lock_guard guard(g_lock);
    g_installed = texts;
}

// Returns a copy, so the caller can go on using it without the lock while another thread installs
// a new set.
ErrorTexts ErrorTexts::installed()
{
    std::lock_guard guard(g_lock);
    return g_installed;
}

// "MakeDir /r/a,b" gives the routine "MakeDir" and the single argument "/r/a,b", because commas
// separate arguments only inside parentheses. A source that starts with another character, such as
// "(", has an empty routine.
ErrorTexts::Source ErrorTexts::parse(const QString& source)
{
    Source out;
    const QString s = source.trimmed();
    int end = 0;
    while (end < s.size() && (s[end].isLetterOrNumber() || s[end] == u'_' || s[end] == u'.'))
        ++end;
    out.routine = s.left(end);
    // A source that names an object and a method ("frmMain.Form_Load") keeps
    // them together; a trailing dot is no part of the name.
    while (out.routine.endsWith(u'.'))
        out.routine.chop(1);
    QString rest = s.mid(end).trimmed();
    if (rest.startsWith(u'(') && rest.endsWith(u')')) {
        rest = rest.mid(1, rest.size() - 2);
        if (!rest.trimmed().isEmpty()) {
            // Empty parts are kept, so "(a,,b)" still has b as its third argument and %3 finds it.
            for (const QString& argument : rest.split(u','))
                out.arguments << argument.trimmed();
        }
    } else if (!rest.isEmpty()) {
        out.arguments << rest;
    }
    return out;
}

QString ErrorTexts::whatFailed(const QString& source) const
{
    const Source parsed = parse(source);
    if (parsed.routine.isEmpty())
        return {};
    QString text = m_rows.value(parsed.routine);
    if (text.isEmpty())
        return {};
    // %1, %2, ... take the arguments; one the source does not carry stays
    // out of the text rather than showing its marker.
    static const QRegularExpression marker(QStringLiteral("%(\\d)"));
    QString out;
    int at = 0;
    // One pass over the row's text, so a "%2" inside an inserted argument is not taken for a
    // marker. Markers have one digit: "%12" is argument 1 followed by "2".
    for (auto it = marker.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        const int index = m.captured(1).toInt() - 1;
        if (index >= 0 && index < parsed.arguments.size())
            out += parsed.arguments[index];
        at = m.capturedEnd();
    }
    out += text.mid(at);
    // Closes the gap that a dropped marker leaves between two spaces.
    return out.simplified();
}

QString ErrorTexts::reason(const QString& description) const
{
    for (const DatabaseReason& known : kDatabaseReasons) {
        const QLatin1String fixed(known.text);
        if (!description.startsWith(fixed))
            continue;
        const QString rest = description.mid(fixed.size());
        const QString plain = m_rows.value(QString::fromLatin1(known.key));
        // The known text must end at a space, a colon or the end of the description. "database is
        // locked: x" keeps ": x" behind the plain words, while "database is lockedx" is returned
        // unchanged.
        if (plain.isEmpty() || !(rest.isEmpty() || rest.startsWith(u' ') || rest.startsWith(u':')))
            break;
        return plain + rest;
    }
    return description;
}

QString ErrorTexts::line(const QString& whatFailed, const QString& description) const
{
    const QString why = reason(description.trimmed());
    if (whatFailed.isEmpty())
        return why;
    if (why.isEmpty())
        return whatFailed;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Only the first line of the reason goes into the form. With "Open failed" and "no access\nsee
    // log", the result is "Open failed: no access" with "see log" below it.
    const qsizetype br = why.indexOf(lineBreak);
    const QString first = br < 0 ? why : why.left(br);
    QString form = m_rows.value(QStringLiteral("msgLine"));
    // A row without both markers would lose one half of the message, so the built-in form takes
    // its place.
    if (!form.contains(QLatin1String("%1")) || !form.contains(QLatin1String("%2")))
        form = QStringLiteral("%1: %2");
    // Both values are passed in one call, so a "%2" within whatFailed is not replaced by the
    // reason.
    QString out = form.arg(whatFailed, first);
    if (br >= 0)
        out += QLatin1Char('\n') + why.mid(br).trimmed();
    return out;
}

} // namespace zd
