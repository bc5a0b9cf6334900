/*
 * Checks loading and saving a section together with its links to departments. Loading gives the
 * name, the description and the list of departments, each with a flag for being linked; the tests
 * set these flags and save, and the flags must come out as rows of DEPT_SECT. New and existing
 * sections take the same route and differ in one argument. A save has to be all or nothing, which
 * the last test forces with a trigger.
 */
#include "KitlibFixture.h"

#include "scaledialogs/SectionStore.h"

namespace zd::kitlib::test {
namespace {

class SectionStoreTest : public KitlibTest {
protected:
    void SetUp() override
    {
        KitlibTest::SetUp();
        seedShop();
        // A third department that no section is linked to, beside Meat (10) and Bread (20).
        exec(QStringLiteral("insert into DEPT(DP_No,DP_Name) values(30,'Fish')"));
    }

    // Sets the flags to exactly the given list, so a department left out is unlinked. For section
    // 1, which starts with 10, the list {20} therefore means one link removed and one added.
    static SectionData withLinks(const SectionData& loaded, std::initializer_list<int> linked)
    {
        SectionData data = loaded;
        for (SectionDept& dept : data.depts)
            dept.linked = std::find(linked.begin(), linked.end(), dept.DP_No) != linked.end();
        return data;
    }

};

TEST_F(SectionStoreTest, LoadShowsNameDescriptionAndLinkedDepartments)
{
    const auto data = SectionStore::LoadSection(session(), 1, false);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->SECT_Name, QStringLiteral("Deli"));
    EXPECT_EQ(data->SECT_Desc, QStringLiteral("Cold cuts"));
    ASSERT_EQ(data->depts.size(), 3u);
    EXPECT_TRUE(data->depts[0].linked);    // Meat
    EXPECT_FALSE(data->depts[1].linked);   // Bread
    EXPECT_FALSE(data->depts[2].linked);   // Fish

    // With the last argument true the section number is ignored: section 1 exists, yet name and
    // links come back empty.
    const auto fresh = SectionStore::LoadSection(session(), 1, true);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->SECT_Name.isEmpty());
    for (const SectionDept& dept : fresh->depts)
        EXPECT_FALSE(dept.linked);

    // A section that is gone still gives a value, only with an empty name, so a caller cannot
    // detect it by testing the optional.
    const auto missing = SectionStore::LoadSection(session(), 77, false);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->SECT_Name.isEmpty());
}

TEST_F(SectionStoreTest, AddingASectionGivesTheHighestNumberAndWritesItsLinks)
{
    SectionData data = withLinks(*SectionStore::LoadSection(session(), 0, true), {20, 30});
    data.SECT_Name = QStringLiteral("Fish counter");
    data.SECT_Desc = QStringLiteral("Today's catch");
    const auto sect = SectionStore::SaveSection(session(), true, 0, data);
    ASSERT_TRUE(sect);
    EXPECT_EQ(*sect, scalar(QStringLiteral("select max(SECT_No) from SCALE_SECT")).toInt());
    // Sections 1 and 2 are seeded, so the new one gets 3; the 0 passed in is not used as its
    // number.
    EXPECT_EQ(*sect, 3);
    EXPECT_EQ(scalar(QStringLiteral("select SECT_Desc from SCALE_SECT where SECT_No=3")).toString(),
              QStringLiteral("Today's catch"));
    EXPECT_EQ(deptLinks(3), (std::vector<int>{20, 30}));
}

TEST_F(SectionStoreTest, EditingChangesOnlyTheLinksThatChanged)
{
    SectionData data = withLinks(*SectionStore::LoadSection(session(), 1, false), {20});
    data.SECT_Desc = QStringLiteral("Meat's gone");
    const int before = logLines().size();
    ASSERT_TRUE(SectionStore::SaveSection(session(), false, 1, data));
    EXPECT_EQ(deptLinks(1), (std::vector<int>{20}));
    EXPECT_EQ(scalar(QStringLiteral("select SECT_Desc from SCALE_SECT where SECT_No=1")).toString(),
              QStringLiteral("Meat's gone"));
    // One update, three look-ups, one delete (Meat) and one insert (Bread);
    // the unchanged Fish causes no change.
    QStringList changes;
    // Keeps only the statements that change links and cuts off the log prefix in front of them,
    // which differs from run to run.
    for (const QString& line : logLines().mid(before)) {
        if (line.contains(QStringLiteral("insert into dept_sect")) || line.contains(QStringLiteral("delete from dept_sect")))
            changes << line.mid(line.indexOf(QStringLiteral("QueryZoltDB")));
    }
    EXPECT_EQ(changes, (QStringList{QStringLiteral("QueryZoltDB delete from dept_sect where Sect_No=1 and Dept_No=10"),
                                    QStringLiteral("QueryZoltDB insert into dept_sect(Sect_No,Dept_No) values(1,20)")}));
}

TEST_F(SectionStoreTest, AFailingLinkStatementLeavesNothingOfTheSave)
{
    // Refuses department 30 only, so the section row and the link to 20 can be written before the
    // save fails. The counts of 2 and 1 show that neither remains.
    exec(QStringLiteral("create trigger refuse_link before insert on DEPT_SECT when new.DEPT_No=30 "
                        "begin select raise(abort, 'refused'); end"));
    SectionData data = withLinks(*SectionStore::LoadSection(session(), 0, true), {20, 30});
    data.SECT_Name = QStringLiteral("Half");
    EXPECT_FALSE(SectionStore::SaveSection(session(), true, 0, data));
    EXPECT_EQ(count(QStringLiteral("SCALE_SECT")), 2);
    EXPECT_EQ(count(QStringLiteral("DEPT_SECT")), 1);

    // Going from {10} to {30} asks for a new name, one removed link and one refused link. The old
    // name and the link to 10 must both be back afterwards.
    SectionData edit = withLinks(*SectionStore::LoadSection(session(), 1, false), {30});
    edit.SECT_Name = QStringLiteral("Renamed");
    EXPECT_FALSE(SectionStore::SaveSection(session(), false, 1, edit));
    EXPECT_EQ(scalar(QStringLiteral("select SECT_Name from SCALE_SECT where SECT_No=1")).toString(), QStringLiteral("Deli"));
    EXPECT_EQ(deptLinks(1), (std::vector<int>{10}));
}

} // namespace
} // namespace zd::kitlib::test
