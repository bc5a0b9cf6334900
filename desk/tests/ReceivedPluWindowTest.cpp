// The received-PLU window as the user works it: opened by command 143, the
// list paged with its two row colours, filtered, read from scales, the
// marked rows applied, exported, printed and closed; and the main window's
// two PLU file imports (630, 633).
#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/LogText.h"

#include "common/GridLayout.h"
#include "common/PluPageModel.h"
#include "desk/main/CommandIds.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/receive/MainWindowReceiving.h"
#include "scaledialogs/KitScalePicker.h"
#include "scaledialogs/ScalePicker.h"
#include "exchange/link/KVZTCP.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace zd::desk::mwtest {
namespace {

class Picker : public kitlib::ScalePicker {
public:
    QStringList answer;
    std::vector<bool> multi;
    QStringList PickScales(std::optional<int> deptId, bool multiSelect) override
    {
        EXPECT_EQ(deptId, std::optional<int>(-1));
        multi.push_back(multiSelect);
        return answer;
    }
};

class ReceivedWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        setIni(QStringLiteral("Setting"), QStringLiteral("PLUPageSize"), QStringLiteral("2"));
        // The received prices carry cents: the scales take two decimals.
        setIni(QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
        startProgram();
        db::Database& db = mainDb();
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_Dest, SC_MODEL_ID) "
                                           "VALUES ('1', 1, '192.168.0.12', 1, 'Counter', 1), "
                                           "('2', 1, '192.168.0.13', 1, 'Back', 1)")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (10, 1, 'Cheese')")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_LBFormat1, PLU_BarFormat, "
                                           "PLU_EANData) VALUES (3, 10, 1, 1, 1, '21000000000001')")));
        // Five received rows; PLU 3 differs from the master (marked).
        for (int plu = 1; plu <= 5; ++plu) {
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO RC_PLU (SC_IP, PLU_No, PLU_MG, PLU_UPrice, PLU_LBFormat1, "
                                               "PLU_BarFormat, PLU_EANData, PLU_Compare) VALUES (?, ?, 10, ?, 1, 1, "
                                               "'21000000000001', ?)"),
                                {plu <= 3 ? QStringLiteral("192.168.0.12") : QStringLiteral("192.168.0.13"), plu,
                                 plu * 1.5, plu == 3 ? 1 : 0}));
        }
        MainWindow& w = openWindow();
        receiving = MainWindowReceiving::find(w);
        ASSERT_NE(receiving, nullptr);
        receiving->picker = &picker;
        receiving->readPlus = [this](const QString& list, bool clear) { reads.emplace_back(list, clear); };
        receiving->startProgram = [this](const QString& path) {
            started << path;
            return false;
        };
        w.Execute(cmd::ReceivePLU);
        form = receiving->receivedWindow();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
    }

    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void click(const char* name)
    {
        QPushButton* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QList<qint64> shownPlus()
    {
        QList<qint64> out;
        for (int r = 0; r < form->gridModel().recordCount(); ++r)
            out << form->gridModel().pluNoAt(r);
        return out;
    }

    Picker picker;
    MainWindowReceiving* receiving = nullptr;
    frmReceivePLUData* form = nullptr;
    std::vector<std::pair<QString, bool>> reads;
    QStringList started;
};

TEST_F(ReceivedWindow, PagesThroughTheRowsWithTheirColours)
{
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Received PLUs"));
    EXPECT_EQ(form->pageNo(), 1);
    EXPECT_EQ(form->pageCount(), 3);
    EXPECT_EQ(shownPlus(), (QList<qint64>{1, 2}));
    // Every second row of a page light blue.
    EXPECT_FALSE(form->gridModel().recordColor(0).isValid());
    EXPECT_EQ(form->gridModel().recordColor(1), PluPageModel::oddRowColor());

    click("cmdNext");
    EXPECT_EQ(form->pageNo(), 2);
    EXPECT_EQ(shownPlus(), (QList<qint64>{3, 4}));
    // The marked PLU light yellow, wherever it stands.
    EXPECT_EQ(form->gridModel().recordColor(0), PluPageModel::comparedRowColor());
    EXPECT_TRUE(button("cmdPrevious")->isEnabled());
    click("cmdLastPage");
    EXPECT_EQ(form->pageNo(), 3);
    EXPECT_FALSE(button("cmdNext")->isEnabled());
    click("cmdFirstPage");
    EXPECT_EQ(form->pageNo(), 1);
    EXPECT_FALSE(button("cmdPrevious")->isEnabled());
}

