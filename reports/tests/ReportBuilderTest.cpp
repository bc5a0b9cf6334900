// The report builder on a root of its own with small totals, receipts,
// scales and PLUs: its queries, its layout, its messages, and what it hands
// to the preview and the printer.
#include "ReportFixture.h"

#include "common/BandedReport.h"
#include "reports/PluTotalLayout.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportDraft.h"
#include "reports/ReportQuery.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/RecordingPaintDevice.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace zd::report::test {

namespace {

using K = BandSection::Kind;

// The day handed to ShowReport as today. The rows in SetUp are dated around it, so the results do
// not depend on the clock of the machine.
const QDate kToday(2025, 3, 5);

// Keeps what the builder shows: messages, failures, and every page of a
// previewed report as drawn; prints into a PDF file.
class RecordingOutput : public ReportOutput {
public:
    // Draws the report page by page into a recording device and rebuilds the detail rows from
    // where the texts were drawn. Tests can then compare rows as plain strings, such as 1|3|4.75.
    // pages and rows start afresh with each preview.
    void Preview(BandedReport& report) override
    {
        pages.clear();
        rows.clear();
        for (int p = 1; p <= report.pageCount(); ++p) {
            zd::test::RecordingPaintDevice device;
            QPainter painter(&device);
            EXPECT_TRUE(report.paintPage(painter, p)) << report.lastError().toStdString();
            painter.end();
            pages.push_back(device.textList());
            drawn.push_back(device.texts);
            // The detail rows lie below the page header and above the footer.
            const BandPageSetup& setup = report.pageSetup();
            // On page 1 the page header starts 750 lower than on the later pages. Its height is
            // read from the layout because wide headings can make it grow.
            const double top = setup.topMargin + (p == 1 ? 750 : 0) +
                               report.layout().section(BandSection::Kind::PageHeader).height;
            const double bottom = setup.paperHeight - setup.bottomMargin - 240;
            // Sorted by the vertical position and then by the horizontal one, so rows come out
            // from top to bottom and columns from left to right. Texts share a row only if their
            // vertical positions are exactly equal.
            std::map<double, std::map<double, QString>> lines;
            for (const auto& t : device.texts) {
                if (t.at.y() > top && t.at.y() < bottom)
                    lines[t.at.y()][t.at.x()] = t.text;
            }
            for (const auto& [y, line] : lines) {
                QStringList texts;
                for (const auto& [x, text] : line)
                    texts << text;
                rows << texts.join(u'|');
            }
        }
        ++previews;
    }
    // Prints into a PDF file, so the tests need no real printer. printFile has to be set before
    // the call; SetUp does that.
    bool Print(BandedReport& report) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
        ++prints;
        return report.print(printer);
    }
    // Title and text are joined by a colon, giving strings such as Error:No Fields Selected.
    void ShowMessage(const QString& title, const QString& text) override { messages << title + u':' + text; }
    void ReportFailure(const QString& source, const QString& description) override
    {
        failures << source + u':' + description;
    }

    std::vector<QStringList> pages;
    // One entry for each page drawn, with positions, fonts and clipping. It grows with each
    // preview, so drawn[0] is the first page of a test's first preview.
    std::vector<std::vector<zd::test::DrawnText>> drawn;
    QStringList rows;        // each detail row's texts left to right, joined by |
    QStringList messages;
    QStringList failures;
    QString printFile;
    int previews = 0;
    int prints = 0;
};

} // namespace

class ReportBuilderTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        start();
        // Clears the reports that are already there, so a test finds only those it adds itself.
        exec(QStringLiteral("DELETE FROM Report"));
        // Totals and receipts carry only the address of a scale. The queries find its number by
        // joining on SC_IP, so rows of an address not entered here drop out.
        exec(QStringLiteral("INSERT INTO SCALE (SC_No, SC_IP) VALUES ('1', '192.168.0.11'), ('2', '192.168.0.12')"));
        exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity, PLU_UPrice, PLU_MG) VALUES "
                            "(1, 'Apples', 2.5, 10), (2, 'Pears', 3.25, 3)"));
        // Today's totals, one of them stored with a time; yesterday's; a
        // scale no longer listed; a PLU no longer in the PLU table.
        exec(QStringLiteral("INSERT INTO PLU_TOTAL (SC_IP, PLU_No, DTActPrice, LActDate) VALUES "
                            "('192.168.0.11', 1, 12.5, '2025-03-05'), "
                            "('192.168.0.12', 2, 7, '2025-03-05 14:20:00'), "
                            "('192.168.0.99', 1, 99, '2025-03-05'), "
                            "('192.168.0.11', 3, 4.75, '2025-03-05'), "
                            "('192.168.0.11', 1, 1, '2025-03-04')"));
        exec(QStringLiteral("INSERT INTO MG_TOTAL (SC_IP, MG_No, DTActPrice, MGLACTDate) VALUES "
                            "('192.168.0.11', 10, 30, '2025-03-05'), ('192.168.0.12', 3, 40, '2025-03-01')"));
        // D_JINRecBWeight holds the day and time of the receipt, and the day filter for receipt
        // details reads it. Receipt 501 falls on kToday and 502 on the day after.
        exec(QStringLiteral("INSERT INTO RTRECEIPT_DETAIL (SC_IP, RECT_No, D_PLUNo, D_ACTPrice, D_JINRecBWeight) VALUES "
                            "('192.168.0.11', 501, 1, 2.5, '2025-03-05 08:01:02'), "
                            "('192.168.0.11', 502, 2, 3.25, '2025-03-06 08:01:02')"));
        m_output.printFile = m_dir.filePath(QStringLiteral("printed.pdf"));
    }

    // Stores a report definition as a row of the Report table. Left at its defaults, a report has
    // null widths, no sorting, and follows the current date with no range of its own.
    void addReport(const QString& name, int type, const QString& fields, const QString& aliases,
                   const QVariant& widths = QVariant(), const QString& sortBy = QStringLiteral("None"),
                   const QString& order = QStringLiteral("Asc"), bool current = true,
                   const QVariant& from = QVariant(), const QVariant& to = QVariant())
    {
        exec(QStringLiteral("INSERT INTO Report (ReportType, ReportDir, ReportName, SelectedFields, SelectedFieldsAlias, "
                            "SelectedFieldsWidth, GroupBy, SortBy, SortOrder, blnUseCurrentDate, StartDate, EndDate) "
                            "VALUES (?, 'Daily', ?, ?, ?, ?, '', ?, ?, ?, ?, ?)"),
             {type, name, fields, aliases, widths, sortBy, order, current ? 1 : 0, from, to});
    }

    ReportBuilder::Outcome show(const QString& name, bool print = false)
    {
        return builder().ShowReport(name, print, kToday);
    }

    // Made on first use and then kept, so the reports shown in one test go through the same
    // builder. That lets a test notice when something of an earlier report is left in the layout.
    ReportBuilder& builder()
    {
        if (!m_builder)
            m_builder = std::make_unique<ReportBuilder>(*m_program, m_draft, m_output);
        return *m_builder;
    }

    // Reads the layout as the last report shown left it.
    const BandSection& section(K kind) { return builder().layout().section(kind); }

    // The members after this one are destroyed in reverse order, so the builder goes before the
    // draft and the output it was given.
    QTemporaryDir m_dir;
    RecordingOutput m_output;
    ReportDraft m_draft;
    std::unique_ptr<ReportBuilder> m_builder;
};

