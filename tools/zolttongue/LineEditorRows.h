#pragma once
// The line editor of one language row: a line per English line with the
// translation line of the same number beside it, and the row the editor was
// loaded from, so that Save writes into that row whatever the page list
// shows meanwhile. Translation lines beyond the English ones are not shown
// but kept: Save writes them back after the edited lines.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zd::tongue {

class ZolttongueSession;

struct TranslationLines {
    QStringList english;
    QStringList other;    // one per English line, empty where the translation has none
    QStringList surplus;  // translation lines beyond the English ones

    // Both texts split at CR LF; a NULL translation has no lines, a NULL
    // English text gives no lines at all.
    static TranslationLines split(const QVariant& english, const QVariant& other);

    // The text Save stores: leading empty or blank lines dropped, the others
    // joined by CR LF.
    static QString joined(const QStringList& lines);
};

class LineEditorRows {
public:
    explicit LineEditorRows(ZolttongueSession& session) : m_session(session) {}

    // LoadItemEditor: the lines of the row with that ID. A row that is gone,
    // or one without an English text, leaves the editor empty and nothing
    // loaded; false then.
    bool Load(qint64 id);
    void Clear();

    bool isLoaded() const { return m_id > 0; }
    qint64 loadedId() const { return m_id; }
    const TranslationLines& lines() const { return m_lines; }

    // Save: Other of the loaded row becomes the edited translation lines (one
    // per English line) followed by the lines not shown. False when nothing
    // is loaded or the update fails (reported). An empty text is stored as
    // NULL, like a text nobody has written.
    bool Save(const QStringList& edited);
    // Whether the translation lines differ from those loaded: typed work
    // that loading another row or closing the window would drop.
    bool Changed(const QStringList& edited) const { return isLoaded() && edited != m_lines.other; }
    // The text Save would store.
    QString TextToSave(const QStringList& edited) const;

private:
    ZolttongueSession& m_session;
    qint64 m_id = 0;
    TranslationLines m_lines;
};

} // namespace zd::tongue
