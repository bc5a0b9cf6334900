/*
 * Packs the status items into bytes and hex texts, and unpacks received bytes into the same items.
 * Both directions share the items table, so the order of calls matters: GetKVZDescFileStatus
 * copies what the items hold at that moment and must run again after AnalyseKVZPLUStatus has
 * changed them.
 */
#include "exchange/records/PluStatusBytes.h"

namespace zd::records {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

QString byteHex(int value, int width)
{
    QString text;
    text.reserve(2 * width);
    const int digits = 2 * width;
    // Takes four bits at a time from the top down: 10 at width 1 gives 0, then A, so "0A".
    for (int i = digits - 1; i >= 0; --i)
        text.append(QLatin1Char(kHexDigits[(value >> (4 * i)) & 0xF]));
    return text;
}

// The status byte whose first item is offset + 1; an item with ItemFixed
// set is cleared on the way.
int statusByte(KVZStatusTable& items, int offset)
{
    int sum = 0;
    for (int i = 1; i <= 8; ++i) {
        const int n = offset + i; // 1-based item number
        if (n < 1 || n > static_cast<int>(items.size()))
            continue;
        KVZStatusItem& item = items[n - 1];
        // The zero is written back to the table, so later lookups of this item's value see it too.
        if (item.ItemFixed != 0)
            item.ItemValue = 0;
        // Item 11 at offset 8 has i = 3 and adds 4.
        if (item.ItemValue != 0)
            sum += 1 << (i - 1);
    }
    return sum;
}

void appendByteHex(QByteArray& out, int value)
{
    out.append(kHexDigits[(value >> 4) & 0xF]);
    out.append(kHexDigits[value & 0xF]);
}

} // namespace

QString PluStatusBytes::CreateKVZStatus(int offset, int width)
{
    return byteHex(statusByte(items, offset), width < 1 ? 1 : width);
}

void PluStatusBytes::CreateKVZPLUStatusHex()
{
    // Which status bytes go into which of the four texts; -1 a zero byte.
    static const int kLayout[4][8] = {
        {0, 8, -2},
        {24, 32, 40, -2},
        {16, -1, -1, -1, -2},
        // Status bytes 11 and 12 never reach the scale.
        {48, 56, 64, 72, 80, -1, -1, 104},
    };
    for (int part = 0; part < 4; ++part) {
        QByteArray& hex = PLUStatusHex[part];
        hex.resize(0);
        for (int offset : kLayout[part]) {
            // Must come before the append below, which would turn the negative end mark into a
            // zero byte. The fourth row fills all eight places and needs no mark.
            if (offset == -2)
                break;
            appendByteHex(hex, offset < 0 ? 0 : statusByte(items, offset));
        }
    }
}

void PluStatusBytes::CreateKVZPLUStatus()
{
    CreateKVZPLUStatusHex();
    PLUStatus1 = QString::fromLatin1(PLUStatusHex[0]);
    PLUStatus2 = QString::fromLatin1(PLUStatusHex[1]);
    PLUStatus3 = QString::fromLatin1(PLUStatusHex[2]);
    PLUStatus4 = QString::fromLatin1(PLUStatusHex[3]);
}

QString PluStatusBytes::Hex2Bin(qint32 value)
{
    QString text;
    // The lowest bit comes out first, hence the prepend: 5 gives "101", padded to "00000101". Zero
    // and negative values skip the loop and give eight zeros.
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
        // Counting from the end keeps item offset + 1 on bit 0 even when a value above 255 makes
        // the text longer. For 5, i = 1 and i = 3 find a '1' at places 7 and 5.
        const int pos = bits.size() - i; // position 9 - i counted from 1 for an 8-figure text
        items[n - 1].ItemValue = (pos >= 0 && bits[pos] == u'1') ? 1 : 0;
    }
    return bits;
}

qint16 PluStatusBytes::GetKVZStatusValue(const QString& name) const
{
    for (const KVZStatusItem& item : items) {
        // An item of that name but another kind does not end the search.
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
    // A row whose StatusName matches no item of kind 1 gets 0.
    for (KVZDesc& row : table)
        row.StatusSet = GetKVZStatusValue(row.StatusName);
}

} // namespace zd::records
