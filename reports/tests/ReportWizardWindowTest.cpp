// The report and group wizards and the report builder as the user meets
// them: commands of the main window, modal windows one after another,
// clicks on their push buttons, the table Report and the tree afterwards.
#include "WindowFixture.h"

#include "common/MessageBoxes.h"
#include "common/WindowPlacement.h"
#include "common/windows/ReportOutputDialogs.h"
#include "common/windows/frmReportPreview.h"
#include "controls/Glosspush.h"
#include "reports/ReportCommands.h"
#include "reports/ReportEditingWindows.h"
#include "reports/ReportPanel.h"
#include "reports/frmReportGroupStep1.h"
#include "reports/frmReportGroupStep2.h"
#include "reports/frmReportStep1.h"
#include "reports/frmReportStep2.h"
#include "reports/frmReportStep3.h"
#include "reports/frmReportStep5.h"
#include "reports/frmReportStep6.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PdfOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

namespace zd::report::test {

namespace {

using zd::test::whenModal;

// Checks the button before clicking, because a click on a missing or disabled button would do
// nothing and the test would fail much later at an unrelated place. A failed ASSERT leaves just
// this helper, and the caller goes on.
void click(Glosspush* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Finds the button by its object name. A wrong name gives null, which the overload above reports.
void click(WizardWindow* w, const char* name)
{
    click(w->button(QString::fromLatin1(name)));
}

} // namespace

// Runs the wizards through their real modal windows. A modal window blocks its caller until it
// closes, so the code that is to work in it must be registered with whenModal before the click or
// command that opens it. That is why the handlers are nested and each click on Next stands below
// the handler of the following step.
class ReportWizardWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The guard is in place before a test can open a modal window. The program comes next,
        // because the editing object is built on it.
        m_guard = std::make_unique<zd::test::ModalGuard>();
        start();
        m_editing = std::make_unique<ReportEditingWindows>(*m_program, &m_dialogs);
        // Print and PDF output go to files in the temporary folder, so the tests need no printer
        // and no file dialog.
        m_dialogs.printFile = m_dir.filePath(QStringLiteral("printed.pdf"));
        m_dialogs.pdfFile = m_dir.filePath(QStringLiteral("saved.pdf"));
    }

    void TearDown() override
    {
        // The order matters: the window was given the editing object, and the editing object was
        // given the program. Each goes before what it uses, and the base class cleans up last.
        m_window.reset();
        m_editing.reset();
        m_guard.reset();
        WindowFixture::TearDown();
    }

    // Opens the window with the real wizards behind its commands; without an editing object those
    // commands would be disabled.
    frmMain& open() { return openWindow(m_editing.get()); }

    // The row of the report as "type|group|name|fields|headings|widths|groupBy|sortBy|order|current|start|end".
    QString reportRow(const QString& name)
    {
        const auto rs = mainDb().query(
            QStringLiteral("SELECT ReportType, ReportDir, ReportName, SelectedFields, SelectedFieldsAlias, "
                           "SelectedFieldsWidth, GroupBy, SortBy, SortOrder, blnUseCurrentDate, StartDate, EndDate "
                           "FROM Report WHERE ReportName = ?"),
            {name});
        // Anything but exactly one match gives an empty string, be it a missing row, a failed
        // query or a duplicate name. An isEmpty check alone does not tell these apart.
        if (!rs || rs->recordCount() != 1)
            return QString();
        QStringList parts;
        // A NULL becomes an empty piece, so the twelve values keep their positions between the
        // bars.
        for (const QVariant& v : rs->rows().front())
            parts << v.toString();
        return parts.join(u'|');
    }

    QTreeWidgetItem* findGroup(const QString& name) { return tree().findGroup(name); }

    QString panelText()
    {
        QStringList out;
        for (const PanelLine& line : m_window->descriptionPanel()->lines())
            out << line.text();
        return out.join(u'\n');
    }

    // The same form as the table's StartDate and EndDate, such as 2025-02-01.
    QString today() const { return QDate::currentDate().toString(Qt::ISODate); }

    QTemporaryDir m_dir;
    // Declared ahead of m_editing, which receives its address, so it is destroyed after it.
    zd::test::PdfOutputDialogs m_dialogs;
    std::unique_ptr<ReportEditingWindows> m_editing;
    std::unique_ptr<zd::test::ModalGuard> m_guard;
};

