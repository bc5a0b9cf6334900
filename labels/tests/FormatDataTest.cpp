// The label format data (file 34): field records byte for byte, whole
// records, the round trip of every type, the writer's refusals and the
// splitting of a file into records.
#include "labels/model/FormatData.h"
#include "labels/model/TextFiles.h"
#include "labels/tests/LabelFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

// Checks the format data codec at three levels: one field as a string of digits, a label as a
// header followed by its field records, and a file split into records. Field tests go through
// Placed and Encode with 125 mm per 1000 dots; record tests share a fixture that owns the tables
// and a document built from them, and the refusal tests add one bad value to it. Records hold
// millimetres but travel in dots, so round trips use values on the dot grid. Faults found in a
// record come back as values, while a refused export and an unreadable file go to the error
// reporter.
FieldRecord Placed(float x, float y, float width, float height, qint32 attribute = 112)
{
    FieldRecord r;
    r.bUsed = true;
    r.sngX = x;
    r.sngY = y;
    r.sngWidth = width;
    r.sngHeight = height;
    r.lAttribute = attribute;
    return r;
}

QString Encode(const FieldRecord& r, int type, const FontRows& fonts = TestFonts())
{
    // The encoder has filled error before the fallback text is put together, because C++17
    // evaluates the object of a member call before its arguments. A refusal thus comes back as a
    // string that matches no expected bytes and shows its reason in the failed comparison.
    QString error;
    return FormatData::EncodeFieldRecord(r, type, 125, fonts, &error).value_or(QStringLiteral("refused: ") + error);
}

