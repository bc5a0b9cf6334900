#pragma once
// The login library's own look-up of its texts: the rows of "Login.EXE" for
// "<window>.<key>" in the chosen language column. Unlike the main program's
// look-up it joins every row of a key (CR LF between them) and reports a
// missing key in a box, so that a gap in the language table shows at once.
#include <QString>

#include <optional>

class QWidget;

namespace zd::db {
class Database;
}

namespace zd::login {

class LoginTexts {
public:
    static constexpr const char* kComponent = "Login.EXE";

    // language: "English", "Chinese" or "Other" (anything else reads English).
    LoginTexts(db::Database& languageDb, const QString& language);

    // The text of the key, its rows joined with CR LF (NULL texts skipped).
    // A missing key shows "GetLangString Error!" with the key in a box over
    // parent and gives an empty text. nullopt when the query fails; the
    // reason is then in lastError().
    std::optional<QString> lookUp(const QString& window, const QString& key,
                                  QWidget* parent = nullptr) const;

    // As lookUp, with a failing query giving an empty text, for message texts.
    QString GetLangString(const QString& window, const QString& key, QWidget* parent = nullptr) const;

    const QString& languageColumn() const { return m_column; }
    db::Database& database() const { return m_db; }
    QString lastError() const;

private:
    db::Database& m_db;
    QString m_column;
};

} // namespace zd::login
