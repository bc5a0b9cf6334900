// Send and receive end to end: the shared scale picker (with the Kitlib
// tests' stand-in reachability test), the data-exchange class and the real
// driver against simulated scales on 127.0.0.N.
#include "ScaleSimulator.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "keylayouts/tests/WindowFixture.h"
#include "platform/clock.h"
#include "scaledialogs/tests/PickerDriver.h"
#include "tests/support/LogText.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace padmaptest;
using zd::kitlib::test::PickerDriver;

QString Ip(int n)
{
    return QString::fromStdString(scalesim::ScaleSimulator::address(n));
}

class SendReceive : public WindowTest {
public:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(runtime.isValid());
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // A scale that does not answer fails in well under a minute.
        qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
        ASSERT_TRUE(root.installProgram(QStringLiteral("KVZ")));
        std::string error;
        ASSERT_TRUE(sim.start({121, 122}, &error)) << error;
        AddLayout(1, 4, 2);
        AddScale(Ip(121), QStringLiteral("1"), 1);
        AddScale(Ip(122), QStringLiteral("2"), 1);
        AddPlu(1234, QStringLiteral("APPLE"));
        AddPlu(77, QStringLiteral("PEAR"));
        AddKey(Ip(121), 5, 1234, QStringLiteral("APPLE"));
        AddKey(Ip(121), 518, 77, QStringLiteral("PEAR"));
        AddKey(Ip(122), 1, 77, QStringLiteral("PEAR"));
        OpenWindow();
        window->probeProgram = QStringLiteral(PADMAP_FAKE_PROBE);
        window->WRFPDM = [this](const QString& list) {
            lists << list;
            zd::zoltlink::KVZTCP().WRFPDM(list);
        };
        window->RDFPDM = [this](const QString& list) {
            lists << list;
            zd::zoltlink::KVZTCP().RDFPDM(list);
        };
    }

    void TearDown() override
    {
        if (zd::zoltlink::LinkContext::current().resultWindow)
            delete zd::zoltlink::LinkContext::current().resultWindow.data();
        sim.stopAll();
        WindowTest::TearDown();
        if (m_savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    QPushButton* Button(const char* name) const
    {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // The editor's log of today, as text.
    QString Log() const
    {
        const QString path = session->log().filePath(zd::Clock::today());
        bool marked = false;
        const QString text = zd::test::LogFileText(path, &marked);
        EXPECT_TRUE(marked || !QFile::exists(path));
        return text;
    }

    QString ListOf(const std::vector<int>& scales) const
    {
        QString list;
        for (int n : scales)
            list += Ip(n) + QLatin1Char(',') + QString::number(2000 + n) + QStringLiteral("\r\n");
        return list;
    }

    QTemporaryDir runtime;
    scalesim::ScaleSimulator sim;
    QStringList lists;

private:
    QByteArray m_savedRuntime;
};

TEST_F(SendReceive, SendWritesTheKeysOfThePickedScalesInOneCall)
{
    PickerDriver picker;
    QTest::mouseClick(Button("cmdSend"), Qt::LeftButton);
    EXPECT_EQ(picker.shown, 1);
    EXPECT_EQ(lists, QStringList({ListOf({121, 122})}));
    EXPECT_EQ(sim.recordsHex(121, 0x41).size(), 2u);
    EXPECT_EQ(sim.recordsHex(122, 0x41).size(), 1u);
    // Sending changes no stored key.
    EXPECT_EQ(Keys(Ip(121)).size(), 2);
}

TEST_F(SendReceive, ACancelledPickerSendsAndReadsNothing)
{
    PickerDriver picker;
    picker.cancel = true;
    QTest::mouseClick(Button("cmdSend"), Qt::LeftButton);
    QTest::mouseClick(Button("cmdReceviePDM"), Qt::LeftButton);
    EXPECT_EQ(picker.shown, 2);
    EXPECT_TRUE(lists.isEmpty());
    EXPECT_TRUE(sim.commands(121).empty());
    EXPECT_EQ(Log(), QString());
}

TEST_F(SendReceive, KeysSentDeletedAndReadBack)
{
    PickerDriver picker;
    QTest::mouseClick(Button("cmdSend"), Qt::LeftButton);
    ASSERT_EQ(sim.recordsHex(121, 0x41).size(), 2u);
    // The keys of the scale shown are deleted here; the other scale stops
    // answering, so its keys must stay as they are.
    Select(Ip(121));
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    QTest::mouseClick(Button("cmdDelAllPDM"), Qt::LeftButton);
    ASSERT_TRUE(Keys(Ip(121)).isEmpty());
    ASSERT_EQ(Captions()[4], QStringLiteral("5"));
    sim.stop(122);

    QTest::mouseClick(Button("cmdReceviePDM"), Qt::LeftButton);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[1], ListOf({121, 122}));
    // Read back with the page and layout key of their numbers and the
    // names of their PLUs; the scale keeps no commodity name.
    EXPECT_EQ(Keys(Ip(121)), QStringList({"5|0|5|1234|0|0|APPLE|0|NULL", "518|2|6|77|0|0|PEAR|0|NULL"}));
    // The scale that did not answer keeps its keys.
    EXPECT_EQ(Keys(Ip(122)), QStringList({"1|0|1|77|0|0|PEAR|0|PEAR"}));
    // The grid of the scale shown was drawn anew from the database.
    EXPECT_EQ(Captions()[4], QStringLiteral("5|APPLE"));
    EXPECT_EQ(Captions()[5], QStringLiteral("6|PEAR"));
    // One line in the editor's log, with the list's line breaks.
    EXPECT_TRUE(Log().endsWith(QStringLiteral("]  g_dllKVZ.RDFPDM ") + ListOf({121, 122}) + QStringLiteral("\r\n")))
        << Log().toStdString();
    EXPECT_EQ(Log().count(QStringLiteral("g_dllKVZ.RDFPDM")), 1);
}

} // namespace
