// Sending from the main window itself, on the offscreen platform: the
// store tree's communication commands, the selection panel's buttons and
// the state of the commands while an exchange runs, with the real picker,
// data-exchange class and driver against simulated scales.
#include "EndToEndFixture.h"

#include "desk/main/CommandIds.h"
#include "desk/main/MainWindow.h"
#include "desk/main/SelectionPanel.h"
#include "desk/plu/PluEditor.h"
#include "common/NumberBox.h"
#include "desk/plu/PluEditorPanel.h"
#include "desk/plu/PluWorkspace.h"
#include "common/PluPageModel.h"
#include "scaledialogs/KitScalePicker.h"
#include "desk/send/MainWindowSending.h"
#include "desk/send/ScaleSending.h"
#include "desk/store/PropertyDialog.h"
#include "desk/store/StoreTreeView.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "platform/inifile.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <QWindow>

namespace zd::desk::e2e {
namespace {

class EndToEndMainWindowTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        ASSERT_TRUE(ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"),
                                     QStringLiteral("2")));
        // The store with department 1 (main groups 1 and 2) and department 2
        // (main group 3), all with the store's barcode and label defaults.
        AddShop();
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (1, 1, 'Fruit', -1), "
                            "(2, 1, 'Vegetables', -1), (3, 2, 'Bread', -1)"));
        OpenWindow();
    }

    // Starts the program as its start-up does, the login answered by admin.
    void OpenWindow()
    {
        startup = std::make_unique<Startup>([] { return QStringLiteral("admin"); }, Startup::mainWindowFactory());
        ASSERT_TRUE(startup->Main()) << Shown();
        window = qobject_cast<MainWindow*>(startup->mainWindow());
        ASSERT_NE(window, nullptr);
        // The window made its sending side when it loaded.
        sending = MainWindowSending::find(*window);
        ASSERT_NE(sending, nullptr);
        ASSERT_NE(sending->sending().kitPicker(), nullptr);
        sending->sending().kitPicker()->setProbeProgram(QStringLiteral(DESK_FAKE_PROBE));
        MessageBoxes::clearHistory();
    }
    void TearDown() override
    {
        startup.reset();
        EndToEndTest::TearDown();
    }

    void SelectNode(const QString& key)
    {
        QTreeWidgetItem* node = window->storeTree()->findByKey(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        window->storeTree()->selectNode(node);
    }
    // As the menus, tool bar and pop-ups run a command.
    void Run(int commandId) { window->Execute(commandId); }

    SelectionPanel& Panel() { return *window->selectionPanel(); }
    PluEditorPanel& Editor() { return *window->pluWorkspace()->editor().panel(); }
    QTableView* PluGrid() { return qobject_cast<QTableView*>(window->pluWorkspace()->pluGrid()); }

    // What the user does with a tree node: press it.
    void PressNode(const QString& key)
    {
        QTreeWidgetItem* node = window->storeTree()->findByKey(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        window->storeTree()->selectNode(node);
        window->ListNodePLUs(node);
    }
    static void TypeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // A section serving department 1 with simulated scale n in it, running.
    void StartCounterScale(int n)
    {
        AddScale(n, AddSection(QStringLiteral("Counter"), {1}));
        StartScales({n});
    }
    // A section serving department 1 with simulated scale n in it, running
    // and slow to answer, so that an exchange with it lasts a while, and
    // PLUs 5 and 6 with their records built.
    void StartSlowScaleWithTwoPlus(int n)
    {
        AddScale(n, AddSection(QStringLiteral("Fresh counter"), {1}));
        StartScales({n});
        scalesim::Misbehaviour slow;
        slow.answerDelay = std::chrono::milliseconds(150);
        sim.setMisbehaviour(n, slow);
        AddPlu(5, 1, 0.99);
        AddPlu(6, 1, 1.99);
        BuildRecords();
    }
    // The PLU's number, name and price typed into the editor, as the README
    // has it; Save is left to the caller.
    void TypeNewPlu(int pluNo, const QString& name, const QString& price)
    {
        TypeInto(Editor().txtPluNo, QString::number(pluNo));
        TypeInto(Editor().txtPluName, name);
        TypeInto(Editor().txtPrice, price);
    }
    double Price(int pluNo)
    {
        return db.scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = ?"), {pluNo}).toDouble();
    }

    std::unique_ptr<Startup> startup;
    MainWindow* window = nullptr;
    MainWindowSending* sending = nullptr;
    PickerDriver picker;
};

// A PLU made in the editor goes to the scales with the record the save
// built; a new price follows by a synchronisation, and a delete on the
// scales from the selection panel takes it off them and out of PLU.
TEST_F(EndToEndMainWindowTest, APluSavedInTheEditorIsSentSynchronisedAndDeleted)
{
    const int sect = AddSection(QStringLiteral("Fresh counter"), {1});
    AddScale(216, sect);
    AddScale(217, sect);
    StartScales({216, 217});

    PressNode(QStringLiteral("MG1"));
    window->Execute(cmd::NewPLU);
    QTest::mouseClick(Editor().cmdNewPLU, Qt::LeftButton);
    ASSERT_TRUE(Editor().txtPluNo->isEnabled());
    TypeInto(Editor().txtPluNo, QStringLiteral("42"));
    TypeInto(Editor().txtItemCode, QStringLiteral("4711"));
    TypeInto(Editor().txtPrice, QStringLiteral("1.99"));
    TypeInto(Editor().txtPluName, QStringLiteral("Apple"));
    QTest::mouseClick(Editor().cmdSavePLU, Qt::LeftButton);
    ASSERT_EQ(PluNumbers(), (QList<int>{42})) << Shown();
    EXPECT_DOUBLE_EQ(Price(42), 1.99);
    const QString first = Record(42);
    ASSERT_FALSE(first.isEmpty());

    ASSERT_TRUE(Editor().cmdUploadPLU->isEnabled());
    QTest::mouseClick(Editor().cmdUploadPLU, Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 1);
    EXPECT_EQ(OnScale(216), Records({first})) << Shown();
    EXPECT_EQ(OnScale(217), Records({first}));

    // A new price, saved: the record follows, and a synchronisation of the
    // main group sends it.
    ASSERT_TRUE(window->pluWorkspace()->OpenPLU(42));
    TypeInto(Editor().txtPrice, QStringLiteral("2.49"));
    QTest::mouseClick(Editor().cmdSavePLU, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Price(42), 2.49);
    const QString second = Record(42);
    ASSERT_NE(second, first);
    PressNode(QStringLiteral("MG1"));
    Run(cmd::SyncPLUPCToScale);
    EXPECT_EQ(picker.accepted, 2);
    EXPECT_EQ(OnScale(216), Records({second})) << Shown();
    EXPECT_EQ(OnScale(217), Records({second}));

    // The PLU selected in the list, collected, deleted on the scales and,
    // with Yes, in the database.
    ASSERT_NE(PluGrid(), nullptr);
    ASSERT_EQ(window->pluWorkspace()->gridModel().recordCount(), 1);
    PluGrid()->selectRow(0);
    ASSERT_EQ(window->pluWorkspace()->selectedPluNumbers(), (QList<int>{42}));
    QTest::mouseClick(Panel().addButton(), Qt::LeftButton);
    ASSERT_EQ(Panel().model()->rowCount(), 1);
    EXPECT_EQ(Panel().model()->item(0, 0)->text(), QStringLiteral("42"));
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(Panel().delByScaleButton(), Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 3);
    EXPECT_TRUE(OnScale(216).empty()) << Shown();
    EXPECT_TRUE(OnScale(217).empty());
    EXPECT_TRUE(PluNumbers().isEmpty());
    EXPECT_EQ(Panel().model()->rowCount(), 0);
    EXPECT_EQ(window->pluWorkspace()->gridModel().recordCount(), 0);
}

TEST_F(EndToEndMainWindowTest, TheCommunicationCommandsSendTheSelectedNodesPlus)
{
    const int fresh = AddSection(QStringLiteral("Fresh counter"), {1});
    const int bakery = AddSection(QStringLiteral("Bakery counter"), {2});
    AddScale(211, fresh);
    AddScale(212, bakery);
    StartScales({211, 212});
    AddPlu(1, 1, 0.99);
    AddPlu(2, 2, 1.49);
    AddPlu(3, 3, 2.20);
    BuildRecords();
    const QString bread = Record(3);

    // 139 on a main group: its PLUs to the scales of its department.
    SelectNode(QStringLiteral("MG1"));
    Run(cmd::SendPLUByDept);
    EXPECT_EQ(picker.accepted, 0);
    EXPECT_EQ(OnScale(211), Records({Record(1)})) << Shown();
    EXPECT_TRUE(OnScale(212).empty());

    // 139 on the store: each scale the main groups of its own section.
    SelectNode(QStringLiteral("Root"));
    Run(cmd::SendPLUByDept);
    EXPECT_EQ(OnScale(211), Records({Record(1), Record(2)})) << Shown();
    EXPECT_EQ(OnScale(212), Records({Record(3)}));

    // 141 on the picked scales; No to the database question keeps the rows.
    picker.adjust = [](kitlib::frmScaleSelect& form) {
        form.lvwScale()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    };
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    Run(cmd::DelAllPLUByScale);
    // The first question's default is No: nothing happened.
    EXPECT_EQ(picker.accepted, 0);
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    Run(cmd::DelAllPLUByScale);
    EXPECT_EQ(picker.accepted, 1);
    EXPECT_TRUE(OnScale(211).empty()) << Shown();
    EXPECT_EQ(OnScale(212), Records({bread}));
    EXPECT_TRUE(PluNumbers().isEmpty());
}

TEST_F(EndToEndMainWindowTest, TheSelectionPanelSendsAndDeletesItsPlus)
{
    const int sect = AddSection(QStringLiteral("Fresh counter"), {1});
    AddScale(213, sect);
    AddScale(214, sect);
    StartScales({213, 214});
    AddPlu(5, 1, 0.99);
    AddPlu(7, 2, 1.49);
    BuildRecords();

    EXPECT_EQ(sending->sending().AddPlus({5, 7}), 2);
    ASSERT_EQ(Panel().model()->rowCount(), 2);
    EXPECT_EQ(Panel().model()->item(1, 0)->text(), QStringLiteral("7"));

    QTest::mouseClick(Panel().sendByScaleButton(), Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 1);
    EXPECT_EQ(OnScale(213), Records({Record(5), Record(7)})) << Shown();
    EXPECT_EQ(OnScale(214), Records({Record(5), Record(7)}));

    // Removing one record and deleting the other on the scales and in PLU.
    Panel().grid()->selectRow(0);
    QTest::mouseClick(Panel().removeButton(), Qt::LeftButton);
    ASSERT_EQ(Panel().model()->rowCount(), 1);
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(Panel().delByScaleButton(), Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 2);
    EXPECT_EQ(OnScale(213), Records({Record(5)})) << Shown();
    EXPECT_EQ(PluNumbers(), (QList<int>{5}));
    EXPECT_EQ(Panel().model()->rowCount(), 0);
    // The columns of the grid stay.
    EXPECT_EQ(Panel().model()->columnCount(), 79);
}

TEST_F(EndToEndMainWindowTest, WhileAnExchangeRunsTheCommandsThatStartAnotherAreDisabled)
{
    StartSlowScaleWithTwoPlus(215);
    sending->sending().AddPlus({5, 6});

    const int commands[] = {cmd::SendPLUByDept, cmd::SendPLUByScale, cmd::DelAllPLUByScale, cmd::SyncPLUPCToScale};
    int samples = 0;
    int enabledSeen = 0;
    QTimer sampler;
    sampler.setInterval(10);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (!sending->sending().busy() || QApplication::activeModalWidget())
            return;
        ++samples;
        for (int id : commands)
            enabledSeen += window->commandAction(id)->isEnabled() ? 1 : 0;
        for (QPushButton* b : {Panel().sendByScaleButton(), Panel().sendByDeptButton(), Panel().delByScaleButton()})
            enabledSeen += b->isEnabled() ? 1 : 0;
        // A command started now is refused.
        window->storeTree()->selectNode(window->storeTree()->findByKey(QStringLiteral("Root")));
        window->Execute(cmd::SendPLUByScale);
        QTest::mouseClick(Panel().sendByDeptButton(), Qt::LeftButton);
    });
    sampler.start();
    QTest::mouseClick(Panel().sendByScaleButton(), Qt::LeftButton);
    sampler.stop();

    EXPECT_GT(samples, 0);
    EXPECT_EQ(enabledSeen, 0);
    EXPECT_EQ(picker.accepted, 1);
    EXPECT_EQ(OnScale(215), Records({Record(5), Record(6)})) << Shown();
    // Afterwards the commands and the panel's buttons follow the user's
    // rights again.
    for (int id : commands)
        EXPECT_TRUE(window->commandAction(id)->isEnabled()) << id;
    EXPECT_TRUE(Panel().sendByScaleButton()->isEnabled());
    EXPECT_TRUE(Panel().sendByDeptButton()->isEnabled());
    EXPECT_TRUE(Panel().delByScaleButton()->isEnabled());
}

