/*
 * These tests pin down how PasswordHash writes, recognises and checks stored passwords. The first
 * ones look at freshly made values, then two tables of rows run verify() against new hashes and
 * against older contents of the store, and the last ones decide what counts as a stored form and
 * what is due for rewriting. The tests share nothing but the two PBKDF2 constants, so they may run
 * in any order. The rule behind them is that the stored value alone decides how typed text is
 * compared: by hash when it is well formed, as plain text otherwise.
 */
#include "common/PasswordHash.h"

#include <gtest/gtest.h>

using zd::PasswordHash;

namespace {

// Values of the PBKDF2 form stored before Argon2id was in use (1,000
// iterations; the password is in the name).
const char* const kPbkdf2Pw = "pbkdf2-sha256$1000$c2FsdHNhbHRzYWx0c2FsdA==$T7epWfxBHiKQQGlNJ3+9CM17dQuKVeWu++anuIAf6vg=";
const char* const kPbkdf2Secret =
    "pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$tiKWHy4FAGCWE8gn6GtKhaxD2OeeAUUWXFT/p1aaNl8=";

TEST(PasswordHash, StoredFormDescribesItself)
{
    const QString stored = PasswordHash::makeStored(QStringLiteral("secret"));
    // The prefix pins the cost limits too. They must agree with those needsUpgrade() accepts, or a
    // value just written would at once be due for rewriting.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << stored.toStdString();
    EXPECT_TRUE(PasswordHash::isStoredForm(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("secret"), stored));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("Secret"), stored));
    EXPECT_FALSE(PasswordHash::needsUpgrade(stored));
}

// verify() receives only the typed text and the stored value, so each of the two strings must
// carry its own salt for both to match the same password.
TEST(PasswordHash, SaltDiffersForEveryStore)
{
    const QString a = PasswordHash::makeStored(QStringLiteral("same"));
    const QString b = PasswordHash::makeStored(QStringLiteral("same"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("same"), a));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("same"), b));
}

// Each row: the password stored, the text typed, whether it must match.
struct HashedCase {
    const char* what;
    const char* password;
    const char* typed;
    bool matches;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HashedCase. Without it a failing row is printed as raw bytes.
void PrintTo(const HashedCase& c, std::ostream* os)
{
    *os << c.what;
}


class PasswordHashRoundTrip : public ::testing::TestWithParam<HashedCase> {};

// Each row is hashed anew. The last two rows type text that looks like a stored form against the
// hash of "a": only the stored argument may be parsed as a form, the typed one stays a password.
TEST_P(PasswordHashRoundTrip, VerifiesAgainstTheStoredForm)
{
    const HashedCase& c = GetParam();
    const QString stored = PasswordHash::makeStored(QString::fromUtf8(c.password));
    EXPECT_EQ(PasswordHash::verify(QString::fromUtf8(c.typed), stored), c.matches) << c.what;
}

// Rows are named by their index, because GoogleTest allows no blanks in test names and the texts
// in what have them. A row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Hashed, PasswordHashRoundTrip,
    ::testing::Values(HashedCase{"same text", "Geheim1", "Geheim1", true},
                      HashedCase{"wrong password", "Geheim1", "Geheim2", false},
                      HashedCase{"other letter case", "Geheim1", "geheim1", false},
                      HashedCase{"trailing blank", "Geheim1", "Geheim1 ", false},
                      HashedCase{"empty password", "", "", true},
                      HashedCase{"typed text for empty password", "", "x", false},
                      HashedCase{"nothing typed", "x", "", false},
                      HashedCase{"non-ASCII text", "Pässwört€", "Pässwört€", true},
                      HashedCase{"stored form typed as password", "a", "pbkdf2-sha256$1$YQ==$YQ==", false},
                      HashedCase{"an Argon2id string typed as password", "a",
                                 "$argon2id$v=19$m=65536,t=2,p=1$YWFhYWFhYWFhYWFhYWFhYQ$YQ", false}),
    [](const auto& info) { return std::to_string(info.index); });

// Each row: the stored value (null when nullptr), the text typed, the outcome.
struct LegacyCase {
    const char* what;
    const char* stored;
    const char* typed;
    bool matches;
};

void PrintTo(const LegacyCase& c, std::ostream* os)
{
    *os << c.what;
}


class PasswordHashLegacy : public ::testing::TestWithParam<LegacyCase> {};