// One pass through steps 1, 2, 3, 5 and 6 with a choice made on each. The stored row at the end is
// the proof that no step lost what an earlier one had set.
TEST_F(ReportWizardWindowTest, ANewReportIsDefinedStepByStepAndLandsInTheSelectedGroup)
{
    frmMain& w = open();
    QTreeWidgetItem* daily = group(0);
    select(daily);
    const QString dailyName = daily->text(0);
    // Set inside the nested handler and checked at the end. Expectations in a handler that never
    // ran would otherwise pass unnoticed.
    bool sawStep5 = false;
    QString finishLabel;

    // Registering runs nothing yet; the handler starts when the command at the end of the test
    // opens step 1.
    whenModal<frmReportStep1>([&](frmReportStep1* s) {
        // A new report starts on the first type with an empty name.
        EXPECT_TRUE(s->option(0)->isChecked());
        EXPECT_TRUE(s->nameBox()->text().isEmpty());
        // A new report shows lblLine1 and hides lblLine4. When an existing report is edited,
        // lblLine4 is visible.
        EXPECT_TRUE(s->findChild<QLabel*>(QStringLiteral("lblLine1"))->isVisible());
        EXPECT_FALSE(s->findChild<QLabel*>(QStringLiteral("lblLine4"))->isVisible());
        s->option(MainGroupTotals)->setChecked(true);
        QTest::keyClicks(s->nameBox(), QStringLiteral("Group's week"));
        whenModal<frmReportStep2>([&](frmReportStep2* s2) {
            EXPECT_EQ(s2->selectedList()->count(), 0);
            EXPECT_EQ(s2->availableList()->item(0)->text(), QStringLiteral("Scale Address"));
            // Nothing has been chosen yet, so there is nothing to move back.
            EXPECT_FALSE(s2->button(QStringLiteral("cmdLeft"))->isEnabled());
            // SC_No, then MG_No, then DTActPrice by double-click.
            s2->availableList()->setCurrentRow(1);
            click(s2, "cmdRight");
            click(s2, "cmdRight");
            s2->availableList()->setCurrentRow(4);
            click(s2, "cmdRight");
            EXPECT_EQ(s2->selectedList()->count(), 3);
            EXPECT_EQ(s2->headingList()->item(2)->text(), QStringLiteral("Day Sales"));
            s2->headingList()->setCurrentRow(2);
            // Headings are stored as one comma list, so a comma inside a heading would split it in
            // two. The comma and both quotes each become a blank: "Sales" is followed by three
            // blanks, then "net" and one more.
            s2->headingBox()->setText(QStringLiteral("Sales, \"net\""));
            // The list starts at width 8, so width 20 has the index 20 - 8 = 12.
            s2->widthList()->setCurrentIndex(20 - 8);
            click(s2, "cmdSet");
            EXPECT_EQ(s2->headingList()->item(2)->text(), QStringLiteral("Sales   net "));
            whenModal<frmReportStep3>([&](frmReportStep3* s3) {
                EXPECT_TRUE(s3->noneBox()->isChecked());
                // Without a sort column there is nothing to put in order, so the direction is
                // disabled until a column is picked.
                EXPECT_FALSE(s3->ascending()->isEnabled());
                // Four entries for three columns: the first means no sorting. Index 2 is therefore
                // the second column, MG_No, as the stored row confirms.
                EXPECT_EQ(s3->columnList()->count(), 4);
                s3->columnList()->setCurrentIndex(2);
                EXPECT_TRUE(s3->descending()->isEnabled());
                s3->descending()->setChecked(true);
                s3->scaleBox()->click();
                // Choosing a grouping clears "none"; the two exclude each other. The stored
                // GroupBy then reads SC_No.
                EXPECT_FALSE(s3->noneBox()->isChecked());
                whenModal<frmReportStep5>([&](frmReportStep5* s5) {
                    sawStep5 = true;
                    EXPECT_TRUE(s5->alwaysOption()->isChecked());
                    // While the report uses the current date the days cannot be edited, and they
                    // show today as a starting value.
                    EXPECT_FALSE(s5->startPicker()->isEnabled());
                    EXPECT_EQ(s5->startPicker()->date(), QDate::currentDate());
                    s5->rangeOption()->click();
                    EXPECT_TRUE(s5->startPicker()->isEnabled());
                    // A first day after the last is refused out loud and
                    // the step stays, with the focus on the first day.
                    s5->startPicker()->setDate(QDate(2025, 3, 10));
                    // The 28th of February lies before the 10th of March, so this range runs
                    // backwards.
                    s5->endPicker()->setDate(QDate(2025, 2, 28));
                    MessageBoxes::clearHistory();
                    click(s5, "cmdNext");
                    EXPECT_TRUE(s5->isVisible());
                    ASSERT_EQ(MessageBoxes::history().size(), 1);
                    EXPECT_EQ(MessageBoxes::history().last().title, QStringLiteral("Date Range"));
                    EXPECT_TRUE(MessageBoxes::history().last().text.startsWith(
                        QStringLiteral("The From date is after the To date")))
                        << MessageBoxes::history().last().text.toStdString();
                    EXPECT_EQ(s5->focusWidget(), s5->startPicker());
                    s5->startPicker()->setDate(QDate(2025, 2, 1));
                    s5->endPicker()->setDate(QDate(2025, 2, 28));
                    // Registered only after the refused attempt. Next must not open step 6 while
                    // the range is wrong.
                    whenModal<frmReportStep6>([&](frmReportStep6* s6) {
                        // Copied out because the window is gone by the time the test compares it.
                        finishLabel = s6->nameLabel()->text();
                        click(s6, "cmdFinish");
                    });
                    click(s5, "cmdNext");
                });
                click(s3, "cmdNext");
            });
            click(s2, "cmdNext");
        });
        click(s, "cmdNext");
    });
    // Returns once the last wizard window has closed, so everything below sees the finished state.
    ASSERT_TRUE(w.Execute(cmd::NewReport));

    EXPECT_TRUE(sawStep5);
    EXPECT_EQ(finishLabel, QStringLiteral("Group s week"));
    // The apostrophe of the typed name is stored as a blank. The width list has seven entries
    // although three columns were chosen: 14, 14 and the 20 set above, then 8 for each unused
    // place. The 0 before the days says that the fixed range applies.
    EXPECT_EQ(reportRow(QStringLiteral("Group s week")),
              QStringLiteral("1|%1|Group s week|SC_No,MG_No,DTActPrice|Scale No.,Main Group No.,Sales   net |"
                             "14,14,20,8,8,8,8|SC_No|MG_No|Desc|0|2025-02-01|2025-02-28")
                  .arg(dailyName));
    ASSERT_NE(w.selectedNode(), nullptr);
    EXPECT_EQ(w.selectedNode()->text(0), QStringLiteral("Group s week"));
    // The node hangs under the group that was selected when the command ran, and it becomes the
    // selection.
    EXPECT_EQ(w.selectedNode()->parent(), daily);
    EXPECT_TRUE(panelText().contains(QStringLiteral("Group s week"))) << panelText().toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The path goes forward, back and forward again: steps 1, 2, 1, 2, 3, 6, 3, 6. It shows what
// survives a Back, and that PLU data goes from step 3 straight to the finish.
TEST_F(ReportWizardWindowTest, EditingKeepsStepOneAcrossBackRenamesTheNodeAndSkipsTheDaysOfPluData)
{
    frmMain& w = open();
    // The built-in PLU data report is the group's fourth.
    QTreeWidgetItem* node = report(0, 3);
    const QString former = node->text(0);
    select(node);
    // Counts how often step 3 appears. A count of two proves that Back from the finish led there
    // and not to a date step.
    int step3Shows = 0;

    whenModal<frmReportStep1>([&](frmReportStep1* s) {
        EXPECT_TRUE(s->option(PluData)->isChecked());
        EXPECT_EQ(s->nameBox()->text(), former);
        EXPECT_TRUE(s->findChild<QLabel*>(QStringLiteral("lblLine4"))->isVisible());
        // Another case of its own name is its own name.
        s->nameBox()->setText(former.toUpper());
        whenModal<frmReportStep2>([&](frmReportStep2* s2) {
            EXPECT_EQ(s2->selectedList()->count(), 7);
            // Removes the seven columns on purpose. They have to be back when the step is opened
            // again, since Back throws this step's changes away.
            click(s2, "cmdLeftAll");
            EXPECT_EQ(s2->selectedList()->count(), 0);
            // Back drops the change; step 1 shows what its Next accepted.
            whenModal<frmReportStep1>([&](frmReportStep1* again) {
                // The name is in capitals, as accepted by Next, and not as the table still has it.
                // Accepted values live in the draft between the steps.
                EXPECT_EQ(again->nameBox()->text(), former.toUpper());
                again->nameBox()->setText(QStringLiteral("PLU list"));
                whenModal<frmReportStep2>([&](frmReportStep2* s2b) {
                    EXPECT_EQ(s2b->selectedList()->count(), 7);
                    whenModal<frmReportStep3>([&](frmReportStep3* s3) {
                        ++step3Shows;
                        // Without a date step, the finish's Back comes here.
                        whenModal<frmReportStep6>([&](frmReportStep6* s6) {
                            whenModal<frmReportStep3>([&](frmReportStep3* back) {
                                ++step3Shows;
                                whenModal<frmReportStep6>([&](frmReportStep6* last) { click(last, "cmdFinish"); });
                                click(back, "cmdNext");
                            });
                            click(s6, "cmdBack");
                        });
                        click(s3, "cmdNext");
                    });
                    click(s2b, "cmdNext");
                });
                click(again, "cmdNext");
            });
            click(s2, "cmdBack");
        });
        click(s, "cmdNext");
    });
    ASSERT_TRUE(w.Execute(cmd::EditReport));
    EXPECT_EQ(step3Shows, 2);
    // The former name is gone, so the row was renamed and not copied.
    EXPECT_TRUE(reportRow(former).isEmpty());
    const QString row = reportRow(QStringLiteral("PLU list"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_TRUE(row.startsWith(QStringLiteral("6|"))) << row.toStdString();
    // The flag is 1 for the current date, and both days were filled with today, although no date
    // step was shown.
    EXPECT_TRUE(row.endsWith(QStringLiteral("|1|%1|%1").arg(today()))) << row.toStdString();
    // The node pointer from before the edit is still valid: the tree changes the text of the node
    // and does not replace it.
    EXPECT_EQ(node->text(0), QStringLiteral("PLU list"));
    EXPECT_EQ(w.selectedNode(), node);
}

// Each kind of refusal leaves the step open with a message, and the next attempt starts from the
// same window.
TEST_F(ReportWizardWindowTest, WrongInputIsToldAndTheStepStaysOpen)
{
    frmMain& w = open();
    select(report(0, 0));
    const QString existing = report(0, 1)->text(0);
    whenModal<frmReportStep1>([&](frmReportStep1* s) {
        click(s, "cmdNext");
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("Please enter the report name"))) << lastMessage().toStdString();
        // The existing name in small letters is a duplicate too, since report names compare
        // without case.
        s->nameBox()->setText(existing.toLower());
        // Enter is Next.
        QTest::keyClick(s->nameBox(), Qt::Key_Return);
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("already exists")));
        s->nameBox()->setText(QStringLiteral("Fresh"));
        // Step 2 may open only now. Had one of the two refused attempts let the wizard through, it
        // would have met no handler.
        whenModal<frmReportStep2>([&](frmReportStep2* s2) {
            click(s2, "cmdNext");
            EXPECT_TRUE(s2->isVisible());
            EXPECT_TRUE(lastMessage().contains(QStringLiteral("at least one field")));
            for (int i = 0; i < 7; ++i)
                click(s2, "cmdRight");
            // The eighth click is refused and the list stays at seven, the number of places in the
            // stored width list.
            click(s2, "cmdRight");
            EXPECT_EQ(s2->selectedList()->count(), 7);
            EXPECT_TRUE(lastMessage().contains(QStringLiteral("at most seven")));
            // Esc cancels the wizard: nothing is written.
            QTest::keyClick(s2, Qt::Key_Escape);
        });
        click(s, "cmdNext");
    });
    // The handler above has been registered but has not run, so this is the table before the
    // wizard.
    const QStringList before = rows();
    ASSERT_TRUE(w.Execute(cmd::NewReport));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Enter means Next elsewhere in the wizard. In these two fields it has to apply the value to the
