/*
 * Holds one language row as paired lines for editing. Load splits both texts into lines and
 * remembers the row's ID, and Save joins the edited lines with the surplus and updates that same
 * row.
 */
#include "tools/zolttongue/LineEditorRows.h"

#include "tools/zolttongue/ZolttongueSession.h"

namespace zd::tongue {
namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

TranslationLines TranslationLines::split(const QVariant& english, const QVariant& other)
{
    TranslationLines out;
    if (english.isNull())
        return out;
    out.english = english.toString().split(kCrLf);
    const QStringList translated = other.isNull() ? QStringList() : other.toString().split(kCrLf);
    // QStringList::value gives an empty string past the end, so other always has as many lines as
    // english. With 3 English lines, 2 translated ones leave the third empty, while 5 put the last
    // 2 into surplus.
    for (qsizetype i = 0; i < out.english.size(); ++i)
        out.other << translated.value(i);
    out.surplus = translated.mid(out.english.size());
    return out;
}

QString TranslationLines::joined(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        // Tests the text gathered so far, not the current line, so blank lines after the first
        // real one survive: "", "a", "", "b" become "a", an empty line and "b".
        if (text.trimmed().isEmpty())
            text = line;
        else
            text += kCrLf + line;
    }
    return text;
}

bool LineEditorRows::Load(qint64 id)
{
    // Cleared first, so a failed load cannot leave the previous row's ID behind for Save to write
    // to.
    Clear();
    const auto row = m_session.QueryLangDB(
        QStringLiteral("SELECT English, Other FROM tbl_LANGUAGE WHERE ID = ?"), {id});
    if (!row || row->eof() || row->value(0).isNull())
        return false;
    m_lines = TranslationLines::split(row->value(0), row->value(1));
    m_id = id;
    return true;
}

void LineEditorRows::Clear()
{
    m_id = 0;
    m_lines = TranslationLines();
}

QString LineEditorRows::TextToSave(const QStringList& edited) const
{
    return TranslationLines::joined(edited + m_lines.surplus);
}

bool LineEditorRows::Save(const QStringList& edited)
{
    if (!isLoaded())
        return false;
    const QString text = TextToSave(edited);
    if (!m_session
             .QueryLangDB(QStringLiteral("UPDATE tbl_LANGUAGE SET Other = ? WHERE ID = ?"),
                          {text.isEmpty() ? QVariant() : QVariant(text), m_id})
             .has_value())
        return false;
    // The editor is not read again: what it shows is what was saved.
    m_lines.other = edited;
    return true;
}

} // namespace zd::tongue