TEST(FieldRecordBytes, AsTheScalesReadThem)
{
    // The expected strings read in groups of four digits: x, y, attribute word, height, width,
    // then what the type adds. At 8 dots per millimetre 10 mm is 0050, 5 mm is 0028, 8 mm is 0040
    // and 20 mm is 00A0. The default attribute 112 is 0070, print status 7; the angle sits in the
    // top two bits, 0x4000 for 90 degrees and 0xC000 for 270.
    FieldRecord logo = Placed(10, 5, 20, 8);
    logo.strLogoSize = QStringLiteral("2 - Large");
    // The far corner is written in place of the size: 2 + 10 = 12 mm gives 0060 and 3 + 4 = 7 mm
    // gives 0038. The thickness of 1 mm follows as 8 dots.
    FieldRecord line = Placed(2, 3, 10, 4);
    line.dblThickness = 1.0;
    FieldRecord picture = Placed(10, 5, 20, 8);
    picture.iImageNumber = 7;
    FieldRecord barcode = Placed(10, 5, 20, 8);
    // Values above 9 tell the two notations apart: the 13 figures of a barcode go out as 0D, the
    // 12 figures of the N1 field below as the decimal digits 12.
    barcode.iNumOfFigures = 13;
    FieldRecord text = Placed(10, 5, 20, 8);
    text.strFont[0] = QStringLiteral("F24x24");
    FieldRecord number = Placed(10, 5, 20, 8);
    number.strFont[0] = QStringLiteral("F16x32");
    number.iNumOfFigures = 12;
    const struct {
        const char* what;
        FieldRecord record;
        int type;
        const char* bytes;
    } cases[] = {
        {"B1 at 10, 5 mm, 20 x 8 mm, status 7", Placed(10, 5, 20, 8), B1, "00500028007000400" "0A00000"},
        {"turned 90 degrees, status 0", Placed(10, 5, 20, 8, 0x4000), B1, "005000284000004000A00000"},
        {"turned 270 degrees, status 7", Placed(10, 5, 20, 8, 0xC070), B1, "00500028C070004000A00000"},
        {"B2 logo number in decimal", logo, B2, "00500028007000400" "0A00200"},
        {"B3 travels by its corners", line, B3, "0010001800700060003800" "08"},
        {"B4 image number in decimal", picture, B4, "00500028007000400" "0A00007"},
        {"B5 figures in hexadecimal", barcode, B5, "00500028007000400" "0A0000D"},
        {"C1 font code and filler", text, C1, "00500028007000400" "0A00A000000"},
        {"C3 is 52 characters", text, C3, "00500028007000400" "0A00A000000000000000000000000000000"},
        {"C4 is 36 characters", text, C4, "00500028007000400" "0A00A00000000000000"},
        {"TEXT like C2", text, TEXT, "00500028007000400" "0A00A00"},
        {"N1 font and decimal figures, no size", number, N1, "0050002800700312"},
        {"a font not in the list goes out as 00", Placed(10, 5, 20, 8), C2, "00500028007000400" "0A00000"},
        {"a negative position as two's complement", Placed(-1, 5, 20, 8), B1, "FFF80028007000400" "0A00000"},
        {"a field not placed is all zero", FieldRecord{}, C3, "0000000000000000000000000000000000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encode(c.record, c.type), QString::fromLatin1(c.bytes)) << c.what;
}

TEST(FieldRecordBytes, ALineReadsBackItsSize)
{
    FieldRecord line = Placed(2, 3, 10, 4);
    // Half a millimetre is 4 dots. The size comes back as the difference of the corners, 96 - 16 =
    // 80 dots or 10 mm and 56 - 24 = 32 dots or 4 mm. Eighths are exact in binary, so the values
    // can be compared without a tolerance.
    line.dblThickness = 0.5;
    FieldRecord back;
    ASSERT_EQ(FormatData::DecodeFormatRecord(Encode(line, B3), back, B3, 125, TestFonts(), {}, nullptr),
              FormatData::Decoded::Placed);
    EXPECT_EQ(back.sngWidth, 10.0f);
    EXPECT_EQ(back.sngHeight, 4.0f);
    EXPECT_EQ(back.dblThickness, 0.5);
}

TEST(FieldRecordBytes, DecodingRules)
{
    const FontRows fonts = TestFonts();
    // One record is carried through the calls below, so their order matters: a later check also
    // sees what the earlier calls left in it.
    FieldRecord r = Placed(1, 1, 1, 1);
    r.strText[0] = QStringLiteral("kept");
    std::vector<BadCharacters> problems;
    // All zero: only the placement goes.
    EXPECT_EQ(FormatData::DecodeFormatRecord(QString(24, u'0'), r, C2, 125, fonts, {}, &problems),
              FormatData::Decoded::NotPlaced);
    EXPECT_FALSE(r.bUsed);
    EXPECT_EQ(r.strText[0], "kept");
    // The wrong length leaves the record as it was.
    EXPECT_EQ(FormatData::DecodeFormatRecord(QString(23, u'1'), r, C2, 125, fonts, {}, &problems),
              FormatData::Decoded::WrongLength);
    // x is still the 1 mm from the start, which also shows that the all-zero record before did not
    // write its zero position.
    EXPECT_EQ(r.sngX, 1.0f);
    // A width and height of 0 on a placed field become 10 and 5 mm.
    EXPECT_EQ(FormatData::DecodeFormatRecord(QStringLiteral("0050002800700000000001000000"), r, C1, 125, fonts, {},
                                             &problems),
              FormatData::Decoded::Placed);
    EXPECT_EQ(r.sngWidth, 10.0f);
    EXPECT_EQ(r.sngHeight, 5.0f);
    EXPECT_EQ(r.strFont[0], "F12x24");
    EXPECT_EQ(r.strText[0], ""); // replaced in full
    EXPECT_TRUE(problems.empty());
    // An N1 field turned 0 with status 0 is still placed; no figures count 10.
    EXPECT_EQ(FormatData::DecodeFormatRecord(QStringLiteral("0050002800000100"), r, N1, 125, fonts, {}, &problems),
              FormatData::Decoded::Placed);
    // The attribute word is 0000 here, so placement cannot be judged by it; the position alone
    // makes the record differ from an all-zero one.
    EXPECT_TRUE(r.bUsed);
    EXPECT_EQ(r.iNumOfFigures, 10);
    EXPECT_EQ(r.sngWidth, 15.0f); // 12 dots x 10
    EXPECT_EQ(r.sngHeight, 3.0f);
    // Characters that are no digits are named.
    EXPECT_EQ(FormatData::DecodeFormatRecord(QStringLiteral("00G0002800700040000A0000"), r, B1, 125, fonts, {},
                                             &problems),
              FormatData::Decoded::Placed);
    // The fault names the whole four-digit number, counted from 1, and not just the G. The field
    // still counts as placed, so a caller has to look at this list to learn of the damage.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].from, 1);
    EXPECT_EQ(problems[0].to, 4);
    EXPECT_EQ(problems[0].text, "00G0");
}

// Members are built in the order they are declared. doc is made from tables, so tables must stay
// in front of it; at the end doc is destroyed first, while its tables still exist.
class FormatRecords : public ::testing::Test {
protected:
    // EXPECT is used because a googletest ASSERT returns without a value and would not compile in
    // a function that returns a string. After a refusal the test goes on with an empty record.
    QString record(const LabelDocument& d)
    {
        QString error;
        const auto r = FormatData::EncodeFormatRecord(d, &error);
        EXPECT_TRUE(r) << error.toStdString();
        return r.value_or(QString());
    }

    Tables tables;
    std::unique_ptr<LabelDocument> doc = tables.newDocument();
    QTemporaryDir dir;
};

// The header holds 0000, the format number 0001, the length 00BA, the label's width 01B8 and
// height 0190, and 0002. The length counts bytes of two characters and includes the header, so the
// record has 372 characters.
TEST_F(FormatRecords, AnEmptyLabelIsItsHeaderAndZeros)
{
    // 348 characters of fields: 174 bytes + 12 = 186 = 00BA; 55 x 50 mm = 440 x 400 dots.
    const QString r = record(*doc);
    EXPECT_EQ(r.left(24), "0000000100BA01B801900002");
    EXPECT_EQ(r.size(), 2 * 186);
    EXPECT_EQ(r.mid(24).count(u'0'), r.size() - 24);

    auto back = tables.newDocument();
    // A field is placed first so that the import has something to clear.
    back->ToggleField(kFrame);
    EXPECT_TRUE(FormatData::ImportFormatData(*back, r).empty());
    for (int i = 0; i < back->FieldCount(); ++i)
        EXPECT_FALSE(back->Field(i).bUsed) << i;
}

// Every type placed with the members its record carries, on the dot grid
// and inside the label: export, import into a new document, equal records.
TEST_F(FormatRecords, ExportThenImportGivesEqualRecordsForEveryType)
{
    std::vector<FieldRecord> expected(static_cast<size_t>(doc->FieldCount()));
    auto set = [&](int slot, FieldRecord r) {
        expected[static_cast<size_t>(slot)] = r;
        doc->SetField(slot, r);
    };
    // 20.125 mm is 161 dots, a size off the whole millimetre but on the dot grid. A value between
    // two dots would come back rounded and no longer equal.
    FieldRecord r = Placed(1, 1, 20.125f, 10);
    r.iReserved = 0;
    set(kFrame, r);
    r = Placed(12, 30, 10, 10, 0x4030); // turned 90 degrees: the box starts at x - height
    r.strLogoSize = QStringLiteral("2 - Large");
    set(kLogo, r);
    r = Placed(2, 20, 30, 1);
    r.dblThickness = 0.375;
    set(kLine, r);
    // At 180 degrees the box runs left and down from the anchor, from 35 to 45 mm across, so it
    // stays on the label.
    r = Placed(45, 40, 10, 10, 0x8070);
    r.iImageNumber = 42;
    set(kPicture, r);
    r = Placed(5, 2, 30, 10);
    r.iNumOfFigures = 13;
    set(kBarcode, r);
    const int fontTypes[] = {kCode, kGroup, kName, kDate, kText1, kShop};
    // Rows 4 mm apart and 3 mm high do not overlap; the last starts at 32 mm and ends at 35 mm.
    float y = 12;
    for (int slot : fontTypes) {
        r = Placed(2, y, 20, 3, 0x0050);
        r.strFont[0] = QStringLiteral("F24x24");
        set(slot, r);
        y += 4;
    }
    // An N1 record carries no size, so the one given here must be what the decoder works out: 6
    // figures of 12 dots are 72 dots or 9 mm, and 24 dots are 3 mm.
    r = Placed(30, 8, 9, 3, 0); // an N1 field turned 0 with print status 0
    r.strFont[0] = QStringLiteral("F12x24");
    r.iNumOfFigures = 6;
    set(kPrice, r);
    doc->SetFormatNo(42);

    auto back = tables.newDocument();
    // The target starts with an old text line and a set modified flag, so that the checks below
    // show the import clearing both.
    FieldRecord stale = back->Field(kText1);
    stale.iLineCount = 1;
    stale.strText[0] = QStringLiteral("old");
    back->SetField(kText1, stale);
    back->SetModifiedFlag();
    EXPECT_TRUE(FormatData::ImportFormatData(*back, record(*doc)).empty());
    EXPECT_EQ(back->FormatNo(), 42);
    EXPECT_EQ(back->HoriRulerWidth(), 55);
    EXPECT_EQ(back->VertRulerHeight(), 50);
    EXPECT_FALSE(back->IsModified());
    EXPECT_EQ(back->Selected(), -1);
    for (int i = 0; i < back->FieldCount(); ++i) {
        // An all-zero record takes away just the placement and leaves the target's other values,
        // so an unplaced slot need not equal the default record in expected.
        if (!expected[static_cast<size_t>(i)].bUsed)
            continue;
        EXPECT_TRUE(FieldRecordsEqual(back->Field(i), expected[static_cast<size_t>(i)]))
            << "slot " << i << " " << tables.fields.at(i).name.toStdString();
    }
    EXPECT_EQ(back->Field(kText1).strText[0], ""); // lines come with the text data
}

TEST_F(FormatRecords, SizesAreInTheDotsOfTheDocumentsModel)
{
    doc->SetScaleModelIndex(2); // 100 mm per 1000 dots
    doc->SetLabelSize(60, 40);
    doc->SetField(kFrame, Placed(10, 5, 20, 8));
    const QString r = record(*doc);
    // At 10 dots per millimetre 60 x 40 mm is 600 x 400 dots, 0258 and 0190. In the field below,
    // the 20 mm width is 200 dots or 00C8.
    EXPECT_EQ(r.mid(12, 8), "02580190");
    EXPECT_EQ(r.mid(24, 24), "006400320070005000C80000");
    auto back = tables.newDocument();
    // The model is set before the import because dots become millimetres through it; at 8 dots per
    // millimetre the 600 dots would be 75 mm.
    back->SetScaleModelIndex(2);
    FormatData::ImportFormatData(*back, r);
    EXPECT_EQ(back->HoriRulerWidth(), 60);
    EXPECT_EQ(back->Field(kFrame).sngWidth, 20.0f);
}

TEST_F(FormatRecords, ARecordOneCharacterShortKeepsOnlyItsFormatNumberAndSaysWhy)
{
    doc->SetFormatNo(9);
    doc->SetField(kFrame, Placed(10, 5, 20, 8));
    const QString r = record(*doc);
    auto back = tables.newDocument();
    const int reports = tables.reporter.reportCount();
    const std::vector<FormatFault> faults = FormatData::ImportFormatData(*back, r.left(r.size() - 1));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].key, "msgFormatFaultLength");
    EXPECT_EQ(faults[0].formatNo, "9");
    // The arguments are the length field as it stands, the characters it calls for and the
    // characters found: 00BA, 372 and 371.
    EXPECT_EQ(faults[0].args, (QStringList{r.mid(8, 4), QString::number(r.size()), QString::number(r.size() - 1)}));
    EXPECT_EQ(back->FormatNo(), 9);
    // Just the last character is missing, so the Frame's own record is whole, yet it is not read:
    // a wrong length rules out the fields together.
    EXPECT_FALSE(back->Field(kFrame).bUsed);
    // The window says it, once for the whole file.
    EXPECT_EQ(tables.reporter.reportCount(), reports);
}

