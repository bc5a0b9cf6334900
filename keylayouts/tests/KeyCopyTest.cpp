// Copying a scale's keys to other scales, deleting them all, and the
// caption font of the layouts.
#include "keylayouts/model/KeyCopy.h"
#include "keylayouts/model/KeyWriters.h"
#include "keylayouts/tests/PadmapFixture.h"

#include <QFontDatabase>

namespace {

using namespace padmaptest;
using zd::padmap::CaptionFont;
using zd::padmap::KeyCopy;
using zd::padmap::KeyWriters;
using Refusal = zd::padmap::KeyCopy::Refusal;

// Scale 1 is the source, with a PLU key on page 1 and a function key on page 2. Scales 2 and 3
// match its layout and model, scale 2 with an old key to be replaced and scale 3 without keys;
// scales 4 and 5 cannot be targets.
class KeyCopyTest : public PadmapTest {
protected:
    void SetUp() override
    {
        PadmapTest::SetUp();
        AddLayout(1, 4, 2);
        AddLayout(2, 6, 2);
        AddScale(QStringLiteral("10.0.0.1"), QStringLiteral("1"), 1);
        AddScale(QStringLiteral("10.0.0.12"), QStringLiteral("2"), 1);
        AddScale(QStringLiteral("10.0.0.13"), QStringLiteral("3"), 1);
        AddScale(QStringLiteral("10.0.0.14"), QStringLiteral("4"), 2);            // another layout
        AddScale(QStringLiteral("10.0.0.15"), QStringLiteral("5"), 1, 1, 2);      // another model
        AddKey(QStringLiteral("10.0.0.1"), 1, 1001, QStringLiteral("Apple"));
        // Key 258 is key 2 of page 2 (256 + 2), so a copy that handled just the first page would
        // be noticed.
        AddKey(QStringLiteral("10.0.0.1"), 258, 20, QStringLiteral("VOID"), 1);
        AddKey(QStringLiteral("10.0.0.12"), 3, 555, QStringLiteral("Old"));
        AddKey(QStringLiteral("10.0.0.14"), 3, 666, QStringLiteral("Other"));
    }
};

TEST_F(KeyCopyTest, TheTargetsMustDifferFromTheSourceAndMatchIt)
{
    // The source's address is also the beginning of the addresses of the other scales, so looking
    // for it as plain text within the targets would refuse the first case.
    auto& s = Open();
    const struct {
        const char* name;
        QStringList targets;
        Refusal refusal;
        // The targets that do not match the source, in ascending order and not as they were
        // passed: the last case names scale 5 before scale 4 and expects them the other way round.
        QStringList differing;
    } cases[] = {
        {"similar addresses are different scales", {"10.0.0.12"}, Refusal::None, {}},
        {"the source among the targets", {"10.0.0.12", "10.0.0.1"}, Refusal::SourceAmongTargets, {}},
        {"another layout", {"10.0.0.13", "10.0.0.14"}, Refusal::DifferentScaleType, {"10.0.0.14"}},
        {"another model and another layout", {"10.0.0.15", "10.0.0.14"}, Refusal::DifferentScaleType,
         {"10.0.0.14", "10.0.0.15"}},
    };
    for (const auto& c : cases) {
        const auto check = KeyCopy::CheckTargets(s, QStringLiteral("10.0.0.1"), c.targets);
        // The result is an optional, so a missing one has to stop the test before the next lines
        // dereference it.
        ASSERT_TRUE(check.has_value()) << c.name;
        EXPECT_EQ(check->refusal, c.refusal) << c.name;
        EXPECT_EQ(check->differing, c.differing) << c.name;
    }
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

TEST_F(KeyCopyTest, TheCopyReplacesTheTargetsKeys)
{
    auto& s = Open();
    ASSERT_TRUE(KeyCopy::Copy(s, QStringLiteral("10.0.0.1"), {QStringLiteral("10.0.0.12"), QStringLiteral("10.0.0.13")}));
    for (const char* target : {"10.0.0.12", "10.0.0.13"})
        EXPECT_EQ(Keys(QString::fromLatin1(target)), Keys(QStringLiteral("10.0.0.1"))) << target;
    // Equality with the source would also hold if the copy had damaged the source, so the rows are
    // spelled out once. The old key 3 of the target is gone.
    EXPECT_EQ(Keys(QStringLiteral("10.0.0.12")),
              QStringList({"1|0|1|1001|0|0|Apple|0|Apple", "258|1|2|20|1|0|VOID|0|VOID"}));
    // Scale 4 was not among the targets and keeps its one key.
    EXPECT_EQ(Keys(QStringLiteral("10.0.0.14")).size(), 1);
    // A source without keys leaves its targets without keys.
    Exec(QStringLiteral("delete from PADMAP where SC_IP = '10.0.0.13'"));
    // Scale 2 still holds the two keys of the first copy, so an empty result shows that they were
    // removed and not merely that nothing was added.
    ASSERT_TRUE(KeyCopy::Copy(s, QStringLiteral("10.0.0.13"), {QStringLiteral("10.0.0.12")}));
    EXPECT_TRUE(Keys(QStringLiteral("10.0.0.12")).isEmpty());
}

TEST_F(KeyCopyTest, AFailedCopyLeavesEveryTargetAsItWas)
{
    auto& s = Open();
    // Just the second target is refused. The first target gets its old key back only if the copy
    // to both of them is undone as a whole.
    Exec(QStringLiteral("create trigger refuse before insert on PADMAP when new.SC_IP = '10.0.0.13' "
                        "begin select raise(abort, 'refused'); end"));
    EXPECT_FALSE(KeyCopy::Copy(s, QStringLiteral("10.0.0.1"), {QStringLiteral("10.0.0.12"), QStringLiteral("10.0.0.13")}));
    EXPECT_EQ(Keys(QStringLiteral("10.0.0.12")), QStringList({"3|0|3|555|0|0|Old|0|Old"}));
    EXPECT_EQ(Shown().size(), 1) << Str(Shown());
}

TEST(KeyCopyQuestion, TheTargetsAreCutToFiftyCharacters)
{
    EXPECT_EQ(KeyCopy::ConfirmText(QStringLiteral("Copy?"), QStringLiteral("10.0.0.1"), {QStringLiteral("10.0.0.2")}),
              QStringLiteral("Copy?\r\n{10.0.0.1}\r\n(10.0.0.2)"));
    // Ten addresses of 12 characters and nine commas make 129 characters. The cut at 50 keeps
    // three addresses with their commas, 39 characters, and the first 11 of the fourth, so it may
    // fall inside an address.
    QStringList many;
    for (int i = 10; i < 20; ++i)
        many << QStringLiteral("192.168.0.%1").arg(i);
    const QString text = KeyCopy::ConfirmText(QStringLiteral("Copy?"), QStringLiteral("10.0.0.1"), many);
    EXPECT_EQ(text, QStringLiteral("Copy?\r\n{10.0.0.1}\r\n(") + many.join(QLatin1Char(',')).left(50) +
                        QStringLiteral("...)"));
}

TEST_F(KeyCopyTest, DeleteAllEmptiesOneScale)
{
    ASSERT_TRUE(KeyWriters::DeleteAll(Open(), QStringLiteral("10.0.0.1")));
    EXPECT_TRUE(Keys(QStringLiteral("10.0.0.1")).isEmpty());
    EXPECT_EQ(Keys(QStringLiteral("10.0.0.12")).size(), 1);
}

TEST_F(KeyCopyTest, TheFontGoesIntoEveryLayout)
{
    auto& s = Open();
    QFont chosen(QStringLiteral("  DejaVu Serif "));
    chosen.setPointSizeF(10.5);
    chosen.setBold(true);
    chosen.setItalic(true);
    const CaptionFont font = CaptionFont::fromChosen(chosen);
    // Half sizes go to the even neighbour: 10.5 becomes 10 here, and 11.5 becomes 12 in the cases
    // below.
    EXPECT_EQ(font.size, 10);
    // Bold counts 1 and italic 2, so both together give 3.
    EXPECT_EQ(font.flag, 3);
    ASSERT_TRUE(font.write(s));
    // SetUp() stores two layouts and both take the font. The blanks around the face name are gone.
    EXPECT_EQ(Rows(QStringLiteral("select pdm_charfontname, pdm_charfontnum, pdm_charfontflag from PDM_DESC")),
              QStringList({"DejaVu Serif|10|3", "DejaVu Serif|10|3"}));
    const auto read = CaptionFont::read(s);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->face, QStringLiteral("DejaVu Serif"));

    const struct {
        double size;
        bool bold, italic;
        int storedSize, flag;
    } cases[] = {{11.5, false, false, 12, 0}, {9, true, false, 9, 1}, {8, false, true, 8, 2}};
    for (const auto& c : cases) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(c.size);
        f.setBold(c.bold);
        f.setItalic(c.italic);
        const CaptionFont cf = CaptionFont::fromChosen(f);
        EXPECT_EQ(cf.size, c.storedSize) << c.size;
        EXPECT_EQ(cf.flag, c.flag) << c.size;
    }
    // No face chosen: a face this machine has.
    QFont nameless;
    // A new QFont carries the default family, so the name has to be cleared to reach the fallback.
    nameless.setFamily(QString());
    const CaptionFont fallback = CaptionFont::fromChosen(nameless);
    EXPECT_FALSE(fallback.face.isEmpty());
    EXPECT_EQ(fallback.face, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

TEST_F(KeyCopyTest, AStoredFlagOutsideTheFourStylesDrawsRegular)
{
    // The flag knows the values 0 to 3, so 7 names no style. The size is stored as text with a
    // fraction and is rounded to 12 when read, and the blanks around the name are dropped.
    Exec(QStringLiteral("update PDM_DESC set pdm_charfontflag = 7, pdm_charfontnum = '11.5', "
                        "pdm_charfontname = ' DejaVu Sans '"));
    const auto font = CaptionFont::read(Open());
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->face, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font->size, 12);
    EXPECT_FALSE(font->style().has_value());
    QFont bold;
    bold.setBold(true);
    EXPECT_FALSE(font->toFont().bold());
    EXPECT_FALSE(font->toFont().italic());
    // Without a style of its own the stored font leaves the style of the font passed in as it is,
    // so a bold base stays bold while the default one stays regular.
    EXPECT_TRUE(font->toFont(bold).bold());
    EXPECT_EQ(font->toFont().pointSize(), 12);
}

} // namespace