// current column, as cmdSet does, and leave the step open.
TEST_F(ReportWizardWindowTest, EnterInTheHeadingBoxOrWidthListSetsTheColumnAndStaysOnTheStep)
{
    frmMain& w = open();
    select(report(0, 0));
    QString heading;
    int width = 0;
    bool stayed = false;
    whenModal<frmReportStep1>([&](frmReportStep1* s) {
        whenModal<frmReportStep2>([&](frmReportStep2* s2) {
            s2->headingList()->setCurrentRow(1);
            s2->headingBox()->setFocus();
            s2->headingBox()->setText(QStringLiteral("Article"));
            QTest::keyClick(s2->headingBox(), Qt::Key_Return);
            s2->widthList()->setFocus();
            // Index 22 in a list that starts at 8 is width 30.
            s2->widthList()->setCurrentIndex(30 - 8);
            QTest::keyClick(s2->widthList(), Qt::Key_Enter);
            // The results are taken out of the window while it exists and compared after the
            // wizard has closed. The width is read from the choice and not from the list box, so
            // it proves that the column itself was changed.
            stayed = s2->isVisible();
            heading = s2->headingList()->item(1)->text();
            width = s2->choice().columns().at(1).width;
            // Cancelling here drops the new heading and width, so the table must read as before.
            click(s2, "cmdCancel");
        });
        click(s, "cmdNext");
    });
    const QStringList before = rows();
    ASSERT_TRUE(w.Execute(cmd::EditReport));
    // A heading or width typed and confirmed with Enter is not lost to Next.
    EXPECT_TRUE(stayed);
    EXPECT_EQ(heading, QStringLiteral("Article"));
    EXPECT_EQ(width, 30);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The wizard stays on its last step when the insert fails, so the user can try again or cancel. No
// node is added for a report that was not stored.
TEST_F(ReportWizardWindowTest, AFinishTheDatabaseRefusesIsReportedAndTheTreeStays)
{
    frmMain& w = open();
    select(group(0));
    const int children = group(0)->childCount();
    // The trigger is created after the window has opened, because the built-in reports are
    // inserted at that moment and would be refused too.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Report BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    whenModal<frmReportStep1>([&](frmReportStep1* s) {
        s->nameBox()->setText(QStringLiteral("Clerks"));
        s->option(ClerkLog)->setChecked(true);
        whenModal<frmReportStep2>([&](frmReportStep2* s2) {
            click(s2, "cmdRight");
            whenModal<frmReportStep3>([&](frmReportStep3* s3) {
                // A clerk log has no date step, so step 3 leads straight to step 6.
                whenModal<frmReportStep6>([&](frmReportStep6* s6) {
                    click(s6, "cmdFinish");
                    EXPECT_TRUE(s6->isVisible());
                    EXPECT_TRUE(lastMessage().contains(QStringLiteral("refused here"))) << lastMessage().toStdString();
                    click(s6, "cmdCancel");
                });
                click(s3, "cmdNext");
            });
            click(s2, "cmdNext");
        });
        click(s, "cmdNext");
    });
    ASSERT_TRUE(w.Execute(cmd::NewReport));
    EXPECT_EQ(group(0)->childCount(), children);
    EXPECT_TRUE(reportRow(QStringLiteral("Clerks")).isEmpty());
}

