/*
 * Checks KitSession's text lookup and statement log, using the temporary root of the fixture. The
 * first test writes the language setting before it constructs each session, so every case starts a
 * session under its own language. The window test loads the dialogs on one shared session and
 * takes the reporter's count as its verdict, since a missing text is reported there.
 */
#include "KitlibFixture.h"

#include "scaledialogs/frmScaleConfig.h"
#include "scaledialogs/frmScaleEdit.h"
#include "scaledialogs/frmScaleSelect.h"
#include "scaledialogs/frmSectionEdit.h"

#include "platform/inifile.h"

namespace zd::kitlib::test {
namespace {

using KitSessionTest = KitlibTest;

TEST_F(KitSessionTest, TextsComeFromTheChosenLanguageAndAMissingRowIsReported)
{
    // "german" stands for a setting that yields the English caption, and the loop expects that to
    // happen without a report.
    const struct {
        const char* setting;
        const char* caption;
    } cases[] = {{"English", "Select Scales"}, {"german", "Select Scales"}, {"Chinese", "选择秤"}};
    db::Database language;
    ASSERT_TRUE(language.open(m_root->languageDb()));
    // The test puts in the Chinese text itself, through its own connection, so the expected
    // caption does not depend on what the row held before.
    ASSERT_TRUE(language.exec(QStringLiteral("update tbl_LANGUAGE set Chinese=? where E_NAME='Kitlib.EXE' and "
                                             "Caption='frmScaleSelect.Caption'"),
                              {QStringLiteral("选择秤")}));
    for (const auto& c : cases) {
        ASSERT_TRUE(ini::writeString(m_root->mainIni(), QStringLiteral("Setting"), QStringLiteral("Language"),
                                     QString::fromLatin1(c.setting)));
        KitSession s;
        EXPECT_EQ(s.GetLangString(QStringLiteral("frmScaleSelect"), QStringLiteral("Caption")),
                  QString::fromUtf8(c.caption)) << c.setting;
        EXPECT_EQ(s.reporter().reportCount(), 0) << c.setting;
    }
    // The ini file still says "Chinese" from the last round of the loop. A key without a row gives
    // an empty string, and the reported source names both form and key.
    KitSession s;
    EXPECT_TRUE(s.GetLangString(QStringLiteral("frmScaleSelect"), QStringLiteral("noSuchKey")).isEmpty());
    EXPECT_EQ(s.reporter().lastSource(), QStringLiteral("GetLangString (frmScaleSelect, noSuchKey)"));
}

TEST_F(KitSessionTest, EveryWindowFindsAllItsTexts)
{
    seedShop();
    KitSession& s = session();
    {
        frmScaleSelect form(s);
        form.m_iDeptID = -1;
        ASSERT_TRUE(form.load());
    }
    {
        frmScaleEdit form(s);
        form.m_bAddNew = true;
        form.load();
    }
    {
        // The same window again, now for an existing scale: the address is that of scale "1" from
        // seedShop(), so both adding and editing are covered.
        frmScaleEdit form(s);
        form.m_strIP = QStringLiteral("192.168.1.11");
        form.load();
    }
    {
        frmSectionEdit form(s);
        form.m_iSectID = 1;
        form.load();
    }
    {
        frmScaleConfig form(s);
        ASSERT_TRUE(form.load());
    }
    EXPECT_EQ(s.reporter().reportCount(), 0) << s.reporter().lastSource().toStdString() << ": "
                                             << s.reporter().lastDescription().toStdString();
}

TEST_F(KitSessionTest, StatementsAreLoggedIntoTheRootsLogFolder)
{
    KitSession& s = session();
    ASSERT_TRUE(s.isOpen());
    EXPECT_EQ(s.log().folder(), m_root->file(QStringLiteral("log")));
    ASSERT_TRUE(s.QueryZoltDB(QStringLiteral("select * from SCALE where SC_IP=?"), {QStringLiteral("1.2.3.4")}));
    ASSERT_FALSE(logLines().isEmpty());
    EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("]  QueryZoltDB select * from SCALE where SC_IP='1.2.3.4'")));
}

} // namespace
} // namespace zd::kitlib::test
