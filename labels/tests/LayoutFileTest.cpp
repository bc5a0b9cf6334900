// The layout file (TGL): its lines, the round trip of every member, the
// files it refuses, texts with commas and double quotes, numbers with and
// without a leading zero, and saving through a temporary file.
#include "labels/model/LayoutFile.h"
#include "labels/tests/LabelFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

// Makes a list of like slots, type B1, for counts other than the fixture's 13. oddSlot turns one
// of them into C1, which changes the types but not the count; the default -1 matches no slot.
QString FieldListOf(int count, int oddSlot = -1)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("Field %1,%2,1,1,5,5\n").arg(i).arg(QLatin1String(i == oddSlot ? "C1" : "B1"));
    return text;
}

class LayoutFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A document with something in every member.
    void fill(LabelDocument& d)
    {
        // The model comes first because 70 mm is wider than model 0 takes (20-60) but within model
        // 2's 40-80.
        d.SetScaleModelIndex(2);
        d.SetLabelSize(70, 45);
        d.SetFormatNo(17);
        // The members run in different steps so that mixed-up members or slots show in a
        // comparison. The line count stays at 4 or less, yet all 20 texts are filled, since those
        // beyond the count are saved too.
        for (int i = 0; i < d.FieldCount(); ++i) {
            FieldRecord r = d.Field(i);
            r.bUsed = i % 3 != 0;
            r.sngX = 1.3f + static_cast<float>(i);
            r.sngY = 0.1f * static_cast<float>(i + 1);
            r.setAngleIndex(i % 4);
            r.setPrintStatus(i % 8);
            r.iReserved = i * 7;
            r.strLogoSize = QStringLiteral("2 - Large");
            r.dblThickness = 0.375 + i;
            r.iImageNumber = i;
            r.iNumOfFigures = 20 - i;
            r.iLineCount = i % 5;
            for (size_t k = 0; k < kMaxTextLines; ++k) {
                r.strFont[k] = k % 2 ? QStringLiteral("F8x16") : QString();
                r.strText[k] = QStringLiteral("line %1 of %2").arg(k + 1).arg(i);
            }
            d.SetField(i, r);
        }
        // Commas and double quotes are what separates and encloses texts in the file. The lone
        // quote in text 20 is the last member on its line, so its closing quote comes right before
        // the line end.
        FieldRecord text = d.Field(kText1);
        text.strText[0] = QStringLiteral("one, two");
        text.strText[1] = QStringLiteral("say \"cheese\"");
        text.strText[2] = QStringLiteral("caf\u00e9 \"\",\"");
        text.strText[19] = QStringLiteral("\"");
        d.SetField(kText1, text);
        d.AdjustAllLabels();
        d.SelectField(kLogo);
    }

    // tables is declared before doc because doc is built from it and has to be destroyed before
    // it.
    Tables tables;
    std::unique_ptr<LabelDocument> doc = tables.newDocument();
    QTemporaryDir dir;
};

// The lines are: designer with first and last slot, the type of each slot, label width and height,
// then format number, model index and selected slot (-1 for none), and after these one line per
// slot. LayoutText puts no line end after the last line; the split would otherwise give 45 parts.
TEST_F(LayoutFileTest, TheHeaderNamesTheDesignerAndTheFieldListsBounds)
{
    Tables forty(FieldListOf(40));
    auto d = forty.newDocument();
    const QStringList lines = LayoutFile::LayoutText(*d).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4 + 40);
    EXPECT_EQ(lines[0], "\"Tagcraft 2005, Harlund\",0,39");
    EXPECT_EQ(lines[1], QStringList(40, QStringLiteral("0")).join(u','));
    EXPECT_EQ(lines[2], "55,50");
    EXPECT_EQ(lines[3], "1,0,-1");
    // 112 is 0x70, print status 7 at angle 0. After the line count of 0 come twenty pairs of font
    // and text, of which the first alone has a font.
    EXPECT_EQ(lines[4], "#FALSE#,1,1,112,5,5,0,\"1 - Medium\",1,0,6,0,\"F16x32\",\"\"" +
                            QStringLiteral(",\"\",\"\"").repeated(19));
}

