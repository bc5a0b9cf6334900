#include "exchange/records/PluStatusBytes.h"

namespace zd::records {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

QString byteHex(int value, int width)
{
    QString text;
    text.reserve(2 * width);
    const int digits = 2 * width;
    for (int i = digits - 1; i >= 0; --i)
        text.append(QLatin1Char(kHexDigits[(value >> (4 * i)) & 0xF]));
    return text;
}

} // namespace

QString PluStatusBytes::CreateKVZStatus(int offset, int width)
{
    int sum = 0;
    for (int i = 1; i <= 8; ++i) {
        const int n = offset + i; // 1-based item number
        if (n < 1 || n > static_cast<int>(items.size()))
            continue;
        KVZStatusItem& item = items[n - 1];
        if (item.ItemFixed != 0)
            item.ItemValue = 0;
        if (item.ItemValue != 0)
            sum += 1 << (i - 1);
    }
    return byteHex(sum, width < 1 ? 1 : width);
}

void PluStatusBytes::CreateKVZPLUStatus()
{
    PLUStatus1 = CreateKVZStatus(0) + CreateKVZStatus(8);
    PLUStatus3 = CreateKVZStatus(16) + QStringLiteral("000000");
    PLUStatus2 = CreateKVZStatus(24) + CreateKVZStatus(32) + CreateKVZStatus(40);
    // Status bytes 11 and 12 never reach the scale.
    PLUStatus4 = CreateKVZStatus(48) + CreateKVZStatus(56) + CreateKVZStatus(64) + CreateKVZStatus(72)
        + CreateKVZStatus(80) + QStringLiteral("0000") + CreateKVZStatus(104);
}

QString PluStatusBytes::Hex2Bin(qint32 value)
{
    QString text;
    while (value > 0) {
        text.prepend(QLatin1Char(value % 2 ? '1' : '0'));
        value /= 2;
    }
    if (text.size() < 8)
        text.prepend(QString(8 - text.size(), u'0'));
    return text;
}

QString PluStatusBytes::AnalyseKVZPLUStatus(qint32 value, int offset)
{
    const QString bits = Hex2Bin(value);
    for (int i = 1; i <= 8; ++i) {
        const int n = offset + i;
        if (n < 1 || n > static_cast<int>(items.size()))
            continue;
        const int pos = bits.size() - i; // position 9 - i counted from 1 for an 8-figure text
        items[n - 1].ItemValue = (pos >= 0 && bits[pos] == u'1') ? 1 : 0;
    }
    return bits;
}

qint16 PluStatusBytes::GetKVZStatusValue(const QString& name) const
{
    for (const KVZStatusItem& item : items) {
        if (item.ItemName == name && item.ItemKind == 1)
            return item.ItemValue;
    }
    return 0;
}

qint16 PluStatusBytes::GetKVZStatusKind(const QString& name) const
{
    for (const KVZStatusItem& item : items) {
        if (item.ItemName == name)
            return item.ItemKind;
    }
    return 0;
}

void PluStatusBytes::GetKVZDescFileStatus(KVZDescTable& table) const
{
    for (KVZDesc& row : table)
        row.StatusSet = GetKVZStatusValue(row.StatusName);
}

} // namespace zd::records
