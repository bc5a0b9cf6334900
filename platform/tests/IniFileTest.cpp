/*
 * Writes small INI files byte by byte, calls the ini functions on them and compares the answers,
 * or the bytes left on disk. Reading has to cope with hand-edited Windows files; writing has to
 * change its own line only, keep the file's encoding and refuse what would not read back the same.
 * The functions take the path on every call, so the file itself is the only state that passes from
 * one call to the next.
 */
#include "platform/inifile.h"
#include "tests/support/child/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;

namespace {
// The file name is fixed, so a second call in the same folder replaces the first file. The QFile
// closes when the function returns, so the bytes are on disk before the caller goes on.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("Zoltdesk.INI");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
// Opened without text mode, so CR LF pairs stay visible to the comparisons.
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
    // A missing file is no error for a read: it gives the default.
    EXPECT_EQ(ini::readString(dir.filePath("none.ini"), "Setting", "Language", "x"), "x");
    // The limit counts a terminating null as a C buffer would, so 3 leaves room for two characters
    // of "True".
    EXPECT_EQ(ini::readString(path, "KVZTCP", "DoLog", "", 3), "Tr");  // caller's buffer
    EXPECT_EQ(ini::readInt(path, "Setting", "Language", 9), 1);
    // A key that exists but holds no number gives 0; the default 9 is only for a key that is
    // missing.
    EXPECT_EQ(ini::readInt(path, "KVZTCP", "DoLog", 9), 0);
    EXPECT_EQ(ini::readInt(path, "KVZTCP", "Nope", 9), 9);
    // Names come in file order and in the file's spelling, whatever case the caller used.
    EXPECT_EQ(ini::sectionNames(path), QStringList({"Setting", "kvztcp"}));
    EXPECT_EQ(ini::keyNames(path, "SETTING"), QStringList({"Language", "StoreID"}));
}

TEST(IniFile, WriteChangesOnlyItsLine)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "; keep me\r\n[Setting]\r\nLanguage = 1\r\nOther=x\r\n\r\n[PLU]\r\nA=1\r\n");
    // The key is found without regard to case, and its line is written anew with the caller's
    // spelling and no blanks around "=". The comment, the blank line and the other section keep
    // their bytes.
    ASSERT_TRUE(ini::writeString(path, "SETTING", "language", "2"));
    EXPECT_EQ(readFile(path), QByteArray("; keep me\r\n[Setting]\r\nlanguage=2\r\nOther=x\r\n\r\n[PLU]\r\nA=1\r\n"));
    // A new key goes after the section's last key and before the blank line, so the gap between
    // sections stays where it was.
    ASSERT_TRUE(ini::writeString(path, "Setting", "New", "v"));
    EXPECT_EQ(readFile(path), QByteArray("; keep me\r\n[Setting]\r\nlanguage=2\r\nOther=x\r\nNew=v\r\n\r\n[PLU]\r\nA=1\r\n"));
    // A new section is put at the end of the file, parted from the one before by a blank line.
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
    // A file made by a write is ANSI with CR LF line ends: the two UTF-8 bytes of the accented
    // letter become the single byte E9.
    EXPECT_EQ(readFile(path), QByteArray("[Setting]\r\nName=Caf\xE9\r\n"));
    EXPECT_EQ(ini::readString(path, "Setting", "Name"), QString::fromUtf8("Caf\xC3\xA9"));
    // Only the file is created, not the folders above it.
    EXPECT_FALSE(ini::writeString(dir.filePath("no/such/dir/x.ini"), "S", "K", "V"));
}

