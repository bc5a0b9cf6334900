/*
 * Runs the settings backup on a temporary program folder with the clock fixed at 31 March 2024, so
 * that folder names and ages in days are exact. The tests make the day's copy, prune old day
 * folders, read dates out of folder names, copy a day back and provoke failures. Results are
 * judged by the files on disk and by the ErrorReporter, whose count stays at zero on success and
 * grows by one for a failed call. A test reaches the next day by moving the fixed clock.
 */
#include "common/ErrorReporter.h"
#include "desk/SettingsBackup.h"
#include "desk/tests/TestFiles.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zd;
using zd::test::readFile;
using zd::test::writeFile;
using desk::SettingsBackup;

namespace {

QStringList entries(const QString& dir)
{
    // QDir::Name without IgnoreCase sorts by case, capitals first, so "B.INI" comes before
    // "a.ini". The expected lists depend on this order.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

class SettingsBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_program = m_dir.path();
        Clock::setFixed(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        // Three spellings of the suffix show that it is matched without regard to case. The
        // entries after them are near misses that a looser match would copy too.
        ASSERT_TRUE(writeFile(path("a.ini"), "a=1"));
        ASSERT_TRUE(writeFile(path("B.INI"), "b=1"));
        ASSERT_TRUE(writeFile(path("c.Ini"), "c=1"));
        ASSERT_TRUE(writeFile(path("notes.txt"), "not a settings file"));
        ASSERT_TRUE(writeFile(path("a.ini.bak"), "not one either"));
        ASSERT_TRUE(QDir(m_program).mkpath("sub.ini"));   // a folder, not copied
    }
    // The fixed time is set through a static call and outlives the fixture, so it has to be undone
    // here or later tests would run on 31 March 2024.
    void TearDown() override { Clock::reset(); }

    QString path(const QString& relative) const { return m_program + '/' + relative; }
    QString backupRoot() const { return path("Backup/Settings"); }

    QTemporaryDir m_dir;
    QString m_program;
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
};

} // namespace

