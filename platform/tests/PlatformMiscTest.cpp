/*
 * Checks code page conversion, path joining and the replaceable clock. The current ANSI code page,
 * the root directory and the fixed time are set through static calls and outlast the test that
 * sets them. So each test that changes one ends by putting back windows-1252, an empty root or the
 * running clock, and the next test starts from there. The code page tests select a page first,
 * then compare both directions of the conversion with known bytes.
 */
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;

TEST(CodePage, EveryByteSurvivesTheRoundTrip)
{
    // The loop covers all 256 values, so control codes and the bytes to which windows-1252 assigns
    // no character must come back unchanged too.
    for (const char* name : {"windows-1252", "CP1250", "CP1251"}) {
        ASSERT_TRUE(codepage::setAnsiCodePage(name)) << name;
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        EXPECT_EQ(codepage::toAnsi(codepage::fromAnsi(all)), all) << name;
    }
    ASSERT_TRUE(codepage::setAnsiCodePage("windows-1252"));
    EXPECT_EQ(codepage::fromAnsi("\x80\xE9"), QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"));
    EXPECT_EQ(codepage::ansiCode(QChar(0x20AC)), 0x80);
    // A character without a code yields a question mark and no error, so the result alone can't
    // tell a loss from a real '?'.
    EXPECT_EQ(codepage::ansiCode(QChar(0x0416)), '?');  // no such letter in 1252
    EXPECT_FALSE(codepage::setAnsiCodePage("no-such-codepage"));
    // A refused name must leave the page selected before it in force.
    EXPECT_EQ(codepage::ansiCodePage(), "windows-1252");
}

TEST(CodePage, DoubleByteCodePagesPairLeadAndTrailBytes)
{
    struct Case {
        const char* codePage;
        const char* text; // UTF-8
        const char* bytes;
    };
    // Literals such as "\x7B" "1" are split because a hex escape takes in every hex digit that
    // follows; joined, the 1 would become part of the escape.
    const Case cases[] = {
        {"GBK", "A\xE4\xB8\xAD\xE6\x96\x87", "A\xD6\xD0\xCE\xC4"},
        {"SHIFT_JIS", "\xE6\x97\xA5\xE6\x9C\xAC" "1", "\x93\xFA\x96\x7B" "1"},
        {"BIG5", "\xE4\xB8\xAD", "\xA4\xA4"},
        {"EUC-KR", "\xED\x95\x9C", "\xC7\xD1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(codepage::setAnsiCodePage(c.codePage)) << c.codePage;
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(codepage::toAnsi(text), QByteArray(c.bytes)) << c.codePage;
        EXPECT_EQ(codepage::fromAnsi(c.bytes), text) << c.codePage;
        // What toAnsi writes in two bytes counts as written.
        EXPECT_TRUE(codepage::canEncode(text)) << c.codePage;
    }
    ASSERT_TRUE(codepage::setAnsiCodePage("GBK"));
    EXPECT_FALSE(codepage::canEncode(QStringLiteral("A\u0E01"))); // Thai: no code in GBK
    ASSERT_TRUE(codepage::setAnsiCodePage("windows-1252"));
    EXPECT_FALSE(codepage::canEncode(QStringLiteral("\u0141")));
    // The text holds a real question mark, which must count as encodable although the substitute
    // for missing characters looks the same.
    EXPECT_TRUE(codepage::canEncode(QStringLiteral("\u00e9\u20ac?")));
    // A lead byte at the end, or before a byte that ends no character,
    // stands for itself and loses nothing that follows.
    ASSERT_TRUE(codepage::setAnsiCodePage("GBK"));
    EXPECT_EQ(codepage::fromAnsi("A\xD6").size(), 2);
    // 0x0A can't be a trail byte, so 0xD6 must not swallow it: the newline and the B both have to
    // survive.
    EXPECT_TRUE(codepage::fromAnsi("\xD6\x0A" "B").endsWith(QStringLiteral("\nB")));
    ASSERT_TRUE(codepage::setAnsiCodePage("windows-1252"));
}

TEST(CodePage, SingleBytesAreWrittenAsToAnsiGivesThem)
{
    // Plain letters keep their codes in the Windows code pages; in EBCDIC
    // they do not, and a double-byte character takes two bytes, which only
    // toAnsi writes.
    struct Case {
        const char* codePage;
        const char* text; // UTF-8
        bool single;
    };
    // The first case ends in a letter that windows-1252 lacks. It still counts as single, because
    // its substitute '?' is one byte as well. In IBM037 the letter A is 0xC1, so copying the
    // character code would give a wrong byte.
    const Case cases[] = {
        {"windows-1252", "A1\xC3\xA9\xE2\x82\xAC\xD0\x96", true},
        {"IBM037", "A1", true},
        {"GBK", "AB1", true},
        {"GBK", "A\xE4\xB8\xAD", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(codepage::setAnsiCodePage(c.codePage)) << c.codePage;
        const QString text = QString::fromUtf8(c.text);
        // writeSingleBytes gets only a pointer, so the buffer must already hold one byte for each
        // UTF-16 unit of the text.
        QByteArray bytes(text.size(), '\0');
        EXPECT_EQ(codepage::writeSingleBytes(bytes.data(), text), c.single) << c.codePage;
        // When the call returns false, what it left in the buffer is not checked; the caller has
        // to use toAnsi instead.
        if (c.single)
            EXPECT_EQ(bytes, codepage::toAnsi(text)) << c.codePage;
    }
    ASSERT_TRUE(codepage::setAnsiCodePage("windows-1252"));
}

TEST(Paths, JoinsWithOneSlash)
{
    struct Case { const char* a; const char* b; const char* joined; };
    // Backslashes on either side come out as slashes, an empty left side adds no slash, and a lone
    // "/" is not doubled.
    const Case cases[] = {
        {"/root", "bin", "/root/bin"},
        {"/root/", "/bin", "/root/bin"},
        {"C:\\root\\", "Database\\ZOLTDESK.mdb", "C:/root/Database/ZOLTDESK.mdb"},
        {"", "x", "x"},
        {"/", "x", "/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths::join(c.a, c.b).toStdString(), c.joined);
}

TEST(Paths, RootAndCaseBlindNames)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Database");
    QFile f(dir.filePath("Database/Language.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    paths::setRootDir(dir.path());
    EXPECT_EQ(paths::rootDir(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(paths::binDir(), paths::join(dir.path(), "bin"));
    EXPECT_EQ(paths::databasePath(paths::kLanguageDb), dir.filePath("Database/Language.mdb"));
    // Users.mdb was never created here, so the path of a missing file must still be formed under
    // Database.
    EXPECT_EQ(paths::databasePath(paths::kUsersDb), dir.filePath("Database/Users.mdb"));
    // The temporary directory is deleted when dir goes out of scope, so the root must not go on
    // pointing at it.
    paths::setRootDir({});
}

TEST(Clock, TestsCanPinTheDate)
{
    // The last second of a month shows whether today() takes its date from the pinned time without
    // slipping into February.
    const QDateTime when(QDate(2026, 1, 31), QTime(23, 59, 59));
    Clock::setFixed(when);
    EXPECT_EQ(Clock::now(), when);
    EXPECT_EQ(Clock::today(), QDate(2026, 1, 31));
    Clock::reset();
    // After the reset the time is the real one, so only a lower bound can be tested.
    EXPECT_GE(Clock::now().date().year(), 2024);
}
