// The work cycle of each timer tick, with stand-ins for the two libraries:
// what each transfer mode runs, one cycle at a time, the business day's
// compaction and its retry, the popup, the old logs and the Stop action.
#include "TaskFixture.h"

#include "exchange/link/ScaleRowChanges.h"
#include "platform/codepage.h"
#include "task/core/Compaction.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace tasktest {
namespace {

class TaskSessionTest : public TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        Exec(QStringLiteral("INSERT INTO REAL_TIME_TASK (FulldataTime, StartTime, EndTime, IntervalTime, AutoRun) "
                            "VALUES ('08:00:00', '06:00:00', '23:00:00', 1, 1)"));
        update = WriteFile(QStringLiteral("CSV/PLUUPD.dat"), QByteArray(2048, 'x'));
        full = WriteFile(QStringLiteral("CSV/full.dat"), "1|Apple\r\n");
        trace = WriteFile(QStringLiteral("CSV/trace.txt"), "1,2024-05-01,345\r\n");
        SetIni(folders.convertIni, "ConvertCunstomData", "UpdateDataFileName", update);
        SetIni(folders.convertIni, "ConvertCunstomData", "FullDataFileName", full);
        SetIni(folders.convertIni, "ConvertCunstomData", "TraceDataFileName", trace);
        SetIni(folders.convertIni, "Global", "UdpFileMaxValue", QStringLiteral("1"));
        SetIni(folders.convertIni, "Global", "ClearUPDFileTime", QStringLiteral("10:00:00"));
        SetIni(folders.convertIni, "Global", "RetrieveTime1", QStringLiteral("10:30"));
        // A used scale with a PLU to send and a traceability record to send.
        Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used) VALUES ('1', 1, '127.0.0.9', 1)"));
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (1, 1, 'G')"));
        Exec(QStringLiteral("INSERT INTO DEPT_SECT (SECT_No, DEPT_No) VALUES (1, 1)"));
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, KVZBinData) VALUES (1, 1, '0000000100060000')"));
        Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, MD5DATA) VALUES (1, 'D1')"));
    }

    void TearDown() override
    {
        session.reset();
        TaskTest::TearDown();
    }

    void MakeSession(qint16 mode = 0)
    {
        SetIni(folders.mainIni, "Setting", "TransferMode", QString::number(mode));
        TaskSession::Parts parts;
        auto c = std::make_unique<FakeConverter>();
        auto e = std::make_unique<FakeExchange>(folders.programFolder);
        auto t = std::make_unique<FakeTimes>();
        converter = c.get();
        exchange = e.get();
        times = t.get();
        parts.converter = std::move(c);
        parts.exchange = std::move(e);
        parts.times = std::move(t);
        // The task's own logs were made on their days, not at the real time
        // of the test run.
        for (const char* prefix : {"Zoltbot_", "Zoltbot_Error"}) {
            for (int day = 1; day <= 9; ++day)
                times->created[folders.logFolder + QLatin1Char('/') + QString::fromLatin1(prefix) +
                               QStringLiteral("2024-05-0%1.log").arg(day)] = At(2024, 5, day, 0, 0);
        }
        parts.ftpOptions.timeoutSeconds = 1;
        session = std::make_unique<TaskSession>(folders, std::move(parts));
        ASSERT_TRUE(session->Load());
        session->popup = [this](const QString& message) { popups << message; };
    }

    bool Called(const QStringList& calls, const QString& prefix)
    {
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                return true;
        return false;
    }

    std::unique_ptr<TaskSession> session;
    FakeConverter* converter = nullptr;
    FakeExchange* exchange = nullptr;
    FakeTimes* times = nullptr;
    QStringList popups;
    QString update;
    QString full;
    QString trace;
};

