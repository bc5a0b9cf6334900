/*
 * Runs the file helpers on real files in a temporary folder and checks both what is left on disk
 * and what was reported. A test builds its tree with write(), calls a helper, then reads the files
 * back and looks at the reporter's count and last source. Failures are mostly reported as the
 * routine name with its arguments, but WriteTextToFile hands its reason back through a string and
 * DelDirectory refuses an empty path silently. The two tests that take write permission from a
 * folder run their attempt as an ordinary user and restore the permission afterwards, so that the
 * folder can be cleaned up.
 */
#include "common/ErrorReporter.h"
#include "common/FileHelpers.h"
#include "tests/support/child/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace zd;

namespace {
// Every test gets its own object, so the folder starts empty and the report count starts at 0. The
// folder and its contents go when the test ends.
class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString at(const QString& rel) const { return m_dir.filePath(rel); }
    // Makes the parent folders first, so tests can name deep paths directly. It returns nothing
    // because ASSERT needs a void function; a failed ASSERT leaves only this helper, and the
    // calling test carries on.
    void write(const QString& rel, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(at(rel)).path());
        QFile f(at(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& rel)
    {
        QFile f(at(rel));
        // The marker tells a file that is absent from one that is empty, which lets a test assert
        // that something was not copied.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
};
} // namespace

TEST_F(FileHelpersTest, MakeDirCreatesEveryMissingLevel)
{
    struct Case { QString given; QString made; };
    // The order counts: the second row repeats the first to find the folder already there. The
    // last row turns the whole path to "\" separators and still has to end up as p/q.
    const Case cases[] = {
        {at("a/b/c"), at("a/b/c")},                                  // three missing levels
        {at("a/b/c"), at("a/b/c")},                                  // exists: true, nothing changes
        {at("x/y/"), at("x/y")},                                     // final separator
        {QString(at("p")).replace('/', '\\') + "\\q\\", at("p/q")}, // "\" separators
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(FileHelpers::MakeDir(c.given, m_reporter)) << c.given.toStdString();
        EXPECT_TRUE(QFileInfo(c.made).isDir()) << c.made.toStdString();
    }
    EXPECT_EQ(m_reporter.reportCount(), 0);

    // A file already has the name, so no folder can be made there or below it. The report names
    // the path without its final separator: "file/sub/" appears as "file/sub".
    write("file", "x");
    EXPECT_FALSE(FileHelpers::MakeDir(at("file"), m_reporter));
    EXPECT_EQ(m_reporter.lastSource(), "MakeDir " + at("file"));
    EXPECT_FALSE(FileHelpers::MakeDir(at("file/sub/"), m_reporter));
    EXPECT_EQ(m_reporter.lastSource(), "MakeDir " + at("file/sub"));
}

TEST_F(FileHelpersTest, ReadFileKeepsOnlyUsefulLinesTrimmed)
{
    // Of these seven lines three remain. Comment lines, empty lines and the line with only a tab
    // are dropped, the others lose their outer blanks, and each gets "\r\n", even the last, which
    // had no line end. The byte E9 must come back as "é".
    write("desc/PLU_STATUS.dsc",
          "; status items\r\n"
          "\r\n"
          "  Stat1_SBDate, 1, PLU_SBDate  \r\n"
          "   ; indented comment\r\n"
          "\t\r\n"
          "Stat1_Unit,0,PLU_QTY\n"          // LF-only line ends read as well
          "Caf\xE9,1,x");                  // ANSI text, no final line end
    EXPECT_EQ(FileHelpers::ReadFile(at("desc/PLU_STATUS.dsc"), m_reporter),
              QString::fromUtf8("Stat1_SBDate, 1, PLU_SBDate\r\nStat1_Unit,0,PLU_QTY\r\nCafé,1,x\r\n"));
    EXPECT_EQ(FileHelpers::ReadFile(at("desc/none.dsc"), m_reporter), "");
    EXPECT_EQ(m_reporter.lastSource(), "ReadFile " + at("desc/none.dsc"));
}

TEST_F(FileHelpersTest, CopyFilesCopiesMatchingFilesAndReplacesOldOnes)
{
    write("bin/Scale.ini", "new scale");
    // The upper-case extension checks that "*.ini" matches without regard to case, while the copy
    // keeps the name as it was.
    write("bin/RZ.INI", "new rz");
    write("bin/notes.txt", "not copied");
    QDir().mkpath(at("bin/sub.ini"));   // a folder never counts
    write("backup/Scale.ini", "old scale");

    EXPECT_TRUE(FileHelpers::CopyFiles(at("bin"), "*.ini", at("backup"), m_reporter));
    EXPECT_EQ(read("backup/Scale.ini"), "new scale");
    EXPECT_EQ(read("backup/RZ.INI"), "new rz");
    EXPECT_EQ(read("backup/notes.txt"), "<missing>");
    EXPECT_FALSE(QFileInfo::exists(at("backup/sub.ini")));

    // With no file to copy, a target folder that does not exist is no failure. This comes before
    // the failing call so that the count can still be checked as 0.
    EXPECT_TRUE(FileHelpers::CopyFiles(at("bin/"), "*.nothing", at("missing"), m_reporter));
    EXPECT_EQ(m_reporter.reportCount(), 0);

    // The same target now fails because two files match. The reported source folder has gained a
    // final "/", while the target stands as it was given.
    EXPECT_FALSE(FileHelpers::CopyFiles(at("bin"), "*.ini", at("missing"), m_reporter));
    EXPECT_EQ(m_reporter.lastSource(), "CopyFiles (" + at("bin/") + ", *.ini, " + at("missing") + ")");
}

TEST_F(FileHelpersTest, DelDirectoryRemovesATreeThreeLevelsDeep)
{
    write("t/a.txt", "1");
    write("t/.hidden", "1");
    write("t/l1/b.txt", "2");
    write("t/l1/l2/c.txt", "3");
    QDir().mkpath(at("t/l1/l2/empty"));
    // A link can be made before its target exists. The folder outside is added next, so following
    // the link would cost it keep.txt.
    ASSERT_TRUE(QFile::link(at("outside"), at("t/l1/link")));
    QDir().mkpath(at("outside"));
    write("outside/keep.txt", "kept");

    EXPECT_TRUE(FileHelpers::DelDirectory(at("t"), m_reporter));
    EXPECT_FALSE(QFileInfo::exists(at("t")));
    EXPECT_EQ(read("outside/keep.txt"), "kept");   // a link is removed, not followed
    // An empty path is refused with false but not reported, which is why the count below is still
    // 0.
    EXPECT_FALSE(FileHelpers::DelDirectory("", m_reporter));
    EXPECT_EQ(m_reporter.reportCount(), 0);
}

TEST_F(FileHelpersTest, DelDirectoryReportsWhatItCannotDelete)
{
    write("t/a.txt", "1");
    write("t/locked/b.txt", "2");
    // Removing a file needs write permission on the folder that holds it, so b.txt cannot go while
    // t/locked is read-only.
    ASSERT_TRUE(QFile::setPermissions(at("t/locked"), QFile::ReadOwner | QFile::ExeOwner));
    // What went wrong, or nothing; runs where a read-only folder holds.
    auto attempt = [this]() -> std::string {
        // Findings are gathered as text and returned, so one comparison with "" covers them all
        // and a failure prints each fault.
        std::string faults;
        if (FileHelpers::DelDirectory(at("t"), m_reporter))
            faults += "deleting a folder with a read-only part succeeded; ";
        if (m_reporter.lastSource() != "DelDirectory " + at("t/"))
            faults += "reported under '" + m_reporter.lastSource().toStdString() + "'; ";
        if (QFileInfo::exists(at("t/a.txt")))
            faults += "what could be deleted was kept; ";   // what was deleted stays deleted
        if (!QFileInfo::exists(at("t/locked/b.txt")))
            faults += "the read-only folder lost its file; ";
        return faults;
    };
    // Root deletes inside a read-only folder.
    std::vector<std::string> owned;
    // Lists the temporary folder and every path the attempt has to delete or look at, parents
    // before their contents.
    for (const QString& path : {m_dir.path(), at("t"), at("t/a.txt"), at("t/locked"), at("t/locked/b.txt")})
        owned.push_back(QFile::encodeName(path).toStdString());
    EXPECT_EQ(test::AttemptAsOrdinaryUser(owned, attempt), "");
    // Without write permission the temporary folder could not be removed when the test ends.
    QFile::setPermissions(at("t/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FileHelpersTest, WriteTextToFileReplacesAFileOnlyWhole)
{
    QString error;
    // The text had no final line end and gets one: "a,b\r\n1,2" is stored as "a,b\r\n1,2\r\n".
    ASSERT_TRUE(FileHelpers::WriteTextToFile("a,b\r\n1,2", at("out.txt"), &error)) << error.toStdString();
    EXPECT_EQ(read("out.txt"), "a,b\r\n1,2\r\n");
    // A folder that takes no new file keeps the earlier one as it was.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Only the folder is read-only; out.txt itself can still be written. A helper that wrote
    // straight into it would succeed, so the expected failure shows that the new text first goes
    // to a separate file in the folder.
    auto attempt = [this]() -> std::string {
        std::string faults;
        QString why;
        if (FileHelpers::WriteTextToFile("new", at("out.txt"), &why))
            faults += "writing into a read-only folder succeeded; ";
        if (!why.contains(at("out.txt")))
            faults += "the reason does not name the file; ";
        if (read("out.txt") != "a,b\r\n1,2\r\n")
            faults += "the earlier file changed; ";
        return faults;
    };
    std::vector<std::string> owned{QFile::encodeName(m_dir.path()).toStdString(),
                                   QFile::encodeName(at("out.txt")).toStdString()};
    EXPECT_EQ(test::AttemptAsOrdinaryUser(owned, attempt), "");
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FileHelpersTest, FileExistsAndIsDirectory)
{
    write("bin/Zoltdesk.INI", "x");
    write("bin/.hidden.ini", "x");
    QDir().mkpath(at("bin/folder.ini"));
    struct Case { QString path; bool file; bool dir; };
    const Case cases[] = {
        {at("bin/Zoltdesk.INI"), true, false},
        {at("bin/zoltdesk.ini"), true, false},   // patterns match without regard to case
        {at("bin/*.ini"), true, false},
        {at("bin/*.dat"), false, false},
        {at("bin/.hidden.ini"), false, false},   // hidden files do not count
        {at("bin/folder.ini"), false, true},
        {at("bin"), false, true},
        {at("none"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileHelpers::FileExists(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(FileHelpers::IsDirectory(c.path), c.dir) << c.path.toStdString();
    }
    // Square brackets stand for themselves here. Read as a set of characters, "[1]" would match
    // only "1" and this name would fail.
    EXPECT_TRUE(FileHelpers::matchesPattern("A[1].DAT", "a[1].dat"));
    EXPECT_TRUE(FileHelpers::matchesPattern("192.168.1.27_25.DAT", "*.dat"));
    // A pattern has to cover the whole name, so ".dat" in the middle is not enough.
    EXPECT_FALSE(FileHelpers::matchesPattern("x.dat.bak", "*.dat"));
    EXPECT_TRUE(FileHelpers::matchesPattern("ab", "a?"));
}
