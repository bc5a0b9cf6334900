#include "common/DbConnections.h"
#include "common/LanguageTexts.h"
#include "common/RootMaker.h"
#include "tests/support/TempRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zd;

namespace {
class LanguageTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_db.InitDBConnection(true));
        auto& lang = m_db.language();
        const char* insert = "insert into tbl_LANGUAGE (E_NAME, Caption, English, Chinese, Other) values (?, ?, ?, ?, ?)";
        ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "frmTest.Caption", "Test window", QString::fromUtf8("测试窗口"), "Fenster"}));
        ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "Global.msgTwice", "first", "first zh", "first other"}));
        ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "Global.msgTwice", "second", "second zh", "second other"}));
        ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "Global.msgNull", QVariant(), QVariant(), QVariant()}));
        ASSERT_TRUE(lang.exec(insert, {"TESTLIB.DLL", "frmTest.Caption", "Library window", "", ""}));
    }

    test::TempRoot m_root;
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
};
} // namespace

TEST_F(LanguageTextsTest, ReadsTheColumnOfTheChosenLanguage)
{
    struct Case { const char* language; const char* eName; const char* window; const char* item; QString text; };
    const Case cases[] = {
        {"English", "TESTPROG.EXE", "frmTest", "Caption", "Test window"},
        {"Chinese", "TESTPROG.EXE", "frmTest", "Caption", QString::fromUtf8("测试窗口")},
        {"Other", "TESTPROG.EXE", "frmTest", "Caption", "Fenster"},
        {"French", "TESTPROG.EXE", "frmTest", "Caption", "Test window"},    // unknown language: English
        {"chinese", "TESTPROG.EXE", "frmTest", "Caption", "Test window"},   // the setting is case-sensitive
        {"English", "testprog.exe", "FRMTEST", "caption", "Test window"},   // keys compare without case
        {"English", "TESTPROG.EXE", "Global", "msgTwice", "first"},         // the first row wins
        {"English", "TESTPROG.EXE", "Global", "msgNull", ""},               // NULL text
        {"English", "TESTPROG.EXE", "frmTest", "cmdMissing", ""},           // no row: empty
        {"English", "TESTLIB.DLL", "frmTest", "Caption", "Library window"}, // a library's own rows
    };
    for (const auto& c : cases) {
        LanguageTexts texts(m_db.language(), c.eName, c.language);
        EXPECT_EQ(texts.GetLangString(c.window, c.item), c.text) << c.language << " " << c.item;
    }
    EXPECT_EQ(m_reporter.reportCount(), 0);   // the main program never reports a missing text
    EXPECT_EQ(LanguageTexts::componentName("ZOLTDESK"), "ZOLTDESK.EXE");
    EXPECT_EQ(LanguageTexts::componentName("ZOLTLINK", true), "ZOLTLINK.DLL");
}

TEST_F(LanguageTextsTest, TheReportingVariantNamesTheMissingKey)
{
    LanguageTexts::Options options;
    options.reportMissing = &m_reporter;
    LanguageTexts texts(m_db.language(), "TESTPROG.EXE", "English", options);
    EXPECT_EQ(texts.GetLangString("frmScale", "msgNoScaleSelected"), "");
    EXPECT_EQ(m_reporter.lastSource(), "GetLangString (frmScale, msgNoScaleSelected)");
    EXPECT_EQ(texts.GetLangString("Global", "msgNull"), "");   // a row with no text is no failure
    EXPECT_EQ(m_reporter.reportCount(), 1);

    EXPECT_EQ(texts.find("frmScale", "msgNoScaleSelected"), std::nullopt);
    EXPECT_EQ(texts.find("frmTest", "Caption"), QString("Test window"));

    m_db.InitDBConnection(false);   // a failing query is reported with the database's message
    EXPECT_EQ(texts.GetLangString("frmTest", "Caption"), "");
    EXPECT_EQ(m_reporter.reportCount(), 2);
    EXPECT_EQ(m_reporter.lastDescription(), "database is not open");
}

TEST_F(LanguageTextsTest, TheFreshRootCarriesTheSharedFieldCaptions)
{
    LanguageTexts texts(m_db.language(), "ZOLTDESK.EXE", "English");
    EXPECT_FALSE(texts.GetLangString("Global", "PLU_No").isEmpty());
}

