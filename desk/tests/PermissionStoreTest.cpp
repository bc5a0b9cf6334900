// What the users and rights editor stores, against the databases of a fresh
// root: the function IDs of the commands, the listed users, a user's
// prohibitions, and saves and deletes, each in one transaction.
#include "common/PasswordHash.h"
#include "desk/admin/PermissionStore.h"
#include "platform/db.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

using namespace zd;
using namespace zd::desk;

namespace {

// Each test gets its own fresh root, so rows written by one test never reach another. The store is
// built from the two database members before SetUp opens them. Members are initialised in the
// order they are declared, so m_language and m_users must stay above m_store.
class PermissionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_language.open(m_root.languageDb()));
        ASSERT_TRUE(m_users.open(m_root.usersDb()));
        // The table is read once here, before the test body changes anything. m_table is therefore
        // a snapshot: a test that alters tbl_LANGUAGE has to call commandTable again to see the
        // effect.
        auto table = m_store.commandTable();
        ASSERT_TRUE(table.has_value()) << m_store.lastError().toStdString();
        m_table = *table;
    }

    // Returns the ID of a caption row and adds the row when there is none, so a test can name a
    // control or component that the fresh database may lack. A call can thus write to the language
    // database.
    qint64 functionOf(const QString& caption, const QString& component = QStringLiteral("ZOLTDESK.EXE"))
    {
        // Several rows may share component and caption; the lowest ID wins, which keeps the answer
        // the same from call to call.
        const QVariant id = m_language.scalar(
            "SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = ? AND Caption = ? ORDER BY ID LIMIT 1", {component, caption});
        if (id.isValid())
            return id.toLongLong();
        // A caption row of another component for the test.
        EXPECT_TRUE(m_language.exec("INSERT INTO tbl_LANGUAGE (E_NAME, Caption, English) VALUES (?, ?, 'x')",
                                    {component, caption}));
        return m_language.lastInsertRowId();
    }

    // The password goes into the table as given, without hashing. Tests that later verify a
    // password must pass a stored form from PasswordHash::makeStored; the default "old" serves
    // where the password plays no part.
    void addUser(const QString& name, const QString& type, const QVariant& password = QStringLiteral("old"))
    {
        ASSERT_TRUE(m_users.exec("INSERT INTO Users (UserName, Password, Type, Remark) VALUES (?, ?, ?, '')",
                                 {name, password, type}));
    }

    // Writes the row directly, past the store, and does not need a matching row in Users: one test
    // forbids a function to "other", who is never added.
    void forbid(const QString& name, qint64 function)
    {
        ASSERT_TRUE(m_users.exec("INSERT INTO UserProhibitFun (UserName, ProhibitFunID) VALUES (?, ?)",
                                 {name, function}));
    }

    // Reads the table raw, across all components and windows, where prohibitedFunctions filters.
    // That lets a test see rows the store leaves out of its own answer.
    QSet<qint64> storedProhibitions(const QString& name)
    {
        QSet<qint64> out;
        const auto rows = m_users.query("SELECT ProhibitFunID FROM UserProhibitFun WHERE UserName = ?", {name});
        for (const QVariantList& row : rows->rows())
            out.insert(row.value(0).toLongLong());
        return out;
    }

    QVariant storedPassword(const QString& name)
    {
        return m_users.scalar("SELECT Password FROM Users WHERE UserName = ?", {name});
    }

    int userRows(const QString& name)
    {
        return m_users.scalar("SELECT COUNT(*) FROM Users WHERE UserName = ?", {name}).toInt();
    }

    test::TempRoot m_root;
    db::Database m_language;
    db::Database m_users;
    PermissionStore m_store{m_language, m_users};
    std::vector<PermissionCommand> m_table;
};

TEST_F(PermissionStoreTest, EveryCommandOfTheMenusFindsItsCaptionRow)
{
    ASSERT_EQ(m_table.size(), 60u);
    for (const PermissionCommand& c : m_table) {
        // 635 stands in no menu and has no caption.
        if (c.commandId == 635) {
            EXPECT_EQ(c.functionId, -1);
            continue;
        }
        // functionOf would add a missing caption row and return its new ID, so the check against
        // -1 comes first and tells a missing row apart from a wrong one.
        EXPECT_NE(c.functionId, -1) << c.key.toStdString();
        EXPECT_EQ(c.functionId, functionOf(c.key)) << c.key.toStdString();
    }
}

