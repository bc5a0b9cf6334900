// The progress window of the long PLU procedures: what it shows per record,
// that it never blocks, and that Exit and the end of the work close it.
#include "common/ProgressTexts.h"
#include "common/frmStatusprocess.h"
#include "tests/support/QtApp.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

using zd::ProgressTexts;
using zd::frmStatusprocess;

namespace {

// The struct is returned by value, so a test can change its own copy, as the case without a file
// does.
ProgressTexts texts()
{
    ProgressTexts t;
    t.title = QStringLiteral("Exporting");
    t.done = QStringLiteral("Done");
    t.currentLabel = QStringLiteral("Record: ");
    t.totalLabel = QStringLiteral("Total: ");
    t.file = QStringLiteral("/root/PLU.CSV");
    return t;
}

TEST(ProgressTexts, RecordLineAndPercentage)
{
    // The title gets three dots, and the parts are joined with CRLF. An empty file name drops its
    // whole line instead of leaving a blank one.
    EXPECT_EQ(texts().text(3, 40), QStringLiteral("Exporting...\r\n/root/PLU.CSV\r\nRecord: 3          Total: 40"));
    ProgressTexts noFile = texts();
    noFile.file.clear();
    EXPECT_EQ(noFile.text(1, 2), QStringLiteral("Exporting...\r\nRecord: 1          Total: 2"));
    // Percentages round to the nearest whole: 2 of 3 is 66.7 and gives 67%, where cutting off
    // would give 66%. Zero of zero counts as finished, which also avoids a division by zero.
    EXPECT_EQ(ProgressTexts::percent(1, 3), QStringLiteral("33%"));
    EXPECT_EQ(ProgressTexts::percent(2, 3), QStringLiteral("67%"));
    EXPECT_EQ(ProgressTexts::percent(0, 0), QStringLiteral("100%"));
}

TEST(ProgressWindow, ShowsEachStepAndClosesWhenTheWorkEnds)
{
    zd::test::ensureApp();
    frmStatusprocess window(QStringLiteral("Leave"));
    EXPECT_EQ(window.exitButton()->text(), QStringLiteral("Leave"));
    window.start(texts(), 1, 4);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_FALSE(window.exitButton()->isVisible());
    window.step(2);
    EXPECT_EQ(window.bar()->value(), 2);
    EXPECT_EQ(window.percentLabel()->text(), QStringLiteral("50%"));
    EXPECT_TRUE(window.processLabel()->text().endsWith(u"Record: 2          Total: 4"));
    // The window object outlives finish(), which hides it, so the label can still be read for the
    // closing text.
    window.finish();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.processLabel()->text(), QStringLiteral("Done"));
}

TEST(ProgressWindow, ExitClosesItWhileTheWorkGoesOn)
{
    zd::test::ensureApp();
    frmStatusprocess window(QStringLiteral("Exit"));
    window.start(texts(), 1, 10);
    // start() leaves the button hidden, so the test shows it before clicking, as a user would need
    // to see it.
    window.exitButton()->setVisible(true);
    window.exitButton()->click();
    EXPECT_FALSE(window.isVisible());
    window.step(5); // the procedure goes on without a window on screen
    EXPECT_FALSE(window.isVisible());
}

} // namespace
