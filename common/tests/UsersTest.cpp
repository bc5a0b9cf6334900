/*
 * Checks how a user's rights follow from rows in two databases. A caption row in the language
 * database turns a form and a key into a row id, and a row in the users database that pairs the
 * user's name with that id forbids the function. The fixture fills both with a small set of rows;
 * the tests then ask UserRights for permissions and Users for administrators, and count what
 * reaches the shared reporter. Two tests close a database on purpose to see what is answered when
 * it cannot be read.
 */
#include "common/DbConnections.h"
#include "common/Users.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

using namespace zd;

namespace {
class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_db.InitDBConnection(true));
        auto& lang = m_db.language();
        const char* caption = "insert into tbl_LANGUAGE (E_NAME, Caption, English) values (?, ?, ?)";
        // Gives back the new row's id, which is what a prohibition row refers to. A failed insert
        // is an EXPECT here because ASSERT only works in functions that return nothing.
        auto add = [&](const char* eName, const char* key) {
            EXPECT_TRUE(lang.exec(caption, {eName, key, key}));
            return lang.lastInsertRowId();
        };
        m_idA = add("Zoltdesk.EXE", "frmMain.mnuA");
        m_idB = add("Zoltdesk.EXE", "frmMain.mnuB");
        m_idOther = add("Kitlib.EXE", "frmMain.mnuC");   // another component's row only
        // The same caption twice: only the second id is prohibited for anna below, so a check that
        // used the second row, or both, would refuse mnuD.
        m_idTwiceFirst = add("Zoltdesk.EXE", "frmMain.mnuD");
        m_idTwiceSecond = add("Zoltdesk.EXE", "frmMain.mnuD");

        auto& users = m_db.users();
        const char* user = "insert into Users (UserName, Password, Type, Remark) values (?, NULL, ?, '')";
        ASSERT_TRUE(users.exec(user, {"anna", "USER"}));
        ASSERT_TRUE(users.exec(user, {"O'Brien", "USER"}));
        ASSERT_TRUE(users.exec(user, {"boss", "ADMINISTRATOR"}));
        prohibit("anna", m_idA);
        prohibit("anna", m_idOther);
        prohibit("anna", m_idTwiceSecond);
        prohibit("O'Brien", m_idB);
        prohibit("boss", m_idA);
    }

    void prohibit(const QString& user, qint64 id)
    {
        ASSERT_TRUE(m_db.users().exec("insert into UserProhibitFun (UserName, ProhibitFunID) values (?, ?)",
                                      {user, id}));
    }

    // Only names the user. The rows are read at the first check, which is why a test can still
    // close a database after this call and see the read fail.
    UserRights rightsFor(const QString& user)
    {
        UserRights rights(m_db.language(), m_db.users(), m_reporter);
        rights.setUserName(user);
        return rights;
    }

    // The order of these members counts: m_db is given m_reporter, so it is built after it and
    // destroyed before it, and the root outlasts both.
    test::TempRoot m_root;
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
    qint64 m_idA = 0, m_idB = 0, m_idOther = 0, m_idTwiceFirst = 0, m_idTwiceSecond = 0;
};
} // namespace

