// Opening, checking and saving one field item, the editable fields, the
// reset of positions, and Save's order: options first, then the item.
#include "conversion/recaster/LayoutEditor.h"
#include "conversion/recaster/LayoutItem.h"
#include "conversion/recaster/tests/RecasterFixture.h"

#include <QDir>

namespace {

using namespace recastertest;
using zd::recaster::ItemFieldStates;
using zd::recaster::ItemInput;
using zd::recaster::LayoutEditor;
using zd::recaster::LayoutItem;
using zd::recaster::LayoutItems;
using zd::recaster::OptionsInput;

// A used item edits its name, description and default, and just one way of finding its text: the
// field number when delimited, start and length when fixed-width. An unused item edits nothing in
// either layout.
TEST(ItemFields, WhichFieldsAnOpenedItemEdits)
{
    struct Case {
        const char* what;
        bool used;
        bool fixedWidth;
        ItemFieldStates want;
    };
    // All four pairs of the two flags are listed, so no combination is left untested.
    const Case cases[] = {
        {"used, delimited: the field number", true, false, {true, true, true, true, false}},
        {"used, fixed-width: start and length", true, true, {true, true, true, false, true}},
        {"not used, delimited: nothing", false, false, {false, false, false, false, false}},
        {"not used, fixed-width: nothing", false, true, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ItemFieldStates s = ItemFieldStates::of(c.used, c.fixedWidth);
        // Compared one by one, so that a failure names the field that differs.
        EXPECT_EQ(s.name, c.want.name);
        EXPECT_EQ(s.desc, c.want.desc);
        EXPECT_EQ(s.defValue, c.want.defValue);
        EXPECT_EQ(s.divisionFlag, c.want.divisionFlag);
        EXPECT_EQ(s.fixedPos, c.want.fixedPos);
    }
}

TEST(ItemFields, FixedItemsCannotBeSwitchedAndBarcodeFlagsTakeSeveralDefaults)
{
    struct Case {
        const char* fieldsType;
        const char* itemInDBName;
        bool switchable;
        bool severalDefaults;
    };
    // Both texts are matched without regard to case, and the type also without the blanks around
    // it: " fixed " counts as FIXED. Several defaults go by the whole column name, since
    // PLU_BARFLAG alone, the start of the three others, takes one.
    const Case cases[] = {
        {"FIXED", "PLU_No", false, false},         {" fixed ", "PLU_Commodity", false, false},
        {"UNFIXED", "PLU_BarFlagPrice", true, true}, {"UNFIXED", "PLU_BARFLAGWEIGHT", true, true},
        {"UNFIXED", "PLU_BarFlagQuantity", true, true}, {"BAR_FLAG", "PLU_BARFLAG", true, false},
        {"", "PLU_Tare", true, false},
    };
    for (const Case& c : cases) {
        LayoutItem item;
        item.FieldsType = QString::fromLatin1(c.fieldsType);
        item.ItemInDBName = QString::fromLatin1(c.itemInDBName);
        EXPECT_EQ(ItemFieldStates::switchable(item), c.switchable) << c.fieldsType;
        EXPECT_EQ(item.takesSeveralDefaults(), c.severalDefaults) << c.itemInDBName;
    }
}

TEST(ItemFields, WhatSaveMakesOfTheFields)
{
    // The stored item supplies what the input lacks or leaves blank: the ID, and the name when
    // none is given. Its field number of 2 appears in no expected result, so a number that was not
    // taken over would show.
    LayoutItem stored;
    stored.ID = 7;
    stored.ItemName = QStringLiteral("Commodity");
    stored.DivisionFlag = 2;
    // Description and Used are the same in each case; the cases vary just the name, the three
    // numbers and the default.
    const auto input = [](const char* name, const char* field, const char* start, const char* length,
                          const char* defValue) {
        ItemInput in;
        in.ItemName = QString::fromUtf8(name);
        in.Desc = QStringLiteral("two\nlines");
        in.DivisionFlag = QString::fromLatin1(field);
        in.FixedPosValue = QString::fromLatin1(start);
        in.FixedPosLen = QString::fromLatin1(length);
        in.DefValue = QString::fromUtf8(defValue);
        in.Used = true;
        return in;
    };
    struct Case {
        const char* what;
        ItemInput in;
        const char* name;        // nullptr: refused
        int field, start, length;
        const char* defValue;
        const char* refused;
    };
    // Numbers are judged by value, not by spelling: "4,0" is the whole number 4 and " 5 " is 5,
    // while "2,5" has a fraction and is refused. In the default the line breaks go and the commas
    // stay, so "P,", "Q" and ",W" join to "P,Q,W".
    const Case cases[] = {
        {"plain values", input("Name", "3", "10", "20", "x"), "Name", 3, 10, 20, "x", ""},
        {"an empty name keeps the stored one", input("", "3", "0", "0", ""), "Commodity", 3, 0, 0, "", ""},
        {"a name of blanks keeps the stored one", input("   ", "3", "0", "0", ""), "Commodity", 3, 0, 0, "", ""},
        {"a default on several lines becomes one line", input("N", "1", "0", "0", "P,\r\nQ\n,W"), "N", 1, 0, 0,
         "P,Q,W", ""},
        {"a decimal comma reads as a point", input("N", "4,0", "1,00", " 5 ", ""), "N", 4, 1, 5, "", ""},
        {"a field number with decimals is refused", input("N", "2,5", "0", "0", ""), nullptr, 0, 0, 0, "",
         "DivisionFlag"},
        {"a start that is not a number is refused", input("N", "1", "abc", "0", ""), nullptr, 0, 0, 0, "",
         "FixedPosValue"},
        {"an empty length is refused", input("N", "1", "0", "", ""), nullptr, 0, 0, 0, "", "FixedPosLen"},
        {"a negative number is refused", input("N", "-1", "0", "0", ""), nullptr, 0, 0, 0, "", "DivisionFlag"},
        {"a number past 32767 is refused", input("N", "1", "40000", "0", ""), nullptr, 0, 0, 0, "",
         "FixedPosValue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString refused;
        const std::optional<LayoutItem> item = LayoutItems::prepare(stored, c.in, &refused);
        // On a refusal this holds the name of the input field at fault; for an accepted item it
        // must stay empty, so it is checked before the two kinds of case part.
        EXPECT_EQ(refused, QString::fromLatin1(c.refused));
        if (!c.name) {
            EXPECT_FALSE(item.has_value());
            continue;
        }
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->ID, 7);
        EXPECT_EQ(item->ItemName, QString::fromUtf8(c.name));
        // The description keeps its line break, unlike the default, which is joined to one line.
        EXPECT_EQ(item->Desc, QStringLiteral("two\nlines"));
        EXPECT_EQ(item->DivisionFlag, c.field);
        EXPECT_EQ(item->FixedPosValue, c.start);
        EXPECT_EQ(item->FixedPosLen, c.length);
        EXPECT_EQ(item->DefValue, QString::fromUtf8(c.defValue));
        EXPECT_TRUE(item->Used);
        // The input sets no Display, so the stored item's value comes through.
        EXPECT_FALSE(item->Display);
    }
}

// Each test opens an item, changes the fields and saves them through the editor, then reads the
// table, the ini file and the boxes shown to see how far the save got.
class ItemSave : public RecasterTest {
protected:
    // The base set-up has to come first, as the editor is loaded on what it prepares. The
    // delimited layout makes the field number the value that counts, and 33 is a length the tests
    // can look for in the ini file.
    void SetUp() override
    {
        RecasterTest::SetUp();
        LoadEditor();
        options.values.fixedWidth = false;
        options.values.MaxCommodityLegth = 33;
        options.delimiterId = 3;
    }

    // The fields are filled from the item now open, so EditItemSet must have succeeded before this
    // is called.
    ItemInput Fields(const char* field) const { return FieldsOf(editor->current(), QString::fromLatin1(field)); }

    // The column name is put into the text because an SQL placeholder can stand for a value but
    // not for a name; the ID is bound as a value.
    QVariant Column(qint64 id, const char* column)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM CONVERT_FILE_FORMAT WHERE ID = ?").arg(QLatin1String(column)),
                      {id});
    }

