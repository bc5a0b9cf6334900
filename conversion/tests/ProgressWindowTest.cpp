// The progress window: three lines of progress fit without clipping, the
// window keeps its size and opens centred on the screen.
#include "conversion/morph/ConvertProgress.h"
#include "conversion/morph/frmConvertStatus.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using zd::morph::frmConvertStatus;
using zd::morph::ProgressTexts;

// Shows the real status window, fills it with text built by ProgressTexts and measures the label
// inside it, so a display platform must be there; ensureApp() therefore comes before the first
// widget. A second test needs no window and checks the rate at the end of the text.
TEST(ProgressWindow, ShowsTheRowLoopWithoutClipping)
{
    zd::test::ensureApp();
    frmConvertStatus window;
    window.show();
    ProgressTexts texts;
    texts.totalLine = QStringLiteral("Total lines: ");
    texts.currentLine = QStringLiteral("Current line: ");
    texts.rateProgress = QStringLiteral("Progress: ");
    window.setText(texts.rowText(100000, 99999));
    // 99999 of 100000 is 99.999 percent; the rate is cut to 99, so 100 does not show before the
    // last row.
    EXPECT_EQ(window.text(), QStringLiteral("Total lines: 100000\r\nCurrent line: 99999\r\nProgress: 99 %"));
    const QLabel* label = window.findChild<QLabel*>(QStringLiteral("txtstatus"));
    ASSERT_NE(label, nullptr);
    // sizeHint() is the room the text needs; a hint larger than the label would mean clipping.
    EXPECT_LE(label->sizeHint().height(), label->height());
    EXPECT_LE(label->sizeHint().width(), label->width());
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Convert progress"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(window.geometry().center().x() - screen.center().x()), 2);
    if (qEnvironmentVariableIsSet("ZD_SHOT_DIR"))
        window.grab().save(qEnvironmentVariable("ZD_SHOT_DIR") + QStringLiteral("/frmConvertStatus.png"));
}

TEST(ProgressWindow, TheRateIsAWholePercentage)
{
    ProgressTexts texts;
    EXPECT_TRUE(texts.rowText(3, 1).endsWith(QStringLiteral("33 %")));
    EXPECT_TRUE(texts.rowText(3, 3).endsWith(QStringLiteral("100 %")));
    // A total of zero must give 0 % and not divide by zero.
    EXPECT_TRUE(texts.rowText(0, 0).endsWith(QStringLiteral("0 %")));
}

} // namespace
