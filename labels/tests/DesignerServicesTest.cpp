// The designer's start-up and shared services on a root made by the suite:
// settings, databases, texts, the log, scale models, the driver's result,
// the popup and the field list the root ships.
#include "common/MessageBoxes.h"
#include "labels/model/DesignerServices.h"
#include "labels/model/DriverResult.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/FormatData.h"
#include "labels/model/LabelDocument.h"
#include "labels/model/TextData.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "labels/tests/LabelFixture.h"
#include "tests/support/LogText.h"
#include "tests/support/TempRoot.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace zd;
using namespace zd::tagcraft;

namespace {

// Runs the designer's services against real files and a real database, with a root of its own for
// each fixture test because gtest builds a new fixture object every time. The helpers change
// settings, tables or the driver's result file in that root, and started() builds the services
// over its program folder. The tests then compare what the services return with the message boxes
// and log lines they leave behind. Tests that depend on a changed setting write it before
// started(). The tests outside the fixture call static functions that need no root.
class DesignerServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a root that
        // could not be made.
        ASSERT_TRUE(root.ok());
        // The history is static and outlives a test. Without this, boxes from an earlier test
        // would upset the exact counts checked below.
        MessageBoxes::clearHistory();
    }

    // ASSERT leaves only this helper, not the calling test, so after a failed write the test goes
    // on with the old setting and is still marked as failed.
    void setting(const char* key, const QString& value)
    {
        ASSERT_TRUE(ini::writeString(root.mainIni(), QStringLiteral("Setting"), QString::fromLatin1(key), value));
    }
    // Opens a connection of its own for each call, so a test can change tables while started
    // services exist. The values in params fill the ? marks in order. If the open fails, the
    // statement is not run and the result is false.
    bool exec(const QString& sql, const QVariantList& params = {})
    {
        db::Database d;
        return d.open(root.mainDb()) && d.exec(sql, params);
    }
    // The log's path depends on the date, so today's file is the one to read.
    QStringList logLines(const DesignerServices& s)
    {
        return zd::test::LogFileLines(s.log().filePath(QDate::currentDate()));
    }
    // gtest allows ASSERT only in functions returning void, so a failed start is recorded with
    // EXPECT and the caller still gets the object.
    std::unique_ptr<DesignerServices> started()
    {
        auto s = std::make_unique<DesignerServices>(root.binDir());
        EXPECT_TRUE(s->InitApplication());
        return s;
    }
    // Replaces the whole result file. It is opened without the Text flag, so the line ends arrive
    // exactly as written, and the QFile closes on return, before a test lets the services read it.
    void writeResult(const DesignerServices& s, const QByteArray& text)
    {
        QFile f(s.resultPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Lives as long as the fixture object, so services held as locals in a test body are destroyed
    // before their root is.
    zd::test::TempRoot root;
};

// The rows cover a trailing slash, which makes no difference, and Windows separators, which come
// out as forward slashes. With "/bin" the parent is "/", and the joined paths must not get a
// second slash: "/Zoltdesk.INI", not "//Zoltdesk.INI".
TEST(DesignerFolders, TheRootIsTheParentOfTheProgramFolder)
{
    const struct {
        const char* program;
        const char* root;
        const char* settings;
        const char* log;
    } cases[] = {
        {"/suite/bin", "/suite", "/suite/Zoltdesk.INI", "/suite/bin/log"},
        {"/suite/bin/", "/suite", "/suite/Zoltdesk.INI", "/suite/bin/log"},
        {"C:\\Suite\\bin", "C:/Suite", "C:/Suite/Zoltdesk.INI", "C:/Suite/bin/log"},
        {"/bin", "/", "/Zoltdesk.INI", "/bin/log"},
        {"/", "/", "/Zoltdesk.INI", "/log"}, // a folder at the top is its own root
    };
    for (const auto& c : cases) {
        const auto f = DesignerServices::Folders::fromProgramFolder(QString::fromLatin1(c.program));
        EXPECT_EQ(f.root, c.root) << c.program;
        EXPECT_EQ(f.settings, c.settings) << c.program;
        EXPECT_EQ(f.log, c.log) << c.program;
    }
}

TEST_F(DesignerServicesTest, AFreshRootStartsWithItsModelsListsAndLog)
{
    // Empties the program folder, so the log folder found below must have been made by the start
    // itself.
    QDir(root.binDir()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root.binDir()));
    auto s = started();
    EXPECT_TRUE(QFileInfo(root.file(QStringLiteral("bin/log"))).isDir());
    ASSERT_EQ(s->models().size(), 3);
    EXPECT_EQ(s->models().names(), (QStringList{"RZ210", "RZ7700", "Standard"}));
    // Index and id are different numbers: RZ7700 is second by name, hence index 1, while its
    // database id is 6.
    EXPECT_EQ(s->models().row(1).id, 6);
    EXPECT_EQ(s->models().row(1).maxWidth, 80);
    EXPECT_EQ(s->models().row(1).mmPerKDot, 125.0f);
    EXPECT_EQ(s->printStatuses().size(), 8);
    EXPECT_EQ(s->logoSizes().size(), 4);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    const QStringList lines = logLines(*s);
    ASSERT_FALSE(lines.isEmpty());
    // Only the end is compared, as the line opens with a part that changes from run to run. The
    // query's order by is what puts the names above in alphabetical order.
    EXPECT_TRUE(lines[0].endsWith("]  QueryZoltDB select * from SCALE_MODEL order by SCALE_NAME"))
        << lines[0].toStdString();
    EXPECT_TRUE(s->log().filePath(QDate::currentDate()).endsWith(
        QStringLiteral("/bin/log/TGS2015_") + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".log")));
}

