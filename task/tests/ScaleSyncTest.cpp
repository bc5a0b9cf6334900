// Sending to the scales: which scales the task lists, the real driver
// against simulated scales, the per-scale lines in the status box and the
// day's log, and SCALE_TRDATA for the scales that took traceability data.
#include "exchange/tests/LinkFixture.h"

#include "TaskFixture.h"
#include "task/core/LibraryObjects.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"
#include "exchange/link/PluSync.h"
#include "exchange/link/TraceSync.h"
#include "common/Schema.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <tuple>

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
    // The rows a statement reads, as the tables hold them.
    std::vector<QVariantList> Rows(const QString& sql)
    {
        auto rows = db.query(sql);
        EXPECT_TRUE(rows.has_value()) << db.lastError().toStdString();
        return rows ? rows->rows() : std::vector<QVariantList>();
    }
    // The used scales in the table's order, with their sections. Addresses
    // compare without letter case, as the tables compare them.
    struct UsedScale {
        QString address;
        QVariant section;
    };
    std::vector<UsedScale> UsedScalesInOrder()
    {
        std::vector<UsedScale> used;
        for (const QVariantList& row : Rows(QStringLiteral("SELECT SC_IP, SECT_No, SC_Used FROM SCALE ORDER BY rowid")))
            if (row.value(2).toLongLong() != 0)
                used.push_back({row.value(0).toString().toLower(), row.value(1)});
        return used;
    }
    // The scale list the rule gives for PLUs: a used scale lacks a PLU of
    // a main group of a department linked to its section when the PLU is
    // deleted and the scale has not confirmed its deletion line (its number
    // in eight figures), or when the PLU lives with a record the scale has
    // not confirmed byte for byte.
    QString ScalesLackingPlus()
    {
        QMultiHash<QString, QString> deptsOfSection;
        for (const QVariantList& row : Rows(QStringLiteral("SELECT SECT_No, DEPT_No FROM DEPT_SECT")))
            deptsOfSection.insert(row.value(0).toString(), row.value(1).toString());
        QMultiHash<QString, QString> groupsOfDept;
        for (const QVariantList& row : Rows(QStringLiteral("SELECT DP_No, MG_No FROM MG")))
            groupsOfDept.insert(row.value(0).toString(), row.value(1).toString());
        struct Plu {
            qint64 number;
            QString group;
            QString line;   // what the scale must have confirmed; empty: nothing
        };
        std::vector<Plu> plus;
        for (const QVariantList& row : Rows(QStringLiteral("SELECT PLU_No, PLU_MG, PLU_DELETE, KVZBinData FROM PLU"))) {
            const qint64 number = row.value(0).toLongLong();
            const QString line = row.value(2).toLongLong() != 0
                                     ? QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'))
                                     : row.value(3).toString();
            plus.push_back({number, row.value(1).toString(), line});
        }
        QHash<QPair<QString, qint64>, QString> confirmed;
        for (const QVariantList& row : Rows(QStringLiteral("SELECT SC_IP, PLU_No, KVZBinData FROM SCALE_PLUDATA")))
            confirmed.insert({row.value(0).toString().toLower(), row.value(1).toLongLong()}, row.value(2).toString());

        QString list;
        for (const UsedScale& scale : UsedScalesInOrder()) {
            QSet<QString> groups;
            for (const QString& dept : deptsOfSection.values(scale.section.toString()))
                for (const QString& group : groupsOfDept.values(dept))
                    groups.insert(group);
            const bool lacks = std::any_of(plus.begin(), plus.end(), [&](const Plu& plu) {
                if (!groups.contains(plu.group) || plu.line.isEmpty())
                    return false;
                const auto held = confirmed.constFind({scale.address, plu.number});
                return held == confirmed.constEnd() || *held != plu.line;
            });
            if (lacks)
                list += ScaleSync::ScaleListLine(scale.address);
        }
        return list;
    }
    // The scale list the rule gives for traceability: a used scale lacks a
    // record unless SCALE_TRDATA holds for it the record's number with the
    // record's digest in any letter case; a record without MD5DATA is known
    // by the digest of its content.
    QString ScalesLackingTraceRecords()
    {
        QList<QPair<qint64, QString>> records;
        for (const QVariantList& row : Rows(QStringLiteral("SELECT TRACEABILITY_NO, MD5DATA, "
                                                           "TRACEABILITY_REFERENCE_CODE, EXTRA_DATE FROM TRACEABILITY"))) {
            const QString digest = row.value(1).toString().isEmpty()
                                       ? zd::zoltlink::TraceSync::RowDigest(row.value(1), row.value(0), row.value(2),
                                                                            row.value(3))
                                       : row.value(1).toString();
            records.append({row.value(0).toLongLong(), digest.toLower()});
        }
        std::set<std::tuple<QString, qint64, QString>> held;
        for (const QVariantList& row : Rows(QStringLiteral("SELECT SC_IP, TRACEABILITY_No, MD5DATA FROM SCALE_TRDATA")))
            if (!row.value(1).isNull())
                held.insert({row.value(0).toString().toLower(), row.value(1).toLongLong(),
                             row.value(2).toString().toLower()});

        QString list;
        for (const UsedScale& scale : UsedScalesInOrder()) {
            const bool lacks = std::any_of(records.begin(), records.end(), [&](const auto& record) {
                return held.count({scale.address, record.first, record.second}) == 0;
            });
            if (lacks)
                list += ScaleSync::ScaleListLine(scale.address);
        }
        return list;
    }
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
    EXPECT_TRUE(Status().endsWith(QStringLiteral("Sending the PLU data has ended.")));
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

