/*
 * Runs one modal edit of a line-and-font text. EditText loads the font list, fills the window's
 * setup, splits the input into lines and codes, evens out the codes with fitCodes and passes both
 * to Init before load and exec. Afterwards it reads the result from the window's members and joins
 * it again. Problems found before exec leave through the fail lambda.
 */
#include "common/TextEditor.h"

#include "common/ErrorReporter.h"
#include "common/DbConnections.h"
#include "common/FontList.h"
#include "common/IniValues.h"
#include "common/LineFontText.h"
#include "common/TextNumbers.h"
#include "common/frmEditText.h"

#include <limits>

namespace zd {

std::optional<int> TextEditor::defaultFont(const QString& iniPath)
{
    const QString value = IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("DefaultFont"), iniPath);
    // The number is rounded to a whole one, so "2.6" gives 3; a value outside the int range counts
    // as no setting.
    const auto code = TextNumbers::wholeNumber(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!code)
        return std::nullopt;
    return static_cast<int>(*code);
}

std::optional<QStringList> TextEditor::fitCodes(const QStringList& codes, int lines, std::optional<int> defaultFont)
{
    QStringList out = codes.mid(0, lines);
    // This test must stay ahead of the loop, which reads defaultFont without checking it. With 3
    // lines, the codes {5} and default 2, the result is 5, 2, 2.
    if (out.size() < lines && !defaultFont)
        return std::nullopt;
    while (out.size() < lines)
        out << QString::number(*defaultFont);
    return out;
}

QString TextEditor::EditText(const QString& text, TextEditorContext& context, QWidget* parent)
{
    // The empty text returned here looks the same to the caller as an accepted text without lines;
    // only the report tells them apart.
    auto fail = [&](const QString& why) {
        context.reporter.setSource(QStringLiteral("EditText ") + text);
        context.reporter.ShowError(why);
        return QString();
    };

    FontList fonts;
    // Without a settings path no country is switched on: every font in use.
    // The failed statement is reported by the query; the editor's own report
    // tells the user which text could not be edited.
    if (!fonts.LoadFontList(context.db, context.countryFilter ? context.iniPath : QString()))
        return fail(QStringLiteral("The scale fonts cannot be read: ") + context.db.main().lastError());

    frmEditText::Setup setup;
    setup.fonts = fonts.rows();
    setup.options = context.options;
    setup.defaultFont = defaultFont(context.iniPath);
    setup.texts = context.texts;
    setup.look = context.look;
    setup.programTitle = context.programTitle;
    setup.caretAtEnd = context.caretAtEnd;

    frmEditText window(setup, parent);
    QString why;
    // A text that split does not take apart skips Init, and the window goes straight to load.
    if (const std::optional<LineFontText> parts = LineFontText::split(text)) {
        const int lines = static_cast<int>(parts->lines.size());
        if (lines > context.options.maxLines)
            return fail(QStringLiteral("A text of %1 lines has more lines than the editor holds (%2).")
                            .arg(lines)
                            .arg(context.options.maxLines));
        const std::optional<QStringList> codes = fitCodes(parts->codes, lines, setup.defaultFont);
        if (!codes)
            return fail(QStringLiteral("The text lacks font codes and the setting DefaultFont holds no font code."));
        if (!window.Init(lines, parts->lines, *codes, &why))
            return fail(why);
    }
    if (!window.load(&why))
        return fail(why);

    window.exec();
    // Hands back the input itself, not a rejoined copy, so a cancel cannot alter its form.
    if (window.m_bCancel)
        return text;
    if (window.m_iTextLine == 0)
        return QString();
    // Both lists are cut to the same line count, so that each line keeps its own code.
    return LineFontText::join(window.m_strText.mid(0, window.m_iTextLine),
                              window.m_strCharSize.mid(0, window.m_iTextLine));
}

} // namespace zd
