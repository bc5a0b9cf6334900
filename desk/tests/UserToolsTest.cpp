// The user tools without a window: how they are kept in the settings file,
// the editor's list and buttons, and what starting a tool or one of the
// suite's programs asks for.
#include "desk/main/CommandCatalog.h"
#include "desk/tests/TestFiles.h"
#include "desk/tools/ProgramStarter.h"
#include "desk/tools/ToolListState.h"
#include "desk/tools/UserTools.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zd;
using namespace zd::desk;

namespace {

// Builds an entry that insert and replace accept; a test passes an empty name or command only to
// see the edit refused.
ToolEntry tool(const QString& name, const QString& cmd = QStringLiteral("/bin/true"))
{
    return ToolEntry{name, cmd, QStringLiteral("-x"), QStringLiteral("/tmp"), QString()};
}

// Each test gets a new fixture object, so it has its own temporary folder and no settings carry
// over from one test to the next.
class UserToolsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Only the path is set here. No file exists until a test writes one, which lets the
        // failure test put a folder in its place.
        m_ini = m_dir.filePath("Zoltdesk.INI");
    }
    void set(const QString& section, const QString& key, const QString& value)
    {
        // A failed ASSERT returns from this helper only; the test that called it is marked as
        // failed but runs on.
        ASSERT_TRUE(ini::writeString(m_ini, section, key, value));
    }
    QTemporaryDir m_dir;
    QString m_ini;
};

TEST_F(UserToolsFile, TheCountReadsAsAWholeNumber)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text after the leading
    // number is dropped, text without one counts as 0, and 300 is cut to the limit while 193 still
    // passes.
    const std::vector<std::pair<QString, int>> cases = {
        {"", 0}, {"0", 0}, {"abc", 0}, {"-2", 0}, {"3", 3}, {"2.5", 2}, {"3.5", 4}, {"4 tools", 4},
        {"193", 193}, {"300", UserTools::kMaxTools}};
    for (const auto& [text, count] : cases) {
        set("Setting", "ToolsCount", text);
        EXPECT_EQ(UserTools::ToolsCount(m_ini), count) << text.toStdString();
    }
    // The loop leaves 300 in the file, so without this removal the next check would read the limit
    // instead of 0.
    QFile::remove(m_ini);
    EXPECT_EQ(UserTools::ToolsCount(m_ini), 0) << "a missing file";
}

TEST_F(UserToolsFile, SavingWritesTheCountAndTheToolsInOrderAndLeavesSectionsBeyond)
{
    set("Tools-3", "MenuItemName", "third, kept");
    // The first tool has quotes inside its parameters and the second has three empty fields, so
    // comparing the loaded list shows that both survive the round trip.
    const std::vector<ToolEntry> tools = {ToolEntry{"Notes", "/usr/bin/editor", "-n \"a b\"", "/home", "/i/n.ico"},
                                          ToolEntry{"Empty fields", "/x", "", "", ""}};
    QString error;
    ASSERT_TRUE(UserTools::SaveToolsList(m_ini, tools, &error)) << error.toStdString();
    EXPECT_EQ(ini::readString(m_ini, "Setting", "ToolsCount"), "2");
    // The count of 2 ends the reading, so the leftover Tools-3 section must not turn up as a third
    // record.
    EXPECT_EQ(UserTools::LoadToolsList(m_ini), tools);
    EXPECT_EQ(ini::readString(m_ini, "Tools-3", "MenuItemName"), "third, kept");
    EXPECT_EQ(ini::keyNames(m_ini, "Tools-1"),
              QStringList({"MenuItemName", "CmdLine", "Parameters", "WorkingDir", "IconFileName"}));

    // With no tools only the count is written. Tools-1 remains in the file, but a count of 0 keeps
    // it from being loaded.
    ASSERT_TRUE(UserTools::SaveToolsList(m_ini, {}, &error));
    EXPECT_EQ(ini::readString(m_ini, "Setting", "ToolsCount"), "0");
    EXPECT_TRUE(UserTools::LoadToolsList(m_ini).empty());
    EXPECT_EQ(ini::readString(m_ini, "Tools-1", "MenuItemName"), "Notes") << "sections written before stay";
}

TEST_F(UserToolsFile, ParametersInOnePairOfQuotesStayOneArgument)
{
    const QString program = QStringLiteral("/bin/true");
    // The quotes enclose the entire value. If reading the file stripped them, the split would
    // break at the blank and give two arguments, "/tmp/My" and "Files/a.txt".
    const ToolEntry saved{"Open", program, "\"/tmp/My Files/a.txt\"", "/tmp", ""};
    QString error;
    ASSERT_TRUE(UserTools::SaveToolsList(m_ini, {saved}, &error)) << error.toStdString();
    EXPECT_EQ(UserTools::LoadToolsList(m_ini), std::vector<ToolEntry>{saved}) << "the editor shows what was typed";
    // Takes the menu's route, one section read by its number and then turned into a request. The
    // request depends on the program really being there and executable.
    const auto request = ProgramStarter::userTool(UserTools::LoadToolMenuEntries(m_ini, 1));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->arguments, QStringList({"/tmp/My Files/a.txt"}));
}

