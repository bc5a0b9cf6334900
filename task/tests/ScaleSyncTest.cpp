// Sending to the scales: which scales the task lists, the real driver
// against simulated scales, the per-scale lines in the status box and the
// day's log, and SCALE_TRDATA for the scales that took traceability data.
#include "exchange/tests/LinkFixture.h"

#include "TaskFixture.h"
#include "task/core/LibraryObjects.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"

namespace {

using namespace linktest;
using tasktest::FakeExchange;
using namespace zd::zoltbot;

class ScaleSyncTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        folders = TaskFolders::under(root.path(), root.binDir());
        ASSERT_TRUE(language.open(root.languageDb()));
        log = std::make_unique<TaskLog>(folders.logFolder);
        texts = std::make_unique<TaskTexts>(language, QStringLiteral("English"), &log->reporter());
        AddSection(1);
        AddSection(2);
        AddDept(1);
        AddMG(1, 1);
        LinkDept(1, 1);
    }

    std::unique_ptr<ScaleSync> Sync(ScaleExchange& exchange)
    {
        return std::make_unique<ScaleSync>(db, exchange, folders.programFolder, *log, *texts);
    }
    int Count(const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params, -1).toInt(); }
    QString Status() const { return log->statusLines().join(u'\n'); }
    void AddTrace(int number, const char* digest)
    {
        Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, MD5DATA) VALUES (?, ?)"),
             {number, QString::fromLatin1(digest)});
    }
    void SetUsed(int n, bool used)
    {
        Exec(QStringLiteral("UPDATE SCALE SET SC_Used = ? WHERE SC_IP = ?"), {used ? 1 : 0, Ip(n)});
    }

    TaskFolders folders;
    zd::db::Database language;
    std::unique_ptr<TaskLog> log;
    std::unique_ptr<TaskTexts> texts;
};

TEST_F(ScaleSyncTest, ChangedPlusGoToTheScalesThatNeedThemWithALinePerScale)
{
    StartScales({121, 122, 123});
    AddScale(121, 1);
    AddScale(122, 2);   // its section has no department
    AddScale(123, 1);
    SetUsed(123, false);
    AddPlu(1, 1, PluRecord(1));
    AddPlu(2, 1, PluRecord(2));
    LibraryExchange exchange;
    auto sync = Sync(exchange);

    EXPECT_EQ(sync->PluTargets(), Line(121) + QStringLiteral("\r\n"));
    sync->SyncPLUDataToScale();
    EXPECT_EQ(OnScale(121, 0x25), Std({PluRecord(1), PluRecord(2)}));
    EXPECT_TRUE(OnScale(122, 0x25).empty());
    EXPECT_TRUE(OnScale(123, 0x25).empty());
    ASSERT_EQ(sync->lastResults().size(), 1u);
    EXPECT_EQ(sync->lastResults()[0].exitCode, 0);
    const QString line = Ip(121).leftJustified(16) + QStringLiteral(": Done");
    EXPECT_TRUE(Status().contains(QStringLiteral("PLUs sent to the scales:"))) << Status().toStdString();
    EXPECT_TRUE(Status().contains(line)) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(QStringLiteral("The PLU data is sent!")));
    const QString day = tasktest::ReadUtf16(log->daily().filePath(zd::Clock::today()));
    EXPECT_TRUE(day.contains(line));
    EXPECT_TRUE(day.contains(QStringLiteral("g_dllKVZ.SyncKVZPLU ") + Line(121)));

    // Nothing changed: no scale is listed and nothing is said.
    log->clearCurrentMessage();
    EXPECT_TRUE(sync->PluTargets().isEmpty());
    sync->SyncPLUDataToScale();
    EXPECT_TRUE(log->currentMessage().isEmpty());

    // A changed record and a deleted PLU make the scale due again.
    SetRecord(2, PluRecord(2, 1));
    EXPECT_EQ(sync->PluTargets(), Line(121) + QStringLiteral("\r\n"));
    sync->SyncPLUDataToScale();
    EXPECT_TRUE(sync->PluTargets().isEmpty());
    SetRecord(1, PluRecord(1), true);
    EXPECT_EQ(sync->PluTargets(), Line(121) + QStringLiteral("\r\n"));
    sync->SyncPLUDataToScale();
    EXPECT_TRUE(sync->PluTargets().isEmpty());
    EXPECT_EQ(OnScale(121, 0x25), Std({PluRecord(2, 1)}));
}