// Compares the exact SQL for a table of drafts and then runs each query on the test database. The
// types with a scale column join SCALE, PLU is joined only when the commodity is selected or
// sorted by, and PLU data and PLU transactions read a single table under plain names.
TEST_F(ReportBuilderTest, QueriesJoinTheScalesAndThePlusOnlyForTheCommodity)
{
    // type is the number given to SetType. params counts the days bound to the query: one for the
    // current date, two for a range, and none where the type is not filtered by day.
    struct Case {
        const char* what;
        int type;
        const char* fields;
        const char* sortBy;
        bool current;
        const char* sql;
        int params;
    };
    // The day columns may hold a time as well, so the expected SQL compares their first ten
    // characters: 2025-03-05 14:20:00 counts as 2025-03-05.
    const Case cases[] = {
        {"PLU totals of today", 0, "SC_No,PLU_No,DTActPrice", "None", true,
         "SELECT SCALE.SC_No AS SC_No,PLU_TOTAL.PLU_No AS PLU_No,PLU_TOTAL.DTActPrice AS DTActPrice FROM "
         "(PLU_TOTAL INNER JOIN SCALE ON PLU_TOTAL.SC_IP = SCALE.SC_IP) WHERE substr(PLU_TOTAL.LActDate, 1, 10) = ?",
         1},
        {"the commodity reads the PLUs", 0, "PLU_No,PLU_Commodity", "PLU_No", false,
         "SELECT PLU_TOTAL.PLU_No AS PLU_No,PLU.PLU_Commodity AS PLU_Commodity FROM "
         "(PLU_TOTAL INNER JOIN SCALE ON PLU_TOTAL.SC_IP = SCALE.SC_IP) INNER JOIN PLU ON PLU_TOTAL.PLU_No = PLU.PLU_No "
         "WHERE substr(PLU_TOTAL.LActDate, 1, 10) >= ? AND substr(PLU_TOTAL.LActDate, 1, 10) <= ? "
         "ORDER BY PLU_TOTAL.PLU_No ASC",
         2},
        {"sorting by the commodity reads the PLUs too", 0, "PLU_No", "PLU_Commodity", true,
         "SELECT PLU_TOTAL.PLU_No AS PLU_No FROM (PLU_TOTAL INNER JOIN SCALE ON PLU_TOTAL.SC_IP = SCALE.SC_IP) "
         "INNER JOIN PLU ON PLU_TOTAL.PLU_No = PLU.PLU_No WHERE substr(PLU_TOTAL.LActDate, 1, 10) = ? "
         "ORDER BY PLU.PLU_Commodity ASC",
         1},
        {"main-group totals", 1, "SC_No,MG_No", "SC_No", true,
         "SELECT SCALE.SC_No AS SC_No,MG_TOTAL.MG_No AS MG_No FROM (MG_TOTAL INNER JOIN SCALE ON MG_TOTAL.SC_IP = "
         "SCALE.SC_IP) WHERE substr(MG_TOTAL.MGLACTDate, 1, 10) = ? ORDER BY SCALE.SC_No ASC",
         1},
        {"the clerk log has no day", 3, "SC_No,CLOG_Name", "None", false,
         "SELECT SCALE.SC_No AS SC_No,CLERK_LOG.CLOG_Name AS CLOG_Name FROM (CLERK_LOG INNER JOIN SCALE ON "
         "CLERK_LOG.SC_IP = SCALE.SC_IP)",
         0},
        {"receipt details are filtered by their day", 4, "RECT_No", "None", true,
         "SELECT RTRECEIPT_DETAIL.RECT_No AS RECT_No FROM (RTRECEIPT_DETAIL INNER JOIN SCALE ON RTRECEIPT_DETAIL.SC_IP = "
         "SCALE.SC_IP) WHERE substr(RTRECEIPT_DETAIL.D_JINRecBWeight, 1, 10) = ?",
         1},
        {"PLU data, plain names", 6, "PLU_No,PLU_Commodity", "PLU_Commodity", true,
         "SELECT PLU_No,PLU_Commodity FROM PLU ORDER BY PLU_Commodity ASC", 0},
        {"PLU transactions ignore their range", 7, "SC_IP,ITEMNAME", "None", false,
         "SELECT SC_IP,ITEMNAME FROM PLU_TOTAL_TRANSACTION", 0},
    };
    ReportFieldLists lists;
    lists.LoadReportFieldLists();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportDraft d;
        d.SetType(c.type);
        d.TypeFieldList = lists.text(c.type);
        d.SelectedFields = QString::fromLatin1(c.fields);
        d.SelectedFieldsAlias = QStringList(d.SelectedFields.split(u',')).join(u',');
        d.InitVar();
        d.SortBy = QString::fromLatin1(c.sortBy);
        d.SortOrder = QStringLiteral("Asc");
        // The range is filled in for each case, including those that follow the current date.
        // These must still bind no more than one day.
        d.blnUseCurrentDate = c.current;
        d.StartDate = QStringLiteral("2025-03-01");
        d.EndDate = QStringLiteral("2025-03-05");
        ReportQuery q;
        ASSERT_EQ(q.Build(d), ReportQuery::Refusal::None);
        EXPECT_EQ(q.sql, QString::fromLatin1(c.sql));
        EXPECT_EQ(q.params.size(), c.params);
        // Matching text alone would not show that the tables and columns exist. Running the query
        // does, and a row count below zero stands for a failure.
        BandSqlSource source(mainDb(), q.sql, q.params);
        EXPECT_GE(source.rowCount(), 0) << source.lastError().toStdString();
    }
}

