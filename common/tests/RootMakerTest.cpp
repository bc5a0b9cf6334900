/*
 * Builds complete root folders with RootMaker and checks the folders, settings, descriptor files
 * and databases it leaves on disk. The base fixture writes a small share folder with known
 * content, and its helpers run the maker and read the result back. A derived fixture makes a root
 * first and then changes it as a user would, so that a later run shows what it keeps, adds or
 * replaces; its parameterised form adds a broken language file to the share. The closing tests run
 * the mkroot program as a process and check the temporary root and the single application that
 * other tests build on.
 */
#include "common/PasswordHash.h"
#include "common/RootMaker.h"
#include "common/Schema.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;

namespace {

// Creates missing parent folders, replaces any old content and succeeds only if every byte was
// accepted. The file is closed on return, so the next reader sees the full content.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A file that cannot be opened reads as empty. Callers compare with text that is not empty, so a
// missing file still fails their check.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds three text rows among a note, the header and a blank line, which is where the counts of 3
// below come from. The rows also cover empty columns, a written-out line break and a row that
// stops after English.
const QByteArray kGoodTexts = "# texts of a test component\n"
                              "E_NAME\tCaption\tEnglish\tChinese\tOther\n"
                              "\n"
                              "TEST.EXE\tfrmTest.Caption\tTest window\t\t\n"
                              "TEST.EXE\tGlobal.msgTwoLines\tfirst\\nsecond\t\tzweite\n"
                              "TEST.EXE\tfrmTest.cmdOK\tOK\n";

// A root and a share folder of the test's own, so that the texts and
// descriptor files are known.
class RootMakerFixture : public ::testing::Test {
protected:
    // Only the share folder is created here. The root is just a path, so the maker has to create
    // it itself. A failed ASSERT in SetUp keeps the test body from running on half a share.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_share = m_tmp.filePath(QStringLiteral("share"));
        m_root = m_tmp.filePath(QStringLiteral("root"));
        ASSERT_TRUE(writeFile(m_share + QStringLiteral("/lang/test.tsv"), kGoodTexts));
        ASSERT_TRUE(writeFile(m_share + QStringLiteral("/desc/PLU.dsc"), "; PLU record\nPLU_No,1\n"));
        ASSERT_TRUE(writeFile(m_share + QStringLiteral("/desc/RZ/PLU_TOTAL.Dsc"), "; report\n"));
        ASSERT_TRUE(writeFile(m_share + QStringLiteral("/bin/Fields.English.dsc"), "Group\nName,B1\n"));
    }

    bool make(bool fresh, QString* error = nullptr)
    {
        // Every run gets a new maker, so nothing carries over from one run to the next except what
        // is on disk.
        RootMaker maker(m_root, m_share);
        maker.setFresh(fresh);
        const bool ok = maker.make();
        if (error)
            *error = maker.errorString();
        return ok;
    }

    QString rootFile(const QString& relative) const { return m_root + u'/' + relative; }

    // A database that does not open gives -1, which is also the fallback for the query. A real
    // count is never negative, so a check for 0 rows cannot pass because the database is absent.
    int count(const QString& dbFile, const QString& sql, const QVariantList& params = {})
    {
        db::Database d;
        if (!d.open(rootFile(QStringLiteral("Database/") + dbFile)))
            return -1;
        return d.scalar(sql, params, -1).toInt();
    }

    bool exec(const QString& dbFile, const QString& sql, const QVariantList& params = {})
    {
        db::Database d;
        return d.open(rootFile(QStringLiteral("Database/") + dbFile)) && d.exec(sql, params);
    }

    // Files a failed or finished run must not leave behind.
    QStringList leftovers() const
    {
        // Temporary files carry ".new-" and a process number after their final name. The search
        // goes through all subfolders, since such a file lies beside the one it is meant to
        // become.
        QStringList out;
        QDirIterator it(m_root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.contains(QStringLiteral(".new-")))
                out << f;
        }
        return out;
    }

    // Removes the whole temporary folder when the fixture is destroyed, and with it both the share
    // and the root.
    QTemporaryDir m_tmp;
    QString m_share;
    QString m_root;
};