TEST_F(LayoutFileTest, SavingAndOpeningGivesTheSameDocument)
{
    fill(*doc);
    ASSERT_TRUE(LayoutFile::SaveToFile(*doc, path("label.TGL")));
    EXPECT_EQ(doc->Title(), path("label.TGL"));
    EXPECT_FALSE(doc->IsModified());

    auto back = tables.newDocument();
    // The flag is set first, so that finding it cleared below is the work of opening.
    back->SetModifiedFlag();
    const auto result = LayoutFile::OpenFromFile(*back, path("label.TGL"));
    ASSERT_EQ(result.outcome, LayoutFile::Outcome::Opened) << result.detail.toStdString();
    EXPECT_EQ(back->HoriRulerWidth(), 70);
    EXPECT_EQ(back->VertRulerHeight(), 45);
    EXPECT_EQ(back->FormatNo(), 17);
    EXPECT_EQ(back->ScaleModelIndex(), 2);
    EXPECT_EQ(back->Selected(), kLogo);
    EXPECT_EQ(back->Title(), path("label.TGL"));
    EXPECT_FALSE(back->IsModified());
    // Equal records mean that numbers such as 1.3f are written with enough digits to give the same
    // float again.
    for (int i = 0; i < doc->FieldCount(); ++i)
        EXPECT_TRUE(FieldRecordsEqual(back->Field(i), doc->Field(i))) << "slot " << i;
    EXPECT_EQ(back->Field(kText1).strText[1], "say \"cheese\"");
}

TEST_F(LayoutFileTest, TextsWithCommasAndDoubleQuotesAreWrittenQuoted)
{
    // The text has to stay one field: enclosed in quotes, with its own quotes doubled. The commas
    // on both sides of the expected text show where the field begins and ends.
    FieldRecord r = doc->Field(kText1);
    r.strText[0] = QStringLiteral("a, \"b\"");
    doc->SetField(kText1, r);
    const QString text = LayoutFile::LayoutText(*doc);
    EXPECT_TRUE(text.contains(QStringLiteral(",\"a, \"\"b\"\"\","))) << text.toStdString();
}

TEST_F(LayoutFileTest, NumbersReadWithOrWithoutALeadingZero)
{
    ASSERT_TRUE(LayoutFile::SaveToFile(*doc, path("plain.TGL")));
    QByteArray bytes = readFile(path("plain.TGL"));
    // The Frame's line: x 1 becomes .5, y 1 becomes +0.75, thickness 1 becomes 1.0E0.
    const QByteArray frame = "#FALSE#,1,1,112,10,20,0,\"1 - Medium\",1,";
    // Checked first because replace() changes nothing without a match, and the test would then
    // read an unedited file. The file has the two sizes the other way round from the field list:
    // 20,10 there is 10,20 here.
    ASSERT_TRUE(bytes.contains(frame)) << bytes.toStdString();
    bytes.replace(frame, "#TRUE#, .5 ,+0.75,112,10,20,0,\"1 - Medium\",1.0E0,");
    writeFile(path("edited.TGL"), bytes);
    auto back = tables.newDocument();
    ASSERT_EQ(LayoutFile::OpenFromFile(*back, path("edited.TGL")).outcome, LayoutFile::Outcome::Opened);
    EXPECT_EQ(back->Field(kFrame).sngX, 0.5f);
    EXPECT_EQ(back->Field(kFrame).sngY, 0.75f);
    EXPECT_EQ(back->Field(kFrame).dblThickness, 1.0);
}

struct Refused {
    const char* what;
    std::function<QByteArray(QByteArray)> edit;
    LayoutFile::Outcome outcome;
};

class LayoutRefusals : public LayoutFileTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(LayoutRefusals, LeaveTheDocumentAsItWas)
{
    fill(*doc);
    ASSERT_TRUE(LayoutFile::SaveToFile(*doc, path("good.TGL")));
    writeFile(path("bad.TGL"), GetParam().edit(readFile(path("good.TGL"))));

    // The target differs from the file in what is checked below: format 1 against 17, width 55
    // against 70, nothing selected against the Logo. A refusal that came after part of the file
    // was taken over would show.
    auto target = tables.newDocument();
    target->ToggleField(kFrame);
    target->SetModifiedFlag();
    const FieldRecord frame = target->Field(kFrame);
    const int reports = tables.reporter.reportCount();
    const auto result = LayoutFile::OpenFromFile(*target, path("bad.TGL"));
    EXPECT_EQ(result.outcome, GetParam().outcome) << result.detail.toStdString();
    EXPECT_EQ(target->Selected(), -1);
    EXPECT_EQ(target->FormatNo(), 1);
    EXPECT_EQ(target->HoriRulerWidth(), 55);
    EXPECT_TRUE(FieldRecordsEqual(target->Field(kFrame), frame));
    EXPECT_TRUE(target->IsModified());
    EXPECT_EQ(target->Title(), "");
    // A file of the wrong kind gets the message box of the window; a broken
    // one is reported here.
    EXPECT_EQ(tables.reporter.reportCount(),
              reports + (GetParam().outcome == LayoutFile::Outcome::Unreadable ? 1 : 0));
}