// The match is case-sensitive: "chinese" falls back to English just as an unknown language or a
// missing key does.
TEST_F(DesignerServicesTest, TheLanguageSettingChoosesTheColumnExactly)
{
    const struct {
        const char* value; // nullptr: no key
        const char* language;
        const char* firstLogoSize;
    } cases[] = {
        {nullptr, "English", "0 - Small"},
        {"chinese", "English", "0 - Small"},
        {"Chinese", "Chinese", "0 - \u5c0f"},
        {"French", "English", "0 - Small"},
    };
    for (const auto& c : cases) {
        // The root comes with a Language key, and all rows share that root, so the row without a
        // value has to delete the key rather than merely skip writing it.
        if (c.value)
            setting("Language", QString::fromLatin1(c.value));
        else
            ini::deleteKey(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("Language"));
        auto s = started();
        EXPECT_EQ(s->language(), c.language) << (c.value ? c.value : "none");
        EXPECT_EQ(s->logoSizes().value(0), QString::fromUtf8(c.firstLogoSize)) << (c.value ? c.value : "none");
    }
}

TEST_F(DesignerServicesTest, AnEmptyModelTableStillStarts)
{
    ASSERT_TRUE(exec(QStringLiteral("delete from SCALE_MODEL")));
    auto s = started();
    // The last index is the size less one, so an empty list gives -1 and a loop up to it does not
    // run.
    EXPECT_EQ(s->models().lastIndex(), -1);
    // A document still has a dot pitch.
    s->LoadMainWindowData();
    LabelDocument doc(s->context());
    // The same pitch as RZ7700's row has, but here no row is left to supply it.
    EXPECT_EQ(doc.GetMMPerKDot(), 125.0f);
}

// Builds the services directly because started() expects success. The start must also not leave a
// new, empty database where the missing one was, and the failure must show one box, not one for
// each later step.
TEST_F(DesignerServicesTest, AMissingDatabaseEndsTheStartWithAReport)
{
    ASSERT_TRUE(QFile::remove(root.mainDb()));
    DesignerServices s(root.binDir());
    EXPECT_FALSE(s.InitApplication());
    EXPECT_FALSE(QFileInfo::exists(root.mainDb()));
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history()[0].source, "OpenDatabases");
}