// The window closed by the window system while a send runs: the user is
// asked first. No (the default) goes on as if nothing happened; Yes lets
// the send end as it would and closes the window then, with no rights read
// from the closed databases.
TEST_F(EndToEndMainWindowTest, ClosingDuringAnExchangeAsksAndEndsOnlyOnceTheExchangeHasEnded)
{
    StartSlowScaleWithTwoPlus(218);
    const QString question = QStringLiteral(
        "The program is exchanging data with the scales right now; it ends once this exchange has ended. End the "
        "program?");

    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool closes;
    };
    for (const Case& c : {Case{"default No", QMessageBox::NoButton, false}, Case{"Yes", QMessageBox::Yes, true}}) {
        sim.clear(218);
        sending->sending().selection().RemoveAll();
        sending->sending().AddPlus({5, 6});
        MessageBoxes::clearHistory();
        MessageBoxes::setPresetAnswer(c.answer);
        bool closeTried = false;
        bool visibleAfterAnswer = false;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (closeTried || !zoltlink::LinkContext::current().busy || QApplication::activeModalWidget())
                return;
            closeTried = true;
            window->windowHandle()->close();
            visibleAfterAnswer = window->isVisible();
        });
        closer.start();
        QTest::mouseClick(Panel().sendByScaleButton(), Qt::LeftButton);
        closer.stop();
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);

        ASSERT_TRUE(closeTried) << c.what;
        EXPECT_TRUE(visibleAfterAnswer) << c.what << ": the window stays while the driver runs";
        EXPECT_EQ(OnScale(218), Records({Record(5), Record(6)})) << c.what << Shown();
        QTest::qWait(500);
        EXPECT_EQ(window->isVisible(), !c.closes) << c.what;
        EXPECT_EQ(window->program().connections.main().isOpen(), !c.closes) << c.what;
        int asked = 0;
        for (const MessageBoxes::Shown& box : MessageBoxes::history()) {
            EXPECT_TRUE(box.source.isEmpty()) << c.what << ": " << box.source.toStdString() << ": "
                                              << box.text.toStdString();
            if (box.text == question) {
                ++asked;
                EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No) << c.what;
            }
        }
        EXPECT_EQ(asked, 1) << c.what;
        if (!c.closes) {
            EXPECT_TRUE(Panel().sendByScaleButton()->isEnabled()) << c.what;
            EXPECT_TRUE(window->commandAction(cmd::SendPLUByScale)->isEnabled()) << c.what;
        }
    }
}