    OptionsInput options;
};

TEST_F(ItemSave, AnOpenedItemIsSavedAfterTheOptions)
{
    const qint64 id = ItemId("PLU_Commodity");
    ASSERT_TRUE(editor->EditItemSet(id));
    const LayoutItem& item = editor->current();
    EXPECT_EQ(item.ID, id);
    EXPECT_EQ(item.ItemName, QStringLiteral("Commodity"));
    EXPECT_EQ(item.ItemInDBName, QStringLiteral("PLU_Commodity"));
    EXPECT_EQ(item.FieldsType, QStringLiteral("FIXED"));
    EXPECT_TRUE(item.Used);

    ItemInput in = Fields("2");
    // The quotes would end an SQL text literal if the name were pasted into the statement; reading
    // the same name back shows that it went through whole.
    in.ItemName = QStringLiteral("Name 'of' the PLU");
    in.Desc = QString();
    // The flag starts at the opposite of what is expected, false here and true in the tests of
    // failed saves, so save has to set it itself in both directions.
    bool itemSaved = false;
    ASSERT_EQ(editor->save(options, in, &itemSaved), LayoutEditor::Outcome::Done) << Shown().join(u'\n').toStdString();
    EXPECT_TRUE(itemSaved);
    EXPECT_EQ(Key("PLUFILE_25H", "MaxCommodityLegth"), QStringLiteral("33"));
    EXPECT_EQ(Column(id, "ItemName").toString(), QStringLiteral("Name 'of' the PLU"));
    EXPECT_EQ(Column(id, "DivisionFlag").toInt(), 2);
    // Stored as a whole number in the integer column, as the library reads it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT typeof(DivisionFlag) FROM CONVERT_FILE_FORMAT WHERE ID = ?"), {id})
                  .toString(),
              QStringLiteral("integer"));
    // The item stays open: a later Save writes it again with what the fields hold.
    EXPECT_EQ(editor->current().ItemName, QStringLiteral("Name 'of' the PLU"));
    // Fields builds on the open item, which by now carries the new name, so this save changes the
    // field number from 2 to 5 and keeps the name.
    ASSERT_EQ(editor->save(options, Fields("5"), &itemSaved), LayoutEditor::Outcome::Done);
    EXPECT_EQ(Column(id, "DivisionFlag").toInt(), 5);
    // Nothing else of the layout changed.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT WHERE DivisionFlag <> 0")).toInt(), 1);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
}