TEST_F(ReceivedWindow, FiltersByScaleAndMainGroup)
{
    const int allPages = form->pageCount();
    const QList<qint64> firstPage = shownPlus();
    EXPECT_EQ(form->scaleFilter()->count(), 3);
    EXPECT_EQ(form->mainGroupFilter()->itemText(1), QStringLiteral("10: Cheese"));
    // "All" reads as words of the language table, not as a code.
    EXPECT_EQ(form->scaleFilter()->itemText(0), QStringLiteral("All scales"));
    EXPECT_EQ(form->mainGroupFilter()->itemText(0), QStringLiteral("All main groups"));
    form->scaleFilter()->setCurrentIndex(2);
    click("cmdSelectReset");
    EXPECT_EQ(shownPlus(), (QList<qint64>{4, 5}));
    EXPECT_EQ(form->pageCount(), 1);
    // Enter in the filters runs Reset.
    form->scaleFilter()->setCurrentIndex(1);
    form->scaleFilter()->setFocus();
    QTest::keyClick(form->scaleFilter(), Qt::Key_Return);
    EXPECT_EQ(shownPlus(), (QList<qint64>{1, 2}));
    EXPECT_EQ(form->pageCount(), 2);
    // Back to all scales: every row again.
    form->scaleFilter()->setCurrentIndex(0);
    click("cmdSelectReset");
    EXPECT_EQ(form->pageCount(), allPages);
    EXPECT_EQ(shownPlus(), firstPage);
}

TEST_F(ReceivedWindow, TheSuitesPickerOpensOverTheReceivedWindow)
{
    kitlib::KitScalePicker* own = receiving->kitPicker();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->parent(), form);
    form->hide();
    // Without it, over the main window.
    EXPECT_NE(qobject_cast<MainWindow*>(receiving->kitPicker()->parent()), nullptr);
}

// The pickers that Receive and Export open from a freshly opened window are
// that window's own: a picker owned by the main window would bring the
// main window up in front of the received PLUs.
TEST_F(ReceivedWindow, ThePickersOfReceiveAndExportOpenOverTheReceivedWindow)
{
    receiving->picker = nullptr;
    receiving->saveFileName = [](const QString&) { return QString(); };
    form->close();
    // The scales of this root are data, never pinged.
    receiving->kitPicker()->setProbeProgram(QStringLiteral(DESK_FAKE_PROBE));
    m_window->Execute(cmd::ReceivePLU);
    form = receiving->receivedWindow();
    ASSERT_NE(form, nullptr);
    for (const char* button : {"cmdReceivePLU", "cmdExportCSV"}) {
        QWidget* owner = nullptr;
        bool seen = false;
        zd::test::whenModal<QDialog>([&](QDialog* d) {
            seen = d->objectName() == QLatin1String("frmScaleSelect");
            owner = d->parentWidget();
            d->reject();
        });
        click(button);
        EXPECT_TRUE(seen) << button;
        EXPECT_EQ(owner, form) << button;
        EXPECT_TRUE(form->isVisible()) << button;
    }
    EXPECT_TRUE(reads.empty()) << "a cancelled picker reads nothing";
}

TEST_F(ReceivedWindow, ReceiveReadsThePickedScalesAndAsksWhetherToClear)
{
    picker.answer = {QStringLiteral("192.168.0.12"), QStringLiteral("192.168.0.13")};
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    click("cmdReceivePLU");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].first, QStringLiteral("192.168.0.12,2012\r\n192.168.0.13,2013\r\n"));
    EXPECT_TRUE(reads[0].second);
    EXPECT_EQ(picker.multi, std::vector<bool>{true});

    // Cancelling the picker reads nothing.
    picker.answer.clear();
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    click("cmdReceivePLU");
    EXPECT_EQ(reads.size(), 1u);
}

