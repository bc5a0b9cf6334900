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
    EXPECT_EQ(codepage::ansiCode(QChar(0x0416)), '?');  // no such letter in 1252
    EXPECT_FALSE(codepage::setAnsiCodePage("no-such-codepage"));
    EXPECT_EQ(codepage::ansiCodePage(), "windows-1252");
}

TEST(Paths, JoinsWithOneSlash)
{
    struct Case { const char* a; const char* b; const char* joined; };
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
    EXPECT_EQ(paths::databasePath(paths::kUsersDb), dir.filePath("Database/Users.mdb"));
    paths::setRootDir({});
}

TEST(Clock, TestsCanPinTheDate)
{
    const QDateTime when(QDate(2026, 1, 31), QTime(23, 59, 59));
    Clock::setFixed(when);
    EXPECT_EQ(Clock::now(), when);
    EXPECT_EQ(Clock::today(), QDate(2026, 1, 31));
    Clock::reset();
    EXPECT_GE(Clock::now().date().year(), 2024);
}