TEST_F(ItemSave, ARefusedValueWritesNothingAtAll)
{
    const qint64 id = ItemId("PLU_UPrice");
    ASSERT_TRUE(editor->EditItemSet(id));
    // Taken before the save and compared byte for byte after it: the item's fields must be checked
    // before the options are written, or a refusal would leave half of the save behind.
    const QByteArray before = IniBytes();
    bool itemSaved = true;
    // "1.5" is refused for its fraction, not for its point.
    EXPECT_EQ(editor->save(options, Fields("1.5"), &itemSaved), LayoutEditor::Outcome::Refused);
    EXPECT_FALSE(itemSaved);
    EXPECT_EQ(IniBytes(), before);
    EXPECT_EQ(Column(id, "DivisionFlag").toInt(), 0);
    // The message names the field by its label and the text refused.
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().contains(QStringLiteral("Field number (delimited)"))) << Shown().first().toStdString();
    EXPECT_TRUE(Shown().first().contains(QStringLiteral("\"1.5\"")));
}

TEST_F(ItemSave, WhenTheOptionsCannotBeWrittenTheItemIsNotWrittenEither)
{
    const qint64 id = ItemId("PLU_UPrice");
    ASSERT_TRUE(editor->EditItemSet(id));
    ASSERT_TRUE(QFile::remove(ConvertIni()));
    // A directory under the ini file's name cannot be opened as a file. Unlike taking away write
    // permission, this also stops a process that runs as root.
    ASSERT_TRUE(QDir().mkdir(ConvertIni()));
    bool itemSaved = true;
    EXPECT_EQ(editor->save(options, Fields("3"), &itemSaved), LayoutEditor::Outcome::Failed);
    EXPECT_FALSE(itemSaved);
    // The options come first, so their failure ends the save before the table is touched; a single
    // box shows that no second step was tried and reported.
    EXPECT_EQ(Column(id, "DivisionFlag").toInt(), 0);
    EXPECT_EQ(Shown().size(), 1);
}

