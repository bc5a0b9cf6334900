// A format file of several records becomes one document per record, each
// with the file's texts and shop names.
#include "labels/model/FormatData.h"
#include "labels/model/FormatFileImport.h"
#include "labels/model/TextData.h"
#include "labels/tests/LabelFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <gtest/gtest.h>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

// Writes format files into a temporary directory, imports them as a whole and compares the
// documents and faults that come out. record() builds valid record strings, which the tests join,
// shorten or damage before write() puts them on disk. The import of a single record clears the
// modified flag, but the file import hands over documents marked as modified. Damage comes back as
// a list of faults without a call to the error reporter, and that list can be turned into one text
// in the caller's wording.
class FormatFileImportTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString record(int formatNo)
    {
        // The record is written with model 2, 10 dots per millimetre, so the import needs the same
        // index to get the label's 55 mm back. Text 1 is placed so that its bUsed flag later tells
        // whether the fields were read or just the header.
        auto d = tables.newDocument();
        d->SetScaleModelIndex(2);
        d->SetFormatNo(formatNo);
        d->ToggleField(kText1);
        QString error;
        return FormatData::EncodeFormatRecord(*d, &error).value_or(QString());
    }

    Tables tables;
    QTemporaryDir dir;
};

TEST_F(FormatFileImportTest, ThreeRecordsGiveThreeDocumentsOnTheScalesModel)
{
    // A line end stands between the second and third record but none between the first two, so
    // splitting by lines would give two pieces. The length fields have to find the three records.
    write(path("format.dat"), (record(1) + record(2) + QStringLiteral("\r\n") + record(3)).toLatin1() + "\r\n");
    auto texts = tables.newDocument();
    FieldRecord r = texts->Field(kText1);
    r.iLineCount = 1;
    r.strText[0] = QStringLiteral("Fresh");
    texts->SetField(kText1, r);
    r = texts->Field(kShop);
    r.iLineCount = 1;
    r.strText[0] = QStringLiteral("Corner shop");
    texts->SetField(kShop, r);
    // The same document is exported twice; the last argument decides whether the file carries the
    // text lines or the shop name.
    ASSERT_TRUE(TextData::ExportTextData(*texts, path("text.dat"), TEXT));
    ASSERT_TRUE(TextData::ExportTextData(*texts, path("shop.dat"), SHOPNAME));

    const auto docs =
        FormatFileImport::ImportFormatFile(tables.context, path("format.dat"), path("text.dat"), path("shop.dat"), 2);
    ASSERT_EQ(docs.size(), 3u);
    // The documents keep the order of the file, and the one text file and the one shop file are
    // applied to each of them.
    for (size_t i = 0; i < docs.size(); ++i) {
        EXPECT_EQ(docs[i]->FormatNo(), static_cast<int>(i) + 1);
        EXPECT_EQ(docs[i]->ScaleModelIndex(), 2);
        EXPECT_EQ(docs[i]->HoriRulerWidth(), 55);
        EXPECT_TRUE(docs[i]->Field(kText1).bUsed);
        EXPECT_EQ(docs[i]->Field(kText1).strText[0], "Fresh");
        EXPECT_EQ(docs[i]->Field(kShop).strText[0], "Corner shop");
        EXPECT_TRUE(docs[i]->IsModified());
    }
    EXPECT_EQ(tables.reporter.reportCount(), 0);
}

TEST_F(FormatFileImportTest, FailedStepsAndEmptyFilesGiveWhatTheyCan)
{
    write(path("format.dat"), record(4).toLatin1() + "\r\n");
    write(path("blank.dat"), "  ");
    // An empty path leaves its step out and a file of blanks counts as empty. Neither is a
    // failure, so nothing is reported and the format record still gives its document.
    auto docs = FormatFileImport::ImportFormatFile(tables.context, path("format.dat"), QString(), path("blank.dat"), 0);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->Field(kText1).iLineCount, 0);
    EXPECT_EQ(tables.reporter.reportCount(), 0);

    write(path("e2.dat"), "E2\r\n");
    EXPECT_TRUE(FormatFileImport::ImportFormatFile(tables.context, path("e2.dat"), QString(), QString(), 0).empty());
    EXPECT_EQ(tables.reporter.reportCount(), 0);
}

// What a file gives, record by record: the format number of each document
// and whether its text field was read, and the faults named.
struct CutCase {
    const char* what;
    // Gets the whole records of formats 5 and 6 and makes the file's contents from them, so the
    // cases do not depend on how long a record is.
    std::function<QString(const QString& five, const QString& six)> data;
    std::vector<std::pair<int, bool>> documents; // format number, field placed
    QStringList faults;                          // "record:key"
};

