// The key table of a scale: what it loads from PADMAP, the captions of the
// grid, the layout of a scale, and SavePDMTable's rows.
#include "keylayouts/model/KeyTable.h"
#include "keylayouts/model/KeyWriters.h"
#include "keylayouts/tests/PadmapFixture.h"

namespace {

using namespace padmaptest;
using zd::padmap::KeyCaption;
using zd::padmap::KeyEntry;
using zd::padmap::KeyLayout;
using zd::padmap::KeyTable;
using zd::padmap::KeyWriters;

const QString kIp = QStringLiteral("10.0.0.5");

class KeyTableTest : public PadmapTest {};

TEST_F(KeyTableTest, TheLayoutOfAScaleComesFromItsRow)
{
    // After the id come 12 keys per row, 4 rows, start corner 1 and direction 2. Keys is -1, which
    // the fixture stores as 12 x 4 = 48, and the character limit is 0.
    AddLayout(3, 12, 4, 1, 2, -1, 0, 18.5, 17, 1.5);
    AddScale(kIp, QStringLiteral("1"), 3);
    AddScale(QStringLiteral("10.0.0.6"), QStringLiteral("2"), 9);
    auto& s = Open();
    const auto layout = KeyLayout::LoadPDMLayout(s, kIp);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->keyCount, 48);
    EXPECT_EQ(layout->keysPerRow, 12);
    EXPECT_EQ(layout->rows, 4);
    EXPECT_FLOAT_EQ(layout->keyWidth, 18.5f);
    EXPECT_FLOAT_EQ(layout->yInterval, 1.5f);
    EXPECT_EQ(layout->startPoint, 1);
    EXPECT_EQ(layout->drawDirection, 2);
    // The stored limit is 0 and comes back as 10, so captionLimit() must be used instead of the
    // raw column.
    EXPECT_EQ(layout->captionLimit(), 10);
    // A layout id without its row, and a scale without its row: no layout.
    EXPECT_FALSE(KeyLayout::LoadPDMLayout(s, QStringLiteral("10.0.0.6")).has_value());
    EXPECT_FALSE(KeyLayout::LoadPDMLayout(s, QStringLiteral("10.0.0.7")).has_value());
    // A missing layout opens no box; the caller has only the empty optional to go by.
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

TEST_F(KeyTableTest, TheTableHoldsTheScalesRowsInKeyNumberOrder)
{
    // The higher number is stored first, so the order checked below cannot come from the order of
    // insertion.
    AddKey(kIp, 517, 20, QStringLiteral("VOID"), 1);
    AddKey(kIp, 5, 1234, QStringLiteral("APPLE"));
    AddKey(QStringLiteral("10.0.0.6"), 5, 99, QStringLiteral("OTHER"));
    // AddKey stores 0 in PKEY_Refer, so the NULL has to be set afterwards. It is read as an empty
    // text.
    Exec(QStringLiteral("update PADMAP set PKEY_Refer = NULL where PKEY_No = 517"));
    const KeyTable table = KeyTable::loadPDMContent(Open(), kIp);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table.entries()[0].PKEY_No, 5);
    EXPECT_EQ(table.entries()[1].PKEY_No, 517);
    ASSERT_NE(table.find(517), nullptr);
    EXPECT_EQ(table.find(517)->PKEY_KeySwitch, 20);
    EXPECT_TRUE(table.find(517)->isFunction());
    EXPECT_EQ(table.find(517)->PKEY_LayNo, 5);
    EXPECT_EQ(table.find(517)->PKEY_Refer, QString());
    // 261 = 256 + 5 would be key 5 on the second page, which has no row. find compares the whole
    // number and gives null, so its result must be tested before use.
    EXPECT_EQ(table.find(261), nullptr);
}

TEST_F(KeyTableTest, AKeyNumberHasOneEntry)
{
    KeyTable table;
    KeyEntry e;
    e.PKEY_No = 7;
    e.PKEY_Name = QStringLiteral("first");
    // The same variable is added twice with one PKEY_No. The second add replaces the first entry
    // instead of standing beside it, so the last one added wins.
    table.add(e);
    e.PKEY_Name = QStringLiteral("second");
    table.add(e);
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.find(7)->PKEY_Name, QStringLiteral("second"));
}

