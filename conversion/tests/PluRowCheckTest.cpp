// A host text in the form its PLU column takes, for every type the layout
// gives and every kind of column.
#include "conversion/morph/PluRowCheck.h"

#include <gtest/gtest.h>

namespace {

using zd::morph::PluRowCheck;
using Kind = zd::schema::ColumnKind;

// Each row goes through columnValue on its own, so a new pairing of column kind and type needs
// only a new row. The column kind decides the form of the result: "2.5" for a whole-number column
// is rounded half to even and gives 2, while "1.5" for a real column stays 1.5.
TEST(ColumnValue, EveryTypeInEveryColumnKind)
{
    struct Case {
        const char* name;
        Kind kind;
        const char* type;
        const char* text;
        QVariant value; // invalid: refused
    } cases[] = {
        {"text in a text column", Kind::Text, "TXT", " as is ", QStringLiteral(" as is ")},
        {"number text in a whole-number column", Kind::Integer, "TXT", "12", QVariant(qint64(12))},
        {"word in a whole-number column", Kind::Integer, "TXT", "twelve", QVariant()},
        {"number rounded half to even", Kind::Integer, "NUM", "2.5", QVariant(qint64(2))},
        {"decimal comma", Kind::Real, "NUM", "2,75", QVariant(2.75)},
        {"empty number", Kind::Real, "NUM", "", QVariant()},
        {"number too large", Kind::Integer, "NUM", "1e12", QVariant()},
        {"flag", Kind::Bool, "NUM", "1", QVariant(1)},
        {"flag off", Kind::Bool, "NUM", "0", QVariant(0)},
        {"number in a text column", Kind::Text, "NUM", "00123", QStringLiteral("123")},
        {"other type reads as a number", Kind::Real, "PRICE", "1.5", QVariant(1.5)},
        {"date", Kind::Date, "DATE", "2024/5/1", QStringLiteral("2024-05-01")},
        {"date and time", Kind::Date, "DATE", "2024-05-01 08:30", QStringLiteral("2024-05-01 08:30:00")},
        {"not a date", Kind::Date, "DATE", "May", QVariant()},
        {"time as text", Kind::Time, "TXT", "10:30:15", QStringLiteral("10:30:15")},
        {"date in a number column", Kind::Integer, "DATE", "2024-05-01", QVariant()},
    };
    for (const Case& c : cases) {
        QString why;
        const auto value = PluRowCheck::columnValue(c.kind, QString::fromLatin1(c.type), QString::fromLatin1(c.text), &why);
        // An invalid QVariant in the table stands for a refusal. The result must then be empty and
        // the reason filled, and the continue keeps the empty optional from being dereferenced
        // below.
        if (!c.value.isValid()) {
            EXPECT_FALSE(value.has_value()) << c.name;
            EXPECT_FALSE(why.isEmpty()) << c.name;
            continue;
        }
        // This has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(value.has_value()) << c.name << ": " << why.toStdString();
        // QVariant compares numbers by value across integer types, so the int 1 of the flag case
        // does not depend on the integer type returned.
        EXPECT_EQ(*value, c.value) << c.name;
    }
}

} // namespace
