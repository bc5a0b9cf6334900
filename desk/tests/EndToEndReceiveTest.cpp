// Reading PLUs back from simulated scales through the main window, with the
// real picker, data-exchange class and driver: the received-PLU window lists
// what the scales hold, marks what differs from PLU, and applies it.
#include "EndToEndFixture.h"

#include "common/PluPageModel.h"
#include "desk/main/CommandIds.h"
#include "desk/main/MainWindow.h"
#include "desk/receive/MainWindowReceiving.h"
#include "scaledialogs/KitScalePicker.h"
#include "scaledialogs/ScalePicker.h"
#include "platform/inifile.h"

#include <QComboBox>
#include <QTreeWidget>

#include <map>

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
    // Picks the one scale "a" for the copy.
    struct OnePicker : kitlib::ScalePicker {
        QStringList PickScales(std::optional<int>, bool) override { return {QStringLiteral("a")}; }
    } onePicker;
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
    // The filters now offer both scales, and the list shows what was read
    // without a Reset.
    EXPECT_EQ(form->scaleFilter()->count(), 3);
    EXPECT_EQ(form->gridModel().recordCount(), 4);

    EXPECT_TRUE(form->ImportRecScalePLUToPLUtbl());
    EXPECT_EQ(PluNumbers(), (QList<int>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 2")).toDouble(), 2.5);
    // The applied PLUs carry records built from their rows: what the scales hold.
    EXPECT_EQ(Record(2), dearerTwo.toUpper());
    EXPECT_EQ(Record(3), three.toUpper());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(PLU_Compare) FROM RC_PLU")).toInt(), 0);
}

// Three scales answer what no PLU record can be taken for, and a fourth does
// not answer at all: only the whole records are stored, the others are named
// in one message and the daily log, and Import writes no PLU 0, no price that
// is missing and no department or main group 0.
TEST_F(EndToEndReceiveTest, RecordsThatCannotBeDecodedWholeAreNamedAndNotStored)
{
    const int sect = AddSection(QStringLiteral("Counter"), {1});
    for (int n : {233, 234, 235, 236})
        AddScale(n, sect);
    StartScales({233, 234, 235}); // 236 stays silent
    for (int plu : {1, 5})
        AddPlu(plu, 1, plu + 0.25);
    BuildRecords();
    const QString one = Record(1);
    const QString five = Record(5);
    // The master has PLU 1 at another price: the read marks it.
    Exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = 5"));
    Exec(QStringLiteral("UPDATE PLU SET PLU_UPrice = 9, KVZBinData = '' WHERE PLU_No = 1"));
    // The key is no BCD number.
    const QString notBcd = QStringLiteral("0A0B0C0D") + one.mid(8);
    // The key is BCD, but no PLU number; the scale's own records beside it
    // are passed over without a word.
    const QString sevenFigures = QStringLiteral("01000000") + one.mid(8);
    const QString scalesOwn = QStringLiteral("00999998") + one.mid(8);
    // The six header bytes only.
    const QString headerOnly = QStringLiteral("000000080006");
    // A record of the right length whose data bytes are all FF.
    const QString allFF = QStringLiteral("00000009") + one.mid(8, 4) + QString(one.size() - 12, u'F');
    // PLU 5 whose price bytes (after the five status bytes) are FF.
    QString noPrice = five;
    noPrice.replace(22, 8, QStringLiteral("FFFFFFFF"));
    ASSERT_TRUE(sim.preloadHex(233, 0x25, Records({one, notBcd, sevenFigures, scalesOwn})));
    ASSERT_TRUE(sim.preloadHex(234, 0x25, Records({headerOnly})));
    ASSERT_TRUE(sim.preloadHex(235, 0x25, Records({allFF, noPrice})));

    OpenWindow();
    window->Execute(cmd::ReceivePLU);
    frmReceivePLUData* form = receiving->receivedWindow();
    ASSERT_NE(form, nullptr);
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    MessageBoxes::clearHistory();
    form->ReceivePLU();
    ASSERT_EQ(picker.accepted, 1) << Shown();

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GROUP_CONCAT(SC_IP || '|' || PLU_No) FROM RC_PLU")).toString(),
              QStringLiteral("127.0.0.233|1"))
        << Shown();
    // One message names each refused record by scale and position.
    const QString shown = QString::fromStdString(Shown());
    EXPECT_TRUE(shown.contains(QStringLiteral("5 received record(s)"))) << shown.toStdString();
    // The scale gives its records in the order of their keys.
    for (const char* line : {"scale 127.0.0.233:2233, record 3 (key 01000000)", "scale 127.0.0.233:2233, record 4",
                             "scale 127.0.0.234:2234, record 1",
                             "scale 127.0.0.235:2235, record 1 (PLU 5)", "scale 127.0.0.235:2235, record 2"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(line))) << line << "\n" << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("no BCD number")));
    EXPECT_TRUE(shown.contains(QStringLiteral("\"1000000\" is outside 1-999999"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("scale 127.0.0.233:2233, record 2"))) << shown.toStdString();
    // A key that is no PLU number is shown as it came, and a field by its
    // name rather than by the routine that read it.
    EXPECT_TRUE(shown.contains(QStringLiteral("record 4 (key 0A0B0C0D)"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("field PLU_UPRICE: "))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("CVSBinData"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("the price is missing"))) << shown.toStdString();
    // What was read shows at once.
    EXPECT_EQ(form->gridModel().recordCount(), 1);
    // The silent scale is named in the exchange's outcome; the others were read.
    zoltlink::FrmResult* result = zoltlink::LinkContext::current().resultWindow.data();
    ASSERT_NE(result, nullptr);
    result->refresh();
    std::map<QString, QString> outcomes;
    for (const auto& row : result->driverRows())
        outcomes[row[1]] = row[6];
    EXPECT_EQ(outcomes, (std::map<QString, QString>{{"127.0.0.233", "Done"},
                                                     {"127.0.0.234", "Done"},
                                                     {"127.0.0.235", "Done"},
                                                     {"127.0.0.236", "No connection"}}));

    // Import writes the one good PLU and makes no department or group 0.
    MessageBoxes::clearHistory();
    EXPECT_TRUE(form->ImportRecScalePLUToPLUtbl());
    EXPECT_EQ(PluNumbers(), (QList<int>{1})) << Shown();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 1")).toDouble(), 1.25);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MG WHERE MG_No = 0")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DP_No = 0")).toInt(), 0);
    EXPECT_EQ(Record(1), one.toUpper());
}