// Without a match the result is no layout, so a case that expects Unreadable or Opened fails
// instead of going on with the good file.
QByteArray ReplaceFirst(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = bytes.indexOf(from);
    return at < 0 ? QByteArray("no match") : bytes.replace(at, from.size(), to);
}

// Damage in the first two lines, which tell the designer, the slots and their types, means
// NotALayout; damage further down means Unreadable. The patterns rest on fill(): slot 0 is unused,
// so the first #TRUE# is in slot 1, and 19,1 are that slot's figures (20 - 1) and line count (1 %
// 5). Cutting 3 bytes takes off the last quote and the line end. CaseName is needed because the
// test library takes letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(
    Files, LayoutRefusals,
    ::testing::Values(
        Refused{"header in another case",
                [](QByteArray b) { return ReplaceFirst(b, "Tagcraft 2005", "TAGCRAFT 2005"); },
                LayoutFile::Outcome::NotALayout},
        Refused{"header without the word", [](QByteArray b) { return ReplaceFirst(b, "Tagcraft", "Label"); },
                LayoutFile::Outcome::NotALayout},
        Refused{"not a layout at all", [](QByteArray) { return QByteArray("PLU_No,PLU_Name\r\n1,Apple\r\n"); },
                LayoutFile::Outcome::NotALayout},
        Refused{"another last slot", [](QByteArray b) { return ReplaceFirst(b, "\",0,12", "\",0,13"); },
                LayoutFile::Outcome::NotALayout},
        Refused{"a slot of another type", [](QByteArray b) { return ReplaceFirst(b, "0,1,2,3,4,5,6,7", "0,1,2,3,4,5,6,5"); },
                LayoutFile::Outcome::NotALayout},
        Refused{"a number that is no number", [](QByteArray b) { return ReplaceFirst(b, "\r\n70,45\r\n", "\r\n70,4x5\r\n"); },
                LayoutFile::Outcome::Unreadable},
        Refused{"a Boolean that is none", [](QByteArray b) { return ReplaceFirst(b, "#TRUE#", "#YES#"); },
                LayoutFile::Outcome::Unreadable},
        Refused{"a line count above 20", [](QByteArray b) { return ReplaceFirst(b, ",19,1,\"", ",19,21,\""); },
                LayoutFile::Outcome::Unreadable},
        Refused{"a text without its closing quote", [](QByteArray b) { return b.left(b.size() - 3); },
                LayoutFile::Outcome::Unreadable},
        Refused{"the file ends early",
                [](QByteArray b) {
                    // Without this the search below would find the final line end and no slot
                    // would be lost. As it is, the line of slot 12 goes while the header still
                    // promises it.
                    b.chop(2); // the last line end
                    return b.left(b.lastIndexOf("\r\n"));
                },
                LayoutFile::Outcome::Unreadable}),
    [](const auto& info) { return zd::tagcraft::test::CaseName(info.param.what); });

// Both the count and the types have to match: 41 slots change the last slot number, a C1 in slot 7
// changes the types at the same count. The last case has its own Tables with an equal list, so the
// contents decide and not the object.
TEST_F(LayoutFileTest, AFileOfAnotherFieldListIsRefused)
{
    Tables forty(FieldListOf(40));
    auto fortyDoc = forty.newDocument();
    ASSERT_TRUE(LayoutFile::SaveToFile(*fortyDoc, path("forty.TGL")));
    Tables fortyOne(FieldListOf(41));
    auto more = fortyOne.newDocument();
    EXPECT_EQ(LayoutFile::OpenFromFile(*more, path("forty.TGL")).outcome, LayoutFile::Outcome::NotALayout);
    Tables odd(FieldListOf(40, 7));
    auto other = odd.newDocument();
    EXPECT_EQ(LayoutFile::OpenFromFile(*other, path("forty.TGL")).outcome, LayoutFile::Outcome::NotALayout);
    Tables same(FieldListOf(40));
    auto sameDoc = same.newDocument();
    EXPECT_EQ(LayoutFile::OpenFromFile(*sameDoc, path("forty.TGL")).outcome, LayoutFile::Outcome::Opened);
}

