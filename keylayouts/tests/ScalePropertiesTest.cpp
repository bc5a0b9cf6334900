// The scale properties dialog's rules and the scale list of send and receive.
#include "keylayouts/model/ScaleListText.h"
#include "keylayouts/model/ScaleProperties.h"
#include "keylayouts/tests/PadmapFixture.h"

namespace {

using namespace padmaptest;
using zd::padmap::BuildScaleList;
using zd::padmap::ScaleProperties;
using Entry = zd::padmap::ScaleProperties::Entry;

// One scale, number 7, uses the second of two layouts and the second of two sections, so a correct
// index of 1 cannot be confused with the fallback to 0.
class ScalePropertiesTest : public PadmapTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it opens the database and empties PDM_DESC, which would
        // remove layouts added earlier.
        PadmapTest::SetUp();
        AddLayout(1, 4, 2);
        AddLayout(2, 6, 2);
        Exec(QStringLiteral("insert into SCALE_SECT (SECT_No, SECT_Name) values (1, 'Fresh'), (2, 'Bakery')"));
        AddScale(QStringLiteral("10.0.0.5"), QStringLiteral("7"), 2, 2, 2);
        Exec(QStringLiteral("update SCALE set SC_Dest = 'By the door''s side' where SC_IP = '10.0.0.5'"));
    }
};

TEST_F(ScalePropertiesTest, TheRowIsShownWithItsNames)
{
    // In the loaded data, model, section and layout are positions in their lists and not the ids
    // stored in SCALE.
    const ScaleProperties::Data d = ScaleProperties::load(Open(), QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.no, QStringLiteral("7"));
    EXPECT_EQ(d.desc, QStringLiteral("By the door's side"));
    EXPECT_TRUE(d.used);
    // A position of -1 cast to size_t would point far past the end of the list, so the test stops
    // here first.
    ASSERT_GE(d.model, 0);
    EXPECT_EQ(d.models[static_cast<size_t>(d.model)].id, 2);
    ASSERT_EQ(d.sections.size(), 2u);
    EXPECT_EQ(d.sections[static_cast<size_t>(d.section)].text, QStringLiteral("Bakery"));
    ASSERT_EQ(d.layouts.size(), 2u);
    // The text joins the layout's type and its number of keys, 6 x 2 = 12.
    EXPECT_EQ(d.layouts[1].text, QStringLiteral("T2:12"));
    EXPECT_EQ(d.layout, 1);
}

TEST_F(ScalePropertiesTest, ValuesWithoutARowShowTheFirstEntry)
{
    // None of these numbers has a row in its list, so all three positions have to fall back.
    Exec(QStringLiteral("update SCALE set SC_MODEL_ID = 99, SECT_No = 9, SC_PDM_Layout = 9, SC_Used = 0"));
    auto& s = Open();
    ScaleProperties::Data d = ScaleProperties::load(s, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(d.model, 0);
    EXPECT_EQ(d.section, 0);
    EXPECT_EQ(d.layout, 0);
    EXPECT_FALSE(d.used);
    // OK without changes writes the entry shown and the flag back; the
    // model and section are not written.
    ASSERT_TRUE(ScaleProperties::save(s, d, d.layout, d.used));
    // Layout 9 turns into 1, the id of the entry at position 0, while section 9 and model 99 stay
    // as they were.
    EXPECT_EQ(Rows(QStringLiteral("select SC_No, SECT_No, SC_IP, SC_Used, SC_Dest, SC_MODEL_ID, SC_PDM_Layout from SCALE")),
              QStringList({"7|9|10.0.0.5|0|By the door's side|99|1"}));
}

TEST_F(ScalePropertiesTest, OkWritesTheLayoutAndTheFlagOnly)
{
    auto& s = Open();
    const ScaleProperties::Data d = ScaleProperties::load(s, QStringLiteral("10.0.0.5"));
    // Another program changed the description meanwhile; it stays.
    Exec(QStringLiteral("update SCALE set SC_Dest = 'New place'"));
    // Position 0 writes layout id 1. The loaded data still holds the old description, so writing
    // all of it back would undo the change made in between.
    ASSERT_TRUE(ScaleProperties::save(s, d, 0, false));
    EXPECT_EQ(Rows(QStringLiteral("select SC_No, SECT_No, SC_Used, SC_Dest, SC_MODEL_ID, SC_PDM_Layout from SCALE")),
              QStringList({"7|2|0|New place|2|1"}));
}

TEST_F(ScalePropertiesTest, EmptyListsKeepTheStoredLayout)
{
    Exec(QStringLiteral("delete from PDM_DESC"));
    Exec(QStringLiteral("delete from SCALE_SECT"));
    auto& s = Open();
    const ScaleProperties::Data d = ScaleProperties::load(s, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(d.layout, -1);
    EXPECT_EQ(d.section, -1);
    // Position -1 has no entry and so no id to write. Layout 2 therefore stays in the row, but the
    // flag is still saved.
    ASSERT_TRUE(ScaleProperties::save(s, d, d.layout, false));
    EXPECT_EQ(Rows(QStringLiteral("select SC_Used, SC_PDM_Layout from SCALE")), QStringList({"0|2"}));
}

TEST_F(ScalePropertiesTest, AScaleGoneMeanwhileIsReported)
{
    auto& s = Open();
    const ScaleProperties::Data d = ScaleProperties::load(s, QStringLiteral("10.0.0.5"));
    // An update that matches no row is not an error in SQL, so save has to find out in another way
    // that the scale is gone before it can return false and show its box.
    Exec(QStringLiteral("delete from SCALE"));
    EXPECT_FALSE(ScaleProperties::save(s, d, 0, true));
    EXPECT_EQ(Shown().size(), 1) << Str(Shown());
}

TEST(ScalePropertiesCombo, TheFirstEntryOfThatExactText)
{
    const std::vector<Entry> list = {{QStringLiteral("A:48"), 1}, {QStringLiteral("B:72"), 2},
                                     {QStringLiteral("B:72"), 3}};
    // Two entries have the same text, and the first one, position 1, is taken. Case matters, so
    // "b:72" matches nothing and gives 0, as a null text does. Only the empty list gives -1, which
    // a caller must not use as a position.
    EXPECT_EQ(ScaleProperties::SelectComboByText(list, QStringLiteral("B:72")), 1);
    EXPECT_EQ(ScaleProperties::SelectComboByText(list, QStringLiteral("b:72")), 0);
    EXPECT_EQ(ScaleProperties::SelectComboByText(list, QString()), 0);
    EXPECT_EQ(ScaleProperties::SelectComboByText({}, QStringLiteral("A:48")), -1);
}

TEST(ScaleListText, OneLinePerScaleWithItsPort)
{
    // The port is 2000 plus the last part of the address: 21 gives 2021 and 105 gives 2105. Each
    // line ends in \r\n, the last one too.
    EXPECT_EQ(BuildScaleList({QStringLiteral("192.168.0.21"), QStringLiteral("192.168.0.105")}),
              QStringLiteral("192.168.0.21,2021\r\n192.168.0.105,2105\r\n"));
    EXPECT_EQ(BuildScaleList({}), QString());
}

} // namespace