// The scales are chosen in one pass over SCALE_TRDATA; the choice must be
// the one that looking up each record for each scale gives, whatever the
// table holds: duplicates, digests in another case, stale digests, numbers
// no longer traced, rows of a scale without number or digest.
TEST_F(ScaleSyncTest, ChoosingTheScalesInOnePassChoosesAsLookingUpEachRecordDoes)
{
    FakeExchange exchange;
    auto sync = Sync(exchange);
    const auto reference = [&] { return ScalesLackingTraceRecords(); };
    const auto digestOf = [&](int number) {
        auto rows = db.query(QStringLiteral("SELECT MD5DATA, TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE "
                                            "FROM TRACEABILITY WHERE TRACEABILITY_NO = ?"),
                             {number});
        return zd::zoltlink::TraceSync::RowDigest(rows->value(QStringLiteral("MD5DATA")), number,
                                                  rows->value(QStringLiteral("TRACEABILITY_REFERENCE_CODE")),
                                                  rows->value(QStringLiteral("EXTRA_DATE")));
    };
    const auto hold = [&](int scale, int number, const QString& digest) {
        Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES (?, ?, ?)"),
             {Ip(scale), number, digest});
    };
    const auto holdAll = [&](int scale) {
        for (int number : {1, 2, 3, 4})
            hold(scale, number, digestOf(number));
    };

    for (int n = 140; n <= 147; ++n)
        AddScale(n, 1);
    SetUsed(146, false);
    Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE, MD5DATA) "
                        "VALUES (1, '11', '2024-05-01', 'AB01'), (2, '22', '2024-05-02', NULL), "
                        "(3, '33', '2024-05-03', ''), (4, '44', '2024-05-04', 'CD04')"));

    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"no scale holds anything", [] {}},
        {"scales holding every record",
         [&] {
             for (int n : {140, 141, 143, 144, 145, 146})
                 holdAll(n);
         }},
        {"a duplicate does not make up for a missing record",
         [&] {
             Exec(QStringLiteral("DELETE FROM SCALE_TRDATA WHERE SC_IP = ? AND TRACEABILITY_No = 4"), {Ip(141)});
             hold(141, 1, QStringLiteral("AB01"));
         }},
        {"a digest in another case is the same digest",
         [&] { Exec(QStringLiteral("UPDATE SCALE_TRDATA SET MD5DATA = lower(MD5DATA) WHERE SC_IP = ?"), {Ip(143)}); }},
        {"a stale digest beside the current one",
         [&] { hold(144, 4, QStringLiteral("OLD4")); }},
        {"only a stale digest",
         [&] {
             Exec(QStringLiteral("UPDATE SCALE_TRDATA SET MD5DATA = 'OLD2' WHERE SC_IP = ? AND TRACEABILITY_No = 2"),
                  {Ip(145)});
         }},
        {"records no longer traced and rows without a number",
         [&] {
             hold(140, 99, QStringLiteral("X99"));
             Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP) VALUES (?)"), {Ip(142)});
             Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP) VALUES (?)"), {Ip(140)});
         }},
        {"a record without a digest changes",
         [&] { Exec(QStringLiteral("UPDATE TRACEABILITY SET EXTRA_DATE = '2024-06-03' WHERE TRACEABILITY_NO = 3")); }},
        {"a new record", [&] { Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, MD5DATA) VALUES (5, 'EF05')")); }},
        {"every scale holds the new record",
         [&] {
             for (int n = 140; n <= 147; ++n)
                 hold(n, 5, QStringLiteral("EF05"));
         }},
        {"a recorded scale's row changed by hand",
         [&] {
             Exec(QStringLiteral("UPDATE SCALE_TRDATA SET MD5DATA = 'X' WHERE SC_IP = ? AND TRACEABILITY_No = 5"),
                  {Ip(147)});
         }},
        {"a recorded scale's row removed by hand",
         [&] { Exec(QStringLiteral("DELETE FROM SCALE_TRDATA WHERE SC_IP = ? AND TRACEABILITY_No = 1"), {Ip(143)}); }},
        {"both hold every record again",
         [&] {
             hold(147, 5, QStringLiteral("EF05"));
             hold(143, 1, QStringLiteral("AB01"));
         }},
        {"a record's digest changes in letter case only",
         [&] { Exec(QStringLiteral("UPDATE TRACEABILITY SET MD5DATA = 'ef05' WHERE TRACEABILITY_NO = 5")); }},
        {"a scale's address changed",
         [&] { Exec(QStringLiteral("UPDATE SCALE SET SC_IP = ? WHERE SC_IP = ?"), {Ip(149), Ip(144)}); }},
        {"the address changed back",
         [&] { Exec(QStringLiteral("UPDATE SCALE SET SC_IP = ? WHERE SC_IP = ?"), {Ip(144), Ip(149)}); }},
        {"what the scales took lost, and its table made anew by a root repair",
         [&] {
             Exec(QStringLiteral("DROP TABLE SCALE_TRDATA"));
             ASSERT_TRUE(zd::schema::createSchema(db, zd::schema::DbFile::Main)) << db.lastError().toStdString();
         }},
        {"every scale holds every record once more",
         [&] {
             for (int n = 140; n <= 147; ++n) {
                 holdAll(n);
                 hold(n, 5, QStringLiteral("EF05"));
             }
         }},
        {"what the scales hold is no longer recorded", [&] { Exec(QStringLiteral("DROP TABLE SCALE_TRACESTATE")); }},
        {"a recorded digest that is not the scales'",
         [&] { Exec(QStringLiteral("UPDATE SCALE_TRACESTATE SET TRACE_DIGEST = '0123'")); }},
        {"the scales' rows cleared for a new day", [&] { Exec(QStringLiteral("DELETE FROM SCALE_TRDATA")); }},
        {"nothing is traced", [&] { Exec(QStringLiteral("DELETE FROM TRACEABILITY")); }},
    };
    int chosen = 0;
    int passed = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Twice: the first may look at scales record by record and record
        // what they hold, the second goes by the digests alone.
        const QString list = sync->TraceTargets();
        EXPECT_EQ(list, reference());
        EXPECT_EQ(sync->TraceTargets(), list);
        chosen += list.count(QStringLiteral("\r\n"));
        passed += 7 - list.count(QStringLiteral("\r\n"));
    }
    // The steps chose some used scales and passed others over.
    EXPECT_GT(chosen, 10);
    EXPECT_GT(passed, 10);
}

