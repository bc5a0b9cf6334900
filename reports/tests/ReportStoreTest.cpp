// The report program's start-up values and the table Report: the language,
// the texts, the built-in definitions, the groups and reports in their
// order, and the deletes.
#include "ReportFixture.h"

#include "reports/ReportStore.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>

namespace zd::report::test {
namespace {

using ReportStartupTest = ReportFixture;

// The program is started anew for each case, because the language under test is the one found at
// start-up. Three names come through as they stand, and an empty, missing or foreign name such as
// "French" ends as English.
TEST_F(ReportStartupTest, TheLanguageIsAnExactNameOrEnglish)
{
    const struct {
        const char* setting;   // nullptr: no key
        const char* language;
    } cases[] = {{nullptr, "English"}, {"", "English"}, {"english", "English"}, {"Chinese", "Chinese"},
                 {"Other", "Other"}, {"French", "English"}};
    // The case without a key has to stay first: nothing in the loop removes the key again, so
    // after the second case the settings file holds one.
    for (const auto& c : cases) {
        if (c.setting)
            setIni("Setting", "Language", c.setting);
        ReportProgram& p = start();
        EXPECT_EQ(p.language, c.language) << (c.setting ? c.setting : "(missing)");
        // The language name serves as the column name of the text table as well, so "Chinese"
        // reads the column Chinese. The two values must not drift apart.
        EXPECT_EQ(p.texts->languageColumn(), c.language);
    }
}

// Rows that share a key are joined with CR LF in the order they were inserted. A NULL text counts
// as an empty piece and keeps its place, so NULL followed by "A" reads as "\r\nA" and not as "A".
TEST_F(ReportStartupTest, TextsJoinEveryRowOfAKeyAndGlobalTextsAreTheMainProgramsOwn)
{
    db::Database language;
    ASSERT_TRUE(language.open(m_root.languageDb()));
    const char* insert = "INSERT INTO tbl_LANGUAGE (E_NAME, Caption, English) VALUES (?, ?, ?)";
    ASSERT_TRUE(language.exec(insert, {"Report.EXE", "frmTest.cboKind", "Daily"}));
    ASSERT_TRUE(language.exec(insert, {"Report.EXE", "frmTest.cboKind", "Monthly"}));
    ASSERT_TRUE(language.exec(insert, {"Report.EXE", "frmTest.msgHalf", QVariant()}));
    ASSERT_TRUE(language.exec(insert, {"Report.EXE", "frmTest.msgHalf", "A"}));
    // This row offers a Global text under the report program's own E_NAME. The lookup further down
    // must still answer "PLU No.", which proves that rows of this kind are passed over for Global
    // keys.
    ASSERT_TRUE(language.exec(insert, {"Report.EXE", "Global.PLU_No", "not this one"}));
    // The test's own connection is closed before the program opens the same file.
    language.close();

    ReportProgram& p = start();
    EXPECT_EQ(p.GetLangString("frmTest", "cboKind"), "Daily\r\nMonthly");
    EXPECT_EQ(p.GetLangString("frmTest", "msgHalf"), "\r\nA");
    EXPECT_EQ(p.GetLangString("Global", "PLU_No"), "PLU No.");
    EXPECT_EQ(p.GetLangString("frmMain", "msgPicPLUTranReport"), "PLU transactions");
    // A key without a row gives an empty string and neither an error nor the key itself; callers
    // can test for a missing caption with isEmpty.
    EXPECT_EQ(p.GetLangString("frmTest", "missing"), "");
    EXPECT_EQ(p.availableFields.fields(4).size(), 72);
    EXPECT_TRUE(p.availableFields.text(10).isEmpty());
    EXPECT_EQ(p.programFolder, m_root.binDir());

    // A combo box translated from a key of two rows gets two entries.
    QDialog window;
    window.setObjectName("frmTest");
    auto* combo = new QComboBox(&window);
    // The two object names form the key "frmTest.cboKind", so they must be set before
    // SetFormLangString looks the window up. The joined text is then cut at its line break into
    // the entries Daily and Monthly.
    combo->setObjectName("cboKind");
    p.SetFormLangString(&window);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Monthly");
}

// Each pass hides one of the two files. Both connections must be closed afterwards, also the one
// whose file was in place, so a failed start leaves no half-open program behind.
TEST_F(ReportStartupTest, ADatabaseThatCannotBeOpenedIsReportedAndTheStartFails)
{
    for (const QString& file : {m_root.languageDb(), m_root.mainDb()}) {
        const QString aside = file + QStringLiteral(".aside");
        ASSERT_TRUE(QFile::rename(file, aside));
        // A new program in each pass keeps the connections and the last error of the first file
        // out of the second pass.
        ReportProgram program;
        EXPECT_FALSE(program.InitApplication());
        EXPECT_FALSE(program.languageDb.isOpen());
        EXPECT_FALSE(program.mainDb.isOpen());
        EXPECT_EQ(program.reporter.lastSource(), "OpenDatabases");
        EXPECT_TRUE(program.reporter.lastDescription().contains(file)) << program.reporter.lastDescription().toStdString();
        EXPECT_EQ(program.reporter.source(), "Zoltdesk Report");
        // The file goes back before the next pass. Otherwise two files would be missing then, and
        // the error could name the wrong one.
        ASSERT_TRUE(QFile::rename(aside, file));
    }
}

// Gives each test a started program and a store on that program's main database. The table is
// still empty after SetUp, so a test chooses between built-in definitions and rows of its own.
class ReportStoreTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // The program must be started before the store is made, since the store works on the
        // database that the start opens.
        start();
        store = std::make_unique<ReportStore>(mainDb());
    }
    // The store gets its captions through this function. It looks at m_program when it is called
    // and not when the fixture is constructed, so it may be set up before the program exists.
    ReportStore::TextOf text = [this](const QString& form, const QString& key) {
        return m_program->GetLangString(form, key);
    };
    std::unique_ptr<ReportStore> store;
};