TEST_F(PermissionStoreTest, ACommandWithoutItsCaptionRowCannotBeForbidden)
{
    ASSERT_TRUE(m_language.exec("DELETE FROM tbl_LANGUAGE WHERE Caption = 'frmMain.mnuID_MENU_EDIT_DEL_PLU'"));
    // Read again because m_table still holds the ID from before the delete. The command keeps its
    // entry and merely gets -1, while its neighbour 114 is untouched.
    const auto table = m_store.commandTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(PermissionRules::entryFor(*table, 115)->functionId, -1);
    EXPECT_NE(PermissionRules::entryFor(*table, 114)->functionId, -1);
}

TEST_F(PermissionStoreTest, TheListHoldsTheOrdinaryUsersInTheOrderTheyWereAdded)
{
    // The names are added in an order that is not alphabetical, so a sorted list would fail.
    // Neither boss nor the admin row that a fresh root brings may appear in the result.
    addUser("zoe", "USER");
    addUser("boss", "ADMINISTRATOR");
    addUser("O'Brien", "USER");
    addUser("anna", "USER");
    EXPECT_EQ(*m_store.userNames(), QStringList({"zoe", "O'Brien", "anna"}));
}

TEST_F(PermissionStoreTest, AUsersProhibitionsCountOnlyThoseOfThisProgram)
{
    addUser("clerk", "USER");
    const qint64 del = functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU");
    // The same caption under another component is a different function with its own ID, so the
    // caption alone does not decide whether a prohibition counts.
    const qint64 foreign = functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU", "KITLIB.EXE");
    forbid("clerk", del);
    forbid("clerk", foreign);
    forbid("clerk", 987654);   // no caption row at all
    forbid("other", functionOf("frmMain.mnuID_MENU_EDIT_NEW_PLU"));
    EXPECT_EQ(*m_store.prohibitedFunctions("clerk"), QSet<qint64>({del}));
    EXPECT_EQ(*m_store.prohibitedFunctions("CLERK"), QSet<qint64>({del})) << "names compare without case";
}

TEST_F(PermissionStoreTest, ANewUserGetsAStoredPasswordAndItsProhibitions)
{
    const qint64 del = functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU");
    // No row exists for this name, so save has to insert one. The apostrophe would end a string
    // literal early if the name were pasted into the SQL text instead of being bound.
    ASSERT_EQ(m_store.save("O'Brien", "s3cret", {del}), PermissionStore::Outcome::Done);
    EXPECT_EQ(m_users.scalar("SELECT Type FROM Users WHERE UserName = 'O''Brien'").toString(), "USER");
    const QVariant stored = storedPassword("O'Brien");
    EXPECT_TRUE(PasswordHash::isStoredForm(stored.toString()));
    EXPECT_TRUE(PasswordHash::verify("s3cret", stored));
    EXPECT_EQ(m_users.scalar("SELECT Remark FROM Users WHERE UserName = 'O''Brien'").toString(), "");
    EXPECT_EQ(storedProhibitions("O'Brien"), QSet<qint64>({del}));
}