TEST_F(LayoutFileTest, AModelThisInstallationLacksBecomesTheFirstWithAReport)
{
    ASSERT_TRUE(LayoutFile::SaveToFile(*doc, path("model.TGL")));
    QByteArray bytes = readFile(path("model.TGL"));
    // Model index 9 lies beyond the three models of the fixture. The rest of the file is still
    // good, so it opens, with index 0 and one report.
    bytes = ReplaceFirst(bytes, "\r\n1,0,-1\r\n", "\r\n1,9,-1\r\n");
    writeFile(path("model.TGL"), bytes);
    auto back = tables.newDocument();
    const int reports = tables.reporter.reportCount();
    ASSERT_EQ(LayoutFile::OpenFromFile(*back, path("model.TGL")).outcome, LayoutFile::Outcome::Opened);
    EXPECT_EQ(back->ScaleModelIndex(), 0);
    EXPECT_EQ(tables.reporter.reportCount(), reports + 1);
}

// Saving writes a new file and renames it over the old one: a link to the
// old file still sees the old content, and no temporary file stays behind.
TEST_F(LayoutFileTest, SavingReplacesTheFileOnlyWhenTheNewOneIsWhole)
{
    ASSERT_TRUE(LayoutFile::SaveToFile(*doc, path("label.TGL")));
    const QByteArray before = readFile(path("label.TGL"));
    // A hard link is a second name for the same file content. Writing in place would change
    // before.TGL as well; a rename gives label.TGL new content and leaves the link on the old.
    ASSERT_EQ(::link(QFile::encodeName(path("label.TGL")).constData(),
                     QFile::encodeName(path("before.TGL")).constData()),
              0);
    doc->SetFormatNo(5);
    ASSERT_TRUE(LayoutFile::SaveToFile(*doc, path("label.TGL")));
    EXPECT_EQ(readFile(path("before.TGL")), before);
    EXPECT_NE(readFile(path("label.TGL")), before);
    // The two are label.TGL and before.TGL; Hidden is there so that a temporary file with a
    // leading dot would count too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    const int reports = tables.reporter.reportCount();
    EXPECT_FALSE(LayoutFile::SaveToFile(*doc, path("missing/label.TGL")));
    EXPECT_EQ(tables.reporter.reportCount(), reports + 1);
    EXPECT_TRUE(tables.reporter.lastSource().startsWith("SaveToFile")) << tables.reporter.lastSource().toStdString();
    EXPECT_EQ(doc->Title(), path("label.TGL"));
}

// A text the PC's code page cannot write would come back as "?": the save is
// refused, naming the text, and the file on disk stays as it was.
TEST_F(LayoutFileTest, ATextTheCodePageCannotWriteKeepsTheOldFile)
{
    ASSERT_TRUE(LayoutFile::SaveToFile(*doc, path("label.TGL")));
    const QByteArray before = readFile(path("label.TGL"));
    FieldRecord r = doc->Field(kText1);
    r.strText[3] = QStringLiteral("\u0141\u00f3d\u017a");
    doc->SetField(kText1, r);
    // Set so that the check below shows that a refused save does not clear it.
    doc->SetModifiedFlag();
    const int reports = tables.reporter.reportCount();
    EXPECT_FALSE(LayoutFile::SaveToFile(*doc, path("label.TGL")));
    EXPECT_EQ(tables.reporter.reportCount(), reports + 1);
    EXPECT_TRUE(tables.reporter.lastDescription().contains(QStringLiteral("line 4"))) << tables.reporter.lastDescription().toStdString();
    EXPECT_EQ(readFile(path("label.TGL")), before);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(LayoutFile::SaveToFile(*doc, path("new.TGL")));
    EXPECT_FALSE(QFile::exists(path("new.TGL")));
}

TEST_F(LayoutFileTest, AMissingFileIsReported)
{
    const auto result = LayoutFile::OpenFromFile(*doc, path("missing.TGL"));
    EXPECT_EQ(result.outcome, LayoutFile::Outcome::Unreadable);
    // The count can be compared with 1 outright because the fixture, and with it the reporter, is
    // new for this test.
    EXPECT_EQ(tables.reporter.reportCount(), 1);
}

} // namespace
