// The update file's resume pointer and its rows move together: a pointer
// kept with the rows reaches the settings file before anything reads it,
// and an import killed at any point, the two between the commit and the
// drop of the kept pointer above all, leaves the pointer where its rows are.
#include "conversion/library/ZoltPLUConvert.h"
#include "conversion/morph/ResumePointer.h"
#include "conversion/tests/MorphFixture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::ResumePointer;
using zd::morph::ZoltPLUConvert;

class ResumePointerTest : public MorphTest {
protected:
    void SetUp() override
    {
        MorphTest::SetUp();
        UseNumberNameLines();
    }

    int Pointer() { return Key("Global", "FileLineFlag").toInt(); }

    ZoltPLUConvert convert;
};

// What a kill between the commit and the settings file leaves: the rows
// with their pointer kept beside them, the settings file's pointer before
// them. The next import reads the kept pointer and does not bring those
// lines in again over what was edited since.
TEST_F(ResumePointerTest, APointerKeptWithItsRowsReachesTheSettingsFileBeforeTheNextRead)
{
    const QString file = HostFile(QStringLiteral("update.txt"), Lines(1, 5));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(Pointer(), 6);
    // Once the settings file has it, nothing stays kept.
    EXPECT_EQ(ResumePointer::Kept(db), std::nullopt);

    {
        zd::db::Transaction t(db);
        QString error;
        ASSERT_TRUE(ResumePointer::Keep(db, 6, &error)) << error.toStdString();
        ASSERT_TRUE(t.commit());
    }
    SetKey("Global", "FileLineFlag", QStringLiteral("1"));
    Exec(QStringLiteral("UPDATE PLU SET PLU_Commodity = 'Edited' WHERE PLU_No = 3"));
    AppendTo(file, Lines(6, 6));

    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(ZoltPLUConvert::LastImport().lines, 1);
    EXPECT_EQ(PluText(3, "PLU_Commodity"), QStringLiteral("Edited"));
    EXPECT_EQ(PluText(6, "PLU_Commodity"), QStringLiteral("Item 6"));
    EXPECT_EQ(Pointer(), 7);
    EXPECT_EQ(ResumePointer::Kept(db), std::nullopt);
}

// The task's start writes a kept pointer to the settings file at once; a
// pointer that starts again at 0 (a new update file) drops a kept one, which
// would otherwise pass lines of the new file unread.
TEST_F(ResumePointerTest, TheStartSettlesAKeptPointerAndAResetDropsIt)
{
    {
        zd::db::Transaction t(db);
        QString error;
        ASSERT_TRUE(ResumePointer::Keep(db, 40, &error)) << error.toStdString();
        ASSERT_TRUE(t.commit());
    }
    EXPECT_TRUE(ZoltPLUConvert::SettleResumePointer());
    EXPECT_EQ(Pointer(), 40);
    EXPECT_EQ(ResumePointer::Kept(db), std::nullopt);
    // Again: nothing kept, the file as it is.
    SetKey("Global", "FileLineFlag", QStringLiteral("41"));
    EXPECT_TRUE(ZoltPLUConvert::SettleResumePointer());
    EXPECT_EQ(Pointer(), 41);

    {
        zd::db::Transaction t(db);
        QString error;
        ASSERT_TRUE(ResumePointer::Keep(db, 40, &error)) << error.toStdString();
        ASSERT_TRUE(t.commit());
    }
    EXPECT_TRUE(ZoltPLUConvert::ForgetKeptResumePointer());
    SetKey("Global", "FileLineFlag", QStringLiteral("0"));
    const QString file = HostFile(QStringLiteral("update.txt"), Lines(1, 3));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 3);
    EXPECT_EQ(Pointer(), 4);
}

// A root made before the pointer was kept with the rows has no table for
// it: the import makes it, and a start finds nothing kept.
TEST_F(ResumePointerTest, ARootWithoutTheTableGainsItWithItsFirstImport)
{
    Exec(QStringLiteral("DROP TABLE RESUME_POINTER"));
    EXPECT_TRUE(ZoltPLUConvert::SettleResumePointer());
    EXPECT_TRUE(ZoltPLUConvert::ForgetKeptResumePointer());
    ASSERT_TRUE(convert.ConvertTXTfile(HostFile(QStringLiteral("update.txt"), Lines(1, 2)), 997, false, false, false));
    EXPECT_EQ(Pointer(), 3);
    EXPECT_TRUE(db.tableExists(QStringLiteral("RESUME_POINTER")));
}

