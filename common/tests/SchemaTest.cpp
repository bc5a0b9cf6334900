/*
 * Checks the database schema from two sides: by creating real database files and running SQL on
 * them, and by asking the schema description about its tables and columns. For the SQL tests the
 * fixture opens the main, language and user files in a temporary directory and creates their
 * tables before each test and each parameter row, so rows inserted by one are not seen by another.
 * The inserts then show which keys are refused, which numbers the database assigns and which
 * columns ignore case. The tests of the description alone need no file.
 */
#include "common/Schema.h"
#include "platform/db.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;
using schema::DbFile;

namespace {

class SchemaFiles : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs on a
    // half-made set of files.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (DbFile f : {DbFile::Main, DbFile::Language, DbFile::Users}) {
            auto& d = db(f);
            ASSERT_TRUE(d.open(m_dir.filePath(schema::fileName(f)), true)) << d.lastError().toStdString();
            ASSERT_TRUE(schema::createSchema(d, f)) << d.lastError().toStdString();
        }
    }
    // The method shares its name with the namespace db. In front of :: the compiler looks only for
    // namespaces and types, so db::Database still means the class. A value other than Main or
    // Language gives the users database.
    db::Database& db(DbFile f)
    {
        return f == DbFile::Main ? m_main : f == DbFile::Language ? m_lang : m_users;
    }

    // Declared before the databases because members are destroyed in reverse order: the database
    // objects go first, and only then is the directory with their files removed.
    QTemporaryDir m_dir;
    db::Database m_main;
    db::Database m_lang;
    db::Database m_users;
};

TEST_F(SchemaFiles, EveryTableAndColumnExistsInItsFile)
{
    for (DbFile f : {DbFile::Main, DbFile::Language, DbFile::Users}) {
        // The streamed part is evaluated only on failure, so the second missingObjects call runs
        // just to name what is absent.
        EXPECT_TRUE(schema::missingObjects(db(f), f).isEmpty())
            << schema::missingObjects(db(f), f).join(u' ').toStdString();
    }
    // A table lives in one file only.
    EXPECT_FALSE(m_main.tableExists(QStringLiteral("Users")));
    EXPECT_FALSE(m_users.tableExists(QStringLiteral("PLU")));
    EXPECT_TRUE(m_lang.tableExists(QStringLiteral("tbl_LANGUAGE")));
}

TEST_F(SchemaFiles, CreatingAgainKeepsRows)
{
    // If the second createSchema dropped and rebuilt the table, this row would be gone and the
    // count would be 0. Running it on a file that already has its tables must also succeed.
    ASSERT_TRUE(m_main.exec(QStringLiteral("INSERT INTO PLU(PLU_No) VALUES(?)"), {7}));
    ASSERT_TRUE(schema::createSchema(m_main, DbFile::Main)) << m_main.lastError().toStdString();
    EXPECT_EQ(m_main.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU")).toInt(), 1);
}

TEST_F(SchemaFiles, KeysTheWriterGivesMustBeGiven)
{
    // Each statement leaves out the key, such as PLU_No for PLU and DISCOUNT. If the database
    // filled in a number by itself, the insert would succeed and a row would appear under a key
    // nobody chose.
    const char* refused[] = {"INSERT INTO PLU(PLU_ItemCode) VALUES('123')",
                             "INSERT INTO DISCOUNT(Dis_Type) VALUES(1)",
                             "INSERT INTO MG(MG_Name) VALUES('Fruit')"};
    for (const char* sql : refused)
        EXPECT_FALSE(m_main.exec(QString::fromLatin1(sql))) << sql;
    // Numbers the database assigns: sections and language rows.
    ASSERT_TRUE(m_main.exec(QStringLiteral("INSERT INTO SCALE_SECT(SECT_Name) VALUES('A')")));
    ASSERT_TRUE(m_main.exec(QStringLiteral("INSERT INTO SCALE_SECT(SECT_Name) VALUES('B')")));
    EXPECT_EQ(m_main.scalar(QStringLiteral("SELECT MAX(SECT_No) FROM SCALE_SECT")).toInt(), 2);
    // A deleted section's number is not handed out again.
    ASSERT_TRUE(m_main.exec(QStringLiteral("DELETE FROM SCALE_SECT WHERE SECT_No = 2")));
    ASSERT_TRUE(m_main.exec(QStringLiteral("INSERT INTO SCALE_SECT(SECT_Name) VALUES('C')")));
    // A and B got 1 and 2. With 2 deleted, numbering from the highest remaining row would give 2
    // again; the expected 3 means the database has to remember numbers it has used, so that
    // something still referring to section 2 does not find section C.
    EXPECT_EQ(m_main.scalar(QStringLiteral("SELECT SECT_No FROM SCALE_SECT WHERE SECT_Name = 'C'")).toInt(), 3);
}

TEST_F(SchemaFiles, PluDefaultsAreNotDeletedAndNotMarked)
{
    ASSERT_TRUE(m_main.exec(QStringLiteral("INSERT INTO PLU(PLU_No) VALUES(?)"), {12}));
    auto rs = m_main.query(QStringLiteral("SELECT PLU_DELETE, Print_Status, Stat1_Unit FROM PLU"));
    ASSERT_TRUE(rs);
    // The -1 differs from the expected 0, so a result taken from that argument cannot pass for the
    // column's default.
    EXPECT_EQ(rs->integer(QStringLiteral("PLU_DELETE"), -1), 0);
    EXPECT_EQ(rs->integer(QStringLiteral("Print_Status"), -1), 0);
    EXPECT_EQ(rs->integer(QStringLiteral("Stat1_Unit"), -1), 0);
}

// Each row: the file, a statement that makes a first row, a statement that
// must then be refused because it repeats a key.
struct KeyCase {
    // Also becomes the test's name, so two rows must still differ after the naming function below
    // has replaced blanks with underscores.
    const char* what;
    DbFile file;
    const char* first;
    const char* duplicate;
};

// gtest finds PrintTo through the namespace of the parameter type, so it has to stay in the same
// namespace as KeyCase. Without it gtest would print the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.what;
}