TEST(KeyCaptions, NumbersNamesAndSwitchNumbers)
{
    // 517 = 2 x 256 + 5 is key 5 on the third page, and no entry exists for the second page (261).
    // The caption must therefore go on past a page without an entry.
    KeyTable table;
    KeyEntry apple;
    apple.PKEY_No = 5;
    apple.PKEY_KeySwitch = 1234;
    apple.PKEY_Name = QStringLiteral("APPLE");
    table.add(apple);
    KeyEntry voidKey;
    voidKey.PKEY_No = 517;
    voidKey.PKEY_KeySwitch = 20;
    voidKey.PKEY_Status = 1;
    voidKey.PKEY_Name = QStringLiteral("VOID");
    table.add(voidKey);
    const KeyTable none;

    // displayCode changes two things: the key number on top gives way to a switch number before
    // each name, and a free key turns blank. The table is a pointer so that one case can use the
    // empty table, where the number stays.
    const struct {
        const char* name;
        int key;
        const KeyTable* table;
        bool displayCode;
        QStringList lines;
    } cases[] = {
        {"names under the key number", 5, &table, false, {"5", "APPLE", "VOID"}},
        {"switch numbers before the names", 5, &table, true, {"1234", "APPLE", "20", "VOID"}},
        {"a free key shows its number", 6, &table, false, {"6"}},
        {"a free key is blank when switch numbers show", 6, &table, true, {}},
        {"a scale without keys shows numbers either way", 6, &none, true, {"6"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCaption(c.key, *c.table, c.displayCode), c.lines) << c.name;
}

TEST_F(KeyTableTest, SavePDMTableWritesTheEntriesWithASwitchAboveZero)
{
    // Saving replaces all keys of the scale, so the PLU key 9 and the function key 300, which the
    // table does not hold, have to go. Key 9 of the other scale has the same number and must
    // survive.
    AddKey(kIp, 9, 900, QStringLiteral("gone"));
    AddKey(kIp, 300, 3, QStringLiteral("function gone"), 1);
    AddKey(QStringLiteral("10.0.0.6"), 9, 900, QStringLiteral("stays"));
    KeyTable table;
    // Keys 2 and 3 are left out because their switch is 0 and -4. 259 = 256 + 3 and 260 = 256 + 4
    // lie on the second page. The apostrophe in Pear's would end the SQL text early if the name
    // were pasted into the statement.
    const struct {
        int no, layNo, keySwitch, status;
        const char* name;
        const char* refer;
    } entries[] = {
        {1, 1, 101, 0, "Pear's", "0"},
        {2, 2, 0, 0, "zero", "0"},
        {3, 3, -4, 0, "negative", "0"},
        {259, 3, 7, 1, "PRINT", ""},
        {260, 4, 5, 0, "refer", "12"},
    };
    for (const auto& e : entries) {
        KeyEntry k;
        k.PKEY_No = static_cast<qint16>(e.no);
        // Page 2 fits none of the numbers. The rows expected below all have page 0, so the entry's
        // own page is not what gets stored.
        k.PKEY_PageNo = 2;
        k.PKEY_LayNo = static_cast<qint16>(e.layNo);
        k.PKEY_KeySwitch = e.keySwitch;
        k.PKEY_Status = static_cast<qint16>(e.status);
        k.PKEY_Name = QString::fromLatin1(e.name);
        k.PKEY_Refer = QString::fromLatin1(e.refer);
        // The suffix keeps Comm_Name apart from PKEY_Name, so that a mix-up of the two columns
        // shows.
        k.Comm_Name = k.PKEY_Name + QStringLiteral(" whole");
        table.add(k);
    }
    ASSERT_TRUE(KeyWriters::SavePDMTable(Open(), kIp, table));
    // An empty PKEY_Refer is stored as 0, just like "0", while 12 is kept.
    EXPECT_EQ(Keys(kIp), QStringList({"1|0|1|101|0|0|Pear's|0|Pear's whole", "259|0|3|7|1|0|PRINT|0|PRINT whole",
                                      "260|0|4|5|0|0|refer|12|refer whole"}));
    EXPECT_EQ(Keys(QStringLiteral("10.0.0.6")).size(), 1);
    // An empty table leaves the scale without keys.
    ASSERT_TRUE(KeyWriters::SavePDMTable(*session, kIp, KeyTable()));
    EXPECT_TRUE(Keys(kIp).isEmpty());
}

TEST_F(KeyTableTest, AFailedSaveKeepsTheStoredRows)
{
    AddKey(kIp, 9, 900, QStringLiteral("kept"));
    auto& s = Open();
    // A row the table cannot take makes the write fail halfway.
    Exec(QStringLiteral("create trigger refuse before insert on PADMAP when new.PKEY_No = 2 "
                        "begin select raise(abort, 'refused'); end"));
    // Key 1 is accepted and key 2 meets the trigger. For key 9 alone to remain, everything done
    // before the refusal must be undone, so the removal of old rows and the inserts belong in one
    // transaction.
    KeyTable table;
    for (int no : {1, 2}) {
        KeyEntry k;
        k.PKEY_No = static_cast<qint16>(no);
        k.PKEY_LayNo = static_cast<qint16>(no);
        // Switches 11 and 12 are above zero; otherwise key 2 would be skipped and the trigger
        // would not fire.
        k.PKEY_KeySwitch = 10 + no;
        table.add(k);
    }
    EXPECT_FALSE(KeyWriters::SavePDMTable(s, kIp, table));
    EXPECT_EQ(Keys(kIp), QStringList({"9|0|9|900|0|0|kept|0|kept"}));
    // One box reports the whole save. It opens with the method and the address and carries the
    // database's own message, here the text raised by the trigger.
    ASSERT_EQ(Shown().size(), 1) << Str(Shown());
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("SavePDMTable(10.0.0.5): "))) << Str(Shown());
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("refused"))) << Str(Shown());
}

} // namespace