TEST_F(TaskSessionTest, EachTransferModeRunsItsOwnWork)
{
    struct Case {
        qint16 mode;
        bool host;
        bool trace;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        WriteFile(QStringLiteral("CSV/PLUUPD.dat"), QByteArray(2048, 'x'));
        for (const char* key : {"TraceDelLegacyTime", "UpdateDataFileCreateTime", "UpdateDataFileModifyTime",
                                "FullDataFileCreateTime", "FullDataFileModifyTime", "TraceDataFileCreateTime",
                                "TraceDataFileModifyTime"})
            SetIni(folders.convertIni, "ConvertCunstomData", key, QString());
        Exec(QStringLiteral("DELETE FROM SCALE_TRDATA"));
        MakeSession(c.mode);
        zd::Clock::setFixed(At(2024, 5, 2, 10, 30));
        session->Start();
        session->Tick();
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Called(converter->calls, QStringLiteral("update:")), c.host);
        EXPECT_EQ(Called(converter->calls, QStringLiteral("full:")), c.host);
        EXPECT_EQ(Called(exchange->calls, QStringLiteral("SyncKVZPLU")), c.host);
        EXPECT_EQ(Called(converter->calls, QStringLiteral("DelLegacyTrace")), c.trace);
        EXPECT_EQ(Called(converter->calls, QStringLiteral("trace:")), c.trace);
        EXPECT_EQ(Called(exchange->calls, QStringLiteral("ExportTraceDataToCSV")), c.trace);
        EXPECT_EQ(Called(exchange->calls, QStringLiteral("SyncTraceData")), c.trace);
        // 10:30 is a retrieve time: the scales' records are read.
        EXPECT_EQ(Called(exchange->calls, QStringLiteral("RDFTracerabilityTran")), c.trace);
        EXPECT_FALSE(session->busy());
        // The full data sent the update file in again from its top: it is
        // emptied only once the next block has imported it.
        EXPECT_EQ(QFileInfo(update).size(), 2048);
        zd::Clock::setFixed(At(2024, 5, 2, 10, 31));
        session->Tick();
        EXPECT_EQ(QFileInfo(update).size() == 0, c.host);
    }
}

// A shop whose code page is windows-1251 names its host files in it: the
// task reads the names so from its start, before any import has read the
// setting.
TEST_F(TaskSessionTest, HostFileNamesAreReadInTheShopsCodePageFromTheStart)
{
    struct Restore {
        ~Restore() { zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252")); }
    } restore;
    SetIni(folders.mainIni, "Setting", "AnsiCodePage", QStringLiteral("windows-1251"));
    const QString named = WriteFile(QStringLiteral("CSV/\u0422\u043E\u0432\u0430\u0440\u044B.dat"), "1|Apple\r\n"); // Товары
    ASSERT_TRUE(zd::codepage::setAnsiCodePage(QStringLiteral("windows-1251")));
    SetIni(folders.convertIni, "ConvertCunstomData", "UpdateDataFileName", named);
    // What the process reads before the task's start.
    ASSERT_TRUE(zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252")));

    MakeSession(1);
    zd::Clock::setFixed(At(2024, 5, 2, 10, 30));
    session->Start();
    session->Tick();
    EXPECT_TRUE(converter->calls.contains(QStringLiteral("update:") + named)) << converter->calls.join(u'\n').toStdString();
}

TEST_F(TaskSessionTest, ATickWhileACycleRunsDoesNothingAndTheCycleEndsIdle)
{
    MakeSession();
    session->Start();
    int nested = 0;
    converter->during = [&] {
        EXPECT_TRUE(session->busy());
        const int before = converter->calls.size();
        session->Tick();   // the timer fires while the cycle yields
        EXPECT_EQ(converter->calls.size(), before);
        ++nested;
    };
    session->Tick();
    EXPECT_GT(nested, 0);
    EXPECT_FALSE(session->busy());

    // A cycle that breaks off still leaves the task idle, and says why.
    zd::Clock::setFixed(At(2024, 5, 2, 10, 35));
    WriteFile(QStringLiteral("CSV/PLUUPD.dat"), "changed\r\n");
    times->modified[update] = At(2024, 5, 2, 10, 34);
    converter->during = [] { throw std::runtime_error("the library broke down"); };
    session->Tick();
    EXPECT_FALSE(session->busy());
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("timEvents():    the library broke down"))) << ErrorLog().toStdString();
    EXPECT_TRUE(session->log().statusLines().last().endsWith(QStringLiteral("timEvents():    the library broke down")));
    converter->during = {};
    zd::Clock::setFixed(At(2024, 5, 2, 10, 37));
    const int before = converter->calls.size();
    session->Tick();
    EXPECT_GT(converter->calls.size(), before);
}