TEST_F(FormatRecords, ARecordOfAnotherFieldListIsReadAsFarAsItGoesAndReported)
{
    doc->SetField(kFrame, Placed(10, 5, 20, 8));
    QString r = record(*doc);
    // Only the first two field records: the other slots stay as they were.
    QString shorter = r.left(24 + 48);
    // The header and two field records are 72 characters, 36 bytes or 0024. With the old length
    // the import would stop at the length fault and not get as far as counting fields.
    shorter.replace(8, 4, QStringLiteral("0024"));
    auto back = tables.newDocument();
    const std::vector<FormatFault> faults = FormatData::ImportFormatData(*back, shorter);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].key, "msgFormatFaultFieldsMissing");
    EXPECT_EQ(faults[0].args, (QStringList{"2", QString::number(back->FieldCount())}));
    EXPECT_TRUE(back->Field(kFrame).bUsed);
}

struct Refusal {
    const char* what;
    std::function<void(LabelDocument&)> change;
    const char* named; // the message names the slot and the value
};

// A case starts from a fresh valid document with a temporary directory of its own, so its one
// change is what causes the refusal.
class FormatRefusals : public FormatRecords, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FormatRefusals, ValuesThatDoNotFitAreRefusedByName)
{
    GetParam().change(*doc);
    QString error;
    EXPECT_FALSE(FormatData::EncodeFormatRecord(*doc, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().named))) << error.toStdString();

    // The export leaves the file that was there and reports the refusal.
    const QString file = dir.filePath(QStringLiteral("format.dat"));
    // The file gets known contents and is closed before the export. Reading them back unchanged
    // shows that the refusal comes before the file is truncated.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();
    const int reports = tables.reporter.reportCount();
    EXPECT_FALSE(FormatData::ExportFormatData(*doc, file));
    EXPECT_EQ(tables.reporter.reportCount(), reports + 1);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old\r\n"));
}

