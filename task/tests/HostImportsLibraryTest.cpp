// The host files imported through the real background conversion library:
// a growing update file goes in line by line, a re-made one from its first
// line, and after a full-data import the whole update file goes in again.
#include "conversion/tests/MorphFixture.h"

#include "TaskFixture.h"
#include "conversion/morph/ResumePointer.h"
#include "task/core/FtpExchange.h"
#include "task/core/LibraryObjects.h"
#include "task/core/ScaleSync.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"
#include "tests/support/FtpServer.h"

#include <QDir>
#include <QFile>

namespace {

using namespace morphtest;
using tasktest::At;
using tasktest::FakeExchange;
using tasktest::FakeTimes;
using namespace zd::zoltbot;

class HostImportsLibrary : public MorphTest {
protected:
    void SetUp() override
    {
        MorphTest::SetUp();
        UseNumberNameLines();
        ASSERT_TRUE(language.open(root.languageDb()));
        const TaskFolders folders = TaskFolders::under(root.path(), root.binDir());
        log = std::make_unique<TaskLog>(folders.logFolder);
        texts = std::make_unique<TaskTexts>(language, QStringLiteral("English"), &log->reporter());
        imports = std::make_unique<HostImports>(folders.convertIni, converter, times, *log, *texts);
        update = HostFile(QStringLiteral("PLUUPD.dat"), QStringLiteral("1|Apple\r\n2|Pear\r\n"));
        full = HostFile(QStringLiteral("full.dat"), QStringLiteral("10|Melon\r\n"));
        SetKey("ConvertCunstomData", "UpdateDataFileName", update);
        SetKey("ConvertCunstomData", "FullDataFileName", full);
        times.created[update] = At(2024, 5, 2, 8, 0);
        times.modified[update] = At(2024, 5, 2, 8, 0);
        times.created[full] = At(2024, 5, 2, 8, 0);
        times.modified[full] = At(2024, 5, 2, 8, 0);
    }

    int Plus() { return Count(QStringLiteral("SELECT COUNT(*) FROM PLU")); }

    zd::db::Database language;
    LibraryConverter converter;
    FakeTimes times;
    std::unique_ptr<TaskLog> log;
    std::unique_ptr<TaskTexts> texts;
    std::unique_ptr<HostImports> imports;
    QString update;
    QString full;
};

TEST_F(HostImportsLibrary, GrowingRemadeAndFullFilesGoInAsTheyShould)
{
    // The pointer names the next line to read.
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(Plus(), 2);
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("3"));

    // The host appends one line: only that line is read.
    AppendTo(update, QStringLiteral("3|Plum\r\n"));
    times.modified[update] = At(2024, 5, 2, 8, 5);
    Exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = 1"));
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(Plus(), 2);
    EXPECT_EQ(PluText(3, "PLU_Commodity"), QStringLiteral("Plum"));
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("4"));

    // Made anew with one line: read from its first line.
    HostFile(QStringLiteral("PLUUPD.dat"), QStringLiteral("4|Fig\r\n"));
    times.created[update] = At(2024, 5, 2, 9, 0);
    times.modified[update] = At(2024, 5, 2, 9, 0);
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(PluText(4, "PLU_Commodity"), QStringLiteral("Fig"));
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("2"));

    // A full-data import, then the whole update file again on top of it.
    ASSERT_EQ(imports->ImportFulldata(), 1);
    EXPECT_EQ(PluText(10, "PLU_Commodity"), QStringLiteral("Melon"));
    Exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = 4"));
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(PluText(4, "PLU_Commodity"), QStringLiteral("Fig"));
    EXPECT_EQ(zd::MessageBoxes::history().size(), 0);
}

// Lines the library did not import are counted in the status box, with the
// log that lists them; a file that is no text is refused whole and its
// resume pointer stays where it was.
TEST_F(HostImportsLibrary, TheStatusSaysWhatWasNotImportedAndWhereTheListIs)
{
    HostFile(QStringLiteral("PLUUPD.dat"), QStringLiteral("1|Apple\r\n0|Zero\r\n2|Pear\r\n"));
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(Plus(), 2);
    const QString status = log->currentMessage();
    EXPECT_TRUE(status.contains(QStringLiteral("1 line(s) were not imported"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("ConvertDLLBGD_Error"))) << status.toStdString();
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("4"));

    // Appended in UTF-16: nothing is read and the pointer stays.
    {
        QFile f(update);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes("\xFF\xFE");
        for (char c : QByteArray("1|Apple\r\n0|Zero\r\n2|Pear\r\n3|Plum\r\n"))
            bytes += QByteArray(1, c) + QByteArray(1, '\0');
        f.write(bytes);
    }
    times.modified[update] = At(2024, 5, 2, 8, 5);
    EXPECT_EQ(imports->ImportUpdateData(), 0);
    EXPECT_EQ(Plus(), 2);
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("4"));
}

// PLUs stored whose records cannot be built (their main group has no row
// and none is made) stand in the table: the status says so, and does not
// count them as lines left out.
TEST_F(HostImportsLibrary, TheStatusTellsPlusWithoutRecordsFromLinesLeftOut)
{
    SetKey("Global", "RebuildDept", QStringLiteral("0"));
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(Plus(), 2);
    const QString status = log->currentMessage();
    EXPECT_TRUE(status.contains(QStringLiteral("2 PLU(s) were stored without a scale record, so they are not sent")))
        << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("ConvertDLLBGD_Error"))) << status.toStdString();
    EXPECT_FALSE(status.contains(QStringLiteral("not imported"))) << status.toStdString();
}

