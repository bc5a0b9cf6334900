// The task's window and settings dialog on the offscreen platform: the
// schedule's automatic start, Start and Stop, the settings dialog first
// when no schedule is stored, editing the retrieve times, a failed save,
// the cycle on a thread of its own while the window answers, ending while a
// cycle runs and the question before it, the tray's part, and the layout at
// 1024 x 768 and on a large screen.
#include "TaskFixture.h"
#include "controls/Glosspush.h"

#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModalDriver.h"
#include "task/core/TaskTexts.h"
#include "task/window/PopupNotice.h"
#include "task/window/frmMain.h"
#include "task/window/frmSetting.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <atomic>
#include <future>
#include <thread>

namespace tasktest {
namespace {

class WindowTest : public TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        // The hook is static and so outlives each test. It is set before a window opens, which
        // makes closing the window end the task unless a test says otherwise, and TearDown puts
        // the system's own answer back.
        frmMain::trayAvailable = [] { return false; };
        SetIni(folders.mainIni, "Setting", "EnableTraceability", QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The window holds a reference to the session, so it goes first. The session waits for a
        // cycle still running, and must be gone before the base class resets the clock and closes
        // the database.
        window.reset();
        session.reset();
        frmMain::trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
        TaskTest::TearDown();
    }

    // Stores a schedule from 06:00 to 23:00 with a block each minute; the fixture's fixed 10:30
    // lies inside it. It adds a row without removing an earlier one, so a test that calls it again
    // clears the table first.
    void Schedule(bool autoRun)
    {
        Exec(QStringLiteral("INSERT INTO REAL_TIME_TASK (FulldataTime, StartTime, EndTime, IntervalTime, AutoRun) "
                            "VALUES ('08:00:00', '06:00:00', '23:00:00', 1, ?)"),
             {autoRun ? 1 : 0});
    }

