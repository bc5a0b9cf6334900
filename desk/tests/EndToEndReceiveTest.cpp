// Reading PLUs back from simulated scales through the main window, with the
// real picker, data-exchange class and driver: the received-PLU window lists
// what the scales hold, marks what differs from PLU, and applies it.
#include "EndToEndFixture.h"

#include "common/PluPageModel.h"
#include "desk/main/CommandIds.h"
#include "desk/main/MainWindow.h"
#include "desk/receive/MainWindowReceiving.h"
#include "scaledialogs/KitScalePicker.h"
#include "platform/inifile.h"

#include <QComboBox>
#include <QTreeWidget>

namespace zd::desk::e2e {
namespace {

class EndToEndReceiveTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        ASSERT_TRUE(ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"),
                                     QStringLiteral("2")));
        AddShop();
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (1, 1, 'Fruit', -1)"));
    }
    void TearDown() override
    {
        startup.reset();
        EndToEndTest::TearDown();
    }

    void OpenWindow()
    {
        startup = std::make_unique<Startup>([] { return QStringLiteral("admin"); }, Startup::mainWindowFactory());
        ASSERT_TRUE(startup->Main()) << Shown();
        window = qobject_cast<MainWindow*>(startup->mainWindow());
        ASSERT_NE(window, nullptr);
        receiving = MainWindowReceiving::find(*window);
        ASSERT_NE(receiving, nullptr);
        receiving->kitPicker()->setProbeProgram(QStringLiteral(DESK_FAKE_PROBE));
        MessageBoxes::clearHistory();
    }

    // The record PLU n has with that price, as the scale would hold it.
    QString RecordWithPrice(int plu, double price)
    {
        Exec(QStringLiteral("UPDATE PLU SET PLU_UPrice = ?, KVZBinData = '' WHERE PLU_No = ?"), {price, plu});
        BuildRecords();
        return Record(plu);
    }

    std::unique_ptr<Startup> startup;
    MainWindow* window = nullptr;
    MainWindowReceiving* receiving = nullptr;
    PickerDriver picker;
};

TEST_F(EndToEndReceiveTest, PlusReadFromScalesAreMarkedAndApplied)
{
    const int sect = AddSection(QStringLiteral("Counter"), {1});
    AddScale(231, sect);
    AddScale(232, sect);
    StartScales({231, 232});
    for (int plu : {1, 2, 3})
        AddPlu(plu, 1, plu);
    BuildRecords();
    const QString one = Record(1);
    const QString two = Record(2);
    const QString dearerTwo = RecordWithPrice(2, 2.5);
    RecordWithPrice(2, 2);
    const QString three = Record(3);
    Exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = 3"));
    ASSERT_TRUE(sim.preloadHex(231, 0x25, Records({one, two, three})));
    ASSERT_TRUE(sim.preloadHex(232, 0x25, Records({dearerTwo})));

    OpenWindow();
    window->Execute(cmd::ReceivePLU);
    frmReceivePLUData* form = receiving->receivedWindow();
    ASSERT_NE(form, nullptr);
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    form->ReceivePLU();
    EXPECT_EQ(picker.accepted, 1) << Shown();

    auto marks = [this] {
        std::vector<std::string> out;
        const auto rs = db.query(QStringLiteral("SELECT SC_IP, PLU_No, PLU_UPrice, PLU_Compare FROM RC_PLU "
                                                "ORDER BY SC_IP, PLU_No"));
        for (const QVariantList& row : rs->rows())
            out.push_back(QStringLiteral("%1|%2|%3|%4")
                              .arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString())
                              .toStdString());
        return out;
    };
    EXPECT_EQ(marks(), (std::vector<std::string>{"127.0.0.231|1|1|0", "127.0.0.231|2|2|0", "127.0.0.231|3|3|1",
                                                 "127.0.0.232|2|2.5|1"}))
        << Shown();
    // The filters now offer both scales; the grid shows the list at the next Reset.
    EXPECT_EQ(form->scaleFilter()->count(), 3);
    form->SelectReset();
    EXPECT_EQ(form->gridModel().recordCount(), 4);

    EXPECT_TRUE(form->ImportRecScalePLUToPLUtbl());
    EXPECT_EQ(PluNumbers(), (QList<int>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 2")).toDouble(), 2.5);
    // The applied PLUs carry records built from their rows: what the scales hold.
    EXPECT_EQ(Record(2), dearerTwo.toUpper());
    EXPECT_EQ(Record(3), three.toUpper());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(PLU_Compare) FROM RC_PLU")).toInt(), 0);
}

} // namespace
} // namespace zd::desk::e2e
