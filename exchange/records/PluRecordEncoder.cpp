/*
 * Turns one PLU row into the hex text of its scale record, appended to a writer that may already
 * hold other text. The row's Booleans first become the status texts; then the plan's fields are
 * walked in order, each drawing on the status, the row, the main group or the discount blocks. The
 * length is pushed in once the size is known, and a failure at any step cuts the writer back to
 * where the PLU began.
 */
#include "exchange/records/PluRecordEncoder.h"

#include "exchange/records/DiscountBlocks.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/MainGroupBarcodeData.h"
#include "exchange/records/MainGroupProperties.h"
#include "exchange/records/PluRecordPlan.h"
#include "exchange/records/PluStatusBytes.h"
#include "exchange/records/RowValues.h"
#include "platform/hexdigit.h"

#include <cstring>
#include <optional>

namespace zd::records {

namespace {

using Field = PluRecordPlan::Field;
using Part = PluRecordPlan::Part;

const char kHexDigits[] = "0123456789ABCDEF";

// An empty text passes. The cast keeps bytes above 0x7F from reaching the lookup as negative
// numbers where char is signed.
bool allHexDigits(QByteArrayView text)
{
    for (const char c : text) {
        if (hexDigitValue(static_cast<unsigned char>(c)) < 0)
            return false;
    }
    return true;
}

// The column's value through the field's codec; a Null value as encoded
// once for the run.
bool encodeValue(const FieldCodec& codec, const Field& f, const RowValues& row, HexWriter& out,
                 RowValues::Text& holder, QString* why)
{
    QStringView text = row.text(f.column, holder);
    if (text.isNull()) {
        // A null ofNull means the plan could not encode the Null value; it is then encoded here,
        // so that the reason is reported for this PLU. An empty ofNull is a valid result of no
        // digits.
        if (!f.ofNull.isNull()) {
            out.append(f.ofNull);
            return true;
        }
        text = f.nullText();
    }
    return codec.encode(out, text, f.codecWidth(), f.kind, u"0", why);
}

} // namespace

PluRecordEncoder::PluRecordEncoder(const PluRecordPlan& plan, const FieldCodec& codec, PluStatusBytes& status,
                                   const MainGroupProperties& mg, const DiscountBlocks& discounts,
                                   const MainGroupBarcodeData& barcodeData)
    : m_plan(plan), m_codec(codec), m_status(status), m_mg(mg), m_discounts(discounts), m_barcodeData(barcodeData)
{
}

void PluRecordEncoder::setStatusFrom(const RowValues& row)
{
    // m_status carries over from the PLU before, and the plan lists just the kind-1 items, so the
    // others have to be reset here. A column of -1 counts as set, which matches record() keeping
    // the fields such an item governs.
    for (KVZStatusItem& item : m_status.items)
        item.ItemValue = 0;
    for (const auto& [item, column] : m_plan.status)
        m_status.items[item].ItemValue = column < 0 || row.isTrue(column) ? 1 : 0;
    m_status.CreateKVZPLUStatusHex();
}

bool PluRecordEncoder::record(const RowValues& row, qint32 pluNo, HexWriter& out, QString* why)
{
    setStatusFrom(row);
    const qsizetype start = out.size();
    const auto refuse = [&](const QString& reason) {
        out.truncate(start);
        *why = reason;
        return false;
    };
    bool ok = false;
    const double mgNumber = row.number(m_plan.mainGroup, &ok);
    // Checked as a double before the cast, since converting a number outside qint16 is undefined:
    // 32767 passes, 32768 is refused.
    if (!ok || mgNumber < -32768 || mgNumber > 32767)
        return refuse(QStringLiteral("PLU %1 has no main group").arg(pluNo));
    const qint16 mainGroup = static_cast<qint16>(mgNumber);

    HexWriter& sequence = out;
    QString reason;
    RowValues::Text value;
    RowValues::Text fonts;
    // Every encoder writes hex digits but OTHER, which passes its text on,
    // and the barcode data, which may hold an item code as it stands: only
    // what those wrote is looked at.
    bool allHex = true;
    for (const Field& f : m_plan.fields) {
        if (f.conditional && f.statusColumn >= 0 && !row.isTrue(f.statusColumn))
            continue;
        const qsizetype fieldStart = sequence.size();
        bool done = true;
        switch (f.part) {
        case Part::Status1:
            sequence.append(m_status.PLUStatusHex[0]);
            break;
        case Part::Status2:
            sequence.append(m_status.PLUStatusHex[1]);
            break;
        case Part::Status3:
            sequence.append(m_status.PLUStatusHex[2]);
            break;
        case Part::Status4:
            sequence.append(m_status.PLUStatusHex[3]);
            break;
        case Part::Nothing:
            break;
        case Part::Text: {
            // A Null text is sent as one NUL character, so the codec gets length 1 and not 0.
            static const char16_t kNul = 0;
            QStringView text = row.text(f.column, value);
            if (text.isNull())
                text = QStringView(&kNul, 1);
            // encode() uses both views at once, so the font list needs a holder of its own.
            QStringView fontList = row.text(f.fontColumn, fonts);
            if (fontList.isNull())
                fontList = u"0";
            done = m_codec.encode(sequence, text, static_cast<int>(text.size()), f.kind, fontList, &reason);
            break;
        }
        case Part::LabFormat:
        case Part::BarFormat: {
            const bool lab = f.part == Part::LabFormat;
            if (row.followsMainGroup(lab ? m_plan.labFormat : m_plan.barFormat)) {
                const MGProperty* p = m_mg.find(mainGroup);
                if (!p) {
                    reason = QStringLiteral("main group %1 has no row").arg(mainGroup);
                    done = false;
                    break;
                }
                done = m_codec.encode(sequence, QString::number(lab ? p->LabFormat : p->BarFormat), f.width, f.kind,
                                      u"0", &reason);
                break;
            }
            [[fallthrough]];
        }
        case Part::Value:
            done = encodeValue(m_codec, f, row, sequence, value, &reason);
            break;
        case Part::EanData: {
            if (row.followsMainGroup(m_plan.barFormat)) {
                QStringView itemCode = row.text(m_plan.itemCode, value);
                if (itemCode.isNull())
                    itemCode = u"0";
                const std::optional<QString> data = m_barcodeData.of(mainGroup, itemCode, &reason);
                done = data.has_value();
                if (done)
                    sequence.append(data->toUtf8());
                break;
            }
            done = encodeValue(m_codec, f, row, sequence, value, &reason);
            break;
        }
        case Part::Discount: {
            const DiscountBlocks::Entry* entry = m_discounts.find(pluNo);
            if (!entry) {
                reason = QStringLiteral("the PLU has no DISCOUNT row");
                done = false;
            } else if (!entry->error.isEmpty()) {
                reason = QStringLiteral("its discount block: %1").arg(entry->error);
                done = false;
            } else if (entry->block.size() == DiscountBlocks::kBlockHexLength) {
                sequence.append(entry->block);
            } else {
                // A PLU with a row but no full-length block still fills the field, with zeros,
                // which keeps the fields after it in place.
                sequence.fill(DiscountBlocks::kBlockHexLength, '0');
            }
            break;
        }
        }
        if (!done)
            return refuse(QStringLiteral("PLU %1, field %2 (%3): %4").arg(pluNo).arg(f.name, f.type, reason));
        if (f.mayHoldOther && allHex)
            allHex = allHexDigits(sequence.view(fieldStart));
    }

    // The length field, after the first four bytes, counts the whole record.
    const qint64 length = (sequence.size() - start) / 2 + 2;
    if (length > 0xFFFF)
        return refuse(QStringLiteral("PLU %1: the record is too long for its length field").arg(pluNo));
    // High byte first. A sequence of 40 digits is 20 bytes; the field's own 2 make 22, written as
    // 0016.
    const char lengthHex[4] = {kHexDigits[(length >> 12) & 0xF], kHexDigits[(length >> 8) & 0xF],
                               kHexDigits[(length >> 4) & 0xF], kHexDigits[length & 0xF]};
    // Eight digits are the first four bytes; a shorter sequence gets its length field at the end.
    const qsizetype lengthAt = start + qMin<qsizetype>(8, sequence.size() - start);
    // Measured before grow() adds four digits, or the move would run past the end. With 40 digits,
    // the 32 from position 8 move to 12; the ranges overlap, hence memmove.
    const qsizetype tail = sequence.size() - lengthAt;
    sequence.grow(4);
    char* place = sequence.at(lengthAt);
    std::memmove(place + 4, place, static_cast<size_t>(tail));
    std::memcpy(place, lengthHex, 4);
    const QByteArrayView record = sequence.view(start);
    // An odd count leaves half a byte, which the halving above dropped from the length. The
    // message copies the record before refuse() cuts it from out.
    if (!allHex || record.size() % 2 != 0) {
        return refuse(QStringLiteral("PLU %1: the record holds characters that are no hex digits: %2")
                          .arg(pluNo)
                          .arg(QString::fromUtf8(record)));
    }
    return true;
}

bool PluRecordEncoder::recordOrDeletion(const RowValues& row, qint32 pluNo, HexWriter& out, QString* why)
{
    // Decided before anything is built, so a deleted PLU needs no valid main group or discount
    // block.
    if (row.isTrue(m_plan.deleted)) {
        // rightJustified() pads but does not shorten: 1234 becomes 00001234, while 123456789 would
        // keep nine figures and a negative number its sign.
        if (pluNo < 0 || pluNo > 99999999) {
            *why = QStringLiteral("PLU %1 has no eight-figure number for its deletion").arg(pluNo);
            return false;
        }
        out.append(QByteArray::number(pluNo).rightJustified(8, '0'));
        return true;
    }
    return record(row, pluNo, out, why);
}

} // namespace zd::records
