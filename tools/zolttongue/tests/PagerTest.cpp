// The page list's queries: pages counted and read by COUNT(*) and
// LIMIT/OFFSET, the filter kept for later turns, the filter list, and every
// query in the daily log.
#include "TongueFixture.h"

#include "tools/zolttongue/LanguagePager.h"

namespace {

using namespace tonguetest;
using zd::tongue::LanguagePage;
using zd::tongue::LanguagePager;
using zd::tongue::ZolttongueSession;

// Runs LanguagePager against tables of known size and checks which rows, page numbers and log
// lines come back. Where a test needs its own rows or page size, it sets them before Open and then
// asks the pager for pages. The pager remembers the filter of the last GetLanguagePage, and Redo
// turns pages with it. Ids() finds the ID value through the session's columns, so the expected IDs
// do not depend on where that column stands in a row.
class Pager : public TongueTest {
protected:
    // The IDs of a page's rows.
    QList<qint64> Ids(const LanguagePage& page) const
    {
        QList<qint64> ids;
        for (const QVariantList& row : page.rows)
            ids << row.value(session->columns().idField()).toLongLong();
        return ids;
    }
};

TEST_F(Pager, PagesAreBroughtIntoRangeAndTheLastHoldsTheRest)
{
    // 120 rows at 50 a page make three pages, starting at IDs 1, 51 and 101, with 20 rows on the
    // last. Page numbers out of range are moved to the nearest page instead of failing.
    Rows(120);
    SetPageSize(QStringLiteral("50"));
    Open();
    LanguagePager pager(*session);
    struct Case {
        const char* what;
        int asked;
        int page;
        int rows;
        qint64 first;
    };
    const Case cases[] = {
        {"the first page", 1, 1, 50, 1},
        {"the middle page", 2, 2, 50, 51},
        {"the last page holds the 20 left", 3, 3, 20, 101},
        {"beyond the last: the last", 4, 3, 20, 101},
        {"far beyond: the last", 99, 3, 20, 101},
        {"page 0: the first", 0, 1, 50, 1},
        {"below 0: the first", -5, 1, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto page = pager.GetLanguagePage(c.asked, QString());
        ASSERT_TRUE(page.has_value()) << Shown();
        EXPECT_EQ(page->pageCount, 3);
        EXPECT_EQ(page->page, c.page);
        // Stops the test on a wrong row count, since first() and front() below need at least one
        // row.
        ASSERT_EQ(static_cast<int>(page->rows.size()), c.rows);
        EXPECT_EQ(Ids(*page).first(), c.first);
        EXPECT_EQ(page->rows.front().size(), session->columns().queryColumns().size());
    }
}

TEST_F(Pager, AnEmptyTableIsPageOneOfOneWithoutFilterEntries)
{
    Rows(0);
    Open();
    LanguagePager pager(*session);
    // An empty table still counts as one page, so page 7 comes back as page 1 of 1 and not as an
    // error.
    const auto page = pager.GetLanguagePage(7, QString());
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->page, 1);
    EXPECT_EQ(page->pageCount, 1);
    EXPECT_TRUE(page->rows.empty());
    const auto entries = pager.FilterEntries();
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(entries->isEmpty());
}

TEST_F(Pager, AFilterIsKeptByLaterTurnsUntilTheNextNewQuery)
{
    // IDs 1 to 60 belong to A.EXE and 61 to 120 to B.EXE. The filter's 60 rows at 25 a page make
    // three pages, the last with the 10 rows from 111 on. The filter is given in lower case and
    // still matches.
    Rows(120);
    SetPageSize(QStringLiteral("25"));
    Open();
    LanguagePager pager(*session);
    auto page = pager.GetLanguagePage(1, QStringLiteral("b.exe"));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->pageCount, 3);
    EXPECT_EQ(Ids(*page).first(), 61);
    // Redo takes a page number alone; the filter comes from the query before.
    page = pager.Redo(3);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->page, 3);
    EXPECT_EQ(Ids(*page), (QList<qint64>{111, 112, 113, 114, 115, 116, 117, 118, 119, 120}));
    EXPECT_EQ(pager.filter(), QStringLiteral("b.exe"));

    // The whole table again, on the page asked for.
    page = pager.GetLanguagePage(3, QString());
    ASSERT_TRUE(page.has_value());
    // An empty filter takes the old one away: 120 rows at 25 a page are five pages, and the third
    // starts at ID 51.
    EXPECT_EQ(page->pageCount, 5);
    EXPECT_EQ(Ids(*page).first(), 51);

    // A filter value is bound: a quote in it is a name like any other.
    page = pager.GetLanguagePage(1, QStringLiteral("x' OR '1'='1"));
    ASSERT_TRUE(page.has_value()) << Shown();
    // Put into the SQL as plain text, this value would make the condition true for the whole
    // table; bound, it matches no program.
    EXPECT_TRUE(page->rows.empty());
    EXPECT_EQ(page->pageCount, 1);
}