TEST_F(UserToolsFile, ValuesAreReadAsTheMenuReadsThem)
{
    set("Setting", "ToolsCount", "3");
    // The folder has to exist on disk, because the separator is added only after a check that the
    // path is a directory.
    const QString folder = m_dir.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    set("Tools-1", "CmdLine", folder);
    set("Tools-2", "CmdLine", QString(300, u'x'));
    set("Tools-3", "CmdLine", "   ");
    // The menu and the start see a folder with its separator, the editor as typed.
    EXPECT_EQ(UserTools::LoadToolMenuEntries(m_ini, 1).cmdLine, folder + "/");
    EXPECT_EQ(UserTools::LoadToolsList(m_ini)[0].cmdLine, folder);
    // The stored value has 300 characters; reading through the limited value buffer keeps the
    // first 254.
    EXPECT_EQ(UserTools::LoadToolMenuEntries(m_ini, 2).cmdLine.size(), 254);
    EXPECT_EQ(UserTools::LoadToolMenuEntries(m_ini, 3).cmdLine, "");
}

TEST_F(UserToolsFile, AFileThatCannotBeWrittenGivesTheReason)
{
    // A folder at the path of the settings file makes the very first write fail. That write is the
    // count, which is why the reason names its key.
    ASSERT_TRUE(QDir().mkpath(m_ini));
    QString error;
    EXPECT_FALSE(UserTools::SaveToolsList(m_ini, {tool("a")}, &error));
    EXPECT_TRUE(error.contains("ToolsCount")) << error.toStdString();
}