TEST_F(FormatFileImportTest, ARecordCutShortGivesADocumentOfItsFormatNumberAlone)
{
    // From 15 characters on a cut record still gives a document, as these cover the format number
    // and the length field, but its text field stays unplaced. With 14 or fewer, or with a length
    // field of 0, the walk ends and adds no document. The last case exchanges the four characters
    // from position 8, the length field, for 0000.
    const CutCase cases[] = {
        {"a whole record", [](const QString& a, const QString&) { return a; }, {{5, true}}, {}},
        {"one character short", [](const QString& a, const QString&) { return a.chopped(1); }, {{5, false}},
         {"1:msgFormatFaultLength"}},
        {"the second record one character short",
         [](const QString& a, const QString& b) { return a + b.chopped(1); }, {{5, true}, {6, false}},
         {"2:msgFormatFaultLength"}},
        {"the second record's first fifteen characters",
         [](const QString& a, const QString& b) { return a + b.left(15); }, {{5, true}, {6, false}},
         {"2:msgFormatFaultLength"}},
        {"fourteen characters after a record are too few for one",
         [](const QString& a, const QString& b) { return a + b.left(14); }, {{5, true}},
         {"2:msgFormatFaultTrailing"}},
        {"one character too many", [](const QString& a, const QString&) { return a + u'0'; }, {{5, true}},
         {"2:msgFormatFaultTrailing"}},
        {"a length field of 0 ends the walk",
         [](const QString& a, const QString& b) { return a + b.left(8) + QStringLiteral("0000") + b.mid(12); },
         {{5, true}}, {"2:msgFormatFaultShortLength"}},
    };
    for (const CutCase& c : cases) {
        const QString file = path("cases.dat");
        // Opening for writing alone truncates the file, so a shorter case leaves no tail of the
        // one before it.
        write(file, c.data(record(5), record(6)).toLatin1() + "\r\n");
        std::vector<FormatFault> faults;
        const auto docs = FormatFileImport::ImportFormatFile(tables.context, file, QString(), QString(), 2, &faults);
        std::vector<std::pair<int, bool>> got;
        for (const auto& doc : docs) {
            got.emplace_back(doc->FormatNo(), doc->Field(kText1).bUsed);
            EXPECT_TRUE(doc->IsModified()) << c.what;
        }
        EXPECT_EQ(got, c.documents) << c.what;
        QStringList named;
        for (const FormatFault& f : faults)
            named << QString::number(f.record) + u':' + f.key;
        EXPECT_EQ(named, c.faults) << c.what;
        EXPECT_EQ(tables.reporter.reportCount(), 0) << c.what;
    }
}

TEST_F(FormatFileImportTest, TheFaultsOfAFileAreOneTextNamingEachRecord)
{
    // The second record's first field holds letters where a number belongs.
    QString bad = record(8);
    // Position 24 is right behind the header, the x of the first field. The %2 tests how the
    // wording is filled in: arg() calls in a chain would take it for a placeholder and put a later
    // value there.
    bad.replace(24, 4, QStringLiteral("0G%2"));
    // The third record keeps 30 characters, enough to count as a record and to give its format
    // number, so its fault is about the length and not about trailing characters.
    write(path("bad.dat"), (record(7) + bad + record(9).left(30)).toLatin1());
    std::vector<FormatFault> faults;
    const auto docs =
        FormatFileImport::ImportFormatFile(tables.context, path("bad.dat"), QString(), QString(), 0, &faults);
    EXPECT_EQ(docs.size(), 3u);
    const QHash<QString, QString> texts{
        {"msgFormatFileFaults", "The file %1 was not read whole:"},
        {"msgFormatFaultAt", "Record %1:"},
        {"msgFormatFaultAtFormat", "Record %1 (format %2):"},
        {"msgFormatFaultFieldValue", "in %1, characters %2 to %3 (\"%4\") are no number."},
        {"msgFormatFaultLength", "its length \"%1\" gives %2 characters, it has %3."},
    };
    // A key without wording comes out in angle brackets, so a wrong key shows in the failed
    // comparison. Both faults know their format number, so the heading with the format is used and
    // the plain one is not.
    const QString text = FormatFileImport::FaultsText(path("bad.dat"), faults, [&](const QString& key) {
        return texts.value(key, QStringLiteral("<") + key + u'>');
    });
    const QString name = tables.context.fields->at(0).name;
    // The record's own "%2" stays as it is.
    EXPECT_EQ(text, QStringLiteral("The file ") + path("bad.dat") + QStringLiteral(" was not read whole:\nRecord 2 (format 8): in ") +
                        name + QStringLiteral(", characters 1 to 4 (\"0G%2\") are no number.\nRecord 3 (format 9): its length \"") +
                        record(9).mid(8, 4) + QStringLiteral("\" gives ") + QString::number(record(9).size()) +
                        QStringLiteral(" characters, it has 30."))
        << text.toStdString();
}

} // namespace