// The limits follow from the width of the data fields. Image number, logo number and N1 figures
// have two decimal digits; barcode figures and font code have one byte, which 300 and 12C, the
// same number, exceed. 5000 mm is 40000 dots, above the 32767 of a signed 16-bit number, and
// 0x10070 is 65648, above 65535. The -5 goes in through the property change, which lets it pass,
// so the writer has to stop it.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatRefusals,
    ::testing::Values(
        Refusal{"format number 0", [](LabelDocument& d) { d.SetFormatNo(0); }, "format number 0"},
        Refusal{"format number 100", [](LabelDocument& d) { d.SetFormatNo(100); }, "format number 100"},
        Refusal{"format number -5", [](LabelDocument& d) { d.PropertyChanged(6, QStringLiteral("-5")); },
                "format number -5"},
        Refusal{"image number 100",
                [](LabelDocument& d) {
                    // The record is set directly because the property change would cut an image
                    // number to 99, and the writer's own check would not be reached.
                    FieldRecord r = Placed(10, 10, 5, 5);
                    r.iImageNumber = 100;
                    d.SetField(kPicture, r);
                },
                "Slot 3 (Picture): the image number 100"},
        Refusal{"barcode figures 300",
                [](LabelDocument& d) {
                    FieldRecord r = Placed(10, 10, 5, 5);
                    r.iNumOfFigures = 300;
                    d.SetField(kBarcode, r);
                },
                "Slot 4 (Barcode): the number of figures 300"},
        Refusal{"number figures 100",
                [](LabelDocument& d) {
                    // 100 figures would fit the one byte of a barcode; it is the two decimal
                    // digits of the N1 field that make them too many.
                    FieldRecord r = Placed(10, 10, 5, 5);
                    r.iNumOfFigures = 100;
                    d.SetField(kPrice, r);
                },
                "Slot 9 (Price): the number of figures 100"},
        Refusal{"logo number not whole",
                [](LabelDocument& d) {
                    FieldRecord r = Placed(10, 10, 5, 5);
                    r.strLogoSize = QStringLiteral("1.5 - Odd");
                    d.SetField(kLogo, r);
                },
                "Slot 1 (Logo): the logo size \"1.5 - Odd\""},
        Refusal{"logo number above 99",
                [](LabelDocument& d) {
                    FieldRecord r = Placed(10, 10, 5, 5);
                    r.strLogoSize = QStringLiteral("120 - Huge");
                    d.SetField(kLogo, r);
                },
                "the logo number 120"},
        Refusal{"font code beyond one byte",
                [](LabelDocument& d) {
                    FieldRecord r = Placed(10, 10, 5, 5);
                    r.strFont[0] = QStringLiteral("Huge");
                    d.SetField(kGroup, r);
                },
                "Slot 6 (Group): the font Huge has the code 12C"},
        Refusal{"a position beyond 16 bits of dots",
                [](LabelDocument& d) { d.SetField(kFrame, Placed(5000, 10, 5, 5)); }, "the x in dots 40000"},
        Refusal{"an attribute word beyond 16 bits",
                [](LabelDocument& d) { d.SetField(kFrame, Placed(10, 10, 5, 5, 0x10070)); }, "attribute word 65648"}),
    [](const auto& info) { return zd::tagcraft::test::CaseName(info.param.what); });