// What the user sees after a save, a delete and a send: the tree keeps the
// node worked in, the list shows the saved PLU on its page, selected, and
// the status bar says what was done.
class EndToEndFeedbackTest : public EndToEndMainWindowTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        ASSERT_TRUE(ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("PLUPageSize"),
                                     QStringLiteral("5")));
        AddShop();
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (1, 1, 'Fruit', -1), "
                            "(2, 1, 'Vegetables', -1)"));
        for (int plu = 1; plu <= 12; ++plu)
            AddPlu(plu, 1, plu);
        AddPlu(30, 2, 1.0);
        BuildRecords();
        OpenWindow();
    }
    QString SelectedKey() { return StoreTreeView::keyOf(window->storeTree()->selectedNode()); }
    QString Status() { return window->statusBar()->currentMessage(); }
};

TEST_F(EndToEndFeedbackTest, TheTreeKeepsTheMainGroupTheListShowsTheSavedPluAndTheStatusBarSaysSo)
{
    StartCounterScale(248);
    PressNode(QStringLiteral("MG1"));
    QTest::mouseClick(Editor().cmdNewPLU, Qt::LeftButton);
    TypeNewPlu(13, QStringLiteral("Plum"), QStringLiteral("3.10"));
    QTest::mouseClick(Editor().cmdSavePLU, Qt::LeftButton);
    ASSERT_TRUE(PluNumbers().contains(13)) << Shown();
    EXPECT_EQ(SelectedKey(), QStringLiteral("MG1"));
    EXPECT_EQ(window->pluWorkspace()->currentNodeKey(), QStringLiteral("MG1"));
    // Thirteen PLUs of Fruit, five a page: the new one is alone on page 3.
    EXPECT_EQ(window->pluWorkspace()->pageNo(), 3);
    EXPECT_EQ(window->pluWorkspace()->selectedPluNumbers(), QList<int>{13});
    EXPECT_EQ(Status(), QStringLiteral("PLU 13 saved."));

    // A PLU of the first page, saved again from the editor.
    ASSERT_TRUE(window->pluWorkspace()->OpenPLU(2));
    TypeInto(Editor().txtPrice, QStringLiteral("2.20"));
    QTest::mouseClick(Editor().cmdSavePLU, Qt::LeftButton);
    EXPECT_EQ(SelectedKey(), QStringLiteral("MG1"));
    EXPECT_EQ(window->pluWorkspace()->pageNo(), 1);
    EXPECT_EQ(window->pluWorkspace()->selectedPluNumbers(), QList<int>{2});
    EXPECT_EQ(Status(), QStringLiteral("PLU 2 saved."));

    QTest::mouseClick(Editor().cmdUploadPLU, Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 1);
    EXPECT_EQ(OnScale(248), Records({Record(2)})) << Shown();
    EXPECT_TRUE(Status().startsWith(QStringLiteral("PLUs sent: 1 scale(s) took them, 0 did not."))) << Status().toStdString();

    ASSERT_TRUE(window->pluWorkspace()->OpenPLU(2));
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(Editor().cmdDeletePLU, Qt::LeftButton);
    EXPECT_FALSE(PluNumbers().contains(2));
    EXPECT_EQ(Status(), QStringLiteral("PLUs deleted: 2"));
}