// Each of these would be written as something else than it is: a line break
// starts a key or a section of its own ("English\r\n[KVZTCP]\r\nDoLog=True"
// would switch logging on), "=" or "[" ends a key early, "]" a section.
TEST(IniFile, WriteRefusesWhatCannotBeReadBack)
{
    struct Case { const char* what; QString section; QString key; QString value; };
    const Case cases[] = {
        {"value with CR LF", "Setting", "Language", "English\r\n[KVZTCP]\r\nDoLog=True"},
        {"value with LF", "Setting", "Language", "English\nDoLog=True"},
        {"value with CR", "Setting", "Language", "English\rx"},
        {"key with =", "Setting", "a=b", "1"},
        {"key with [", "Setting", "[KVZTCP", "1"},
        {"key with LF", "Setting", "a\nb", "1"},
        {"section with ]", "Set]ting", "Language", "1"},
        {"section with CR LF", "Setting]\r\n[KVZTCP", "DoLog", "True"},
        {"character outside the code page", "Setting", "Name", QString::fromUtf8("\xD0\x96")},
        {"key outside the code page", "Setting", QString::fromUtf8("\xE6\x97\xA5"), "1"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // DoLog=False is the line that a smuggled line break would override. Each case starts from
        // a fresh copy of this content, so one case cannot hide the effect of another.
        const QByteArray before = "[Setting]\r\nLanguage=Chinese\r\n[KVZTCP]\r\nDoLog=False\r\n";
        const QString path = writeFile(dir, before);
        QString error;
        EXPECT_FALSE(ini::writeString(path, c.section, c.key, c.value, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // A refusal has to come before the file is touched: its bytes must be the same as before,
        // not merely its values.
        EXPECT_EQ(readFile(path), before) << c.what;
        EXPECT_EQ(ini::readString(path, "KVZTCP", "DoLog"), "False") << c.what;
    }
}

TEST(IniFile, AValueInQuotesReadsBackWithThem)
{
    // A read drops one pair of enclosing quotes, so a tool's parameters
    // such as "/tmp/My Files/a.txt" must not lose theirs.
    const QString cases[] = {
        QStringLiteral("\"/tmp/My Files/a.txt\""),
        QStringLiteral("\"a b\" \"c d\""),
        QStringLiteral("'single'"),
        QStringLiteral("\"\""),
        QStringLiteral("\"\"already doubled\"\""),
        QStringLiteral("plain"),
        QStringLiteral("\"only at the start"),
        QStringLiteral("\"mixed'"),
    };
    // Each value must survive a write and a read unchanged, including those where the quotes stand
    // at one end only, do not match, or are the whole value.
    for (const QString& value : cases) {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "[Tools-1]\r\n");
        ASSERT_TRUE(ini::writeString(path, "Tools-1", "Parameters", value)) << value.toStdString();
        EXPECT_EQ(ini::readString(path, "Tools-1", "Parameters"), value) << value.toStdString();
    }
    // A value that needs no protection is written as it stands.
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[S]\r\n");
    // These quotes do not enclose the whole value, so a read would not drop them and no extra pair
    // is added.
    ASSERT_TRUE(ini::writeString(path, "S", "K", "a \"b\" c"));
    EXPECT_EQ(readFile(path), QByteArray("[S]\r\nK=a \"b\" c\r\n"));
}

TEST(IniFile, AUnicodeFileTakesWhatAnAnsiFileCannot)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0", 14));
    // This Cyrillic letter has no code in windows-1252; an ANSI file refuses it, as an earlier
    // test shows.
    const QString zhe = QString::fromUtf8("\xD0\x96");
    ASSERT_TRUE(ini::writeString(path, "S", "Name", zhe));
    EXPECT_EQ(ini::readString(path, "S", "Name"), zhe);
    // A character with a code in windows-1252 goes into an ANSI file as that code.
    const QString ansi = writeFile(dir, "[S]\r\n");
    // The euro sign is byte 80 in windows-1252. The literals are split because a hex escape takes
    // every hex digit that follows, and would swallow the 5.
    ASSERT_TRUE(ini::writeString(ansi, "S", "Price", QString::fromUtf8("\xE2\x82\xAC" "5")));
    EXPECT_EQ(readFile(ansi), QByteArray("[S]\r\nPrice=\x80" "5\r\n"));
}

// Writing a key rewrites the whole file: one that cannot be read first would
// lose every other line.
TEST(IniFile, AFileThatCannotBeReadIsNotWrittenOver)
{
    QTemporaryDir dir;
    // A folder under the file's name exists but cannot be read as a file, whatever the rights of
    // the user running the test.
    QDir(dir.path()).mkdir("folder.ini");
    QString error;
    EXPECT_FALSE(ini::writeString(dir.filePath("folder.ini"), "S", "K", "V", &error));
    EXPECT_TRUE(error.contains("folder")) << error.toStdString();
    EXPECT_TRUE(ini::readProblem(dir.filePath("folder.ini")).has_value());
    // A missing file is no read problem: there are no lines to lose, and a write may create it.
    EXPECT_FALSE(ini::readProblem(dir.filePath("missing.ini")).has_value());

    const QByteArray before = "[Setting]\r\nLanguage=Chinese\r\nStoreID=7\r\n";
    const QString path = writeFile(dir, before);
    EXPECT_FALSE(ini::readProblem(path).has_value());
    // Writable but not readable.
    auto attempt = [&]() -> std::string {
        if (!ini::readProblem(path))
            return "the file counts as readable; ";
        if (ini::writeString(path, "Setting", "Language", "English"))
            return "the write succeeded; ";
        return "";
    };
    // Rights do not bind a superuser, who could read the file all the same, so the attempt is made
    // as an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    EXPECT_EQ(test::AttemptAsOrdinaryUser({QFile::encodeName(dir.path()).toStdString(),
                                           QFile::encodeName(path).toStdString()},
                                          attempt),
              "");
    // The owner's read right is given back first, or this process could not compare the bytes
    // either.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(readFile(path), before);
}