TEST_F(ReceivedWindow, ImportAppliesTheMarkedRows)
{
    click("cmdImport");
    EXPECT_DOUBLE_EQ(mainDb().scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 3")).toDouble(), 4.5);
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT SUM(PLU_Compare) FROM RC_PLU")).toInt(), 0);
}

// A marked row no scale record can carry is named in the box and keeps its
// mark; the master row keeps its price. The copy of type 0 then changes
// nothing and says so, and type 2 takes the good rows and names the others.
TEST_F(ReceivedWindow, ImportAndCopyNameTheRowsTheyRefuse)
{
    db::Database& db = mainDb();
    auto pluPrices = [&db] {
        return db.scalar(QStringLiteral("SELECT group_concat(PLU_No || '=' || PLU_UPrice, ' ') FROM "
                                        "(SELECT * FROM PLU ORDER BY PLU_No)"))
            .toString()
            .toStdString();
    };
    // The price and use-by apply: PLU 3 is in PLU, its received price is not a price.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE RC_PLU SET PLU_UPrice = -4.5 WHERE PLU_No = 3")));
    MessageBoxes::clearHistory();
    click("cmdImport");
    EXPECT_EQ(pluPrices(), "3=1.0");
    QString box = lastMessage();
    EXPECT_TRUE(box.contains(QStringLiteral("1 received PLU(s) were not applied"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("PLU 3 of scale 192.168.0.12: PLU_UPrice"))) << box.toStdString();
    EXPECT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PLU_Compare FROM RC_PLU WHERE PLU_No = 3")).toInt(), 1);
    EXPECT_TRUE(test::LogFileText(program().log.filePath(Clock::today()))
                    .contains(QStringLiteral("Received PLU not applied: PLU 3 of scale 192.168.0.12")));

    // The copy of the first scale's PLUs 1-3, of which PLU 3 cannot be taken.
    picker.answer = {QStringLiteral("192.168.0.12")};
    MessageBoxes::clearHistory();
    click("cmdUpdateToPLU");
    EXPECT_EQ(pluPrices(), "3=1.0");
    box = lastMessage();
    EXPECT_TRUE(box.contains(QStringLiteral("The PLU table was left as it was: copy type 0 replaces it with all of "
                                            "the scale's PLUs, and 1 of them cannot be taken.")))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("PLU 3 of scale 192.168.0.12"))) << box.toStdString();
    EXPECT_EQ(MessageBoxes::history().size(), 1);

    program().settings.setImportType = 2;
    MessageBoxes::clearHistory();
    click("cmdUpdateToPLU");
    EXPECT_EQ(pluPrices(), "1=1.5 2=3.0 3=1.0");
    box = lastMessage();
    EXPECT_FALSE(box.contains(QStringLiteral("left as it was"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("PLU 3 of scale 192.168.0.12"))) << box.toStdString();
}

TEST_F(ReceivedWindow, ExportWritesTheChosenScalesRows)
{
    picker.answer = {QStringLiteral("192.168.0.13")};
    const QString file = m_root.file(QStringLiteral("export.csv"));
    QString proposed;
    receiving->saveFileName = [&](const QString& p) {
        proposed = p;
        return file;
    };
    // The window asks its side for the dialog when it is made.
    form->close();
    m_window->Execute(cmd::ReceivePLU);
    form = receiving->receivedWindow();
    click("cmdExportCSV");
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("PLU192.168.0.13_")));
    EXPECT_EQ(picker.multi, std::vector<bool>{false});
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll().count('\n'), 3);
}

