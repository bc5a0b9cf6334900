// The sending side with its real parts: the shared scale picker, the
// data-exchange class and the console driver against simulated scales.
// The PLU records are built by the data-exchange class from the rows.
#include "EndToEndFixture.h"

#include "desk/main/CommandIds.h"
#include "scaledialogs/KitScalePicker.h"
#include "desk/send/ScaleSending.h"
#include "exchange/link/KVZTCP.h"
#include "platform/inifile.h"
#include "tests/support/FtpServer.h"

#include <QRegularExpression>

namespace zd::desk::e2e {
namespace {

class EndToEndSendingTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        ASSERT_TRUE(ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"),
                                     QStringLiteral("2")));
        startup = std::make_unique<Startup>([] { return QStringLiteral("admin"); }, Startup::mainWindowFactory());
        ASSERT_TRUE(startup->InitApplication()) << Shown();
        startup->program().setUser(QStringLiteral("admin"), QStringLiteral("test"));
        sending = std::make_unique<ScaleSending>(startup->program(), nullptr);
        ASSERT_NE(sending->kitPicker(), nullptr);
        sending->kitPicker()->setProbeProgram(QStringLiteral(DESK_FAKE_PROBE));
        // Department 1 with main group 1, department 2 with main group 2,
        // all with the store's barcode and label defaults.
        AddShop();
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, BarFormat) VALUES (1, 1, 'Fruit', -1), "
                            "(2, 2, 'Bread', -1)"));
    }
    void TearDown() override
    {
        sending.reset();
        startup.reset();
        EndToEndTest::TearDown();
    }

    std::unique_ptr<Startup> startup;
    std::unique_ptr<ScaleSending> sending;
    PickerDriver picker;
};

TEST_F(EndToEndSendingTest, AnUploadedPluIsOnThePickedScalesAndSyncAndDeleteFollowIt)
{
    const int sect = AddSection(QStringLiteral("Fresh counter"), {1});
    AddScale(201, sect);
    AddScale(202, sect);
    StartScales({201, 202});
    AddPlu(42, 1, 1.99);
    BuildRecords();
    const QString first = Record(42);
    ASSERT_FALSE(first.isEmpty()) << Shown();

    EXPECT_TRUE(sending->UploadPLU(42));
    EXPECT_EQ(picker.accepted, 1);
    ASSERT_FALSE(picker.listed.empty());
    EXPECT_EQ(picker.listed[0], (QStringList{Ip(201), Ip(202)}));
    EXPECT_EQ(OnScale(201), Records({first})) << Shown();
    EXPECT_EQ(OnScale(202), Records({first}));

    // A new price, a new record, and a synchronisation of the main group.
    Exec(QStringLiteral("UPDATE PLU SET PLU_UPrice = 2.49 WHERE PLU_No = 42"));
    BuildRecords();
    const QString second = Record(42);
    ASSERT_NE(second, first);
    EXPECT_TRUE(sending->RunCommand(cmd::SyncPLUPCToScale, NodeSelection::mainGroup(1, 1)));
    EXPECT_EQ(picker.accepted, 2);
    EXPECT_EQ(OnScale(201), Records({second})) << Shown();
    EXPECT_EQ(OnScale(202), Records({second}));

    // The selection panel's delete on the scales, then in the database.
    EXPECT_EQ(sending->AddPlus({42}), 1);
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    EXPECT_TRUE(sending->DelSelectionByScale());
    EXPECT_EQ(picker.accepted, 3);
    EXPECT_TRUE(OnScale(201).empty()) << Shown();
    EXPECT_TRUE(OnScale(202).empty());
    EXPECT_TRUE(PluNumbers().isEmpty());
    EXPECT_TRUE(sending->selection().isEmpty());
}