TEST_F(Pager, ThePageSizeSettingFallsBackTo50)
{
    struct Case {
        const char* setting;
        int size;
    };
    // Leading digits count and blanks around them are ignored, so "7 rows" gives 7 and " 12 "
    // gives 12. No number, zero or a negative one gives 50.
    const Case cases[] = {{"", 50}, {"abc", 50}, {"0", 50}, {"-3", 50}, {"25", 25}, {"7 rows", 7}, {" 12 ", 12}};
    for (const Case& c : cases)
        EXPECT_EQ(ZolttongueSession::pageSizeFrom(QString::fromLatin1(c.setting)), c.size) << c.setting;
}

TEST_F(Pager, TheFilterListNamesEveryProgramOnceAfterAll)
{
    Rows(4);
    // 'a.exe' differs from the A.EXE of Rows() in case alone and must not get an entry of its own.
    // C.DLL comes out as the third name, numbered by its place in the list.
    Exec(QStringLiteral("INSERT INTO tbl_LANGUAGE (E_NAME, Caption) VALUES ('a.exe', 'frmX.y'), ('C.DLL', 'Global.z')"));
    Open();
    LanguagePager pager(*session);
    const auto entries = pager.FilterEntries();
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, (QStringList{"-1 : ALL", "1 : A.EXE", "2 : B.EXE", "3 : C.DLL"}));
}

TEST_F(Pager, AFilterEntryNamesTheTextBetweenItsFirstTwoColons)
{
    struct Case {
        const char* entry;
        const char* name;
    };
    // Blanks round the name are trimmed. An entry without a colon is taken as a typed name, except
    // "all", which like an empty text gives no filter.
    const Case cases[] = {
        {"-1 : ALL", ""},          {"1 : A.EXE", "A.EXE"},    {"12 :  ZOLTDESK.EXE  ", "ZOLTDESK.EXE"},
        {"3 : B.EXE : x", "B.EXE"}, {"all", ""},               {" : all ", ""},
        {"KITLIB.EXE", "KITLIB.EXE"}, {"", ""},                {"  ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguagePager::FilterName(QString::fromLatin1(c.entry)), QString::fromLatin1(c.name)) << c.entry;
}

TEST_F(Pager, EveryQueryIsLoggedWithItsValues)
{
    Rows(3);
    Open();
    LanguagePager pager(*session);
    ASSERT_TRUE(pager.GetLanguagePage(1, QStringLiteral("A.EXE")));
    const QStringList lines = LogLines();
    // One page logs two queries, the count and then the rows, so the count is the last line but
    // one. The log shows the value where the query has a placeholder.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(
        QStringLiteral("]  QueryLangDB SELECT COUNT(*) FROM tbl_LANGUAGE WHERE E_NAME = 'A.EXE'")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("WHERE E_NAME = 'A.EXE' ORDER BY ID LIMIT 50 OFFSET 0")))
        << lines.last().toStdString();
}

TEST_F(Pager, TheShippedDescriptorListsIdFirstAndADescriptorIsCheckedAgainstTheTable)
{
    Open();
    const auto& shown = session->columns().shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().column, QStringLiteral("ID"));
    EXPECT_EQ(session->columns().queryColumns(),
              (QStringList{"ID", "E_NAME", "Caption", "English", "Chinese", "Other"}));

    // A column the table lacks is a problem, and never reaches a query.
    QFile f(session->descriptorPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first line is a valid ID column. The second has SQL in the place of its column name.
    f.write("ID,0,NUM,0,,ID,NUM,1,40\nX,0,TXT,0,,English;DROP TABLE tbl_LANGUAGE,TXT,1,90\n");
    f.close();
    // A new session is needed, because the fixture's session has already been opened with the
    // shipped descriptor.
    zd::tongue::ZolttongueSession again;
    QStringList problems;
    again.open(&problems);
    EXPECT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    // The bad line is left out and the good one still serves.
    EXPECT_EQ(again.columns().queryColumns(), QStringList{"ID"});
    EXPECT_TRUE(db.tableExists(QStringLiteral("tbl_LANGUAGE")));
}

} // namespace