// Uses WithParamInterface and not TestWithParam, because SchemaFiles already derives from
// ::testing::Test and a second copy of that base would make its members ambiguous.
class SchemaKeys : public SchemaFiles, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SchemaKeys, DuplicateKeyIsRefused)
{
    const KeyCase& c = GetParam();
    auto& d = db(c.file);
    // Must stop the test on failure: if the first row were not stored, a refused second one would
    // prove nothing about the key.
    ASSERT_TRUE(d.exec(QString::fromLatin1(c.first))) << d.lastError().toStdString();
    EXPECT_FALSE(d.exec(QString::fromLatin1(c.duplicate))) << c.what;
}

// Where the key is a pair, the second statement repeats both parts. The rows in another case, such
// as 'Anna' and 'ANNA', require the unique key itself to ignore case, not just look-ups.
INSTANTIATE_TEST_SUITE_P(
    Keys, SchemaKeys,
    ::testing::Values(
        KeyCase{"PLU number", DbFile::Main, "INSERT INTO PLU(PLU_No) VALUES(5)",
                "INSERT INTO PLU(PLU_No) VALUES(5)"},
        KeyCase{"discount row per PLU", DbFile::Main, "INSERT INTO DISCOUNT(PLU_No) VALUES(5)",
                "INSERT INTO DISCOUNT(PLU_No) VALUES(5)"},
        KeyCase{"scale address", DbFile::Main,
                "INSERT INTO SCALE(SC_No, SC_IP) VALUES('1', '192.168.0.35')",
                "INSERT INTO SCALE(SC_No, SC_IP) VALUES('2', '192.168.0.35')"},
        KeyCase{"scale address in another case", DbFile::Main,
                "INSERT INTO SCALE(SC_No, SC_IP) VALUES('1', 'scale-a')",
                "INSERT INTO SCALE(SC_No, SC_IP) VALUES('2', 'SCALE-A')"},
        KeyCase{"user name in another case", DbFile::Users,
                "INSERT INTO Users(UserName, Type) VALUES('Anna', 'USER')",
                "INSERT INTO Users(UserName, Type) VALUES('ANNA', 'USER')"},
        KeyCase{"prohibition pair", DbFile::Users,
                "INSERT INTO UserProhibitFun VALUES('anna', 4)",
                "INSERT INTO UserProhibitFun VALUES('ANNA', 4)"},
        KeyCase{"received PLU per scale", DbFile::Main,
                "INSERT INTO RC_PLU(SC_IP, PLU_No) VALUES('192.168.0.35', 9)",
                "INSERT INTO RC_PLU(SC_IP, PLU_No) VALUES('192.168.0.35', 9)"},
        KeyCase{"sent PLU per scale", DbFile::Main,
                "INSERT INTO SCALE_PLUDATA(SC_IP, PLU_No) VALUES('192.168.0.35', 9)",
                "INSERT INTO SCALE_PLUDATA(SC_IP, PLU_No) VALUES('192.168.0.35', 9)"},
        KeyCase{"preset key per scale", DbFile::Main,
                "INSERT INTO PADMAP(SC_IP, PKEY_No) VALUES('192.168.0.35', 257)",
                "INSERT INTO PADMAP(SC_IP, PKEY_No) VALUES('192.168.0.35', 257)"},
        KeyCase{"barcode format per type", DbFile::Main,
                "INSERT INTO BARCODE_LIST(BAR_Code, BAR_Type) VALUES(3, 'EAN')",
                "INSERT INTO BARCODE_LIST(BAR_Code, BAR_Type) VALUES(3, 'EAN')"},
        KeyCase{"section link", DbFile::Main, "INSERT INTO DEPT_SECT VALUES(1, 2)",
                "INSERT INTO DEPT_SECT VALUES(1, 2)"}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in these names, so "PLU number"
        // becomes PLU_number.
        std::string n = info.param.what;
        // The cast is needed because isalnum has undefined behaviour for a negative char.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// The counterpart of SchemaKeys: it changes one part of a pair and expects success, so a key
// narrowed to PLU_No or BAR_Code alone would fail here. PLU 9 is stored for two scales, and format
// 3 for both EAN and ITF. The last two inserts are identical, so SCALE_TRDATA must not get a
// unique key on the address alone.
TEST_F(SchemaFiles, SameKeyUnderAnotherScaleOrTypeIsAllowed)
{
    ASSERT_TRUE(m_main.exec(QStringLiteral("INSERT INTO RC_PLU(SC_IP, PLU_No) VALUES('192.168.0.35', 9)")));
    EXPECT_TRUE(m_main.exec(QStringLiteral("INSERT INTO RC_PLU(SC_IP, PLU_No) VALUES('192.168.0.36', 9)")));
    ASSERT_TRUE(m_main.exec(QStringLiteral("INSERT INTO BARCODE_LIST(BAR_Code, BAR_Type) VALUES(3, 'EAN')")));
    EXPECT_TRUE(m_main.exec(QStringLiteral("INSERT INTO BARCODE_LIST(BAR_Code, BAR_Type) VALUES(3, 'ITF')")));
    // Traceability digests: rows holding only the address sit beside numbered rows.
    EXPECT_TRUE(m_main.exec(QStringLiteral("INSERT INTO SCALE_TRDATA(SC_IP) VALUES('192.168.0.35')")));
    EXPECT_TRUE(m_main.exec(QStringLiteral("INSERT INTO SCALE_TRDATA(SC_IP) VALUES('192.168.0.35')")));
}

// Each row: file, table, a text column declared without case, the stored
// value, the value looked up, and whether the look-up must find the row.
struct CaseBlindCase {
    DbFile file;
    const char* table;
    const char* column;
    const char* stored;
    const char* lookedUp;
    // False marks the limit of the tolerance: 'Admin' is found as 'ADMIN' but not as 'Admin ',
    // because a trailing blank still counts.
    bool found;
};

// This suite has no naming function, so gtest numbers its rows from 0, and this text is what tells
// them apart in the output.
void PrintTo(const CaseBlindCase& c, std::ostream* os)
{
    *os << c.table << '.' << c.column << " '" << c.stored << "' = '" << c.lookedUp << "'";
}


class SchemaCaseBlind : public SchemaFiles, public ::testing::WithParamInterface<CaseBlindCase> {};

TEST_P(SchemaCaseBlind, LooksUpWithoutRegardToCase)
{
    const CaseBlindCase& c = GetParam();
    auto& d = db(c.file);
    const QString table = QString::fromLatin1(c.table);
    const QString column = QString::fromLatin1(c.column);
    // The names come from the schema, never from outside.
    ASSERT_EQ(schema::checkedColumn(table, column), column);
    // SQL parameters can stand for values but not for table or column names, so the names go into
    // the statement text and only the value is bound.
    ASSERT_TRUE(d.exec(QStringLiteral("INSERT INTO %1(%2) VALUES(?)").arg(table, column),
                       {QString::fromLatin1(c.stored)}))
        << d.lastError().toStdString();
    const int n = d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column),
                           {QString::fromLatin1(c.lookedUp)})
                      .toInt();
    // The table held no rows before this test's insert, so the count can only be 1 or 0.
    EXPECT_EQ(n, c.found ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    NoCase, SchemaCaseBlind,
    ::testing::Values(
        CaseBlindCase{DbFile::Users, "Users", "UserName", "Admin", "ADMIN", true},
        CaseBlindCase{DbFile::Users, "Users", "UserName", "Admin", "Admin ", false},
        CaseBlindCase{DbFile::Language, "tbl_LANGUAGE", "E_NAME", "ZOLTDESK.EXE", "Zoltdesk.exe", true},
        CaseBlindCase{DbFile::Language, "tbl_LANGUAGE", "Caption", "frmMain.Caption", "FRMMAIN.caption", true},
        CaseBlindCase{DbFile::Main, "SCALE", "SC_IP", "scale-a", "Scale-A", true},
        CaseBlindCase{DbFile::Main, "Report", "ReportName", "Daily PLU", "DAILY plu", true}));

TEST(SchemaNames, ChecksNamesAgainstTheSchema)
{
    // The look-up ignores case and returns the schema's own spelling. The whole text must match a
    // name, so one with further SQL behind it gives an empty string, as an unknown name does.
    EXPECT_EQ(schema::checkedTable(QStringLiteral("plu")), QStringLiteral("PLU"));
    EXPECT_EQ(schema::checkedTable(QStringLiteral("PLU; DROP TABLE PLU")), QString());
    // Blanks around the column name are dropped before the comparison.
    EXPECT_EQ(schema::checkedColumn(QStringLiteral("plu"), QStringLiteral(" plu_indiaextitemcode ")),
              QStringLiteral("PLU_IndiaExtItemcode"));
    EXPECT_EQ(schema::checkedColumn(QStringLiteral("PLU"), QStringLiteral("NoSuchColumn")), QString());
    EXPECT_EQ(schema::checkedColumn(QStringLiteral("NoSuchTable"), QStringLiteral("PLU_No")), QString());
}

TEST(SchemaNames, PluCarriesTheFieldTableInOrderAndTheExtraColumns)
{
    const schema::Table* plu = schema::findTable(QStringLiteral("PLU"));
    ASSERT_NE(plu, nullptr);
    const QStringList cols = plu->columnNames();
    // Stops the test before at(78) could reach past the end of the list. The positions below are
    // fixed: a column inserted ahead of one of them shifts it and fails the test.
    ASSERT_GE(cols.size(), 79);
    EXPECT_EQ(cols.first(), QStringLiteral("PLU_No"));
    EXPECT_EQ(cols.at(66), QStringLiteral("PLU_Disount"));
    EXPECT_EQ(cols.at(76), QStringLiteral("WeightQTYQuota"));
    EXPECT_EQ(cols.at(78), QStringLiteral("PLU_IndiaExtItemcode"));
    // These are checked by name only, so their place in the table is free.
    for (const char* extra : {"KVZBinData", "RZ7700FTPData", "RZ7700Ingred", "RZ7700SPM", "PLU_DELETE",
                              "Print_Status", "Stat1_Unit", "Stat2B_TRBTLink"})
        EXPECT_TRUE(cols.contains(QString::fromLatin1(extra))) << extra;

    // Received PLUs carry every PLU column plus the scale and the compare mark.
    const QStringList rc = schema::columnNames(QStringLiteral("RC_PLU"));
    // A column added to PLU therefore has to be added to RC_PLU as well.
    for (const QString& c : cols)
        EXPECT_TRUE(rc.contains(c)) << c.toStdString();
    EXPECT_TRUE(rc.contains(QStringLiteral("SC_IP")));
    EXPECT_TRUE(rc.contains(QStringLiteral("PLU_Compare")));
}

TEST(SchemaNames, TableNamesAreUniqueAcrossFiles)
{
    // findTable takes a name without a file, so a name used in two files would be ambiguous. Names
    // are compared in upper case because look-ups ignore case.
    QSet<QString> seen;
    for (const auto& t : schema::tables()) {
        EXPECT_FALSE(seen.contains(t.name.toUpper())) << t.name.toStdString();
        seen.insert(t.name.toUpper());
        // A new set for each table, since different tables may share a column name, as PLU and
        // DISCOUNT do with PLU_No.
        QSet<QString> cols;
        for (const auto& c : t.columns) {
            EXPECT_FALSE(cols.contains(c.name.toUpper())) << t.name.toStdString() << "." << c.name.toStdString();
            cols.insert(c.name.toUpper());
        }
    }
}

} // namespace
