#pragma once
// The user-interface texts of one component from tbl_LANGUAGE of the language
// database: the row whose E_NAME is the component ("ZOLTDESK.EXE",
// "ZOLTLINK.DLL", ...) and whose Caption is "<window>.<item>", in the column
// of the language chosen in the settings.
#include <QString>
#include <optional>

namespace zd {
namespace db {
class Database;
}
class ErrorReporter;

class LanguageTexts {
public:
    // The order in which the rows of a key are joined: the table's, or by
    // the text in the language column, compared as text without regard to
    // case or as the number the text begins with (the entries of a list).
    enum class RowOrder { Table, Text, Numeric };

    struct Options {
        // The main program stays silent about a missing row (the caption is
        // then empty); the dialog library and the data-exchange library
        // report it.
        ErrorReporter* reportMissing = nullptr;
        // %1 the window name, %2 the item.
        QString errorSource = QStringLiteral("GetLangString (%1, %2)");
        // A key stored in several rows gives all their texts, in the
        // table's order, joined by CR LF (a NULL text adds nothing but a
        // first row's NULL counts as an empty text); otherwise the first row wins.
        bool joinAllRows = false;
        RowOrder rowOrder = RowOrder::Table;
        // When set, the rows of the window "Global" are read under this
        // component (the main program's shared messages), not the own one.
        QString globalComponent = {};
    };

    // language: the Language setting; anything but "English", "Chinese" or
    // "Other" reads the English column.
    LanguageTexts(db::Database& languageDb, QString eName, const QString& language);
    LanguageTexts(db::Database& languageDb, QString eName, const QString& language, Options options);

    // The E_NAME of a component: its file name and ".EXE", or ".DLL" for the
    // data-exchange and host-file conversion libraries.
    static QString componentName(const QString& fileName, bool library = false);

    const QString& eName() const { return m_eName; }
    const QString& languageColumn() const { return m_column; }

    // The text, or an empty text when the row is missing, its text is NULL or
    // the query fails (reported only when the options ask for it).
    QString GetLangString(const QString& window, const QString& item) const;
    // The same with the rows of the key joined in the order given.
    QString GetLangString(const QString& window, const QString& item, RowOrder order) const;

    // The text; nullopt when there is no row or the query fails, for callers
    // that must tell a missing row from an empty text. Never reports.
    std::optional<QString> find(const QString& window, const QString& item) const;

private:
    QString componentFor(const QString& window) const;

    db::Database& m_db;
    QString m_eName;
    QString m_column;
    Options m_options;
};

} // namespace zd