TEST_F(RootMakerFixture, NewRootHasEveryFolderAndFile)
{
    QString error;
    ASSERT_TRUE(make(false, &error)) << error.toStdString();
    const char* folders[] = {"Database", "CSV", "BGD", "log", "desc", "desc/RZ", "bin",
                             "bin/log", "bin/Backup/Settings", "bin/Script"};
    for (const char* f : folders)
        EXPECT_TRUE(QFileInfo(rootFile(QString::fromLatin1(f))).isDir()) << f;
    const char* files[] = {"Zoltdesk.INI", "RZ.ini", "Scale.ini", "Database/ZOLTDESK.mdb",
                           "Database/language.mdb", "Database/Users.mdb", "desc/PLU.dsc",
                           "desc/RZ/PLU_TOTAL.Dsc", "bin/Fields.English.dsc"};
    for (const char* f : files)
        EXPECT_TRUE(QFileInfo(rootFile(QString::fromLatin1(f))).isFile()) << f;
    // Comparing the bytes, not just the presence, shows that descriptor files arrive unchanged,
    // comment lines included.
    EXPECT_EQ(readFile(rootFile(QStringLiteral("desc/PLU.dsc"))), QByteArray("; PLU record\nPLU_No,1\n"));
    EXPECT_EQ(readFile(rootFile(QStringLiteral("bin/Fields.English.dsc"))), QByteArray("Group\nName,B1\n"));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(RootMakerFixture, DatabasesHoldTheWholeSchema)
{
    ASSERT_TRUE(make(false));
    // Each database is checked against its own part of the schema, and the object is declared
    // inside the loop so that each file gets a new connection.
    for (auto file : {schema::DbFile::Main, schema::DbFile::Language, schema::DbFile::Users}) {
        db::Database d;
        ASSERT_TRUE(d.open(rootFile(QStringLiteral("Database/") + schema::fileName(file))));
        EXPECT_TRUE(schema::missingObjects(d, file).isEmpty()) << schema::fileName(file).toStdString();
    }
}

TEST_F(RootMakerFixture, AdministratorHasAnEmptyPasswordInTheStoredForm)
{
    ASSERT_TRUE(make(false));
    db::Database d;
    ASSERT_TRUE(d.open(rootFile(QStringLiteral("Database/Users.mdb"))));
    auto rs = d.query(QStringLiteral("SELECT * FROM Users"));
    // The result must be checked before it is used, because a failed query leaves nothing to read
    // from.
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(QStringLiteral("UserName")), QStringLiteral("admin"));
    EXPECT_EQ(rs->text(QStringLiteral("Type")), QStringLiteral("ADMINISTRATOR"));
    // Even an empty password is stored in its hashed form. The check takes the raw value, accepts
    // the empty entry and refuses the user name as a password.
    const QVariant stored = rs->value(QStringLiteral("Password"));
    EXPECT_TRUE(PasswordHash::isStoredForm(stored.toString()));
    EXPECT_TRUE(PasswordHash::verify(QString(), stored));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("admin"), stored));
    // Only its owner may read the users' file.
    const auto perms = QFileInfo(rootFile(QStringLiteral("Database/Users.mdb"))).permissions();
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}

TEST_F(RootMakerFixture, LanguageTextsComeFromTheShareFolder)
{
    ASSERT_TRUE(make(false));
    db::Database d;
    ASSERT_TRUE(d.open(rootFile(QStringLiteral("Database/language.mdb"))));
    // Only the three data rows are stored; the note, the header and the blank line must not become
    // rows.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE")).toInt(), 3);
    // The values asked for differ in case from the file, which has TEST.EXE and Global. The row is
    // still found, so both columns have to compare without regard to case.
    auto rs = d.query(QStringLiteral("SELECT English, Chinese, Other FROM tbl_LANGUAGE WHERE E_NAME = ? AND Caption = ?"),
                      {QStringLiteral("test.exe"), QStringLiteral("GLOBAL.msgTwoLines")});
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->recordCount(), 1);
    // The file holds a backslash and an n as two characters, and the import turns them into CRLF.
    // An empty field becomes Null rather than an empty text, as the next check shows.
    EXPECT_EQ(rs->text(QStringLiteral("English")), QStringLiteral("first\r\nsecond"));
    EXPECT_TRUE(rs->value(QStringLiteral("Chinese")).isNull());
    EXPECT_EQ(rs->text(QStringLiteral("Other")), QStringLiteral("zweite"));
}

