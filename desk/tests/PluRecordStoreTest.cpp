// The editor's reads and writes of PLU and DISCOUNT on a real database: one
// transaction per save, bound values, status links, deletes by number.
#include "desk/plu/PluRecordStore.h"
#include "desk/tests/PluTestFixture.h"

using namespace zd;
using namespace zd::desk;

namespace {
// The helpers give the tests a request and a discount that save as they stand. A test then changes
// one part of them, so a different outcome comes from that part. The base fixture's seed empties
// PLU and DISCOUNT first, so a row found later was put there by the test itself.
class PluRecordStoreTest : public zd::desk::test::PluFixture {
protected:
    // Fills a PluEditorState through setValue and takes its pending values, so the texts have the
    // form the editor holds. Fields not set here stay empty, and flags not set here are written as
    // 0.
    PluRecordStore::SaveRequest request(int pluNo, const QString& price = "12.5")
    {
        PluEditorState s;
        s.setValue(PluPos::No, QString::number(pluNo));
        s.setValue(PluPos::MG, "1");
        s.setValue(PluPos::UPrice, price);
        s.setValue(PluPos::ItemCode, "123");
        s.setValue(PluPos::EANData, "20012300000003");
        s.setValue(PluPos::SBTime, "08:30:00");
        s.setValue(PluPos::Commodity, "Apple\rRed");
        s.setValue(PluPos::CommFonts, "3,5");
        // A decimal comma in a numeric field must come out as the number 1.25, while the comma in
        // the font list "3,5" above is text and must stay. The first test checks both columns.
        s.setValue(PluPos::SecondPrice, "1,25");
        PluRecordStore::SaveRequest r;
        r.values = s.pending;
        r.flags.set(PluFlag::PLUStatB2B, true);
        r.flags.set(PluFlag::UBDate, true);
        return r;
    }
    // The texts mix a decimal comma with whole numbers: "1,50" is stored as 1.5 and comes back
    // from loadDiscount as "1.5". The two times differ in minutes, so 08:00 and 20:30 also show
    // the stored format.
    PluDiscount discount()
    {
        PluDiscount d;
        d.startDate = QDate(2024, 3, 1);
        d.startTime = QTime(8, 0);
        d.endDate = QDate(2024, 3, 31);
        d.endTime = QTime(20, 30);
        d.firstLimit = "500";
        d.withinFirst = "1,50";
        d.secondLimit = "1000";
        d.withinSecond = "3";
        d.type = 2;
        d.markdown = 1;
        return d;
    }
    PluRecordStore store() { return PluRecordStore(program().connections, program().fieldTable, program().reporter); }
};
} // namespace

TEST_F(PluRecordStoreTest, ASaveWritesThePluRowAndItsDiscountRow)
{
    PluRecordStore s = store();
    PluRecordStore::SaveRequest r = request(15);
    r.discount = discount();
    ASSERT_TRUE(s.save(r));

    auto row = mainDb().query("select PLU_UPrice, typeof(PLU_UPrice), PLU_ItemCode, PLU_Commodity, PLU_CommFonts, "
                              "PLU_2NDPrice, PLU_SBTime, PLU_Scroll, Stat2_PLUStatB2B, Stat1_UBDate, Stat1_Unit, "
                              "PLU_DELETE from PLU where PLU_No=15");
    ASSERT_TRUE(row && row->recordCount() == 1);
    EXPECT_EQ(row->value(0).toDouble(), 12.5);
    EXPECT_EQ(row->value(1).toString(), "real") << "numbers are bound as numbers";
    EXPECT_EQ(row->value(2).toString(), "123");
    EXPECT_EQ(row->value(3).toString(), "Apple\rRed");
    EXPECT_EQ(row->value(4).toString(), "3,5");
    EXPECT_EQ(row->value(5).toDouble(), 1.25);
    EXPECT_EQ(row->value(6).toString(), "08:30:00");
    EXPECT_TRUE(row->value(7).isNull()) << "an empty value is stored as NULL";
    EXPECT_EQ(row->value(8).toInt(), 1);
    EXPECT_EQ(row->value(9).toInt(), 1);
    // The request sets two flags, PLUStatB2B and UBDate. A status column whose flag was left alone
    // gets 0, not NULL.
    EXPECT_EQ(row->value(10).toInt(), 0);
    EXPECT_EQ(row->value(11).toInt(), 0);

    auto dis = mainDb().query("select Dis_SDate, Dis_STime, Dis_EDate, Dis_ETime, Dis_FirstLIM, Dis_Within1stLIM, "
                              "Dis_Type, Dis_MarkDown from DISCOUNT where PLU_No=15");
    ASSERT_TRUE(dis && dis->recordCount() == 1);
    EXPECT_EQ(dis->value(0).toString(), "2024-03-01");
    EXPECT_EQ(dis->value(1).toString(), "08:00");
    EXPECT_EQ(dis->value(2).toString(), "2024-03-31");
    EXPECT_EQ(dis->value(3).toString(), "20:30");
    EXPECT_EQ(dis->value(4).toDouble(), 500);
    EXPECT_EQ(dis->value(5).toDouble(), 1.5);
    EXPECT_EQ(dis->value(6).toInt(), 2);
    EXPECT_EQ(dis->value(7).toInt(), 1);

    // Reading back goes from number to text, so the trailing zero of "1,50" is gone and the
    // decimal point is a dot.
    const auto loaded = s.loadDiscount(15);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->startTime, QTime(8, 0));
    EXPECT_EQ(loaded->withinFirst, "1.5");

    // A discount without a start date leaves Dis_SDate NULL.
    r.discount->startDate = QDate();
    // A second save of the same number replaces the discount row. The count of 1 below would be 2
    // if the old row were left beside the new one.
    ASSERT_TRUE(s.save(r));
    EXPECT_TRUE(scalar("select Dis_SDate from DISCOUNT where PLU_No=15").isNull());
    EXPECT_EQ(scalar("select count(*) from DISCOUNT where PLU_No=15").toInt(), 1);

    // Saving without a discount removes the discount row.
    r.discount.reset();
    ASSERT_TRUE(s.save(r));
    EXPECT_EQ(scalar("select count(*) from DISCOUNT where PLU_No=15").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from PLU where PLU_No=15").toInt(), 1);
}