// A scale that does not answer did not take what was sent, deleted or
// synchronised, and the status bar says so beside the scale that did.
TEST_F(EndToEndFeedbackTest, TheStatusBarCountsTheScalesThatTookTheWorkApartFromThoseThatDidNot)
{
    const int sect = AddSection(QStringLiteral("Counter"), {1});
    AddScale(249, sect);
    AddScale(250, sect);  // nothing listens there
    StartScales({249});
    const QString seeResult = QStringLiteral(" The result window shows each scale's outcome.");
    struct Case {
        const char* what;
        int command;
        QString status;
    };
    const Case cases[] = {
        {"send by department", cmd::SendPLUByDept, QStringLiteral("PLUs sent: 1 scale(s) took them, 1 did not.") + seeResult},
        {"synchronise", cmd::SyncPLUPCToScale,
         QStringLiteral("Changed PLUs sent: 1 scale(s) took them, 1 did not.") + seeResult},
        {"delete every PLU", cmd::DelAllPLUByScale, QStringLiteral("PLUs deleted on 1 scale(s), not on 1.") + seeResult},
    };
    PressNode(QStringLiteral("MG1"));
    for (const Case& c : cases) {
        MessageBoxes::setPresetAnswer(QMessageBox::Yes);
        window->showStatus(QString());
        Run(c.command);
        EXPECT_EQ(Status().toStdString(), c.status.toStdString()) << c.what << ": " << Shown();
    }
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
}

