// A format file of several records becomes one document per record, each
// with the file's texts and shop names.
#include "labels/model/FormatData.h"
#include "labels/model/FormatFileImport.h"
#include "labels/model/TextData.h"
#include "labels/tests/LabelFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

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
    ASSERT_TRUE(TextData::ExportTextData(*texts, path("text.dat"), TEXT));
    ASSERT_TRUE(TextData::ExportTextData(*texts, path("shop.dat"), SHOPNAME));

    const auto docs =
        FormatFileImport::ImportFormatFile(tables.context, path("format.dat"), path("text.dat"), path("shop.dat"), 2);
    ASSERT_EQ(docs.size(), 3u);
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
    auto docs = FormatFileImport::ImportFormatFile(tables.context, path("format.dat"), QString(), path("blank.dat"), 0);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->Field(kText1).iLineCount, 0);
    EXPECT_EQ(tables.reporter.reportCount(), 0);

    write(path("e2.dat"), "E2\r\n");
    EXPECT_TRUE(FormatFileImport::ImportFormatFile(tables.context, path("e2.dat"), QString(), QString(), 0).empty());
    // A record cut short still leaves the records before it.
    write(path("cut.dat"), (record(5) + record(6).left(30)).toLatin1());
    docs = FormatFileImport::ImportFormatFile(tables.context, path("cut.dat"), QString(), QString(), 0);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->FormatNo(), 5);
    EXPECT_EQ(tables.reporter.reportCount(), 1);
}

} // namespace
