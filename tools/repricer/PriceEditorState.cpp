/*
 * Keeps the field texts of one PLU twice, as a working copy and as loaded, and derives from them
 * what the boxes show, whether anything was changed and what a save writes. load() sets both
 * copies, while applyCommodityEdit() touches only the working one, which is how edited() notices
 * it. Columns are reached by name through the field table.
 */
#include "tools/repricer/PriceEditorState.h"

#include "common/LineFontText.h"
#include "common/PluFieldTable.h"
#include "common/TextNumbers.h"

#include <cmath>

namespace zd::repricer {

namespace {
const QString kPrice = QStringLiteral("PLU_UPrice");
const QString kUsedBy = QStringLiteral("PLU_UBDate");
const QString kFonts = QStringLiteral("PLU_CommFonts");
const QString kCommodity = QStringLiteral("PLU_Commodity");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

// The table is held by reference and must outlive this object. clear() takes the number of values
// from it anew each time.
PriceEditorState::PriceEditorState(const PluFieldTable& fields) : m_fields(fields)
{
    clear();
}

void PriceEditorState::clear()
{
    m_values = QStringList();
    for (int i = 0; i < m_fields.size(); ++i)
        m_values << QString();
    m_loadedValues = m_values;
    m_loaded.reset();
}

void PriceEditorState::load(qint32 pluNo, const QStringList& values)
{
    clear();
    // A shorter list leaves the remaining fields empty, and surplus values are dropped.
    for (int i = 0; i < m_values.size() && i < values.size(); ++i)
        m_values[i] = values.at(i);
    m_loadedValues = m_values;
    m_loaded = pluNo;
}

bool PriceEditorState::edited(std::optional<double> priceBox, std::optional<double> usedByBox) const
{
    if (!m_loaded)
        return false;
    // An empty box counts as 0, so it is no edit when the loaded price or days are 0 or empty.
    return priceBox.value_or(0) != price() || usedByBox.value_or(0) != usedByDays() || m_values != m_loadedValues;
}

int PriceEditorState::position(const QString& column) const
{
    return m_fields.indexOf(column);
}

QString PriceEditorState::value(const QString& column) const
{
    const int at = position(column);
    return at >= 0 && at < m_values.size() ? m_values.at(at) : QString();
}

void PriceEditorState::setValue(const QString& column, const QString& text)
{
    const int at = position(column);
    if (at >= 0 && at < m_values.size())
        m_values[at] = text;
}

double PriceEditorState::price() const
{
    return TextNumbers::leadingNumber(value(kPrice));
}

double PriceEditorState::usedByDays() const
{
    return TextNumbers::leadingNumber(value(kUsedBy));
}

QString PriceEditorState::nameLine() const
{
    return LineFontText::firstLine(value(kCommodity));
}

QString PriceEditorState::commodityEditInput() const
{
    return LineFontText::combine(value(kCommodity), value(kFonts));
}

void PriceEditorState::applyCommodityEdit(const QString& result)
{
    if (result.isEmpty())
        return;
    // The first CR LF parts the commodity text from its fonts; later ones stay in the fonts.
    // Without one, the whole result is the text and the fonts keep their old value.
    const qsizetype at = result.indexOf(kCrLf);
    if (at < 0) {
        setValue(kCommodity, result);
        return;
    }
    setValue(kCommodity, result.left(at));
    setValue(kFonts, result.mid(at + kCrLf.size()));
}

qint32 PriceEditorState::pluNumberOf(double boxValue)
{
    return static_cast<qint32>(TextNumbers::roundHalfEven(boxValue));
}

PriceEditorState::SaveCheck PriceEditorState::checkSave(std::optional<double> boxValue) const
{
    // Tested after rounding: 0.4 becomes 0 and counts as nothing to do.
    if (!boxValue || pluNumberOf(*boxValue) == 0)
        return SaveCheck::Nothing;
    if (!m_loaded || *m_loaded != pluNumberOf(*boxValue))
        return SaveCheck::NotQueried;
    return SaveCheck::Ready;
}

PriceEditorState::SaveValues PriceEditorState::collect(double price, double usedByDays, const QDateTime& now,
                                                       int mark) const
{
    SaveValues v;
    // Expects checkSave() to have answered Ready; with no PLU loaded the number would be 0.
    v.pluNo = m_loaded.value_or(0);
    // The boxes allow two places for the price and none for the days.
    v.price = std::round(price * 100.0) / 100.0;
    v.usedByDays = static_cast<qint32>(TextNumbers::roundHalfEven(usedByDays));
    v.fonts = value(kFonts);
    v.commodity = value(kCommodity);
    v.date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    v.time = now.time().toString(QStringLiteral("HH:mm:ss"));
    v.mark = mark;
    return v;
}

} // namespace zd::repricer