TEST_F(DesignerServicesTest, AMissingTextIsReportedWithItsFormAndKey)
{
    auto s = started();
    // The caller gets an empty string and can go on; the missing text becomes known only through
    // the report.
    EXPECT_EQ(s->GetLangString(QStringLiteral("frmProperty"), QStringLiteral("catMissing")), "");
    const QString source = QStringLiteral("GetLangString (frmProperty, catMissing)");
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history()[0].source, source);
    EXPECT_TRUE(logLines(*s).last().contains("]  " + source + ":    ")) << logLines(*s).last().toStdString();
    // The form and key served as the source for that one report. Afterwards the reporter has the
    // program's own name again, so later reports are not filed under this lookup.
    EXPECT_EQ(s->reporter().source(), "Tagcraft 2015");
    EXPECT_EQ(s->GetLangString(QStringLiteral("frmProperty"), QStringLiteral("catLabel")), "Label");
}

TEST_F(DesignerServicesTest, SettingsAreReadAsStored)
{
    // The leading blanks are lost when the value is read back, while the tab inside it stays.
    setting("Padded", QStringLiteral("  value\twith tab"));
    EXPECT_EQ(DesignerServices::GetFromINI(QStringLiteral("Setting"), QStringLiteral("Missing"), root.mainIni()), "");
    // A size of 4 leaves room for three characters, so "English" is cut to "Eng".
    EXPECT_EQ(DesignerServices::GetFromINI(QStringLiteral("Setting"), QStringLiteral("Language"), root.mainIni(), 4),
              "Eng");
    EXPECT_EQ(DesignerServices::GetFromINI(QStringLiteral("Setting"), QStringLiteral("Padded"), root.mainIni()),
              "value\twith tab");
    // A missing file reads like a missing key: an empty string.
    EXPECT_EQ(DesignerServices::GetFromINI(QStringLiteral("Setting"), QStringLiteral("Language"),
                                           root.file(QStringLiteral("missing.ini"))),
              "");
}

