// The record decoders on the descriptor files the suite ships: every fixed
// record (PLU records with their status bytes, the other tables' records)
// and every report file that becomes a report CSV file.
#include "Targets.h"

#include "common/ScaleTextCodec.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/PluStatusBytes.h"
#include "exchange/records/RecordDecoder.h"

#include <QDir>
#include <QFileInfo>

namespace zdfuzz {
namespace {

using namespace zd;
using namespace zd::records;

// The folder comes from a build macro that must expand to a string literal. The paths below add
// their own slash, so it needs none at its end.
const QString kDescDir = QStringLiteral(ZD_FUZZ_DESC_DIR);

// The flag plu decides both how the table is read and how RunRecords decodes with it, so the two
// must agree.
struct FixedDescriptor {
    QString name;
    bool plu = false;
    KVZDescTable table;
};

struct ReportDescriptor {
    QString name;
    ReportFieldTable fields;
};

// Read once, on the first call, and shared from then on: the PLU descriptor is parsed against this
// table and RunRecords gives the same rows to the status bytes.
const KVZStatusTable& StatusTable()
{
    static const KVZStatusTable table = [] {
        KVZStatusTable t;
        // The readers return something that tests true on an error, hence the negation here and
        // below.
        FUZZ_CHECK(!DescriptorReader::ReadKVZStatFile(kDescDir + QStringLiteral("/PLU_STATUS.dsc"), t),
                   "the shipped status descriptor does not read");
        return t;
    }();
    return table;
}

// Every shipped descriptor of fixed records, read as the suite reads it.
const std::vector<FixedDescriptor>& FixedDescriptors()
{
    // The order by name matters: an input's first byte is an index into this list, so an added or
    // renamed descriptor file can make a saved input choose another descriptor.
    static const std::vector<FixedDescriptor> all = [] {
        std::vector<FixedDescriptor> out;
        const QStringList names = QDir(kDescDir).entryList({QStringLiteral("*.dsc")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            // The status descriptor names bits, and the RZ7700 ones CSV columns: no fixed records.
            if (name.compare(QStringLiteral("PLU_STATUS.dsc"), Qt::CaseInsensitive) == 0
                || name.startsWith(QStringLiteral("RZ7700"), Qt::CaseInsensitive))
                continue;
            FixedDescriptor d;
            d.name = name;
            d.plu = name.compare(QStringLiteral("PLU.dsc"), Qt::CaseInsensitive) == 0;
            const QString path = kDescDir + u'/' + name;
            KVZDescIndex index;
            // Only the PLU reader needs the status table and fills the index; the index is
            // dropped, as decoding uses the table alone.
            const auto error = d.plu ? DescriptorReader::ReadKVZPLUDescFile(path, StatusTable(), d.table, index)
                                     : DescriptorReader::ReadKVZFixedDescFile(path, d.table);
            FUZZ_CHECK(!error, "the shipped descriptor " + Utf8(name) + " does not read");
            out.push_back(std::move(d));
        }
        // A missing folder gives an empty list and no error from QDir, so the count is checked
        // here. It also keeps the modulo in RunRecords from dividing by zero.
        FUZZ_CHECK(out.size() > 10, "the shipped descriptors are missing from " + Utf8(kDescDir));
        return out;
    }();
    return all;
}

const std::vector<ReportDescriptor>& ReportDescriptors()
{
    static const std::vector<ReportDescriptor> all = [] {
        std::vector<ReportDescriptor> out;
        const QString dir = kDescDir + QStringLiteral("/RZ");
        for (const QString& name : QDir(dir).entryList({QStringLiteral("*.dsc")}, QDir::Files, QDir::Name)) {
            ReportDescriptor d;
            d.name = name;
            KVZDescIndex index;
            FUZZ_CHECK(!DescriptorReader::ReadRZDescFile(dir + u'/' + name, d.fields, index),
                       "the shipped report descriptor " + Utf8(name) + " does not read");
            out.push_back(std::move(d));
        }
        // As above, RunReports takes a modulo by this size, so the list must not be empty.
        FUZZ_CHECK(!out.empty(), "the shipped report descriptors are missing from " + Utf8(dir));
        return out;
    }();
    return all;
}

// Bits 0 and 1 give the price decimals, bits 2 and 3 the weight decimals, and bit 7 sets the limit
// to 3 instead of -1. So 0x81 means one price decimal, no weight decimals and the limit 3.
records::FieldCodec Codec(unsigned char choice)
{
    // Static, so it outlives every codec returned from here.
    static const ScaleTextCodec text;
    records::CodecSettings settings;
    settings.PriceDecimalPlace = choice % 4;
    settings.WeightDecimalPlace = (choice / 4) % 4;
    settings.decodedDecimalsAtMost = (choice & 0x80) ? 3 : -1;
    return records::FieldCodec(text, settings);
}

// A byte choosing the descriptor, a byte choosing the codec settings, then
// the record's hex text.
void RunRecords(const std::string& input)
{
    if (input.size() < 2)
        return;
    const std::vector<FixedDescriptor>& all = FixedDescriptors();
    // A copy for each input: the decoder gets the table as a non-const object and storedColumns
    // reads it afterwards, so the shared list must stay as it was read. The cast to unsigned keeps
    // bytes from 0x80 up from becoming a negative index.
    FixedDescriptor d = all[static_cast<unsigned char>(input[0]) % all.size()];
    const records::FieldCodec codec = Codec(static_cast<unsigned char>(input[1]));
    const RecordDecoder decoder(codec);
    // Latin-1 turns each byte into exactly one character, so bytes that are no hex digits reach
    // the decoder too. An input of two bytes gives an empty record.
    const QString record = QString::fromLatin1(input.data() + 2, static_cast<qsizetype>(input.size() - 2));
    RecordDecoder::RecordKey(record);
    RecordDecoder::Outcome outcome;
    if (d.plu) {
        PluStatusBytes status;
        status.items = StatusTable();
        outcome = decoder.AnalyseKVZPLU(record, d.table, status);
    } else {
        outcome = decoder.AnalyseScaleData(record, d.table);
    }
    // Refusing a record is a valid outcome; the columns are checked only after a readable one.
    if (!outcome.readable)
        return;
    for (const DecodedColumn& column : RecordDecoder::storedColumns(d.table))
        FUZZ_CHECK(!column.column.isEmpty(), Utf8(d.name) + ": a stored column without a name");
}

// A byte choosing the report descriptor, then the report file's text.
void RunReports(const std::string& input)
{
    if (input.empty())
        return;
    const std::vector<ReportDescriptor>& all = ReportDescriptors();
    const ReportDescriptor& d = all[static_cast<unsigned char>(input[0]) % all.size()];
    // One byte serves twice: whole for the descriptor, shifted for the codec. 0x2C gives 5, so one
    // price and one weight decimal. The shifted value is at most 31, so bit 7 is clear and the
    // limit stays -1.
    const records::FieldCodec codec = Codec(static_cast<unsigned char>(input[0]) >> 3);
    const RecordDecoder decoder(codec);
    const QString data = QString::fromLatin1(input.data() + 1, static_cast<qsizetype>(input.size() - 1));
    for (const bool itemStatus : {true, false}) {
        const RecordDecoder::ReportRows rows = decoder.AnalyseFixedData(data, d.fields, itemStatus);
        FUZZ_CHECK(rows.rows.count(QStringLiteral("\r\n")) >= rows.records, Utf8(d.name) + ": fewer rows than records");
        // A text with n line feeds has at most n + 1 lines, the last one perhaps without an end.
        // Read and skipped lines together must not exceed that.
        FUZZ_CHECK(rows.records + rows.skipped <= data.count(u'\n') + 1, Utf8(d.name) + ": more records than lines");
    }
}

} // namespace

std::vector<Target> RecordTargets()
{
    std::vector<std::string> records;
    for (std::size_t i = 0; i < FixedDescriptors().size(); ++i) {
        // A record of zeros as long as the descriptor's fixed rows, and one
        // with status bits and text blocks.
        int bytes = 0;
        // Only rows with placement 0 count, and a negative length adds nothing. Two such rows of 4
        // and 2 bytes make 6 bytes, so 12 zeros, as each byte takes two hex digits.
        for (const KVZDesc& row : FixedDescriptors()[i].table)
            bytes += row.Placement == 0 ? std::max<int>(row.FieldLen, 0) : 0;
        records.push_back(Bytes({int(i), 0}) + std::string(static_cast<std::size_t>(bytes) * 2, '0'));
        records.push_back(Bytes({int(i), 0x81}) + "00001234" + "0050" + "FF00FF00FF" + std::string(40, '1')
                          + "030241420D0001430C" + std::string(60, '9'));
    }
    std::vector<std::string> reports;
    for (std::size_t i = 0; i < ReportDescriptors().size(); ++i) {
        int bytes = 0;
        for (const ReportField& field : ReportDescriptors()[i].fields)
            bytes += std::max<int>(field.ByteLength, 0);
        // The first four bytes are the eight digits 00000001, the rest ones: a descriptor of 10
        // bytes gives 8 + 12 = 20 digits. The max keeps shorter descriptors from a negative count,
        // and the line always has the eight characters that substr(8) skips.
        const std::string line = "00000001" + std::string(static_cast<std::size_t>(std::max(bytes - 4, 0)) * 2, '1');
        reports.push_back(Bytes({int(i)}) + line + "\r\n" + line + "\r\n00999999" + line.substr(8) + "\r\nE2\r\n");
    }
    const std::vector<std::string> dictionary = {"0", "00", "FF", "80", "0D", "0C", "\r\n", "\n", "E2", "00999997",
                                                 "99999999", "8000000000000000", "030241420D", "0001430C"};
    return {{"records", RunRecords, records, dictionary}, {"reports", RunReports, reports, dictionary}};
}

} // namespace zdfuzz
