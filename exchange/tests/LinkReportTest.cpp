// Report reads end to end: the real driver reads the simulated scales'
// report files, and each scale read well gets its CSV file in the report CSV
// folder; the traceability export; the traceability synchronisation.
#include "LinkFixture.h"

#include "common/TraceDigest.h"
#include "exchange/link/ReportRead.h"
#include "exchange/records/DescriptorReader.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QDir>

namespace linktest {
namespace {

using zd::zoltlink::ReportReadOutcome;

// The same instant that SetUp fixes the clock to, 2024-05-06 10:20:30. Report file names carry the
// time of the read, so the tests can spell them out in full; change both together.
const QString kStamp = QStringLiteral("20240506102030");

// A report record: four key bytes, the whole length, then the fields.
std::string Record(int key, const QString& fields)
{
    // Two hex digits make a byte, and the 6 stands for the key (4 bytes) and the length itself (2
    // bytes). Record(1, "00FF8000FFFF0930310715") has 22 digits, so 11 + 6 = 17 bytes, and gives
    // "00000001", "0011" and the fields. The key is written in decimal digits, the length in hex.
    return (QStringLiteral("%1").arg(key, 8, 10, QLatin1Char('0'))
            + QStringLiteral("%1").arg(fields.size() / 2 + 6, 4, 16, QLatin1Char('0')).toUpper() + fields)
        .toStdString();
}

class ReportTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // A fixed clock gives each read of a test the same stamp, which also lets the tests
        // provoke two files of one name.
        zd::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)));
        // These places decide how raw integers come out: a price of 399 reads as 3.99 with two, a
        // weight of 1500 as 1.5 with three.
        SetIni(QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
        SetIni(QStringLiteral("Setting"), QStringLiteral("WeightDecimalPlace"), QStringLiteral("3"));
    }
    void TearDown() override
    {
        // The fixed time is set through static calls and belongs to no test object, so it would
        // carry over into later tests of the process if it were not reset here.
        zd::Clock::reset();
        LinkTest::TearDown();
    }

    QString CsvDir() const { return root.file(QStringLiteral("CSV")); }
    QStringList CsvFiles(const QString& dir = QString()) const
    {
        // Sorted by name, so that the tests can compare whole lists. A folder that does not exist
        // also gives an empty list; a test that cares about the difference must check the folder
        // itself.
        return QDir(dir.isEmpty() ? CsvDir() : dir).entryList(QDir::Files, QDir::Name);
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from an empty one and shows up in
        // the failure message of a comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString DataFile(int n, const char* fileNo) const
    {
        // The report file the driver leaves in its own folder, for example 127.0.0.200.2200.46.DAT
        // for scale 200 and file 46. The port is part of the name here, unlike in the files
        // written for sending, such as 127.0.0.215.57.DAT.
        return root.binDir() + QStringLiteral("/%1.%2.%3.DAT").arg(Ip(n)).arg(Port(n)).arg(QLatin1String(fileNo));
    }
    void SetScaleIni(const QString& section, const QString& key, const QString& value)
    {
        // A failing ASSERT leaves only this helper, not the test that called it; the test runs on
        // with the failure recorded.
        ASSERT_TRUE(zd::ini::writeString(root.file(QStringLiteral("Scale.ini")), section, key, value));
    }
    // A store-total layout of the test's own: every value form of the issue.
    void SmallStoreTotal()
    {
        // The widths add up to 4 + 2 + 2 + 2 + 2 + 2 + 3 = 17 bytes, so records for this layout
        // need exactly 22 hex digits of fields after key and length. LEN ends in 0 where the other
        // fields end in 1, and it gets no column in the expected CSV files.
        WriteDescriptor(QStringLiteral("RZ/RZ210_STORE_TOTAL.dsc"),
                        QStringLiteral("; test layout\r\nNO, 4, BCD, 0, 0, 1\r\nLEN, 2, HEX, 0, 0, 0\r\n"
                                       "A, 2, HEX, 0, 0, 1\r\nB, 2, HEX, 0, 0, 1\r\nC, 2, HEX, 0, 0, 1\r\n"
                                       "T, 2, BCD_TIME, 0, 0, 1\r\nD, 3, BCD_DATE, 0, 0, 1\r\n"));
    }
    // A record of zeros as wide as the delivered layout of the report.
    std::string ZeroRecord(const QString& descriptor, int key)
    {
        zd::records::ReportFieldTable fields;
        zd::records::KVZDescIndex index;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
        // After a failed read the fields may be incomplete, and the record width with them.
        EXPECT_FALSE(zd::records::DescriptorReader::ReadRZDescFile(
                         root.file(QStringLiteral("desc/RZ/") + descriptor), fields, index)
                         .has_value());
        int bytes = 0;
        for (const auto& f : fields)
            bytes += f.ByteLength;
        // The layout counts the key and the length too, but Record adds those 6 bytes itself, so
        // they are taken off before bytes are turned into digit pairs.
        return Record(key, QString(2 * (bytes - 6), u'0'));
    }
    // Asks a new KVZTCP instead of the fixture's link, so this relies on the outcomes not being
    // tied to the object that ran the read.
    static std::vector<ReportReadOutcome> Outcomes() { return KVZTCP().LastReportOutcomes(); }
};

