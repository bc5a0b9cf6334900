// Writing converted rows into PLU: insert or update, the PLU number range,
// the kept price, and every value bound in the form of its column.
#include "conversion/morph/PluRowWriter.h"
#include "conversion/tests/MorphFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::FieldLayout;
using zd::morph::PluRow;
using zd::morph::PluRowWriter;

// Holds a layout and a writer on the database of the fixture. A test calls Prepare() once for its
// columns and then Write() for each line, skipping the converter, so the item values are exactly
// the ones the test gives.
class Writer : public MorphTest {
protected:
    void Prepare(std::vector<FieldItem> items)
    {
        layout.setItems(std::move(items));
        QString error;
        ASSERT_TRUE(writer.prepare(layout, &error)) << error.toStdString();
    }
    // The values go to the items by their position in the layout, not by their column number, and
    // unused items take one too. Items beyond the list are emptied, so nothing stays from an
    // earlier call. The ingredient texts come from the row, as they do after a conversion.
    PluRowWriter::Outcome Write(qint32 plu, std::initializer_list<const char*> values, QString* why = nullptr)
    {
        auto it = values.begin();
        for (FieldItem& item : layout.items())
            item.Value = it != values.end() ? QString::fromUtf8(*it++) : QString();
        PluRow row;
        row.pluNo = plu;
        row.texts.ingreFonts = QStringLiteral("3,3");
        row.texts.ingreText = QStringLiteral("milk\rsalt");
        QString reason;
        return writer.WritePLUTextFields(layout, row, why ? why : &reason);
    }
    FieldLayout layout;
    // Bound to the database of the base class, which is constructed before this member.
    PluRowWriter writer{db};
};

TEST_F(Writer, ThePluNumberMustBeFromOneTo999999)
{
    Prepare({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Commodity", "FIXED", 2), Item("PLU_UPrice", "PRICE", 3, "NUM")});
    // A number out of range is NotWritten, which is a different outcome from Refused, the one for
    // a value that does not fit its column. Both the seven-figure number and the 0 leave the table
    // empty, so the count below is 1.
    EXPECT_EQ(Write(1234567, {"1234567", "Big", "1"}), PluRowWriter::Outcome::NotWritten);
    EXPECT_EQ(Write(0, {"", "None", "1"}), PluRowWriter::Outcome::NotWritten);
    EXPECT_EQ(Write(123456, {"123456", "Last", "1"}), PluRowWriter::Outcome::Inserted);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 1);
}

TEST_F(Writer, AnInsertMarksTheRowAndAnUpdateKeepsAStoredPrice)
{
    Prepare({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_UPrice", "PRICE", 2, "NUM"), Item("PLU_Commodity", "FIXED", 3),
             Item("PLU_IngreFonts", "UNFIXED", 0), Item("PLU_Ingredient", "UNFIXED", 4)});
    // An insert has no stored price to keep, so the 0 is written as it is. The ingredient item
    // gets no value here; its text is taken from the row.
    EXPECT_EQ(Write(5, {"5", "0", "Pears"}), PluRowWriter::Outcome::Inserted);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 5")).toDouble(), 0.0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Print_Status FROM PLU WHERE PLU_No = 5")).toInt(), 1);
    EXPECT_EQ(PluText(5, "PLU_Ingredient"), QStringLiteral("milk\rsalt"));
    EXPECT_EQ(PluText(5, "PLU_IngreFonts"), QStringLiteral("3,3"));

    // Gives the stored row values that the next write must treat differently: the price stays, the
    // build data is emptied and the print status is left alone.
    Exec(QStringLiteral("UPDATE PLU SET PLU_UPrice = 4.25, KVZBinData = 'ABCD', Print_Status = 0 WHERE PLU_No = 5"));
    // An empty price keeps the stored 4.25 while the other columns are updated. The price of 3.5
    // in the last write does replace it.
    EXPECT_EQ(Write(5, {"5", "", "Green pears"}), PluRowWriter::Outcome::Updated);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 5")).toDouble(), 4.25);
    EXPECT_EQ(PluText(5, "PLU_Commodity"), QStringLiteral("Green pears"));
    EXPECT_EQ(PluText(5, "KVZBinData"), QString());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Print_Status FROM PLU WHERE PLU_No = 5")).toInt(), 0);
    EXPECT_EQ(Write(5, {"5", "3.5", "Green pears"}), PluRowWriter::Outcome::Updated);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 5")).toDouble(), 3.5);
}