TEST_F(ScaleSyncTest, AScaleThatFailedIsReportedAndListedAgain)
{
    StartScales({124, 125});
    AddScale(124, 1);
    AddScale(125, 1);
    scalesim::Misbehaviour refuse;
    refuse.refuseConnection = true;
    sim.setMisbehaviour(125, refuse);
    AddPlu(1, 1, PluRecord(1));
    LibraryExchange exchange;
    auto sync = Sync(exchange);
    sync->SyncPLUDataToScale();
    EXPECT_TRUE(Status().contains(Ip(124).leftJustified(16) + QStringLiteral(": Done")));
    EXPECT_TRUE(Status().contains(Ip(125).leftJustified(16) + QStringLiteral(": No connection")))
        << Status().toStdString();
    EXPECT_EQ(sync->PluTargets(), Line(125) + QStringLiteral("\r\n"));
}

TEST_F(ScaleSyncTest, WithoutAUsedScaleNothingIsCalled)
{
    AddScale(126, 1);
    SetUsed(126, false);
    AddPlu(1, 1, PluRecord(1));
    FakeExchange exchange(folders.programFolder);
    auto sync = Sync(exchange);
    sync->SyncPLUDataToScale();
    sync->RetrieveTraceabilityRecordData();
    AddTrace(1, "A");
    sync->SyncTraceDataToScale();
    EXPECT_TRUE(exchange.calls.isEmpty());
    EXPECT_EQ(log->statusLines().size(), 2);
    EXPECT_TRUE(log->statusLines().last().endsWith(QStringLiteral("No scale to send to; set up the scales first!")));
}

TEST_F(ScaleSyncTest, ResultLinesBecomeOneEntryPerScale)
{
    const QString text = QStringLiteral("10.0.0.7:25:0:2007:3\r\n"
                                        "10.0.0.7:25:-5:2007:0\r\n"
                                        "10.0.0.8:25:-13:2008:0\r\n"
                                        "10.0.0.9:25:3:2009:0\r\n"
                                        "\r\n"
                                        "10.0.0.10:25\r\n"
                                        "10.0.0.11:25:x:2011:0\r\n"
                                        "10.0.0.12:25:-6:2012:0\r\n");
    const auto results = DriverResults::Parse(text, *texts);
    const std::vector<std::pair<const char*, qint32>> expected = {
        {"10.0.0.7", 0}, {"10.0.0.8", -12}, {"10.0.0.9", -12}, {"10.0.0.10", -12}, {"10.0.0.11", -12}, {"10.0.0.12", -6}};
    ASSERT_EQ(results.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[i].address, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(results[i].exitCode, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(results[1].message, QStringLiteral("Failed"));
    EXPECT_EQ(DriverResults::Lines({results[0], results[5]}),
              QStringLiteral("10.0.0.7        : Done\r\n10.0.0.12       : No answer from the scale\r\n"));
}

TEST_F(ScaleSyncTest, TraceabilityGoesToScalesThatLackItAndSuccessfulScalesAreMarked)
{
    AddScale(131, 1);
    AddScale(132, 1);
    AddScale(133, 1);
    SetUsed(133, false);
    FakeExchange exchange(folders.programFolder);
    auto sync = Sync(exchange);
    EXPECT_TRUE(sync->TraceTargets().isEmpty());   // no traceability rows

    AddTrace(1, "D1");
    AddTrace(2, "D2");
    Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES (?, 1, 'D1'), (?, 2, 'D2')"),
         {Ip(131), Ip(131)});
    EXPECT_EQ(sync->TraceTargets(), Line(132) + QStringLiteral("\r\n"));
    // A changed digest makes the scale due again.
    Exec(QStringLiteral("UPDATE TRACEABILITY SET MD5DATA = 'D2b' WHERE TRACEABILITY_NO = 2"));
    EXPECT_EQ(sync->TraceTargets(), Line(131) + QStringLiteral("\r\n") + Line(132) + QStringLiteral("\r\n"));

    exchange.result = QStringLiteral("%1:57:0:2131:2\r\n%2:57:-5:2132:0\r\n").arg(Ip(131), Ip(132));
    sync->SyncTraceDataToScale();
    EXPECT_EQ(exchange.calls, QStringList{QStringLiteral("SyncTraceData ") + Line(131) + QStringLiteral("\r\n") +
                                          Line(132) + QStringLiteral("\r\n")});
    EXPECT_TRUE(Status().contains(QStringLiteral("Traceability data sent:")));
    EXPECT_TRUE(Status().contains(Ip(132).leftJustified(16) + QStringLiteral(": No connection")));
    // 131 had rows: none added; 132 failed: none added.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA WHERE SC_IP = ?"), {Ip(131)}), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA WHERE SC_IP = ?"), {Ip(132)}), 0);

    exchange.result = QStringLiteral("%1:57:0:2132:2\r\n").arg(Ip(132));
    sync->SyncTraceDataToScale();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA WHERE SC_IP = ? AND TRACEABILITY_No IS NULL"),
                    {Ip(132)}),
              1);
    // A row with only the address does not stop the scale from being chosen.
    EXPECT_TRUE(sync->TraceTargets().contains(Ip(132)));

    ASSERT_TRUE(sync->ClearSuccessfulScale());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA")), 0);
    EXPECT_EQ(sync->TraceTargets(), Line(131) + QStringLiteral("\r\n") + Line(132) + QStringLiteral("\r\n"));
}