// A host import that changes a PLU's record makes the task send it to the
// scales of its section, although they were recorded to hold every line
// before; a line imported unchanged sends nothing.
TEST_F(HostImportsLibrary, AScaleGetsWhatAnImportChangedAfterItTookEverything)
{
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE COALESCE(KVZBinData, '') <> ''")), 2);
    const QString address = QStringLiteral("127.0.0.9");
    Exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (1, 'Counter')"));
    Exec(QStringLiteral("INSERT INTO DEPT_SECT (SECT_No, DEPT_No) SELECT DISTINCT 1, M.DP_No FROM PLU AS P "
                        "JOIN MG AS M ON M.MG_No = P.PLU_MG"));
    Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES ('9', 1, ?, 1, 1)"),
         {address});
    FakeExchange exchange;
    ScaleSync sync(db, exchange, TaskFolders::under(root.path(), root.binDir()).programFolder, *log, *texts);
    const QString scaleList = ScaleSync::ScaleListLine(address);
    ASSERT_EQ(sync.PluTargets(), scaleList);

    // The scale took every record: found so, and recorded.
    Exec(QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, KVZBinData) SELECT ?, PLU_No, KVZBinData FROM PLU"),
         {address});
    EXPECT_EQ(sync.PluTargets(), QString());
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_SYNCSTATE WHERE PLU_DIGEST IS NOT NULL")), 1);

    AppendTo(update, QStringLiteral("1|Apple\r\n"));
    times.modified[update] = At(2024, 5, 2, 8, 5);
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(sync.PluTargets(), QString());

    AppendTo(update, QStringLiteral("2|Pearl\r\n"));
    times.modified[update] = At(2024, 5, 2, 8, 10);
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    ASSERT_EQ(PluText(2, "PLU_Commodity"), QStringLiteral("Pearl"));
    EXPECT_EQ(sync.PluTargets(), scaleList);
    EXPECT_EQ(sync.PluTargets(), scaleList);
}

// A pointer kept for the settings file (its import killed before the file
// got it) counted the lines of the old update file: when the file is made
// anew, it no longer counts, and the new file is read from its first line.
TEST_F(HostImportsLibrary, ARemadeUpdateFileDropsAPointerKeptForTheOldOne)
{
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    {
        zd::db::Transaction t(db);
        QString error;
        ASSERT_TRUE(zd::morph::ResumePointer::Keep(db, 3, &error)) << error.toStdString();
        ASSERT_TRUE(t.commit());
    }
    HostFile(QStringLiteral("PLUUPD.dat"), QStringLiteral("4|Fig\r\n5|Kiwi\r\n6|Lime\r\n"));
    times.created[update] = At(2024, 5, 2, 9, 0);
    times.modified[update] = At(2024, 5, 2, 9, 0);
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(PluText(4, "PLU_Commodity"), QStringLiteral("Fig"));
    EXPECT_EQ(PluText(5, "PLU_Commodity"), QStringLiteral("Kiwi"));
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("4"));
}

} // namespace

namespace {

// A finished trace file on the FTP server whose last line, ended by its
// line break, is a record the import refuses: the file comes down and is
// deleted there, its good records go in, and the refused line is named in
// the library's log as every line it leaves out is.
TEST_F(HostImportsLibrary, ATraceFileWhoseLastLineIsRefusedComesDownAndItsRecordsGoIn)
{
    zd::test::FtpServer server;
    zd::test::FtpServer::Options options;
    options.address = QStringLiteral("127.0.0.4");
    options.csvFolder = false;
    QString error;
    ASSERT_TRUE(server.start(options, &error)) << error.toStdString();
    {
        QFile remote(QDir(server.home()).filePath(QStringLiteral("trace.txt")));
        ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
        remote.write("21,2024-05-01,LOT-A\r\n22,2024-05-02,LOT-B\r\n23,2024-05-32,LOT-C\r\n");
    }
    const TaskFolders folders = TaskFolders::under(root.path(), root.binDir());
    for (const auto& [key, value] : {std::pair{"FtpAddr", options.address}, std::pair{"FtpUserName", options.user},
                                     std::pair{"FtpPassword", options.password}})
        ASSERT_TRUE(zd::ini::writeString(folders.ftpIni, QStringLiteral("FTPSetting"), QString::fromLatin1(key), value));
    const QString trace = root.file(QStringLiteral("CSV/trace.txt"));
    SetKey("ConvertCunstomData", "TraceDataFileName", trace);
    SetKey("Global", "DivisionFlag", QStringLiteral("44"));

    zd::ftp::Options timeouts;
    timeouts.timeoutSeconds = 3;
    FtpExchange ftp(folders, FtpSettings::Read(folders.ftpIni, log.get()), *log, *texts, timeouts);
    ASSERT_TRUE(ftp.DownloadTraceDataFileFromFTPServer()) << ftp.lastError().toStdString();
    EXPECT_TRUE(server.files(QString()).isEmpty());

    times.created[trace] = At(2024, 5, 2, 10, 0);
    times.modified[trace] = At(2024, 5, 2, 10, 0);
    ASSERT_EQ(imports->ImportTraceData(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY WHERE TRACEABILITY_NO IN (21, 22)")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY WHERE TRACEABILITY_NO = 23")), 0);
    const QString libraryLog =
        LogText(root.binDir() + QStringLiteral("/log"), QStringLiteral("ConvertDLLBGD_2024-05-02.log"));
    EXPECT_TRUE(libraryLog.contains(QStringLiteral("line 3 of %1 is left out").arg(trace))) << libraryLog.toStdString();
}

} // namespace
