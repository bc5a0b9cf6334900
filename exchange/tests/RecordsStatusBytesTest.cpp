// Packing and unpacking the PLU status bytes.
#include "exchange/records/PluStatusBytes.h"

#include <gtest/gtest.h>

using zd::records::KVZDesc;
using zd::records::KVZDescTable;
using zd::records::PluStatusBytes;

namespace {

// Builds a descriptor of count items named Item1, Item2 and so on, with no value set. The names
// count from 1 and the vector from 0, so item n is items[n - 1].
PluStatusBytes items(int count)
{
    PluStatusBytes status;
    for (int i = 1; i <= count; ++i)
        status.items.push_back({QStringLiteral("Item%1").arg(i), 1, 0, 0});
    return status;
}

TEST(StatusBytes, ItemsOneAndEightMakeByte81)
{
    // 112 items fill 14 bytes of eight. The first item of a byte is its lowest bit: item 1 gives
    // 01, item 8 gives 80, together 81.
    PluStatusBytes status = items(112);
    status.items[0].ItemValue = 1;
    status.items[7].ItemValue = 1;
    EXPECT_EQ(status.CreateKVZStatus(0), QStringLiteral("81"));
}

TEST(StatusBytes, FixedItemIsSentAsZeroAndStaysCleared)
{
    // Item 3 would add 04 to item 4's 08 and make 0C. As a fixed item it is sent as 0, and packing
    // also clears its value in the descriptor, so the call changes its input.
    PluStatusBytes status = items(112);
    status.items[2].ItemValue = 1;
    status.items[2].ItemFixed = 1;
    status.items[3].ItemValue = 1;
    EXPECT_EQ(status.CreateKVZStatus(0), QStringLiteral("08"));
    EXPECT_EQ(status.items[2].ItemValue, 0);
}

TEST(StatusBytes, FourTextsCarryTheirBytesInOrder)
{
    PluStatusBytes status = items(112);
    // Sets bytes 6 to 13 completely, so that the zeros in the fourth text can only come from the
    // packing itself.
    for (int i = 49; i <= 112; ++i)
        status.items[i - 1].ItemValue = 1;
    status.items[0].ItemValue = 1;   // byte 0 bit 0
    status.items[15].ItemValue = 1;  // byte 1 bit 7
    status.items[16].ItemValue = 1;  // byte 2 bit 0
    status.items[25].ItemValue = 1;  // byte 3 bit 1
    status.items[47].ItemValue = 1;  // byte 5 bit 7
    status.CreateKVZPLUStatus();
    EXPECT_EQ(status.PLUStatus1, QStringLiteral("0180"));
    // The texts don't follow the byte order: this one holds bytes 3 to 5, while byte 2 opens the
    // third text.
    EXPECT_EQ(status.PLUStatus2, QStringLiteral("020080"));
    EXPECT_EQ(status.PLUStatus3, QStringLiteral("01000000"));
    // Items 89-104 never reach the record.
    EXPECT_EQ(status.PLUStatus4, QStringLiteral("FFFFFFFFFF0000FF"));
}

TEST(StatusBytes, ShortDescriptorCountsMissingItemsAsZero)
{
    // Nine items fill byte 0 and only bit 0 of byte 1, hence FF01. The texts keep their full
    // length however short the descriptor is.
    PluStatusBytes status = items(9);
    for (auto& item : status.items)
        item.ItemValue = 1;
    status.CreateKVZPLUStatus();
    EXPECT_EQ(status.PLUStatus1, QStringLiteral("FF01"));
    EXPECT_EQ(status.PLUStatus2, QStringLiteral("000000"));
    EXPECT_EQ(status.PLUStatus3.size(), 8);
    EXPECT_EQ(status.PLUStatus4, QStringLiteral("0000000000000000"));
}

TEST(StatusBytes, UnpackingSetsEightItems)
{
    PluStatusBytes status = items(16);
    status.items[9].ItemValue = 1;
    // 129 is 128 + 1, so bits 7 and 0 set items 8 and 1.
    EXPECT_EQ(status.AnalyseKVZPLUStatus(129, 0), QStringLiteral("10000001"));
    EXPECT_EQ(status.items[0].ItemValue, 1);
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(status.items[i].ItemValue, 0) << i;
    }
    EXPECT_EQ(status.items[7].ItemValue, 1);
    EXPECT_EQ(status.items[9].ItemValue, 1); // outside the byte
}

TEST(StatusBytes, BinaryTextHasEightFigures)
{
    EXPECT_EQ(PluStatusBytes::Hex2Bin(0), QStringLiteral("00000000"));
    // The text starts with the highest bit: 5 is 4 + 1 and ends in 101. A negative number gives
    // eight zeros.
    EXPECT_EQ(PluStatusBytes::Hex2Bin(5), QStringLiteral("00000101"));
    EXPECT_EQ(PluStatusBytes::Hex2Bin(-3), QStringLiteral("00000000"));
}

TEST(StatusBytes, ValueAndKindLookUpByExactName)
{
    PluStatusBytes status;
    status.items = {{QStringLiteral("Twice"), 0, 0, 0},
                    {QStringLiteral("Twice"), 1, 0, 1},
                    {QStringLiteral("Other"), 1, 0, 1}};
    // The first entry holds only zeros, so this 1 must come from the second one of the same name.
    EXPECT_EQ(status.GetKVZStatusValue(QStringLiteral("Twice")), 1);
    EXPECT_EQ(status.GetKVZStatusKind(QStringLiteral("Twice")), 0);
    EXPECT_EQ(status.GetKVZStatusValue(QStringLiteral("other")), 0);
    EXPECT_EQ(status.GetKVZStatusValue(QStringLiteral("None")), 0);

    KVZDescTable table(2);
    table[0].StatusName = QStringLiteral("Other");
    table[1].StatusName = QStringLiteral("None");
    // Set beforehand to show that a name without an item is written back as 0, not left as it was.
    table[1].StatusSet = 1;
    status.GetKVZDescFileStatus(table);
    EXPECT_EQ(table[0].StatusSet, 1);
    EXPECT_EQ(table[1].StatusSet, 0);
}

} // namespace