// Rows that carry no MD5DATA (written by hand or by an older import) are
// known by the digest of their content, which the library records when it
// sends them: once sent they no longer make the scale due, until their
// content changes.
TEST_F(ScaleSyncTest, RecordsWithoutADigestAreSentOnceUntilTheyChange)
{
    StartScales({135});
    AddScale(135, 1);
    Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE, MD5DATA) "
                        "VALUES (7, '1234', '2024-05-01', NULL), (8, '5678', '2024-05-02', ''), "
                        "(9, '9012', '2024-05-03', 'D9')"));
    LibraryExchange exchange;
    auto sync = Sync(exchange);
    EXPECT_EQ(sync->TraceTargets(), Line(135) + QStringLiteral("\r\n"));

    sync->SyncTraceDataToScale();
    ASSERT_EQ(sync->lastResults().size(), 1u);
    EXPECT_EQ(sync->lastResults()[0].exitCode, 0);
    EXPECT_EQ(sim.recordsHex(135, 0x57).size(), 3u);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA WHERE SC_IP = ? AND MD5DATA <> ''"), {Ip(135)}),
              3);
    EXPECT_TRUE(sync->TraceTargets().isEmpty()) << sync->TraceTargets().toStdString();

    const struct {
        const char* name;
        const char* change;
        const char* undo;
    } rows[] = {
        {"code of a row without a digest", "UPDATE TRACEABILITY SET TRACEABILITY_REFERENCE_CODE = '4321' "
                                           "WHERE TRACEABILITY_NO = 7",
         "UPDATE TRACEABILITY SET TRACEABILITY_REFERENCE_CODE = '1234' WHERE TRACEABILITY_NO = 7"},
        {"date of a row with an empty digest", "UPDATE TRACEABILITY SET EXTRA_DATE = '2024-06-02' "
                                               "WHERE TRACEABILITY_NO = 8",
         "UPDATE TRACEABILITY SET EXTRA_DATE = '2024-05-02' WHERE TRACEABILITY_NO = 8"},
        {"a row that now carries a digest", "UPDATE TRACEABILITY SET MD5DATA = 'D7' WHERE TRACEABILITY_NO = 7",
         "UPDATE TRACEABILITY SET MD5DATA = NULL WHERE TRACEABILITY_NO = 7"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Exec(QString::fromLatin1(row.change));
        EXPECT_EQ(sync->TraceTargets(), Line(135) + QStringLiteral("\r\n"));
        Exec(QString::fromLatin1(row.undo));
        EXPECT_TRUE(sync->TraceTargets().isEmpty());
    }
}

TEST_F(ScaleSyncTest, ADriverRunThatDidNotEndMarksNothing)
{
    AddScale(134, 1);
    AddTrace(1, "D1");
    FakeExchange exchange(folders.programFolder);
    exchange.endStatus = false;
    exchange.result = QStringLiteral("%1:57:0:2134:1\r\n").arg(Ip(134));
    auto sync = Sync(exchange);
    sync->SyncTraceDataToScale();
    EXPECT_TRUE(Status().contains(QStringLiteral("The scale driver did not end normally!")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA")), 0);
}

} // namespace