    // Builds a new session and window. The returned reference and the converter pointer hold only
    // until window and session are reset. Without a stored schedule load() stays in the modal
    // settings dialog, so a test must arrange its answer before calling this.
    frmMain& Open(bool show = true)
    {
        TaskSession::Parts parts;
        auto c = std::make_unique<FakeConverter>();
        converter = c.get();
        parts.converter = std::move(c);
        parts.exchange = std::make_unique<FakeExchange>(folders.programFolder);
        parts.times = std::make_unique<FakeTimes>();
        session = std::make_unique<TaskSession>(folders, std::move(parts));
        window = std::make_unique<frmMain>(*session);
        // Set before load(), so that an end of the task is counted here and the test process keeps
        // running.
        window->quitApplication = [this] { ++quits; };
        window->load();
        if (show) {
            window->show();
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
            // returning a reference cannot do.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        return *window;
    }

    QString Status() const { return window->rtxtViewStatus->toPlainText(); }

    // The host's update file, so that a cycle calls the conversion library.
    void UpdateFile()
    {
        WriteFile(QStringLiteral("CSV/PLUUPD.dat"), "1|x\r\n");
        SetIni(folders.convertIni, "ConvertCunstomData", "UpdateDataFileName",
               root.file(QStringLiteral("CSV/PLUUPD.dat")));
    }
    // The conversion library holds the cycle until the test lets it go (or,
    // should the cycle run on the window's thread, for ten seconds).
    void HoldTheCycleInTheLibrary()
    {
        // Runs on the cycle's thread. cycleThread is written before the atomic inLibrary is set,
        // so a test may read it once it has seen inLibrary true. Every converter call passes here,
        // but after release is fulfilled the wait returns at once.
        converter->during = [this] {
            cycleThread = std::this_thread::get_id();
            inLibrary = true;
            letGo.wait_for(std::chrono::seconds(10));
        };
    }
    // A tick of the window's own timer, now.
    void TickNow(frmMain& w) { ASSERT_TRUE(QMetaObject::invokeMethod(w.timer(), "timeout")); }

    static void Shot(QWidget* w, const QString& name)
    {
        // Pictures are saved only when this variable names a folder; an ordinary run writes none.
        const QString dir = qEnvironmentVariable("ZD_SHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name));
    }

    // Declared before window so that, even without TearDown, the window is destroyed before the
    // session it refers to.
    std::unique_ptr<TaskSession> session;
    std::unique_ptr<frmMain> window;
    FakeConverter* converter = nullptr;
    int quits = 0;
    std::promise<void> release;
    // Initialised from release, which therefore has to be declared above it. A shared future can
    // be waited on again and again, as a cycle may call the converter more than once.
    std::shared_future<void> letGo = release.get_future().share();
    std::atomic<bool> inLibrary {false};
    std::thread::id cycleThread;
};

TEST_F(WindowTest, TheScheduleStartsTheWorkAndStopEndsIt)
{
    Schedule(true);
    frmMain& w = Open();
    EXPECT_TRUE(w.session().started());
    EXPECT_TRUE(w.timer()->isActive());
    // In milliseconds: ten ticks fall in each one-minute interval, so most ticks come between two
    // blocks.
    EXPECT_EQ(w.timer()->interval(), 6000);
    EXPECT_FALSE(w.cmdStartEvent->isEnabled());
    EXPECT_TRUE(w.cmdEndEvent->isEnabled());
    EXPECT_TRUE(Status().endsWith(QStringLiteral("Zoltbot started!")));
    EXPECT_TRUE(w.popup()->isVisible());
    EXPECT_EQ(w.popup()->message(), QStringLiteral("The real-time tool is running!"));
    EXPECT_EQ(w.popup()->title(), w.windowTitle());
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Zoltbot V")));
    EXPECT_EQ(w.cmdSetting->text(), QStringLiteral("S&ettings..."));

    QTest::mouseClick(w.cmdEndEvent, Qt::LeftButton);
    EXPECT_FALSE(w.timer()->isActive());
    EXPECT_TRUE(w.cmdStartEvent->isEnabled());
    EXPECT_FALSE(w.cmdEndEvent->isEnabled());
    // The clock is fixed, so start and stop carry the same time and the hours come to 0.
    EXPECT_TRUE(Status().endsWith(QStringLiteral("Zoltbot ran for 0 hours.")));
    QTest::mouseClick(w.cmdStartEvent, Qt::LeftButton);
    EXPECT_TRUE(w.timer()->isActive());
}

TEST_F(WindowTest, WithoutAScheduleTheSettingsDialogComesFirst)
{
    bool seen = false;
    // Arranged before Open(), because load() does not return until the dialog has been answered.
    zd::test::whenModal<frmSetting>([&](frmSetting* d) {
        seen = true;
        // The dialog runs inside load(), when the window object exists but has not been shown.
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Zoltbot - Settings"));
        EXPECT_EQ(d->txtEndTime->time(), QTime(23, 0, 0));
        EXPECT_EQ(d->txtIntervalTime->value(), 5);
        d->txtIntervalTime->setValue(2);
        d->chkAutoRun->setChecked(true);
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    frmMain& w = Open(false);
    EXPECT_TRUE(seen);
    // OK has to reach both places: the stored row, and the schedule the session already holds in
    // memory. The ticked AutoRun then starts the work without a click on Start.
    EXPECT_EQ(Count(QStringLiteral("SELECT IntervalTime FROM REAL_TIME_TASK")), 2);
    EXPECT_EQ(w.session().schedule().interval, 2);
    EXPECT_TRUE(w.session().started());
}

TEST_F(WindowTest, RetrieveTimesAreAddedWithEnterAndRemovedWithAClick)
{
    Schedule(false);
    SetIni(folders.convertIni, "Global", "RetrieveTime1", QStringLiteral("09:00"));
    frmMain& w = Open();
    QTest::mouseClick(w.cmdSetting, Qt::LeftButton);
    // A QPointer turns null when the dialog is deleted, which is how the tests tell a closed
    // dialog from one still open.
    QPointer<frmSetting> d = w.settingsDialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.data()));
    EXPECT_TRUE(d->fraRetrieveData->isVisible());
    EXPECT_EQ(d->lst_receiveTime->count(), 1);

    d->dtpRetrieveDataTime->setTime(QTime(17, 45));
    d->dtpRetrieveDataTime->setFocus();
    // Return and the keypad's Enter are different keys and both must add. The same time is taken
    // twice: 09:00 plus two entries of 17:45 makes three rows.
    QTest::keyClick(d->dtpRetrieveDataTime, Qt::Key_Return);
    QTest::keyClick(d->dtpRetrieveDataTime, Qt::Key_Enter);
    ASSERT_EQ(d->lst_receiveTime->count(), 3);
    EXPECT_EQ(d->lst_receiveTime->item(2)->text(), QStringLiteral("17:45"));
    EXPECT_TRUE(d->isVisible());   // Enter there adds; it is not OK

    // The click goes to the viewport at the row's own rectangle. It removes 09:00; the Delete key
    // below then removes one 17:45, which leaves a single 17:45 to be saved.
    const QRect first = d->lst_receiveTime->visualItemRect(d->lst_receiveTime->item(0));
    QTest::mouseClick(d->lst_receiveTime->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(d->lst_receiveTime->count(), 2);
    d->lst_receiveTime->setCurrentRow(1);
    QTest::keyClick(d->lst_receiveTime, Qt::Key_Delete);
    ASSERT_EQ(d->lst_receiveTime->count(), 1);

    // Enter in a field that has no Enter of its own is OK.
    d->chkAutoRun->setChecked(true);
    EXPECT_EQ(d->cmdOK->caption(), QStringLiteral("OK"));
    d->txtIntervalTime->setFocus();
    QTest::keyClick(d->txtIntervalTime, Qt::Key_Return);
    // Gives the event loop a turn, so that a dialog to be deleted later is gone before the check.
    QTest::qWait(0);
    EXPECT_FALSE(d);
    EXPECT_EQ(Ini(folders.convertIni, "Global", "RetrieveTime1"), QStringLiteral("17:45"));
    // Ini() answers <missing> for an absent key, so the empty text shows that the second key is
    // there but blank.
    EXPECT_EQ(Ini(folders.convertIni, "Global", "RetrieveTime2"), QString());
    EXPECT_EQ(w.session().retrieveTimes(), QStringList{QStringLiteral("17:45")});
    EXPECT_TRUE(w.session().started());
}

// An interval of 0 typed into its box is refused out loud with the focus on
// the box; the dialog keeps what was typed and nothing is saved.
TEST_F(WindowTest, AnIntervalOfZeroIsRefusedWithTheFocusOnItsBox)
{
    Schedule(false);
    frmMain& w = Open();
    w.SettingsAction();
    QPointer<frmSetting> d = w.settingsDialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.data()));
    // Focus is reported only for the active window, and the check of focusWidget() below depends
    // on it.
    QApplication::setActiveWindow(d.data());
    const auto settingsFile = [this] {
        QFile f(folders.convertIni);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Taken after the dialog opened, so a difference later can only come from the refused OK.
    const QByteArray before = settingsFile();
    d->txtIntervalTime->setFocus();
    // The box holds the stored interval 1. Without the selection the typed 0 would join it, for
    // instance to 10, which is a valid interval.
    d->txtIntervalTime->selectAll();
    QTest::keyClicks(d->txtIntervalTime, QStringLiteral("0"));
    zd::MessageBoxes::clearHistory();
    QTest::keyClick(d->txtIntervalTime, Qt::Key_Return);
    QTest::qWait(0);
    // Checked after the event loop had its turn: had OK been accepted, the pointer would be null
    // by now.
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1);
    EXPECT_EQ(zd::MessageBoxes::history()[0].text, QStringLiteral("The interval must lie between 1 and 1440 minutes."));
    // Titled with the program, as its other boxes are, not with the dialog.
    EXPECT_EQ(zd::MessageBoxes::history()[0].title, w.windowTitle());
    EXPECT_EQ(QApplication::focusWidget(), d->txtIntervalTime);
    EXPECT_EQ(d->txtIntervalTime->text(), QStringLiteral("0"));
    EXPECT_EQ(settingsFile(), before);
    QTest::keyClick(d.data(), Qt::Key_Escape);
}

TEST_F(WindowTest, ASaveThatFailsKeepsTheDialogOpenAndSaysSo)
{
    Schedule(false);
    frmMain& w = Open();
    w.SettingsAction();
    QPointer<frmSetting> d = w.settingsDialog();
    ASSERT_TRUE(d);
    // A folder in the file's place makes the write fail whatever rights the test runs with. It is
    // swapped in once the dialog is open, so only the saving meets it.
    ASSERT_TRUE(QFile::remove(folders.convertIni));
    ASSERT_TRUE(QDir().mkdir(folders.convertIni));
    zd::MessageBoxes::clearHistory();
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1);
    EXPECT_TRUE(zd::MessageBoxes::history()[0].text.startsWith(QStringLiteral("The settings could not be saved:")));
    EXPECT_EQ(zd::MessageBoxes::history()[0].title, w.windowTitle());
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("frmSetting.cmdOK_Click")));
    // Esc leaves it without saving.
    QTest::keyClick(d.data(), Qt::Key_Escape);
    QTest::qWait(0);
    EXPECT_FALSE(d);
}