TEST_F(ReportTest, EachScaleReadWellGetsItsCsvFileAndLosesItsReportFile)
{
    StartScales({200, 201});
    AddScale(200, 1, 2);
    AddScale(201, 1, 2);
    AddScale(202, 1, 2); // nothing listens there
    SmallStoreTotal();
    // The blanks around the configured heading are there on purpose: the expected files begin with
    // it trimmed.
    SetScaleIni(QStringLiteral("RZFileDesc"), QStringLiteral("46H"), QStringLiteral("  No,A,B,C,Time,Date  "));
    // Values at the edges of the forms. The two-byte numbers are signed: 00FF is 255, 8000 is
    // -32768, FFFF is -1. Time 0930 becomes 09:30, and date 310715 is day, month, year, so
    // 2015-07-31. The second record has midnight, 0000, which must appear as 00:00.
    ASSERT_TRUE(sim.preloadHex(200, 0x46, {Record(1, "00FF8000FFFF0930310715"), Record(2, "0001000200030000010124")}));
    // Year 99 must read as 2099, not 1999.
    ASSERT_TRUE(sim.preloadHex(201, 0x46, {Record(5, "000A000B000C2359311299")}));
    // A report file an earlier read left: not this read's, so it stays.
    QFile stray(DataFile(203, "46"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write(QByteArray::fromStdString(Record(9, "00010002000300000101FF") + "\r\n"));
    stray.close();

    // The result is empty although scale 202 cannot be reached; its failure shows in the outcomes
    // checked below.
    EXPECT_EQ(link.RDFSTORET(List({Line(200), Line(201), Line(202)})), QString());

    EXPECT_EQ(link.LastDriverCommandLine(),
              QStringLiteral("KVZ RDF 46 127.0.0.200 2200 46 127.0.0.201 2201 46 127.0.0.202 2202"));
    const QString name200 = QStringLiteral("127.0.0.200.StoreTotalReport.") + kStamp + QStringLiteral(".csv");
    const QString name201 = QStringLiteral("127.0.0.201.StoreTotalReport.") + kStamp + QStringLiteral(".csv");
    EXPECT_EQ(CsvFiles(), QStringList({name200, name201}));
    // Each data row ends with a comma before its line break, the heading does not, and an empty
    // line closes the file.
    EXPECT_EQ(Bytes(CsvDir() + u'/' + name200),
              QByteArray("No,A,B,C,Time,Date\r\n1,255,-32768,-1,09:30,2015-07-31,\r\n2,1,2,3,00:00,2024-01-01,\r\n\r\n"));
    EXPECT_EQ(Bytes(CsvDir() + u'/' + name201), QByteArray("No,A,B,C,Time,Date\r\n5,10,11,12,23:59,2099-12-31,\r\n\r\n"));
    EXPECT_FALSE(QFile::exists(DataFile(200, "46")));
    EXPECT_FALSE(QFile::exists(DataFile(201, "46")));
    EXPECT_TRUE(QFile::exists(DataFile(203, "46")));
    // The scales keep their reports: a read deletes nothing on them.
    EXPECT_EQ(sim.recordsHex(200, 0x46).size(), 2u);

    const auto outcomes = Outcomes();
    // The outcomes are indexed below, so a wrong count must end the test here. They stand in the
    // order of the list given to the read, with the unreachable scale 202 last.
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].ExitCode, 0);
    EXPECT_EQ(outcomes[0].CsvFile, CsvDir() + u'/' + name200);
    EXPECT_NE(outcomes[2].ExitCode, 0);
    EXPECT_TRUE(outcomes[2].CsvFile.isEmpty());
    EXPECT_EQ(LinkContext::current().ExchangeState, zd::zoltlink::PhaseFinished);
    EXPECT_TRUE(LinkContext::current().ExchangeFinished);
    EXPECT_NE(Window(), nullptr);
    // A scale that does not answer is an outcome of the exchange, not an error for the reporter.
    EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
}