// The scales that need PLUs are chosen by the digest of what each holds;
// the choice must be the one that looking up each PLU for each scale gives,
// whatever happened since: the library's sends, a change and its undoing,
// letter case, deletions, rows changed or removed by others, PLUs,
// departments and scales moved between sections, and the record of what
// scales hold lost or wrong.
TEST_F(ScaleSyncTest, ChoosingTheScalesForPlusByDigestChoosesAsLookingUpEachPluDoes)
{
    const auto reference = [&] { return ScalesLackingPlus(); };
    const std::vector<int> scales = {150, 151, 152, 153};
    StartScales(scales);
    AddSection(3);
    AddDept(2);
    AddMG(2, 2);
    LinkDept(2, 2);
    AddScale(150, 1);
    AddScale(151, 1);
    AddScale(152, 1);
    AddScale(153, 2);
    AddScale(154, 1);
    SetUsed(154, false);
    AddScale(155, 3);   // a section without departments
    AddPlu(1, 1, PluRecord(1));
    AddPlu(2, 1, PluRecord(2));
    AddPlu(3, 1, PluRecord(3));
    AddPlu(4, 2, PluRecord(4));
    AddPlu(5, 1, QVariant());            // no record yet
    AddPlu(6, 99, PluRecord(6));         // a group that does not exist
    LibraryExchange exchange;
    auto sync = Sync(exchange);
    const auto sendToAll = [&] {
        QString list;
        for (int n : scales)
            list += Line(n) + QStringLiteral("\r\n");
        exchange.SyncKVZPLU(list);
    };

    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"nothing sent yet", [] {}},
        {"the library sent everything", sendToAll},
        {"a record changed", [&] { SetRecord(2, PluRecord(2, 1)); }},
        {"the record changed back", [&] { SetRecord(2, PluRecord(2)); }},
        {"a record differs in letter case only", [&] { SetRecord(3, PluRecord(3).toLower()); }},
        {"the library sent it", sendToAll},
        {"a PLU deleted", [&] { SetRecord(1, PluRecord(1), true); }},
        {"the library sent the deletion", sendToAll},
        {"the PLU undeleted", [&] { SetRecord(1, PluRecord(1)); }},
        {"the library sent it again", sendToAll},
        {"a scale's row changed by hand",
         [&] {
             Exec(QStringLiteral("UPDATE SCALE_PLUDATA SET KVZBinData = 'X' WHERE SC_IP = ? AND PLU_No = 1"),
                  {Ip(150)});
         }},
        {"a scale's row removed by hand",
         [&] { Exec(QStringLiteral("DELETE FROM SCALE_PLUDATA WHERE SC_IP = ? AND PLU_No = 4"), {Ip(153)}); }},
        {"the library sent to every scale", sendToAll},
        {"a PLU moved to the other section's group",
         [&] { Exec(QStringLiteral("UPDATE PLU SET PLU_MG = 2 WHERE PLU_No = 3")); }},
        {"the library sent it", sendToAll},
        {"a department linked to a second section", [&] { LinkDept(2, 1); }},
        {"a PLU got its first record", [&] { SetRecord(5, PluRecord(5)); }},
        {"the library sent everything again", sendToAll},
        {"a department unlinked from a section",
         [&] { Exec(QStringLiteral("DELETE FROM DEPT_SECT WHERE SECT_No = 1 AND DEPT_No = 2")); }},
        {"a record differs in letter case only while nothing says what the scales hold",
         [&] {
             Exec(QStringLiteral("DROP TABLE SCALE_SYNCSTATE"));
             SetRecord(2, PluRecord(2).toLower());
         }},
        {"a group moved to another department", [&] { Exec(QStringLiteral("UPDATE MG SET DP_No = 1 WHERE MG_No = 2")); }},
        {"a PLU renumbered", [&] { Exec(QStringLiteral("UPDATE PLU SET PLU_No = 7 WHERE PLU_No = 4")); }},
        {"the library sent them", sendToAll},
        {"a scale's address changed",
         [&] { Exec(QStringLiteral("UPDATE SCALE SET SC_IP = ? WHERE SC_IP = ?"), {Ip(156), Ip(151)}); }},
        {"the address changed back",
         [&] { Exec(QStringLiteral("UPDATE SCALE SET SC_IP = ? WHERE SC_IP = ?"), {Ip(151), Ip(156)}); }},
        {"what the scales took lost, and its table made anew by a root repair",
         [&] {
             Exec(QStringLiteral("DROP TABLE SCALE_PLUDATA"));
             ASSERT_TRUE(zd::schema::createSchema(db, zd::schema::DbFile::Main)) << db.lastError().toStdString();
         }},
        {"the library sent everything once more", sendToAll},
        {"what the scales hold is no longer recorded", [&] { Exec(QStringLiteral("DROP TABLE SCALE_SYNCSTATE")); }},
        {"a recorded digest that is not the scales'",
         [&] { Exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_DIGEST = '0123'")); }},
        {"a scale moved to the other section",
         [&] { Exec(QStringLiteral("UPDATE SCALE SET SECT_No = 2 WHERE SC_IP = ?"), {Ip(152)}); }},
        {"a PLU of a group without section changed", [&] { SetRecord(6, PluRecord(6, 1)); }},
        {"no PLU left", [&] { Exec(QStringLiteral("DELETE FROM PLU")); }},
    };
    int chosen = 0;
    int passed = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Twice: the first may look at scales PLU by PLU and record what
        // they hold, the second goes by the digests alone.
        const QString expected = reference();
        EXPECT_EQ(sync->PluTargets(), expected);
        EXPECT_EQ(sync->PluTargets(), expected);
        chosen += expected.count(QStringLiteral("\r\n"));
        passed += 5 - expected.count(QStringLiteral("\r\n"));
    }
    EXPECT_GT(chosen, 15);
    EXPECT_GT(passed, 15);
}