// The steps the README gives a new user, on a root as mkroot makes it: the
// store tree's own first department and main group, a section and a scale,
// a PLU typed into the editor, Upload.
class EndToEndFreshRootTest : public EndToEndMainWindowTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        OpenWindow();
    }
};

TEST_F(EndToEndFreshRootTest, TheReadmeStepsPutANewPluOnTheSimulatedScale)
{
    ASSERT_NE(window->storeTree()->findByKey(QStringLiteral("Dept1")), nullptr);
    StartCounterScale(221);

    // A fresh root's main group follows the store's barcode defaults, so a
    // new PLU builds its scale record without any set-up.
    PressNode(QStringLiteral("MG1"));

    QTest::mouseClick(Editor().cmdNewPLU, Qt::LeftButton);
    TypeNewPlu(1, QStringLiteral("Apple"), QStringLiteral("2.50"));
    QTest::mouseClick(Editor().cmdSavePLU, Qt::LeftButton);
    ASSERT_EQ(PluNumbers(), (QList<int>{1})) << Shown();
    ASSERT_FALSE(Record(1).isEmpty()) << Shown();

    QTest::mouseClick(Editor().cmdUploadPLU, Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 1);
    ASSERT_FALSE(picker.listed.empty());
    EXPECT_EQ(picker.listed[0], QStringList{Ip(221)});
    EXPECT_EQ(OnScale(221), Records({Record(1)})) << Shown();
    // The frame the simulator prints its line for, as the README shows it.
    const auto frames = sim.commands(221);
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.back().describe().find("write file 25 record 00000001 ("), std::string::npos)
        << frames.back().describe();
}