TEST_F(ReportTest, EachReportReadsItsFileIntoItsCsvFileByTheDeliveredLayout)
{
    struct Case {
        // A call through a member pointer gets no default arguments, so the loop passes the second
        // argument itself, while other tests leave it out.
        QString (KVZTCP::*method)(const QString&, bool);
        int scale;
        const char* fileNo;
        std::uint8_t file;
        const char* report;
        const char* descriptor;
    } cases[] = {
        {&KVZTCP::RDFSTOCK, 205, "A2", 0xA2, "StockOperatReport", "RZ210_STOCK_OPERATION.dsc"},
        {&KVZTCP::RDFRTRBUF, 206, "51", 0x51, "RealTimeBufDetailReport", "RZ210_RTRECEIPT_DETAIL.dsc"},
        {&KVZTCP::RDFRTTRBUF, 207, "52", 0x52, "RealTimeBufTotalReport", "RZ210_RTRECEIPT_TOTAL.dsc"},
        {&KVZTCP::RDFSTORET, 208, "46", 0x46, "StoreTotalReport", "RZ210_STORE_TOTAL.dsc"},
        {&KVZTCP::RDFPLUTran, 209, "2E", 0x2E, "PLUTransactionReport", "RZ210_PLU_TRANSACTION.dsc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        StartScales({c.scale});
        AddScale(c.scale, 1, 2);
        // Two records go in but one row is expected: 999998 is the number that must be left out,
        // and 3 is an ordinary one.
        ASSERT_TRUE(sim.preloadHex(c.scale, c.file,
                                   {ZeroRecord(QString::fromLatin1(c.descriptor), 3),
                                    ZeroRecord(QString::fromLatin1(c.descriptor), 999998)}));
        (link.*c.method)(Line(c.scale), true);
        EXPECT_EQ(link.LastDriverCommandLine(),
                  QStringLiteral("KVZ RDF %1 %2 %3").arg(QLatin1String(c.fileNo), Ip(c.scale)).arg(Port(c.scale)));
        const QString csv = CsvDir() + QStringLiteral("/%1.%2.%3.csv").arg(Ip(c.scale), QLatin1String(c.report), kStamp);
        const QByteArray bytes = Bytes(csv);
        // The record of the scale's own number is no row.
        EXPECT_TRUE(bytes.startsWith("3,")) << bytes.toStdString();
        EXPECT_TRUE(bytes.endsWith(",\r\n\r\n")) << bytes.toStdString();
        // One line break ends the single row and one makes the closing empty line. A heading or a
        // row for 999998 would raise the count.
        EXPECT_EQ(bytes.count("\r\n"), 2);
    }
    EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
}

TEST_F(ReportTest, TheSameReceiptDetailsReadAsCsvAndIntoTheTable)
{
    StartScales({210});
    AddScale(210, 1, 2);
    // Receipt 7: PLU 1234 of group 5, 2 pieces, 1.5 kg, unit price 3.99.
    const QString fields = QStringLiteral("00001234") + QStringLiteral("00000005") + QStringLiteral("00000002")
        + QStringLiteral("00000005DC") + QStringLiteral("000000018F");
    // Loaded once only to get a record of the full layout width, which is then read back and
    // patched.
    ASSERT_TRUE(sim.preloadHex(210, 0x51, {ZeroRecord(QStringLiteral("RZ210_RTRECEIPT_DETAIL.dsc"), 7)}));
    std::string record = sim.recordsHex(210, 0x51).front();
    // Offset 12 skips the 8 digits of the key and the 4 of the length. The new digits overwrite as
    // many zeros, so the record keeps its size and its length field stays right. Weight 5DC is
    // 1500, shown as 1.5; price 18F is 399, shown as 3.99.
    record.replace(12, static_cast<std::size_t>(fields.size()), fields.toStdString());
    ASSERT_TRUE(sim.preloadHex(210, 0x51, {record}));

    link.RDFRTRBUF(Line(210));
    // The second read finds the same receipt because the first one removed nothing from the scale.
    link.RDFRTRBUF2DB(Line(210));

    const QByteArray csv =
        Bytes(CsvDir() + QStringLiteral("/%1.RealTimeBufDetailReport.%2.csv").arg(Ip(210), kStamp));
    EXPECT_TRUE(csv.startsWith("7,1234,5,2,1.5,3.99,")) << csv.toStdString();
    const auto row = db.query(QStringLiteral("SELECT RECT_No, D_PLUNo, D_MGNo, D_QTY, D_Weight, D_UPrice "
                                             "FROM RTRECEIPT_DETAIL WHERE SC_IP = ?"),
                              {Ip(210)});
    ASSERT_TRUE(row && row->recordCount() == 1);
    QStringList values;
    for (const QVariant& v : row->rows().front())
        values << v.toString();
    EXPECT_EQ(values.join(u','), QStringLiteral("7,1234,5,2,1.5,3.99"));
}

TEST_F(ReportTest, ASecondReadInTheSameSecondNeverReplacesTheFirstFile)
{
    StartScales({211});
    AddScale(211, 1, 2);
    SmallStoreTotal();
    ASSERT_TRUE(sim.preloadHex(211, 0x46, {Record(1, "0001000200030930310715")}));
    link.RDFSTORET(Line(211));
    // A different record number tells the two files apart, since their names differ only by the
    // suffix.
    ASSERT_TRUE(sim.preloadHex(211, 0x46, {Record(2, "0001000200030930310715")}));
    link.RDFSTORET(Line(211));
    const QString stem = Ip(211) + QStringLiteral(".StoreTotalReport.") + kStamp;
    // A dot sorts before an underscore, so the file without suffix comes first.
    EXPECT_EQ(CsvFiles(), QStringList({stem + QStringLiteral(".csv"), stem + QStringLiteral("_2.csv")}));
    EXPECT_TRUE(Bytes(CsvDir() + u'/' + stem + QStringLiteral(".csv")).startsWith("1,"));
    EXPECT_TRUE(Bytes(CsvDir() + u'/' + stem + QStringLiteral("_2.csv")).startsWith("2,"));
}

TEST_F(ReportTest, AReportFileWhoseCsvFileCannotBeWrittenStaysUntilItIs)
{
    StartScales({212});
    AddScale(212, 1, 2);
    SmallStoreTotal();
    const QString folder = root.file(QStringLiteral("reports"));
    // The configured folder does not exist yet, which is what makes the first write fail.
    SetScaleIni(QStringLiteral("Global"), QStringLiteral("SavingCSVFilesFolder"), folder);
    ASSERT_TRUE(sim.preloadHex(212, 0x46, {Record(1, "0001000200030930310715")}));

    link.RDFSTORET(Line(212));
    EXPECT_TRUE(QFile::exists(DataFile(212, "46")));
    // This looks in the default folder: a failed write must not fall back to it.
    EXPECT_TRUE(CsvFiles().isEmpty());
    ASSERT_EQ(Reported().size(), 1);
    EXPECT_TRUE(Reported().front().contains(u"WriteScaleFile")) << Reported().front().toStdString();
    EXPECT_TRUE(Outcomes().front().CsvFile.isEmpty());

    // The folder is used as it stands, never made; once it is there the
    // next read writes into it.
    ASSERT_TRUE(QDir().mkdir(folder));
    link.RDFSTORET(Line(212));
    // The plain name without _2 shows that the failed attempt left no file behind that would
    // occupy it.
    EXPECT_EQ(CsvFiles(folder), QStringList({Ip(212) + QStringLiteral(".StoreTotalReport.") + kStamp + QStringLiteral(".csv")}));
    EXPECT_FALSE(QFile::exists(DataFile(212, "46")));
}

TEST_F(ReportTest, AScaleWithoutRecordsGivesNoCsvFileAndTheCsvFolderIsMadeWhenMissing)
{
    StartScales({213});
    AddScale(213, 1, 2);
    ASSERT_TRUE(QDir(CsvDir()).removeRecursively());
    link.RDFSTOCK(Line(213));
    EXPECT_EQ(ExitCode(213), 0);
    // The default folder is made even though no file goes into it, whereas a folder configured in
    // Scale.ini must exist already.
    EXPECT_TRUE(QFileInfo(CsvDir()).isDir());
    EXPECT_TRUE(CsvFiles().isEmpty());
    // With no records there is nothing to keep for a later try, so the report file goes although
    // no CSV file was written.
    EXPECT_FALSE(QFile::exists(DataFile(213, "A2")));
    EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
}

TEST_F(ReportTest, AListWithoutDriverScalesReadsAndConvertsNothing)
{
    AddScale(214, 1, 6); // the FTP model
    link.RDFSTORET(Line(214));
    EXPECT_TRUE(Outcomes().empty());
    EXPECT_TRUE(CsvFiles().isEmpty());
    EXPECT_EQ(LinkContext::current().ExchangeState, zd::zoltlink::PhaseFinished);
    EXPECT_TRUE(LinkContext::current().ExchangeFinished);
}

// ---------------------------------------------------------------- export

TEST_F(ReportTest, TheTraceabilityExportWritesEveryNumberAndCodeInANewFile)
{
    // Inserted out of order, with a missing code and a code holding a comma. The expected files
    // are sorted by number, begin each row with a blank, leave the missing code empty and write
    // x,y without quotes.
    Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE) VALUES "
                        "(2, 'B5'), (1, 'A17'), (7, NULL), (3, 'x,y')"));
    // The decimal places of RZ.ini reach no output: its absence stops nothing.
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("RZ.ini"))));

    EXPECT_EQ(link.ExportTraceDataToCSV(), 1);
    EXPECT_EQ(link.ExportTraceDataToCSV(), 1);

    const QString stem = QStringLiteral("Traceability_Export.") + kStamp;
    EXPECT_EQ(CsvFiles(), QStringList({stem + QStringLiteral(".csv"), stem + QStringLiteral("_2.csv")}));
    for (const QString& name : CsvFiles())
        EXPECT_EQ(Bytes(CsvDir() + u'/' + name), QByteArray(" 1,A17\r\n 2,B5\r\n 3,x,y\r\n 7,\r\n\r\n"));
    EXPECT_TRUE(Reported().isEmpty());
}

