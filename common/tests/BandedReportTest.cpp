/*
 * Checks a banded report engine against page breaks, text positions and output files worked out by
 * hand in twips. A layout and a row source, from memory or from a database, go into a
 * BandedReport; paginate splits the rows into pages, and the pages are then painted on a device
 * that records each text, or written to PDF files whose pages are counted. All but two tests share
 * the layout of totalsLayout, so a changed height there shifts the expected row counts and
 * positions in many places. Each test builds its own source and report, so their order does not
 * matter.
 */
#include "common/BandedReport.h"
#include "platform/db.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingPaintDevice.h"

#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zd;
using zd::test::DrawnText;
using zd::test::RecordingPaintDevice;
using K = BandSection::Kind;

namespace {

// The sections of the suite's report of totals: a title, a page header, a
// detail row of 300 twips, a page footer with date and page, a report footer.
BandLayout totalsLayout()
{
    // The page header and page footer take 405 + 240 = 645 twips from every page, and the report
    // header takes 750 more from the first. The expected numbers of the tests rest on these
    // heights.
    BandLayout l;
    l.title = QStringLiteral("Totals");
    l.section(K::ReportHeader).height = 750;
    l.section(K::PageHeader).height = 405;
    l.section(K::Detail).height = 300;
    l.section(K::PageFooter).height = 240;
    l.section(K::ReportFooter).height = 360;
    BandControl title;
    title.name = QStringLiteral("Label9");
    title.caption = QStringLiteral("Daily totals");
    title.width = 9000;
    title.height = 570;
    title.font.pointSize = 24;
    l.section(K::ReportHeader).add(title);
    // The one bound control. A source must offer a field PLU_No or paginate refuses the report;
    // its left edge stays at the default, so its box starts at the left margin.
    BandControl no;
    no.kind = BandControl::Kind::Field;
    no.name = QStringLiteral("Text1");
    no.dataField = QStringLiteral("PLU_No");
    no.width = 1200;
    no.height = 300;
    no.alignment = Qt::AlignRight;
    l.section(K::Detail).add(no);
    // The page number fills 6236 to 8504 and the date below fills 567 to 2007, so the two footer
    // boxes do not overlap.
    BandControl page;
    page.name = QStringLiteral("Label11");
    page.caption = QStringLiteral("Page %p of %P");
    page.left = 6236;
    page.width = 2268;
    page.height = 240;
    page.alignment = Qt::AlignRight;
    l.section(K::PageFooter).add(page);
    BandControl date;
    date.name = QStringLiteral("Label10");
    date.caption = QStringLiteral("%D");
    date.left = 567;
    date.width = 1440;
    date.height = 240;
    l.section(K::PageFooter).add(date);
    return l;
}

// Gives one-column rows with the texts "1" to count, so the row at index i shows i + 1. A count of
// 0 gives no rows.
std::vector<QStringList> numbers(int count)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QString::number(i)});
    return rows;
}

// Baseline of the first detail row's text on a page (report header only on page 1).
double firstRowBaseline(const BandedReport& r, int page, double ascent)
{
    const BandPageSetup& s = r.pageSetup();
    // 750 and 405 repeat the heights set in totalsLayout and must change with them. With a top
    // margin of 1440 the first row's top is at 2595 on page 1 and at 1845 on later pages; the
    // ascent leads from there to the baseline.
    return s.topMargin + (page == 1 ? 750 : 0) + 405 + ascent;
}

// Font metrics and painting need a running Qt application, so one is ensured before each test
// body.
class BandedReportTest : public ::testing::Test {
protected:
    void SetUp() override { zd::test::ensureApp(); }
};

} // namespace

