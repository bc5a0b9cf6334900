/*
 * Drives the report preview over a small list report and checks page turning, zoom, printing,
 * saving as PDF and the fit of the window. Each test builds a row source, then a BandedReport over
 * it, then the preview over the report; declared in this order, the window is destroyed before
 * what it shows. Drawn text is read back from a recording paint device, and PDF results are judged
 * by their page count. Dialog answers and error reports come from objects the test owns, so no
 * test waits for a user.
 */
#include "common/BandedReport.h"
#include "common/ErrorReporter.h"
#include "common/MessageBoxes.h"
#include "common/windows/ReportOutputDialogs.h"
#include "common/windows/frmReportPreview.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingPaintDevice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace zd;
using K = BandSection::Kind;

namespace {

// Header, row and footer are all 300 high, so a page of 44 rows takes 46 * 300 = 13800 units.
// Changing a height changes the page count that the tests expect.
BandLayout pagedLayout()
{
    BandLayout l;
    l.title = QStringLiteral("PLU list");
    l.section(K::PageHeader).height = 300;
    l.section(K::Detail).height = 300;
    l.section(K::PageFooter).height = 300;
    BandControl no;
    no.kind = BandControl::Kind::Field;
    no.dataField = QStringLiteral("PLU_No");
    no.width = 1000;
    no.height = 300;
    l.section(K::Detail).add(no);
    BandControl page;
    // The placeholders are filled when a page is drawn: page 1 of the 100-row report reads "Page 1
    // of 3". The second number needs the whole report to be laid out first.
    page.caption = QStringLiteral("Page %p of %P");
    page.width = 3000;
    page.height = 300;
    l.section(K::PageFooter).add(page);
    return l;
}

// Row n holds the text n, counted from 1, so a number found on a drawn page tells which row it is.
std::vector<QStringList> rowsOf(int count)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QString::number(i)});
    return rows;
}

// sendEvent delivers the key before it returns, so the caller can check the new page at once
// without running the event loop.
void press(QWidget* w, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

class ReportPreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        // The message history is static and outlives a test, so it is cleared here; an empty
        // history at the end then speaks for this test alone.
        MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
        MessageBoxes::clearHistory();
    }
};

} // namespace

