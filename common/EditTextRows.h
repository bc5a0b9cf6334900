#pragma once
// The rows of the multi-line text editor without its widgets: one row per
// line with its text and font, plus one open row at the end that receives the
// next line. Rows are added while the last row holds text and trailing empty
// rows fold into one open row; choosing a font limits its row to the font's
// character count. The window shows these rows and reports what the user does.
#include "common/FontList.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd {

class EditTextRows {
public:
    struct Options {
        int maxLines = 50;            // the batch price tool's build holds 20
        bool trimOpenRowTest = true;  // a last line of blanks gets no open row after it
        bool limitByFont = true;      // a row holds no more characters than its font's count
    };

    struct Row {
        QString text;
        int font = -1;      // index into the font list; -1 when none is chosen
        int maxLength = 0;  // 0: no limit
    };

    EditTextRows(std::vector<FontEntry> fonts, Options options);

    const std::vector<FontEntry>& fonts() const { return m_fonts; }
    const Options& options() const { return m_options; }

    // The name of the font with the code; the first font's name when none has it.
    QString FontNameByCode(int code) const;
    // The code (as decimal text) of the first font with exactly this name;
    // the first font's code when none has it.
    QString FontCodeByName(const QString& name) const;
    // The first font of the code, -1 when none.
    int fontIndexOfCode(int code) const;

    // Fills the rows: line i gets texts[i] and the font named fontNames[i]
    // (the first font when no font has that name). Row 0 without a font name
    // takes the default font when it is in the list and no font otherwise.
    // An open row follows when the last line holds text.
    void open(const QStringList& texts, const QStringList& fontNames, std::optional<int> defaultFontCode);

    // The user changed a row's text.
    void typed(int row, const QString& text);
    // A font was chosen for a row (-1: none, which keeps the row's limit).
    void chooseFont(int row, int fontIndex);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& row(int index) const { return m_rows.at(static_cast<size_t>(index)); }
    // The open row beyond the last line the editor holds is never shown.
    bool isVisible(int index) const { return index < m_options.maxLines; }
    int lastRow() const { return rowCount() - 1; }

    struct Accepted {
        QStringList lines;
        QStringList codes;
        QStringList names;
    };
    // Every row but the open one, with the code and the name of the font its
    // row shows.
    Accepted accept() const;

private:
    void addLine();
    void selectByName(int row, const QString& name);
    void applyFont(int row, int fontIndex);

    std::vector<FontEntry> m_fonts;
    Options m_options;
    std::vector<Row> m_rows;
};

} // namespace zd
