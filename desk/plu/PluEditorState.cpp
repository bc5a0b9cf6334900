/*
 * Holds the pending texts of the PLU being edited and the rules that turn box and list entries
 * into stored values. The constructor fills every position with an empty text; typed first lines
 * and the text editor's results then go into the positions of the long texts and their fonts, and
 * editInput joins the two again for the next edit. The conversions further down are static and
 * change no pending value, so their callers must store what they return.
 */
#include "desk/plu/PluEditorState.h"

#include "common/LineFontText.h"
#include "common/TextNumbers.h"

#include <cmath>

namespace zd::desk {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar kCr = u'\r';
} // namespace

QString PluFlags::column(PluFlag flag)
{
    // The names stand in the order of PluFlag, which indexes them; a new flag needs its name at
    // the same place, or flags would be read from and written to the wrong columns.
    static const char* const names[kCount] = {
        "Stat1_Unit",   "Stat1_PBPreUnit", "Stat2_PLUStatB2B", "Stat2_Discount",  "Stat1_SBDate",
        "Stat1_UBDate", "Stat1_PKDate",    "Stat1_SBTime",     "Stat1_PKTime",    "Stat1_RTCPKTime",
        "Stat1_RTCSBTime", "Stat1_UPriceOV", "Stat2B_TRBT",    "Stat2B_TRBTLink",
    };
    const int i = static_cast<int>(flag);
    return i >= 0 && i < kCount ? QString::fromLatin1(names[i]) : QString();
}

const QString& PluEditorState::builtInMultiBarcode()
{
    static const QString value = QStringLiteral(
        "864620283934295858585858585858585858585858585858585858585858585858434400000000000000000000000000000002");
    return value;
}

PluEditorState::PluEditorState()
{
    resetPending();
}

void PluEditorState::resetPending()
{
    // The list is refilled to exactly 79 entries because setValue ignores any position beyond its
    // current size.
    pending.clear();
    for (int i = 0; i < PluPos::Count; ++i)
        pending << QString();
}

void PluEditorState::setValue(int pos, const QString& text)
{
    if (pos >= 0 && pos < pending.size())
        pending[pos] = text;
}

int PluEditorState::textPosition(PluText text)
{
    switch (text) {
    case PluText::Commodity:
        return PluPos::Commodity;
    case PluText::Ingredient:
        return PluPos::Ingredient;
    case PluText::SpecialMessage:
        return PluPos::SPMessage;
    }
    return PluPos::Commodity;
}

int PluEditorState::fontPosition(PluText text)
{
    // The field table puts the fonts directly before their text: 69 gives 68, 71 gives 70 and 73
    // gives 72.
    return textPosition(text) - 1;
}

void PluEditorState::typeFirstLine(PluText text, const QString& box, int defaultFont)
{
    const int t = textPosition(text);
    const int f = fontPosition(text);
    // Taken before the box is written, since the default font test below needs the text as it was.
    const QString stored = value(t);
    if (!stored.contains(kCr)) {
        setValue(t, box);
        // Only a text begun by this typing gets the default font; a stored
        // text keeps the fonts it has, even none.
        if (stored.isEmpty() && value(f).isEmpty())
            setValue(f, QString::number(defaultFont));
        return;
    }
    // Only the first line is exchanged: lines A, B, C with the box X become X, B, C.
    QStringList lines = stored.split(kCr);
    lines[0] = box;
    setValue(t, lines.join(kCr));
}

QString PluEditorState::editInput(PluText text) const
{
    return LineFontText::combine(value(textPosition(text)), value(fontPosition(text)));
}

void PluEditorState::applyEditResult(PluText text, const QString& result)
{
    // Splitting an empty string still gives one empty part, which would wipe the stored text.
    if (result.isEmpty())
        return;
    const QStringList parts = result.split(kCrLf);
    setValue(textPosition(text), parts.at(0));
    if (parts.size() > 1)
        setValue(fontPosition(text), parts.at(1));
}

QString PluEditorState::firstLine(PluText text) const
{
    return LineFontText::firstLine(value(textPosition(text)));
}

QString PluEditorState::numberText(double value)
{
    return TextNumbers::plainText(value);
}

QString PluEditorState::numberTextOf(const QString& text)
{
    return numberText(TextNumbers::leadingNumber(QString(text).replace(u',', u'.')));
}

int PluEditorState::leadingCode(const QString& entry)
{
    // Cutting at the colon first keeps the caption out of the number, so an entry "17:30" is read
    // as 17.
    return static_cast<int>(TextNumbers::roundHalfEven(TextNumbers::leadingNumber(codePart(entry))));
}

QString PluEditorState::codePart(const QString& entry)
{
    const qsizetype at = entry.indexOf(u':');
    return at < 0 ? entry : entry.left(at);
}

int PluEditorState::secondLabelValue(const QString& entry)
{
    const int n = leadingCode(entry);
    // 17 gives 1 and 20 gives 4, while 16 and below give 0.
    return n >= 17 ? n - 16 : 0;
}

QString PluEditorState::multiBarcode(int listCode, const QString& box, const QString& defaultSetting)
{
    if (listCode == 0)
        return QString();
    // Trimming serves only the blank test; the chosen text is returned with its spaces.
    if (!box.trimmed().isEmpty())
        return box;
    if (!defaultSetting.trimmed().isEmpty())
        return defaultSetting;
    return builtInMultiBarcode();
}

QString PluEditorState::traceabilityValue(const QString& entry)
{
    const double n = TextNumbers::leadingNumber(entry);
    if (n == 1)
        return QStringLiteral("1");
    if (n == 2)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QString PluEditorState::traceabilityLinkValue(const QString& box)
{
    bool ok = false;
    // The number is only tested, not written back, so " 007 " is saved as "007".
    box.trimmed().toDouble(&ok);
    return ok ? box.trimmed() : QString();
}

} // namespace zd::desk