TEST_F(ItemSave, AnItemThatIsGoneIsReported)
{
    const qint64 id = ItemId("PLU_UPrice");
    ASSERT_TRUE(editor->EditItemSet(id));
    // The row is deleted behind the editor, which still holds the item in memory. SQL itself
    // raises no error for an UPDATE that matches no row, so a missing item has to be noticed apart
    // from failed statements.
    Exec(QStringLiteral("DELETE FROM CONVERT_FILE_FORMAT WHERE ID = ?"), {id});
    bool itemSaved = true;
    EXPECT_EQ(editor->save(options, Fields("3"), &itemSaved), LayoutEditor::Outcome::Failed);
    EXPECT_FALSE(itemSaved);
    ASSERT_EQ(Shown().size(), 1);
    // The start of the text places the failure in the step that writes the item, after the
    // options.
    EXPECT_TRUE(Shown().first().startsWith(QStringLiteral("SaveItemToDB"))) << Shown().first().toStdString();

    // Opening it again: reported, the open item stays what it was.
    zd::MessageBoxes::clearHistory();
    // A failed open must leave the item held before in place, so current() still gives the old ID.
    // The history was cleared so that the count below takes in just this new box.
    EXPECT_FALSE(editor->EditItemSet(id));
    EXPECT_EQ(editor->current().ID, id);
    EXPECT_EQ(Shown().size(), 1);
}

TEST_F(ItemSave, TheResetZeroesPositionsAndKeepsTheRest)
{
    // Gives each row a value other than 0 in all three columns, for example 5, 10 and 3 for ID 5,
    // so that a row or column the reset passed over is found. Row 900 is added after this, or its
    // 4 would be overwritten with 900.
    Exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET DivisionFlag = ID, FixedPosValue = 2 * ID, FixedPosLen = 3"));
    Exec(QStringLiteral("INSERT INTO CONVERT_FILE_FORMAT (ID, ItemName, FileNo, DivisionFlag) VALUES (900, 'x', 38, 4)"));
    // Read after the set-up and before the reset. The order by ID is needed because SQL promises
    // none without it, and the two results are compared row by row.
    const auto before = db.query(QStringLiteral("SELECT ItemName, Desc, DefValue, Used, Display, FieldsType "
                                                "FROM CONVERT_FILE_FORMAT ORDER BY ID"));
    ASSERT_TRUE(editor->resetPositions());
    // The conditions are joined by OR, so a row counts as soon as one of its three positions is
    // left.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT WHERE FileNo = 37 AND "
                                    "(DivisionFlag <> 0 OR FixedPosValue <> 0 OR FixedPosLen <> 0)")).toInt(),
              0);
    // Another file's rows are not the tool's.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DivisionFlag FROM CONVERT_FILE_FORMAT WHERE ID = 900")).toInt(), 4);
    const auto after = db.query(QStringLiteral("SELECT ItemName, Desc, DefValue, Used, Display, FieldsType "
                                               "FROM CONVERT_FILE_FORMAT ORDER BY ID"));
    // Covers the rows of both files, so the reset may not touch names, defaults or flags anywhere
    // in the table.
    EXPECT_EQ(before->rows(), after->rows());
}

} // namespace
