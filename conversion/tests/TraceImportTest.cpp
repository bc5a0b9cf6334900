// Trace records: their digest, which lines are taken, and the table that
// keeps at most 99 of them.
#include "common/TraceDigest.h"
#include "conversion/morph/TraceImport.h"
#include "conversion/tests/MorphFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::TraceImport;
using zd::morph::TraceRecord;
using zd::morph::TraceStore;

// Follows trace records from a host line to the TRACEABILITY table. A line is split into fields,
// the fields become a record with a digest over its number, code and date, and TraceStore saves
// it, updating a known number or making room in a full table first. The parsing and digest tests
// work on plain values; the store tests use the fixture's database and collect what the store
// logs.
TEST(TraceDigest, TheControlValue)
{
    TraceRecord r;
    r.number = 12;
    r.code = QStringLiteral("345");
    r.date = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    // The number is padded to 4 figures and a numeric code to 20, with the date in ISO form. The
    // digest depends on this exact text, so a change of padding or separator changes the digests.
    EXPECT_EQ(TraceImport::digestText(r), QStringLiteral("0012,00000000000000000345,2024-05-01"));
    EXPECT_EQ(zd::TraceDigest::MD5(TraceImport::digestText(r)), QStringLiteral("1034111132D525A3BF63AF4EDFD54D55"));
    // A code that is not a number goes in unpadded.
    r.code = QStringLiteral("LOT-A7");
    EXPECT_EQ(TraceImport::digestText(r), QStringLiteral("0012,LOT-A7,2024-05-01"));
    EXPECT_EQ(zd::TraceDigest::MD5(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST(TraceLines, TheRecordOfALine)
{
    struct Case {
        const char* name;
        QStringList fields;
        // The fields come as number, date, code. Halves go to the even neighbour, so 2.5 gives 2
        // and 3.5 gives 4. 40000 is refused because a qint16 ends at 32767.
        int number; // -1: left out
    } cases[] = {
        {"plain", {"7", "2024-05-01", "345"}, 7},
        {"fraction rounds half to even", {"2.5", "2024-05-01", "A"}, 2},
        {"another half", {"3.5", "2024-05-01", "A"}, 4},
        {"not a number", {"seven", "2024-05-01", "A"}, -1},
        {"out of range", {"40000", "2024-05-01", "A"}, -1},
        {"not a date", {"7", "first of May", "A"}, -1},
        {"two fields", {"7", "2024-05-01"}, -1},
    };
    for (const Case& c : cases) {
        QString reason;
        const auto record = TraceImport::record(c.fields, &reason);
        if (c.number < 0) {
            EXPECT_FALSE(record.has_value()) << c.name;
            // A line left out must come with a reason, so that the caller can tell the user why.
            EXPECT_FALSE(reason.isEmpty()) << c.name;
        } else {
            ASSERT_TRUE(record.has_value()) << c.name << ": " << reason.toStdString();
            EXPECT_EQ(record->number, c.number) << c.name;
            EXPECT_EQ(record->digest.size(), 32) << c.name;
        }
    }
}

TEST(TraceLines, TheFileIsCutIntoFields)
{
    const auto file = TraceImport::parse(QStringLiteral("1,2024-05-01,A\tB\r\n   \r\nno separator\r\n2,2024-05-02,C\r\n"), u',');
    // Three lines count as kept although two rows result: the blank line is dropped, while "no
    // separator" is counted but gives no row. The tab inside "A\tB" is removed, not treated as a
    // separator.
    EXPECT_EQ(file.keptLines, 3);
    ASSERT_EQ(file.rows.size(), 2u);
    EXPECT_EQ(file.rows[0], QStringList({"1", "2024-05-01", "AB"}));
    // Lines ending in LF alone are lines too.
    const auto lf = TraceImport::parse(QStringLiteral("1,2024-05-01,A\n2,2024-05-02,C\n"), u',');
    ASSERT_EQ(lf.rows.size(), 2u);
    EXPECT_EQ(lf.rows[0], QStringList({"1", "2024-05-01", "A"}));
}

// The window counts today as its first day: 3 days on 10 May cover the 10th, 9th and 8th, and the
// 7th is out. A later date such as the 11th is still accepted. With 7 days the 4th is the oldest
// day taken.
TEST(TraceLines, TheDaysWindow)
{
    const QDate today(2024, 5, 10);
    auto day = [](int d) { return QDateTime(QDate(2024, 5, d), QTime(0, 0)); };
    EXPECT_TRUE(TraceImport::withinDays(day(10), today, 3));
    EXPECT_TRUE(TraceImport::withinDays(day(9), today, 3));
    EXPECT_TRUE(TraceImport::withinDays(day(8), today, 3));
    EXPECT_FALSE(TraceImport::withinDays(day(7), today, 3));
    EXPECT_TRUE(TraceImport::withinDays(day(11), today, 3));
    EXPECT_TRUE(TraceImport::withinDays(day(4), today, 7));
}

class Traces : public MorphTest {
protected:
    TraceRecord Record(int number, const char* code, QDate date)
    {
        TraceRecord r;
        r.number = static_cast<qint16>(number);
        r.code = QString::fromLatin1(code);
        r.date = QDateTime(date, QTime(0, 0));
        // The digest comes last because it is computed from the three fields set above.
        r.digest = zd::TraceDigest::MD5(TraceImport::digestText(r));
        return r;
    }
    bool Save(const TraceRecord& r)
    {
        QString error;
        const bool ok = store.SaveTraceDataToDB(r, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    // Declared before the store, whose callback writes here: members are built in this order and
    // destroyed in reverse, so the list outlives the callback.
    QStringList logged;
    TraceStore store{db, [this](const QString& line) { logged << line; }};
};

TEST_F(Traces, AKnownNumberIsUpdated)
{
    ASSERT_TRUE(Save(Record(12, "345", QDate(2024, 5, 1))));
    // The same number 12 replaces code, date and digest in place. The apostrophe shows that a code
    // may hold a quote without breaking the SQL statement.
    ASSERT_TRUE(Save(Record(12, "O'Neil", QDate(2024, 5, 2))));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TRACEABILITY_REFERENCE_CODE_PRINT FROM TRACEABILITY")).toString(),
              QStringLiteral("O'Neil"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT EXTRA_DATE FROM TRACEABILITY")).toString(), QStringLiteral("2024-05-02"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MD5DATA FROM TRACEABILITY")).toString(),
              zd::TraceDigest::MD5(QStringLiteral("0012,O'Neil,2024-05-02")));
}

// The dates repeat with n % 3, so 3, 6, 9 and so on share the oldest day and the number has to
// decide among them. The limit is 99 rows.
TEST_F(Traces, AFullTableGivesUpItsOldestRecordOneAtATime)
{
    // 98 rows: nothing goes.
    for (int n = 1; n <= 98; ++n)
        ASSERT_TRUE(Save(Record(n, "C", QDate(2024, 5, 1).addDays(n % 3))));
    // This is the 99th row, which still fits, so the log stays empty.
    ASSERT_TRUE(Save(Record(200, "C", QDate(2024, 5, 9))));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY")), 99);
    EXPECT_TRUE(logged.isEmpty());
    // The 100th: the oldest date (3, 6, 9, ... on 1 May), then the lowest number.
    ASSERT_TRUE(Save(Record(201, "C", QDate(2024, 5, 9))));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY")), 99);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY WHERE TRACEABILITY_NO = 3")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY WHERE TRACEABILITY_NO = 6")), 1);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0], TraceStore::removalLine(3, QStringLiteral("C"), QStringLiteral("2024-05-01")));
    EXPECT_EQ(logged[0], QStringLiteral("删除了最旧的一个: 编号:3\t编码:C\t日期:2024-05-01"));
    // An update of a known number removes nothing.
    ASSERT_TRUE(Save(Record(201, "D", QDate(2024, 5, 9))));
    EXPECT_EQ(logged.size(), 1);
}

TEST_F(Traces, OldRowsAreDeletedByTheirAge)
{
    const QDate today(2024, 5, 10);
    ASSERT_TRUE(Save(Record(1, "A", today)));
    ASSERT_TRUE(Save(Record(2, "A", today.addDays(-2))));
    ASSERT_TRUE(Save(Record(3, "A", today.addDays(-3))));
    ASSERT_TRUE(Save(Record(4, "A", today.addDays(-30))));
    QString error;
    // With 3 days on 10 May the row of the 8th stays, while those of the 7th and of 10 April go.
    // The result is the number of rows deleted.
    EXPECT_EQ(store.DeleteOutOfDateTraceNo(3, today, &error), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY")), 2);
    EXPECT_EQ(store.DeleteOutOfDateTraceNo(3, today, &error), 0);
    Exec(QStringLiteral("DELETE FROM TRACEABILITY"));
    // An empty table gives 0, the same as a run that finds nothing old.
    EXPECT_EQ(store.DeleteOutOfDateTraceNo(3, today, &error), 0);
}

} // namespace
