/*
 * Checks that a window's rectangle, its maximised state and single numbers survive being stored
 * and read back, and that the geometry helpers bring windows onto the screen. Stored rectangles
 * are in twips, 1440 to the inch, while widgets count in pixels, so saving and restoring cross
 * that conversion both ways. The fixture keeps its values under a title of its own and removes
 * them after each test. The geometry tests pass plain rectangles to static functions and need
 * neither store nor widget.
 */
#include "common/WindowPlacement.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zd;

namespace {
class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureApp();
        // Keeps the user's own settings out of reach.
        QStandardPaths::setTestModeEnabled(true);
    }
    void TearDown() override
    {
        QSettings settings(m_title, m_title);
        settings.clear();
        // Writes the emptied settings out now, so that no change is still pending that could bring
        // the file back once it is removed.
        settings.sync();
        QFile::remove(settings.fileName());
        // rmdir() only removes an empty folder, so the folder stays if something else lies in it.
        QDir().rmdir(QFileInfo(settings.fileName()).path());
        QStandardPaths::setTestModeEnabled(false);
    }
    // A title of its own per test run, so no earlier value is found.
    const QString m_title = QStringLiteral("ZoltdeskTest%1").arg(QCoreApplication::applicationPid());
    // Declared after m_title because it is built from it; members are initialised in the order
    // they are declared.
    WindowPlacement m_store{m_title};
};
} // namespace