TEST_F(UsersTest, RightsCheckAnswersByProhibitionRows)
{
    struct Case { const char* user; const char* form; const char* key; bool allowed; const char* why; };
    const Case cases[] = {
        {"anna", "frmMain", "mnuNone", true, "no caption row: allowed despite other prohibitions"},
        {"anna", "frmMain", "mnuB", true, "caption row, prohibition only for another user"},
        {"anna", "frmMain", "mnuA", false, "prohibition row for the user"},
        {"boss", "frmMain", "mnuA", false, "an administrator is subject to prohibitions too"},
        {"boss", "frmMain", "mnuB", true, "administrator without a row"},
        {"anna", "frmMain", "mnuC", true, "another component's row with the same caption is not used"},
        {"anna", "frmMain", "mnuD", true, "of two caption rows the first names the function"},
        {"O'Brien", "frmMain", "mnuB", false, "a quote in the name finds its own rows"},
        {"O'Brien", "frmMain", "mnuA", true, "and not anna's"},
        {"ANNA", "FRMMAIN", "MNUA", false, "names and captions compare without case"},
        {"nobody", "frmMain", "mnuA", true, "a user without rows may do everything"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no rows kept from the user before can answer for
        // this one.
        UserRights rights = rightsFor(c.user);
        EXPECT_EQ(rights.GetSecurityPermission(c.form, c.key), c.allowed) << c.why;
    }
    // A failed statement also answers false, so this makes sure that the refusals above come from
    // prohibition rows.
    EXPECT_EQ(m_reporter.reportCount(), 0);
}

TEST_F(UsersTest, ProhibitionsAreReadOncePerLoginUntilRefreshed)
{
    UserRights rights = rightsFor("anna");
    EXPECT_TRUE(rights.GetSecurityPermission("frmMain", "mnuB"));
    // Written after the first check has read anna's rows, so the answer stays true until refresh()
    // drops them.
    prohibit("anna", m_idB);
    EXPECT_TRUE(rights.GetSecurityPermission("frmMain", "mnuB"));   // kept from the first check
    rights.refresh();
    EXPECT_FALSE(rights.GetSecurityPermission("frmMain", "mnuB"));

    // Another login reads the new user's rows.
    rights.setUserName("O'Brien");
    // O'Brien's only row is for mnuB, so mnuA is allowed. Going back to anna must refuse it again,
    // which shows that each setUserName() replaces the rows kept.
    EXPECT_TRUE(rights.GetSecurityPermission("frmMain", "mnuA"));
    rights.setUserName("anna");
    EXPECT_FALSE(rights.GetSecurityPermission("frmMain", "mnuA"));
}

TEST_F(UsersTest, FailingStatementsAreReportedAndAnswerFalse)
{
    // Language database unavailable: every call reports and refuses.
    UserRights rights = rightsFor("anna");
    // With no captions to look up, even mnuNone is refused, although the same key is allowed when
    // the table can be read and has no row for it.
    m_db.language().close();
    for (const char* key : {"mnuNone", "mnuB"}) {
        // Counted afresh for each key, so that each failing call must make exactly one report.
        const int before = m_reporter.reportCount();
        EXPECT_FALSE(rights.GetSecurityPermission("frmMain", key));
        EXPECT_EQ(m_reporter.reportCount(), before + 1);
        EXPECT_EQ(m_reporter.lastSource(), QStringLiteral("GetSecurityPermission (frmMain, %1)").arg(key));
        EXPECT_FALSE(m_reporter.lastDescription().isEmpty());
    }
    EXPECT_EQ(m_reporter.source(), "Zoltdesk");   // the source goes back to the title

    // Users database unavailable before the prohibitions were read.
    ASSERT_TRUE(m_db.InitDBConnection(true));
    UserRights fresh = rightsFor("anna");
    // fresh has asked nothing yet, so its first check has to go to the closed database. mnuB has a
    // caption row and therefore needs the user's rows.
    m_db.users().close();
    EXPECT_FALSE(fresh.GetSecurityPermission("frmMain", "mnuB"));
    EXPECT_EQ(m_reporter.lastSource(), "GetSecurityPermission (frmMain, mnuB)");
    // A function without a caption row needs no user rows.
    EXPECT_TRUE(fresh.GetSecurityPermission("frmMain", "mnuNone"));
}

TEST_F(UsersTest, AdministratorTest)
{
    struct Case { const char* user; bool admin; };
    const Case cases[] = {
        {"admin", true},     // the administrator of a fresh root
        {"boss", true},
        {"BOSS", true},      // found as the database compares names
        {"anna", false},     // type USER
        {"O'Brien", false},
        {"nobody", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Users::IsAdministrator(m_db.users(), c.user), std::optional<bool>(c.admin)) << c.user;

    m_db.users().close();
    // The optional keeps "not an administrator" apart from "could not be read": an unknown user
    // gives false, a closed database gives no value.
    EXPECT_EQ(Users::IsAdministrator(m_db.users(), "admin"), std::nullopt);
}