TEST_F(ReceivedWindow, OpensWholeWithTabInReadingOrderAndEscCloses)
{
    QApplication::processEvents();
    EXPECT_EQ(zd::test::layoutFaults(form).join(u'\n').toStdString(), "");
    EXPECT_EQ(zd::test::tabOrderBreak(form).toStdString(), "");
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// Selecting a row selects every column; the headings of the PLU list and of
// the received list read the same as before, none cut or shifted, also
// under a column layout saved while selected headings were bold.
TEST_F(ReceivedWindow, HeadingsReadTheSameWithARowSelected)
{
    QTableView bold;
    QStandardItemModel columns(0, program().fieldTable.size());
    bold.setModel(&columns);
    bold.horizontalHeader()->setHighlightSections(true);
    const QString layout = GridLayout::layoutText(bold.horizontalHeader());
    ASSERT_FALSE(layout.isEmpty());
    m_window->close();
    setIni(QStringLiteral("Setting"), QStringLiteral("PLUList"), layout);
    m_window.reset();
    m_startup.reset();
    openWindow();
    receiving = MainWindowReceiving::find(*m_window);
    ASSERT_NE(receiving, nullptr);
    receiving->picker = &picker;
    m_window->Execute(cmd::ReceivePLU);
    form = receiving->receivedWindow();
    ASSERT_NE(form, nullptr);

    m_window->resize(1024, 768);
    m_window->pluWorkspace()->ListNodePLUs(QStringLiteral("Root"));
    auto* list = qobject_cast<QTableView*>(m_window->pluWorkspace()->pluGrid());
    ASSERT_NE(list, nullptr);
    const QTableView* received = form->findChild<QTableView*>(QStringLiteral("wndRevPLU"));
    ASSERT_NE(received, nullptr);
    for (QTableView* grid : {list, const_cast<QTableView*>(received)}) {
        const std::string name = grid->objectName().toStdString();
        QApplication::processEvents();
        ASSERT_GT(grid->model()->rowCount(), 0) << name;
        grid->clearSelection();
        QApplication::processEvents();
        const QImage before = grid->horizontalHeader()->grab().toImage();
        grid->selectRow(0);
        QApplication::processEvents();
        ASSERT_TRUE(grid->selectionModel()->isRowSelected(0, QModelIndex())) << name;
        EXPECT_TRUE(grid->horizontalHeader()->grab().toImage() == before) << name;
    }
}

TEST_F(ReceivedWindow, PrintAndExit)
{
    click("cmdPrint");
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].endsWith(QStringLiteral("/bin/Itemlister")));
    EXPECT_TRUE(lastMessage().contains(u"Itemlister"));
    click("cmdExit");
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ReceivedWindow, TheMainWindowsFileImports)
{
    const QString csv = m_root.file(QStringLiteral("plus.csv"));
    ASSERT_TRUE(test::writeFile(csv, "PLU_No,PLU_MG,PLU_UPrice,PLU_LBFormat1,PLU_BarFormat,PLU_EANData\r\n"
                                     "7,10,7.5,1,1,'21000000000001'\r\n"));
    QStringList filters;
    receiving->openFileName = [&](const QString& filter) {
        filters << filter;
        return csv;
    };
    m_window->Execute(cmd::ImportPLUCsv);
    // Import type 0 (the default): the file's PLUs replace the others.
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString(), QStringLiteral("7"));

    zoltlink::KVZTCP().CreatePLUData(QStringLiteral("ALL"));
    QString record = mainDb().scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 7")).toString();
    const QString dat = m_root.file(QStringLiteral("plus.dat"));
    QFile datFile(dat);
    ASSERT_TRUE(datFile.open(QIODevice::WriteOnly));
    datFile.write(record.replace(QStringLiteral("00000007"), QStringLiteral("00000008")).toLatin1() + "\n");
    datFile.close();
    receiving->openFileName = [&](const QString& filter) {
        filters << filter;
        return dat;
    };
    m_window->Execute(cmd::ImportPLUDat);
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString(), QStringLiteral("8"));
    EXPECT_EQ(filters, QStringList({"CSV (*.csv)|*.csv", "dat (*.dat)|*.dat|All File (*.*)|*.*"}));

    // A cancelled dialog imports nothing.
    receiving->openFileName = [](const QString&) { return QString(); };
    m_window->Execute(cmd::ImportPLUDat);
    EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString(), QStringLiteral("8"));
}