// The README's steps on the screens shops have: at each size the window
// takes exactly that size, and at every step each button shows whole inside
// its pane, none overlapping another, no text cut.
struct ScreenCase {
    QSize size;
    int scale;  // each case its own simulated scale, as the cases run side by side
};

class EndToEndScreenSizeTest : public EndToEndFreshRootTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    void ExpectLaidOut(const char* step)
    {
        Settle();
        EXPECT_EQ(window->width(), GetParam().size.width()) << step;
        EXPECT_EQ(window->height(), GetParam().size.height()) << step;
        EXPECT_EQ(test::layoutFaults(window), QStringList()) << step;
    }
};

TEST_P(EndToEndScreenSizeTest, TheReadmeStepsFitTheScreen)
{
    const QSize size = GetParam().size;
    const int scale = GetParam().scale;
    window->showNormal();
    window->resize(size);
    ExpectLaidOut("opened");
    // The list keeps a good part of the height for itself.
    EXPECT_GE(PluGrid()->height(), size.height() / 4);
    // Each query box shows a whole EAN-13 barcode.
    for (const char* name : {"txtQueryByPLUNo", "txtQueryByItemCode", "txtQueryByEANData", "txtQueryByPLUName"}) {
        auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000"))) << name;
    }

    StartCounterScale(scale);
    PressNode(QStringLiteral("MG1"));
    QTest::mouseClick(Editor().cmdNewPLU, Qt::LeftButton);
    ExpectLaidOut("new PLU");
    for (int page = 0; page < Editor().tabs->count(); ++page) {
        Editor().tabs->setCurrentIndex(page);
        ExpectLaidOut(qPrintable(Editor().tabs->tabText(page)));
        // Tab reads each page row by row, left to right.
        EXPECT_EQ(test::tabOrderBreak(&Editor()).toStdString(), "") << Editor().tabs->tabText(page).toStdString();
        const QList<QWidget*> stops = test::tabStops(&Editor());
        ASSERT_GE(stops.size(), 3);
        EXPECT_EQ(stops.first(), Editor().tabs->tabBar());
        EXPECT_EQ(stops.last(), Editor().cmdSavePLU);
    }
    Editor().tabs->setCurrentIndex(0);
    TypeNewPlu(1, QStringLiteral("Apple"), QStringLiteral("2.50"));
    QTest::mouseClick(Editor().cmdSavePLU, Qt::LeftButton);
    ASSERT_EQ(PluNumbers(), (QList<int>{1})) << Shown();
    ExpectLaidOut("saved");

    QTest::mouseClick(Editor().cmdUploadPLU, Qt::LeftButton);
    EXPECT_EQ(picker.accepted, 1);
    EXPECT_EQ(OnScale(scale), Records({Record(1)})) << Shown();
    ExpectLaidOut("uploaded");
}