TEST_F(PluRecordStoreTest, AFailedSaveChangesNothingAndIsReported)
{
    PluRecordStore s = store();
    PluRecordStore::SaveRequest first = request(15, "9");
    first.discount = discount();
    // This row, with price 9 and one discount, is the state that every refused save below must
    // leave untouched.
    ASSERT_TRUE(s.save(first));
    // The database refuses one price: the insert fails after both deletes ran.
    exec("create trigger refuse_price before insert on PLU when NEW.PLU_UPrice = 666 "
         "begin select raise(abort, 'price refused'); end");

    struct Case {
        const char* what;
        PluRecordStore::SaveRequest request;
    };
    // The price 666 is the one the trigger aborts on. This case fails inside the database, while
    // the other two carry values that cannot make a valid row.
    PluRecordStore::SaveRequest refused = request(15, "666");
    PluRecordStore::SaveRequest notANumber = request(15);
    notANumber.values[PluPos::SecondPrice] = "abc";
    PluRecordStore::SaveRequest noNumber = request(15);
    noNumber.values[PluPos::No] = "";
    const Case cases[] = {
        {"the insert fails", refused},
        {"a numeric field holds text", notANumber},
        {"the PLU has no number", noNumber},
    };
    for (const Case& c : cases) {
        // The count is taken anew for each case, so the check asks for exactly one report per
        // refused save and not for a total over the loop.
        const int reports = program().reporter.reportCount();
        EXPECT_FALSE(s.save(c.request)) << c.what;
        EXPECT_EQ(program().reporter.reportCount(), reports + 1) << c.what;
        EXPECT_EQ(program().reporter.lastSource(), "frmItemsmith.SaveToDatabase") << c.what;
        // Price 9 shows that the old PLU row is back after its delete was rolled back, and the
        // discount count of 1 shows the same for the second table.
        EXPECT_EQ(scalar("select PLU_UPrice from PLU where PLU_No=15").toDouble(), 9) << c.what;
        EXPECT_EQ(scalar("select count(*) from DISCOUNT where PLU_No=15").toInt(), 1) << c.what;
    }
    EXPECT_TRUE(program().reporter.lastDescription().isEmpty() == false);
}

TEST_F(PluRecordStoreTest, StatusLinksSetTheirColumnAndFixedColumnsAreNeverLinked)
{
    // A copy of the program's table, so the links set here do not change the one that store()
    // passes on.
    PluFieldTable fields = program().fieldTable;
    fields.at(PluPos::Traceability).statusColumn = "Stat2B_TRBT";      // kept
    fields.at(PluPos::TraceabilityL).statusColumn = "Stat2B_TRBT";     // second link to it: the first decides
    fields.at(PluPos::UPrice).statusColumn = "Stat1_Unit";             // a check box decides it
    fields.at(PluPos::Cost).statusColumn = "Stat9_Nothing";            // PLU has no such column
    fields.at(PluPos::Tare).statusColumn = "PLU_QTY";                  // a field of its own
    const int reports = program().reporter.reportCount();
    PluRecordStore s(program().connections, fields, program().reporter);
    // Three links are refused and named as field column and target column, in the order of the
    // fields. They make one report together, as the count below shows.
    EXPECT_EQ(s.refusedLinks(), QStringList({"PLU_UPrice -> Stat1_Unit", "PLU_Cost -> Stat9_Nothing",
                                             "PLU_Tare -> PLU_QTY"}));
    EXPECT_EQ(program().reporter.reportCount(), reports + 1);
    const QStringList columns = s.insertColumns();
    // A status column may be named once in the insert, although two fields link to Stat2B_TRBT and
    // a flag already supplies Stat1_Unit.
    EXPECT_EQ(columns.count("Stat2B_TRBT"), 1);
    EXPECT_EQ(columns.count("Stat1_Unit"), 1);
    // The linked column stands directly behind the field that decides it, here PLU_Traceability.
    EXPECT_EQ(columns.indexOf("Stat2B_TRBT"), columns.indexOf("PLU_Traceability") + 1);

    struct Case {
        const char* traceability;
        const char* link;
        int trbt;
    };
    // A value other than 0 sets the bit and 0 or an empty text clears it: "2" gives 1 and "" gives
    // 0. The 5 in the second link never raises it, which shows that the first link decides.
    const Case cases[] = {{"1", "0", 1}, {"0", "5", 0}, {"", "5", 0}, {"2", "", 1}};
    for (const Case& c : cases) {
        PluRecordStore::SaveRequest r = request(15);
        r.values[PluPos::Traceability] = c.traceability;
        r.values[PluPos::TraceabilityL] = c.link;
        r.flags.set(PluFlag::TRBT, true);   // the link decides, not the stored bit
        ASSERT_TRUE(s.save(r));
        EXPECT_EQ(scalar("select Stat2B_TRBT from PLU where PLU_No=15").toInt(), c.trbt) << c.traceability;
    }

    // Without a link, the traceability bits keep what the request carries.
    PluRecordStore plain = store();
    PluRecordStore::SaveRequest r = request(16);
    r.flags.set(PluFlag::TRBTLink, true);
    ASSERT_TRUE(plain.save(r));
    EXPECT_EQ(scalar("select Stat2B_TRBTLink from PLU where PLU_No=16").toInt(), 1);
}