// Every field a type offers is a column its query can read.
TEST_F(ReportBuilderTest, EveryOfferedFieldIsReadableFromItsTypesQuery)
{
    ReportFieldLists lists;
    lists.LoadReportFieldLists();
    for (int type = 0; type < ReportDraft::kTypes; ++type) {
        ReportDraft d;
        d.SetType(type);
        d.TypeFieldList = lists.text(type);
        // Selects all fields of the type at once, so a single query has to read them all.
        d.SelectedFields = d.SelectedFieldsAlias = d.TypeFieldList;
        d.InitVar();
        ReportQuery q;
        ASSERT_EQ(q.Build(d), ReportQuery::Refusal::None) << type;
        BandSqlSource source(mainDb(), q.sql, q.params);
        // The names must match in number and order. A field the query cannot read makes the
        // comparison fail, and the message then carries the database error.
        EXPECT_EQ(source.fieldNames(), lists.fields(type)) << type << " " << source.lastError().toStdString();
    }
}

TEST_F(ReportBuilderTest, TodaysTotalsShowOnlyForListedScalesAndByCalendarDay)
{
    // Sorted by PLU number in descending order, which gives 3, 2, 1. The 99 of the unlisted scale
    // and yesterday's 1 are missing. PLU 3 still shows although the PLU table lacks it, because no
    // commodity is asked for and PLU is not joined.
    addReport(QStringLiteral("Totals"), PluTotals, QStringLiteral("SC_No,PLU_No,DTActPrice"),
              QStringLiteral("Scale,PLU,Sales"), QVariant(), QStringLiteral("PLU_No"), QStringLiteral("Desc"));
    ASSERT_EQ(show(QStringLiteral("Totals")), ReportBuilder::Outcome::Shown);
    EXPECT_EQ(m_output.rows, (QStringList{QStringLiteral("1|3|4.75"), QStringLiteral("2|2|7"), QStringLiteral("1|1|12.5")}));
    EXPECT_TRUE(m_output.messages.isEmpty());
    EXPECT_TRUE(m_output.failures.isEmpty());

    // With the commodity, a total whose PLU is gone no longer shows.
    addReport(QStringLiteral("Names"), PluTotals, QStringLiteral("PLU_No,PLU_Commodity"), QStringLiteral("PLU,Name"),
              QVariant(), QStringLiteral("PLU_No"));
    ASSERT_EQ(show(QStringLiteral("Names")), ReportBuilder::Outcome::Shown);
    EXPECT_EQ(m_output.rows, (QStringList{QStringLiteral("1|Apples"), QStringLiteral("2|Pears")}));
    EXPECT_TRUE(builder().query().NeedPLUJoin);

    // A range covers its first and last day, whatever the time stored.
    addReport(QStringLiteral("Range"), PluTotals, QStringLiteral("PLU_No,DTActPrice"), QStringLiteral("PLU,Sales"),
              QVariant(), QStringLiteral("DTActPrice"), QStringLiteral("Asc"), false, QStringLiteral("2025-03-04"),
              QStringLiteral("2025-03-05"));
    ASSERT_EQ(show(QStringLiteral("Range")), ReportBuilder::Outcome::Shown);
    // The four rows are 12.5, 7 and 4.75 of the last day and 1 of the first; the unlisted scale's
    // 99 stays out. Sorted by sales, PLU 1 with 1 comes first.
    EXPECT_EQ(m_output.rows.size(), 4);
    EXPECT_EQ(m_output.rows.first(), QStringLiteral("1|1"));

    // Following the current date covers today only, whatever it stores.
    addReport(QStringLiteral("Receipts"), ReceiptDetails, QStringLiteral("RECT_No"), QStringLiteral("Receipt"),
              QVariant(), QStringLiteral("None"), QStringLiteral("Asc"), true, QStringLiteral("2020-01-01"),
              QStringLiteral("2020-01-01"));
    ASSERT_EQ(show(QStringLiteral("Receipts")), ReportBuilder::Outcome::Shown);
    // The stored range of 2020 would give no rows, and 502 is dated a day later. Receipt 501 alone
    // shows that the day passed to ShowReport was used.
    EXPECT_EQ(m_output.rows, QStringList{QStringLiteral("501")});
}