// With A4 and 1-inch margins the body holds 44 rows, the first page 41 under
// the report header; the report footer needs 360 twips after the last row.
TEST_F(BandedReportTest, RowsAreLaidOutIntoPagesByTheSectionHeights)
{
    // Row positions count from 0 and pages from 1. A last page that holds only the report footer
    // has 0 rows, and its first row then equals the number of rows before it.
    struct Case {
        const char* what;
        int rows;
        int pages;
        int firstPageRows;
        int lastPageFirstRow;
        int lastPageRows;
    };
    // A4 is 16838 twips high. Less the margins (2880) and the page bands (645), 13313 remain,
    // which is 44 rows; page 1 has 12563, which is 41. After 40 rows 563 twips are left and the
    // footer's 360 fit; after 41 only 263 are left, so it moves to page 2. On page 2, 43 rows
    // leave 413 and 44 leave 113. For 1000 rows, 41 + 21 * 44 = 965 fill 22 pages and 35 rows go
    // on page 23.
    const Case cases[] = {
        {"no rows: one page with headers and footers", 0, 1, 0, 0, 0},
        {"40 rows leave room for the report footer", 40, 1, 40, 0, 40},
        {"41 rows fill page 1, the footer gets a page", 41, 2, 41, 41, 0},
        {"42 rows run onto page 2", 42, 2, 41, 41, 1},
        {"85 rows fill page 2 to its end", 85, 3, 41, 85, 0},
        {"84 rows leave room on page 2", 84, 2, 41, 41, 43},
        {"1000 rows", 1000, 23, 41, 41 + 21 * 44, 1000 - 41 - 21 * 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BandRowsSource rows({QStringLiteral("PLU_No")}, numbers(c.rows));
        BandedReport report(totalsLayout(), rows);
        ASSERT_TRUE(report.paginate()) << report.lastError().toStdString();
        EXPECT_EQ(report.pageCount(), c.pages);
        EXPECT_EQ(report.page(1).rowCount, c.firstPageRows);
        EXPECT_TRUE(report.page(1).reportHeader);
        const BandPage last = report.page(c.pages);
        EXPECT_EQ(last.firstRow, c.lastPageFirstRow);
        EXPECT_EQ(last.rowCount, c.lastPageRows);
        EXPECT_TRUE(last.reportFooter);
        // Every row is on exactly one page.
        int total = 0;
        for (int p = 1; p <= report.pageCount(); ++p)
            total += report.page(p).rowCount;
        EXPECT_EQ(total, c.rows);
    }
}

TEST_F(BandedReportTest, EveryPageShowsItsNumberAndTheNumberOfPagesAndThePrintDate)
{
    // 100 rows make three pages: 41, 44 and 15.
    BandRowsSource rows({QStringLiteral("PLU_No")}, numbers(100));
    const QDateTime printed(QDate(2025, 3, 5), QTime(14, 30, 5));
    BandedReport report(totalsLayout(), rows, printed);
    ASSERT_TRUE(report.paginate());
    ASSERT_EQ(report.pageCount(), 3);
    // The expected date is formatted with the system locale, as the report does it, so the test
    // holds under any language setting.
    const QString longDate = QLocale::system().toString(QDate(2025, 3, 5), QLocale::LongFormat);
    for (int p = 1; p <= 3; ++p) {
        RecordingPaintDevice device;
        QPainter painter(&device);
        ASSERT_TRUE(report.paintPage(painter, p));
        painter.end();
        const QStringList drawn = device.textList();
        EXPECT_TRUE(drawn.contains(QStringLiteral("Page %1 of 3").arg(p))) << drawn.join(u'|').toStdString();
        EXPECT_TRUE(drawn.contains(longDate));
        EXPECT_EQ(drawn.contains(QStringLiteral("Daily totals")), p == 1);
        // The page footer sits at the bottom of the printable area.
        const DrawnText* footer = device.find(QStringLiteral("Page %1 of 3").arg(p));
        ASSERT_NE(footer, nullptr);
        // The recorded y is the text's baseline, so it must lie inside the footer band, from 15158
        // to 15398 twips, and not on its upper edge.
        EXPECT_GT(footer->at.y(), 16838 - 1440 - 240);
        EXPECT_LT(footer->at.y(), 16838 - 1440);
    }
}

TEST_F(BandedReportTest, PlaceholdersExpandAndOtherPercentSignsStay)
{
    // 50 rows give 41 + 9, so %P has to become 2. The pages are counted before expand is called.
    BandRowsSource rows({QStringLiteral("PLU_No")}, numbers(50));
    const QDateTime printed(QDate(2024, 12, 31), QTime(9, 5, 7));
    BandedReport report(totalsLayout(), rows, printed);
    ASSERT_TRUE(report.paginate());
    const QLocale system = QLocale::system();
    EXPECT_EQ(report.expand(QStringLiteral("%p/%P"), 2), QStringLiteral("2/2"));
    EXPECT_EQ(report.expand(QStringLiteral("%D %T"), 1),
              system.toString(printed.date(), QLocale::LongFormat) + u' ' +
                  system.toString(printed.time(), QLocale::LongFormat));
    // A doubled percent sign becomes one, while an unknown letter after the sign and a sign at the
    // very end stay as written.
    EXPECT_EQ(report.expand(QStringLiteral("100%% of %x, 5%"), 1), QStringLiteral("100% of %x, 5%"));
}

TEST_F(BandedReportTest, DetailRowsFollowThePageHeaderOnePerSectionHeight)
{
    BandRowsSource rows({QStringLiteral("PLU_No")}, numbers(50));
    BandedReport report(totalsLayout(), rows);
    ASSERT_TRUE(report.paginate());
    const double ascent = QFontMetricsF(BandedReport::fontOf(BandFont())).ascent();
    RecordingPaintDevice device;
    QPainter painter(&device);
    ASSERT_TRUE(report.paintPage(painter, 2));
    painter.end();
    // Page 2 starts at row 42; row k of the page lies k * 300 twips lower.
    const double first = firstRowBaseline(report, 2, ascent);
    // The whole list of texts on the baseline is compared, so a second text drawn at the same
    // height would fail the test too.
    EXPECT_EQ(device.textsOnBaseline(first), QStringList{QStringLiteral("42")});
    EXPECT_EQ(device.textsOnBaseline(first + 8 * 300), QStringList{QStringLiteral("50")});
    // Right-aligned in its box of 1200 twips at the left margin, less the padding.
    const DrawnText* t = device.find(QStringLiteral("42"));
    ASSERT_NE(t, nullptr);
    const double width = QFontMetricsF(BandedReport::fontOf(BandFont())).horizontalAdvance(QStringLiteral("42"));
    // The right edge of the box is 1440 + 1200 = 2640; less 30 of padding, the text has to end at
    // 2610. The half twip of tolerance allows for rounding in the font metrics.
    EXPECT_NEAR(t->at.x(), 1440 + 1200 - 30 - width, 0.5);
    EXPECT_FALSE(t->clipped);
}

// Columns that overlap (each 120 twips wide per 105 of step) or texts too
// wide for their box never draw over the next control.
TEST_F(BandedReportTest, TextStopsAtTheNextControlsLeftEdge)
{
    BandLayout l;
    l.section(K::Detail).height = 300;
    // The name serves as the data field as well, so the columns of the source below must carry the
    // same names. Controls are added from left to right.
    const auto field = [&](const char* name, int left, int width, Qt::Alignment align) {
        BandControl c;
        c.kind = BandControl::Kind::Field;
        c.name = QString::fromLatin1(name);
        c.dataField = c.name;
        c.left = left;
        c.width = width;
        c.height = 300;
        c.alignment = align;
        l.section(K::Detail).add(c);
    };
    field("A", 0, 1680, Qt::AlignRight);      // next column starts at 1470
    field("B", 1470, 1680, Qt::AlignLeft);
    field("C", 2940, 1680, Qt::AlignLeft);    // runs to the report width of 9000
    const QString longText = QStringLiteral("A text far too long for one column of the report, running on and on");
    BandRowsSource rows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                        {{QStringLiteral("12.5"), longText, QStringLiteral("short")}});
    BandedReport report(l, rows);
    ASSERT_TRUE(report.paginate());
    // A limit is the left edge of the next control, not the right edge of the box itself: A's box
    // would reach 1680 but its text ends at 1470. C has no neighbour and gets the report width,
    // although its box ends at 4620.
    EXPECT_EQ(BandedReport::textLimits(l.section(K::Detail), 9000), (std::vector<int>{1470, 2940, 9000}));

    RecordingPaintDevice device;
    QPainter painter(&device);
    ASSERT_TRUE(report.paintPage(painter, 1));
    painter.end();
    const QFontMetricsF fm(BandedReport::fontOf(BandFont()));
    const DrawnText* a = device.find(QStringLiteral("12.5"));
    ASSERT_NE(a, nullptr);
    // Right-aligned against the next column's left (less the padding), not at 1680.
    EXPECT_NEAR(a->at.x(), 1440 + 1470 - 30 - fm.horizontalAdvance(QStringLiteral("12.5")), 0.5);
    EXPECT_FALSE(a->clipped);
    const DrawnText* b = device.find(longText);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->at.x(), 1440 + 1470 + 30, 0.5);
    // Only a text too wide for its room is clipped. B may use 1470 to 2940 less 30 on each side,
    // which is 2940 to 4350 on the page with the left margin added.
    ASSERT_TRUE(b->clipped);
    EXPECT_NEAR(b->clip.left(), 1440 + 1470 + 30, 0.5);
    EXPECT_NEAR(b->clip.right(), 1440 + 2940 - 30, 0.5);
}

