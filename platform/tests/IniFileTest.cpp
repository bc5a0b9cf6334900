#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;

namespace {
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("Zoltdesk.INI");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(IniFile, ReadsAHandWrittenWindowsFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir,
        "; settings\r\n[Setting]\r\n  Language = 1  \r\nStoreID=\"  7 \"\r\n"
        "[kvztcp]\r\ndolog=True\r\nEmpty=\r\n");
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"setting", "LANGUAGE", "1"},           // any case, blanks around "="
        {"Setting", "StoreID", "  7 "},         // one pair of quotes removed, inside kept
        {"KVZTCP", "DoLog", "True"},
        {"KVZTCP", "Empty", ""},                // present but empty is not the default
        {"KVZTCP", "Missing", "def"},
        {"NoSection", "Language", "def"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini::readString(path, c.section, c.key, "def").toStdString(), c.expected)
            << c.section << "." << c.key;
    EXPECT_EQ(ini::readString(dir.filePath("none.ini"), "Setting", "Language", "x"), "x");
    EXPECT_EQ(ini::readString(path, "KVZTCP", "DoLog", "", 3), "Tr");  // caller's buffer
    EXPECT_EQ(ini::readInt(path, "Setting", "Language", 9), 1);
    EXPECT_EQ(ini::readInt(path, "KVZTCP", "DoLog", 9), 0);
    EXPECT_EQ(ini::readInt(path, "KVZTCP", "Nope", 9), 9);
    EXPECT_EQ(ini::sectionNames(path), QStringList({"Setting", "kvztcp"}));
    EXPECT_EQ(ini::keyNames(path, "SETTING"), QStringList({"Language", "StoreID"}));
}

TEST(IniFile, WriteChangesOnlyItsLine)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "; keep me\r\n[Setting]\r\nLanguage = 1\r\nOther=x\r\n\r\n[PLU]\r\nA=1\r\n");
    ASSERT_TRUE(ini::writeString(path, "SETTING", "language", "2"));
    EXPECT_EQ(readFile(path), QByteArray("; keep me\r\n[Setting]\r\nlanguage=2\r\nOther=x\r\n\r\n[PLU]\r\nA=1\r\n"));
    ASSERT_TRUE(ini::writeString(path, "Setting", "New", "v"));
    EXPECT_EQ(readFile(path), QByteArray("; keep me\r\n[Setting]\r\nlanguage=2\r\nOther=x\r\nNew=v\r\n\r\n[PLU]\r\nA=1\r\n"));
    ASSERT_TRUE(ini::writeString(path, "Export", "NoTitle", "0"));
    EXPECT_TRUE(readFile(path).endsWith("A=1\r\n\r\n[Export]\r\nNoTitle=0\r\n"));
    ASSERT_TRUE(ini::deleteKey(path, "setting", "OTHER"));
    EXPECT_FALSE(readFile(path).contains("Other"));
    ASSERT_TRUE(ini::deleteSection(path, "plu"));
    EXPECT_FALSE(readFile(path).contains("[PLU]"));
}

TEST(IniFile, WriteCreatesAMissingFileAndKeepsAnsiBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    ASSERT_TRUE(ini::writeString(path, "Setting", "Name", QString::fromUtf8("Caf\xC3\xA9")));
    EXPECT_EQ(readFile(path), QByteArray("[Setting]\r\nName=Caf\xE9\r\n"));
    EXPECT_EQ(ini::readString(path, "Setting", "Name"), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_FALSE(ini::writeString(dir.filePath("no/such/dir/x.ini"), "S", "K", "V"));
}