TEST_F(LanguageTextsTest, JoiningAllRowsAndReadingGlobalRowsUnderTheMainProgram)
{
    auto& lang = m_db.language();
    const char* insert = "insert into tbl_LANGUAGE (E_NAME, Caption, English, Chinese, Other) values (?, ?, ?, ?, ?)";
    ASSERT_TRUE(lang.exec(insert, {"ZOLTDESK.EXE", "Global.msgTwice", "desk text", "", ""}));
    ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "frmTest.msgNullFirst", QVariant(), "", ""}));
    ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "frmTest.msgNullFirst", "A", "", ""}));
    ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "frmTest.msgNullLater", "A", "", ""}));
    ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "frmTest.msgNullLater", QVariant(), "", ""}));
    ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "frmTest.msgNullLater", "B", "", ""}));

    LanguageTexts::Options options;
    options.joinAllRows = true;
    options.globalComponent = QStringLiteral("ZOLTDESK.EXE");
    LanguageTexts joined(m_db.language(), "TESTPROG.EXE", "English", options);
    struct Case { const char* window; const char* item; QString text; };
    const Case cases[] = {
        {"frmTest", "Caption", "Test window"},           // one row
        {"frmTest", "msgNullFirst", "\r\nA"},            // a NULL first row is an empty first line
        {"frmTest", "msgNullLater", "A\r\nB"},           // a NULL later row adds nothing
        {"Global", "msgTwice", "desk text"},             // "Global" reads the main program's rows
        {"Global", "msgNull", ""},                       // the program's own Global rows are not read
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined.GetLangString(c.window, c.item), c.text) << c.item;

    options.globalComponent.clear();
    LanguageTexts ownGlobal(m_db.language(), "TESTPROG.EXE", "English", options);
    EXPECT_EQ(ownGlobal.GetLangString("Global", "msgTwice"), "first\r\nsecond");
}