TEST_F(SettingsBackupTest, TheFirstStartOfADayCopiesTheSettingsFiles)
{
    SettingsBackup backup(m_program, m_reporter);
    ASSERT_TRUE(backup.BackupSettings());
    EXPECT_EQ(entries(backupRoot()), QStringList{"2024-03-31"});
    EXPECT_EQ(entries(path("Backup/Settings/2024-03-31")), (QStringList{"B.INI", "a.ini", "c.Ini"}));
    EXPECT_EQ(readFile(path("Backup/Settings/2024-03-31/a.ini")), "a=1");

    // A second start of the day leaves the day's backup as it was.
    ASSERT_TRUE(writeFile(path("a.ini"), "a=2"));
    ASSERT_TRUE(writeFile(path("d.ini"), "d=1"));
    ASSERT_TRUE(backup.BackupSettings());
    EXPECT_EQ(readFile(path("Backup/Settings/2024-03-31/a.ini")), "a=1");
    EXPECT_FALSE(QFile::exists(path("Backup/Settings/2024-03-31/d.ini")));

    // The next day gets its own folder.
    Clock::setFixed(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
    ASSERT_TRUE(backup.BackupSettings());
    EXPECT_EQ(readFile(path("Backup/Settings/2024-04-01/a.ini")), "a=2");
    EXPECT_EQ(m_reporter.reportCount(), 0);
}

TEST_F(SettingsBackupTest, PruningDeletesFoldersMoreThanThirtyDaysAway)
{
    // Ages count from the fixed 2024-03-31 and the limit works in both directions: 30 days away is
    // kept and 31 is deleted. March 1 is 30 days back; February 29, one day earlier, is 31. Names
    // that give no date are kept whatever their age.
    struct Case { const char* name; bool kept; const char* why; };
    const Case cases[] = {
        {"2024-03-01", true, "30 days old"},
        {"2024-02-29", false, "31 days old"},
        {"2024-04-30", true, "30 days ahead"},
        {"2024-05-01", false, "31 days ahead"},
        {"2023-03-31", false, "a year old"},
        {"2024x03y02", true, "any separators; 29 days old"},
        {"2024x01y02", false, "any separators; old"},
        {"old-backup", true, "ten characters, not a date"},
        {"2024-3-1", true, "eight characters"},
        {"2024-03-31", true, "today"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir().mkpath(backupRoot() + '/' + c.name));
        // The file inside makes the folder non-empty, so pruning has to remove it with its
        // contents.
        ASSERT_TRUE(writeFile(backupRoot() + '/' + c.name + "/x.ini", "x"));
    }
    // A file with a date's name is not a backup folder.
    ASSERT_TRUE(writeFile(backupRoot() + "/2020-01-01", "file"));

    SettingsBackup backup(m_program, m_reporter);
    ASSERT_TRUE(backup.DelOutdatedSettings());
    for (const Case& c : cases)
        EXPECT_EQ(QDir(backupRoot() + '/' + c.name).exists(), c.kept) << c.name << ": " << c.why;
    EXPECT_TRUE(QFile::exists(backupRoot() + "/2020-01-01"));
    EXPECT_EQ(m_reporter.reportCount(), 0);
}

TEST_F(SettingsBackupTest, NamesThatCountAsBackupDates)
{
    // A name counts when it has exactly ten characters with digits in the year, month and day
    // places; the two separators may be other characters. Months and days out of range are not
    // refused but counted onward, so 2024-02-30 is one day past February 29, which gives March 1.
    struct Case { const char* name; QDate date; };
    const Case cases[] = {
        {"2024-03-31", QDate(2024, 3, 31)},
        {"2024_03_31", QDate(2024, 3, 31)},
        {"2024-13-01", QDate(2025, 1, 1)},    // month 13 rolls into the next year
        {"2024-02-30", QDate(2024, 3, 1)},    // day 30 of February rolls into March
        {"2024-03-00", QDate(2024, 2, 29)},   // day 0 is the day before the 1st
        {"old-backup", QDate()},
        {"2024-3-1", QDate()},
        {"2024-03-311", QDate()},
        {"20a4-03-31", QDate()},
        {"2024- 3-31", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        const auto date = SettingsBackup::backupDate(c.name);
        // An invalid QDate stands for "no date" in the table. This line alone could not tell an
        // empty optional from one that holds an invalid date; the check of has_value() below does.
        EXPECT_EQ(date.value_or(QDate()), c.date) << c.name;
        EXPECT_EQ(date.has_value(), c.date.isValid()) << c.name;
    }
}

TEST_F(SettingsBackupTest, RestoreCopiesTheDaysFilesBack)
{
    SettingsBackup backup(m_program, m_reporter);
    ASSERT_TRUE(backup.BackupSettings());
    ASSERT_TRUE(writeFile(path("a.ini"), "changed"));
    ASSERT_TRUE(writeFile(path("B.INI"), "changed"));
    ASSERT_TRUE(writeFile(path("e.ini"), "made later"));
    ASSERT_TRUE(backup.RestoreSettings(backupRoot() + "/2024-03-31"));
    EXPECT_EQ(readFile(path("a.ini")), "a=1");
    EXPECT_EQ(readFile(path("B.INI")), "b=1");
    EXPECT_EQ(readFile(path("e.ini")), "made later");   // files the backup lacks stay
}

TEST_F(SettingsBackupTest, FailuresAreReportedUnderTheProcedureName)
{
    // "Backup" is a file, so no backup folder can be made under it.
    ASSERT_TRUE(writeFile(path("Backup"), "in the way"));
    SettingsBackup backup(m_program, m_reporter);
    EXPECT_FALSE(backup.BackupSettings());
    EXPECT_EQ(m_reporter.reportCount(), 1);
    // The trailing space is part of the source name and of the comparison.
    EXPECT_EQ(m_reporter.lastSource(), "BackupSettings ");
    EXPECT_FALSE(m_reporter.lastDescription().isEmpty());

    // The blocked path is an error for pruning too, not a case of nothing to prune. The reporter
    // keeps its count from the first failure, hence 2.
    EXPECT_FALSE(backup.DelOutdatedSettings());
    EXPECT_EQ(m_reporter.reportCount(), 2);
    EXPECT_EQ(m_reporter.lastSource(), "DelOutdatedSettings ");
}