// The window's ticks: the cycle runs on the session's own thread, on
// connections of its own, while the caller's thread goes on; its end comes
// back to the caller's thread. A session that ends waits for its cycle.
TEST_F(TaskSessionTest, ABackgroundTickRunsOnTheSessionsThreadAndEndsOnTheCallers)
{
    MakeSession();
    session->Start();
    std::promise<void> release;
    std::shared_future<void> letGo = release.get_future().share();
    std::atomic<bool> inLibrary {false};
    std::thread::id cycleThread;
    converter->during = [&] {
        cycleThread = std::this_thread::get_id();
        inLibrary = true;
        letGo.wait_for(std::chrono::seconds(10));
    };
    std::vector<std::thread::id> ends;
    session->cycleEnded = [&] { ends.push_back(std::this_thread::get_id()); };

    ASSERT_TRUE(session->TickInBackground());
    ASSERT_TRUE(QTest::qWaitFor([&] { return inLibrary.load(); }, 10000));
    EXPECT_NE(cycleThread, std::this_thread::get_id());
    EXPECT_TRUE(session->busy());
    EXPECT_FALSE(session->TickInBackground());
    session->Tick();   // nothing either
    // The window's connection stays its own meanwhile.
    EXPECT_EQ(session->mainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM REAL_TIME_TASK")).toInt(), 1);
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->busy(); }, 10000));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], std::this_thread::get_id());
    EXPECT_TRUE(Called(exchange->calls, QStringLiteral("SyncKVZPLU ")));
    EXPECT_TRUE(Called(exchange->calls, QStringLiteral("SyncTraceData ")));

    // Ended while a cycle runs, the session waits for it.
    zd::Clock::setFixed(At(2024, 5, 2, 10, 32));
    WriteFile(QStringLiteral("CSV/PLUUPD.dat"), "changed\r\n");
    times->modified[update] = At(2024, 5, 2, 10, 31);
    std::atomic<bool> finished {false};
    converter->during = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        finished = true;
    };
    ASSERT_TRUE(session->TickInBackground());
    session.reset();
    EXPECT_TRUE(finished.load());
}

TEST_F(TaskSessionTest, TheBusinessDayChangeCompactsAndAFailureIsTriedAgainLater)
{
    MakeSession(3);
    zd::Clock::setFixed(At(2024, 5, 2, 23, 59));
    session->Start();
    session->Tick();
    EXPECT_FALSE(session->log().statusLines().join(u'\n').contains(QStringLiteral("business day")));

    // The database cannot be had: the compaction fails and waits.
    const QString aside = root.file(QStringLiteral("Database/aside.mdb"));
    ASSERT_TRUE(QFile::rename(root.mainDb(), aside));
    zd::Clock::setFixed(At(2024, 5, 3, 0, 0, 6));
    session->Tick();
    QStringList status = session->log().statusLines();
    ASSERT_GE(status.size(), 3);
    EXPECT_TRUE(status.first().endsWith(QStringLiteral("The business day changed")));
    EXPECT_TRUE(status.last().endsWith(QStringLiteral("The database could not be compacted!")));
    // Why, in the window as well as in the error log.
    EXPECT_TRUE(status.join(u'\n').contains(QStringLiteral("CompactJetDatabase("))) << status.join(u'\n').toStdString();
    EXPECT_TRUE(ErrorLog(QDate(2024, 5, 3)).contains(QStringLiteral("does not exist")))
        << ErrorLog(QDate(2024, 5, 3)).toStdString() << DayLog(QDate(2024, 5, 3)).toStdString();
    ASSERT_TRUE(QFile::rename(aside, root.mainDb()));

    const qsizetype lines = status.size();
    zd::Clock::setFixed(At(2024, 5, 3, 0, 10));
    session->Tick();
    EXPECT_EQ(session->log().statusLines().size(), lines);
    zd::Clock::setFixed(At(2024, 5, 3, 0, 16));
    session->Tick();
    EXPECT_TRUE(session->log().statusLines().last().endsWith(QStringLiteral("The database was compacted!")));
    EXPECT_TRUE(QFileInfo::exists(Compaction::BackupPath(root.mainDb())));
    // The task's own connection is open again.
    EXPECT_EQ(session->mainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM PLU")).toInt(), 1);
}

TEST_F(TaskSessionTest, AnIntervalBlockThatReportedSomethingEndsWithAPopup)
{
    MakeSession(1);
    Exec(QStringLiteral("DELETE FROM PLU"));
    session->Start();
    session->Tick();
    // The full data went in; the update file waits until the next block has
    // imported it again, and the size check says nothing on screen.
    EXPECT_EQ(popups.size(), 0);
    zd::Clock::setFixed(At(2024, 5, 2, 10, 31));
    session->Tick();
    // The last step that spoke, the size check of the update file, is shown.
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0], QStringLiteral("PLUUPD.dat was larger than its limit and has been emptied"));

    // Nothing changed at the next block: nothing said, no popup.
    zd::Clock::setFixed(At(2024, 5, 2, 10, 32));
    session->Tick();
    EXPECT_EQ(popups.size(), 1);
}