// A lookup by address goes in two steps, from the SCALE row to its model id and from there to the
// index in the model list. Id 6 leads to index 1, while id 99 belongs to no model and gives 0.
// That 0 is also the index of the first model, RZ210, so a caller cannot tell a miss from a real
// match, and a miss is not reported.
TEST_F(DesignerServicesTest, TheScalesModelComesFromItsRowWithTheAddressBound)
{
    auto s = started();
    ASSERT_TRUE(exec(QStringLiteral("insert into SCALE(SC_No, SC_IP, SC_MODEL_ID) values(?,?,?)"),
                     {QStringLiteral("1"), QStringLiteral("192.168.0.21"), 6}));
    ASSERT_TRUE(exec(QStringLiteral("insert into SCALE(SC_No, SC_IP, SC_MODEL_ID) values(?,?,?)"),
                     {QStringLiteral("2"), QStringLiteral("192.168.0.22"), 99}));
    EXPECT_EQ(s->GetScaleModelIndex(QStringLiteral("192.168.0.21")), 1);
    EXPECT_EQ(s->GetScaleModelIndex(QStringLiteral("192.168.0.22")), 0);
    // The address is bound as a value, so the quotes and the "or" are plain text that matches no
    // scale. Joined into the SQL, the condition would hold for all rows and find the first scale's
    // model.
    EXPECT_EQ(s->GetScaleModelIndex(QStringLiteral("192.168.0.23' or '1'='1")), 0);
    EXPECT_EQ(s->GetModelIndexByName(QStringLiteral("RZ7700")), 1);
    // Model names are compared with their case.
    EXPECT_EQ(s->GetModelIndexByName(QStringLiteral("rz7700")), 0);
    EXPECT_EQ(s->GetModelIndexById(2), 0);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

// One row of the driver result table: the file's content, the addresses asked for, the exact text
// expected back and the number of message boxes. The field what is turned into the test's name.
struct ResultCase {
    const char* what;
    const char* file; // nullptr: no result file
    QStringList asked;
    const char* lines;
    int reports;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DriverResults : public DesignerServicesTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(DriverResults, EveryAskedScaleIsAccountedFor)
{
    const ResultCase& c = GetParam();
    auto s = started();
    // Makes sure that the row without a file really has none.
    QFile::remove(s->resultPath());
    if (c.file)
        writeResult(*s, c.file);
    EXPECT_EQ(s->ReadDriverResult(c.asked), QString::fromUtf8(c.lines));
    EXPECT_EQ(MessageBoxes::history().size(), c.reports);
}

// With no result file, the returned lines can come only from this list, and they keep its order.
const QStringList kTwo{QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.6")};

// The first field of a line is the address and the third the outcome code. Code 0 adds nothing to
// the text, so full success returns an empty string; -5 adds a line with the address padded to 16
// characters, a colon and the code's text. An asked scale without a usable line gets the "no
// outcome" text. A box appears for a missing file or a line that is too short, but not for a scale
// the file simply leaves out. Blank lines and bare LF ends are accepted.
INSTANTIATE_TEST_SUITE_P(
    Files, DriverResults,
    ::testing::Values(
        ResultCase{"all successful", "127.0.0.5:34:0:2005:1\r\n127.0.0.6:34:0:2006:1\r\n", kTwo, "", 0},
        ResultCase{"two failing scales", "127.0.0.5:34:-5:2005:0\r\n127.0.0.6:34:-6:2006:0\r\n", kTwo,
                   "127.0.0.5       :No connection\r\n127.0.0.6       :No answer from the scale\r\n", 0},
        ResultCase{"an asked scale without a line", "127.0.0.5:34:0:2005:1\r\n", kTwo,
                   "127.0.0.6       :The driver gave no outcome for this scale.\r\n", 0},
        ResultCase{"no result file", nullptr, kTwo,
                   "127.0.0.5       :The driver gave no outcome for this scale.\r\n"
                   "127.0.0.6       :The driver gave no outcome for this scale.\r\n",
                   1},
        ResultCase{"a line of fewer than three fields", "127.0.0.5:34\r\n127.0.0.6:34:0:2006:1\r\n", kTwo,
                   "127.0.0.5       :The driver gave no outcome for this scale.\r\n", 1},
        ResultCase{"an empty code counts as 0, blank lines pass", "\r\n127.0.0.5:34::2005:1\n", {"127.0.0.5"}, "", 0}),
    [](const auto& info) { return zd::tagcraft::test::CaseName(info.param.what); });

// The text's key is "msgTCPDriver" followed by the code, here msgTCPDriver-99, so a new driver
// code needs a text of that name in Global. Without one, the scale still gets its line, so the
// failure is not lost.
TEST_F(DesignerServicesTest, ACodeWithoutATextIsReportedAndLeavesItsLineEmpty)
{
    auto s = started();
    writeResult(*s, "127.0.0.5:34:-99:2005:0\r\n");
    EXPECT_EQ(s->ReadDriverResult({QStringLiteral("127.0.0.5")}), "127.0.0.5       :\r\n");
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history()[0].source, "GetLangString (Global, msgTCPDriver-99)");
}

TEST(DriverPorts, TheFourthNumberPlus2000)
{
    EXPECT_EQ(DriverResult::GetScaleNo(QStringLiteral("192.168.0.1")), 2001);
    EXPECT_EQ(DriverResult::GetScaleNo(QStringLiteral("192.168.0.25")), 2025);
    EXPECT_EQ(DriverResult::GetScaleNo(QStringLiteral("192.168.0.255")), 2255);
    EXPECT_EQ(DriverResult::GetScaleNo(QStringLiteral("192.168.0")), -1);
    EXPECT_EQ(DriverResult::GetScaleNo(QStringLiteral("1.2.3.40000")), -1);
}

TEST(DriverProcesses, EndingARunningProcessAndOneThatIsGone)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    EXPECT_EQ(DriverResult::TerminateProcessById(sleeper.processId()), 1);
    ASSERT_TRUE(sleeper.waitForFinished(5000));
    // On Unix, QProcess reports a process ended by a signal as CrashExit. This shows that the
    // sleeper was stopped and did not run out its 30 seconds.
    EXPECT_EQ(sleeper.exitStatus(), QProcess::CrashExit);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without the exit handlers and buffered output it inherited
    // from the test program.
    if (child == 0)
        ::_exit(0);
    // Collects the child's exit status. Until then it would remain as a zombie whose id still
    // exists, and the call below would not meet a process that is gone.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(DriverResult::TerminateProcessById(child), 0);
    // To kill(), 0 means the caller's own process group and -1 every process it may signal. Both
    // have to be turned away before a signal is sent, or the test run itself could be ended.
    EXPECT_EQ(DriverResult::TerminateProcessById(0), 0);
    EXPECT_EQ(DriverResult::TerminateProcessById(-1), 0);
}

// A given title wins over the kind. With an empty title, kind 0 gives "Error" and the other kinds
// tried give "Information"; kind 2 has no picture.
TEST(Popup, TitlePictureAndPlace)
{
    const struct {
        const char* title;
        int kind;
        const char* shownTitle;
        const char* icon;
    } cases[] = {{"", 0, "Error", "Icon\\error.bmp"},
                 {"", 1, "Information", "Icon\\info.bmp"},
                 {"", 2, "Information", ""},
                 {"Sent", 1, "Sent", "Icon\\info.bmp"}};
    for (const auto& c : cases) {
        const PopupLayout p = DesignerServices::ShowPopupMessage(QStringLiteral("text"), QString::fromLatin1(c.title),
                                                                 c.kind, 100, 50, 800, 601, 1920, 1080);
        EXPECT_EQ(p.title, c.shownTitle) << c.kind;
        EXPECT_EQ(p.iconFile, c.icon) << c.kind;
    }
    const PopupLayout p =
        DesignerServices::ShowPopupMessage(QStringLiteral("text"), QString(), 1, 100, 50, 800, 601, 1920, 1080);
    // The popup takes half the main window's size: 800 / 2 = 400.
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.height, 300); // 300.5, halves to even
    EXPECT_EQ(p.titleItem.right, 374);
    EXPECT_EQ(p.closeItem.left, 380);
    EXPECT_EQ(p.messageItem.bottom, 290);
    EXPECT_EQ(p.closeItemId, 1);
    // The popup's lower right corner lies on the main window's: 100 + 800 = 900 across and 50 +
    // 601 = 651 down.
    EXPECT_EQ(p.right, 900);
    EXPECT_EQ(p.bottom, 651);
    // A main window reaching past the screen puts the corner at the screen's edge.
    const PopupLayout edge =
        DesignerServices::ShowPopupMessage(QStringLiteral("text"), QString(), 1, 1500, 900, 800, 600, 1920, 1080);
    // 1500 + 800 = 2300 and 900 + 600 = 1500 both pass the screen's 1920 by 1080, so each is cut
    // back on its own axis.
    EXPECT_EQ(edge.right, 1920);
    EXPECT_EQ(edge.bottom, 1080);
}