TEST_F(BandedReportTest, TextWithLineBreaksShowsTheLinesThatFitItsHeight)
{
    BandLayout l;
    // The section is twice as high as the control, so it is the control's 300 twips that cut the
    // text off after one line.
    l.section(K::Detail).height = 600;
    BandControl one;
    one.kind = BandControl::Kind::Field;
    one.dataField = QStringLiteral("Name");
    one.width = 3000;
    one.height = 300;
    l.section(K::Detail).add(one);
    // A lone carriage return has to count as a line break: if it did not, the first drawn text
    // would hold more than "Apples".
    BandRowsSource rows({QStringLiteral("Name")}, {{QStringLiteral("Apples\rFresh from the tree\r\nThird")}});
    BandedReport report(l, rows);
    RecordingPaintDevice device;
    QPainter painter(&device);
    // No paginate comes before this call; paintPage has to work without one.
    ASSERT_TRUE(report.paintPage(painter, 1));
    painter.end();
    EXPECT_EQ(device.textList(), QStringList{QStringLiteral("Apples")});
}

TEST_F(BandedReportTest, AFieldThatTheDataLacksOrSectionsTooHighAreRefused)
{
    BandLayout l = totalsLayout();
    BandRowsSource rows({QStringLiteral("Other")}, numbers(3));
    BandedReport report(l, rows);
    EXPECT_FALSE(report.paginate());
    // The message has to name the missing field, so that the user can tell which binding failed.
    EXPECT_TRUE(report.lastError().contains(QStringLiteral("PLU_No"))) << report.lastError().toStdString();

    // A hidden control may stay bound to anything.
    l.section(K::Detail).control(1)->visible = false;
    BandedReport hidden(l, rows);
    EXPECT_TRUE(hidden.paginate()) << hidden.lastError().toStdString();

    BandLayout tall = totalsLayout();
    // 20000 twips are more than the whole A4 page, so no row could ever be placed.
    tall.section(K::PageHeader).height = 20000;
    BandRowsSource some({QStringLiteral("PLU_No")}, numbers(3));
    BandedReport tooTall(tall, some);
    EXPECT_FALSE(tooTall.paginate());
    EXPECT_FALSE(tooTall.lastError().isEmpty());
}