// The timer only starts the cycle: while the cycle waits for a library,
// the window answers, shows each line as it is reported, and stops.
TEST_F(WindowTest, TheCycleRunsOffTheWindowThreadAndItsLinesComeAsTheyCome)
{
    Schedule(true);
    // The block ends with the traceability data sent to a scale: a popup.
    Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used) VALUES ('1', 1, '127.0.0.9', 1)"));
    // An unsent record for a used scale gives the block something to report at its end, and it is
    // that last message the popup must show.
    Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, MD5DATA) VALUES (1, 'D1')"));
    frmMain& w = Open();
    // The automatic start has already shown a popup. Closed here, it cannot be mistaken for the
    // one the cycle brings.
    w.popup()->close();
    UpdateFile();
    HoldTheCycleInTheLibrary();
    // Fires the timer's own signal, so the window's connection to the cycle is tested without
    // waiting six seconds.
    TickNow(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inLibrary.load(); }, 10000));
    EXPECT_NE(cycleThread, std::this_thread::get_id());
    EXPECT_TRUE(w.session().busy());
    // The line was reported on the cycle's thread, which is still held in the library, so the
    // window must fetch it before the cycle ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().contains(QStringLiteral("Importing the update data...")); }));
    // A second tick meanwhile starts nothing.
    EXPECT_FALSE(w.session().TickInBackground());
    // Stop ends the timer at once but does not break off the cycle: its remaining lines follow the
    // Stop message in the box.
    QTest::mouseClick(w.cmdEndEvent, Qt::LeftButton);
    EXPECT_FALSE(w.timer()->isActive());
    EXPECT_TRUE(Status().endsWith(QStringLiteral("Zoltbot ran for 0 hours.")));

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.session().busy(); }, 10000));
    EXPECT_TRUE(Status().contains(QStringLiteral("The update data is imported!")));
    EXPECT_TRUE(Status().endsWith(QStringLiteral("Sending the traceability data has ended.")));
    // One call in all: neither the refused second tick nor the Stop led to another import.
    EXPECT_EQ(converter->calls.count(QStringLiteral("update:") + root.file(QStringLiteral("CSV/PLUUPD.dat"))), 1);
    // The popup of the block's last message is shown on the window's thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.popup()->isVisible(); }));
    EXPECT_EQ(w.popup()->message(), QStringLiteral("Sending the traceability data has ended."));
    EXPECT_FALSE(w.ended());
}