TEST_F(DesignerServicesTest, TheMainWindowsDataAndTheRootsFieldList)
{
    auto s = started();
    ASSERT_TRUE(s->LoadMainWindowData());
    EXPECT_EQ(s->fonts().size(), 13);
    EXPECT_GT(s->fieldList().size(), 12);
    EXPECT_FALSE(s->fieldList().groups().empty());
    EXPECT_TRUE(MessageBoxes::history().isEmpty());

    // A document of the root's field list goes out as label data.
    LabelDocument doc(s->context());
    doc.SetScaleModelIndex(s->GetModelIndexByName(QStringLiteral("Standard")));
    for (int slot : {0, 5, 10})
        doc.ToggleField(slot);
    const int text = s->fieldList().slotsOfType(TEXT).front();
    doc.ToggleField(text); // placed and selected
    // These calls name no field and act on the selected one, which is why the text field is
    // toggled after the other three.
    doc.PropertyChanged(44, QStringLiteral("Fresh bread"));
    doc.PropertyChanged(24, s->fonts().at(1).name);
    // The record is a copy, so the changed line count reaches the document only through SetField.
    FieldRecord r = doc.Field(text);
    r.iLineCount = 1;
    doc.SetField(text, r);
    const QString formatFile = root.file(QStringLiteral("bin/~tmpSendFormat.dat"));
    const QString textFile = root.file(QStringLiteral("bin/~tmpSendText.dat"));
    ASSERT_TRUE(FormatData::ExportFormatData(doc, formatFile));
    ASSERT_TRUE(TextData::ExportTextData(doc, textFile, TEXT));

    const auto records = FormatData::ReadFormatFile(formatFile, &s->reporter());
    ASSERT_EQ(records.records.size(), 1);
    // The second document starts without the fields of the first, so what is found in it below
    // must have come through the two files.
    LabelDocument back(s->context());
    // The model is set by hand before the import, so both documents work with the same one.
    back.SetScaleModelIndex(doc.ScaleModelIndex());
    EXPECT_TRUE(FormatData::ImportFormatData(back, records.records[0]).empty());
    EXPECT_TRUE(TextData::ImportTextData(back, textFile, TEXT).isEmpty());
    EXPECT_TRUE(back.Field(text).bUsed);
    EXPECT_EQ(back.Field(text).strText[0], "Fresh bread");
    EXPECT_EQ(back.Field(text).strFont[0], s->fonts().at(1).name);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(DesignerServicesTest, TheFieldListFollowsTheLanguage)
{
    setting("Language", QStringLiteral("Other"));
    auto s = started();
    ASSERT_TRUE(s->LoadFieldList());
    // The second load fails once this file is gone. So the list is read from disk at each call,
    // and from the file named after the language setting.
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("bin/FormatField.Other.dsc"))));
    EXPECT_FALSE(s->LoadFieldList());
    ASSERT_FALSE(MessageBoxes::history().isEmpty());
    EXPECT_EQ(MessageBoxes::history().last().source, "LoadFieldToolbox");
}