TEST(ToolListStateTest, ButtonsFollowTheFieldsAndTheSelection)
{
    using B = ToolListState::Buttons;
    struct Case {
        const char* what;
        int records;
        int selected;
        QString name;
        QString cmd;
        B buttons;
    };
    // The flags stand in the order insert, replace, remove, up, down. Remove and the two moves
    // depend on the selection alone, as the middle row with empty fields shows; insert and replace
    // also need both fields.
    const std::vector<Case> cases = {
        {"empty list, empty fields", 0, -1, "", "", B{}},
        {"name without command line", 0, -1, "a", "", B{}},
        {"both fields", 0, -1, "a", "b", B{true, false, false, false, false}},
        {"blanks count as text", 0, -1, " ", " ", B{true, false, false, false, false}},
        {"first of three selected", 3, 0, "a", "b", B{true, true, true, false, true}},
        {"middle selected", 3, 1, "", "", B{false, false, true, true, true}},
        {"last selected", 3, 2, "a", "b", B{true, true, true, true, false}},
        {"a full list takes no more", UserTools::kMaxTools, -1, "a", "b", B{false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The records can all be alike because the buttons look only at how many there are and
        // which position is selected.
        ToolListState state(std::vector<ToolEntry>(static_cast<size_t>(c.records), tool("t")));
        state.select(c.selected);
        EXPECT_EQ(state.buttons(c.name, c.cmd), c.buttons) << c.what;
    }
}

// Reduces the records to their names, so that one comparison checks both the content and the order
// after an edit.
QStringList names(const ToolListState& state)
{
    QStringList out;
    for (const ToolEntry& t : state.records())
        out << t.menuItemName;
    return out;
}

TEST(ToolListStateTest, EditsKeepTheOrderAndTheSelection)
{
    // The steps below build on each other: each edit works on the order and selection left by the
    // one before, so a changed step shifts the positions used later.
    ToolListState state({tool("a"), tool("b"), tool("c")});
    EXPECT_TRUE(state.insert(tool("end")));
    EXPECT_EQ(names(state), QStringList({"a", "b", "c", "end"}));
    EXPECT_EQ(state.selected(), -1);

    state.select(1);
    EXPECT_TRUE(state.insert(tool("before b")));
    EXPECT_EQ(names(state), QStringList({"a", "before b", "b", "c", "end"}));
    EXPECT_EQ(state.selected(), -1);

    // The insertion moved "b" from position 1 to 2 and cleared the selection, so it has to be
    // selected again at its new place.
    state.select(2);
    EXPECT_TRUE(state.replace(tool("B")));
    EXPECT_EQ(names(state), QStringList({"a", "before b", "B", "c", "end"}));
    EXPECT_EQ(state.selected(), 2);
    // The refused entry leaves both the record and the selection at 2 alone, and the first move up
    // starts from there.
    EXPECT_FALSE(state.replace(tool("", "x"))) << "a name is needed";

    EXPECT_TRUE(state.moveUp());
    EXPECT_EQ(names(state), QStringList({"a", "B", "before b", "c", "end"}));
    EXPECT_EQ(state.selected(), 1);
    // This second move takes "B" from 1 to 0, ahead of "a"; the third is refused and must leave
    // the selection at 0.
    EXPECT_TRUE(state.moveUp());
    EXPECT_FALSE(state.moveUp()) << "the first cannot go up";
    EXPECT_EQ(state.selected(), 0);

    state.select(4);
    EXPECT_FALSE(state.moveDown()) << "the last cannot go down";
    // Position 3 holds "c", which changes places with "end" and takes the selection to 4. The
    // removal that follows therefore takes "c" away.
    state.select(3);
    EXPECT_TRUE(state.moveDown());
    EXPECT_EQ(names(state), QStringList({"B", "a", "before b", "end", "c"}));
    EXPECT_EQ(state.selected(), 4);

    EXPECT_TRUE(state.remove());
    EXPECT_EQ(names(state), QStringList({"B", "a", "before b", "end"}));
    EXPECT_EQ(state.selected(), -1);
    EXPECT_FALSE(state.remove()) << "nothing selected";
    EXPECT_FALSE(state.insert(tool("no command", "")));
}

class ProgramStarterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString file(const QString& name, bool executable)
    {
        const QString path = m_dir.filePath(name);
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // path.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(test::writeFile(path, "x"));
        // The owner's execute permission is what makes userTool choose a program rather than a
        // document, so this flag decides the kind the tests see.
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(ProgramStarterTest, AFixedToolStartsInTheProgramFolderAndTheBackgroundTaskInItsOwn)
{
    // This folder is never created: fixedTool only composes paths and does not look at the disk.
    const QString bin = m_dir.filePath("bin");
    const QString root = m_dir.path();
    for (const FixedTool& t : CommandCatalog::fixedTools()) {
        const StartRequest r = ProgramStarter::fixedTool(t, bin, root);
        EXPECT_EQ(r.kind, StartRequest::Kind::Program);
        EXPECT_TRUE(r.arguments.isEmpty());
        // This id is the one exception in the catalog: its program and working folder lie under
        // the root, while the others are expected directly in the program folder.
        if (t.id == 159) {
            EXPECT_EQ(r.path, root + "/BGD/Zoltbot");
            EXPECT_EQ(r.workingDir, root + "/BGD");
        } else {
            EXPECT_EQ(r.path, bin + "/" + t.program) << t.id;
            EXPECT_EQ(r.workingDir, bin) << t.id;
        }
    }
}

TEST_F(ProgramStarterTest, AUserToolRunsWhatItNamesIfItIsThere)
{
    const QString program = file("tools/run", true);
    const QString document = file("docs/notes.txt", false);
    // The hidden file is executable too, so its refusal below can only come from its being hidden.
    const QString hidden = file("tools/.secret", true);
    // Puts one visible file into "full"; the folder request further down would be refused without
    // it.
    file("full/one.txt", false);
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("empty")));

    auto request = ProgramStarter::userTool(ToolEntry{"run", program, "-a \"two words\" z", "/tmp", ""});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, StartRequest::Kind::Program);
    EXPECT_EQ(request->path, program);
    EXPECT_EQ(request->arguments, QStringList({"-a", "two words", "z"}));
    EXPECT_EQ(request->workingDir, "/tmp");

    request = ProgramStarter::userTool(ToolEntry{"run", program, "", "", ""});
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->arguments.isEmpty());
    EXPECT_EQ(request->workingDir, "") << "the main program's working folder";

    // The file has no execute permission, so it becomes a document and its parameters are not
    // used.
    request = ProgramStarter::userTool(ToolEntry{"notes", document, "ignored", "", ""});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, StartRequest::Kind::Document);

    // The closing separator marks the command line as a folder; without it the path would have to
    // be an ordinary file. The request's path comes back without the separator.
    request = ProgramStarter::userTool(ToolEntry{"folder", m_dir.filePath("full") + "/", "", "", ""});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, StartRequest::Kind::Document);
    EXPECT_EQ(request->path, m_dir.filePath("full"));

    struct Missing {
        const char* what;
        QString cmdLine;
    };
    const std::vector<Missing> missing = {
        {"no command line", ""},
        {"a file that is not there", m_dir.filePath("tools/gone")},
        {"a hidden file", hidden},
        {"an empty folder", m_dir.filePath("empty") + "/"},
    };
    for (const Missing& m : missing)
        EXPECT_FALSE(ProgramStarter::userTool(ToolEntry{"x", m.cmdLine, "", "", ""})) << m.what;
}

TEST_F(ProgramStarterTest, AProgramThatIsNotThereIsNotStarted)
{
    // The kind stays at its default, Program, so being present also requires execute permission.
    StartRequest r;
    r.path = m_dir.filePath("bin/Tagcraft");
    QString error;
    EXPECT_FALSE(ProgramStarter::present(r));
    EXPECT_FALSE(ProgramStarter::start(r, &error));
    EXPECT_TRUE(error.contains(r.path)) << error.toStdString();
    // The same path now exists but lacks execute permission, which separates this case from the
    // missing file above.
    r.path = file("bin/Tagcraft", false);
    EXPECT_FALSE(ProgramStarter::present(r)) << "a file that cannot run";
}

} // namespace