TEST_F(ReportTest, TheTraceabilityExportOfAnEmptyTableWritesNothingAndAMissingFolderFails)
{
    // An empty table counts as success, with 1 returned and no file made.
    EXPECT_EQ(link.ExportTraceDataToCSV(), 1);
    EXPECT_TRUE(CsvFiles().isEmpty());

    // A row is needed so that the next export has something to write; the empty table has just
    // returned 1.
    Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE) VALUES (1, 'A')"));
    SetScaleIni(QStringLiteral("Global"), QStringLiteral("SavingCSVFilesFolder"), root.file(QStringLiteral("nowhere")));
    // The missing folder shows only in the return value: it is not made, and nothing goes to the
    // reporter.
    EXPECT_EQ(link.ExportTraceDataToCSV(), 0);
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("nowhere"))));
    EXPECT_TRUE(Reported().isEmpty());
}

// ------------------------------------------------------- synchronisation

class TraceSyncTest : public ReportTest {
protected:
    void AddTrace(int no, const QString& code, const QVariant& md5)
    {
        // The date is fixed because it enters the digest of a record; a test that computes one
        // with TraceDigest must use 2024-05-01 as well. A null md5 stores a record without digest.
        Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, "
                            "TRACEABILITY_REFERENCE_CODE_PRINT, EXTRA_DATE, MD5DATA) VALUES (?, ?, ?, '2024-05-01', ?)"),
             {no, code, code, md5});
    }
    void Recorded(const QString& ip, int no, const QString& md5)
    {
        // Notes a digest for one scale and record. When the scale's file could not be deleted
        // first, a record whose digest matches this one is not sent again.
        Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP, TRACEABILITY_No, MD5DATA) VALUES (?, ?, ?)"), {ip, no, md5});
    }
    // Record keys on the scale, in order.
    QStringList Keys(int n)
    {
        QStringList keys;
        // The first 8 digits of a record are its key; 57 is the traceability file on the scale.
        for (const std::string& r : sim.recordsHex(n, 0x57))
            keys << QString::fromStdString(r.substr(0, 8));
        return keys;
    }
    int TrRows() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCALE_TRDATA")).toInt(); }
};