TEST_F(DesignerServicesTest, DoubleByteSettingsReachTheScaleText)
{
    // Both settings are written before the start; the language id is stored as text and comes back
    // as a number.
    setting("AnsiCodePage", QStringLiteral("GBK"));
    setting("SystemLanguageId", QStringLiteral("2052"));
    auto s = started();
    s->LoadMainWindowData();
    EXPECT_EQ(s->systemLanguageId(), 2052);
    // A character that cannot be encoded gives no value. It becomes an empty string here, so the
    // comparison below fails cleanly.
    const QString hex = s->scaleText().EncodeScaleText(QStringLiteral("\u4E2D")).value_or(QString());
    EXPECT_EQ(hex, "D6D0");
    EXPECT_EQ(s->scaleText().ASCToString(hex), QStringLiteral("\u4E2D"));
    // The code page is set for the whole process, not for one service object, so it is put back
    // for the tests that follow.
    codepage::setAnsiCodePage(QStringLiteral("windows-1252"));
}

TEST_F(DesignerServicesTest, PicturesComeFromTheProgramFolder)
{
    auto s = started();
    // The root the suite makes holds the popup's pictures.
    for (const char* shipped : {"Close.bmp", "info.bmp", "error.bmp"})
        EXPECT_EQ(s->LoadBitmapFile(QStringLiteral("Icon\\") + QString::fromLatin1(shipped)),
                  root.file(QStringLiteral("bin/Icon/") + QString::fromLatin1(shipped)));
    // A picture that is not there gives an empty path. The same name is found below once the file
    // exists, so the miss is not remembered.
    EXPECT_EQ(s->LoadBitmapFile(QStringLiteral("Icon\\logo.bmp")), "");
    QFile f(root.file(QStringLiteral("bin/Icon/logo.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two bytes are no complete bitmap, so the path is returned without the picture being decoded.
    f.write("BM");
    f.close();
    EXPECT_EQ(s->LoadBitmapFile(QStringLiteral("Icon\\logo.bmp")), root.file(QStringLiteral("bin/Icon/logo.bmp")));
}

} // namespace
