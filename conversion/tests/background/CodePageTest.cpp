// Host files are read in the shop's code page (AnsiCodePage of
// "Zoltdesk.INI") from the first line of the first import of a process, and
// a change of the setting counts from the next import.
#include "conversion/library/ZoltPLUConvert.h"
#include "conversion/tests/MorphFixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::ZoltPLUConvert;

// Texts as the shop's host writes them, byte for byte.
const QByteArray kMilk1251("1|\xCC\xEE\xEB\xEE\xEA\xEE\r\n2|\xD1\xFB\xF0\r\n");   // Молоко, Сыр in windows-1251
const QByteArray kSoup1250("3|\xAFurek\r\n");                                      // Żurek in windows-1250

class HostCodePage : public MorphTest {
protected:
    void SetUp() override
    {
        MorphTest::SetUp();
        UseNumberNameLines();
        SetCodePage("windows-1251");
    }

    void TearDown() override
    {
        // The code page of this process, as the other tests' roots have it.
        zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252"));
        MorphTest::TearDown();
    }

    void SetCodePage(const char* name)
    {
        ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("AnsiCodePage"),
                                         QString::fromLatin1(name)));
    }

    QString WriteBytes(const QString& name, const QByteArray& bytes, bool append = false)
    {
        const QString path = root.file(QStringLiteral("CSV/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // The background build in a process of its own, as the task starts it:
    // nothing has chosen a code page before its first import.
    void ImportInFreshProcess(const QString& file)
    {
        db.close();
        QProcess peer;
        peer.setProcessChannelMode(QProcess::ForwardedChannels);
        peer.start(QStringLiteral(IMPORT_PEER), {root.path(), file});
        ASSERT_TRUE(peer.waitForStarted());
        ASSERT_TRUE(peer.waitForFinished(120000));
        EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer.exitCode(), 0);
        ASSERT_TRUE(db.open(root.mainDb()));
    }

    QString ErrorLogs()
    {
        QString text;
        const QDir logs(root.file(QStringLiteral("bin/log")));
        for (const QString& name : logs.entryList({QStringLiteral("ConvertDLLBGD_Error*")}, QDir::Files)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }

    int Pointer() { return Key("Global", "FileLineFlag").toInt(); }
};

TEST_F(HostCodePage, TheFirstImportOfAProcessReadsAWindows1251File)
{
    ImportInFreshProcess(WriteBytes(QStringLiteral("update.txt"), kMilk1251));
    EXPECT_EQ(PluText(1, "PLU_Commodity"), QStringLiteral("\u041C\u043E\u043B\u043E\u043A\u043E"));
    EXPECT_EQ(PluText(2, "PLU_Commodity"), QStringLiteral("\u0421\u044B\u0440"));
    EXPECT_EQ(Pointer(), 3);
    EXPECT_EQ(ErrorLogs(), QString());
    // The scale record carries the name in the scales' code page.
    EXPECT_TRUE(PluText(1, "KVZBinData").contains(QStringLiteral("CCEEEBEEEAEE"))) << PluText(1, "KVZBinData").toStdString();
}

// A UTF-8 file is taken as UTF-8; its Cyrillic name fits the shop's code page
// and is stored, so the pointer passes a line that went in, not one that was
// refused for a code page nobody chose.
TEST_F(HostCodePage, AUtf8NameThatTheShopsCodePageHoldsIsStoredBeforeThePointerPassesIt)
{
    ImportInFreshProcess(WriteBytes(QStringLiteral("update.txt"), QStringLiteral("4|\u041A\u0435\u0444\u0438\u0440\r\n").toUtf8()));
    EXPECT_EQ(PluText(4, "PLU_Commodity"), QStringLiteral("\u041A\u0435\u0444\u0438\u0440"));
    EXPECT_EQ(Pointer(), 2);
    EXPECT_FALSE(ErrorLogs().contains(QStringLiteral("lacks"))) << ErrorLogs().toStdString();
}

// Within one process the setting is read again for every import.
TEST_F(HostCodePage, AChangedSettingCountsFromTheNextImport)
{
    const QString file = WriteBytes(QStringLiteral("update.txt"), kMilk1251);
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(PluText(1, "PLU_Commodity"), QStringLiteral("\u041C\u043E\u043B\u043E\u043A\u043E"));

    SetCodePage("windows-1250");
    WriteBytes(QStringLiteral("update.txt"), kSoup1250, true);
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(ZoltPLUConvert::LastImport().lines, 1);
    EXPECT_EQ(PluText(3, "PLU_Commodity"), QStringLiteral("\u017Burek"));
    EXPECT_EQ(ZoltPLUConvert::LastImport().refused, 0);
}

} // namespace