TEST_F(TraceSyncTest, AScaleWhoseFileWasDeletedGetsEveryRecord)
{
    StartScales({215});
    AddScale(215);
    AddTrace(1, QStringLiteral("A1"), QStringLiteral("D1"));
    AddTrace(2, QStringLiteral("B2"), QStringLiteral("D2"));
    // Record 1 is noted as unchanged, yet it must be sent: the delete emptied the scale's file, so
    // the noted digests no longer describe what it holds.
    Recorded(Ip(215), 1, QStringLiteral("D1"));
    // Key 9 with length 6 is a record without fields. It has no row in the table, so its absence
    // afterwards proves the delete.
    ASSERT_TRUE(sim.preloadHex(215, 0x57, {"000000090006"}));

    EXPECT_FALSE(link.SyncTraceData(Line(215)).isValid());

    EXPECT_EQ(Keys(215), QStringList({"00000001", "00000002"}));
    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ WT 127.0.0.215.57.DAT 2215"));
    EXPECT_EQ(ExitCode(215), 0);
    // This build records nothing.
    EXPECT_EQ(TrRows(), 1);
    EXPECT_NE(Window(), nullptr);
    EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
}

TEST_F(TraceSyncTest, AScaleWhoseDeleteFailedGetsTheChangedRecordsOnly)
{
    StartScales({216});
    AddScale(216);
    AddTrace(1, QStringLiteral("A1"), QStringLiteral("D1"));
    AddTrace(2, QStringLiteral("B2"), QStringLiteral("D2"));
    AddTrace(3, QStringLiteral("C3"), QVariant());
    AddTrace(4, QStringLiteral("D4"), QStringLiteral("D4"));
    Recorded(Ip(216), 1, QStringLiteral("D1"));
    // Differs from D2 only in case, so record 2 counts as changed and is sent.
    Recorded(Ip(216), 2, QStringLiteral("d2")); // the case counts
    // A record without digest is known by the digest of its content.
    Recorded(Ip(216), 3, zd::TraceDigest::of(3, QStringLiteral("C3"), QDate(2024, 5, 1)));
    // A row with neither number nor digest must not disturb the comparison.
    Exec(QStringLiteral("INSERT INTO SCALE_TRDATA (SC_IP) VALUES (?)"), {Ip(216)});
    // The scale refuses the delete of file 57, then takes the writes.
    scalesim::Misbehaviour refuseDelete;
    refuseDelete.answer = 0xE3;
    // Only the first frame is refused, which is the delete; with more, the writes would fail too.
    refuseDelete.faultFrames = 1;
    sim.setMisbehaviour(216, refuseDelete);

    link.SyncTraceData(Line(216), true);

    // Record 1 matches its noted digest and record 3 its computed one, so both are left out.
    // Record 2 differs and record 4 was not noted for this scale, so these two go.
    EXPECT_EQ(Keys(216), QStringList({"00000002", "00000004"}));
    EXPECT_EQ(ExitCode(216), 0);
}

