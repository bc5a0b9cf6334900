// The password tool's window driven offscreen: the login first, Edit and
// Save, the configuration button, rights, the layout, a second start, and
// Send and Delete end to end through the shared scale picker, the
// data-exchange class and the real driver against simulated scales.
#include "KeeperFixture.h"

#include "ScaleSimulator.h"
#include "controls/Glosspush.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/LinkContext.h"
#include "scaledialogs/tests/PickerDriver.h"
#include "tests/support/FocusChain.h"
#include "tests/support/RuntimeFolder.h"
#include "tests/support/SecondStart.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/Mnemonics.h"
#include "tools/zoltkeeper/FrmMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

using namespace keepertest;
using zd::keeper::FrmMain;

// Drives the real window on the fixture's session, with the recorder in place of the data-exchange
// class. A test's window is a local variable, so it is gone before the recorder it points to.
class Window : public KeeperTest {
protected:
    std::unique_ptr<FrmMain> Show(const QString& user = QStringLiteral("admin"))
    {
        auto w = FrmMain::Start(*session, [&] { return user; });
        EXPECT_NE(w, nullptr);
        // EXPECT_NE does not end the function, so a missing window has to be returned before it is
        // used.
        if (!w)
            return w;
        // Set before the window is shown, so that no click can reach a real scale.
        w->exchange = calls.factory();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // A missing button ends only this helper; the test goes on, with the failure noted under the
    // button's name.
    static void Click(FrmMain& w, const char* name)
    {
        Glosspush* b = w.button(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    RecordedCalls calls;
};

TEST_F(Window, ACancelledLoginEndsBeforeAnyWindow)
{
    // SetUp has already named a user; the name is cleared so that the session starts as it does
    // before a login.
    session->setUserName(QString());
    EXPECT_EQ(FrmMain::Start(*session, [] { return QString(); }), nullptr);
    // A window made and then left behind would not show in the returned pointer, so the
    // application's own list is searched too.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<FrmMain*>(w), nullptr);
}

TEST_F(Window, EditOpensTheBoxesSaveStoresAndLocksThem)
{
    auto w = Show();
    EXPECT_EQ(session->userName(), QStringLiteral("admin"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Scale Mode Passwords V1.0.0"));
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
    // Eight characters hold at most 99999999, well within 32 bits, so nothing typed in a box can
    // be too large.
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(w->box(i)->isEnabled());
        EXPECT_EQ(w->box(i)->maxLength(), 8);
    }
    EXPECT_FALSE(w->button("cmdSave")->isEnabled());

    // A disabled box still takes a text from code. This one marks the box, to show whether Edit
    // touches it.
    w->box(0)->setText(QStringLiteral("kept"));
    Click(*w, "cmdEdit");
    // No stored row: the boxes keep their texts.
    EXPECT_EQ(w->box(0)->text(), QStringLiteral("kept"));
    EXPECT_TRUE(w->box(7)->isEnabled());
    EXPECT_TRUE(w->box(0)->hasFocus());
    EXPECT_TRUE(w->button("cmdSave")->isEnabled());
    // The third text, index 2, belongs to the Z mode; the others are good, so it alone stops the
    // save.
    const char* typed[] = {"1111", "2222", "abc", "4", "5", "6", "7", "88888888"};
    for (int i = 0; i < 8; ++i) {
        // Box 0 still reads "kept"; typing without clearing would add to that text and run into
        // the limit of eight characters.
        w->box(i)->clear();
        QTest::keyClicks(w->box(i), QString::fromLatin1(typed[i]));
    }
    // "abc" would reach the scales as 0: refused out loud, the focus on its
    // box, everything typed kept and nothing stored.
    Click(*w, "cmdSave");
    // The two good numbers before "abc" are not stored either: a save takes all eight or none.
    EXPECT_TRUE(Stored().isEmpty());
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    EXPECT_TRUE(zd::MessageBoxes::history()[0].text.startsWith(QStringLiteral("The password of the Z mode reads \"abc\"")));
    EXPECT_EQ(QApplication::focusWidget(), w->box(2));
    // The refused text is selected as well as focused, so the next key replaces it.
    EXPECT_EQ(w->box(2)->selectedText(), QStringLiteral("abc"));
    EXPECT_TRUE(w->box(0)->isEnabled());
    EXPECT_TRUE(w->button("cmdSave")->isEnabled());
    // Relies on that selection: without it the box would read "abc3" and be refused again.
    QTest::keyClicks(w->box(2), QStringLiteral("3"));
    Click(*w, "cmdSave");
    EXPECT_EQ(Stored(), QStringList{"1:1111,2222,3,4,5,6,7,88888888"});
    EXPECT_FALSE(w->box(0)->isEnabled());
    EXPECT_FALSE(w->button("cmdSave")->isEnabled());

    // Edit shows the stored values, as they were typed.
    for (int i = 0; i < 8; ++i)
        w->box(i)->clear();
    // The boxes were emptied just before, so what they show now can only come from the stored row.
    Click(*w, "cmdEdit");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w->box(i)->text(), QString::fromLatin1(i == 2 ? "3" : typed[i]));
}

// Escape, the title bar's close and Exit end the program; passwords typed
// and not saved are put to the user first: Cancel keeps the window and every
// box, No drops them, Yes saves them (a box that cannot be saved keeps the
// window open).
TEST_F(Window, PasswordsTypedAndNotSavedAreNotDroppedWithoutAQuestion)
{
    // Only the X password is typed over below; the other seven ones show that a save leaves their
    // values as they were.
    StoreOnes();
    enum class Way { Escape, Close, Exit };
    struct Case {
        const char* what;
        Way way;
        const char* typed;
        QMessageBox::StandardButton answer;
        bool stays;
        const char* stored;
    };
    // Each case gives the way out, the text typed, the answer, whether the window stays, and the
    // row expected afterwards. NoButton presets no answer, so the question's default applies. With
    // "42x" the answer is Yes but the save is refused, so the window must stay.
    const Case cases[] = {
        {"Escape, Cancel", Way::Escape, "4242", QMessageBox::Cancel, true, "1:1,1,1,1,1,1,1,1"},
        {"Escape, No", Way::Escape, "4242", QMessageBox::No, false, "1:1,1,1,1,1,1,1,1"},
        {"Escape, the default Yes", Way::Escape, "4242", QMessageBox::NoButton, false, "1:4242,1,1,1,1,1,1,1"},
        {"close, Cancel", Way::Close, "4242", QMessageBox::Cancel, true, "1:1,1,1,1,1,1,1,1"},
        {"close, Yes with a box refused", Way::Close, "42x", QMessageBox::Yes, true, "1:1,1,1,1,1,1,1,1"},
        {"Exit, No", Way::Exit, "4242", QMessageBox::No, false, "1:1,1,1,1,1,1,1,1"},
        {"Exit, Yes", Way::Exit, "77", QMessageBox::Yes, false, "1:77,1,1,1,1,1,1,1"},
    };
    for (const Case& c : cases) {
        // Cases that end in a save change the X password, so it is set back to 1 before each one.
        Exec(QStringLiteral("UPDATE PASSWORD SET PWD_XMode = 1"));
        auto w = Show();
        Click(*w, "cmdEdit");
        // Edit has filled the box with 1; selecting it makes the typed text replace that instead
        // of joining it.
        w->box(0)->selectAll();
        QTest::keyClicks(w->box(0), QString::fromLatin1(c.typed));
        // Cleared after Edit and before the way out is taken, so the first box in the history is
        // the question itself.
        zd::MessageBoxes::clearHistory();
        zd::MessageBoxes::setPresetAnswer(c.answer);
        switch (c.way) {
        case Way::Escape:
            QTest::keyClick(w->box(0), Qt::Key_Escape);
            break;
        case Way::Close:
            w->close();
            break;
        case Way::Exit:
            Click(*w, "cmdExit");
            break;
        }
        // Taken back at once, so that the answer does not reach boxes shown later.
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        const auto shown = zd::MessageBoxes::history();
        // At least one, not exactly one: the case with the refused box shows a second message
        // after the question.
        ASSERT_GE(shown.size(), 1) << c.what;
        EXPECT_EQ(shown[0].text, QStringLiteral("The mode passwords typed are not saved yet. Save them?")) << c.what;
        EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << c.what;
        EXPECT_EQ(w->isVisible(), c.stays) << c.what;
        EXPECT_EQ(Stored(), QStringList{QString::fromLatin1(c.stored)}) << c.what;
        if (c.stays) {
            // A window that stays must still hold what was typed, ready for another try.
            EXPECT_EQ(w->box(0)->text(), QString::fromLatin1(c.typed)) << c.what;
            EXPECT_TRUE(w->box(0)->isEnabled()) << c.what;
        }
    }
    // Nothing typed: Escape ends at once.
    auto w = Show();
    // Edit alone fills the boxes from the row, which must not count as typing.
    Click(*w, "cmdEdit");
    zd::MessageBoxes::clearHistory();
    QTest::keyClick(w->box(0), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
}

TEST_F(Window, TheConfigurationButtonShowsOnlyWithoutTheMainProgramBeside)
{
    {
        auto w = Show();
        EXPECT_FALSE(w->button("cmdScaleConfig")->isHidden());
        int shown = 0;
        // A counter stands in for the real configuration window, which would otherwise open here.
        w->showScaleConfig = [&](QWidget* owner) {
            ++shown;
            EXPECT_EQ(owner, w.get());
        };
        Click(*w, "cmdScaleConfig");
        EXPECT_EQ(shown, 1);
    }
    // An empty file is enough, as only its presence beside the tool matters. The first window is
    // gone by now, and a new one is made to look again.
    QFile mainProgram(root.file(QStringLiteral("bin/Zoltdesk")));
    ASSERT_TRUE(mainProgram.open(QIODevice::WriteOnly));
    mainProgram.close();
    auto w = Show();
    EXPECT_TRUE(w->button("cmdScaleConfig")->isHidden());
}

TEST_F(Window, AForbiddenCommandIsDisabledForThatUser)
{
    // The ban covers one button only, so the checks below also show that the clerk's other
    // commands stay open.
    Forbid(QStringLiteral("clerk"), QStringLiteral("cmdDelete"));
    zd::db::Database users;
    ASSERT_TRUE(users.open(root.usersDb()));
    // The clerk is added to Users as well, because the root is only known to the test to hold what
    // the test needs if it puts it there.
    ASSERT_TRUE(users.exec(QStringLiteral("INSERT INTO Users (UserName, Password, Type) VALUES ('clerk', '', 'USER')")));
    auto w = Show(QStringLiteral("clerk"));
    EXPECT_FALSE(w->button("cmdDelete")->isEnabled());
    EXPECT_TRUE(w->button("cmdSend")->isEnabled());
    EXPECT_TRUE(w->button("cmdEdit")->isEnabled());
    // Called directly, past the disabled button: the command has to refuse by itself, and no call
    // may be recorded.
    w->Delete();
    EXPECT_TRUE(calls.calls.isEmpty());
}

TEST_F(Window, NothingIsCutTabFollowsTheEyeAndEveryTextIsTheTables)
{
    auto w = Show();
    // Disabled boxes take no focus, so editing is opened first to bring all eight into the Tab
    // order.
    Click(*w, "cmdEdit");
    const QRect screen = w->screen()->availableGeometry();
    // The distance is the sum of both axes; a few pixels are allowed for rounding.
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 4);
    // From the smallest size the layout allows to a large one, as texts are cut in the first and
    // gaps show in the last.
    for (const QSize size : {w->minimumSizeHint(), QSize(1024, 768), QSize(1900, 1150)}) {
        w->resize(size);
        // The new size has to be worked through before the layout is measured.
        QApplication::processEvents();
        EXPECT_EQ(zd::test::layoutFaults(w.get()), QStringList()) << size.width();
    }
    EXPECT_EQ(zd::test::tabOrderBreak(w.get()).toStdString(), "");
    const QList<QWidget*> stops = zd::test::tabStops(w.get());
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(stops.first(), w->box(0));
    EXPECT_EQ(stops.last(), w->button("cmdExit"));
    // A button that still shows the control's default caption never got its text from the table.
    for (Glosspush* b : w->findChildren<Glosspush*>())
        EXPECT_FALSE(b->caption().isEmpty() || b->caption() == Glosspush::defaultCaption()) << b->objectName().toStdString();
    for (QLabel* l : w->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
}

// Every button has an Alt key of its own, as the mode boxes' labels do, the
// configuration button included where it shows.
TEST_F(Window, EveryButtonHasAnAltKeyOfItsOwn)
{
    auto w = Show();
    for (Glosspush* b : w->findChildren<Glosspush*>()) {
        // Shown by force, so that the configuration button takes part in the search for clashes
        // even where it would be hidden.
        b->show();
        EXPECT_FALSE(zd::test::mnemonicOf(b->caption()).isNull()) << b->objectName().toStdString();
    }
    QApplication::processEvents();
    EXPECT_EQ(zd::test::mnemonicClashes(w.get()), QStringList());
}

// The scales 127.0.0.41 and .42 in use, the real driver in the root.
class EndToEnd : public KeeperTest {
protected:
    // The base class makes the root and the session first; the driver, the scale rows and the
    // simulators build on them.
    void SetUp() override
    {
        KeeperTest::SetUp();
        qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(root.installProgram(QStringLiteral("KVZ")));
        Exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (1, 'Counter')"));
        // The rows use the simulator's own addresses, so a scale picked from the database is one
        // that answers.
        for (int n : {41, 42})
            Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_Dest, SC_MODEL_ID, "
                                "SC_PDM_Layout) VALUES (?, 1, ?, 1, ?, 1, 0)"),
                 {QString::number(n), Ip(n), QStringLiteral("Scale %1").arg(n)});
        std::string error;
        ASSERT_TRUE(sim.start({41, 42}, &error)) << error;
    }
    void TearDown() override
    {
        // The result window belongs to the link context and not to the test, so it would live on
        // into the next test if it were not deleted here.
        if (zd::zoltlink::LinkContext::current().resultWindow)
            delete zd::zoltlink::LinkContext::current().resultWindow.data();
        sim.stopAll();
        KeeperTest::TearDown();
    }
    static QString Ip(int n) { return QString::fromStdString(scalesim::ScaleSimulator::address(n)); }

    scalesim::ScaleSimulator sim;
    zd::test::RuntimeFolder runtime;
};

TEST_F(EndToEnd, TheSavedPasswordsReachThePickedScalesAndDeleteRemovesThem)
{
    auto w = FrmMain::Start(*session, [] { return QStringLiteral("admin"); });
    ASSERT_NE(w, nullptr);
    // Replaces the picker's probe by the test's own program, before any command opens the picker.
    w->picker().setProbeProgram(QStringLiteral(KEEPER_FAKE_PROBE));
    w->show();
    w->Edit();
    // Eight different numbers, 1000 for X up to 1007 for M, so two swapped columns would show in
    // the row.
    for (int i = 0; i < 8; ++i)
        w->box(i)->setText(QString::number(1000 + i));
    w->Save();
    ASSERT_EQ(Stored(), QStringList{"1:1000,1001,1002,1003,1004,1005,1006,1007"});
    // An edit not saved is not what goes out.
    w->Edit();
    // Typed but not saved: the row still holds 1000, and that is what Send must write.
    w->box(0)->setText(QStringLiteral("9999"));

    // Made before Send, so that it is there when the picker opens.
    zd::kitlib::test::PickerDriver picker;
    w->Send();
    EXPECT_EQ(picker.accepted, 1);
    ASSERT_FALSE(picker.listed.empty());
    EXPECT_EQ(picker.listed[0], (QStringList{Ip(41), Ip(42)}));
    for (int n : {41, 42}) {
        // One record per scale, since the list names record 1 and no other.
        const auto records = sim.recordsHex(n, 0x4D);
        ASSERT_EQ(records.size(), 1u) << n << Shown();
        // The record number, then the X mode's password, as the descriptor lays them out.
        EXPECT_EQ(records[0].substr(0, 8), "00000001") << records[0];
        // The X password 1000 appears as eight figures, 00001000; the unsaved 9999 would appear as
        // 00009999.
        EXPECT_NE(records[0].find("00001000"), std::string::npos) << records[0];
        EXPECT_EQ(records[0].find("00009999"), std::string::npos) << records[0];
    }

    w->Delete();
    EXPECT_EQ(picker.accepted, 2);
    EXPECT_TRUE(sim.recordsHex(41, 0x4D).empty()) << Shown();
    EXPECT_TRUE(sim.recordsHex(42, 0x4D).empty());
    // The ports follow the addresses, 2041 for the scale ending in 41 and 2042 for the other.
    EXPECT_TRUE(Log(QStringLiteral("ZOLTKEEPER_2026-03-01.log"))
                    .contains(QStringLiteral("DELFPWD %1,2041; %2,2042").arg(Ip(41), Ip(42))));

    // A cancelled picker sends nothing.
    picker.cancel = true;
    w->Send();
    // Delete has emptied the scale, so a record found now could only come from the cancelled Send.
    EXPECT_TRUE(sim.recordsHex(41, 0x4D).empty());
}

TEST(SingleInstance, ASecondStartEndsAtOnce)
{
    // Uses the same constant as main(), so the lock held here is the one that the started program
    // tries to take.
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(zd::keeper::ZoltkeeperSession::kInstanceLock), QStringLiteral(ZOLTKEEPER_PROGRAM)), QString());
}

} // namespace
