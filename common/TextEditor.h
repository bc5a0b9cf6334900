#pragma once
// EditText: hands a line-and-font text to the text editor window, shows it
// modally and gives the edited text back in the same form. A cancel gives
// the input back unchanged; accepting a text without lines gives the empty
// text. A failure is reported (source "EditText " + the input) and gives the
// empty text; the window is then not shown.
#include "common/EditTextRows.h"
#include "common/FormTranslator.h"

#include <QString>

class QWidget;

namespace zd {

class DbConnections;
class ErrorReporter;
class LanguageTexts;

struct TextEditorContext {
    TextEditorContext(DbConnections& database, QString settingsPath, ErrorReporter& errors)
        : db(database), iniPath(std::move(settingsPath)), reporter(errors)
    {
    }

    DbConnections& db;            // the FONTS table
    QString iniPath;              // DefaultFont and the font countries
    ErrorReporter& reporter;
    const LanguageTexts* texts = nullptr;
    FormLook look;                // the main window's back colour
    QString programTitle = QStringLiteral("Zoltdesk");
    EditTextRows::Options options;
    // The main program lists the fonts of the countries its settings switch
    // on; the batch price tool every font in use.
    bool countryFilter = true;
    bool caretAtEnd = true;
};

class TextEditor {
public:
    static QString EditText(const QString& text, TextEditorContext& context, QWidget* parent = nullptr);

    // The codes a text opens with: as many as it has lines; missing codes
    // are the default font's, surplus codes are dropped. nullopt when codes
    // are missing and there is no default font.
    static std::optional<QStringList> fitCodes(const QStringList& codes, int lines, std::optional<int> defaultFont);

    // The DefaultFont setting as a whole number; nullopt when empty or no number.
    static std::optional<int> defaultFont(const QString& iniPath);
};

} // namespace zd
