// The printed PLU list: its filters, rows, kind texts and order, and its
// pages with number and count, on a real root's databases.
#include "common/LanguageTexts.h"
#include "platform/db.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingPaintDevice.h"
#include "tests/support/TempRoot.h"
#include "tools/pluinfo/PluInfoReport.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zd::pluinfo::PluFilter;
using zd::pluinfo::PluInfoReport;

// Every test starts with the same four PLUs, two in main group 3 and two in main group 10,
// inserted out of print order so that the sorting shows.
class PluInfoReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        ASSERT_TRUE(language.open(root.languageDb()));
        texts = std::make_unique<zd::LanguageTexts>(language, QStringLiteral("Itemlister.EXE"), QStringLiteral("English"));
        // Groups 3 and 10 (numeric order), a weighed and a piece item, a
        // name of two lines and one with an apostrophe.
        Add(20, 10, "Pears", false, 0);
        // The name holds a lone CR, the case that the outer replace() of the query deals with.
        Add(5, 10, "Apples\rred", true, 3);
        Add(30, 3, "Baker's loaf", false, 3);
        Add(7, 3, "Eggs", true, 0);
    }

    // A failed ASSERT_TRUE leaves only this function, so the calling test runs on with the row
    // missing. Price and shelf life are the same for every PLU, and the EAN data is "22" followed
    // by the number: PLU 7 gets "227". A piece item is stored as Stat1_Unit 1, a weighed one as 0.
    void Add(int plu, int mg, const char* name, bool piece, int mark)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_ItemCode, PLU_EANData, PLU_Commodity, "
                                           "PLU_UPrice, PLU_UBDate, Stat1_Unit, Print_Status) "
                                           "VALUES (?, ?, ?, ?, ?, 2.5, 4, ?, ?)"),
                            {plu, mg, plu, QStringLiteral("22%1").arg(plu), QString::fromUtf8(name), piece ? 1 : 0,
                             mark}))
            << db.lastError().toStdString();
    }

    // Runs the report's own query and values through a row source, so filters and order can be
    // tested without a layout or pages. A failed read marks the test as failed, but the vector is
    // still returned.
    std::vector<QStringList> Rows(const PluFilter& filter)
    {
        zd::BandSqlSource source(db, PluInfoReport::select(filter), PluInfoReport::params(filter, *texts));
        std::vector<QStringList> rows;
        EXPECT_TRUE(source.readRows(0, 1000, rows)) << source.lastError().toStdString();
        return rows;
    }

    // Relies on PLU_No being the first column of select(). The order of the rows is kept, so
    // comparing the lists also tests the sorting.
    QList<int> Numbers(const PluFilter& filter)
    {
        QList<int> out;
        for (const QStringList& row : Rows(filter))
            out << row.value(0).toInt();
        return out;
    }

    // The order of these members matters on the way out: texts was built on language and is
    // destroyed before it, and both databases go before the root they were opened from.
    zd::test::TempRoot root;
    zd::db::Database db;
    zd::db::Database language;
    std::unique_ptr<zd::LanguageTexts> texts;
};

TEST_F(PluInfoReportTest, RowsComeByMainGroupThenPluNumberWithTheirKindText)
{
    const auto rows = Rows(PluFilter::all());
    // An ASSERT rather than an EXPECT, because the indexes below need all four rows.
    ASSERT_EQ(rows.size(), 4u);
    // PLU_No, PLU_MG, PLU_ItemCode, PLU_EANData, PLU_Commodity, PLU_UPrice, PLU_UBDate, Stat1_Unit
    EXPECT_EQ(rows[0], (QStringList{"7", "3", "7", "227", "Eggs", "2.5", "4", "Piece item"}));
    EXPECT_EQ(rows[1].value(4), QStringLiteral("Baker's loaf"));
    EXPECT_EQ(rows[1].value(7), QStringLiteral("Weighed item"));
    // PLU 5 comes third because its group 10 follows group 3; compared as text, "10" would stand
    // before "3". Within the group 5 precedes 20 for the same numeric reason.
    EXPECT_EQ(rows[2].value(0), QStringLiteral("5"));
    // A name of several lines is one line of the list.
    EXPECT_EQ(rows[2].value(4), QStringLiteral("Apples red"));
    EXPECT_EQ(rows[3].value(0), QStringLiteral("20"));
}