TEST_F(BandedReportTest, AQuerySourceReadsPagesInOrderWithOneStatementAndJumpsByOffset)
{
    QTemporaryDir dir;
    db::Database database;
    ASSERT_TRUE(database.open(dir.filePath(QStringLiteral("t.db")), true));
    ASSERT_TRUE(database.exec(QStringLiteral("CREATE TABLE T (N INTEGER, Price REAL, Name TEXT)")));
    {
        // The block ends the statement and the transaction before the source starts to read.
        db::Transaction tx(database);
        db::Statement st = database.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"));
        for (int n = 1; n <= 500; ++n)
            ASSERT_TRUE(st.exec({n, n + 0.25, n % 7 ? QVariant(QStringLiteral("Item %1").arg(n)) : QVariant()}));
        ASSERT_TRUE(tx.commit());
    }
    // The alias gives the column the name that the layout asks for. The 400 rows run from N = 500
    // down to 101, so the row at index r has N = 500 - r.
    BandSqlSource source(database, QStringLiteral("SELECT N AS PLU_No, Price, Name FROM T WHERE N > ? ORDER BY N DESC"),
                         {100});
    EXPECT_EQ(source.rowCount(), 400);
    EXPECT_EQ(source.fieldNames(), (QStringList{QStringLiteral("PLU_No"), QStringLiteral("Price"), QStringLiteral("Name")}));

    BandedReport report(totalsLayout(), source);
    ASSERT_TRUE(report.paginate());
    ASSERT_EQ(report.pageCount(), 10);   // 41 + 8 * 44 = 393, then 7 rows
    for (int p = 1; p <= report.pageCount(); ++p) {
        RecordingPaintDevice device;
        QPainter painter(&device);
        ASSERT_TRUE(report.paintPage(painter, p));
    }
    // Painting ten pages in order may start the query only once. A source that queried anew for
    // each page would give the same texts but fail here.
    EXPECT_EQ(source.restarts(), 1);

    // Back to page 3 and painting it twice: one new start, then the page kept.
    for (int i = 0; i < 2; ++i) {
        RecordingPaintDevice device;
        QPainter painter(&device);
        ASSERT_TRUE(report.paintPage(painter, 3));
        painter.end();
        // Page 3 begins at row 41 + 44 = 85, which is N = 500 - 85.
        EXPECT_TRUE(device.textList().contains(QStringLiteral("415")));
    }
    EXPECT_EQ(source.restarts(), 2);

    std::vector<QStringList> rows;
    ASSERT_TRUE(source.readRows(0, 4, rows));
    ASSERT_EQ(rows.size(), 4u);
    // The cells come in the order of fieldNames. The price n + 0.25 has an exact binary form, so
    // its text has no rounding digits.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("500"), QStringLiteral("500.25"), QStringLiteral("Item 500")}));
    // Index 3 is N = 497 = 7 * 71, which was stored as NULL. Qt's comparison treats a null and an
    // empty text as equal, so either passes.
    EXPECT_EQ(rows[3][2], QString());   // 497 is a multiple of 7: no name
}

