#pragma once
// The scale record of one PLU, from its row, by a run's plan: the status
// texts from the row's Booleans, each field through its codec or its rule
// (the main group's formats and barcode data, the discount block), the
// length field after the first four bytes, and the check that the whole
// record is hex digits.
//
// It keeps the status bytes of the PLU being built: one object serves one
// thread.
#include <QString>

namespace zd::records {

class DiscountBlocks;
class FieldCodec;
class HexWriter;
class MainGroupBarcodeData;
class MainGroupProperties;
class PluStatusBytes;
struct PluRecordPlan;
class RowValues;

class PluRecordEncoder {
public:
    // Everything must outlive the encoder; status is rewritten for every PLU.
    PluRecordEncoder(const PluRecordPlan& plan, const FieldCodec& codec, PluStatusBytes& status,
                     const MainGroupProperties& mg, const DiscountBlocks& discounts,
                     const MainGroupBarcodeData& barcodeData);

    // Appends the PLU's record to out; false (out as it was, *why says why)
    // when it cannot be built. The delete mark is not looked at.
    bool record(const RowValues& row, qint32 pluNo, HexWriter& out, QString* why);
    // What a run stores: the record, or for a PLU marked deleted its number
    // in eight figures, which the driver sends as a deletion, so that an
    // upload of that PLU never brings it back onto a scale.
    bool recordOrDeletion(const RowValues& row, qint32 pluNo, HexWriter& out, QString* why);

private:
    void setStatusFrom(const RowValues& row);

    const PluRecordPlan& m_plan;
    const FieldCodec& m_codec;
    PluStatusBytes& m_status;
    const MainGroupProperties& m_mg;
    const DiscountBlocks& m_discounts;
    const MainGroupBarcodeData& m_barcodeData;
};

} // namespace zd::records
