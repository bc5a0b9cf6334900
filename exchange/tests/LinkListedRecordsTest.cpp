// The PLU files of scales that each list PLUs of their own are put together
// from one read of the listed records: each must hold the bytes that a
// selection of the scale's own PLUs, in PLU number order, gives.
#include "LinkFixture.h"

#include "exchange/link/ListedPluRecords.h"
#include "exchange/link/TableUpload.h"

namespace linktest {
namespace {

using zd::zoltlink::ExchangeFiles;
using zd::zoltlink::ListedPluRecords;

struct ListCase {
    const char* what;
    QList<qint64> keys;
};

// Lists with numbers of no PLU, repeats, deleted PLUs, PLUs without record
// and numbers out of order.
const std::vector<ListCase>& Lists()
{
    static const std::vector<ListCase> cases = {
        {"PLUs with records in order", {1, 2, 7}},
        {"out of order and repeated", {12, 1, 7, 12, 1}},
        {"numbers of no PLU", {99, 2, 100000, -4, 0}},
        {"a deleted PLU", {5, 2}},
        {"PLUs without record", {3, 4, 2}},
        {"only PLUs without record", {3, 4}},
        {"only numbers of no PLU", {98, 99}},
        {"a record that is no plain text", {8, 1}},
        {"every PLU", {1, 2, 3, 4, 5, 7, 8, 12, 99}},
    };
    return cases;
}

class ListedRecordsTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        for (int plu : {1, 2, 7, 12})
            AddPlu(plu, 0, PluRecord(plu));
        AddPlu(3, 0, QString());
        AddPlu(4, 0, QVariant());
        AddPlu(5, 0, QStringLiteral("00000005"), true);
    }

    // What the file of a scale that lists these keys holds when its own
    // PLUs are selected on their own: the records in PLU number order.
    ListedPluRecords::File Selected(const QList<qint64>& keys)
    {
        ListedPluRecords::File file;
        const auto rows = db.query(QStringLiteral("SELECT PLU_No, KVZBinData FROM PLU WHERE PLU_No IN "
                                                  "(SELECT value FROM json_each(?)) ORDER BY PLU_No"),
                                   {zd::zoltlink::TableUpload::NumberList(keys)});
        EXPECT_TRUE(rows.has_value());
        QStringList records;
        for (const QVariantList& row : rows->rows()) {
            const QString record = row.value(1).toString();
            if (record.isEmpty()) {
                file.withoutRecord << row.value(0).toLongLong();
            } else {
                records << record;
                file.sent << row.value(0).toLongLong();
            }
        }
        file.bytes = ExchangeFiles::EncodeRecords(records);
        return file;
    }
};

TEST_F(ListedRecordsTest, EachListsFileIsWhatItsOwnSelectionGives)
{
    // Not hex, so no scale would take it, but the file still holds it.
    AddPlu(8, 0, PluRecord(8) + QStringLiteral("\u00e9"));
    QList<qint64> all;
    for (const ListCase& c : Lists())
        all += c.keys;
    const auto read = ListedPluRecords::Read(db, all);
    ASSERT_TRUE(read.has_value());
    ListedPluRecords::File reused;
    for (const ListCase& c : Lists()) {
        const ListedPluRecords::File expected = Selected(c.keys);
        const ListedPluRecords::File file = read->fileFor(c.keys);
        EXPECT_EQ(file.bytes, expected.bytes) << c.what;
        EXPECT_EQ(file.sent, expected.sent) << c.what;
        EXPECT_EQ(file.withoutRecord, expected.withoutRecord) << c.what;
        // A buffer that held a longer file before holds just this one.
        read->fileFor(c.keys, reused);
        EXPECT_EQ(reused.bytes, expected.bytes) << c.what;
    }
}

TEST_F(ListedRecordsTest, AReadOfATableThatIsNotThereFails)
{
    Exec(QStringLiteral("ALTER TABLE PLU RENAME TO PLU_AWAY"));
    EXPECT_FALSE(ListedPluRecords::Read(db, {1, 2}).has_value());
}

// Through the whole upload: every scale's exchange file, written off the
// window thread, holds the bytes of its own selection, and what reached the
// scales and the marks cleared follow from them. A deleted PLU's line takes
// it off the scale.
TEST_F(ListedRecordsTest, WrfpluWritesEachScaleTheFileOfItsOwnSelection)
{
    const std::vector<int> scales = {60, 61, 62, 63, 64, 65, 66, 67, 68};
    ASSERT_EQ(scales.size(), Lists().size());
    StartScales(scales);
    QStringList lines;
    for (std::size_t i = 0; i < scales.size(); ++i) {
        AddScale(scales[i]);
        QStringList keys;
        for (qint64 key : Lists()[i].keys)
            keys << QString::number(key);
        lines << Line(scales[i], keys);
    }

    link.WRFPLU(List(lines));

    for (std::size_t i = 0; i < scales.size(); ++i) {
        const ListedPluRecords::File expected = Selected(Lists()[i].keys);
        EXPECT_EQ(ExchangeFileBytes(scales[i], QStringLiteral("25")), expected.bytes) << Lists()[i].what;
        EXPECT_EQ(ExitCode(scales[i]), 0) << Lists()[i].what;
        std::vector<std::string> kept;
        for (qint64 plu : expected.sent) {
            if (plu != 5)
                kept.push_back(PluRecord(static_cast<int>(plu)).toStdString());
        }
        EXPECT_EQ(OnScale(scales[i], 0x25), kept) << Lists()[i].what;
    }
    for (int plu : {1, 2, 5, 7, 12})
        EXPECT_EQ(PrintStatus(plu), 0) << plu;
    for (int plu : {3, 4})
        EXPECT_EQ(PrintStatus(plu), 1) << plu;
    ASSERT_EQ(Reported().size(), 1);
    EXPECT_TRUE(Reported().first().contains(QStringLiteral("not sent: 3, 4"))) << Reported().first().toStdString();
}

} // namespace
} // namespace linktest