TEST_F(ReportPreviewWindowTest, PagesTurnByButtonsKeysAndTypedNumberAndEachDrawsItsOwnRows)
{
    BandRowsSource rows({QStringLiteral("PLU_No")}, rowsOf(100));
    BandedReport report(pagedLayout(), rows);
    ASSERT_TRUE(report.paginate());
    // 100 rows split into 44, 44 and 12. Page 2 therefore starts at row 45, which the check after
    // the first page turn relies on.
    const int pages = report.pageCount();
    ASSERT_EQ(pages, 3);   // 44 rows to a page
    frmReportPreview preview(report, {});
    preview.show();
    QApplication::processEvents();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("PLU list"));
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_FALSE(preview.previousAction()->isEnabled());
    EXPECT_TRUE(preview.nextAction()->isEnabled());

    // Each call uses a new device, so texts of an earlier page cannot be mistaken for those of the
    // current one. The painter is ended before the recorded list is read.
    const auto drawn = [&] {
        zd::test::RecordingPaintDevice device;
        QPainter painter(&device);
        EXPECT_TRUE(preview.paintCurrentPage(painter, 1440));
        painter.end();
        return device.textList();
    };
    EXPECT_TRUE(drawn().contains(QStringLiteral("Page 1 of 3")));

    preview.nextAction()->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(preview.pageBox()->value(), 2);
    // The list is searched for a whole string equal to 45, not for a part of one.
    EXPECT_TRUE(drawn().contains(QStringLiteral("45")));
    press(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_FALSE(preview.nextAction()->isEnabled());
    EXPECT_FALSE(preview.lastAction()->isEnabled());
    EXPECT_TRUE(drawn().contains(QStringLiteral("Page 3 of 3")));
    press(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 2);
    // Setting the spin box stands for typing a page number. The box and the current page must
    // follow each other in both directions.
    preview.pageBox()->setValue(1);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.lastAction()->trigger();
    EXPECT_EQ(preview.currentPage(), 3);
    preview.firstAction()->trigger();
    EXPECT_EQ(preview.currentPage(), 1);

    // The sheet grows with the zoom; the page view is painted without fault.
    preview.setZoom(frmReportPreview::Percent100);
    const int at100 = preview.pageView()->width();
    // The enum value is used as the index in the box, so the entries must stay in the order of the
    // enum.
    preview.zoomBox()->setCurrentIndex(frmReportPreview::Percent200);
    // Twice the zoom should give about twice the width; the limit of one and a half leaves room
    // for margins. At 800 wide, the larger sheet must exceed 1200.
    EXPECT_GT(preview.pageView()->width(), at100 * 3 / 2);
    EXPECT_FALSE(preview.pageView()->grab().isNull());
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(ReportPreviewWindowTest, PrintAfterTheDialogAndPdfGiveTheSamePagesAndACancelGivesNothing)
{
    QTemporaryDir dir;
    BandRowsSource rows({QStringLiteral("PLU_No")}, rowsOf(100));
    BandedReport report(pagedLayout(), rows);
    ASSERT_TRUE(report.paginate());
    zd::test::PdfOutputDialogs dialogs;
    dialogs.printFile = dir.filePath(QStringLiteral("printed.pdf"));
    ErrorReporter reporter;
    frmReportPreview preview(report, {nullptr, &dialogs, &reporter});
    preview.show();

    preview.printAction()->trigger();
    EXPECT_EQ(dialogs.printerQuestions, 1);
    EXPECT_EQ(zd::test::pdfPageCount(dir.filePath(QStringLiteral("printed.pdf"))), 3);
    // The preview keeps its own paper after the print.
    EXPECT_EQ(report.pageSetup().paperHeight, BandPageSetup().paperHeight);
    EXPECT_EQ(report.pageCount(), 3);

    dialogs.pdfFile = dir.filePath(QStringLiteral("saved.pdf"));
    preview.pdfAction()->trigger();
    EXPECT_EQ(zd::test::pdfPageCount(dialogs.pdfFile), 3);
    EXPECT_TRUE(dialogs.suggestedPath.endsWith(QStringLiteral("PLU list.pdf")));
    EXPECT_EQ(dialogs.offeredFilter, QStringLiteral("PDF files (*.pdf)"));

    // A refused dialog is no error: neither action may write a file or add a report. The new file
    // name makes sure that a file found there could only come from this attempt.
    dialogs.answer = false;
    dialogs.pdfFile = dir.filePath(QStringLiteral("cancelled.pdf"));
    preview.pdfAction()->trigger();
    preview.printAction()->trigger();
    EXPECT_FALSE(QFile::exists(dialogs.pdfFile));
    EXPECT_EQ(reporter.reportCount(), 0);

    // A file that cannot be written is reported.
    dialogs.answer = true;
    // The parent folders do not exist, so opening the file fails whatever rights the test runs
    // with.
    dialogs.pdfFile = dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
    preview.pdfAction()->trigger();
    EXPECT_EQ(reporter.reportCount(), 1);
    EXPECT_EQ(reporter.lastSource(), QStringLiteral("SavePdf"));
}

TEST_F(ReportPreviewWindowTest, TheWindowFitsSmallAndLargeScreensWithNothingCut)
{
    BandRowsSource rows({QStringLiteral("PLU_No")}, rowsOf(10));
    BandedReport report(pagedLayout(), rows);
    frmReportPreview preview(report, {});
    for (const QSize size : {QSize(1000, 700), QSize(1900, 1000)}) {
        preview.resize(size);
        preview.show();
        // Showing and resizing only take full effect once events are handled, so the layout is
        // measured after that. Comparing with an empty list makes a failure print the faults
        // found.
        QApplication::processEvents();
        EXPECT_EQ(zd::test::layoutFaults(&preview), QStringList()) << size.width();
    }
}