INSTANTIATE_TEST_SUITE_P(Screens, EndToEndScreenSizeTest,
                         ::testing::Values(ScreenCase{QSize(1024, 768), 246}, ScreenCase{QSize(1366, 768), 247}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.size.width()) + "x" +
                                    std::to_string(info.param.size.height());
                         });

// A save updates the saved PLU's main group node instead of building the
// tree again: the nodes stay the same items, and a main group the tree does
// not show yet (made by another program) gets its node under its department.
TEST_F(EndToEndFeedbackTest, ASaveUpdatesTheTreeNodeInsteadOfBuildingTheTree)
{
    QTreeWidgetItem* fruit = window->storeTree()->findByKey(QStringLiteral("MG1"));
    QTreeWidgetItem* bakery = window->storeTree()->findByKey(QStringLiteral("Dept2"));
    ASSERT_NE(fruit, nullptr);
    ASSERT_NE(bakery, nullptr);
    ASSERT_EQ(bakery->childCount(), 0);

    PressNode(QStringLiteral("MG1"));
    QTest::mouseClick(Editor().cmdNewPLU, Qt::LeftButton);
    TypeInto(Editor().txtPluNo, QStringLiteral("14"));
    TypeInto(Editor().txtPluName, QStringLiteral("Pear"));
    QTest::mouseClick(Editor().cmdSavePLU, Qt::LeftButton);
    ASSERT_TRUE(PluNumbers().contains(14)) << Shown();
    EXPECT_EQ(window->storeTree()->findByKey(QStringLiteral("MG1")), fruit);
    EXPECT_EQ(SelectedKey(), QStringLiteral("MG1"));
    EXPECT_EQ(window->pluWorkspace()->selectedPluNumbers(), QList<int>{14});

    Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (3, 2, 'Rye', -1)"));
    window->pluWorkspace()->LoadMGProperties();
    PressNode(QStringLiteral("Dept2"));
    window->pluWorkspace()->setCurrentMainGroup(3);
    QTest::mouseClick(Editor().cmdNewPLU, Qt::LeftButton);
    TypeInto(Editor().txtPluNo, QStringLiteral("40"));
    TypeInto(Editor().txtPluName, QStringLiteral("Rye bread"));
    QTest::mouseClick(Editor().cmdSavePLU, Qt::LeftButton);
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT PLU_MG FROM PLU WHERE PLU_No=40")).toInt(), 3) << Shown();
    QTreeWidgetItem* rye = window->storeTree()->findByKey(QStringLiteral("MG3"));
    ASSERT_NE(rye, nullptr);
    EXPECT_EQ(rye->parent(), bakery);
    EXPECT_EQ(rye->text(0), QStringLiteral("Rye"));
    EXPECT_EQ(window->storeTree()->findByKey(QStringLiteral("MG1")), fruit);
    EXPECT_EQ(SelectedKey(), QStringLiteral("Dept2"));
    EXPECT_EQ(window->pluWorkspace()->selectedPluNumbers(), QList<int>{40});
}

} // namespace
} // namespace zd::desk::e2e