TEST_F(TaskSessionTest, OutOfDateTraceRowsGoOnceADayAndAllScalesGetTheTraceDataAgain)
{
    MakeSession(2);
    converter->legacyRemoved = 2;
    Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES ('127.0.0.9', 1, 'D1')"));
    times->created[trace] = At(2024, 5, 1, 8, 0);
    times->modified[trace] = At(2024, 5, 1, 8, 0);
    SetIni(folders.convertIni, "ConvertCunstomData", "TraceDataFileCreateTime", QStringLiteral("2024-05-01 08:00:00"));
    SetIni(folders.convertIni, "ConvertCunstomData", "TraceDataFileModifyTime", QStringLiteral("2024-05-01 08:00:00"));
    session->Start();
    session->Tick();
    EXPECT_EQ(converter->calls.count(QStringLiteral("DelLegacyTrace")), 1);
    EXPECT_TRUE(session->log().statusLines().join(u'\n').contains(QStringLiteral("Out-of-date traceability data")));
    EXPECT_TRUE(Called(exchange->calls, QStringLiteral("SyncTraceData 127.0.0.9,2009")));
    EXPECT_EQ(Ini(folders.convertIni, "ConvertCunstomData", "TraceDelLegacyTime"), QStringLiteral("2024-05-02 10:30:00"));

    zd::Clock::setFixed(At(2024, 5, 2, 23, 0));
    session->Tick();
    EXPECT_EQ(converter->calls.count(QStringLiteral("DelLegacyTrace")), 1);
    zd::Clock::setFixed(At(2024, 5, 3, 0, 1));
    session->Tick();
    EXPECT_EQ(converter->calls.count(QStringLiteral("DelLegacyTrace")), 2);
}