// Holds for every row here: whatever the outcome of the match, a value that is null, plain text or
// in PBKDF2 form is reported as due for an upgrade.
TEST_P(PasswordHashLegacy, PlainValueMatchesExactlyItself)
{
    const LegacyCase& c = GetParam();
    // A default QVariant is null, which differs from an empty string; the rows expect both to
    // match empty typed text and nothing else.
    const QVariant stored = c.stored ? QVariant(QString::fromUtf8(c.stored)) : QVariant();
    EXPECT_EQ(PasswordHash::verify(QString::fromUtf8(c.typed), stored), c.matches) << c.what;
    EXPECT_TRUE(PasswordHash::needsUpgrade(stored)) << c.what;
}

// A damaged form falls back to plain text, so typing it exactly matches. A well-formed one does
// not: kPbkdf2Pw matches "pw" but not its own text, otherwise a copied stored value would serve as
// the password.
INSTANTIATE_TEST_SUITE_P(
    Legacy, PasswordHashLegacy,
    ::testing::Values(LegacyCase{"same plain text", "1234", "1234", true},
                      LegacyCase{"prefix of plain text", "1234", "123", false},
                      LegacyCase{"longer than plain text", "1234", "12345", false},
                      LegacyCase{"other letter case", "abc", "ABC", false},
                      LegacyCase{"empty plain value", "", "", true},
                      LegacyCase{"empty plain value, text typed", "", "a", false},
                      LegacyCase{"null matches empty", nullptr, "", true},
                      LegacyCase{"null refuses text", nullptr, "a", false},
                      LegacyCase{"damaged stored form is plain", "pbkdf2-sha256$x$YQ==$YQ==",
                                 "pbkdf2-sha256$x$YQ==$YQ==", true},
                      LegacyCase{"absurd iteration count is plain", "pbkdf2-sha256$999999999$YQ==$YQ==",
                                 "pbkdf2-sha256$999999999$YQ==$YQ==", true},
                      LegacyCase{"PBKDF2 form of the password", kPbkdf2Pw, "pw", true},
                      LegacyCase{"PBKDF2 form, another password", kPbkdf2Pw, "Pw", false},
                      LegacyCase{"PBKDF2 form typed as itself", kPbkdf2Pw, kPbkdf2Pw, false},
                      LegacyCase{"damaged Argon2id string is plain", "$argon2id$v=19$m=65536,t=2,p=1$x",
                                 "$argon2id$v=19$m=65536,t=2,p=1$x", true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(PasswordHash, RecognisesOnlyWellFormedStoredValues)
{
    const QString good = PasswordHash::makeStored(QStringLiteral("p"));
    const QString pbkdf2 = QString::fromLatin1(kPbkdf2Secret);
    // The split gives four parts: scheme, iterations, salt and hash. The rows below rebuild the
    // string with one part changed, so mid(0, 3) drops the hash, mid(1) the scheme, and mid(2) the
    // scheme and the iterations.
    QStringList parts = pbkdf2.split(u'$');
    const struct {
        const char* what;
        QString value;
        bool stored;
    } cases[] = {
        {"made here", good, true},
        {"Argon2id string cut short", good.left(good.size() - 10), false},
        {"Argon2i, not Argon2id", QString(good).replace(QStringLiteral("argon2id"), QStringLiteral("argon2i")), false},
        {"PBKDF2 form", pbkdf2, true},
        {"other scheme", QStringLiteral("pbkdf2-sha1$") + parts.mid(1).join(u'$'), false},
        {"missing part", parts.mid(0, 3).join(u'$'), false},
        {"hash not base64", parts.mid(0, 3).join(u'$') + QStringLiteral("$***"), false},
        {"short hash", parts.mid(0, 3).join(u'$') + QStringLiteral("$YQ=="), false},
        {"zero iterations", QStringLiteral("pbkdf2-sha256$0$") + parts.mid(2).join(u'$'), false},
        {"plain word", QStringLiteral("admin"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordHash::isStoredForm(c.value), c.stored) << c.what;
}

TEST(PasswordHash, OlderFormsNeedUpgrade)
{
    // An older form must still verify, since the user has to get in with it before it can be
    // replaced.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("secret"), QString::fromLatin1(kPbkdf2Secret)));
    EXPECT_TRUE(PasswordHash::needsUpgrade(QString::fromLatin1(kPbkdf2Secret)));
    // An Argon2id string of other limits than the interactive ones.
    const QString weaker = QStringLiteral("$argon2id$v=19$m=8192,t=1,p=1$") + QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA")
        + QStringLiteral("$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
    // needsUpgrade() is true for plain text as well, so the next check says something about the
    // cost limits only once this string is known to be recognised. No password belongs to it; it
    // is not passed to verify().
    ASSERT_TRUE(PasswordHash::isStoredForm(weaker));
    EXPECT_TRUE(PasswordHash::needsUpgrade(weaker));
    EXPECT_FALSE(PasswordHash::needsUpgrade(PasswordHash::makeStored(QStringLiteral("p"))));
}

} // namespace