// The line end belongs to the file and not to the record: the encoder's string has none, and the
// length field does not count it.
TEST_F(FormatRecords, ExportWritesTheRecordAndOneLineEnd)
{
    const QString file = dir.filePath(QStringLiteral("format.dat"));
    ASSERT_TRUE(FormatData::ExportFormatData(*doc, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()), record(*doc) + QStringLiteral("\r\n"));
}

struct SplitCase {
    const char* what;
    QString data;
    QStringList records;
    const char* problem; // the key of the fault that ended the walk, or nullptr
};

TEST(FormatFileSplit, WalksByTheLengthFieldsAndAlwaysEnds)
{
    // The length field counts bytes with the header included, so 000E means 28 characters. It also
    // moves the walk on: a length of 0 would leave the walk where it is for good, so a value below
    // the header's 12 bytes stops it with a fault.
    const QString one = QStringLiteral("00000001000E01B8019000020000"); // 14 bytes
    const QString two = QStringLiteral("00000002000C01B801900002");     // header only
    // What remains after the last whole record is a cut record from 15 characters on, and trailing
    // characters below that. The cut record is handed over without a fault here, since the import
    // finds the wrong length itself.
    const SplitCase cases[] = {
        {"nothing", QString(), {}, nullptr},
        {"two records", one + two, {one, two}, nullptr},
        {"a length field of 0", one + QStringLiteral("0000000300000000000000000"), {one}, "msgFormatFaultShortLength"},
        {"a length field below the header", QStringLiteral("000000010005") + QString(12, u'0'), {},
         "msgFormatFaultShortLength"},
        {"a record cut short ends the walk as the last record", one + two.left(20), {one, two.left(20)}, nullptr},
        {"fifteen characters are a record", one + two.left(15), {one, two.left(15)}, nullptr},
        {"fourteen are too few", one + two.left(14), {one}, "msgFormatFaultTrailing"},
        {"a length field that is no number", QStringLiteral("00000001ZZZZ01B801900002"), {},
         "msgFormatFaultShortLength"},
        {"characters too few for a header", one + QStringLiteral("00000"), {one}, "msgFormatFaultTrailing"},
    };
    for (const SplitCase& c : cases) {
        const FormatData::Records r = FormatData::SplitFormatRecords(c.data);
        EXPECT_EQ(r.records, c.records) << c.what;
        // This has to be an ASSERT: once it holds, a stop goes with a key that is not null, and
        // the block below can use both.
        ASSERT_EQ(r.stop.has_value(), c.problem != nullptr) << c.what;
        if (r.stop) {
            EXPECT_EQ(r.stop->key, QString::fromLatin1(c.problem)) << c.what;
            // Records are counted from 1, so the fault names the one after those already split
            // off.
            EXPECT_EQ(r.stop->record, c.records.size() + 1) << c.what;
        }
    }
}