TEST_F(RootMakerFixture, DeliveredRowsArePresent)
{
    ASSERT_TRUE(make(false));
    const QString db = QStringLiteral("ZOLTDESK.mdb");
    // The FTP model is model 6; the RZ210 report type selects its descriptors.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM SCALE_MODEL WHERE ID = 6 AND SCALE_NAME = 'RZ7700'")), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM SCALE_MODEL WHERE SC_RptFileType = 'rz210'")), 1);
    // The formats the barcode editor and record builder are known to meet.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM BARCODE_LIST WHERE BAR_Type='EAN' AND FlagStat='19' "
                                       "AND ItemNum=5 AND DigitalNum=13 AND IsUsed=1")),
              1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM BARCODE_LIST WHERE BAR_Type='ITF' AND FlagStat='99' "
                                       "AND ItemNum=6 AND IsUsed=1")),
              1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM BARCODE_LIST WHERE BAR_Code=-1 AND IsUsed=1")), 2);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM BARCODE_LIST WHERE BAR_Code=35")), 2);
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM FONTS WHERE Country='STANDARD' AND IsUsed=1")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM FONTS WHERE Font_Code=0")), 1);
    // BETWEEN includes both ends, so 17 to 32 are 32 - 17 + 1 = 16 codes.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM TAGCRAFT WHERE TGS_Code BETWEEN 17 AND 32")), 16);
    // PDM_Sum stores a product instead of working it out on reading. A row changed in only one of
    // its factors drops out of this count.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM PDM_DESC WHERE PDM_Sum = PDM_XKEYs * PDM_YKEYs")), 2);
    // Preset keys call functions by code; each has an English and a Chinese name.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM function_key WHERE function_code > 0 AND "
                                       "function_name_en <> '' AND function_name_zh <> ''")),
              count(db, QStringLiteral("SELECT COUNT(*) FROM function_key")));
    // The comparison before this would also hold for an empty table, with 0 on both sides, or for
    // a database that does not open, with -1 on both. This check rules out both cases.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM function_key")), 0);
    // Delimiters are stored as the character codes the conversion settings hold.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONVERT_DIV_FLAG WHERE Div_Flag IN ('44','9','59','124')")),
              4);
    // The host-file layout names PLU columns and keeps each font item before its text item.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT WHERE FileNo = 37 AND "
                                       "ItemInDBName = 'PLU_NO' AND FieldsType = 'FIXED' AND Used = 1")),
              1);
    // Counts text items that have no font item directly before them, and there must be none. The
    // order rests on consecutive IDs: a text item with ID 12 needs its font item at ID 11, so a
    // row put between the two breaks the pair.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT t WHERE ItemInDBName = 'PLU_Ingredient' "
                                       "AND NOT EXISTS (SELECT 1 FROM CONVERT_FILE_FORMAT f WHERE f.ID = t.ID - 1 "
                                       "AND f.ItemInDBName = 'PLU_IngreFonts')")),
              0);
}

TEST_F(RootMakerFixture, DefaultSettings)
{
    ASSERT_TRUE(make(false));
    // Files, sections and keys are looked up by the spelling given here, so a name changed on one
    // side only, in this table or in the maker, no longer matches.
    const struct {
        const char* file;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Zoltdesk.INI", "Setting", "Language", "English"},
        {"Zoltdesk.INI", "Setting", "UseMainGroup", "True"},
        {"Zoltdesk.INI", "Setting", "PLUPageSize", "50"},
        {"Zoltdesk.INI", "Setting", "AnsiCodePage", "windows-1252"},
        {"Zoltdesk.INI", "Setting", "SystemLanguageId", "1033"},
        {"Zoltdesk.INI", "Setting", "UsersDbPassword", "mobrast"},
        {"Zoltdesk.INI", "KVZTCP", "DoLog", "False"},
        {"RZ.ini", "Defaule_Setting", "PriceDecimalPlace", "2"},
        {"Scale.ini", "Global", "SavingCSVFilesFolder", ""},
        {"ConvertFMT.ini", "Global", "DivisionFlag", "44"},
        {"ConvertFMT.ini", "PLUFILE_25H", "PriceDemicalNum", "2"},
    };
    for (const auto& c : cases) {
        const QString file = rootFile(QString::fromLatin1(c.file));
        // The fallback text is one that no setting holds, so an absent key shows up as a failure
        // instead of looking like a key with an empty value.
        EXPECT_EQ(ini::readString(file, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                  QStringLiteral("<missing>")),
                  QString::fromLatin1(c.value))
            << c.file << " " << c.key;
    }
    // Every key of the main file is present, so none reads as missing.
    for (const auto& e : RootMaker::defaultMainIni()) {
        EXPECT_TRUE(ini::keyNames(rootFile(QStringLiteral("Zoltdesk.INI")), QString::fromLatin1(e.section))
                        .contains(QString::fromLatin1(e.key), Qt::CaseInsensitive))
            << e.key;
    }
}