// The group wizard keeps the typed name while it is open and replaces the apostrophe when the
// group is stored: "Week's" on both steps becomes "Week s" in the tree and the table.
TEST_F(ReportWizardWindowTest, AGroupIsNamedConfirmedAndRenamed)
{
    frmMain& w = open();
    select(tree().rootNode());
    whenModal<frmReportGroupStep1>([&](frmReportGroupStep1* g) {
        // The name box is still empty, so Next is refused and the step stays for the typing below.
        click(g, "cmdNext");
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("enter the group name")));
        QTest::keyClicks(g->nameBox(), QStringLiteral("Week's"));
        whenModal<frmReportGroupStep2>([&](frmReportGroupStep2* g2) {
            EXPECT_EQ(g2->nameLabel()->text(), QStringLiteral("Week's"));
            // Back shows the name as typed.
            whenModal<frmReportGroupStep1>([&](frmReportGroupStep1* again) {
                EXPECT_EQ(again->nameBox()->text(), QStringLiteral("Week's"));
                whenModal<frmReportGroupStep2>([&](frmReportGroupStep2* last) { click(last, "cmdFinish"); });
                click(again, "cmdNext");
            });
            click(g2, "cmdBack");
        });
        click(g, "cmdNext");
    });
    ASSERT_TRUE(w.Execute(cmd::NewGroup));
    // Searched by its stored form with the blank; the typed form with the apostrophe would not be
    // found.
    QTreeWidgetItem* week = findGroup(QStringLiteral("Week s"));
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->parent(), tree().rootNode());
    EXPECT_EQ(w.selectedNode(), week);
    // A new group is a row with an empty report name, which is why the expected text ends with the
    // bar.
    EXPECT_TRUE(rows().contains(QStringLiteral("Week s|")));

    // A name that meets another group once its quote is a blank is refused;
    // another letter case of its own name is not.
    whenModal<frmReportGroupStep1>([&](frmReportGroupStep1* g) {
        EXPECT_EQ(g->nameBox()->text(), QStringLiteral("Week s"));
        EXPECT_TRUE(g->findChild<QLabel*>(QStringLiteral("lblLine4"))->isVisible());
        // Capitals do not make a new name: this is the existing first group, and the comparison
        // ignores case.
        g->nameBox()->setText(group(0)->text(0).toUpper());
        click(g, "cmdNext");
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("already exists")));
        g->nameBox()->setText(QStringLiteral("WEEK S"));
        whenModal<frmReportGroupStep2>([&](frmReportGroupStep2* g2) { click(g2, "cmdFinish"); });
        click(g, "cmdNext");
    });
    ASSERT_TRUE(w.Execute(cmd::RenameGroup));
    // Same node as before with another text, so the pointer taken after the creation still holds.
    EXPECT_EQ(week->text(0), QStringLiteral("WEEK S"));
    EXPECT_TRUE(rows().contains(QStringLiteral("WEEK S|")));
}