TEST_F(EndToEndSendingTest, SendByDepartmentReachesTheUsedScalesOfEachPlusSection)
{
    const int fresh = AddSection(QStringLiteral("Fresh counter"), {1});
    const int bakery = AddSection(QStringLiteral("Bakery counter"), {2});
    AddScale(203, fresh);
    AddScale(204, fresh, false);
    AddScale(205, bakery);
    StartScales({203, 204, 205});
    AddPlu(1, 1, 0.99);
    AddPlu(2, 2, 3.50);
    BuildRecords();

    EXPECT_EQ(sending->AddPlus({1, 2}), 2);
    EXPECT_TRUE(sending->SendSelectionByDept());
    EXPECT_EQ(picker.accepted, 0);
    EXPECT_EQ(OnScale(203), Records({Record(1)})) << Shown();
    EXPECT_TRUE(OnScale(204).empty());
    EXPECT_EQ(OnScale(205), Records({Record(2)}));
}

TEST_F(EndToEndSendingTest, TheStoreGoesWholeToPickedScalesAndDeleteAllEmptiesThem)
{
    const int sect = AddSection(QStringLiteral("Everything"), {1, 2});
    AddScale(206, sect);
    StartScales({206});
    AddPlu(1, 1, 0.99);
    AddPlu(2, 2, 3.50);
    BuildRecords();

    EXPECT_TRUE(sending->RunCommand(cmd::SendPLUByScale, NodeSelection::store(1)));
    EXPECT_EQ(OnScale(206), Records({Record(1), Record(2)})) << Shown();

    // Yes to the question before and to the one after the delete.
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    EXPECT_TRUE(sending->RunCommand(cmd::DelAllPLUByScale, NodeSelection::store(1)));
    EXPECT_EQ(picker.accepted, 2);
    EXPECT_TRUE(OnScale(206).empty()) << Shown();
    EXPECT_TRUE(PluNumbers().isEmpty());
}

// A section that holds a driver scale and an RZ7700 scale: the main program's
// upload and synchronisation reach both, the second as CSV files on its FTP
// server.
TEST_F(EndToEndSendingTest, AnUploadReachesTheFtpModelBesideTheDriverScales)
{
    const int sect = AddSection(QStringLiteral("Fresh counter"), {1});
    AddScale(207, sect);
    AddScale(208, sect);
    Exec(QStringLiteral("UPDATE SCALE SET SC_MODEL_ID = 6 WHERE SC_IP = ?"), {Ip(208)});
    StartScales({207});
    test::FtpServer ftp;
    QString error;
    ASSERT_TRUE(ftp.start({Ip(208), 21, QString()}, &error)) << error.toStdString();
    AddPlu(42, 1, 1.99);
    BuildRecords();
    const QString line = db.scalar(QStringLiteral("SELECT RZ7700FTPData FROM PLU WHERE PLU_No = 42")).toString();
    ASSERT_TRUE(line.startsWith(QStringLiteral(",,,42,"))) << line.toStdString() << Shown();

    EXPECT_TRUE(sending->UploadPLU(42));
    EXPECT_EQ(OnScale(207), Records({Record(42)})) << Shown();
    QStringList files = ftp.files();
    ASSERT_EQ(files.size(), 6) << files.join(u' ').toStdString() << Shown();
    const QString csv = files.filter(QRegularExpression(QStringLiteral("^PLU0D208\\.\\d{14}\\.CSV$"))).value(0);
    EXPECT_EQ(ftp.read(QStringLiteral("CSV/") + csv), (line + QStringLiteral("\n\n")).toLatin1());

    // A new price, and a synchronisation of the main group: the driver scale
    // and the FTP scale receive the change; the FTP scale's line is recorded.
    Exec(QStringLiteral("UPDATE PLU SET PLU_UPrice = 2.49 WHERE PLU_No = 42"));
    BuildRecords();
    EXPECT_TRUE(sending->RunCommand(cmd::SyncPLUPCToScale, NodeSelection::mainGroup(1, 1)));
    EXPECT_EQ(OnScale(207), Records({Record(42)})) << Shown();
    const QString changed = db.scalar(QStringLiteral("SELECT RZ7700FTPData FROM PLU WHERE PLU_No = 42")).toString();
    EXPECT_TRUE(changed.contains(QStringLiteral(",249,"))) << changed.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT RZ7700FTPData FROM SCALE_PLUDATA WHERE SC_IP = ? AND PLU_No = 42"),
                        {Ip(208)})
                  .toString(),
              changed);
}

} // namespace
} // namespace zd::desk::e2e
