/*
 * Tests the name and password check and the password change directly on a temporary Users table,
 * without a window. The fixture adds users whose passwords are stored in different ways: plain,
 * Null, hashed in the current form and hashed in an older one. The tests then cover which logins
 * are accepted, how an accepted login rewrites an old value, what a password change stores and how
 * a database failure differs from a refusal.
 */
#include "common/PasswordHash.h"
#include "login/LoginCheck.h"
#include "platform/db.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

using namespace zd;
using login::LoginCheck;

namespace {
class LoginCheckTest : public ::testing::Test {
protected:
    // The admin row used by some tests is not added here; it is already present in a fresh root. A
    // fatal failure in SetUp keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_users.open(m_root.usersDb()));
        addUser("anna", QStringLiteral("secret"));                         // plain, from before hashing
        addUser("nopass", QVariant());                                     // Null: no password
        addUser("O'Brien", PasswordHash::makeStored("pw"));
        addUser("Bob", PasswordHash::makeStored(QString::fromUtf8("pässwört")));
        // The PBKDF2 form stored before Argon2id was in use, of "pw".
        addUser("carl", QStringLiteral("pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0c2FsdA==$"
                                       "T7epWfxBHiKQQGlNJ3+9CM17dQuKVeWu++anuIAf6vg="));
    }

    void addUser(const QString& name, const QVariant& password)
    {
        // On failure ASSERT_TRUE returns from addUser alone, so SetUp still goes on to the next
        // user, but the test counts as failed.
        ASSERT_TRUE(m_users.exec("insert into Users (UserName, Password, Type, Remark) values (?, ?, 'USER', '')",
                                 {name, password}));
    }

    // Reads the column as it is stored, past LoginCheck, so that tests can see whether a login has
    // rewritten it.
    QVariant storedPassword(const QString& name)
    {
        return m_users.scalar("select Password from Users where UserName = ?", {name});
    }

    // Declared before m_users and therefore destroyed after it, so the root outlives the database
    // object opened from it.
    test::TempRoot m_root;
    db::Database m_users;
};
} // namespace

TEST_F(LoginCheckTest, AcceptsExactlyTheRightNameAndPassword)
{
    struct Case { QString name; QString password; LoginCheck::Outcome outcome; const char* why; };
    using O = LoginCheck::Outcome;
    // The order matters, since the cases share one database and an accepted login may rewrite the
    // row. The first nopass case replaces the Null with a hash, so "x" is then tested against that
    // hash; likewise "Secret" meets the hash made by anna's accepted login.
    const Case cases[] = {
        {"admin", "", O::Accepted, "the administrator of a fresh root has an empty password"},
        {"admin", "admin", O::Refused, "wrong password"},
        {"Admin", "", O::Refused, "the name is compared with its letter case"},
        {"nobody", "", O::Refused, "unknown user"},
        {"", "", O::Refused, "no name"},
        {"nopass", "", O::Accepted, "a Null password takes an empty one"},
        {"nopass", "x", O::Refused, "and nothing else"},
        {"O'Brien", "pw", O::Accepted, "a quote in the name"},
        {"O'Brien", "PW", O::Refused, "passwords keep their letter case"},
        {"x' OR '1'='1", "", O::Refused, "a name cannot change the statement"},
        {"Bob", QString::fromUtf8("pässwört"), O::Accepted, "non-ASCII password"},
        {"anna", "secret", O::Accepted, "a plain value from before matches itself"},
        {"anna", "Secret", O::Refused, "exactly itself"},
    };
    // EXPECT_EQ lets the loop go on after a wrong case, and the text in why names the one that
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(LoginCheck::GetLoginStatus(m_users, c.name, c.password).outcome, c.outcome) << c.why;
}

TEST_F(LoginCheckTest, APlainOrNullValueIsStoredHashedAfterTheLogin)
{
    // One row for each form that has to be upgraded: plain text, Null and the older hash.
    for (const auto& [name, password] :
         {std::pair{"anna", "secret"}, std::pair{"nopass", ""}, std::pair{"carl", "pw"}}) {
        const QVariant before = storedPassword(name);
        // Tried before the right password, while the old value is still there; "wrong" must differ
        // from the passwords of all three users.
        const auto refused = LoginCheck::GetLoginStatus(m_users, name, "wrong");
        EXPECT_FALSE(refused.upgraded);
        EXPECT_EQ(storedPassword(name), before) << "a refused login writes nothing";

        const auto result = LoginCheck::GetLoginStatus(m_users, name, password);
        EXPECT_EQ(result.outcome, LoginCheck::Outcome::Accepted);
        EXPECT_TRUE(result.upgraded);
        const QVariant stored = storedPassword(name);
        EXPECT_TRUE(stored.toString().startsWith(QStringLiteral("$argon2id$"))) << name;
        EXPECT_NE(stored.toString(), QString::fromLatin1(password));
        EXPECT_TRUE(PasswordHash::verify(password, stored));
        // Logs in twice more: the rewritten value still accepts the same password, and a value in
        // the current form is not reported as upgraded again.
        EXPECT_EQ(LoginCheck::GetLoginStatus(m_users, name, password).outcome, LoginCheck::Outcome::Accepted);
        EXPECT_FALSE(LoginCheck::GetLoginStatus(m_users, name, password).upgraded) << "written once";
    }
}

TEST_F(LoginCheckTest, ChangePasswordWritesTheStoredForm)
{
    QString error;
    ASSERT_TRUE(LoginCheck::ChangePassword(m_users, "O'Brien", "new one", &error)) << error.toStdString();
    const QVariant stored = storedPassword("O'Brien");
    EXPECT_TRUE(PasswordHash::isStoredForm(stored.toString()));
    EXPECT_EQ(LoginCheck::GetLoginStatus(m_users, "O'Brien", "new one").outcome, LoginCheck::Outcome::Accepted);
    // The old password must stop working, which shows that the value was replaced.
    EXPECT_EQ(LoginCheck::GetLoginStatus(m_users, "O'Brien", "pw").outcome, LoginCheck::Outcome::Refused);

    // An empty password is stored like any other.
    ASSERT_TRUE(LoginCheck::ChangePassword(m_users, "anna", "", &error));
    EXPECT_TRUE(PasswordHash::isStoredForm(storedPassword("anna").toString()));
    EXPECT_EQ(LoginCheck::GetLoginStatus(m_users, "anna", "").outcome, LoginCheck::Outcome::Accepted);

    // A name without a row must give false and an error text, because the password window shows
    // that text to the user.
    EXPECT_FALSE(LoginCheck::ChangePassword(m_users, "nobody", "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LoginCheckTest, AFailingQueryIsToldApart)
{
    // Without the table the statements themselves fail. That must come back as QueryFailed and not
    // as Refused, since the login window shows the error text for that outcome alone.
    ASSERT_TRUE(m_users.exec("drop table Users"));
    const auto result = LoginCheck::GetLoginStatus(m_users, "admin", "");
    EXPECT_EQ(result.outcome, LoginCheck::Outcome::QueryFailed);
    EXPECT_FALSE(result.error.isEmpty());
    QString error;
    EXPECT_FALSE(LoginCheck::ChangePassword(m_users, "admin", "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