// What the library records once a scale took its lines is the digest the
// task computes for the scale, so the task need not look again; a scale
// whose rows changed between the difference and its recording gets none.
TEST_F(ScaleSyncTest, TheLibraryRecordsWhatAScaleHoldsAsTheTaskWouldFindIt)
{
    StartScales({160, 161});
    AddScale(160, 1);
    AddScale(161, 1);
    for (int plu = 1; plu <= 3; ++plu)
        AddPlu(plu, 1, PluRecord(plu));
    AddPlu(4, 1, QStringLiteral("00000004"), true);
    const auto digest = [&](int n) {
        return db.scalar(QStringLiteral("SELECT PLU_DIGEST FROM SCALE_SYNCSTATE WHERE SC_IP = ?"), {Ip(n)});
    };
    LibraryExchange exchange;
    auto sync = Sync(exchange);
    exchange.SyncKVZPLU(Line(160) + QStringLiteral("\r\n") + Line(161) + QStringLiteral("\r\n"));
    const QString recorded = digest(160).toString();
    ASSERT_EQ(recorded.size(), 32);
    EXPECT_EQ(digest(161).toString(), recorded);

    // Found by the task itself, PLU by PLU: the same digest.
    Exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_DIGEST = NULL"));
    EXPECT_TRUE(sync->PluTargets().isEmpty());
    EXPECT_EQ(digest(160).toString(), recorded);

    // A change of the scale's rows after the difference was read: the lines
    // are recorded, but not that the scale holds every line.
    SetRecord(2, PluRecord(2, 1));
    zd::zoltlink::LinkContext& context = zd::zoltlink::LinkContext::current();
    zd::zoltlink::PluSync::SyncKVZScalePLU(context, Line(160) + QStringLiteral("\r\n"), true);
    Exec(QStringLiteral("UPDATE SCALE_PLUDATA SET KVZBinData = 'X' WHERE SC_IP = ? AND PLU_No = 3"), {Ip(160)});
    zd::zoltlink::PluSync::SaveSentKVZPLU(context);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT KVZBinData FROM SCALE_PLUDATA WHERE SC_IP = ? AND PLU_No = 2"), {Ip(160)}).toString(),
        PluRecord(2, 1));
    EXPECT_TRUE(digest(160).isNull());
    EXPECT_EQ(sync->PluTargets(), Line(160) + QStringLiteral("\r\n") + Line(161) + QStringLiteral("\r\n"));
}