TEST_F(BandedReportTest, AQueryThatFailsIsToldNotDrawn)
{
    QTemporaryDir dir;
    db::Database database;
    ASSERT_TRUE(database.open(dir.filePath(QStringLiteral("t.db")), true));
    // Building the source on a missing table raises nothing here; the failure is expected from
    // paginate, with the database's message in lastError.
    BandSqlSource source(database, QStringLiteral("SELECT PLU_No FROM NoSuchTable"));
    BandedReport report(totalsLayout(), source);
    EXPECT_FALSE(report.paginate());
    EXPECT_TRUE(report.lastError().contains(QStringLiteral("NoSuchTable"))) << report.lastError().toStdString();
}

TEST_F(BandedReportTest, APdfFileHoldsEveryPageAndABadPathLeavesNoFile)
{
    QTemporaryDir dir;
    BandRowsSource rows({QStringLiteral("PLU_No")}, numbers(100));
    BandedReport report(totalsLayout(), rows);
    ASSERT_TRUE(report.paginate());
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    std::vector<int> progress;
    // EXPECT rather than ASSERT inside the callback, because ASSERT returns without a value and
    // the lambda must return a bool. Returning true lets the output go on.
    ASSERT_TRUE(report.writePdf(path, [&](int done, int total) {
        progress.push_back(done);
        EXPECT_EQ(total, 3);
        return true;
    })) << report.lastError().toStdString();
    // The callback runs once before the first page and once after each page, so three pages give
    // four calls.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    EXPECT_EQ(zd::test::pdfPageCount(path), 3);

    // A stopped output and an unwritable folder leave nothing behind.
    const QString stopped = dir.filePath(QStringLiteral("stopped.pdf"));
    // The callback agrees at 0 and refuses at 1, so the output stops after the first page.
    EXPECT_FALSE(report.writePdf(stopped, [](int done, int) { return done < 1; }));
    EXPECT_FALSE(QFile::exists(stopped));
    EXPECT_FALSE(report.writePdf(dir.filePath(QStringLiteral("no/such/folder/r.pdf"))));
    EXPECT_FALSE(report.lastError().isEmpty());
}

TEST_F(BandedReportTest, APrinterPrintsAllPagesOrItsRangeOnItsOwnPaper)
{
    QTemporaryDir dir;
    BandRowsSource rows({QStringLiteral("PLU_No")}, numbers(100));
    BandedReport report(totalsLayout(), rows);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // print needs no paginate before it. It takes over the printer's paper, so the page setup and
    // the row counts read afterwards are those of Letter.
    ASSERT_TRUE(report.print(printer)) << report.lastError().toStdString();
    // Letter is 15840 twips high: 38 rows under the first header, 41 after.
    EXPECT_EQ(report.pageSetup().paperHeight, 15840);
    // 15840 - 2880 - 645 leaves 12315 twips, which is 41 rows; less 750 for the report header,
    // 11565 is 38 rows. So 100 rows split into 38, 41 and 21.
    EXPECT_EQ(report.page(1).rowCount, 38);
    EXPECT_EQ(report.pageCount(), 3);
    EXPECT_EQ(zd::test::pdfPageCount(printer.outputFileName()), 3);

    QPrinter some(QPrinter::HighResolution);
    some.setOutputFormat(QPrinter::PdfFormat);
    some.setOutputFileName(dir.filePath(QStringLiteral("some.pdf")));
    some.setPrintRange(QPrinter::PageRange);
    // Both ends of the range count, so 2 to 3 is two pages. 100 rows make three pages on A4 as on
    // Letter, so page 3 exists with either as the printer's default paper.
    some.setFromTo(2, 3);
    ASSERT_TRUE(report.print(some));
    EXPECT_EQ(zd::test::pdfPageCount(some.outputFileName()), 2);
}
