// The departments and main groups that imported PLUs need, as the import
// has them made.
#include "exchange/records/MainGroupRows.h"
#include "conversion/tests/MorphFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::records::MainGroupRows;

// Each test fills a new database with PLUs and only some of the rows they point to, runs ReBuildMG
// on it, then reads back the departments, main groups and stores. The fixture opens a separate
// root per test, so row counts are exact and depend only on the rows a test inserts.
class Rebuild : public MorphTest {};

TEST_F(Rebuild, MissingGroupsAndDepartmentsAreCreated)
{
    Exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name) VALUES (4, 'Shop')"));
    Exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (5, 'Fresh', 4)"));
    // Group 60 names department 6, which has no row, so a department can be missing even where its
    // group exists.
    Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (50, 5, 'Fruit'), (60, 6, 'Lost')"));
    // Two PLUs share 1234, which must give one group, and the NULL must give none.
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG) VALUES (1, 50), (2, 60), (3, 1234), (4, 1234), (5, 7), (6, NULL)"));
    QString error;
    ASSERT_TRUE(MainGroupRows::ReBuildMG(db, &error)) << error.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DP_Name FROM DEPT WHERE DP_No = 6")).toString(), QStringLiteral("Dept6"));
    // The new group's department is its number's first two digits: 1234 gives 12, and 997 below
    // gives 99.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MG_Name || '/' || DP_No FROM MG WHERE MG_No = 1234")).toString(),
              QStringLiteral("MG1234/12"));
    // Store 4 is the only one here, so a fixed store number 1 would fail.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ST_No FROM DEPT WHERE DP_No = 12")).toInt(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT BarFormat FROM MG WHERE MG_No = 7")).toInt(), -1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DP_Name FROM DEPT WHERE DP_No = 5")).toString(), QStringLiteral("Fresh"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM DEPT")), 4);  // 5, 6, 12, 7
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MG")), 4);    // 50, 60, 1234, 7
    // A second run finds nothing to do.
    ASSERT_TRUE(MainGroupRows::ReBuildMG(db, &error));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MG")), 4);
}

TEST_F(Rebuild, WithoutAStoreOneIsMadeWithTheFirstFormatsInUse)
{
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG) VALUES (1, 997)"));
    const QVariant format = Scalar(QStringLiteral(
        "SELECT MIN(BAR_Code) FROM BARCODE_LIST WHERE IsUsed <> 0 AND BAR_Type = 'EAN' AND BAR_Code >= 0"));
    // Without this stop, a null format would turn into 0 in the expected text.
    ASSERT_FALSE(format.isNull());
    QString error;
    ASSERT_TRUE(MainGroupRows::ReBuildMG(db, &error)) << error.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ST_Name || '/' || BarFormat || '/' || Bar_Type FROM STORE WHERE ST_No = 1"))
                  .toString(),
              QStringLiteral("Store1/%1/EAN").arg(format.toInt()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ST_No FROM DEPT WHERE DP_No = 99")).toInt(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM STORE")), 1);
}

TEST_F(Rebuild, AStoreMadeLateTakesTheDepartmentsLeftWithoutOne)
{
    // What an import made before there was a store.
    Exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, BarFormat) VALUES (99, 'Dept99', -1)"));
    // Group and department both exist, so the missing store alone must trigger the work.
    Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (997, 99, 'MG997', -1)"));
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG) VALUES (1, 997)"));
    QString error;
    ASSERT_TRUE(MainGroupRows::ReBuildMG(db, &error)) << error.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM STORE")), 1);
    // The existing department row is updated, not just newly created ones.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ST_No FROM DEPT WHERE DP_No = 99")).toInt(), 1);
}

} // namespace