TEST_F(WindowPlacementTest, MissingValuesTakeTheirDefaults)
{
    struct Case { const char* prefix; WindowPlacement::Defaults d; QRectF rect; };
    const Case cases[] = {
        {"Main", WindowPlacement::kMain, QRectF(1000, 1000, 6500, 6500)},
        {"FieldChooser", WindowPlacement::kFieldChooser, QRectF(1000, 1000, 2300, 5500)},
        {"EditText", WindowPlacement::kEditText, QRectF(1000, 1000, 6500, 6500)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_store.read(c.prefix, c.d), c.rect) << c.prefix;
}

TEST_F(WindowPlacementTest, AWindowComesBackWhereItWas)
{
    QWidget window;
    window.move(30, 40);
    window.resize(300, 200);
    m_store.save(&window, "Main");
    const QRectF twips = m_store.read("Main", WindowPlacement::kMain);
    // Twips in one pixel: at 96 dpi this is 15, so a width of 300 pixels is stored as 4500.
    const double perPixel = 1440.0 / window.logicalDpiX();
    EXPECT_DOUBLE_EQ(twips.width(), 300 * perPixel);

    QWidget again;
    m_store.restore(&again, "Main", WindowPlacement::kMain);
    EXPECT_EQ(again.size(), QSize(300, 200));
    // Neither widget is shown, so no window manager has moved them and the position can be
    // compared exactly.
    EXPECT_EQ(again.pos(), QPoint(30, 40));

    // Values of one window do not touch another's.
    EXPECT_EQ(m_store.read("EditText", WindowPlacement::kEditText), QRectF(1000, 1000, 6500, 6500));
}

TEST(WindowPlacementGeometry, AWindowIsBroughtOntoTheScreensFreeArea)
{
    const QRect screen(0, 0, 1024, 740);
    struct Case {
        const char* name;
        QRect window;
        QRect expected;
    };
    // The size is cut to the screen and the place moved only as far as needed: 900 + 300 = 1200
    // runs 176 past the right edge at 1024, so the left edge goes to 724.
    const Case cases[] = {
        {"inside stays", QRect(10, 20, 300, 200), QRect(10, 20, 300, 200)},
        {"past the right edge moves left", QRect(900, 20, 300, 200), QRect(724, 20, 300, 200)},
        {"above the top moves down", QRect(10, -50, 300, 200), QRect(10, 0, 300, 200)},
        {"larger than the screen shrinks", QRect(-20, -20, 1600, 1000), QRect(0, 0, 1024, 740)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::fitted(c.window, screen), c.expected) << c.name;
}

TEST(WindowPlacementGeometry, ADialogIsCentredOverItsOpenerWithinTheScreen)
{
    // A dialog of 400 by 300 fits no further right than 1366 - 400 = 966 and no lower than 740 -
    // 300 = 440, which is where the second case ends up.
    const QRect screen(0, 0, 1366, 740);
    // Over a window in the middle: the same centre.
    const QRect over = WindowPlacement::centredOver(QRect(100, 100, 800, 600), QSize(400, 300), screen);
    // The dialog lands at 300, 250: half the spare width of 400 and half the spare height of 300
    // from the opener's corner.
    EXPECT_EQ(over.center(), QRect(100, 100, 800, 600).center());
    EXPECT_EQ(over.size(), QSize(400, 300));
    // Over a window at the screen's corner: pushed back onto the screen.
    EXPECT_EQ(WindowPlacement::centredOver(QRect(1200, 600, 300, 200), QSize(400, 300), screen),
              QRect(966, 440, 400, 300));
}

TEST_F(WindowPlacementTest, ANumberBesideTheRectanglesComesBackOrTakesItsDefault)
{
    EXPECT_EQ(m_store.readNumber("PaneWidth", 2500), 2500);
    EXPECT_TRUE(m_store.writeText("PaneWidth", "3120"));
    EXPECT_EQ(m_store.readNumber("PaneWidth", 2500), 3120);
    // Text that is no number gives the caller's default, not the 3120 stored before.
    EXPECT_TRUE(m_store.writeText("PaneWidth", "wide"));
    EXPECT_EQ(m_store.readNumber("PaneWidth", 2500), 2500);
}

TEST(WindowPlacementGeometry, AFramedWindowIsFittedWithItsTitleBarOnTheFreeArea)
{
    const QRect screen(0, 0, 1024, 740);
    // Left, top, right, bottom; the wide top is the title bar. The inner rectangle may therefore
    // take 1024 - 8 = 1016 by 740 - 28 = 712 pixels, starting at 4, 24.
    const QMargins frame(4, 24, 4, 4);
    struct Case {
        const char* name;
        QRect inner;
        QSize least;
        QRect expected;
    };
    // An empty QSize sets no lower limit. In the last case the least size of 1020 by 720 is more
    // than the 1016 by 712 that fit, and it wins, so the window reaches past the free area.
    const Case cases[] = {
        {"inside stays", QRect(100, 100, 400, 300), QSize(), QRect(100, 100, 400, 300)},
        {"the whole free area shrinks by the frame", QRect(0, 0, 1024, 740), QSize(),
         QRect(4, 24, 1016, 712)},
        {"past the bottom moves up", QRect(100, 600, 400, 300), QSize(), QRect(100, 436, 400, 300)},
        {"never below the least size", QRect(0, 0, 1024, 740), QSize(1020, 720), QRect(4, 24, 1020, 720)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::fittedInside(c.inner, frame, screen, c.least), c.expected) << c.name;
}

TEST_F(WindowPlacementTest, AMaximisedWindowKeepsItsStateAndTheRectangleItGoesBackTo)
{
    QWidget window;
    window.setGeometry(40, 50, 320, 240);
    window.show();
    const QRect normal = window.geometry();
    window.showMaximized();
    // Lets the change of state arrive before it is tested and saved.
    QApplication::processEvents();
    ASSERT_TRUE(window.isMaximized());
    m_store.save(&window, "Main");
    EXPECT_TRUE(m_store.maximized("Main"));
    QWidget again;
    m_store.restore(&again, "Main", WindowPlacement::kMain);
    // The size from before maximising: save() has to store the rectangle the window goes back to,
    // not the one that fills the screen.
    EXPECT_EQ(again.size(), normal.size());

    window.showNormal();
    QApplication::processEvents();
    // Saving the same window in its normal state must also take back the flag stored earlier.
    m_store.save(&window, "Main");
    EXPECT_FALSE(m_store.maximized("Main"));
    EXPECT_FALSE(m_store.maximized("EditText"));
}