TEST_F(TraceSyncTest, AnEmptyTableStillConfirmsEveryScale)
{
    StartScales({217});
    AddScale(217);
    link.SyncTraceData(Line(217), true);
    // With no records the file holds just a line break, and the driver is still run on it, which
    // gives the scale an exit code.
    EXPECT_EQ(ExchangeFileBytes(217, QStringLiteral("57")), QByteArray("\r\n"));
    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ WT 127.0.0.217.57.DAT 2217"));
    EXPECT_EQ(ExitCode(217), 0);
}

TEST_F(TraceSyncTest, WithoutItsDescriptorNoScaleIsWrittenTo)
{
    StartScales({218});
    AddScale(218);
    AddTrace(1, QStringLiteral("A1"), QStringLiteral("D1"));
    // A file left from an earlier exchange, holding record 5. If it survived the failure, a later
    // write could send old data.
    QFile old(root.binDir() + QStringLiteral("/127.0.0.218.57.DAT"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("000000050006\r\n");
    old.close();
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("desc/TRACEABILITY.dsc"))));

    link.SyncTraceData(Line(218));

    // The delete is the last command: it runs before the missing descriptor stops the work, and no
    // WT follows.
    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ DELF 57 127.0.0.218 2218"));
    EXPECT_TRUE(Keys(218).isEmpty());
    EXPECT_FALSE(old.exists());
    ASSERT_EQ(Reported().size(), 1);
    EXPECT_TRUE(Reported().front().contains(u"TRACEABILITY.dsc")) << Reported().front().toStdString();
}

} // namespace
} // namespace linktest