TEST_F(PluRecordStoreTest, LoadReadsTheRowOfItsMainGroupWithItsFlags)
{
    addPlu(7, 2, {{"PLU_UPrice", 3.5}, {"Stat1_Unit", 1}, {"Stat2_Discount", 1}, {"Stat2B_TRBT", 1}});
    PluRecordStore s = store();
    // The lookup needs number and main group together. PLU 7 exists, but in group 2, so asking for
    // it in group 1 gives no value.
    EXPECT_FALSE(s.load(7, 1).has_value()) << "another main group";
    const auto plu = s.load(7, 2);
    ASSERT_TRUE(plu.has_value());
    // The list has an entry for columns without a value too: Commodity was never written and reads
    // as an empty text.
    EXPECT_EQ(plu->values.size(), 79);
    EXPECT_EQ(plu->values[PluPos::UPrice], "3.5");
    EXPECT_TRUE(plu->values[PluPos::Commodity].isEmpty());
    EXPECT_TRUE(plu->flags.get(PluFlag::Unit));
    EXPECT_TRUE(plu->flags.get(PluFlag::Discount));
    EXPECT_TRUE(plu->flags.get(PluFlag::TRBT));
    EXPECT_FALSE(plu->flags.get(PluFlag::PBPreUnit));
    EXPECT_EQ(s.mainGroupOf(7), 2);
    EXPECT_EQ(s.exists(7), true);
    EXPECT_EQ(s.exists(8), false);
}

TEST_F(PluRecordStoreTest, DeleteRemovesPlusByNumberWithTheirDiscountRows)
{
    for (int n : {1, 2, 3}) {
        addPlu(n, n);
        exec("insert into DISCOUNT (PLU_No, Dis_Type) values (?, 1)", {n});
    }
    PluRecordStore s = store();
    // Number 99 has no row, and the delete still succeeds. A missing number is no reason to undo
    // the others.
    ASSERT_TRUE(s.deletePlus({1, 3, 99}));
    // group_concat joins the numbers left, so "2" proves both that 1 and 3 are gone and that
    // nothing else was touched.
    EXPECT_EQ(scalar("select group_concat(PLU_No) from PLU").toString(), "2");
    EXPECT_EQ(scalar("select group_concat(PLU_No) from DISCOUNT").toString(), "2");
}

TEST_F(PluRecordStoreTest, ValuesAreBoundByTheirFieldsKind)
{
    PluRecordStore s = store();
    struct Case {
        int field;
        QString text;
        QVariant bound;
        bool ok;
    };
    // An empty text and the word "null" give a value that is itself null, which is a success. No
    // value at all means the text was refused. "0123" stays text in ItemCode, where a number would
    // lose its zero.
    const Case cases[] = {
        {PluPos::UPrice, "12,5", 12.5, true},   {PluPos::QTY, "7", qint64(7), true},
        {PluPos::QTY, "", QVariant(), true},    {PluPos::QTY, "null", QVariant(), true},
        {PluPos::ItemCode, "0123", "0123", true}, {PluPos::Commodity, "O'Neil", "O'Neil", true},
        {PluPos::SBTime, "08:00:00", "08:00:00", true}, {PluPos::Image1, "x1", QVariant(), false},
    };
    for (const Case& c : cases) {
        QString why;
        const auto v = s.boundValue(c.field, c.text, &why);
        EXPECT_EQ(v.has_value(), c.ok) << c.text.toStdString();
        if (v && c.ok) {
            EXPECT_EQ(*v, c.bound) << c.text.toStdString();
        }
        // The reason names the column, so a failed save can tell which field was at fault.
        if (!c.ok) {
            EXPECT_TRUE(why.contains("PLU_Image1"));
        }
    }
}