TEST_F(WindowTest, EndingWaitsForTheRunningCycle)
{
    Schedule(true);
    frmMain& w = Open();
    UpdateFile();
    HoldTheCycleInTheLibrary();
    TickNow(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inLibrary.load(); }, 10000));
    // The window is ended while the cycle waits for the library.
    EXPECT_FALSE(w.requestQuit());
    // Time for a premature end to show itself; the cycle still needs the databases that ending
    // closes.
    QTest::qWait(50);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(w.ended());
    EXPECT_TRUE(w.session().mainDb().isOpen());
    EXPECT_TRUE(Status().contains(QStringLiteral("The task ends once the running cycle has ended...")));

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ended(); }, 10000));
    EXPECT_EQ(quits, 1);
    // Both connections are closed: the window's own and the one the cycle works on.
    EXPECT_FALSE(w.session().mainDb().isOpen());
    EXPECT_FALSE(w.session().cycleDb().isOpen());
    EXPECT_FALSE(w.timer()->isActive());
    EXPECT_TRUE(Status().contains(QStringLiteral("The update data is imported!")));
}

// Without a tray the window is the task: closing it while the work is
// started or a cycle runs asks first, and No keeps everything running.
TEST_F(WindowTest, ClosingWhileTheWorkRunsAsksFirst)
{
    struct Case {
        const char* name;
        bool started;
        bool inCycle;
        QMessageBox::StandardButton answer;
        const char* question;   // empty: none is asked
        bool ends;
    };
    const std::vector<Case> cases = {
        {"stopped and idle", false, false, QMessageBox::No, "", true},
        {"started, answered No", true, false, QMessageBox::No, "The task is started:", false},
        {"started, answered Yes", true, false, QMessageBox::Yes, "The task is started:", true},
        {"in a cycle, answered No", true, true, QMessageBox::No, "The task is at work right now", false},
        {"in a cycle, answered Yes", true, true, QMessageBox::Yes, "The task is at work right now", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window and session on the same database. The old session has to be
        // gone before the gate is renewed, as its cycle's thread reads letGo.
        window.reset();
        session.reset();
        quits = 0;
        // A promise can be fulfilled only once, so each case needs a new one with its future.
        release = std::promise<void>();
        letGo = release.get_future().share();
        inLibrary = false;
        Exec(QStringLiteral("DELETE FROM REAL_TIME_TASK"));
        Schedule(c.started);
        frmMain& w = Open();
        if (c.inCycle) {
            UpdateFile();
            // Seen for the first time: it is imported.
            SetIni(folders.convertIni, "ConvertCunstomData", "UpdateDataFileCreateTime", QString());
            SetIni(folders.convertIni, "ConvertCunstomData", "UpdateDataFileModifyTime", QString());
            HoldTheCycleInTheLibrary();
            TickNow(w);
            ASSERT_TRUE(QTest::qWaitFor([&] { return inLibrary.load(); }, 10000));
        }
        zd::MessageBoxes::clearHistory();
        // Answers the box in the user's place. It is taken back right after close(), so that no
        // later box is answered by it.
        zd::MessageBoxes::setPresetAnswer(c.answer);
        w.close();
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        const auto shown = zd::MessageBoxes::history();
        if (QByteArray(c.question).isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].text.startsWith(QString::fromUtf8(c.question))) << shown[0].text.toStdString();
            EXPECT_EQ(shown[0].title, w.windowTitle());
            EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        }
        // Even after Yes the window may not have ended here, since the cycle is still held. The
        // answer shows only once the cycle is let go.
        if (c.inCycle) {
            EXPECT_FALSE(w.ended());
            release.set_value();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w.session().busy(); }, 10000));
            QTest::qWait(0);
        }
        EXPECT_EQ(w.ended(), c.ends);
        EXPECT_EQ(quits, c.ends ? 1 : 0);
        // After No the task goes on as before: the timer still ticks and the settings can be
        // opened.
        if (!c.ends) {
            EXPECT_EQ(w.timer()->isActive(), c.started);
            EXPECT_TRUE(w.cmdSetting->isEnabled());
        }
    }
}

