// The key sheet: its millimetre geometry, the text of each key in its
// three forms, what is drawn where (on a recording device), the image file
// and the output resolution.
#include "keylayouts/model/KeySheet.h"
#include "keylayouts/tests/PadmapFixture.h"
#include "keylayouts/tests/RecordingDevice.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {

using namespace padmaptest;
using zd::padmap::KeyLayout;
using zd::padmap::KeySheet;
using Box = zd::padmap::KeySheet::Box;
using KeyRow = zd::padmap::KeySheet::KeyRow;

// Three keys of 20 by 15 mm in each of two rows, with 2 mm between them. The defaults count from
// the top left corner along the rows. A value of keys below 3 x 2 leaves places at the end of the
// sheet without a number.
KeyLayout ThreeByTwo(int start = 2, int direction = 1, int keys = 6)
{
    KeyLayout l;
    l.keyCount = keys;
    l.keysPerRow = 3;
    l.rows = 2;
    l.keyWidth = 20;
    l.keyHeight = 15;
    l.xInterval = 2;
    l.yInterval = 2;
    l.startPoint = start;
    l.drawDirection = direction;
    return l;
}

TEST(KeySheetGeometry, FrameTabAndKeysInMillimetres)
{
    // The frame holds one interval more than it has keys in each direction: 3 x 20 + 4 x 2 = 68
    // across and 2 x 15 + 3 x 2 = 36 down.
    const KeySheet::Geometry g = KeySheet::layout(ThreeByTwo());
    EXPECT_FLOAT_EQ(g.width, 68);
    EXPECT_FLOAT_EQ(g.height, 36);
    // A Box is left, top, right, bottom. The frame keeps 10 mm from the sheet's edges, so it ends
    // at 10 + 68 = 78 and 10 + 36 = 46.
    EXPECT_EQ(g.frame, (Box{10, 10, 78, 46}));
    // The tab hangs from the frame's lower edge and is centred under it: (24 + 64) / 2 and (10 +
    // 78) / 2 are both 44.
    EXPECT_EQ(g.tab, (Box{24, 46, 64, 54}));
    ASSERT_EQ(g.keys.size(), 6u);
    // Keys are stored row by row, and the step is a key plus an interval: 12 + 20 + 2 = 34 across
    // and 12 + 15 + 2 = 29 down. Index 3 is therefore the first key of the second row.
    EXPECT_EQ(g.keys[0], (Box{12, 12, 32, 27}));
    EXPECT_EQ(g.keys[1], (Box{34, 12, 54, 27}));
    EXPECT_EQ(g.keys[3], (Box{12, 29, 32, 44}));
    // The last key of a row ends one interval before the frame.
    EXPECT_FLOAT_EQ(g.keys[2].right, 76);
    EXPECT_FLOAT_EQ(g.keys[5].bottom, 44);
    // The margin of 10 mm is kept to the right of the frame and below the tab: 78 + 10 = 88 and 54
    // + 10 = 64.
    EXPECT_EQ(g.extent(), QSizeF(88, 64));
}