TEST_F(LanguageTextsTest, TheRowsOfAListJoinInTextOrNumericOrder)
{
    auto& lang = m_db.language();
    const char* insert = "insert into tbl_LANGUAGE (E_NAME, Caption, English, Chinese, Other) values (?, ?, ?, ?, ?)";
    for (const char* entry : {"10", "9", "b-Two", "2", "A-One"})
        ASSERT_TRUE(lang.exec(insert, {"TESTPROG.EXE", "frmList.cboEntries", entry, "", ""}));

    LanguageTexts::Options options;
    options.joinAllRows = true;
    options.rowOrder = LanguageTexts::RowOrder::Text;
    LanguageTexts texts(m_db.language(), "TESTPROG.EXE", "English", options);
    struct Case { LanguageTexts::RowOrder order; QString text; };
    const Case cases[] = {
        {LanguageTexts::RowOrder::Table, "10\r\n9\r\nb-Two\r\n2\r\nA-One"},
        // As text, without regard to case: "10" before "2" before "9".
        {LanguageTexts::RowOrder::Text, "10\r\n2\r\n9\r\nA-One\r\nb-Two"},
        // As numbers: texts that begin with no number count 0 and keep the
        // table's order among themselves.
        {LanguageTexts::RowOrder::Numeric, "b-Two\r\nA-One\r\n2\r\n9\r\n10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts.GetLangString("frmList", "cboEntries", c.order), c.text) << static_cast<int>(c.order);
    // The options' order serves the plain call.
    EXPECT_EQ(texts.GetLangString("frmList", "cboEntries"), cases[1].text);
}

// The texts every root is given: a user who chose Chinese sees a blank
// caption, column or outcome wherever a row has no Chinese text, since the
// look-up falls back to nothing; and a translation that loses a placeholder,
// a line of a list or an entry's number shows wrong values or drops entries.
namespace {

// Labels their windows fill while they run, blank in every language.
const QStringList kFilledAtRunTime = {
    "ZOLTTONGUE.EXE frmImport.lblStatus",
    "ITEMLISTER.EXE frmMain.lblEndPLU",
    "ITEMLISTER.EXE frmMain.lblStartPLUName",
    "ITEMLISTER.EXE frmMain.lblEndPLUName",
};

QStringList placeholdersOf(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    QStringList out;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    out.sort();
    out.removeDuplicates();
    return out;
}

// The letters a caption gives Alt: the character after each single "&"
// ("&&" shows one "&"), upper-cased.
QString accessKeysOf(const QString& text)
{
    QString keys;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            keys += text[i + 1].toUpper();
        ++i;
    }
    return keys;
}

// What the translation lacks of what the programs read from the English text:
// the placeholders, the Alt key letters (a Chinese user reaches the control
// with the same key, written "保存(&S)"), the lines and "|" entries of a
// list, the number or code an entry begins with, a column's visibility flag,
// and no comma more in an entry whose text ends at the next comma.
QStringList translationFaults(const QString& english, const QString& chinese)
{
    if (english.isEmpty() || chinese.isEmpty())
        return {QStringLiteral("no English or no Chinese text")};
    QStringList faults;
    if (placeholdersOf(english) != placeholdersOf(chinese))
        faults << QStringLiteral("placeholders %1 against %2")
                      .arg(placeholdersOf(chinese).join(u' '), placeholdersOf(english).join(u' '));
    if (accessKeysOf(english) != accessKeysOf(chinese))
        faults << QStringLiteral("Alt key \"%1\" against \"%2\"").arg(accessKeysOf(chinese), accessKeysOf(english));
    static const QRegularExpression entrySplit(QStringLiteral("\r\n|\\|"));
    const QStringList en = english.split(entrySplit);
    const QStringList zh = chinese.split(entrySplit);
    if (en.size() != zh.size())
        return faults << QStringLiteral("%1 lines or entries against %2").arg(zh.size()).arg(en.size());
    static const QRegularExpression code(QStringLiteral("^(-?[0-9A-F]+ ?(?:[,:]|- ))"));
    static const QRegularExpression flag(QStringLiteral(",(True|False)$"));
    for (qsizetype i = 0; i < en.size(); ++i) {
        const QRegularExpressionMatch lead = code.match(en[i]);
        const QRegularExpressionMatch column = flag.match(en[i]);
        if (lead.hasMatch() && !zh[i].startsWith(lead.captured(1)))
            faults << QStringLiteral("entry %1 must begin with \"%2\"").arg(i + 1).arg(lead.captured(1));
        if (column.hasMatch() && !zh[i].endsWith(column.captured()))
            faults << QStringLiteral("entry %1 must end with \"%2\"").arg(i + 1).arg(column.captured());
        const bool cutAtComma = (lead.hasMatch() && lead.captured(1).endsWith(u',')) || column.hasMatch();
        if (cutAtComma && en[i].count(u',') != zh[i].count(u','))
            faults << QStringLiteral("entry %1 has %2 commas, the English %3").arg(i + 1).arg(zh[i].count(u',')).arg(en[i].count(u','));
    }
    return faults;
}

QDir deliveredTextFolder()
{
    return QDir(test::TempRoot::shareDir() + QStringLiteral("/lang"));
}

class DeliveredTexts : public ::testing::TestWithParam<QString> {};

TEST_P(DeliveredTexts, EveryRowHasAChineseTextThatReadsAsTheEnglishOne)
{
    std::vector<RootMaker::LanguageRow> rows;
    QString error;
    ASSERT_TRUE(RootMaker::readLanguageFile(deliveredTextFolder().filePath(GetParam()), rows, &error)) << error.toStdString();
    ASSERT_FALSE(rows.empty());
    QStringList faults;
    for (const RootMaker::LanguageRow& row : rows) {
        const QString key = row.eName + u' ' + row.caption;
        if (kFilledAtRunTime.contains(key)) {
            if (!row.english.isEmpty() || !row.chinese.isEmpty())
                faults << key + QStringLiteral(": a label its window fills has a text");
            continue;
        }
        for (const QString& fault : translationFaults(row.english, row.chinese))
            faults << key + QStringLiteral(": ") + fault;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFolder, DeliveredTexts,
                         ::testing::ValuesIn(deliveredTextFolder().entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return QFileInfo(info.param).completeBaseName().toStdString();
                         });

TEST(DeliveredTextsCheck, FindsWhatATranslationLost)
{
    struct Case { const char* what; QString english; QString chinese; bool fault; };
    const Case cases[] = {
        {"no Chinese", "Select Scales", "", true},
        {"a whole translation", "PLU %1 saved.", QString::fromUtf8("PLU %1 已保存。"), false},
        {"a lost placeholder", "PLU %1 saved.", QString::fromUtf8("PLU 已保存。"), true},
        {"a lost entry", "0,Done\r\n-1,Not served", QString::fromUtf8("0,成功"), true},
        {"a changed entry number", "0,Done\r\n-1,Not served", QString::fromUtf8("0,成功\r\n1,未处理"), true},
        {"a comma that cuts the entry", "-17,Cut: too slow", QString::fromUtf8("-17,已中断,太慢"), true},
        {"a full-width comma", "-17,Cut: too slow", QString::fromUtf8("-17,已中断，太慢"), false},
        {"a lost column flag", "Scale No.,True", QString::fromUtf8("秤号"), true},
        {"a lost \"|\" entry", "0 - Small|1 - Large", QString::fromUtf8("0 - 小"), true},
        {"a lost Alt key", "&Save", QString::fromUtf8("保存"), true},
        {"the Alt key the Chinese way", "&Save", QString::fromUtf8("保存(&S)"), false},
        {"the Alt key of a label", "Price &decimal places:", QString::fromUtf8("价格小数位(&D)："), false},
        {"another Alt key", "E&xit", QString::fromUtf8("退出(&E)"), true},
        {"an Alt key the English lacks", "Browse", QString::fromUtf8("浏览(&B)"), true},
        {"a doubled ampersand is no key", "Salt && pepper", QString::fromUtf8("盐和胡椒"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translationFaults(c.english, c.chinese).isEmpty(), !c.fault) << c.what;
}

} // namespace