TEST_F(ReportStoreTest, AnEmptyTableReceivesTheFourBuiltInDefinitionsInOrder)
{
    ASSERT_TRUE(store->InsertBuiltInsIfEmpty(text));
    // A row reads as "group|report", in stored order.
    EXPECT_EQ(rows(), (QStringList{"Daily Reports|Daily PLU Report", "Daily Reports|Daily Pre-packed PLU Report",
                                   "Daily Reports|Daily PLU Discount Report", "Daily Reports|PLU Data Report"}));
    const auto daily = store->Load("Daily PLU Report");
    ASSERT_TRUE(daily.has_value());
    EXPECT_EQ(daily->ReportType, 0);
    // Fields, headings and widths are three comma lists matched by position: the third field
    // DTActPrice has the heading "Day Sales" and the width 16.
    EXPECT_EQ(daily->SelectedFields, "SC_No,PLU_No,DTActPrice,DTPlanPrice,DTPCS,DTWeight,DTProfit");
    EXPECT_EQ(daily->SelectedFieldsAlias, "Scale No.,PLU No.,Day Sales,Day Planned Sales,Day Pieces,Day Weight,Day Profit");
    // The widths add up to 100: twice 10 and five times 16. The lists of the two following
    // reports, 8,8,20,20,15,15,14 and 9,9,18,18,16,15,15, come to 100 too.
    EXPECT_EQ(daily->SelectedFieldsWidth, "10,10,16,16,16,16,16");
    EXPECT_EQ(daily->GroupBy, "");
    EXPECT_EQ(daily->SortBy, "SC_No");
    EXPECT_EQ(daily->SortOrder, "Asc");
    EXPECT_TRUE(daily->blnUseCurrentDate);
    EXPECT_EQ(daily->StartDate, "");
    // With the current-date flag set, the first day is the day passed in, so the empty StartDate
    // does no harm.
    EXPECT_EQ(daily->firstDay(QDate(2024, 3, 5)), QDate(2024, 3, 5));

    const auto prepacked = store->Load("Daily Pre-packed PLU Report");
    ASSERT_TRUE(prepacked.has_value());
    EXPECT_EQ(prepacked->SelectedFieldsWidth, "8,8,20,20,15,15,14");
    EXPECT_TRUE(prepacked->SelectedFieldsAlias.startsWith("Scale No.,PLU No.,Pre-packed Day Sales,"));
    const auto discount = store->Load("Daily PLU Discount Report");
    ASSERT_TRUE(discount.has_value());
    EXPECT_EQ(discount->SelectedFieldsWidth, "9,9,18,18,16,15,15");
    EXPECT_EQ(discount->SelectedFields, "SC_No,PLU_No,DisDTActPrice,DisDTPlanPrice,DisDTPCS,DisDTWeight,DisDTProfit");
    const auto plu = store->Load("PLU Data Report");
    ASSERT_TRUE(plu.has_value());
    EXPECT_EQ(plu->ReportType, 6);
    EXPECT_EQ(plu->SortBy, "PLU_No");
    // The PLU fields' captions are the main program's shared texts.
    EXPECT_EQ(plu->SelectedFieldsAlias,
              "PLU No.,Item Code,Commodity,Unit Price,Use-by Date,Special Message,Ingredient");
    // Each definition's columns are fields of its type.
    for (const auto& d : {*daily, *prepacked, *discount, *plu})
        for (const QString& f : d.SelectedFields.split(u','))
            EXPECT_TRUE(m_program->availableFields.contains(d.ReportType, f)) << f.toStdString();

    // A second build adds nothing.
    ASSERT_TRUE(store->InsertBuiltInsIfEmpty(text));
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(ReportStoreTest, ATableWithAnyRowGetsNoBuiltInsAndDeletingAllBringsThemBack)
{
    // An empty report name makes a row that stands for the group itself. It is enough to keep the
    // built-ins out, and it is listed as a group but not as a report.
    addRow("Mine", "");
    ASSERT_TRUE(store->InsertBuiltInsIfEmpty(text));
    EXPECT_EQ(rows(), QStringList{"Mine|"});
    EXPECT_EQ(store->Groups(), QStringList{"Mine"});
    EXPECT_EQ(store->ReportsOf("Mine"), QStringList());

    ASSERT_TRUE(store->DeleteGroup("Mine"));
    ASSERT_TRUE(store->InsertBuiltInsIfEmpty(text));
    EXPECT_EQ(rows().size(), 4);
}

// An apostrophe ends a text literal in SQL, so this caption survives only where the value is bound
// or escaped. The four built-ins take their group name from this one text.
TEST_F(ReportStoreTest, AQuoteInALanguageTextIsStoredAndListedUnchanged)
{
    // The caption is changed after SetUp has started the program, so the check also needs a lookup
    // that sees the table as it is now.
    db::Database language;
    ASSERT_TRUE(language.open(m_root.languageDb()));
    ASSERT_TRUE(language.exec("UPDATE tbl_LANGUAGE SET English = ? WHERE E_NAME = 'Report.EXE' AND Caption = ?",
                              {"Shop's Reports", "frmMain.msgRptDataReport"}));
    ASSERT_TRUE(store->InsertBuiltInsIfEmpty(text));
    EXPECT_EQ(store->Groups(), QStringList{"Shop's Reports"});
    EXPECT_EQ(store->ReportsOf("Shop's Reports").value_or(QStringList()).size(), 4);
}

// Groups are listed once each and sorted by name, while reports keep the order of insertion: Zeta
// stays ahead of Alpha. The nameless row between Alpha and Mid leaves no gap in the list.
TEST_F(ReportStoreTest, GroupsAscendAndReportsKeepTheirStoredOrder)
{
    addRow("Weekly", "Zeta");
    addRow("Daily", "Mornings");
    addRow("Weekly", "Alpha");
    addRow("Weekly", "");
    addRow("Annual", "");
    addRow("Weekly", "Mid");
    EXPECT_EQ(store->Groups(), (QStringList{"Annual", "Daily", "Weekly"}));
    EXPECT_EQ(store->ReportsOf("Weekly"), (QStringList{"Zeta", "Alpha", "Mid"}));
    EXPECT_EQ(store->ReportsOf("Annual"), QStringList());
}

TEST_F(ReportStoreTest, DeletesTakeTheReportsRowsOrTheWholeGroup)
{
    addRow("Daily", "Bob's report");
    addRow("Daily", "Other");
    addRow("Weekly", "");
    addRow("Weekly", "Week");
    addRow("Weekly", "Week two");
    // The name alone picks the report, without its group, so report names have to be distinct
    // across the whole table.
    ASSERT_TRUE(store->DeleteReport("Bob's report"));
    EXPECT_EQ(rows(), (QStringList{"Daily|Other", "Weekly|", "Weekly|Week", "Weekly|Week two"}));
    ASSERT_TRUE(store->DeleteGroup("Weekly"));
    EXPECT_EQ(rows(), QStringList{"Daily|Other"});
    // A group that only its reports made disappears with its last report.
    ASSERT_TRUE(store->DeleteReport("Other"));
    EXPECT_EQ(store->Groups(), QStringList());
}

TEST_F(ReportStoreTest, AGroupDeleteThatFailsDeletesNothing)
{
    addRow("Weekly", "");
    addRow("Weekly", "Week");
    addRow("Weekly", "Locked");
    // The refused row is the last of the three, so the other two may already be gone when the
    // trigger aborts. They must be back afterwards: a group goes as a whole or not at all.
    exec("CREATE TRIGGER keep_locked BEFORE DELETE ON Report WHEN OLD.ReportName = 'Locked' "
         "BEGIN SELECT RAISE(ABORT, 'locked by the test'); END");
    EXPECT_FALSE(store->DeleteGroup("Weekly"));
    EXPECT_TRUE(store->lastError().contains("locked by the test"));
    EXPECT_EQ(rows(), (QStringList{"Weekly|", "Weekly|Week", "Weekly|Locked"}));
}

TEST_F(ReportStoreTest, ADefinitionReadsWithItsStoredValuesAndAMissingOneGivesNothing)
{
    exec("INSERT INTO Report (ReportType, ReportDir, ReportName, SelectedFields, SelectedFieldsAlias, "
         "SelectedFieldsWidth, GroupBy, SortBy, SortOrder, blnUseCurrentDate, StartDate, EndDate) "
         "VALUES (2, 'Monthly', 'Depts', 'DTotal_No,DTPCS', 'Dept,Pieces', NULL, 'SC_No', 'DTPCS', 'Desc', 0, "
         "'2024-01-01', '2024-01-31')");
    // Starts as true so that the check below proves Load has cleared it.
    bool failed = true;
    const auto d = store->Load("DEPTS", &failed);   // names compare without case
    ASSERT_TRUE(d.has_value());
    EXPECT_FALSE(failed);
    EXPECT_EQ(d->ReportType, 2);
    EXPECT_EQ(d->SelectedFieldsWidth, "");
    EXPECT_EQ(d->GroupBy, "SC_No");
    EXPECT_FALSE(d->blnUseCurrentDate);
    // With the flag off the stored days count, and the 5th of March passed in is ignored.
    EXPECT_EQ(d->firstDay(QDate(2024, 3, 5)), QDate(2024, 1, 1));
    EXPECT_EQ(d->lastDay(QDate(2024, 3, 5)), QDate(2024, 1, 31));
    // A missing report gives no value and still leaves the flag false. This is how a caller tells
    // "not there" from "could not be read".
    EXPECT_FALSE(store->Load("Nothing", &failed).has_value());
    EXPECT_FALSE(failed);
}

} // namespace
} // namespace zd::report::test
