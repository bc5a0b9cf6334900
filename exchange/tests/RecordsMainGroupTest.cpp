// The effective barcode and label defaults of main groups: one set of six
// values from the main group, else its department, else the store.
#include "RecordsFixture.h"

#include "exchange/records/MainGroupProperties.h"

#include <gtest/gtest.h>

using zd::records::MainGroupProperties;
using zd::records::MGProperty;

namespace {

// Bar format and type are taken as QVariant so that a row can hold Null in them; the other four
// are plain numbers.
QVariantMap defaults(int flag1, int flag2, int barFlag, QVariant barFormat, QVariant barType, int labFormat)
{
    return {{"Flag1", flag1}, {"Flag2", flag2}, {"BarFlag", barFlag},
            {"BarFormat", barFormat}, {"Bar_Type", barType}, {"LabFormat", labFormat}};
}

// Values in more replace those of the same key. That is how group 11 gets a Null Flag1, which
// defaults() cannot express.
QVariantMap with(QVariantMap row, const QVariantMap& more)
{
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        row[it.key()] = it.value();
    return row;
}

struct Expected {
    const char* what;
    int mainGroup;
    MGProperty row;
};

// Each row lists the main group, then Flag1, Flag2, BarFlag, BarFormat, Bar_Type and LabFormat. A
// group whose own BarFormat is -1 or Null takes the whole set from the level above.
const Expected kExpected[] = {
    {"own values", 5, {5, 21, 22, 23, 3, "EAN", 24}},
    {"department's set, not the group's", 6, {6, 6, 7, 8, 2, "EAN", 9}},
    {"store's set through two levels", 7, {7, 1, 2, 3, 4, "ITF", 5}},
    {"missing department gives zeros", 8, {8, 0, 0, 0, 0, "", 0}},
    {"missing store gives zeros", 9, {9, 0, 0, 0, 0, "", 0}},
    {"Null format follows the level above", 10, {10, 6, 7, 8, 2, "EAN", 9}},
    {"Null values read as 0 and \"0\"", 11, {11, 0, 32, 33, 4, "0", 34}},
};

class MainGroupDefaults : public ::testing::TestWithParam<Expected> {
protected:
    void SetUp() override
    {
        r.insert(QStringLiteral("STORE"), with(defaults(1, 2, 3, 4, "ITF", 5), {{"ST_No", 1}}));
        // Department 1 has a set of its own, department 2 passes on to store 1 through its -1, and
        // department 3 points to store 2, which has no row.
        r.insert(QStringLiteral("DEPT"), with(defaults(6, 7, 8, 2, "EAN", 9), {{"DP_No", 1}, {"ST_No", 1}}));
        r.insert(QStringLiteral("DEPT"), with(defaults(16, 17, 18, -1, "EAN", 19), {{"DP_No", 2}, {"ST_No", 1}}));
        r.insert(QStringLiteral("DEPT"), with(defaults(26, 27, 28, -1, "EAN", 29), {{"DP_No", 3}, {"ST_No", 2}}));
        r.insert(QStringLiteral("MG"), with(defaults(21, 22, 23, 3, "EAN", 24), {{"MG_No", 5}, {"DP_No", 1}}));
        // Groups 6 to 10 share the values 31, 32, 33 and 34, which occur at no higher level, so
        // one of them in a result would show that the group's own set got mixed in.
        r.insert(QStringLiteral("MG"), with(defaults(31, 32, 33, -1, "ITF", 34), {{"MG_No", 6}, {"DP_No", 1}}));
        r.insert(QStringLiteral("MG"), with(defaults(31, 32, 33, -1, "ITF", 34), {{"MG_No", 7}, {"DP_No", 2}}));
        r.insert(QStringLiteral("MG"), with(defaults(31, 32, 33, -1, "ITF", 34), {{"MG_No", 8}, {"DP_No", 99}}));
        r.insert(QStringLiteral("MG"), with(defaults(31, 32, 33, -1, "ITF", 34), {{"MG_No", 9}, {"DP_No", 3}}));
        r.insert(QStringLiteral("MG"), with(defaults(31, 32, 33, QVariant(), "ITF", 34), {{"MG_No", 10}, {"DP_No", 1}}));
        r.insert(QStringLiteral("MG"),
                 with(defaults(0, 32, 33, 4, QVariant(), 34), {{"MG_No", 11}, {"DP_No", 1}, {"Flag1", QVariant()}}));
        // The load comes after the inserts, because the table keeps what it read and does not
        // follow later changes in the database.
        ASSERT_FALSE(table.LoadMGProperties(r.db).has_value());
    }

    zd::test::RecordsRoot r;
    MainGroupProperties table;
};

TEST_P(MainGroupDefaults, TakeAllSixValuesFromOneLevel)
{
    const Expected& e = GetParam();
    const MGProperty* row = table.find(static_cast<qint16>(e.mainGroup));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->MainGroup, e.row.MainGroup);
    EXPECT_EQ(row->Flag1, e.row.Flag1);
    EXPECT_EQ(row->Flag2, e.row.Flag2);
    EXPECT_EQ(row->BarFlag, e.row.BarFlag);
    EXPECT_EQ(row->BarFormat, e.row.BarFormat);
    EXPECT_EQ(row->Bar_Type, e.row.Bar_Type);
    EXPECT_EQ(row->LabFormat, e.row.LabFormat);
}

INSTANTIATE_TEST_SUITE_P(Levels, MainGroupDefaults, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             std::string name;
                             // googletest accepts letters, digits and underscores in test names,
                             // so "own values" becomes own_values. The cast is needed because
                             // isalnum is undefined for a negative char.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A TEST_F on a parameterized fixture runs once and must not call GetParam().
TEST_F(MainGroupDefaults, RowsFollowTheMainGroupNumbers)
{
    ASSERT_EQ(table.MGPropertyTable().size(), 7u);
    EXPECT_EQ(table.MGPropertyTable().front().MainGroup, 5);
    EXPECT_EQ(table.MGPropertyTable().back().MainGroup, 11);
    EXPECT_EQ(table.find(99), nullptr);
}

TEST_F(MainGroupDefaults, StoreChangeShowsAfterTheNextLoad)
{
    ASSERT_TRUE(r.db.exec(QStringLiteral("UPDATE STORE SET BarFormat=-1, LabFormat=12")));
    // Still the old 5: the update has reached the database but not the loaded table.
    EXPECT_EQ(table.find(7)->LabFormat, 5);
    ASSERT_FALSE(table.LoadMGProperties(r.db).has_value());
    // A store that follows nothing still hands its -1 down.
    EXPECT_EQ(table.find(7)->BarFormat, -1);
    EXPECT_EQ(table.find(7)->LabFormat, 12);
    // Group 6 takes its set from department 1, which has a format of its own, so the change in the
    // store does not reach it.
    EXPECT_EQ(table.find(6)->BarFormat, 2);
}

} // namespace