// A PLU file with lines that cannot be taken: with import type 0 nothing
// changes and the box lists each refused line once, by its line number;
// with type 2 the good lines are stored, and the box says so and lists the
// others. Each refused line is in the daily log as well.
TEST_F(ReceivedWindow, TheCsvImportListsTheLinesItRefuses)
{
    const QString csv = m_root.file(QStringLiteral("hostile.csv"));
    ASSERT_TRUE(test::writeFile(csv, "PLU_No,PLU_MG,PLU_UPrice,PLU_LBFormat1,PLU_BarFormat,PLU_EANData,PLU_Commodity\r\n"
                                     "7,10,7.5,1,1,'21000000000001','Good'\r\n"
                                     "8,10,1,1,1,'21000000000001','" + QByteArray(1000, 'x') + "'\r\n"
                                     "9,10,1,1,1,'21000000000001','" + QByteArray(70000, 'y') + "'\r\n"));
    receiving->openFileName = [&](const QString&) { return csv; };
    auto plus = [this] {
        return mainDb().scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM (SELECT PLU_No FROM PLU ORDER BY PLU_No)"))
            .toString()
            .toStdString();
    };

    MessageBoxes::clearHistory();
    m_window->Execute(cmd::ImportPLUCsv);
    EXPECT_EQ(plus(), "3");
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    QString box = lastMessage();
    EXPECT_TRUE(box.contains(QStringLiteral("Nothing was changed"))) << box.toStdString();
    EXPECT_EQ(box.count(QStringLiteral("Line 3")), 1) << box.toStdString();
    EXPECT_EQ(box.count(QStringLiteral("Line 4 has")), 1) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("PLU_Commodity"))) << box.toStdString();
    EXPECT_LT(box.size(), 3000);

    program().settings.setImportType = 2;
    MessageBoxes::clearHistory();
    m_window->Execute(cmd::ImportPLUCsv);
    EXPECT_EQ(plus(), "3,7");
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    box = lastMessage();
    EXPECT_TRUE(box.startsWith(QStringLiteral("The PLUs were imported."))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("2 line(s) of the file were not imported"))) << box.toStdString();
    EXPECT_EQ(box.count(QStringLiteral("Line 3")), 1) << box.toStdString();
    EXPECT_EQ(box.count(QStringLiteral("Line 4 has")), 1) << box.toStdString();
    const QString log = test::LogFileText(program().log.filePath(Clock::today()));
    EXPECT_TRUE(log.contains(QStringLiteral("Line 3"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Line 4 has"))) << log.toStdString();
}

// The file of the user who left the price column out: no PLU is stored
// without a price, whichever the import type, and the box names the line
// instead of saying the PLUs were imported.
TEST_F(ReceivedWindow, ACsvWithoutPricesStoresNoPluWithoutOne)
{
    const QString csv = m_root.file(QStringLiteral("names.csv"));
    ASSERT_TRUE(test::writeFile(csv, "PLU_No,PLU_MG,PLU_Commodity\r\n5,1,'Fish'\r\n"));
    receiving->openFileName = [&](const QString&) { return csv; };
    const QString before = mainDb().scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString();
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        program().settings.setImportType = static_cast<qint16>(type);
        MessageBoxes::clearHistory();
        m_window->Execute(cmd::ImportPLUCsv);
        EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString(), before);
        EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_UPrice IS NULL")).toInt(), 0);
        ASSERT_EQ(MessageBoxes::history().size(), 1);
        const QString box = lastMessage();
        EXPECT_FALSE(box.contains(QStringLiteral("The PLUs were imported."))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("Line 2 (PLU 5), column PLU_UPrice"))) << box.toStdString();
    }
}

} // namespace
} // namespace zd::desk::mwtest