TEST_F(ReportBuilderTest, MissingReportsColumnsAndRefusedOrdersAreToldAndNothingIsShown)
{
    // MG_No is not a field of the PLU totals. One such column is enough to turn down the whole
    // report, although SC_No by itself would be readable.
    addReport(QStringLiteral("Mixed"), PluTotals, QStringLiteral("SC_No,MG_No"), QStringLiteral("Scale,Group"));
    // The order must be a known direction; here the sort column is valid and the direction is not.
    addReport(QStringLiteral("Sideways"), PluTotals, QStringLiteral("PLU_No"), QStringLiteral("PLU"), QVariant(),
              QStringLiteral("PLU_No"), QStringLiteral("Sideways"));
    // A column name cannot be bound as a parameter, so the sort text would become part of the SQL.
    // It has to be refused unless it is a field.
    addReport(QStringLiteral("Injected"), PluTotals, QStringLiteral("PLU_No"), QStringLiteral("PLU"), QVariant(),
              QStringLiteral("PLU_No; DROP TABLE PLU"));
    addReport(QStringLiteral("NoOrder"), PluTotals, QStringLiteral("PLU_No"), QStringLiteral("PLU"), QVariant(),
              QStringLiteral(""), QStringLiteral(""));
    EXPECT_EQ(show(QStringLiteral("Nobody")), ReportBuilder::Outcome::NoSuchReport);
    EXPECT_EQ(show(QStringLiteral("Mixed")), ReportBuilder::Outcome::NoFields);
    EXPECT_EQ(show(QStringLiteral("Sideways")), ReportBuilder::Outcome::Refused);
    EXPECT_EQ(show(QStringLiteral("Injected")), ReportBuilder::Outcome::Refused);
    // One message for each of the four calls, in the order they were made. The two refusals quote
    // the text that was turned down.
    ASSERT_EQ(m_output.messages.size(), 4);
    EXPECT_EQ(m_output.messages[0], QStringLiteral("Error:No Report Name in Database"));
    EXPECT_EQ(m_output.messages[1], QStringLiteral("Error:No Fields Selected"));
    EXPECT_TRUE(m_output.messages[2].contains(QStringLiteral("Sideways"))) << m_output.messages[2].toStdString();
    EXPECT_TRUE(m_output.messages[3].contains(QStringLiteral("DROP TABLE"))) << m_output.messages[3].toStdString();
    EXPECT_EQ(m_output.previews, 0);
    // The table is still there, so the refused sort text was not run.
    EXPECT_TRUE(mainDb().tableExists(QStringLiteral("PLU")));
    // An empty sort is no sort.
    EXPECT_EQ(show(QStringLiteral("NoOrder")), ReportBuilder::Outcome::Shown);
    // The clause has to be missing altogether, because ORDER BY with nothing after it is not valid
    // SQL.
    EXPECT_FALSE(builder().query().sql.contains(QStringLiteral("ORDER BY")));
}