TEST_F(PluInfoReportTest, EachFilterPicksItsPlus)
{
    struct Case {
        const char* name;
        PluFilter filter;
        QList<int> plus;
    };
    // The expected numbers stand in print order, group 3 before group 10. That is why the marked
    // PLUs are 30 and then 5, and the range 5 to 20 starts with 7. Group 99 has no PLU and adds
    // nothing to group 10.
    const Case cases[] = {
        {"all", PluFilter::all(), {7, 30, 5, 20}},
        {"range", PluFilter::range(5, 20), {7, 5, 20}},
        {"range upside down", PluFilter::range(20, 5), {}},
        {"groups", PluFilter::mainGroups({10, 99}), {5, 20}},
        {"department without groups", PluFilter::mainGroups({}), {}},
        {"one group", PluFilter::mainGroup(3), {7, 30}},
        {"marked", PluFilter::marked(), {30, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers(c.filter), c.plus) << c.name;
}

TEST_F(PluInfoReportTest, PagesCarryTheTranslatedHeaderAndTheirNumberAndCount)
{
    // The 200 fillers and the four PLUs of the fixture make 204 lines. The check for at least two
    // pages below makes sure that the first and the last page really differ.
    for (int plu = 100; plu < 300; ++plu)
        Add(plu, 1, "Filler", false, 0);
    PluInfoReport list(db, *texts, PluFilter::all());
    ASSERT_TRUE(list.paginate()) << list.lastError().toStdString();
    const int pages = list.report().pageCount();
    ASSERT_GE(pages, 2);
    for (int p : {1, pages}) {
        zd::test::RecordingPaintDevice device;
        QPainter painter(&device);
        ASSERT_TRUE(list.report().paintPage(painter, p));
        painter.end();
        const QStringList drawn = device.textList();
        EXPECT_TRUE(drawn.contains(QString::number(p))) << drawn.join(u'|').toStdString();
        EXPECT_TRUE(drawn.contains(QStringLiteral("/ %1").arg(pages))) << drawn.join(u'|').toStdString();
        EXPECT_TRUE(drawn.contains(QStringLiteral("PLU No")));
        EXPECT_TRUE(drawn.contains(QStringLiteral("Main Group")));
        // The title sits in the report header and is expected on page 1 alone, while the column
        // captions above must be on both pages.
        EXPECT_EQ(drawn.contains(QStringLiteral("PLU Information")), p == 1);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("plus.pdf"));
    ASSERT_TRUE(list.report().writePdf(pdf)) << list.report().lastError().toStdString();
    EXPECT_EQ(zd::test::pdfPageCount(pdf), pages);
}

// Every caption, the printing date and time, and every value but the
// commodity name (which may be long) show whole; none is cut at its column.
TEST_F(PluInfoReportTest, CaptionsDateAndValuesFitTheirColumns)
{
    Add(123456, 999999, "A name far longer than any column of the list can show", false, 0);
    // Add() gives every PLU the same short price and shelf life, so the wide values are written
    // afterwards.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PLU SET PLU_UPrice = 999999.99, PLU_UBDate = 999, "
                                       "PLU_EANData = '2212345678901' WHERE PLU_No = 123456")));
    PluInfoReport list(db, *texts, PluFilter::all());
    ASSERT_TRUE(list.paginate()) << list.lastError().toStdString();
    zd::test::RecordingPaintDevice device;
    QPainter painter(&device);
    ASSERT_TRUE(list.report().paintPage(painter, 1));
    painter.end();
    // The renderer clips a text only when it does not fit its box.
    bool nameCut = false;
    for (const zd::test::DrawnText& t : device.texts) {
        if (t.text.startsWith(QStringLiteral("A name far"))) {
            nameCut = t.clipped;
            continue;
        }
        EXPECT_FALSE(t.clipped) << t.text.toStdString() << " is cut";
    }
    EXPECT_TRUE(nameCut);
    // The loop above judges only texts that were drawn, so these are looked up to show that they
    // are on the page at all.
    for (const char* whole : {"Unit Price/kg", "Shelf Life", "Main Group", "Weighed item", "999999.99"})
        EXPECT_NE(device.find(QString::fromLatin1(whole)), nullptr) << whole;
}

TEST_F(PluInfoReportTest, AFilterThatMatchesNothingGivesHeadersAndNoLines)
{
    // No PLU has a number from 9000 to 9999. An empty result is no failure: pagination succeeds
    // and still yields one page.
    PluInfoReport list(db, *texts, PluFilter::range(9000, 9999));
    ASSERT_TRUE(list.paginate());
    EXPECT_EQ(list.report().rowCount(), 0);
    EXPECT_EQ(list.report().pageCount(), 1);
}

} // namespace