// Imports ended in the two windows a kill from outside hardly ever meets,
// stopped there on purpose: right after the commit of the rows, before the
// settings file has their pointer, and after the settings file has it,
// before the kept one is dropped; then imports killed at points spread over
// their whole run. After each and the next start, the pointer stands
// exactly behind the rows in the table (lines below it are all in, none
// past it), and the database is whole.
TEST_F(ResumePointerTest, AnImportKilledAnywhereLeavesThePointerWhereItsRowsAre)
{
    db.close();
    const QString file = HostFile(QStringLiteral("update.txt"), QString());
    int lines = 0;
    // Ends the peer killAfterMs into its run, or at its own stop point.
    auto runPeer = [&](int killAfterMs, const QString& stop = QString()) {
        AppendTo(file, Lines(lines + 1, lines + 300));
        lines += 300;
        QProcess peer;
        peer.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{root.path(), file};
        if (!stop.isEmpty())
            arguments << stop;
        peer.start(QStringLiteral(IMPORT_PEER), arguments);
        EXPECT_TRUE(peer.waitForStarted());
        QElapsedTimer took;
        took.start();
        if (killAfterMs >= 0) {
            QThread::msleep(static_cast<unsigned long>(killAfterMs));
            peer.kill();
        }
        EXPECT_TRUE(peer.waitForFinished(120000));
        if (!stop.isEmpty()) {
            EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit) << "the peer never reached " << stop.toStdString();
        }
        if (killAfterMs < 0 && stop.isEmpty()) {
            EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(peer.exitCode(), 0);
        }
        return static_cast<int>(took.elapsed());
    };
    // What a stop left: the rows in the table and the pointer kept beside them.
    auto leftInTable = [&] {
        EXPECT_TRUE(db.open(root.mainDb()));
        const std::pair<int, std::optional<qint32>> left{Count(QStringLiteral("SELECT COUNT(*) FROM PLU")),
                                                         ResumePointer::Kept(db)};
        db.close();
        return left;
    };
    auto check = [&](const char* when) {
        // The next start of the task.
        EXPECT_TRUE(ZoltPLUConvert::SettleResumePointer()) << when;
        ASSERT_TRUE(db.open(root.mainDb()));
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << when;
        const int pointer = Pointer();
        const int behind = pointer > 0 ? pointer - 1 : 0;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), behind) << when << " pointer " << pointer;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No > ?"), {behind}), 0) << when;
        EXPECT_EQ(ResumePointer::Kept(db), std::nullopt) << when;
        db.close();
    };

    const int whole = runPeer(-1);
    check("after a whole run");
    ASSERT_EQ(Pointer(), lines + 1);

    // The rows are in and the settings file does not have their pointer yet.
    runPeer(-1, QStringLiteral("after-commit"));
    ASSERT_EQ(leftInTable(), std::make_pair(lines, std::optional<qint32>(lines + 1)));
    EXPECT_EQ(Pointer(), lines - 300 + 1);
    check("after a stop between the commit and the settings file");
    EXPECT_EQ(Pointer(), lines + 1);

    // The settings file has the pointer, and it is still kept beside the rows.
    runPeer(-1, QStringLiteral("before-forget"));
    ASSERT_EQ(leftInTable(), std::make_pair(lines, std::optional<qint32>(lines + 1)));
    EXPECT_EQ(Pointer(), lines + 1);
    check("after a stop between the settings file and the drop of the kept pointer");
    EXPECT_EQ(Pointer(), lines + 1);

    constexpr int kKills = 8;
    for (int k = 1; k <= kKills; ++k) {
        runPeer(whole * k / (kKills + 1));
        check(("after kill " + std::to_string(k)).c_str());
        if (HasFatalFailure())
            return;
    }
    runPeer(-1);
    check("after the last whole run");
    EXPECT_EQ(Pointer(), lines + 1);
}

} // namespace
