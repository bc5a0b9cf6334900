// The item list's columns from the layout descriptor, the list's queries
// and the rows the list shows.
#include "conversion/recaster/LayoutColumns.h"
#include "conversion/recaster/LayoutItemModel.h"
#include "conversion/recaster/tests/RecasterFixture.h"

#include <QColor>

namespace {

using namespace recastertest;
using zd::recaster::LayoutColumns;
using zd::recaster::LayoutItemModel;

class Columns : public RecasterTest {
protected:
    // Writes the text to one file under the test root, cut to nothing on each call so that no case
    // reads what is left of a longer one before it, and loads it by path. The open is checked with
    // EXPECT and not ASSERT because ASSERT leaves by a plain return, which a function with a
    // result cannot do.
    LayoutColumns Load(const QString& text, QStringList* problems)
    {
        const QString path = root.file(QStringLiteral("desc/test.dsc"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        // The close puts the buffered bytes on disk; load opens the path on its own and could
        // otherwise read an empty or cut descriptor.
        f.close();
        return LayoutColumns::load(db, path, problems);
    }

    // "column/field/width/box" per shown column.
    static QStringList ShownOf(const LayoutColumns& c)
    {
        // The field is the column's place in the query, not in the list: "Used/2/50/box" is the
        // third field selected, 50 wide, drawn as a check box.
        QStringList out;
        for (const auto& s : c.shown())
            out << QStringLiteral("%1/%2/%3%4").arg(s.column).arg(s.field).arg(s.width).arg(s.checkBox ? "/box" : "");
        return out;
    }
};

TEST_F(Columns, DescriptorRowsGiveTheQueryAndTheListColumns)
{
    // The sixth part of a row names the table column, the seventh its type, the eighth whether the
    // list shows it and the ninth its width. ITEMNAME has 0 in the eighth, so it is selected but
    // not shown, and Used is the second list column while it stays field 2 of the query.
    const QString plain = QStringLiteral("ID,0,NUM,0,,ID,NUM,1,40\nITEMNAME,0,TXT,0,,ItemName,TXT,0,180\n"
                                         "USED,0,NUM,0,,Used,BOL,1,50\n");
    struct Case {
        const char* what;
        QString text;
        QStringList query;
        QStringList shown;
        int problems;
    };
    // The expected field numbers follow the query after all corrections. The unknown column takes
    // no place, so Desc after it is field 1 and not 2; an ID that no row names is added at the
    // end, which leaves the first row at field 0. A row that cannot be read also drops the good
    // rows after it, as the short line does with Used, and counts as one problem.
    const Case cases[] = {
        {"three rows shown 1, 0, 1: two list columns, all three selected", plain,
         {"ID", "ItemName", "Used"}, {"ID/0/40", "Used/2/50/box"}, 0},
        {"comments, blank lines and blanks around the commas change nothing",
         QStringLiteral("; the layout\n\n   ID , 0 , NUM , 0 ,  , ID , NUM , 1 , 40  \n\t\n"
                        "  ;ITEMNAME,0,TXT,0,,Desc,TXT,1,1\nITEMNAME, 0,TXT,0,,ItemName , TXT,0,180\r\n"
                        "USED,0,NUM,0,,Used, bol ,1,50\n"),
         {"ID", "ItemName", "Used"}, {"ID/0/40", "Used/2/50/box"}, 0},
        {"a name in another case takes the table's spelling", QStringLiteral("X,0,TXT,0,,itemname,TXT,1,99\n"),
         {"ItemName", "ID"}, {"ItemName/0/99"}, 0},
        {"without an ID row the query still selects ID, not shown", QStringLiteral("X,0,TXT,0,,Desc,TXT,1,70\n"),
         {"Desc", "ID"}, {"Desc/0/70"}, 0},
        {"a column the table lacks is left out and reported",
         QStringLiteral("ID,0,NUM,0,,ID,NUM,1,40\nX,0,TXT,0,,Price;DROP,TXT,1,40\nD,0,TXT,0,,Desc,TXT,1,70\n"),
         {"ID", "Desc"}, {"ID/0/40", "Desc/1/70"}, 1},
        {"a short line ends the reading; the rows before it stay",
         QStringLiteral("ID,0,NUM,0,,ID,NUM,1,40\nD,0,TXT,0,,Desc,TXT,1\nU,0,NUM,0,,Used,BOL,1,50\n"),
         {"ID"}, {"ID/0/40"}, 1},
        {"a width that is not a number ends the reading",
         QStringLiteral("ID,0,NUM,0,,ID,NUM,1,40\nD,x,TXT,0,,Desc,TXT,1,70\n"), {"ID"}, {"ID/0/40"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList problems;
        const LayoutColumns columns = Load(c.text, &problems);
        EXPECT_EQ(columns.queryColumns(), c.query);
        EXPECT_EQ(ShownOf(columns), c.shown);
        EXPECT_EQ(problems.size(), c.problems) << problems.join(u'\n').toStdString();
        // The place of ID moves with the descriptor: 0 where its row comes first, 1 where it was
        // added behind ItemName or Desc. Looking it up by idField covers both.
        EXPECT_EQ(columns.queryColumns().at(columns.idField()), QStringLiteral("ID"));
        // Every query of the list selects the same columns.
        for (bool usedOnly : {true, false}) {
            // Both settings of the filter are run, since the field numbers in shown() are right
            // only if each query gives its columns in this same order.
            const auto rows = columns.FillItemList(db, usedOnly);
            ASSERT_TRUE(rows.has_value()) << db.lastError().toStdString();
            EXPECT_EQ(rows->fieldNames(), c.query);
        }
    }
}

TEST_F(Columns, AMissingDescriptorIsAProblemAndGivesAnEmptyList)
{
    QStringList problems;
    const LayoutColumns columns = LayoutColumns::load(db, root.file(QStringLiteral("desc/none.dsc")), &problems);
    // ASSERT, because first() below must not be called on an empty list.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(QStringLiteral("none.dsc")));
    EXPECT_TRUE(columns.shown().empty());
    // With no columns to show, the query still succeeds and gives no rows, although the table
    // holds the layout; a failed query would be an empty optional instead.
    const auto rows = columns.FillItemList(db, false);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->recordCount(), 0);
}

TEST_F(Columns, TheShippedDescriptorListsTheDeliveredLayout)
{
    QStringList problems;
    const LayoutColumns columns =
        LayoutColumns::load(db, root.file(QStringLiteral("desc/CONVERT_FORMAT_FILE.dsc")), &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_FALSE(columns.shown().empty());
    EXPECT_EQ(columns.shown().front().column, QStringLiteral("ID"));

    // Both counts come from the table itself, so the test holds for whatever number of items the
    // layout has.
    const int all = Scalar(QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT WHERE FileNo = 37")).toInt();
    const int usedShown = Scalar(QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT WHERE FileNo = 37 AND "
                                                "Used <> 0 AND Display <> 0")).toInt();
    // Were the two counts equal, a list that ignored its filter would pass the checks below.
    ASSERT_GT(all, usedShown);
    EXPECT_EQ(columns.FillItemList(db, false)->recordCount(), all);
    EXPECT_EQ(columns.FillItemList(db, true)->recordCount(), usedShown);

    // A used item that is not displayed leaves the list of used items only;
    // rows of another file never show.
    Exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET Display = 0 WHERE ID = ?"), {ItemId("PLU_Commodity")});
    // Row 900 is used and displayed, so its FileNo of 38 is the one thing that can keep it out of
    // both lists.
    Exec(QStringLiteral("INSERT INTO CONVERT_FILE_FORMAT (ID, ItemName, Used, FileNo, Display) "
                        "VALUES (900, 'other file', 1, 38, 1)"));
    // One less: the commodity item went out and row 900 did not come in. Had it come in, the count
    // would be back at usedShown and hide the loss.
    EXPECT_EQ(columns.FillItemList(db, true)->recordCount(), usedShown - 1);
    EXPECT_EQ(columns.FillItemList(db, false)->recordCount(), all);
}

TEST_F(Columns, TheListShowsCheckBoxesNullsAndShadesEverySecondRow)
{
    QStringList problems;
    const LayoutColumns columns = Load(QStringLiteral("ID,0,NUM,0,,ID,NUM,1,40\nD,0,TXT,0,,Desc,TXT,1,70\n"
                                                      "U,0,NUM,0,,Used,BOL,1,50\n"),
                                       &problems);
    // The rows come in the order of their IDs, so ID 2 is row 1 and ID 3 is row 2 in the checks
    // below.
    Exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET Desc = NULL WHERE ID = 2"));
    Exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET Used = 0 WHERE ID = 3"));
    LayoutItemModel model;
    // One heading for each shown column, in the same order. The last argument is the query field
    // from which the model takes a row's ID, and the rows set next must come from the same columns
    // object for it to fit.
    model.setColumns(columns.shown(), {QStringLiteral("No."), QStringLiteral("Description"), QStringLiteral("Used")},
                     columns.idField());
    model.setRows(*columns.FillItemList(db, false));
    // The shading checks read up to row 3, so four rows are needed.
    ASSERT_GE(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Description"));

    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
    EXPECT_EQ(model.idAt(2), 3);
    // An index one past the last row gives 0, which stands for no item, and not an error.
    EXPECT_EQ(model.idAt(model.rowCount()), 0);
    // A Null value is an empty cell.
    EXPECT_FALSE(model.data(model.index(1, 1)).isValid());
    // The check-box column shows a box and no text, and cannot be changed.
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid());
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(2, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // The second and fourth rows are shaded, the first and third are not.
    const QColor shade(230, 230, 255);
    // Each column is checked, so that the shade covers the whole row. An unshaded cell gives no
    // value at all, which leaves the view its own background.
    for (int column = 0; column < 3; ++column) {
        EXPECT_FALSE(model.data(model.index(0, column), Qt::BackgroundRole).isValid());
        EXPECT_EQ(model.data(model.index(1, column), Qt::BackgroundRole).value<QColor>(), shade);
        EXPECT_FALSE(model.data(model.index(2, column), Qt::BackgroundRole).isValid());
        EXPECT_EQ(model.data(model.index(3, column), Qt::BackgroundRole).value<QColor>(), shade);
    }
}

} // namespace