TEST(KeySheetGeometry, KeyNumbersFollowTheStartCornerAndDirection)
{
    // The numbers are listed by place, row by row from the top left, wherever the counting starts.
    // Start 1 is the bottom left corner, 2 the top left and 3 the top right; direction 0 counts
    // along the columns, 1 along the rows. For start 1 upwards the bottom left place (index 3)
    // gets 1, the place above it 2, and the next column goes on with 3.
    const struct {
        const char* name;
        KeyLayout layout;
        std::vector<int> numbers;
    } cases[] = {
        {"start 1 upwards", ThreeByTwo(1, 0), {2, 4, 6, 1, 3, 5}},
        {"start 3 leftwards", ThreeByTwo(3, 1), {3, 2, 1, 6, 5, 4}},
        {"start 2 rightwards", ThreeByTwo(2, 1), {1, 2, 3, 4, 5, 6}},
        {"five keys of six: the last place stays empty", ThreeByTwo(1, 1, 5), {4, 5, 6, 1, 2}},
        {"a start corner outside 1 to 4 has no texts", ThreeByTwo(7, 1), {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const KeySheet::Geometry g = KeySheet::layout(c.layout);
        // With five keys the list is cut by place and not by number: the sixth place would have
        // been key 3, so 3 is missing while 6 is still there.
        EXPECT_EQ(g.keyNumbers, c.numbers) << c.name;
        // The outlines do not depend on the key count, so keyNumbers can be shorter than keys.
        // Code that walks the keys must check the index before it reads a number.
        EXPECT_EQ(g.keys.size(), 6u) << c.name;
    }
    // A sheet with more rows than keys per row would show the two being mixed up. Counting down
    // columns of four gives 1 to 4 on the left and 5 to 8 on the right, so each row reads n, n +
    // 4.
    KeyLayout tall;
    tall.keyCount = 8;
    tall.keysPerRow = 2;
    tall.rows = 4;
    tall.startPoint = 2;
    tall.drawDirection = 0;
    EXPECT_EQ(KeySheet::layout(tall).keyNumbers, (std::vector<int>{1, 5, 2, 6, 3, 7, 4, 8}));
}

TEST(KeySheetTexts, TheThreeForms)
{
    // A KeyRow is the switch number first, then the name; both are texts, so swapping them would
    // still compile.
    const std::vector<KeyRow> rows = {{QStringLiteral("1234"), QStringLiteral("APPLE")},
                                      {QStringLiteral("77"), QStringLiteral("PEAR")}};
    const struct {
        const char* name;
        std::vector<KeyRow> rows;
        bool onlyNames, switchNumbers;
        const char* text;
    } cases[] = {
        {"number and counted names", rows, false, false, "5\r\n1.APPLE\r\n2.PEAR\r\n"},
        {"switch numbers", rows, false, true, "1234\r\nAPPLE\r\n77\r\nPEAR\r\n"},
        {"names only", rows, true, false, "APPLE\r\nPEAR\r\n"},
        {"names only wins", rows, true, true, "APPLE\r\nPEAR\r\n"},
        {"a free key shows its number", {}, false, false, "5\r\n"},
        {"a free key is blank with switch numbers", {}, false, true, ""},
        {"a free key is blank with names only", {}, true, false, ""},
        {"a NULL name adds only the line end", {{QStringLiteral("9"), QString()}}, false, false, "5\r\n1.\r\n"},
    };
    for (const auto& c : cases) {
        // The braces fill the options in the order onlyNames, switchNumbers.
        EXPECT_EQ(KeySheet::GetPDMPageText(5, c.rows, {c.onlyNames, c.switchNumbers}), QString::fromLatin1(c.text))
            << c.name;
    }
}

class KeySheetTest : public PadmapTest {};

TEST_F(KeySheetTest, AllKeysOfTheScaleComeFromOneQueryInKeyOrder)
{
    const QString ip = QStringLiteral("10.0.0.5");
    // 517 = 2 x 256 + 5 is key 5 on the third page, so it belongs to the same entry as key 5. It
    // is stored first, so rows taken in order of insertion would put VOID before APPLE.
    AddKey(ip, 517, 20, QStringLiteral("VOID"), 1);
    AddKey(ip, 5, 1234, QStringLiteral("APPLE"));
    AddKey(ip, 6, 77, QStringLiteral("PEAR"));
    // The same key number on another scale would give key 5 a third row if the address were not
    // part of the query.
    AddKey(QStringLiteral("10.0.0.6"), 5, 1, QStringLiteral("OTHER"));
    const auto keys = KeySheet::readKeys(Open(), ip);
    EXPECT_EQ(keys.size(), 2);
    ASSERT_EQ(keys.value(5).size(), 2u);
    EXPECT_EQ(keys.value(5)[0].name, QStringLiteral("APPLE"));
    EXPECT_EQ(keys.value(5)[1].keySwitch, QStringLiteral("20"));
    // A key on pages 1 and 3 counts its rows: "1." and "2.".
    EXPECT_EQ(KeySheet::GetPDMPageText(5, keys.value(5), {}), QStringLiteral("5\r\n1.APPLE\r\n2.VOID\r\n"));
}

TEST(KeySheetDrawing, FrameTabKeysAndTextsAtTheirPlaces)
{
    // Fonts need an application object, and this test has no fixture whose SetUp would make one.
    zd::test::ensureApp();
    RecordingDevice device;
    QHash<int, std::vector<KeyRow>> keys;
    keys[4] = {{QStringLiteral("1234"), QStringLiteral("APPLE")}, {QStringLiteral("20"), QStringLiteral("VOID")}};
    keys[1] = {{QStringLiteral("77"), QStringLiteral("PEAR")}};
    const KeySheet::Geometry g = KeySheet::layout(ThreeByTwo(1, 1, 5));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    font.setBold(true);
    {
        // The painter has its own block so that painting has ended before the records are read.
        QPainter painter(&device);
        KeySheet::draw(painter, g, keys, {}, font);
    }
    // 0.3 mm is three dots of the recording device, far less than the 2 mm between keys, so a
    // neighbouring key cannot pass as the right one.
    const auto near = [](const QRectF& a, const QRectF& b) {
        // Outlines are drawn on their edge; the pen adds half its width.
        return std::abs(a.left() - b.left()) < 0.3 && std::abs(a.top() - b.top()) < 0.3 &&
               std::abs(a.right() - b.right()) < 0.3 && std::abs(a.bottom() - b.bottom()) < 0.3;
    };
    const auto rects = device.ofKind(Painted::Rect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(near(rects[0].mm, QRectF(QPointF(10, 10), QPointF(78, 46)))) << rects[0].mm.x();
    EXPECT_EQ(rects[0].brush.style(), Qt::NoBrush);
    EXPECT_TRUE(near(rects[1].mm, QRectF(QPointF(24, 46), QPointF(64, 54))));
    EXPECT_EQ(rects[1].brush.color(), QColor(128, 128, 128));
    // In Qt a pen of width 0 is one dot wide at any resolution, so the frame must have a real
    // width to look the same on paper and in the image.
    EXPECT_GT(rects[0].pen.widthF(), 0.0);

    // Six rounded outlines, the last one too, though the layout has 5 keys.
    const auto outlines = device.ofKind(Painted::Path);
    ASSERT_EQ(outlines.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(near(outlines[i].mm, g.keys[i].rect())) << i;
    EXPECT_LT(outlines[0].pen.widthF(), rects[0].pen.widthF());

    // Start corner 1 along the rows: the top left place shows key 4.
    EXPECT_EQ(device.textsIn(g.keys[0].rect()), QStringList({"4", "1.APPLE", "2.VOID"}));
    EXPECT_EQ(device.textsIn(g.keys[3].rect()), QStringList({"1", "1.PEAR"}));
    EXPECT_EQ(device.textsIn(g.keys[4].rect()), QStringList({"2"}));
    // The sixth place has an outline but no number, and so no text.
    EXPECT_TRUE(device.textsIn(g.keys[5].rect()).isEmpty());
    for (const Painted& text : device.ofKind(Painted::Text)) {
        EXPECT_EQ(text.font.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_TRUE(text.font.bold());
    }
}

TEST(KeySheetImage, TheFileNameNeedsADottedAddress)
{
    EXPECT_EQ(KeySheet::imagePath(QStringLiteral("/scales/bin"), QStringLiteral("10.0.0.5")),
              QStringLiteral("/scales/bin/10.0.0.5_PDM.tif"));
    // The address becomes part of a file name. The samples cover path separators, a missing part,
    // an empty text, a part above 255 and a leading zero.
    for (const char* bad : {"../../x", "10.0.0", "10.0.0.5/..", "", "10.0.0.256", "010.0.0.5"})
        EXPECT_FALSE(KeySheet::imagePath(QStringLiteral("/scales/bin"), QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(KeySheetImage, TheResolutionIsCappedAt600)
{
    // Values up to the cap pass through unchanged, 0 included, so a caller must not expect a
    // default in its place.
    const struct {
        int device, output;
    } cases[] = {{1200, 600}, {600, 600}, {300, 300}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(KeySheet::outputResolution(c.device), c.output) << c.device;
}

TEST_F(KeySheetTest, TheImageIsAGreyTiffOfTheSheet)
{
    const QString path = root.file(QStringLiteral("bin/10.0.0.5_PDM.tif"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These bytes are no image, so reading a TIFF from this path further down shows that the old
    // content was replaced.
    old.write("an older sheet");
    old.close();
    QString error;
    ASSERT_TRUE(KeySheet::writeImage(path, 100, KeySheet::layout(ThreeByTwo()), {}, {}, QFont(), &error))
        << error.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("tiff"));
    // The size expected below is rounded up to whole dots: 88 / 25.4 x 100 = 346.46 gives 347, and
    // 64 / 25.4 x 100 = 251.97 gives 252.
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    // 88 x 64 mm at 100 dots per inch.
    EXPECT_EQ(image.size(), QSize(347, 252));
    // 100 dots per inch / 0.0254 m = 3937 dots per metre.
    EXPECT_NEAR(image.dotsPerMeterX(), 3937, 1);
    // White paper, a black frame edge at 10 mm, the grey tab under it.
    EXPECT_EQ(qGray(image.pixel(5, 5)), 255);
    // Column 100 is 25.4 mm, between the frame's sides at 10 and 78, and row 39 is its top edge.
    // The limit of 100 instead of 0 leaves room for an edge that is smoothed over neighbouring
    // dots.
    EXPECT_LT(qGray(image.pixel(100, qRound(10 * 100 / 25.4))), 100);
    // The middle of the tab, 44 mm across and 50 mm down, is pixel 173, 197.
    EXPECT_NEAR(qGray(image.pixel(qRound(44 * 100 / 25.4), qRound(50 * 100 / 25.4))), 128, 3);
}

} // namespace