TEST_F(ReportBuilderTest, AQueryThatFailsIsReportedAndNothingIsShown)
{
    addReport(QStringLiteral("Groups"), MainGroupTotals, QStringLiteral("MG_No"), QStringLiteral("Group"));
    // The definition stays valid and the query can still be built, so the error appears only when
    // it runs. It therefore arrives through ReportFailure, with ShowReport as its source.
    exec(QStringLiteral("DROP TABLE MG_TOTAL"));
    EXPECT_EQ(show(QStringLiteral("Groups")), ReportBuilder::Outcome::Failed);
    ASSERT_EQ(m_output.failures.size(), 1);
    EXPECT_TRUE(m_output.failures[0].startsWith(QStringLiteral("ShowReport:")));
    EXPECT_TRUE(m_output.failures[0].contains(QStringLiteral("MG_TOTAL"))) << m_output.failures[0].toStdString();
    EXPECT_EQ(m_output.previews, 0);
}

// Each per cent moves the next column by 105 twips and makes a column 120 wide. For 14 per cent
// that is 14 * 105 = 1470 and 14 * 120 = 1680, so a column reaches 210 into the next one.
TEST_F(ReportBuilderTest, SevenColumnsOfFourteenPercentStepBy1470TwipsAndAreEach1680Wide)
{
    addReport(QStringLiteral("Seven"), PluTotals,
              QStringLiteral("SC_No,PLU_No,DTActPrice,DTPlanPrice,DTPCS,DTWeight,DTProfit"),
              QStringLiteral("a,b,c,d,e,f,g"), QStringLiteral("14,14,14,14,14,14,14"));
    addReport(QStringLiteral("Three"), PluTotals, QStringLiteral("SC_No,PLU_No,DTActPrice"),
              QStringLiteral("Scale,PLU,Sales"), QStringLiteral("10,20,30"));
    ASSERT_EQ(show(QStringLiteral("Three")), ReportBuilder::Outcome::Shown);
    // Widths of 10, 20 and 30 per cent: the second column starts at 10 * 105 = 1050 and the third
    // at 1050 + 20 * 105 = 3150. The widths are 10, 20 and 30 times 120.
    const int lefts3[] = {0, 1050, 3150};
    const int widths3[] = {1200, 2400, 3600};
    // The layout has seven columns, numbered from 1, and a report with fewer hides the rest.
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const BandControl& value = *section(K::Detail).control(k);
        const BandControl& heading = *section(K::PageHeader).control(k);
        EXPECT_EQ(value.visible, k <= 3);
        EXPECT_EQ(heading.visible, k <= 3);
        if (k <= 3) {
            EXPECT_EQ(value.left, lefts3[k - 1]);
            EXPECT_EQ(value.width, widths3[k - 1]);
            EXPECT_EQ(heading.left, lefts3[k - 1]);
            EXPECT_EQ(heading.width, widths3[k - 1]);
        } else {
            // Hidden columns are bound to the first field and named after it.
            EXPECT_EQ(value.dataField, QStringLiteral("SC_No"));
            EXPECT_EQ(heading.caption, QStringLiteral("SC_No"));
        }
    }
    EXPECT_EQ(section(K::PageHeader).control(2)->caption, QStringLiteral("PLU"));
    EXPECT_EQ(section(K::Detail).control(3)->dataField, QStringLiteral("DTActPrice"));
    EXPECT_EQ(section(K::Detail).control(1)->alignment, Qt::AlignRight);

    // Printed, then the seven-column report: nothing of the first remains.
    ASSERT_EQ(show(QStringLiteral("Three"), true), ReportBuilder::Outcome::Shown);
    // Columns 4 to 7 were hidden by the report before, so this one has to show them again and give
    // them new places, fields and headings.
    ASSERT_EQ(show(QStringLiteral("Seven")), ReportBuilder::Outcome::Shown);
    const int lefts7[] = {0, 1470, 2940, 4410, 5880, 7350, 8820};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const BandControl& value = *section(K::Detail).control(k);
        EXPECT_TRUE(value.visible);
        EXPECT_TRUE(section(K::PageHeader).control(k)->visible);
        EXPECT_EQ(value.left, lefts7[k - 1]);
        EXPECT_EQ(value.width, 1680);
        // The headings are the letters a to g, so column k carries the letter k - 1 places after
        // a.
        EXPECT_EQ(section(K::PageHeader).control(k)->caption, QString(QChar(u'a' + k - 1)));
    }
    EXPECT_EQ(section(K::ReportHeader).control(1)->caption, QStringLiteral("Seven"));
    EXPECT_EQ(section(K::ReportHeader).control(1)->font.pointSize, 24);
    EXPECT_EQ(section(K::PageHeader).control(1)->font.pointSize, 9.75);
    EXPECT_EQ(section(K::Detail).control(1)->font.pointSize, 8.25);
}

