/*
 * Keeps the rows of a text editor as a list that is never empty, each row pairing its text with a
 * font index and a length limit taken from that font. open() rebuilds the list from given lines,
 * typed() and chooseFont() change it row by row, and accept() reads the result without the last
 * row. Every font change passes through applyFont(), which keeps index, limit and text in step.
 */
#include "common/EditTextRows.h"

namespace zd {

EditTextRows::EditTextRows(std::vector<FontEntry> fonts, Options options)
    : m_fonts(std::move(fonts)), m_options(options)
{
    // lastRow() and back() are used without a check for an empty list, so one row exists from the
    // start.
    m_rows.resize(1);
}

QString EditTextRows::FontNameByCode(int code) const
{
    const int index = fontIndexOfCode(code);
    if (index >= 0)
        return m_fonts.at(static_cast<size_t>(index)).name;
    return m_fonts.empty() ? QString() : m_fonts.front().name;
}

QString EditTextRows::FontCodeByName(const QString& name) const
{
    for (const FontEntry& f : m_fonts) {
        if (f.name == name)
            return QString::number(f.code);
    }
    return m_fonts.empty() ? QString() : QString::number(m_fonts.front().code);
}

int EditTextRows::fontIndexOfCode(int code) const
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i].code == code)
            return static_cast<int>(i);
    }
    return -1;
}

// An index outside the font list changes nothing: the row keeps its earlier font and limit. A
// shorter limit cuts text already in the row, so with numbers = 5 "ABCDEFG" becomes "ABCDE".
void EditTextRows::applyFont(int row, int fontIndex)
{
    Row& r = m_rows.at(static_cast<size_t>(row));
    if (fontIndex < 0 || fontIndex >= static_cast<int>(m_fonts.size()))
        return;
    r.font = fontIndex;
    // A font of no characters sets no limit: it would otherwise empty the row.
    r.maxLength = m_options.limitByFont ? qMax(0, m_fonts.at(static_cast<size_t>(fontIndex)).numbers) : 0;
    if (r.maxLength > 0 && r.text.size() > r.maxLength)
        r.text.truncate(r.maxLength);
}

void EditTextRows::selectByName(int row, const QString& name)
{
    int index = m_fonts.empty() ? -1 : 0;
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i].name == name) {
            index = static_cast<int>(i);
            break;
        }
    }
    applyFont(row, index);
}

void EditTextRows::addLine()
{
    const int previous = lastRow();
    m_rows.push_back(Row());
    const int n = lastRow();
    // The new row inherits the font of the row above; when that is -1, it starts with no font and
    // no limit.
    applyFont(n, m_rows.at(static_cast<size_t>(previous)).font);
    m_rows.back().text.clear();
}

void EditTextRows::open(const QStringList& texts, const QStringList& fontNames, std::optional<int> defaultFontCode)
{
    m_rows.assign(1, Row());
    m_rows.front().text = texts.value(0);
    if (fontNames.value(0).isEmpty()) {
        const int index = defaultFontCode ? fontIndexOfCode(*defaultFontCode) : -1;
        if (index >= 0)
            selectByName(0, m_fonts.at(static_cast<size_t>(index)).name);
    } else {
        selectByName(0, fontNames.value(0));
    }
    const int lines = qMin(static_cast<int>(texts.size()), m_options.maxLines);
    for (int i = 1; i < lines; ++i) {
        addLine();
        m_rows.back().text = texts.at(i);
        // The font is set after the text so that its limit cuts the line just stored.
        selectByName(i, fontNames.value(i));
    }
    const QString last = m_rows.back().text;
    if (!(m_options.trimOpenRowTest ? last.trimmed() : last).isEmpty())
        addLine();
}

void EditTextRows::typed(int row, const QString& text)
{
    if (row < 0 || row >= rowCount())
        return;
    Row& r = m_rows.at(static_cast<size_t>(row));
    r.text = r.maxLength > 0 ? text.left(r.maxLength) : text;

    int last = lastRow();
    // With maxLines = 50, text in the row at index 49 still adds an open row at index 50, so
    // accept() can return all 50 lines.
    if (!m_rows.back().text.isEmpty() && last < m_options.maxLines) {
        addLine();
        last = lastRow();
    }
    // Only the end of the list folds: "A", "", "", "" becomes "A", "", while an empty row between
    // filled ones stays.
    while (last >= 1 && m_rows.at(static_cast<size_t>(last)).text.isEmpty() &&
           m_rows.at(static_cast<size_t>(last - 1)).text.isEmpty()) {
        m_rows.pop_back();
        --last;
    }
}

void EditTextRows::chooseFont(int row, int fontIndex)
{
    if (row < 0 || row >= rowCount())
        return;
    applyFont(row, fontIndex);
}

EditTextRows::Accepted EditTextRows::accept() const
{
    Accepted out;
    for (int r = 0; r < lastRow(); ++r) {
        const Row& row = m_rows.at(static_cast<size_t>(r));
        out.lines << row.text;
        const QString name = row.font >= 0 ? m_fonts.at(static_cast<size_t>(row.font)).name : QString();
        out.codes << FontCodeByName(name);
        out.names << name;
    }
    return out;
}

} // namespace zd