// A root made by an earlier suite has the lines its scales took but no
// record of what they hold: the choice is the same, and the record with its
// triggers is made on the way.
TEST_F(ScaleSyncTest, ARootMadeBeforeKeepsItsScalesAndGainsTheRecordOfWhatTheyHold)
{
    for (const char* trigger : {"SCALE_PLUDATA_INSERTED", "SCALE_PLUDATA_UPDATED", "SCALE_PLUDATA_DELETED"})
        Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QString::fromLatin1(trigger)));
    Exec(QStringLiteral("DROP TABLE SCALE_SYNCSTATE"));
    AddScale(170, 1);
    AddScale(171, 1);
    AddPlu(1, 1, PluRecord(1));
    AddPlu(2, 1, PluRecord(2));
    Exec(QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, KVZBinData) VALUES (?, 1, ?), (?, 2, ?), (?, 1, ?)"),
         {Ip(170), PluRecord(1), Ip(170), PluRecord(2), Ip(171), PluRecord(1)});
    FakeExchange exchange;
    auto sync = Sync(exchange);
    EXPECT_EQ(sync->PluTargets(), Line(171) + QStringLiteral("\r\n"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = "
                                   "'SCALE_PLUDATA'")),
              3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_SYNCSTATE WHERE PLU_DIGEST IS NOT NULL")), 1);
    // From now on a change of a scale's rows is counted.
    Exec(QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, KVZBinData) VALUES (?, 2, ?)"),
         {Ip(171), PluRecord(2)});
    EXPECT_TRUE(sync->PluTargets().isEmpty());
    Exec(QStringLiteral("UPDATE SCALE_PLUDATA SET KVZBinData = 'X' WHERE SC_IP = ? AND PLU_No = 2"), {Ip(170)});
    EXPECT_EQ(sync->PluTargets(), Line(170) + QStringLiteral("\r\n"));
}

