/*
 * Composes the barcode text of a PLU from its fields and takes such a text apart again. Nothing in
 * the text separates the parts: ComposeEANData, markOf, barcodeFlagOf and flagDigits agree only on
 * positions, so a change of layout must reach all four.
 */
#include "desk/plu/PluBarcode.h"

namespace zd::desk {

namespace {
constexpr int kTypeMarkPosition = 12; // the 13th character
// Equal to kTypeMarkPosition, as filling to 12 characters puts the mark at index 12.
constexpr int kDataLength = 12;

QChar firstChar(const QString& s)
{
    // An empty text gives the null character, which flagOf turns into Fixed and barcodeFlagOf into
    // 0.
    return s.isEmpty() ? QChar() : s.front();
}
QChar lastChar(const QString& s)
{
    return s.isEmpty() ? QChar() : s.back();
}
} // namespace

PluBarcode::Flag PluBarcode::flagOf(QChar status)
{
    if (status == u'1')
        return Flag::Editable;
    if (status == u'9')
        return Flag::Hidden;
    return Flag::Fixed;
}

PluBarcode::Flag PluBarcode::firstFlag(const BarcodeFormat& row)
{
    return flagOf(firstChar(row.flagStat));
}

PluBarcode::Flag PluBarcode::secondFlag(const BarcodeFormat& row)
{
    return flagOf(lastChar(row.flagStat));
}

// Flag status "10", flag 1 "2", five item digits, code "123", EAN without add-on and flag code 7
// give "20", "00123", "00000", "0", "7": "20001230000007".
QString PluBarcode::ComposeEANData(const BarcodeFormat& row, const Fields& fields)
{
    QString out;
    auto flagPart = [&out](Flag flag, const QString& digit) {
        // A hidden flag takes up no position, so the item code moves left.
        if (flag == Flag::Hidden)
            return;
        out += flag == Flag::Editable ? digit : QStringLiteral("0");
    };
    flagPart(firstFlag(row), fields.flag1);
    flagPart(secondFlag(row), fields.flag2);
    const QString& v = fields.itemCode;
    if (v.size() < row.itemNum)
        out += QString(row.itemNum - v.size(), u'0');
    out += v;
    if (out.size() < kDataLength)
        out += QString(kDataLength - out.size(), u'0');
    if (row.barType == QLatin1String("ITF"))
        out += u'9';
    else
        out += fields.addOn ? u'8' : u'0';
    out += QString::number(fields.barcodeFlag);
    return out;
}

PluBarcode::Mark PluBarcode::markOf(const QString& eanData)
{
    Mark mark;
    if (eanData.size() <= kTypeMarkPosition)
        return mark;
    const QChar c = eanData.at(kTypeMarkPosition);
    if (c == u'0') {
        mark.type = QStringLiteral("EAN");
        mark.addOn = false;
    } else if (c == u'8') {
        mark.type = QStringLiteral("EAN");
        mark.addOn = true;
    } else if (c == u'9') {
        mark.type = QStringLiteral("ITF");
        mark.addOn = false;
    }
    return mark;
}

int PluBarcode::barcodeFlagOf(const QString& eanData)
{
    const QChar c = lastChar(eanData);
    return c.isDigit() ? c.digitValue() : 0;
}

void PluBarcode::flagDigits(const BarcodeFormat& row, const QString& eanData, QString* flag1, QString* flag2)
{
    // Flag 2 stands at index 0 when flag 1 is hidden, otherwise at 1. Outputs of fields that are
    // not editable stay untouched.
    int p = 0;
    if (firstFlag(row) == Flag::Editable && flag1)
        *flag1 = eanData.mid(p, 1);
    if (firstFlag(row) != Flag::Hidden)
        ++p;
    if (secondFlag(row) == Flag::Editable && flag2)
        *flag2 = eanData.mid(p, 1);
}

QString PluBarcode::padItemCode(const QString& code, int itemNum)
{
    if (code.size() >= itemNum)
        return code;
    return QString(itemNum - code.size(), u'0') + code;
}

bool PluBarcode::itemCodeFits(const QString& numberText, int itemNum)
{
    // Zero or fewer item digits means no limit.
    return itemNum <= 0 || numberText.size() <= itemNum;
}

int PluBarcode::findRow(const BarcodeList& list, int barCode, const QString& barType)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).barCode == barCode && list.at(i).barType == barType)
            return i;
    }
    return -1;
}

} // namespace zd::desk