TEST_F(ReportWizardWindowTest, PreviewShowsTheReportAndPrintGoesThroughThePrintDialog)
{
    frmMain& w = open();
    // Two articles are few enough for a single page, which is the page count expected from the
    // preview, the PDF and the print.
    exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity, PLU_ItemCode) VALUES (1, 'Apples', '11'), (2, 'Pears', '22')"));
    select(report(0, 3));   // PLU data
    int pages = 0;
    whenModal<frmReportPreview>([&](frmReportPreview* p) {
        // The upper limit of the page box is the number of pages in the report.
        pages = p->pageBox()->maximum();
        EXPECT_EQ(p->windowTitle(), report(0, 3)->text(0));
        EXPECT_EQ(zd::test::layoutFaults(p), QStringList());
        p->pdfAction()->trigger();
        // The preview is modal, so the command returns only after it is closed here.
        p->reject();
    });
    ASSERT_TRUE(w.Execute(cmd::Preview));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(zd::test::pdfPageCount(m_dialogs.pdfFile), 1);

    // No handler is registered for this command: the test's output dialogs answer in place of the
    // print dialog and direct the pages to printFile.
    ASSERT_TRUE(w.Execute(cmd::Print));
    EXPECT_EQ(zd::test::pdfPageCount(m_dialogs.printFile), 1);
    ASSERT_NE(m_editing->builder(), nullptr);
    // The query lists its columns in the order of the report's fields, so they line up with the
    // headings and widths by position.
    EXPECT_TRUE(m_editing->builder()->query().sql.startsWith(QStringLiteral("SELECT PLU_No,PLU_ItemCode,PLU_Commodity")));
}

