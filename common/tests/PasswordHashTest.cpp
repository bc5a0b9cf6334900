#include "common/PasswordHash.h"

#include <gtest/gtest.h>

using zd::PasswordHash;

namespace {

// A low count keeps the table quick; the form and the comparison are the same.
constexpr int kFast = 1000;

TEST(PasswordHash, StoredFormDescribesItself)
{
    const QString stored = PasswordHash::makeStored(QStringLiteral("secret"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    EXPECT_EQ(stored.split(u'$').size(), 4);
    EXPECT_TRUE(PasswordHash::isStoredForm(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("secret"), stored));
    EXPECT_FALSE(PasswordHash::needsUpgrade(stored));
}

TEST(PasswordHash, SaltDiffersForEveryStore)
{
    const QString a = PasswordHash::makeStored(QStringLiteral("same"), kFast);
    const QString b = PasswordHash::makeStored(QStringLiteral("same"), kFast);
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

void PrintTo(const HashedCase& c, std::ostream* os)
{
    *os << c.what;
}


class PasswordHashRoundTrip : public ::testing::TestWithParam<HashedCase> {};

TEST_P(PasswordHashRoundTrip, VerifiesAgainstTheStoredForm)
{
    const HashedCase& c = GetParam();
    const QString stored = PasswordHash::makeStored(QString::fromUtf8(c.password), kFast);
    EXPECT_EQ(PasswordHash::verify(QString::fromUtf8(c.typed), stored), c.matches) << c.what;
}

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
                      HashedCase{"stored form typed as password", "a", "pbkdf2-sha256$1$YQ==$YQ==", false}),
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

TEST_P(PasswordHashLegacy, PlainValueMatchesExactlyItself)
{
    const LegacyCase& c = GetParam();
    const QVariant stored = c.stored ? QVariant(QString::fromUtf8(c.stored)) : QVariant();
    EXPECT_EQ(PasswordHash::verify(QString::fromUtf8(c.typed), stored), c.matches) << c.what;
    EXPECT_TRUE(PasswordHash::needsUpgrade(stored)) << c.what;
}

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
                                 "pbkdf2-sha256$999999999$YQ==$YQ==", true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(PasswordHash, RecognisesOnlyWellFormedStoredValues)
{
    const QString good = PasswordHash::makeStored(QStringLiteral("p"), kFast);
    QStringList parts = good.split(u'$');
    const struct {
        const char* what;
        QString value;
        bool stored;
    } cases[] = {
        {"made here", good, true},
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

TEST(PasswordHash, WeakerStoredFormNeedsUpgrade)
{
    const QString weak = PasswordHash::makeStored(QStringLiteral("p"), kFast);
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("p"), weak));
    EXPECT_TRUE(PasswordHash::needsUpgrade(weak));
}

} // namespace