// Changes that a user makes in a root: a PLU row, a setting, a descriptor file.
class RootMakerRerun : public RootMakerFixture {
protected:
    // The base SetUp must run first, since it writes the share that make() reads. Every change
    // then differs from what is delivered: PLU 42 is not a delivered row, the page size is 20
    // instead of 50, and the descriptors read "edited".
    void SetUp() override
    {
        RootMakerFixture::SetUp();
        ASSERT_TRUE(make(false));
        ASSERT_TRUE(exec(QStringLiteral("ZOLTDESK.mdb"), QStringLiteral("INSERT INTO PLU(PLU_No) VALUES(?)"), {42}));
        ASSERT_TRUE(ini::writeString(rootFile(QStringLiteral("Zoltdesk.INI")), QStringLiteral("Setting"),
                                     QStringLiteral("PLUPageSize"), QStringLiteral("20")));
        ASSERT_TRUE(writeFile(rootFile(QStringLiteral("desc/PLU.dsc")), "edited\n"));
        // The share folder has no file of this name, so it stands for a program that was put into
        // bin by other means.
        ASSERT_TRUE(writeFile(rootFile(QStringLiteral("bin/KVZ")), "program\n"));
        ASSERT_TRUE(writeFile(rootFile(QStringLiteral("bin/Fields.English.dsc")), "edited\n"));
    }
    // Gives 1 if the user's row was kept and 0 if the database was replaced.
    int plu42() { return count(QStringLiteral("ZOLTDESK.mdb"), QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No=42")); }
    QString pageSize()
    {
        return ini::readString(rootFile(QStringLiteral("Zoltdesk.INI")), QStringLiteral("Setting"),
                               QStringLiteral("PLUPageSize"));
    }
};

TEST_F(RootMakerRerun, WithoutFreshKeepsWhatExists)
{
    ASSERT_TRUE(make(false));
    EXPECT_EQ(plu42(), 1);
    EXPECT_EQ(pageSize(), QStringLiteral("20"));
    EXPECT_EQ(readFile(rootFile(QStringLiteral("desc/PLU.dsc"))), QByteArray("edited\n"));
    EXPECT_EQ(readFile(rootFile(QStringLiteral("bin/Fields.English.dsc"))), QByteArray("edited\n"));
    // A kept users' database must not receive a second administrator on the next run.
    EXPECT_EQ(count(QStringLiteral("Users.mdb"), QStringLiteral("SELECT COUNT(*) FROM Users")), 1);
}

TEST_F(RootMakerRerun, WithoutFreshAddsMissingPieces)
{
    // The four removals cover different kinds of pieces: a table inside a kept database, a
    // settings file, a descriptor in a subfolder and a whole folder. Each has to come back without
    // touching the rest.
    ASSERT_TRUE(exec(QStringLiteral("ZOLTDESK.mdb"), QStringLiteral("DROP TABLE SCALE_PLUDATA")));
    ASSERT_TRUE(QFile::remove(rootFile(QStringLiteral("Scale.ini"))));
    ASSERT_TRUE(QFile::remove(rootFile(QStringLiteral("desc/RZ/PLU_TOTAL.Dsc"))));
    ASSERT_TRUE(QDir(rootFile(QStringLiteral("CSV"))).removeRecursively());
    ASSERT_TRUE(make(false));
    // A count of 0 means that the table exists again and is empty; the fallback of -1 would mean
    // that it could not be read.
    EXPECT_EQ(count(QStringLiteral("ZOLTDESK.mdb"), QStringLiteral("SELECT COUNT(*) FROM SCALE_PLUDATA")), 0);
    EXPECT_EQ(plu42(), 1);
    EXPECT_TRUE(QFileInfo::exists(rootFile(QStringLiteral("Scale.ini"))));
    EXPECT_TRUE(QFileInfo::exists(rootFile(QStringLiteral("desc/RZ/PLU_TOTAL.Dsc"))));
    EXPECT_TRUE(QFileInfo(rootFile(QStringLiteral("CSV"))).isDir());
}

// A kept language database gains the texts a newer suite shows, and keeps
// what its users translated.
TEST_F(RootMakerRerun, WithoutFreshAddsMissingLanguageTextsAndKeepsTranslations)
{
    const QString lang = QStringLiteral("language.mdb");
    // One row is deleted and another is translated, so the same run has to add the first and leave
    // the second alone. The total must return to 3.
    ASSERT_TRUE(exec(lang, QStringLiteral("DELETE FROM tbl_LANGUAGE WHERE Caption = ?"), {QStringLiteral("frmTest.cmdOK")}));
    ASSERT_TRUE(exec(lang, QStringLiteral("UPDATE tbl_LANGUAGE SET Other = ? WHERE Caption = ?"),
                     {QStringLiteral("Testfenster"), QStringLiteral("frmTest.Caption")}));
    ASSERT_TRUE(make(false));
    EXPECT_EQ(count(lang, QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE")), 3);
    EXPECT_EQ(count(lang, QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Caption = ? AND English = ?"),
                    {QStringLiteral("frmTest.cmdOK"), QStringLiteral("OK")}),
              1);
    EXPECT_EQ(count(lang, QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Caption = ? AND Other = ?"),
                    {QStringLiteral("frmTest.Caption"), QStringLiteral("Testfenster")}),
              1);
    // A second run finds nothing missing and writes nothing twice.
    ASSERT_TRUE(make(false));
    EXPECT_EQ(count(lang, QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE")), 3);
}

// A newer suite may ship texts an older one left empty, and new lists: the
// kept database takes them without losing a text its users wrote.
TEST_F(RootMakerRerun, WithoutFreshFillsEmptyTextsAndAddsWholeLists)
{
    const QString lang = QStringLiteral("language.mdb");
    const QString insert = QStringLiteral("INSERT INTO tbl_LANGUAGE (E_NAME, Caption, English, Chinese) VALUES (?,?,?,?)");
    // In SQLite, IS treats two Nulls as equal, so one query serves both a text and a Null
    // parameter. With an equals sign the Null case would match no row.
    const QString chineseOf = QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Caption = ? AND Chinese IS ?");
    // After these two updates the Chinese column covers three states: a user's text, an empty
    // string, and Null in the frmTest.Caption row, which is left as imported.
    ASSERT_TRUE(exec(lang, QStringLiteral("UPDATE tbl_LANGUAGE SET Chinese = ? WHERE Caption = ?"),
                     {QString::fromUtf8("用户的译文"), QStringLiteral("Global.msgTwoLines")}));
    ASSERT_TRUE(exec(lang, QStringLiteral("UPDATE tbl_LANGUAGE SET Chinese = '' WHERE Caption = ?"),
                     {QStringLiteral("frmTest.cmdOK")}));
    // A list is several rows under one caption, told apart by their English text. Both entries are
    // stored with a Null in Chinese, although the new share will bring texts for them.
    for (const char* entry : {"0 - Off", "1 - On"})
        ASSERT_TRUE(exec(lang, insert, {"TEST.EXE", "frmTest.cboKept", entry, QVariant()}));
    // Replaces the share's texts with a later delivery: Chinese for every row, a changed English
    // caption, the kept list with translations and a list the database does not have yet.
    ASSERT_TRUE(writeFile(m_share + QStringLiteral("/lang/test.tsv"),
                          "E_NAME\tCaption\tEnglish\tChinese\tOther\n"
                          "TEST.EXE\tfrmTest.Caption\tNew test window\t测试窗口\t\n"
                          "TEST.EXE\tGlobal.msgTwoLines\tfirst\\nsecond\t第一\\n第二\tzweite\n"
                          "TEST.EXE\tfrmTest.cmdOK\tOK\t确定\t\n"
                          "TEST.EXE\tfrmTest.cboKept\t0 - Off\t0 - 关\t\n"
                          "TEST.EXE\tfrmTest.cboKept\t1 - On\t1 - 开\t\n"
                          "TEST.EXE\tfrmTest.cboNew\t0 - Small\t0 - 小\t\n"
                          "TEST.EXE\tfrmTest.cboNew\t1 - Large\t1 - 大\t\n"));
    ASSERT_TRUE(make(false));
    // How many of the key's rows hold that Chinese text, and how many it has.
    struct Case { const char* what; const char* caption; QVariant chinese; int holding; int rows; };
    // Single texts are filled where they are Null or empty, but entries of an existing list are
    // not: both cboKept rows still hold Null, hence 2 of 2. In the new list only one of the two
    // rows holds the text asked for, hence 1 of 2.
    const Case cases[] = {
        {"a Null text is filled", "frmTest.Caption", QString::fromUtf8("测试窗口"), 1, 1},
        {"an empty text is filled", "frmTest.cmdOK", QString::fromUtf8("确定"), 1, 1},
        {"a user's text stays", "Global.msgTwoLines", QString::fromUtf8("用户的译文"), 1, 1},
        {"a kept list is left as it is", "frmTest.cboKept", QVariant(), 2, 2},
        {"a new list comes whole", "frmTest.cboNew", QString::fromUtf8("1 - 大"), 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(count(lang, chineseOf, {QString::fromLatin1(c.caption), c.chinese}), c.holding) << c.what;
        EXPECT_EQ(count(lang, QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Caption = ?"),
                        {QString::fromLatin1(c.caption)}),
                  c.rows)
            << c.what;
    }
    // A text that is there is not replaced, though the delivered one changed.
    EXPECT_EQ(count(lang, QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Caption = ? AND English = ?"),
                    {QStringLiteral("frmTest.Caption"), QStringLiteral("Test window")}),
              1);
    // A second run finds nothing to add or fill.
    ASSERT_TRUE(make(false));
    // The 7 rows are the 3 original texts, the 2 entries of the kept list and the 2 of the new
    // one. Any repeated insert would raise the number.
    EXPECT_EQ(count(lang, QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE")), 7);
}

TEST_F(RootMakerRerun, FreshReplacesDataAndSettingsButNotPrograms)
{
    ASSERT_TRUE(make(true));
    EXPECT_EQ(plu42(), 0);
    EXPECT_EQ(pageSize(), QStringLiteral("50"));
    EXPECT_EQ(readFile(rootFile(QStringLiteral("desc/PLU.dsc"))), QByteArray("; PLU record\nPLU_No,1\n"));
    // A fresh run does not empty bin: a file the share does not deliver survives, while the
    // delivered descriptor beside it is replaced.
    EXPECT_EQ(readFile(rootFile(QStringLiteral("bin/KVZ"))), QByteArray("program\n"));
    EXPECT_EQ(readFile(rootFile(QStringLiteral("bin/Fields.English.dsc"))), QByteArray("Group\nName,B1\n"));
    EXPECT_EQ(count(QStringLiteral("Users.mdb"), QStringLiteral("SELECT COUNT(*) FROM Users")), 1);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// A run killed half-way (kill -9) leaves its temporary files, one of them
// with the administrator's password hash; the next run removes them unless
// their run is still going.
TEST_F(RootMakerRerun, TemporariesOfAKilledRunAreRemoved)
{
    const QString dead = QStringLiteral(".new-99999999");  // beyond any process number
    // Besides the plain temporaries, SQLite may leave -wal, -shm and -journal files next to a
    // database. Their suffix follows the process number, so the number has to be recognised with
    // text after it. The list also covers a settings file and a descriptor in a subfolder.
    const QStringList stale = {
        rootFile("Database/Users.mdb" + dead),         rootFile("Database/Users.mdb" + dead + "-wal"),
        rootFile("Database/ZOLTDESK.mdb" + dead + "-shm"), rootFile("Database/language.mdb" + dead + "-journal"),
        rootFile("Zoltdesk.INI" + dead),               rootFile("desc/RZ/PLU_TOTAL.Dsc" + dead),
    };
    for (const QString& file : stale)
        ASSERT_TRUE(writeFile(file, "left\n")) << file.toStdString();
    // Process 1 runs as long as the machine: its run is not over.
    const QString running = rootFile(QStringLiteral("Database/Users.mdb.new-1"));
    ASSERT_TRUE(writeFile(running, "busy\n"));
    const QString kept = rootFile(QStringLiteral("CSV/export.new-99999999"));  // not a folder of the run
    ASSERT_TRUE(writeFile(kept, "mine\n"));

    ASSERT_TRUE(make(false));
    for (const QString& file : stale)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(kept));
    // The names removed begin with those of the real files, so this confirms that the cleanup left
    // the user's database as it was.
    EXPECT_EQ(plu42(), 1);
}

TEST_F(RootMakerFixture, TheDatabasesAreTheOwnersOnly)
{
    // There is no root yet, so this also shows that a fresh run does not depend on an old one.
    ASSERT_TRUE(make(true));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    for (const char* file : {"ZOLTDESK.mdb", "language.mdb", "Users.mdb"}) {
        const QString path = rootFile(QStringLiteral("Database/") + QString::fromLatin1(file));
        // The mask leaves only the rights of group and others, and none of them may be set; what
        // the owner may do is not checked here.
        EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions()) << file;
    }
}

TEST_F(RootMakerRerun, AnotherSpellingOfAFileIsThatFile)
{
    const QString db = rootFile(QStringLiteral("Database/language.mdb"));
    // On a file system that tells upper from lower case, the new name is a different file. The run
    // must still take it for the language database instead of creating a second one beside it.
    ASSERT_TRUE(QFile::rename(db, rootFile(QStringLiteral("Database/Language.mdb"))));
    ASSERT_TRUE(make(false));
    EXPECT_FALSE(QFileInfo::exists(db));
    // The name filter ignores case by default, so the renamed file is counted too. A fourth
    // database would show that a duplicate was made.
    EXPECT_EQ(QDir(rootFile(QStringLiteral("Database"))).entryList({QStringLiteral("*.mdb")}, QDir::Files).size(), 3);
}

// A share folder whose language file is broken must not cost the old root
// anything: the run fails with a message naming the file and nothing is
// replaced.
struct BadTextCase {
    const char* what;
    // Kept as bytes, because one case holds content that is not valid UTF-8.
    QByteArray content;
    const char* inMessage;
};

// GoogleTest finds this overload through the type's namespace and uses it to print a parameter.
// Without it, failures would show the raw bytes of the struct.
void PrintTo(const BadTextCase& c, std::ostream* os)
{
    *os << c.what;
}


// Inherits the changed root, so every broken file is tried against a full root with user changes,
// built anew for each case.
class RootMakerBadTexts : public RootMakerRerun, public ::testing::WithParamInterface<BadTextCase> {};

TEST_P(RootMakerBadTexts, FailedFreshRunLeavesTheOldRoot)
{
    const BadTextCase& c = GetParam();
    // Written only now, because SetUp has to make its first root from a valid share. The good
    // test.tsv stays beside it, so one broken file among several must stop the whole run.
    ASSERT_TRUE(writeFile(m_share + QStringLiteral("/lang/broken.tsv"), c.content));
    QString error;
    // A fresh run is the demanding case, since it would replace everything. The checks below find
    // the user's row, setting and descriptor unchanged, so the texts have to be checked before any
    // old file is replaced.
    EXPECT_FALSE(make(true, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("broken.tsv"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.inMessage))) << error.toStdString();
    EXPECT_EQ(plu42(), 1);
    EXPECT_EQ(pageSize(), QStringLiteral("20"));
    EXPECT_EQ(readFile(rootFile(QStringLiteral("desc/PLU.dsc"))), QByteArray("edited\n"));
    EXPECT_EQ(count(QStringLiteral("language.mdb"), QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE")), 3);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    BadTexts, RootMakerBadTexts,
    ::testing::Values(
        BadTextCase{"no header", "TEST.EXE\tfrm.Caption\tText\t\t\n", "header"},
        BadTextCase{"too many fields", "E_NAME\tCaption\tEnglish\tChinese\tOther\nA.EXE\tf.c\t1\t2\t3\t4\n", ":2:"},
        BadTextCase{"too few fields", "E_NAME\tCaption\tEnglish\tChinese\tOther\n# note\nA.EXE\tf.c\n", ":3:"},
        BadTextCase{"caption without window", "E_NAME\tCaption\tEnglish\tChinese\tOther\nA.EXE\tCaption\tx\n", "window.key"},
        BadTextCase{"not UTF-8", QByteArray("E_NAME\tCaption\tEnglish\tChinese\tOther\nA.EXE\tf.c\t\xff\xfe\n"), "UTF-8"},
        BadTextCase{"empty file", QByteArray(), "header"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(RootMakerFixture, MissingShareFolderIsAnError)
{
    // Uses the maker directly, because the helper always passes the fixture's share folder. The
    // message must name the folder that was not found, and no main database may appear in the
    // root.
    RootMaker maker(m_root, m_tmp.filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(maker.make());
    EXPECT_TRUE(maker.errorString().contains(QStringLiteral("nowhere")));
    EXPECT_FALSE(QFileInfo::exists(rootFile(QStringLiteral("Database/ZOLTDESK.mdb"))));
}

// The program itself, as an administrator runs it.
TEST(MkrootProgram, MakesARootAndReportsMisuse)
{
    // ZD_BIN_DIR is a string literal set by the build and joined to the program name at compile
    // time.
    const QString program = QStringLiteral(ZD_BIN_DIR "/mkroot");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "mkroot is not built";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.filePath(QStringLiteral("r"));

    // The order matters, because all cases share one root path: the misuse cases come before any
    // root exists, "new root" creates it, and the two after it run on what that case left.
    const struct {
        const char* what;
        QStringList args;
        bool succeeds;
        const char* onStderr;
    } cases[] = {
        {"no root given", {}, false, "usage"},
        {"unknown option", {QStringLiteral("--fast"), root}, false, "unknown option"},
        {"two roots", {root, root}, false, "usage"},
        {"new root", {root}, true, ""},
        {"again, keeping", {root}, true, ""},
        {"again, fresh", {QStringLiteral("--fresh"), root}, true, ""},
        {"root that cannot be made", {QStringLiteral("/proc/zd-no-root")}, false, "cannot create"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(program, c.args);
        // Also false if the program could not be started, so the output and exit code below belong
        // to a process that really ran and ended within a minute.
        ASSERT_TRUE(p.waitForFinished(60000)) << c.what;
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // The exit code means something only after a normal exit, so a crash counts as a failure
        // and not as success.
        EXPECT_EQ(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, c.succeeds) << c.what;
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.onStderr))) << c.what << ": " << err.toStdString();
        if (c.succeeds)
            EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Database/ZOLTDESK.mdb"))) << c.what;
    }
}

TEST(TempRoot, MakesAndRemovesARootForOneTest)
{
    // Declared outside the block because the path is still needed after the TempRoot has been
    // destroyed.
    QString path;
    {
        test::TempRoot root;
        ASSERT_TRUE(root.ok());
        path = root.path();
        // While the object lives, the suite's own path functions point into the temporary root, so
        // code under test finds its files there without being given a path.
        EXPECT_EQ(paths::rootDir(), QDir(path).absolutePath());
        EXPECT_TRUE(QFileInfo::exists(root.mainDb()));
        EXPECT_TRUE(QFileInfo::exists(root.usersDb()));
        EXPECT_TRUE(QFileInfo::exists(root.mainIni()));
        EXPECT_EQ(paths::mainIniPath(), root.mainIni());
        // The built texts of the shared services are in its language database.
        db::Database d;
        // The database object is declared after the root and is therefore destroyed first, so the
        // file is no longer in use when the folder is removed.
        ASSERT_TRUE(d.open(root.languageDb()));
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT English FROM tbl_LANGUAGE WHERE E_NAME=? AND Caption=?"),
                           {QStringLiteral("ZOLTDESK.EXE"), QStringLiteral("Global.PLU_No")})
                      .toString(),
                  QStringLiteral("PLU No."));
    }
    // Setting ZD_KEEP_TEMP leaves the folder on disk for inspection, so its removal is checked
    // only without it. The path functions must let go of the folder in either case.
    if (!qEnvironmentVariableIsSet("ZD_KEEP_TEMP"))
        EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_NE(paths::rootDir(), QDir(path).absolutePath());
}

// Qt allows one application object per process, so repeated calls have to return the same one. The
// offscreen platform lets the window tests run without a display.
TEST(QtApp, OneOffscreenApplication)
{
    QApplication* app = test::ensureApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(test::ensureApp(), app);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

} // namespace