// The scales' state tables dropped by hand: the daily clear makes them
// again first, as the sync does, and SCALE_TRDATA is emptied. A clear that
// fails says so, instead of that the data was removed, and is tried again
// at the next interval until it works.
TEST_F(TaskSessionTest, TheDailyTraceClearWorksWithoutTheStateTablesAndSaysWhenItFails)
{
    MakeSession(2);
    converter->legacyRemoved = 2;
    times->created[trace] = At(2024, 5, 1, 8, 0);
    times->modified[trace] = At(2024, 5, 1, 8, 0);
    SetIni(folders.convertIni, "ConvertCunstomData", "TraceDataFileCreateTime", QStringLiteral("2024-05-01 08:00:00"));
    SetIni(folders.convertIni, "ConvertCunstomData", "TraceDataFileModifyTime", QStringLiteral("2024-05-01 08:00:00"));
    const auto held = [this] {
        return Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA WHERE TRACEABILITY_No = 1"));
    };
    // The triggers that count the changes of SCALE_TRDATA stay behind.
    ASSERT_TRUE(zd::zoltlink::ScaleRowChanges::Prepare(db, zd::zoltlink::ScaleRowChanges::Kind::TraceRecords));
    ASSERT_TRUE(zd::zoltlink::ScaleRowChanges::Prepare(db, zd::zoltlink::ScaleRowChanges::Kind::PluLines));
    Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES ('127.0.0.9', 1, 'D1')"));
    Exec(QStringLiteral("DROP TABLE SCALE_TRACESTATE"));
    Exec(QStringLiteral("DROP TABLE SCALE_SYNCSTATE"));

    session->Start();
    session->Tick();
    QString status = session->log().statusLines().join(u'\n');
    EXPECT_TRUE(status.contains(QStringLiteral("Out-of-date traceability data was removed;"))) << status.toStdString();
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'SCALE_TRACESTATE'")), 1);

    // The next day a tool keeps the rows: the clear fails and says so.
    Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES ('127.0.0.9', 1, 'D1')"));
    Exec(QStringLiteral("CREATE TRIGGER KEEP_TRDATA BEFORE DELETE ON SCALE_TRDATA "
                        "BEGIN SELECT RAISE(ABORT, 'kept by a tool'); END"));
    zd::Clock::setFixed(At(2024, 5, 3, 10, 30));
    session->Tick();
    status = session->log().statusLines().join(u'\n');
    EXPECT_FALSE(status.contains(QStringLiteral("Out-of-date traceability data was removed;"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("could not be cleared"))) << status.toStdString();
    EXPECT_TRUE(ErrorLog(QDate(2024, 5, 3)).contains(QStringLiteral("kept by a tool")))
        << ErrorLog(QDate(2024, 5, 3)).toStdString();
    EXPECT_EQ(held(), 1);

    // The way clear, the next interval clears, with nothing more removed.
    Exec(QStringLiteral("DROP TRIGGER KEEP_TRDATA"));
    converter->legacyRemoved = 0;
    zd::Clock::setFixed(At(2024, 5, 3, 10, 31));
    session->Tick();
    EXPECT_EQ(held(), 0);
}

TEST_F(TaskSessionTest, OldLogsGoOnceADay)
{
    MakeSession(3);
    QDir().mkpath(folders.logFolder);
    const auto logFile = [&](const char* name, const QDateTime& made) {
        const QString path = WriteFile(QStringLiteral("bin/log/") + QString::fromLatin1(name), "x");
        times->created[path] = made;
        return path;
    };
    const QString sixDays = logFile("Zoltbot_2024-04-26.log", At(2024, 4, 26, 23, 59));
    const QString sevenDays = logFile("Zoltbot_2024-04-25.log", At(2024, 4, 25, 0, 1));
    const QString future = logFile("Zoltbot_Error2024-05-09.log", At(2024, 5, 9, 0, 0));

    session->Start();
    session->Tick();
    EXPECT_TRUE(QFileInfo::exists(sixDays));
    EXPECT_FALSE(QFileInfo::exists(sevenDays));
    EXPECT_FALSE(QFileInfo::exists(future));
    EXPECT_TRUE(DayLog().contains(sevenDays + QStringLiteral(" was more than 7 days old")));

    // The folder is looked at once a day.
    const QString later = logFile("Zoltbot_2024-04-20.log", At(2024, 4, 20, 0, 0));
    zd::Clock::setFixed(At(2024, 5, 2, 10, 40));
    session->Tick();
    EXPECT_TRUE(QFileInfo::exists(later));
    zd::Clock::setFixed(At(2024, 5, 3, 0, 0));
    session->Tick();
    EXPECT_FALSE(QFileInfo::exists(later));
    EXPECT_FALSE(QFileInfo::exists(sixDays));
}

TEST_F(TaskSessionTest, StopSaysHowLongTheTaskRan)
{
    MakeSession(3);
    zd::Clock::setFixed(At(2024, 5, 2, 22, 10));
    session->Start();
    zd::Clock::setFixed(At(2024, 5, 3, 1, 9));
    session->Stop();
    const QStringList status = session->log().statusLines();
    EXPECT_TRUE(status[0].endsWith(QStringLiteral("Zoltbot started!")));
    EXPECT_TRUE(status.last().endsWith(QStringLiteral("Zoltbot ran for 2 hours."))) << status.last().toStdString();
    EXPECT_FALSE(session->started());
}

// A compaction killed while it writes its copy: the copy on disk holds the
// scales' passwords, so it was its owner's only from the start, and the next
// start of the task removes it with its journal.
TEST_F(TaskSessionTest, ACompactionKilledMidwayLeavesAnOwnerOnlyCopyThatTheNextStartRemoves)
{
    {
        zd::db::Transaction t(db);
        const QString text(2000, QLatin1Char('p'));
        for (int n = 1; n <= 20000; ++n)
            Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (?, ?)"), {n + 1, text});
        ASSERT_TRUE(t.commit());
    }
    db.close();
    const QString copy = Compaction::CopyPath(root.mainDb());

    QProcess peer;
    peer.start(QStringLiteral(COMPACT_PEER), {root.mainDb()});
    ASSERT_TRUE(peer.waitForStarted());
    bool seen = false;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && peer.state() == QProcess::Running && !(seen = QFileInfo::exists(copy)))
        QThread::usleep(200);
    peer.kill();
    peer.waitForFinished();
    ASSERT_TRUE(seen) << "the compaction ended before its copy was seen";
    ASSERT_TRUE(QFileInfo::exists(copy));
    const QStringList sides = QDir(QFileInfo(copy).path()).entryList({QFileInfo(copy).fileName() + QLatin1Char('*')});
    for (const QString& side : sides)
        EXPECT_EQ(QFile::permissions(QFileInfo(copy).dir().filePath(side)) &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions())
            << side.toStdString();

    ASSERT_TRUE(db.open(root.mainDb()));
    MakeSession(3);
    EXPECT_TRUE(QDir(QFileInfo(copy).path()).entryList({QFileInfo(copy).fileName() + QLatin1Char('*')}).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 20001);
}

} // namespace
} // namespace tasktest