// The row carries ingredient texts in every call of Write(), but they are stored only when the
// layout uses the ingredient item. The empty second value belongs to the unused item, so the price
// is the third.
TEST_F(Writer, UnusedTextLinesKeepTheStoredTexts)
{
    Prepare({Item("PLU_No", "FIXED", 1, "NUM"), Unused(Item("PLU_Ingredient", "UNFIXED", 2)),
             Item("PLU_UPrice", "PRICE", 3, "NUM")});
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_UPrice, PLU_Ingredient) VALUES (8, 1, 'stored')"));
    EXPECT_EQ(Write(8, {"8", "", "2"}), PluRowWriter::Outcome::Updated);
    EXPECT_EQ(PluText(8, "PLU_Ingredient"), QStringLiteral("stored"));
    EXPECT_EQ(Write(9, {"9", "", "1"}), PluRowWriter::Outcome::Inserted);
    EXPECT_EQ(PluText(9, "PLU_Ingredient"), QString());
}

TEST_F(Writer, QuotesAndSqlInValuesAreStoredAsTheyAre)
{
    Prepare({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Commodity", "FIXED", 2), Item("PLU_UPrice", "PRICE", 3, "NUM")});
    // Pasted into a statement, this text would close the string and start a second command. Bound
    // as a value, it is just a name.
    const char* text = "O'Brien's'); DELETE FROM PLU; --";
    EXPECT_EQ(Write(3, {"3", text, "1"}), PluRowWriter::Outcome::Inserted);
    EXPECT_EQ(PluText(3, "PLU_Commodity"), QString::fromUtf8(text));
}

TEST_F(Writer, AValueThatDoesNotFitLeavesTheRowOut)
{
    Prepare({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Tare", "UNFIXED", 2, "NUM"),
             Item("PLU_UPDate", "FIXED", 3, "DATE"), Item("PLU_UPrice", "PRICE", 4, "NUM")});
    QString why;
    // One value that does not fit refuses the whole row, not just its column, and the reason names
    // the column. The second call corrects the tare, so that the date is the value refused.
    EXPECT_EQ(Write(4, {"4", "heavy", "2024-05-01", "1"}, &why), PluRowWriter::Outcome::Refused);
    EXPECT_TRUE(why.contains(QStringLiteral("PLU_Tare"))) << why.toStdString();
    EXPECT_EQ(Write(4, {"4", "1.5", "tomorrow", "1"}, &why), PluRowWriter::Outcome::Refused);
    EXPECT_TRUE(why.contains(QStringLiteral("PLU_UPDate"))) << why.toStdString();
    // The same PLU number is used throughout, so the count shows that neither refused call left
    // part of a row behind.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 0);
    EXPECT_EQ(Write(4, {"4", "1.5", "2024-05-01", "1"}), PluRowWriter::Outcome::Inserted);
    EXPECT_EQ(PluText(4, "PLU_UPDate"), QStringLiteral("2024-05-01"));
}

// A layout that writes no price updates the PLUs the table holds, whose
// prices stay, and makes no new one, which would have none.
TEST_F(Writer, WithoutAPriceColumnNoNewPluIsMade)
{
    // The price item is in the layout but unused, so the 7 in both lines is ignored. PLU 6 exists
    // and keeps its 2.5; PLU 7 would be new and is refused, with the price column as the reason.
    Prepare({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Commodity", "FIXED", 2),
             Unused(Item("PLU_UPrice", "PRICE", 3, "NUM"))});
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_UPrice, PLU_Commodity) VALUES (6, 2.5, 'Old')"));
    EXPECT_EQ(Write(6, {"6", "New", "7"}), PluRowWriter::Outcome::Updated);
    EXPECT_EQ(PluText(6, "PLU_Commodity"), QStringLiteral("New"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 6")).toDouble(), 2.5);
    QString why;
    EXPECT_EQ(Write(7, {"7", "Fish", "7"}, &why), PluRowWriter::Outcome::Refused);
    EXPECT_TRUE(why.contains(QStringLiteral("PLU_UPrice"))) << why.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 7")), 0);
}

// The columns are checked in prepare(), before any line is written, so a wrong layout fails once
// and not on every row.
TEST_F(Writer, ALayoutColumnThatPluDoesNotHaveStopsTheImport)
{
    layout.setItems({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Colour", "UNFIXED", 2)});
    QString error;
    EXPECT_FALSE(writer.prepare(layout, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("PLU_Colour")));
    // Items that are not PLU columns, or not used, are no columns at all.
    layout.setItems({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_BARTYPE", "UNFIXED", 2, "TXT", false),
                     Unused(Item("PLU_Colour", "UNFIXED", 3))});
    EXPECT_TRUE(writer.prepare(layout, &error)) << error.toStdString();
}

// The number item is marked as no PLU column, so it adds nothing to the insert. The writer has to
// take the 77 from row.pluNo, or the new row could not be found by its number.
TEST_F(Writer, AnInsertCarriesItsNumberWhenTheLayoutDoesNotWriteIt)
{
    Prepare({Item("PLU_NO", "FIXED", 1, "NUM", false), Item("PLU_Commodity", "FIXED", 2),
             Item("PLU_UPrice", "PRICE", 3, "NUM")});
    EXPECT_EQ(Write(77, {"77", "Figs", "1"}), PluRowWriter::Outcome::Inserted);
    EXPECT_EQ(PluText(77, "PLU_Commodity"), QStringLiteral("Figs"));
}

// An update writes only the columns whose stored value the line changes;
// the row it leaves must be the row that writing every column leaves (here:
// the same line inserted as another PLU), whatever the stored values held.
struct StoredRow {
    // Also used unchanged as the test name, so it must be unique and contain only letters and
    // figures.
    const char* name;
    // SQL literals: PLU_UPrice, PLU_Commodity, PLU_MG, PLU_Tare, PLU_ItemCode,
    // PLU_UPDate, PLU_IngreFonts, PLU_Ingredient, KVZBinData.
    std::vector<const char*> stored;
    // The line: PLU_No, PLU_UPrice, PLU_Commodity, PLU_MG, PLU_Tare,
    // PLU_ItemCode, PLU_UPDate (the ingredient texts are "3,3" and
    // "milk<CR>salt").
    std::vector<const char*> line;
    PluRowWriter::Outcome outcome;
    const char* keptPrice = nullptr; // typeof:quote of a stored price the line does not replace
};

// Lets GoogleTest show the name of a failed case instead of the bytes of the struct.
void PrintTo(const StoredRow& row, std::ostream* out) { *out << row.name; }

// The literals stand in the column order given in StoredRow, with the price at index 0 and the
// build data at index 8. They are SQL, so texts carry their own quotes and a carriage return is
// written as char(13).
const char* const kApples[] = {"2.5", "'Apples'", "3", "0.2", "'00042'", "'2024-05-01'", "'3,3'",
                               "'milk' || char(13) || 'salt'", "'ABCD'"};

std::vector<const char*> applesWith(std::initializer_list<std::pair<int, const char*>> changes)
{
    std::vector<const char*> out(std::begin(kApples), std::end(kApples));
    for (const auto& [index, literal] : changes)
        out[static_cast<size_t>(index)] = literal;
    return out;
}

// Holds the same values as kApples, so the two together change nothing. The indexes differ by one:
// the line starts with the PLU number, so the price is 1 here and 0 there. It must be defined
// before kStoredRows, which reads it while it is being initialised.
const std::vector<const char*> kApplesLine = {"1", "2.5", "Apples", "3", "0.2", "00042", "2024-05-01"};

std::vector<const char*> lineWith(std::initializer_list<std::pair<int, const char*>> changes)
{
    std::vector<const char*> out = kApplesLine;
    for (const auto& [index, text] : changes)
        out[static_cast<size_t>(index)] = text;
    return out;
}

using Outcome = PluRowWriter::Outcome;

// The pairs aim at stored values that look equal to the new ones but are not, such as NULL against
// an empty text, a blob with the bytes of the text, or "Apples " with a trailing blank. A
// comparison that is too loose would skip the column and leave the old value. The third case
// differs in no line value, yet its NULL build data alone makes it an update.
const StoredRow kStoredRows[] = {
    {"OnlyThePriceChanges", applesWith({}), lineWith({{1, "3.5"}}), Outcome::Updated},
    {"NothingChanges", applesWith({}), kApplesLine, Outcome::Unchanged},
    {"ARecordNeverBuiltIsMarkedForItsBuild", applesWith({{8, "NULL"}}), kApplesLine, Outcome::Updated},
    {"EverythingChanges", applesWith({{6, "'1'"}, {7, "'old'"}}),
     {"1", "3.5", "Pears", "4", "0.3", "00043", "2024-05-02"}, Outcome::Updated},
    {"TextInANumberColumn", applesWith({{2, "'x3'"}}), lineWith({{1, "3.5"}}), Outcome::Updated},
    {"AWholeNumberInARealColumn", applesWith({{3, "1"}}), lineWith({{1, "3.5"}, {4, "1"}}), Outcome::Updated},
    {"APriceThatIsNoNumber", applesWith({{0, "'cheap'"}}), kApplesLine, Outcome::Updated},
    {"NullColumns", applesWith({{1, "NULL"}, {3, "NULL"}, {4, "NULL"}, {5, "NULL"}, {6, "NULL"}}),
     lineWith({{2, ""}, {4, "0"}, {5, ""}}), Outcome::Updated},
    {"EmptyTextsForNull", applesWith({{1, "''"}, {4, "''"}, {5, "''"}}),
     lineWith({{1, "3.5"}, {2, ""}, {5, ""}}), Outcome::Updated},
    {"ABlobWhereTheTextWas", applesWith({{4, "CAST('00042' AS BLOB)"}}), lineWith({{1, "3.5"}}), Outcome::Updated},
    {"ANegativeZero", applesWith({{3, "-0.0"}}), lineWith({{1, "3.5"}, {4, "-0"}}), Outcome::Updated},
    {"ATrailingBlank", applesWith({{1, "'Apples '"}}), lineWith({{1, "3.5"}}), Outcome::Updated},
    {"ADateWithItsTime", applesWith({{5, "'2024-05-01 00:00:00'"}}), lineWith({{1, "3.5"}}), Outcome::Updated},
    {"OnlyTheIngredientChanges", applesWith({{7, "'milk'"}}), kApplesLine, Outcome::Updated},
    {"AMissingPriceKeepsTheStoredOne", applesWith({{1, "'Plums'"}}), lineWith({{1, "0"}}), Outcome::Updated,
     "real:2.5"},
};

// Writer is already a test fixture, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ChangedColumns : public Writer, public ::testing::WithParamInterface<StoredRow> {};

// The line is written over the stored PLU 1 and then inserted as PLU 2. An insert writes every
// column, so PLU 2 shows what PLU 1 has to look like, and no expected values need to be listed by
// hand.
TEST_P(ChangedColumns, LeaveTheRowThatWritingEveryColumnLeaves)
{
    const StoredRow& c = GetParam();
    // The first seven items follow the order of the line. The two ingredient items get no value
    // from it and are filled from the row.
    Prepare({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_UPrice", "PRICE", 2, "NUM"), Item("PLU_Commodity", "FIXED", 3),
             Item("PLU_MG", "FIXED", 4, "NUM"), Item("PLU_Tare", "UNFIXED", 5, "NUM"),
             Item("PLU_ItemCode", "UNFIXED", 6), Item("PLU_UPDate", "FIXED", 7, "DATE"),
             Item("PLU_IngreFonts", "UNFIXED", 0), Item("PLU_Ingredient", "UNFIXED", 8)});
    // Same order as the stored literals without the build data, which the insert names on its own.
    // The price must stay first, because whole[0] is replaced by position further down.
    const QStringList columns = {QStringLiteral("PLU_UPrice"),   QStringLiteral("PLU_Commodity"),
                                 QStringLiteral("PLU_MG"),       QStringLiteral("PLU_Tare"),
                                 QStringLiteral("PLU_ItemCode"), QStringLiteral("PLU_UPDate"),
                                 QStringLiteral("PLU_IngreFonts"), QStringLiteral("PLU_Ingredient")};
    QStringList literals;
    for (const char* literal : c.stored)
        literals << QString::fromLatin1(literal);
    // The literals are put into the statement rather than bound, because some are expressions such
    // as NULL or CAST. PLU_Nutrition is not in the layout and serves to show that other columns
    // are left alone.
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, %1, KVZBinData, Print_Status, PLU_Nutrition) VALUES (1, %2, 0, 'kept')")
             .arg(columns.join(u','), literals.join(u',')));
    // typeof and quote together keep apart what a plain read would blur: NULL from an empty text,
    // the whole number 1 from the real 1.0, and a blob from a text with the same bytes.
    const auto shown = [&](int plu) {
        QStringList out;
        for (const QString& column : columns) {
            out << Scalar(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM PLU WHERE PLU_No = ?").arg(column),
                          {plu})
                       .toString();
        }
        return out;
    };
    const QStringList before = shown(1);

    // The line's own PLU number is "1" in both calls; what makes the second one PLU 2 is
    // row.pluNo.
    const auto write = [&](qint32 plu) {
        for (size_t i = 0; i < layout.items().size(); ++i)
            layout.items()[i].Value = i < c.line.size() ? QString::fromUtf8(c.line[i]) : QString();
        PluRow row;
        row.pluNo = plu;
        row.texts.ingreFonts = QStringLiteral("3,3");
        row.texts.ingreText = QStringLiteral("milk\rsalt");
        QString why;
        const Outcome outcome = writer.WritePLUTextFields(layout, row, &why);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        return outcome;
    };
    ASSERT_EQ(write(1), c.outcome);
    ASSERT_EQ(write(2), Outcome::Inserted);

    const QStringList after = shown(1);
    EXPECT_EQ(PluText(1, "PLU_Nutrition"), QStringLiteral("kept"));
    // The stored row began with 0 and an update does not raise it; only an insert sets the print
    // status to 1.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Print_Status FROM PLU WHERE PLU_No = 1")).toInt(), 0);
    // An unchanged row must be left completely as it was, build data included. Emptying that would
    // mark the record for a build it does not need.
    if (c.outcome == Outcome::Unchanged) {
        EXPECT_EQ(after, before);
        EXPECT_EQ(PluText(1, "KVZBinData"), QStringLiteral("ABCD"));
        return;
    }
    // Any update leaves the build data as an empty text and not as NULL, also where it was NULL
    // before.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT typeof(KVZBinData) || ':' || quote(KVZBinData) FROM PLU WHERE PLU_No = 1"))
                  .toString(),
              QStringLiteral("text:''"));
    QStringList whole = shown(2);
    // When the line has no price, PLU 2 is inserted with 0 while PLU 1 keeps its stored price. The
    // two rows must differ there, so the kept price becomes the expected one.
    if (c.keptPrice)
        whole[0] = QString::fromLatin1(c.keptPrice);
    for (qsizetype i = 0; i < columns.size(); ++i)
        EXPECT_EQ(after[i], whole[i]) << columns[i].toStdString() << ", stored " << before[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, ChangedColumns, ::testing::ValuesIn(kStoredRows),
                         [](const ::testing::TestParamInfo<StoredRow>& info) { return std::string(info.param.name); });

} // namespace