// The windows are built directly and shown one at a time without running the wizard, so each can
// be measured at rest.
TEST_F(ReportWizardWindowTest, EveryWizardWindowIsWholeInReadingOrderCentredAndTranslated)
{
    frmMain& w = open();
    // The pre-packed report: the longest captions and headings.
    select(report(0, 1));
    // The draft is shared by the steps, so it is prepared here as for editing a stored report with
    // nothing carried over from an earlier pass.
    ReportDraft& draft = m_editing->draft();
    draft.IsNewReport = false;
    draft.KeepStep1Values = false;
    WizardNode node{report(0, 1)->text(0), NodeKind::Report, group(0)->text(0)};
    ReportProgram& p = *m_program;
    std::vector<std::unique_ptr<WizardWindow>> windows;
    windows.push_back(std::make_unique<frmReportStep1>(p, draft, node, &w));
    // Must stand between step 1 and step 2. The field list is looked up by the type in the draft,
    // and the column step is built from that list and from what InitVar sets up.
    draft.TypeFieldList = p.availableFields.text(draft.ReportType);
    draft.InitVar();
    windows.push_back(std::make_unique<frmReportStep2>(p, draft, &w));
    windows.push_back(std::make_unique<frmReportStep3>(p, draft, &w));
    windows.push_back(std::make_unique<frmReportStep5>(p, draft, &w));
    // The finish action is replaced by one that refuses and writes nothing. The group confirmation
    // below gets the same.
    windows.push_back(std::make_unique<frmReportStep6>(p, draft.ReportName, [] { return false; }, &w));
    windows.push_back(std::make_unique<frmReportGroupStep1>(p, QString(), QString(), &w));
    windows.push_back(std::make_unique<frmReportGroupStep2>(p, QStringLiteral("G"), [] { return false; }, &w));
    for (const auto& win : windows) {
        // Adds the window's name to each failure in this pass, since the checks are the same for
        // the seven windows.
        SCOPED_TRACE(win->objectName().toStdString());
        win->show();
        QApplication::processEvents();
        EXPECT_EQ(zd::test::layoutFaults(win.get()), QStringList());
        // The helper returns a text about a break in the tab order, so an empty string is the
        // pass.
        EXPECT_EQ(zd::test::tabOrderBreak(win.get()).toStdString(), "");
        // Small enough for the smallest screen, and there centred over the
        // main window of a first start; on a screen too narrow for it, as
        // far as the screen allows.
        const QRect available = w.screen()->availableGeometry();
        EXPECT_LE(win->frameGeometry().width(), 1024);
        EXPECT_LE(win->frameGeometry().height(), 768);
        // Centring can be exact only where the window fits the screen. The tolerance of 4 is the
        // horizontal and vertical distance added together.
        if (win->frameGeometry().width() <= available.width()) {
            EXPECT_LE((win->frameGeometry().center() - w.frameGeometry().center()).manhattanLength(), 4);
            EXPECT_TRUE(available.contains(win->frameGeometry()));
        } else {
            // On a narrower screen the placement function gives the expected corner, as the window
            // cannot be both centred and wholly visible.
            const QRect expected = WindowPlacement::centredOver(w.frameGeometry(), win->frameGeometry().size(), available);
            EXPECT_LE((win->frameGeometry().topLeft() - expected.topLeft()).manhattanLength(), 4);
        }
        EXPECT_FALSE(win->windowTitle().isEmpty());
        // A caption equal to the object name would mean that the button got no text of its own.
        for (Glosspush* b : win->findChildren<Glosspush*>())
            EXPECT_NE(b->caption(), b->objectName());
        // The field captions and the headings of the column step read whole,
        // without scrolling sideways.
        for (const char* name : {"lstAvailable", "lstSelected", "lstColumnName"}) {
            // Windows without these lists give null and are passed over.
            if (auto* list = win->findChild<QListWidget*>(QString::fromLatin1(name)))
                EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << name;
        }
        for (QLabel* l : win->findChildren<QLabel*>()) {
            // Hidden labels belong to the other mode, new or edit, and are left out. lblReportName
            // and lblGroupName show a name the user typed, so the language table has no text for
            // them.
            if (!l->objectName().isEmpty() && l->objectName().startsWith(QLatin1String("lbl")) && l->isVisible() &&
                l->objectName() != QLatin1String("lblReportName") && l->objectName() != QLatin1String("lblGroupName")) {
                EXPECT_TRUE(m_program->texts->find(win->objectName(), l->objectName()).has_value())
                    << l->objectName().toStdString();
            }
        }
        // Hidden before the next one is shown, so that one wizard window is on screen at a time.
        win->hide();
    }
}

// GetLangString answers a missing key with an empty string, so a field added without a caption
// fails here. The prefix depends on the type, because the same field is looked up under the key
// group of its report type.
TEST_F(ReportWizardWindowTest, EveryFieldOfEveryTypeHasACaption)
{
    for (int type = 0; type < ReportDraft::kTypes; ++type) {
        const QString prefix = ReportDraft::FieldCaptionPrefixOf(type);
        for (const QString& field : m_program->availableFields.fields(type))
            EXPECT_FALSE(m_program->GetLangString(prefix, field).isEmpty()) << prefix.toStdString() << "." << field.toStdString();
    }
}

} // namespace zd::report::test