// Rows that reached RC_PLU before the read refused them (or were put there
// by hand) are checked again by Import and the copy: none of them enters PLU.
TEST_F(EndToEndReceiveTest, ImportAndCopyLeaveOutRowsNoRecordCanCarry)
{
    OpenWindow();
    window->Execute(cmd::ReceivePLU);
    frmReceivePLUData* form = receiving->receivedWindow();
    ASSERT_NE(form, nullptr);
    Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES ('9', 1, 'a', 1, 1)"));
    Exec(QStringLiteral("INSERT INTO RC_PLU (SC_IP, PLU_No, PLU_MG, PLU_UPrice, PLU_Compare) VALUES "
                        "('a', 0, 1, 1, 1), ('a', 8, 0, 0, 1), ('a', 5, 1, NULL, 1), ('a', 6, 1, -2, 1), "
                        "('a', 7, 1, 3.5, 1)"));
    MessageBoxes::clearHistory();
    EXPECT_TRUE(form->ImportRecScalePLUToPLUtbl());
    EXPECT_EQ(PluNumbers(), (QList<int>{7}));
    const QString shown = QString::fromStdString(Shown());
    for (const char* plu : {"PLU 0 of scale a", "PLU 8 of scale a", "PLU 5 of scale a", "PLU 6 of scale a"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(plu))) << plu << "\n" << shown.toStdString();
    // The refused rows keep their marks.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(PLU_Compare) FROM RC_PLU")).toInt(), 4);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MG WHERE MG_No = 0")).toInt(), 0);

    // A copy of type 0 would replace PLU by rows of which some cannot be
    // taken: it changes nothing and says so.
    form->close();
    receiving->picker = &onePicker;
    window->Execute(cmd::ReceivePLU);
    form = receiving->receivedWindow();
    MessageBoxes::clearHistory();
    EXPECT_FALSE(form->UpdateReceivedPLUToPLU(0));
    EXPECT_EQ(PluNumbers(), (QList<int>{7}));
    EXPECT_TRUE(QString::fromStdString(Shown()).contains(QStringLiteral("left as it was"))) << Shown();
    // Type 2 takes the good row and names the others.
    MessageBoxes::clearHistory();
    Exec(QStringLiteral("UPDATE RC_PLU SET PLU_UPrice = 4 WHERE PLU_No = 7"));
    EXPECT_TRUE(form->UpdateReceivedPLUToPLU(2));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 7")).toDouble(), 4);
    EXPECT_EQ(PluNumbers(), (QList<int>{7}));
    EXPECT_TRUE(QString::fromStdString(Shown()).contains(QStringLiteral("PLU 8 of scale a"))) << Shown();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DP_No = 0")).toInt(), 0);
}

} // namespace
} // namespace zd::desk::e2e
