#pragma once
// The PLU status bytes: up to fourteen bytes of packed Boolean properties,
// named by the items of the status descriptor. Item n is bit (n-1) mod 8,
// least significant first, of status byte (n-1) div 8. Items the descriptor
// does not have count as 0 bits, so a short descriptor never changes the
// width of the status texts.
#include "exchange/records/KVZDesc.h"

namespace zd::records {

class PluStatusBytes {
public:
    KVZStatusTable items; // KVZStatusTable

    // The four status texts of the PLU being built, rebuilt by CreateKVZPLUStatus.
    QString PLUStatus1; // bytes 0, 1
    QString PLUStatus2; // bytes 3, 4, 5
    QString PLUStatus3; // byte 2 and three zero bytes
    QString PLUStatus4; // bytes 6-10, two zero bytes, byte 13
    // The same four texts as hex bytes, rebuilt by CreateKVZPLUStatusHex
    // without a text per byte, for the record builders.
    QByteArray PLUStatusHex[4];

    // The status byte whose first item is offset + 1, as hex, zero-padded to
    // 2 * width characters. An item with ItemFixed set is cleared on the way.
    QString CreateKVZStatus(int offset, int width = 1);
    void CreateKVZPLUStatus();
    void CreateKVZPLUStatusHex();

    // The value in binary, most significant bit first, padded to 8 figures.
    static QString Hex2Bin(qint32 value);
    // Sets items offset + 1 .. offset + 8 from the bits of value (item
    // offset + 1 from bit 0) and returns the value's binary text.
    QString AnalyseKVZPLUStatus(qint32 value, int offset);

    // The value of the first item of that exact name whose kind is 1; 0 when none.
    qint16 GetKVZStatusValue(const QString& name) const;
    // The kind of the first item of that exact name; 0 when none.
    qint16 GetKVZStatusKind(const QString& name) const;
    // StatusSet of every descriptor row from its governing item.
    void GetKVZDescFileStatus(KVZDescTable& table) const;
};

} // namespace zd::records