// The scales are chosen, and the library builds each scale's lines, from
// the PLUs seen to change since each scale was marked; whatever happens in
// whatever order (prices changed and changed back, PLUs saved as the main
// program saves them, deleted, undeleted, renumbered or moved, sections
// relinked, the scales' rows changed by hand, scales that fail, the table
// of what was seen lost) the choice must be the one that looking up each
// PLU for each scale gives, and each scale's lines the ones that rule sends.
TEST_F(ScaleSyncTest, ThroughRandomChangesTheScalesGetWhatLookingUpEachPluGives)
{
    // The main groups of a scale's section.
    const auto groupsOf = [&](int n) {
        QList<qint64> groups;
        auto rows = db.query(QStringLiteral("SELECT DISTINCT M.MG_No FROM SCALE AS S JOIN DEPT_SECT AS D ON "
                                            "D.SECT_No = S.SECT_No JOIN MG AS M ON M.DP_No = D.DEPT_No "
                                            "WHERE S.SC_IP = ? ORDER BY M.MG_No"),
                             {Ip(n)});
        for (const QVariantList& row : rows->rows())
            groups << row.value(0).toLongLong();
        return groups;
    };
    // What the synchronisation sends a scale, PLU by PLU: the deletion
    // line of a deleted PLU it has not confirmed, the record of another that
    // differs from what it confirmed.
    const auto linesFor = [&](int n, const QList<qint64>& groups) {
        QStringList lines;
        QStringList numbers;
        for (qint64 group : groups)
            numbers << QString::number(group);
        auto rows = db.query(QStringLiteral("SELECT P.PLU_No, P.KVZBinData, P.PLU_DELETE, X.KVZBinData FROM PLU AS P "
                                            "LEFT JOIN SCALE_PLUDATA AS X ON X.SC_IP = ? AND X.PLU_No = P.PLU_No "
                                            "WHERE P.PLU_MG IN (SELECT value FROM json_each(?)) ORDER BY P.PLU_No"),
                             {Ip(n), QStringLiteral("[%1]").arg(numbers.join(u','))});
        for (const QVariantList& row : rows->rows()) {
            const QString deletion = QStringLiteral("%1").arg(row.value(0).toInt(), 8, 10, QLatin1Char('0'));
            const QString record = row.value(1).toString();
            const QString held = row.value(3).toString();
            if (row.value(2).toInt() != 0) {
                if (held != deletion)
                    lines << deletion;
            } else if (!record.isEmpty() && held != record) {
                lines << record;
            }
        }
        return lines;
    };

    AddSection(3);
    AddDept(2);
    AddDept(3);
    AddMG(2, 2);
    AddMG(3, 3);
    LinkDept(2, 2);
    LinkDept(1, 3);
    const std::vector<int> started = {180, 181, 182, 183, 184};
    StartScales(started);
    AddScale(180, 1);
    AddScale(181, 1);
    AddScale(182, 2);
    AddScale(183, 2);
    AddScale(184, 3);
    AddScale(185, 1);   // nothing answers there: it never confirms
    const std::vector<int> all = {180, 181, 182, 183, 184, 185};
    const int groupsAt[] = {1, 2, 3, 9};   // 9: a group that does not exist
    std::mt19937 random(20240517);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int plu = 1; plu <= 30; ++plu)
        AddPlu(plu, groupsAt[pick(4)], PluRecord(plu));
    LibraryExchange exchange;
    auto sync = Sync(exchange);
    const auto send = [&](const std::vector<int>& scales) {
        QString list;
        for (int n : scales)
            list += Line(n) + QStringLiteral("\r\n");
        exchange.SyncKVZPLU(list);
    };
    const auto anyPlu = [&] {
        return db.scalar(QStringLiteral("SELECT PLU_No FROM PLU ORDER BY PLU_No LIMIT 1 OFFSET ?"),
                         {pick(std::max(1, Count(QStringLiteral("SELECT COUNT(*) FROM PLU"))))})
            .toInt();
    };

    const struct {
        const char* name;
        int weight;
        std::function<void()> change;
    } actions[] = {
        {"a price changed or changed back", 20,
         [&] {
             const int plu = anyPlu();
             Exec(QStringLiteral("UPDATE PLU SET KVZBinData = ? WHERE PLU_No = ?"), {PluRecord(plu, pick(3)), plu});
         }},
        {"a record that names another PLU", 1,
         [&] { Exec(QStringLiteral("UPDATE PLU SET KVZBinData = ? WHERE PLU_No = ?"), {PluRecord(1, 5), anyPlu()}); }},
        {"a record in other letter case", 2,
         [&] {
             const int plu = anyPlu();
             Exec(QStringLiteral("UPDATE PLU SET KVZBinData = lower(KVZBinData) WHERE PLU_No = ?"), {plu});
         }},
        {"a PLU deleted or undeleted", 8,
         [&] { Exec(QStringLiteral("UPDATE PLU SET PLU_DELETE = 1 - COALESCE(PLU_DELETE, 0) WHERE PLU_No = ?"), {anyPlu()}); }},
        {"a record taken away or given", 4,
         [&] {
             const int plu = anyPlu();
             Exec(QStringLiteral("UPDATE PLU SET KVZBinData = CASE WHEN COALESCE(KVZBinData, '') = '' THEN ? END "
                                 "WHERE PLU_No = ?"),
                  {PluRecord(plu, pick(3)), plu});
         }},
        {"a PLU saved as the main program saves it", 8,
         [&] {
             const int plu = anyPlu();
             const int group = db.scalar(QStringLiteral("SELECT PLU_MG FROM PLU WHERE PLU_No = ?"), {plu}).toInt();
             Exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = ?"), {plu});
             AddPlu(plu, group, QVariant());
             SetRecord(plu, PluRecord(plu, pick(3)));
         }},
        {"a PLU added or removed", 5,
         [&] {
             const int plu = 31 + pick(10);
             if (Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = ?"), {plu}) > 0)
                 Exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = ?"), {plu});
             else
                 AddPlu(plu, groupsAt[pick(4)], PluRecord(plu, pick(3)));
         }},
        {"a PLU renumbered", 2,
         [&] {
             const int to = 41 + pick(10);
             if (Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = ?"), {to}) == 0)
                 Exec(QStringLiteral("UPDATE PLU SET PLU_No = ? WHERE PLU_No = ?"), {to, anyPlu()});
         }},
        {"a PLU moved to another group", 5,
         [&] { Exec(QStringLiteral("UPDATE PLU SET PLU_MG = ? WHERE PLU_No = ?"), {groupsAt[pick(4)], anyPlu()}); }},
        {"a department linked to a section or unlinked", 3,
         [&] {
             const int section = 1 + pick(3);
             const int dept = 1 + pick(3);
             if (Count(QStringLiteral("SELECT COUNT(*) FROM DEPT_SECT WHERE SECT_No = ? AND DEPT_No = ?"),
                       {section, dept}) > 0)
                 Exec(QStringLiteral("DELETE FROM DEPT_SECT WHERE SECT_No = ? AND DEPT_No = ?"), {section, dept});
             else
                 LinkDept(section, dept);
         }},
        {"a group moved to another department", 2,
         [&] { Exec(QStringLiteral("UPDATE MG SET DP_No = ? WHERE MG_No = ?"), {1 + pick(3), 1 + pick(3)}); }},
        {"a scale moved to another section", 2,
         [&] { Exec(QStringLiteral("UPDATE SCALE SET SECT_No = ? WHERE SC_IP = ?"), {1 + pick(3), Ip(all[pick(6)])}); }},
        {"a scale's row changed or removed by hand", 4,
         [&] {
             const int n = all[pick(6)];
             const int plu = anyPlu();
             if (pick(2) == 0)
                 Exec(QStringLiteral("UPDATE SCALE_PLUDATA SET KVZBinData = 'X' WHERE SC_IP = ? AND PLU_No = ?"),
                      {Ip(n), plu});
             else
                 Exec(QStringLiteral("DELETE FROM SCALE_PLUDATA WHERE SC_IP = ? AND PLU_No = ?"), {Ip(n), plu});
         }},
        {"the library sent to every scale", 18, [&] { send(all); }},
        {"the library sent to some scales",
         6,
         [&] {
             std::vector<int> some;
             for (int n : all)
                 if (pick(2) == 0)
                     some.push_back(n);
             send(some);
         }},
        {"the library sent what the task chose",
         6,
         [&] {
             const QString list = sync->PluTargets();
             if (!list.isEmpty())
                 exchange.SyncKVZPLU(list);
         }},
        {"what was seen of the PLUs lost", 1, [&] { Exec(QStringLiteral("DROP TABLE IF EXISTS PLU_SEENLINE")); }},
    };
    int total = 0;
    for (const auto& action : actions)
        total += action.weight;
    int chosen = 0;
    int passed = 0;
    int linesSent = 0;
    int markedLooks = 0;
    zd::zoltlink::LinkContext& context = zd::zoltlink::LinkContext::current();
    for (int step = 1; step <= 160; ++step) {
        int roll = pick(total);
        const auto* action = &actions[0];
        for (const auto& a : actions) {
            action = &a;
            if ((roll -= a.weight) < 0)
                break;
        }
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(QString::fromLatin1(action->name)).toStdString());
        action->change();
        if (::testing::Test::HasFatalFailure())
            return;

        markedLooks += Count(QStringLiteral("SELECT COUNT(*) FROM SCALE_SYNCSTATE WHERE PLU_PASS IS NOT NULL AND "
                                            "PLU_PASS_ROWS = PLU_CHANGES"));
        // The library's lines for each scale, read as a run reads them.
        context.GetDefualtSettingValues();
        ASSERT_TRUE(context.OpenDBConn(true));
        for (int n : all) {
            const QList<qint64> groups = groupsOf(n);
            if (groups.isEmpty())
                continue;
            const auto lines = zd::zoltlink::PluSync::CreateSyncKVZPLU(context, Ip(n), groups);
            ASSERT_TRUE(lines.has_value());
            EXPECT_EQ(*lines, linesFor(n, groups)) << "scale " << n;
            linesSent += lines->size();
        }
        context.OpenDBConn(false);
        // A scale lacks a PLU when the rule has a line to send it. Twice:
        // the first may look at scales and mark what they hold, the second
        // goes by the digests and marks alone.
        QString expected;
        for (int n : all) {
            if (!linesFor(n, groupsOf(n)).isEmpty())
                expected += Line(n) + QStringLiteral("\r\n");
        }
        EXPECT_EQ(sync->PluTargets(), expected);
        EXPECT_EQ(sync->PluTargets(), expected);
        chosen += expected.count(QStringLiteral("\r\n"));
        passed += 6 - expected.count(QStringLiteral("\r\n"));
    }
    EXPECT_GT(chosen, 100);
    EXPECT_GT(passed, 100);
    EXPECT_GT(linesSent, 200);
    // The marks were there to go by at many steps.
    EXPECT_GT(markedLooks, 150);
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