TEST(FormatFileSplit, AFileOfLinesOrE2)
{
    QTemporaryDir dir;
    // The QFile closes in its destructor when the lambda returns, so the bytes are in the file
    // before the reader opens it.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    ErrorReporter reporter;
    EXPECT_TRUE(FormatData::ReadFormatFile(write("e2", "E2\r\n"), &reporter).records.isEmpty());
    EXPECT_TRUE(FormatData::ReadFormatFile(write("blank", "  \r\n"), &reporter).records.isEmpty());
    EXPECT_EQ(reporter.reportCount(), 0);
    // The line end falls in the middle of the record and has to go before the split, or its two
    // characters would count towards the length.
    const auto r = FormatData::ReadFormatFile(write("split", "00000001000C01B8\r\n01900002\r\n"), &reporter);
    EXPECT_EQ(r.records, QStringList{"00000001000C01B801900002"});
    // A record that claims more than the file holds is what there is of it.
    const auto cut = FormatData::ReadFormatFile(write("cut", "00000001009901B801900002\r\n"), &reporter);
    EXPECT_EQ(cut.records, QStringList{"00000001009901B801900002"});
    EXPECT_FALSE(cut.stop.has_value());
    // Only a file that cannot be read is reported by the reader itself.
    EXPECT_EQ(reporter.reportCount(), 0);
    FormatData::ReadFormatFile(dir.filePath(QStringLiteral("missing.dat")), &reporter);
    EXPECT_EQ(reporter.reportCount(), 1);
}

} // namespace