TEST_F(PermissionStoreTest, ANewUserWithoutAPasswordIsRefusedAndNothingIsWritten)
{
    // The list of prohibitions is not empty on purpose: it shows that the refusal also holds back
    // the rows for UserProhibitFun, not just the user row.
    EXPECT_EQ(m_store.save("newbie", "", {functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU")}),
              PermissionStore::Outcome::EmptyPasswordRefused);
    EXPECT_EQ(userRows("newbie"), 0);
    EXPECT_TRUE(storedProhibitions("newbie").isEmpty());
}

TEST_F(PermissionStoreTest, AnExistingUsersPasswordChangesOnlyWhenOneIsGiven)
{
    addUser("clerk", "USER", PasswordHash::makeStored("first"));
    // For an existing user an empty password means "keep the old one" and the save is Done; for a
    // new user the same argument is refused.
    ASSERT_EQ(m_store.save("clerk", "", {}), PermissionStore::Outcome::Done);
    EXPECT_TRUE(PasswordHash::verify("first", storedPassword("clerk")));
    ASSERT_EQ(m_store.save("clerk", "second", {}), PermissionStore::Outcome::Done);
    EXPECT_TRUE(PasswordHash::verify("second", storedPassword("clerk")));
    EXPECT_FALSE(PasswordHash::verify("first", storedPassword("clerk")));
    // Two saves still leave one row, so an existing user is updated and not inserted again.
    EXPECT_EQ(userRows("clerk"), 1);
}

TEST_F(PermissionStoreTest, ASaveReplacesTheMainWindowsProhibitionsAndKeepsTheOthers)
{
    addUser("clerk", "USER");
    const qint64 del = functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU");
    const qint64 button = functionOf("frmMain.cmdUpload");            // a control of the main window
    const qint64 otherWindow = functionOf("frmOption.cmdOK");
    const qint64 otherComponent = functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU", "REPRICER.EXE");
    // Four rows, two to be replaced and two to survive. A save clears what belongs to both this
    // component and frmMain: del and button go, while otherWindow fails the window test and
    // otherComponent the component test.
    for (qint64 f : {del, button, otherWindow, otherComponent})
        forbid("clerk", f);
    const qint64 newPlu = functionOf("frmMain.mnuID_MENU_EDIT_NEW_PLU");
    ASSERT_EQ(m_store.save("clerk", "", {newPlu}), PermissionStore::Outcome::Done);
    // button is gone although the save did not name it: what falls in the main window's scope and
    // is not in the new list is dropped.
    EXPECT_EQ(storedProhibitions("clerk"), QSet<qint64>({newPlu, otherWindow, otherComponent}));
}

TEST_F(PermissionStoreTest, AdministratorsAndAnEmptyNameAreLeftAlone)
{
    addUser("boss", "ADMINISTRATOR", "kept");
    const qint64 del = functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU");
    EXPECT_EQ(m_store.save("boss", "new", {del}), PermissionStore::Outcome::Ignored);
    // The administrator check ignores case like the other name lookups; otherwise "BOSS" would
    // pass as a new user and get a row of its own.
    EXPECT_EQ(m_store.save("BOSS", "new", {del}), PermissionStore::Outcome::Ignored);
    EXPECT_EQ(m_store.remove("boss"), PermissionStore::Outcome::Ignored);
    EXPECT_EQ(m_store.remove("admin"), PermissionStore::Outcome::Ignored);
    EXPECT_EQ(m_store.save("", "pw", {del}), PermissionStore::Outcome::Ignored);
    EXPECT_EQ(storedPassword("boss").toString(), "kept");
    EXPECT_TRUE(storedProhibitions("boss").isEmpty());
    EXPECT_EQ(userRows("admin"), 1);
    // The two are admin from the fresh root and boss. A third row would mean that the empty name
    // or "BOSS" had been stored as a user.
    EXPECT_EQ(m_users.scalar("SELECT COUNT(*) FROM Users").toInt(), 2);
}

TEST_F(PermissionStoreTest, DeletingAUserRemovesEveryProhibitionOfTheUser)
{
    addUser("O'Brien", "USER");
    addUser("anna", "USER");
    forbid("O'Brien", functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU"));
    forbid("O'Brien", functionOf("frmOption.cmdOK"));
    forbid("anna", functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU"));
    // Unlike a save, a delete also takes the frmOption row, since no prohibition may outlive its
    // user. anna shares a function ID with O'Brien and keeps hers, so rows must be matched by user
    // name.
    ASSERT_EQ(m_store.remove("O'Brien"), PermissionStore::Outcome::Done);
    EXPECT_EQ(userRows("O'Brien"), 0);
    EXPECT_TRUE(storedProhibitions("O'Brien").isEmpty());
    EXPECT_EQ(storedProhibitions("anna").size(), 1);
}

TEST_F(PermissionStoreTest, ASaveThatFailsHalfwayLeavesNothingBehind)
{
    // The prohibitions table is gone: the user row written first must not
    // stay without them.
    ASSERT_TRUE(m_users.exec("ALTER TABLE UserProhibitFun RENAME TO Gone"));
    // The password must not be empty here, or the save would be refused before it reached the
    // missing table and the rollback would go untested.
    EXPECT_EQ(m_store.save("newbie", "pw", {functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU")}),
              PermissionStore::Outcome::Failed);
    EXPECT_FALSE(m_store.lastError().isEmpty());
    EXPECT_EQ(userRows("newbie"), 0);
}

TEST_F(PermissionStoreTest, ADeleteThatFailsHalfwayLeavesTheUserAndTheProhibitions)
{
    addUser("clerk", "USER");
    forbid("clerk", functionOf("frmMain.mnuID_MENU_EDIT_DEL_PLU"));
    // A trigger refuses the removal of the user row, after the prohibitions
    // were deleted in the same transaction.
    ASSERT_TRUE(m_users.exec("CREATE TRIGGER keep BEFORE DELETE ON Users BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    // In SQLite, RAISE(ABORT) undoes just the failing statement and leaves the transaction open.
    // The prohibitions deleted before it come back only if the store itself rolls back.
    EXPECT_EQ(m_store.remove("clerk"), PermissionStore::Outcome::Failed);
    EXPECT_EQ(userRows("clerk"), 1);
    EXPECT_EQ(storedProhibitions("clerk").size(), 1);
}

} // namespace
