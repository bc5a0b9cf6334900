// Decoding records read back from scales: PLU records built by the record
// builder come back as the values they were built from, conditional fields
// follow the record's own status bits, and malformed records decode as far
// as they go without reading past their end.
#include "RecordsFixture.h"

#include "exchange/records/DescriptorReader.h"
#include "exchange/records/PluRecordBuilder.h"
#include "exchange/records/RecordDecoder.h"

#include <gtest/gtest.h>

using zd::records::CodecSettings;
using zd::records::DescriptorReader;
using zd::records::FieldCodec;
using zd::records::KVZDesc;
using zd::records::KVZDescIndex;
using zd::records::KVZDescTable;
using zd::records::PluRecordBuilder;
using zd::records::PluStatusBytes;
using zd::records::RecordDecoder;

namespace {

// Field names match without regard to case, so a lookup by PLU_UPRICE also finds a differently
// cased row; the first match wins. A missing name fails the test without stopping it and yields a
// null string. That would equal an expected empty value, so the recorded failure is what exposes a
// mistyped name.
QString valueOf(const KVZDescTable& table, const char* name)
{
    for (const KVZDesc& row : table) {
        if (row.FieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return row.FieldValue;
    }
    ADD_FAILURE() << "no field " << name;
    return QString();
}

// Unlike valueOf, this compares item names exactly. A missing item gives -1, which cannot be
// mistaken for a clear (0) or set (1) item.
int itemValue(const PluStatusBytes& status, const char* name)
{
    for (const auto& item : status.items) {
        if (item.ItemName == QLatin1String(name))
            return item.ItemValue;
    }
    ADD_FAILURE() << "no item " << name;
    return -1;
}

// A status descriptor of n items; item i is "S<i>", kind 1.
QString statusText(int n)
{
    QString text;
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("S%1, 1, , 0\n").arg(i);
    return text;
}

// One decoder and one set of tables per test. Each decoding call writes its values into desc and
// status, so a test that decodes several records also shows whether anything of the previous
// record is carried over.
class Decoder : public ::testing::Test {
protected:
    // Reads a PLU descriptor of the test's own against a status descriptor.
    void pluDescriptor(const QString& fields, int items = 112)
    {
        // The status items are parsed first because the conditions in the field rows, such as S26,
        // refer to them by name. A failed ASSERT leaves this helper only; the calling test goes
        // on.
        status.items.clear();
        ASSERT_FALSE(DescriptorReader::parseStatus(statusText(items), QStringLiteral("status"), status.items));
        desc.clear();
        index.clear();
        const auto error = DescriptorReader::parseFields(fields, QStringLiteral("plu"), true, &status.items, desc, &index);
        ASSERT_FALSE(error.has_value()) << error->description.toStdString();
    }
    // Fixed records have no status items, so no row can be conditional on one; null is passed for
    // the items and for the index.
    void fixedDescriptor(const QString& fields)
    {
        desc.clear();
        const auto error = DescriptorReader::parseFields(fields, QStringLiteral("fixed"), false, nullptr, desc, nullptr);
        ASSERT_FALSE(error.has_value()) << error->description.toStdString();
    }

    // The order of these members matters: codec is initialised from text and decoder from codec,
    // and members are constructed in the order they are declared.
    zd::ScaleTextCodec text;
    FieldCodec codec{text, CodecSettings{2, 3, -1}};
    RecordDecoder decoder{codec};
    PluStatusBytes status;
    KVZDescTable desc;
    KVZDescIndex index;
};

// The head of a PLU record of the test descriptors: number, length, status
// bytes 0, 1, 3, 4, 5.
QString head(int plu, const QString& statusBytes)
{
    // head(7, "0300000000") gives 00000007 0000 0300000000, eleven bytes. Bit k of status byte b
    // is item S(8b+k+1), so 03 in byte 0 sets S1 and S2. Byte 2 is not in the record, which leaves
    // S17 to S24 without a source. The length stays 0000, and the tests still expect such records
    // to decode without problems.
    return QStringLiteral("%1").arg(plu, 8, 10, QLatin1Char('0')) + QStringLiteral("0000") + statusBytes;
}

// A 1 in the fourth column makes the field conditional on the item named in the fifth; when that
// item is clear, the field takes no bytes. PLU_STATUS2B stands before PLU_EXTRA because it carries
// S49, which decides whether PLU_EXTRA is there. PLU_COMMFONTS has size 0: it takes nothing from
// the record itself and is filled from the text block that follows it.
const QString kSmallPlu = QStringLiteral("PLU_NO, 4, BCD, 0, , PLU_No, NUM\n"
                                         "PLU_LENGTH, 2, HEX, 0, , ,\n"
                                         "PLU_STATUS, 2, OTHER, 0, , PLU_STATUS, TXT\n"
                                         "PLU_STATUS2, 3, OTHER, 0, , PLU_STATUS2, TXT\n"
                                         "PLU_STATUS2B, 8, OTHER, 1, S26, PLU_STATUS2B, TXT\n"
                                         "PLU_PRICE, 2, BCD, 1, S1, PLU_UPrice, NUM\n"
                                         "PLU_EXTRA, 1, HEX, 1, S49, PLU_Extra, NUM\n"
                                         "PLU_MG, 2, BCD, 0, , PLU_MG, NUM\n"
                                         "PLU_COMMFONTS, 0, ASCII, 0, , PLU_CommFonts, TXT\n"
                                         "PLU_COMMODITY, 255, ASCII_TXT, 1, S2, PLU_Commodity, ASCII_TXT\n");

TEST_F(Decoder, ConditionalFieldsFollowEachRecordsOwnStatusBits)
{
    // The text of record 1 reads: font 03, length 02, "AB", 0D for a line break, then font 00,
    // length 01, "C", and 0C for the end. That gives the text AB\rC and the font list 3,0. S26 and
    // S49 are clear, so the price follows the status bytes directly.
    pluDescriptor(kSmallPlu);
    // Record 1: price (S1) and text (S2) present; record 2: neither.
    const QString first = head(7, QStringLiteral("0300000000")) + QStringLiteral("1234") + QStringLiteral("0042")
        + QStringLiteral("030241420D0001430C");
    const QString second = head(8, QStringLiteral("0000000000")) + QStringLiteral("0043");

    EXPECT_TRUE(decoder.AnalyseKVZPLU(first, desc, status).ok());
    EXPECT_EQ(valueOf(desc, "PLU_PRICE"), QStringLiteral("1234"));
    EXPECT_EQ(valueOf(desc, "PLU_MG"), QStringLiteral("42"));
    EXPECT_EQ(valueOf(desc, "PLU_COMMODITY"), QStringLiteral("AB\rC"));
    EXPECT_EQ(valueOf(desc, "PLU_COMMFONTS"), QStringLiteral("3,0"));

    // The same desc and status are used again, still filled from record 1. The price and text must
    // come back empty rather than as 1234 and AB\rC, and PLU_MG must be read directly after the
    // status bytes.
    const RecordDecoder::Outcome outcome = decoder.AnalyseKVZPLU(second, desc, status);
    EXPECT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
    EXPECT_EQ(valueOf(desc, "PLU_NO"), QStringLiteral("8"));
    EXPECT_EQ(valueOf(desc, "PLU_PRICE"), QString());
    EXPECT_EQ(valueOf(desc, "PLU_COMMODITY"), QString());
    EXPECT_EQ(valueOf(desc, "PLU_MG"), QStringLiteral("43"));
}

TEST_F(Decoder, SecondStatusBlockSetsItemsThatGovernTheFieldsAfterIt)
{
    // The items have to be updated while the record is being read. S49 is bit 0 of status byte 6
    // (6*8+0+1), the first byte of the block, and it must be set before PLU_EXTRA is considered.
    // Otherwise 2A would be taken as the start of PLU_MG.
    pluDescriptor(kSmallPlu);
    // S26 (byte 3, bit 1) brings the block; its first byte sets S49, which
    // brings PLU_EXTRA.
    const QString record =
        head(1, QStringLiteral("0000020000")) + QStringLiteral("0100000000000080") + QStringLiteral("2A0001");
    EXPECT_TRUE(decoder.AnalyseKVZPLU(record, desc, status).ok());
    EXPECT_EQ(valueOf(desc, "PLU_STATUS2B"), QStringLiteral("0100000000000080"));
    EXPECT_EQ(itemValue(status, "S49"), 1);
    EXPECT_EQ(valueOf(desc, "PLU_EXTRA"), QStringLiteral("42"));
    EXPECT_EQ(valueOf(desc, "PLU_MG"), QStringLiteral("1"));
    // Bytes 11 and 12 of the block are not status bytes 6-10.
    EXPECT_EQ(itemValue(status, "S112"), 0);
}

TEST_F(Decoder, ItemsNoRecordBytesCarryStartClearForEveryRecord)
{
    pluDescriptor(kSmallPlu);
    // Every item starts set, so an item that reads 0 afterwards was cleared by the decoder. Byte 0
    // is 81, which sets S1 and S8 and clears S2. S26 is clear, so no second block brings S49, S88
    // or S100, and S17 to S24 have no byte in the record.
    for (auto& item : status.items)
        item.ItemValue = 1;
    EXPECT_TRUE(decoder.AnalyseKVZPLU(head(1, QStringLiteral("8100000000")) + QStringLiteral("0000") + QStringLiteral("0001"),
                                      desc, status).ok());
    EXPECT_EQ(itemValue(status, "S1"), 1);
    EXPECT_EQ(itemValue(status, "S8"), 1);
    EXPECT_EQ(itemValue(status, "S2"), 0);
    for (const char* name : {"S17", "S20", "S24", "S49", "S88", "S100"})
        EXPECT_EQ(itemValue(status, name), 0) << name;
}

TEST_F(Decoder, NutritionBlockTakesFourMoreBytesWhenItsFlagSaysSo)
{
    pluDescriptor(QStringLiteral("PLU_NO, 4, BCD, 0, , PLU_No, NUM\n"
                                 "PLU_LENGTH, 2, HEX, 0, , ,\n"
                                 "PLU_STATUS, 2, OTHER, 0, , PLU_STATUS, TXT\n"
                                 "PLU_STATUS2, 3, OTHER, 0, , PLU_STATUS2, TXT\n"
                                 "PLU_NUTRITION, 80, OTHER, 1, S1, PLU_Nutrition, TXT\n"
                                 "PLU_MG, 2, BCD, 0, , PLU_MG, NUM\n"));
    for (const bool longBlock : {false, true}) {
        // The eightieth byte is the flag: 00 ends the block at 80 bytes, and 08 adds four, for 84.
        // PLU_MG behind it proves the length: if the four bytes were not consumed, it would be
        // read from AABB instead of 0077.
        const QString block = QString(79 * 2, u'0') + (longBlock ? QStringLiteral("08AABBCCDD") : QStringLiteral("00"));
        const QString record = head(1, QStringLiteral("0100000000")) + block + QStringLiteral("0077");
        const RecordDecoder::Outcome outcome = decoder.AnalyseKVZPLU(record, desc, status);
        EXPECT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
        EXPECT_EQ(valueOf(desc, "PLU_NUTRITION"), block);
        EXPECT_EQ(valueOf(desc, "PLU_MG"), QStringLiteral("77")) << longBlock;
    }
}

// One record layout with its expected results. The barcode part is eight bytes: the flags, six
// data bytes and a closing byte for PLU_BARFLAG. It is empty when S1 is clear.
struct EanCase {
    const char* what;
    const char* statusBytes;  // S1: the barcode fields are present
    const char* barcode;      // flags byte and six data bytes
    const char* itemField;    // the record's own item-code field
    const char* flags;
    const char* ean;
    const char* itemCode;
};

// The expected EAN is the flags byte as two figures followed by the twelve data figures: 21 and
// 001234000007 give 21001234000007. When the record's own item code is zero, the first six data
// figures stand in for it with their leading zeros, here 001234. A non-zero one is kept and loses
// its leading zeros, so 0000004711 gives 4711. Flags of FF read as -1 but stay FF in the EAN.
const EanCase kEanCases[] = {
    {"barcode with flags", "0100000000", "2100123400000701", "0000000000", "21", "21001234000007", "001234"},
    {"leading zeros of the data stay", "0100000000", "0500000012345601", "0000000000", "5", "05000000123456", "000000"},
    {"no flags: FF", "0100000000", "FF12345678901201", "0000000000", "-1", "FF123456789012", "123456"},
    {"no barcode in the record", "0000000000", "", "0000000000", "", "", "000000"},
    {"the record's own item code stays", "0100000000", "2100123400000701", "0000004711", "21", "21001234000007",
     "4711"},
};

class EanData : public Decoder, public ::testing::WithParamInterface<EanCase> {};

TEST_P(EanData, FlagsDataAndItemCode)
{
    const EanCase& c = GetParam();
    pluDescriptor(QStringLiteral("PLU_NO, 4, BCD, 0, , PLU_No, NUM\n"
                                 "PLU_LENGTH, 2, HEX, 0, , ,\n"
                                 "PLU_STATUS, 2, OTHER, 0, , PLU_STATUS, TXT\n"
                                 "PLU_STATUS2, 3, OTHER, 0, , PLU_STATUS2, TXT\n"
                                 "PLU_EANFLAGS, 1, BCD, 1, S1, PLU_EANFLAGS, NUM\n"
                                 "PLU_EANDATA, 6, BCD, 1, S1, PLU_EANData, TXT\n"
                                 "PLU_BARFLAG, 1, HEX, 1, S1, , \n"
                                 "PLU_ITEMCODE, 5, BCD, 0, , PLU_ItemCode, TXT\n"));
    const QString record = head(3, QString::fromLatin1(c.statusBytes)) + QString::fromLatin1(c.barcode)
        + QString::fromLatin1(c.itemField);
    const RecordDecoder::Outcome outcome = decoder.AnalyseKVZPLU(record, desc, status);
    EXPECT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
    // Compared as std::string, so the table's const char* is matched by its characters and not by
    // its address.
    EXPECT_EQ(valueOf(desc, "PLU_EANFLAGS").toStdString(), c.flags);
    EXPECT_EQ(valueOf(desc, "PLU_EANDATA").toStdString(), c.ean);
    EXPECT_EQ(valueOf(desc, "PLU_ITEMCODE").toStdString(), c.itemCode);
}

INSTANTIATE_TEST_SUITE_P(Cases, EanData, ::testing::ValuesIn(kEanCases),
                         [](const ::testing::TestParamInfo<EanCase>& info) {
                             // Test names may hold only letters, figures and underscores and must
                             // be unique: "no flags: FF" becomes no_flags__FF. The cast is needed
                             // because std::isalnum is undefined for negative char values.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(Decoder, EveryCutOfARecordDecodesAsFarAsItGoes)
{
    pluDescriptor(kSmallPlu);
    // 32 bytes in all: 11 of head, 8 of second status block, 2 of price, 2 of PLU_MG and 9 of
    // text. The block is all zero, so S49 is clear and PLU_EXTRA takes no byte.
    const QString whole = head(7, QStringLiteral("0300020000")) + QStringLiteral("0000000000000000")
        + QStringLiteral("1234") + QStringLiteral("0042") + QStringLiteral("030241420D0001430C");
    ASSERT_TRUE(decoder.AnalyseKVZPLU(whole, desc, status).ok());
    // Steps of two figures cut between bytes, so each piece stays readable and must instead report
    // a problem. This includes the empty record and the cut after PLU_MG, where S2 still promises
    // a text.
    for (qsizetype cut = 0; cut < whole.size(); cut += 2) {
        const RecordDecoder::Outcome outcome = decoder.AnalyseKVZPLU(whole.left(cut), desc, status);
        EXPECT_TRUE(outcome.readable);
        EXPECT_FALSE(outcome.problems.isEmpty()) << "a record cut after " << cut / 2 << " bytes passed as whole";
    }
    // An odd number of figures or a character that is no hex figure: nothing
    // of the record is to be stored.
    EXPECT_FALSE(decoder.AnalyseKVZPLU(whole.left(11), desc, status).readable);
    // Figure 20 lies in the last status byte. The length stays even, so the Z alone makes the
    // record unreadable. The replacement works on a copy because replace() changes the string it
    // is called on.
    EXPECT_FALSE(decoder.AnalyseKVZPLU(QString(whole).replace(20, 1, u'Z'), desc, status).readable);
}

TEST_F(Decoder, TextBlockWhoseLengthPointsPastTheEndStopsThere)
{
    pluDescriptor(kSmallPlu);
    // Font 1, length FF, but only two text bytes follow.
    const QString record = head(7, QStringLiteral("0200000000")) + QStringLiteral("0042") + QStringLiteral("01FF4142");
    // Length FF asks for 255 bytes where two remain. The two are kept as text and the shortfall is
    // reported, while the record still counts as readable.
    const RecordDecoder::Outcome outcome = decoder.AnalyseKVZPLU(record, desc, status);
    EXPECT_TRUE(outcome.readable);
    EXPECT_FALSE(outcome.problems.isEmpty());
    EXPECT_EQ(valueOf(desc, "PLU_MG"), QStringLiteral("42"));
    EXPECT_EQ(valueOf(desc, "PLU_COMMODITY"), QStringLiteral("AB"));
}

TEST_F(Decoder, RecordsOfTheRecordBuilderComeBackAsTheirValues)
{
    zd::test::RecordsRoot r;
    r.setting(QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
    r.insert(QStringLiteral("MG"), {{"MG_No", 10}, {"DP_No", 1}, {"MG_Name", "Cheese"}, {"BarFormat", 0}});
    r.insert(QStringLiteral("PLU"), {{"PLU_No", 123456}, {"PLU_MG", 10}, {"PLU_UPrice", 12.5}, {"PLU_UBDate", 14},
                                     {"PLU_LBFormat1", 2}, {"PLU_BarFormat", 7}, {"PLU_ItemCode", "4711"},
                                     {"PLU_EANData", "21004711000001"}, {"PLU_Commodity", "Gouda\rold"},
                                     {"PLU_CommFonts", "3,5"}, {"PLU_Ingredient", "Milk"}, {"PLU_IngreFonts", "1"},
                                     {"Stat1_Ingredient", 1}, {"Stat1_SPMessage", 0}, {"Stat1_Unit", 1},
                                     {"PLU_MultiBar1", "M1"}, {"KVZBinData", ""}});
    PluRecordBuilder builder(r.db, r.text, r.reporter, r.root.path());
    ASSERT_TRUE(builder.CreatePLUData().ok());
    const QString record = r.record(123456);

    // The decoder gets the builder's own descriptor and status items, so both sides work from one
    // layout. The items here have names such as Stat1_Unit instead of the S numbers of the other
    // tests.
    PluStatusBytes decodedStatus;
    decodedStatus.items = builder.status().items;
    KVZDescTable table = builder.descriptor();
    const FieldCodec fieldCodec(r.text, CodecSettings{2, 0, -1});
    const RecordDecoder plu(fieldCodec);
    const RecordDecoder::Outcome outcome = plu.AnalyseKVZPLU(record, table, decodedStatus);
    EXPECT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
    EXPECT_EQ(valueOf(table, "PLU_NO"), QStringLiteral("123456"));
    EXPECT_EQ(valueOf(table, "PLU_UPRICE"), QStringLiteral("12.5"));
    EXPECT_EQ(valueOf(table, "PLU_UBDATE"), QStringLiteral("14"));
    EXPECT_EQ(valueOf(table, "PLU_MG"), QStringLiteral("10"));
    EXPECT_EQ(valueOf(table, "PLU_LBFORMAT1"), QStringLiteral("2"));
    EXPECT_EQ(valueOf(table, "PLU_EANDATA"), QStringLiteral("21004711000001"));
    // The EAN data would give 004711 as item code; 4711 shows that the record's own code took
    // precedence.
    EXPECT_EQ(valueOf(table, "PLU_ITEMCODE"), QStringLiteral("4711"));
    EXPECT_EQ(valueOf(table, "PLU_COMMODITY"), QStringLiteral("Gouda\rold"));
    EXPECT_EQ(valueOf(table, "PLU_COMMFONTS"), QStringLiteral("3,5"));
    EXPECT_EQ(valueOf(table, "PLU_INGREDIENT"), QStringLiteral("Milk"));
    EXPECT_EQ(valueOf(table, "PLU_SPMESSAGE"), QString());
    EXPECT_EQ(valueOf(table, "PLU_MULTIBAR1"), QStringLiteral("M1"));
    EXPECT_EQ(itemValue(decodedStatus, "Stat1_Unit"), 1);
    EXPECT_EQ(itemValue(decodedStatus, "Stat1_SPMessage"), 0);
}

TEST_F(Decoder, FixedRecordDecodesOnlyItsRowsOfPlacementZero)
{
    fixedDescriptor(QStringLiteral("NO, 4, BCD, 0, , No, NUM\n"
                                   "LEN, 2, HEX, 0, , ,\n"
                                   "STORED, 3, BCD, 1, , Stored, NUM\n"
                                   "VALUE, 2, HEX, 0, , Value, NUM\n"
                                   "FONTS, 0, ASCII, 1, , Fonts, TXT\n"
                                   "NAME, 10, ASCII_TXT, 0, , Name, TXT\n"
                                   "LAST, 1, HEX, 0, , Last, NUM\n"));
    // Row 2 is STORED, whose placement of 1 means it has no bytes in the record. Its value must
    // survive decoding, and VALUE must be read directly after LEN: 00FF gives 255.
    desc[2].FieldValue = QStringLiteral("kept");
    // The name block: font 4, two bytes "Hi", end 0C, padded to ten bytes.
    const QString record = QStringLiteral("00000012") + QStringLiteral("0014") + QStringLiteral("00FF")
        + QStringLiteral("040248690C0000000000") + QStringLiteral("07");
    const RecordDecoder::Outcome outcome = decoder.AnalyseScaleData(record, desc);
    EXPECT_TRUE(outcome.ok()) << outcome.problems.join(u'\n').toStdString();
    EXPECT_EQ(valueOf(desc, "NO"), QStringLiteral("12"));
    EXPECT_EQ(valueOf(desc, "STORED"), QStringLiteral("kept"));
    EXPECT_EQ(valueOf(desc, "VALUE"), QStringLiteral("255"));
    // FONTS also has placement 1, but it receives the font of the text block in the row after it.
    EXPECT_EQ(valueOf(desc, "FONTS"), QStringLiteral("4"));
    EXPECT_EQ(valueOf(desc, "NAME"), QStringLiteral("Hi"));
    EXPECT_EQ(valueOf(desc, "LAST"), QStringLiteral("7"));

    // Stored as: every row with a column, placement 0 or more and a value.
    const auto columns = RecordDecoder::storedColumns(desc);
    QStringList names;
    for (const auto& c : columns)
        names << c.column;
    EXPECT_EQ(names, QStringList({"No", "Stored", "Value", "Fonts", "Name", "Last"}));
}

TEST_F(Decoder, FixedTextFieldOnTheFirstRowStopsTheRecord)
{
    fixedDescriptor(QStringLiteral("NAME, 4, ASCII_TXT, 0, , Name, TXT\nVALUE, 1, HEX, 0, , Value, NUM\n"));
    // The record itself is well formed: font 00, length 01, "A" and 0C fill the four bytes of
    // NAME, and 05 is VALUE. The problem lies in the descriptor, where no row stands before NAME
    // to take its fonts.
    const RecordDecoder::Outcome outcome = decoder.AnalyseScaleData(QStringLiteral("0001410C05"), desc);
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.problems.join(u' ').contains(u"NAME"));
}

TEST(RecordKey, FiguresOfTheFirstEightCharacters)
{
    // Characters after the eighth do not count, so 001A is ignored. 999996 is still storable and
    // 999997 is not. Reading ends at the first character that is no decimal figure: 0012AB99 gives
    // 12, not 1299. An empty record gives 0.
    EXPECT_EQ(RecordDecoder::RecordKey(QStringLiteral("00999996001A")), 999996);
    EXPECT_TRUE(RecordDecoder::IsStorablePlu(QStringLiteral("00999996001A")));
    EXPECT_FALSE(RecordDecoder::IsStorablePlu(QStringLiteral("00999997001A")));
    EXPECT_FALSE(RecordDecoder::IsStorablePlu(QStringLiteral("00999999")));
    EXPECT_EQ(RecordDecoder::RecordKey(QStringLiteral("0012AB99")), 12);
    EXPECT_EQ(RecordDecoder::RecordKey(QString()), 0);
}

} // namespace