// Headings of the language table that are wider than a column of the
// wizard's 14 per cent: each shows whole, in lines that end on one line
// above the values; a heading that fits stays one line.
TEST_F(ReportBuilderTest, HeadingsWiderThanTheirColumnAreBrokenIntoLinesThatShowWhole)
{
    // The last heading has no blank to break at, so it has to be split inside the word.
    const QStringList headings = {QStringLiteral("Scale No"), QStringLiteral("Total Planned Sales"),
                                  QStringLiteral("Pre-packed Total Planned Sales"), QStringLiteral("PLU"),
                                  QStringLiteral("Sales"), QStringLiteral("Discount Total Planned Sales"),
                                  QStringLiteral("ANameWithoutBlanksWiderThanAnyColumn")};
    addReport(QStringLiteral("Planned"), PluTotals,
              QStringLiteral("SC_No,TTPlanPrice,PTTPlanPrice,PLU_No,DTActPrice,DisTTPlanPrice,DTPCS"),
              headings.join(u','), QStringLiteral("14,14,14,14,14,14,14"));
    ASSERT_EQ(show(QStringLiteral("Planned")), ReportBuilder::Outcome::Shown);
    const BandSection& header = section(K::PageHeader);
    // 405 is the height of the header band when the headings take one line.
    EXPECT_GT(header.height, 405);
    ASSERT_EQ(m_output.drawn.size(), 1u);
    const double headerTop = ReportBuilder::pageSetup().topMargin + 750.0;
    double lastBaseline = 0;
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const BandControl& c = *header.control(k);
        const QString caption = c.caption;
        // The breaks appear in the caption as newlines, and a split word gains one in its middle.
        // Both sides are compared without blanks, so only lost or changed letters count.
        EXPECT_EQ(caption.simplified().remove(u' '), QString(headings[k - 1]).remove(u' '));
        QStringList shown;
        // Each line drawn whole inside its own column.
        const BandPageSetup page = ReportBuilder::pageSetup();
        const double left = page.leftMargin + c.left;
        // A heading has to end where the next column begins, 1470 further on, and not at its own
        // width of 1680. The last column has no neighbour and is limited by its width or the right
        // margin, whichever comes first.
        const double right = k < 7 ? left + 1470 : std::min(left + c.width, page.paperWidth - page.rightMargin + 0.0);
        for (const QString& line : caption.split(u'\n', Qt::SkipEmptyParts)) {
            const zd::test::DrawnText* text = nullptr;
            // Lines such as Sales can occur in several headings, so a text counts only if it
            // starts inside this column and within the header band.
            for (const auto& t : m_output.drawn[0]) {
                if (t.text == line && t.at.y() > headerTop && t.at.y() < headerTop + header.height &&
                    t.at.x() >= left && t.at.x() < right)
                    text = &t;
            }
            ASSERT_NE(text, nullptr) << line.toStdString();
            EXPECT_FALSE(text->clipped) << line.toStdString();
            // Measured in the font the line was drawn with, from its starting point to the limit
            // of the column.
            EXPECT_LE(text->at.x() + QFontMetricsF(text->font).horizontalAdvance(line), right) << line.toStdString();
            shown << line;
            lastBaseline = std::max(lastBaseline, text->at.y());
        }
        // The lines found on the page, put together, must give the whole heading; the caption
        // alone would not show that each line was drawn.
        EXPECT_EQ(shown.join(u' ').remove(u' '), QString(headings[k - 1]).remove(u' '));
    }
    // Every heading's last line on one baseline: "PLU" beside "Sales" of the second column.
    const auto plu = std::find_if(m_output.drawn[0].begin(), m_output.drawn[0].end(),
                                   [](const auto& t) { return t.text == QStringLiteral("PLU"); });
    ASSERT_NE(plu, m_output.drawn[0].end());
    // PLU takes a single line, so it must stand at the bottom of the grown band, level with the
    // lowest line of the longer headings.
    EXPECT_DOUBLE_EQ(plu->at.y(), lastBaseline);
    // The values start below the headings: no heading line is taken for a row.
    ASSERT_FALSE(m_output.rows.isEmpty());
    // Preview takes the layout's header height as the upper limit of the rows. If that height were
    // too small for the broken headings, their lower lines would turn up here.
    EXPECT_FALSE(m_output.rows.join(u'/').contains(QStringLiteral("Sales"))) << m_output.rows.join(u'/').toStdString();

    // Short headings keep the designed height.
    addReport(QStringLiteral("Short"), PluTotals, QStringLiteral("SC_No,PLU_No"), QStringLiteral("Scale,PLU"));
    ASSERT_EQ(show(QStringLiteral("Short")), ReportBuilder::Outcome::Shown);
    // The same builder has just shown a report with a taller header, so this also checks that the
    // band and its controls go back to 405 and 300.
    EXPECT_EQ(section(K::PageHeader).height, 405);
    EXPECT_EQ(section(K::PageHeader).control(1)->height, 300);
    EXPECT_EQ(section(K::PageHeader).control(1)->caption, QStringLiteral("Scale"));
}

