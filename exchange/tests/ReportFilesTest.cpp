// The report path's file helpers: names trimmed of the search's padding,
// the report folder listed without its subfolders, new files that never
// replace one, and the CSV folder a fresh call makes.
#include "exchange/link/ReportFiles.h"

#include "platform/paths.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zd::zoltlink::ReportFiles;

namespace {

// A failed ASSERT leaves only this helper, not the test that called it; it also needs the function
// to return void.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    // The marker keeps a missing file from comparing equal to an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ReportFiles, RTrimNullsCutsTrailingNulsAndBlanksOnly)
{
    EXPECT_EQ(ReportFiles::RTrimNulls(QStringLiteral("AB") + QString(258, QChar(0))), QStringLiteral("AB"));
    EXPECT_EQ(ReportFiles::RTrimNulls(QStringLiteral("A B  ")), QStringLiteral("A B"));
    // NULs and blanks are cut in any mix, so a text of nothing else becomes empty. Leading blanks
    // and a trailing tab stay, as the next check shows.
    EXPECT_EQ(ReportFiles::RTrimNulls(QString(3, QChar(0)) + QStringLiteral("  ")), QString());
    EXPECT_EQ(ReportFiles::RTrimNulls(QStringLiteral(" A\t")), QStringLiteral(" A\t"));
}

TEST(ReportFiles, TheFolderIsListedWithoutItsSubfoldersAndWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Write(dir.filePath(QStringLiteral("10.0.0.5.2005.46.DAT")), "x");
    Write(dir.filePath(QStringLiteral("10.0.0.6.2006.46.dat")), "x");
    Write(dir.filePath(QStringLiteral("10.0.0.6.2006.51.dat")), "x");
    // The subfolder's own name matches the pattern, as does the file inside it. Neither may be
    // listed, so the search must skip folders and not descend into them.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("old.46.dat")));
    Write(dir.filePath(QStringLiteral("old.46.dat/10.0.0.7.2007.46.dat")), "x");
    EXPECT_EQ(ReportFiles::sDirTraversalDir(dir.path(), QStringLiteral("*.46.dat")),
              QStringList({"10.0.0.5.2005.46.DAT", "10.0.0.6.2006.46.dat"}));
    // A folder that doesn't exist gives an empty list.
    EXPECT_TRUE(ReportFiles::sDirTraversalDir(dir.filePath(QStringLiteral("none")), QStringLiteral("*")).isEmpty());
}

TEST(ReportFiles, NewFilesNeverReplaceOneAndAppearWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const QString first = ReportFiles::WriteScaleFile(QString(), dir.path(), QStringLiteral("a.R.20240506102030"),
                                                      QStringLiteral("csv"), &error);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("a.R.20240506102030.csv"))) << error.toStdString();
    // An empty text still gives a file with one line end, since CR LF is added to whatever is
    // passed.
    EXPECT_EQ(Read(first), QByteArray("\r\n"));
    // The same name again: the new file gets _2 before its extension and the first keeps its
    // bytes.
    const QString second = ReportFiles::WriteScaleFile(QStringLiteral("x"), dir.path(),
                                                       QStringLiteral("a.R.20240506102030"), QStringLiteral("csv"));
    EXPECT_EQ(second, dir.filePath(QStringLiteral("a.R.20240506102030_2.csv")));
    EXPECT_EQ(Read(first), QByteArray("\r\n"));
    EXPECT_EQ(Read(second), QByteArray("x\r\n"));
    // Two calls leave exactly two files, so no temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A missing folder is not created: the returned path is empty and the error text is filled.
    EXPECT_TRUE(ReportFiles::WriteScaleFile(QStringLiteral("x"), dir.filePath(QStringLiteral("missing")),
                                            QStringLiteral("a"), QStringLiteral("csv"), &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReportFiles::TimeStamp(QDateTime(QDate(2015, 7, 30), QTime(12, 45, 7))), QStringLiteral("20150730124507"));
}

TEST(ReportFiles, TheSettingsMakeTheCsvFolderAndABlankFolderMeansIt)
{
    zd::test::ensureApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The root counts for the whole process. It is put back right after the load, before the
    // checks, which can do without it because the settings already hold full paths.
    zd::paths::setRootDir(dir.path());
    const zd::zoltlink::RZSettings settings = ReportFiles::LoadRZSettings();
    zd::paths::setRootDir(QString());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("CSV"))).isDir());
    EXPECT_EQ(settings.ProgramFolder, dir.filePath(QStringLiteral("bin")));
    EXPECT_EQ(ReportFiles::CSVFolder(settings), dir.filePath(QStringLiteral("CSV")));
    // A value of blanks only counts as no folder, so the default CSV folder is used.
    Write(settings.ScaleIniPath, "[Global]\r\nSavingCSVFilesFolder=   \r\n");
    EXPECT_EQ(ReportFiles::CSVFolder(settings), dir.filePath(QStringLiteral("CSV")));
    // Blanks and tabs around a real value are cut. The settings object is the same as before, so
    // the folder is read from the ini file at each call, not kept from the load.
    Write(settings.ScaleIniPath, "[Global]\r\nSavingCSVFilesFolder= /srv/reports \t\r\n");
    EXPECT_EQ(ReportFiles::CSVFolder(settings), QStringLiteral("/srv/reports"));
}

} // namespace
