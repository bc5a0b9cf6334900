// The settings dialog's rules: the values of a first opening, a save that
// inserts the schedule row once and updates it afterwards, the retrieve
// times as keys, a transfer mode that keeps the stored times, and a write
// that fails reported instead of lost.
#include "TaskFixture.h"

#include "task/core/ScheduleStore.h"
#include "task/core/SettingsForm.h"
#include "task/core/TaskSettings.h"

#include <QDir>

namespace tasktest {
namespace {

// Takes the settings values through load, edit and save without a window, and checks what ends up
// in the database and the two ini files. Load gathers a SettingsValues from the stored row and
// keys, the tests change it directly or through AddRetrieveTime and RemoveRetrieveTime, and Save
// writes it back. Several tests load again after a save, because the stored state is what carries
// over to the next opening. The Load helper also expects that no problem was reported.
class SettingsFormTest : public TaskTest {
protected:
    SettingsValues Load(qint16 mode = 0)
    {
        QString problem;
        const SettingsValues v = SettingsForm::Load(db, folders, mode, zd::Clock::now(), &problem);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return v;
    }
    // A test that does not look at the row or the error leaves it out; a local then takes its
    // place, so SettingsForm::Save gets a usable pointer for both.
    bool Save(const SettingsValues& v, ScheduleRow* row = nullptr, QString* error = nullptr)
    {
        ScheduleRow r;
        QString e;
        const bool ok = SettingsForm::Save(db, folders, v, row ? row : &r, error ? error : &e);
        return ok;
    }
};

TEST_F(SettingsFormTest, AFirstOpeningShowsTheDefaultsAndOkInsertsOneRow)
{
    // The default start time is the current time, so the clock is fixed to make 14:25:30
    // predictable, seconds included.
    zd::Clock::setFixed(At(2024, 5, 2, 14, 25, 30));
    SettingsValues v = Load();
    EXPECT_EQ(v.startTime, QTime(14, 25, 30));
    EXPECT_EQ(v.endTime, QTime(23, 0, 0));
    EXPECT_EQ(v.fullDataTime, QTime(8, 0, 0));
    EXPECT_EQ(v.interval, 5);
    EXPECT_FALSE(v.autoRun);

    v.interval = 3;
    v.autoRun = true;
    ScheduleRow row;
    ASSERT_TRUE(Save(v, &row));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM REAL_TIME_TASK")), 1);
    // Save fills in the id of the inserted row; the second save below must come back with the same
    // one, which shows that it updated that row.
    EXPECT_NE(row.id, 0);
    EXPECT_EQ(Ini(folders.mainIni, "Setting", "AutoRunIntervalTime"), QStringLiteral("3"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT StartTime FROM REAL_TIME_TASK")).toString(), QStringLiteral("14:25:30"));

    // The next opening reads the row; OK updates it and inserts nothing.
    SettingsValues again = Load();
    EXPECT_EQ(again.interval, 3);
    EXPECT_TRUE(again.autoRun);
    again.endTime = QTime(22, 30, 0);
    ScheduleRow second;
    ASSERT_TRUE(Save(again, &second));
    EXPECT_EQ(second.id, row.id);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM REAL_TIME_TASK")), 1);
    EXPECT_EQ(ScheduleStore::Load(db, nullptr)->endTime, QTime(22, 30, 0));
}

TEST_F(SettingsFormTest, StoredValuesAreReadAsTheTaskReadsThem)
{
    // The row is written by hand to hold forms the dialog would not store: a time with a date in
    // front, a one-figure hour, and an interval of 0, which is read as 1.
    Exec(QStringLiteral("INSERT INTO REAL_TIME_TASK (FulldataTime, StartTime, EndTime, IntervalTime, AutoRun) "
                        "VALUES ('1899-12-30 07:15:00', '6:00', '23:00:00', 0, 1)"));
    const auto row = ScheduleStore::Load(db, nullptr);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->fullDataTime, QTime(7, 15));
    EXPECT_EQ(row->startTime, QTime(6, 0));
    EXPECT_EQ(row->interval, 1);
    EXPECT_TRUE(row->autoRun);
}

TEST_F(SettingsFormTest, RetrieveTimesAreSavedInListOrderAndEndWithAnEmptyKey)
{
    SettingsValues v = Load();
    SettingsForm::AddRetrieveTime(v, QTime(21, 15));
    SettingsForm::AddRetrieveTime(v, QTime(8, 5));
    // The same time twice is kept twice, and nothing is sorted: 21:15 stays ahead of 08:05.
    SettingsForm::AddRetrieveTime(v, QTime(8, 5));
    ASSERT_TRUE(Save(v));
    EXPECT_EQ(TaskSettings::ReadRetrieveTimes(folders.convertIni),
              QStringList({QStringLiteral("21:15"), QStringLiteral("08:05"), QStringLiteral("08:05")}));
    // Three times fill keys 1 to 3, so the fourth must read as empty to mark the end of the list.
    EXPECT_EQ(Ini(folders.convertIni, "Global", "RetrieveTime4"), QString());

    SettingsValues later = Load();
    EXPECT_EQ(later.retrieveTimes.size(), 3);
    SettingsForm::RemoveRetrieveTime(later, 0);
    // Index 0 again, since the list has moved up: 21:15 goes first, then one 08:05, and one 08:05
    // is left. The keys of the longer list saved before must not show up again when read.
    SettingsForm::RemoveRetrieveTime(later, 0);
    ASSERT_TRUE(Save(later));
    EXPECT_EQ(TaskSettings::ReadRetrieveTimes(folders.convertIni), QStringList{QStringLiteral("08:05")});
}

TEST_F(SettingsFormTest, ATransferModeWithoutTheUploadKeepsTheStoredTimes)
{
    SetIni(folders.convertIni, "Global", "RetrieveTime1", QStringLiteral("09:00"));
    SetIni(folders.convertIni, "Global", "RetrieveTime2", QStringLiteral("18:00"));
    SettingsValues v = Load(1);
    EXPECT_FALSE(v.retrieveEditable);
    EXPECT_TRUE(v.retrieveTimes.isEmpty());
    // With editing off the call leaves the list empty. Save must not take that empty list as a
    // wish to delete the stored times, which mode 2 shows again below.
    SettingsForm::AddRetrieveTime(v, QTime(7, 0));
    EXPECT_TRUE(v.retrieveTimes.isEmpty());
    ASSERT_TRUE(Save(v));
    EXPECT_EQ(TaskSettings::ReadRetrieveTimes(folders.convertIni),
              QStringList({QStringLiteral("09:00"), QStringLiteral("18:00")}));
    EXPECT_EQ(Load(2).retrieveTimes.size(), 2);
}

TEST_F(SettingsFormTest, TheUploadGroupShowsOnlyWithTraceability)
{
    // Only "1" of the values tried switches the group on; "yes" counts as off, just like "0" and
    // an empty value.
    for (const char* value : {"0", "", "yes"}) {
        SetIni(folders.mainIni, "Setting", "EnableTraceability", QString::fromLatin1(value));
        EXPECT_FALSE(Load().retrieveVisible) << value;
    }
    SetIni(folders.mainIni, "Setting", "EnableTraceability", QStringLiteral("1"));
    EXPECT_TRUE(Load().retrieveVisible);
}

TEST_F(SettingsFormTest, TheUpdateFileLimitsAreWrittenAndAFailedWriteIsReported)
{
    SettingsValues v = Load();
    v.updateFileMaxKB = 250;
    v.clearUpdateFileTime = QTime(8, 0, 0);
    ASSERT_TRUE(Save(v));
    EXPECT_EQ(Ini(folders.convertIni, "Global", "UdpFileMaxValue"), QStringLiteral("250"));
    EXPECT_EQ(Ini(folders.convertIni, "Global", "ClearUPDFileTime"), QStringLiteral("08:00:00"));
    EXPECT_EQ(Load().updateFileMaxKB, 250);

    // The conversion settings cannot be written: a folder stands in their place.
    ASSERT_TRUE(QFile::remove(folders.convertIni));
    ASSERT_TRUE(QDir().mkdir(folders.convertIni));
    QString error;
    EXPECT_FALSE(Save(v, nullptr, &error));
    EXPECT_TRUE(error.contains(folders.convertIni)) << error.toStdString();
}

} // namespace
} // namespace tasktest