TEST_F(ReportBuilderTest, APreviewedReportShowsTitleHeadingsAndThePrintDateAndPageInItsFooter)
{
    addReport(QStringLiteral("Totals"), PluTotals, QStringLiteral("SC_No,PLU_No"), QStringLiteral("Scale,PLU"));
    ASSERT_EQ(show(QStringLiteral("Totals")), ReportBuilder::Outcome::Shown);
    ASSERT_EQ(m_output.pages.size(), 1u);
    const QStringList& page = m_output.pages[0];
    EXPECT_TRUE(page.contains(QStringLiteral("Totals")));
    EXPECT_TRUE(page.contains(QStringLiteral("Scale")));
    EXPECT_TRUE(page.contains(QStringLiteral("PLU")));
    // The footer carries the real date of printing in the system's long format, not the kToday
    // that selects the rows.
    EXPECT_TRUE(page.contains(QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat)));
    const QString label = m_program->GetLangString(QStringLiteral("frmMain"), QStringLiteral("msgReportPage"));
    ASSERT_FALSE(label.isEmpty());
    // The page text from the language table has %p where the number goes. replace changes the
    // string it is called on, so it works on a copy and label stays as read.
    EXPECT_TRUE(page.contains(QString(label).replace(QStringLiteral("%p"), QStringLiteral("1"))))
        << page.join(u'|').toStdString();
}

TEST_F(ReportBuilderTest, PrintingWritesEveryPageThroughThePrinter)
{
    // 120 rows of PLU data: three pages.
    {
        // The 118 inserts share one transaction. The block ends it before the report is shown, and
        // with the two PLUs from SetUp the table then holds 120 rows.
        db::Transaction tx(mainDb());
        for (int n = 3; n <= 120; ++n)
            exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (?, ?)"),
                 {n, QStringLiteral("Item %1").arg(n)});
        ASSERT_TRUE(tx.commit());
    }
    // PLU data is read without a day filter or a join, so all 120 rows reach the report.
    addReport(QStringLiteral("PLUs"), PluData, QStringLiteral("PLU_No,PLU_Commodity"), QStringLiteral("No,Name"),
              QVariant(), QStringLiteral("PLU_No"));
    ASSERT_EQ(show(QStringLiteral("PLUs"), true), ReportBuilder::Outcome::Shown);
    EXPECT_EQ(m_output.prints, 1);
    // A single call to Print has to write the whole report, so the pages are counted in the
    // finished PDF file.
    EXPECT_EQ(zd::test::pdfPageCount(m_output.printFile), 3);
}

} // namespace zd::report::test