TEST_F(WindowTest, WithoutATrayClosingEndsTheTaskWithATrayItHides)
{
    Schedule(false);
    {
        frmMain& w = Open();
        EXPECT_FALSE(w.usesTray());
        w.close();
        EXPECT_TRUE(w.ended());
        EXPECT_EQ(quits, 1);
    }
    window.reset();
    session.reset();
    quits = 0;
    // Changed between two windows, before the second one opens, so that it is built with a tray.
    frmMain::trayAvailable = [] { return true; };
    frmMain& w = Open();
    ASSERT_TRUE(w.usesTray());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    // With a tray, closing only hides the window and the task lives on; requestQuit() is what ends
    // it, at once when no cycle runs.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.ended());
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(w.tray()->toolTip(), QStringLiteral("Real Time Tool!"));
    w.StartAction();
    EXPECT_EQ(w.tray()->toolTip(), QStringLiteral("The real-time tool is running!"));
    w.requestQuit();
    EXPECT_TRUE(w.ended());
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowTest, TheWindowsFitSmallAndLargeScreens)
{
    Schedule(false);
    frmMain& w = Open();
    // Enough lines to fill the status box, so the layout is judged with real content in it.
    for (int i = 0; i < 30; ++i)
        w.session().log().Report(QStringLiteral("127.0.0.%1      : Done").arg(i));
    w.SettingsAction();
    QPointer<frmSetting> d = w.settingsDialog();
    ASSERT_TRUE(d);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.data()));
    // The dialog stands in the middle of the window that opened it.
    EXPECT_LE((d->frameGeometry().center() - w.frameGeometry().center()).manhattanLength(), 4);
    struct Size {
        QSize screen;
        const char* name;
    } sizes[] = {{QSize(1024, 768), "1024x768"}, {QSize(1920, 1080), "1920x1080"}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        // The screen itself is not changed; the window is only kept within the given size less a
        // margin. For 1024 x 768 that is at most 984 x 688.
        w.resize(std::min(w.width(), s.screen.width() - 40), std::min(w.height(), s.screen.height() - 80));
        if (s.screen.width() > 1024)
            w.resize(1200, 800);
        QTest::qWait(0);
        EXPECT_LE(w.frameGeometry().width(), s.screen.width());
        EXPECT_LE(w.frameGeometry().height(), s.screen.height());
        EXPECT_LE(d->frameGeometry().width(), s.screen.width());
        EXPECT_LE(d->frameGeometry().height(), s.screen.height());
        // The helpers return a text for each fault, so comparing with an empty text prints what is
        // wrong when the check fails.
        EXPECT_EQ(zd::test::layoutFaults(&w).join(u'\n').toStdString(), "");
        EXPECT_EQ(zd::test::layoutFaults(d).join(u'\n').toStdString(), "");
        EXPECT_EQ(zd::test::tabOrderBreak(d).toStdString(), "");
        Shot(&w, QStringLiteral("zoltbot-main-%1.png").arg(QString::fromLatin1(s.name)));
        Shot(d, QStringLiteral("zoltbot-settings-%1.png").arg(QString::fromLatin1(s.name)));
    }
    // Tab reaches every control, in reading order, OK and Exit last.
    const QList<QWidget*> stops = zd::test::tabStops(d);
    // Guards the two checks below, which need a filled list, and catches controls that have
    // dropped out of the tab chain.
    ASSERT_GE(stops.size(), 10);
    EXPECT_EQ(stops.first(), d->findChild<QWidget*>(QStringLiteral("txtFullDataTime")));
    EXPECT_EQ(stops.last(), d->cmdExit);
    EXPECT_EQ(zd::test::tabOrderBreak(&w).toStdString(), "");
    d->reject();
}

} // namespace
} // namespace tasktest
