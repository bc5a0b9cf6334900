// The module's own interface: values in and out, lookups by name.
#include "ScriptRunner.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace zd::script::testing {
namespace {

// TypeName runs inside the script, so each row checks the type the script sees for a host value,
// not merely that the call succeeds.
TEST(ScriptModuleTest, ArgumentsArriveWithTheirScriptTypes)
{
    QString error;
    auto module = ScriptModule::compile(QStringLiteral("Function Kind(v)\n  Kind = TypeName(v)\nEnd Function"), &error);
    ASSERT_TRUE(module);
    // Both Qt integer widths arrive as Long as long as the value fits 32 bits; 1 << 40 is
    // 1,099,511,627,776, past that range, and arrives as Double. An invalid QVariant is Empty,
    // while one holding nullptr is Null, so the two stay distinct on the way in.
    const std::vector<std::pair<QVariant, const char*>> rows = {
        {QStringLiteral("x"), "String"},
        {QVariant(int(5)), "Long"},
        {QVariant(qlonglong(5)), "Long"},
        {QVariant(qlonglong(1) << 40), "Double"},
        {QVariant(2.5), "Double"},
        {QVariant(true), "Boolean"},
        {QDateTime(QDate(2024, 1, 31), QTime(10, 0)), "Date"},
        {QDate(2024, 1, 31), "Date"},
        {QVariant(), "Empty"},
        {QVariant::fromValue(nullptr), "Null"},
        {QVariantList{1, 2}, "Variant()"},
    };
    for (const auto& [value, expected] : rows) {
        QVariant result;
        // The braces make the value the single argument: the list row reaches Kind as one array,
        // not as two arguments.
        ASSERT_TRUE(module->call(QStringLiteral("Kind"), {value}, &result, &error)) << error.toStdString();
        EXPECT_EQ(result.toString(), QString::fromLatin1(expected)) << value.typeName();
    }
}

TEST(ScriptModuleTest, ResultsComeBackAsQtValues)
{
    QString error;
    auto module = ScriptModule::compile(QStringLiteral(R"vbs(
Function Give(kind)
  Select Case kind
    Case "text": Give = "abc"
    Case "integer": Give = 5
    Case "double": Give = 2.5
    Case "boolean": Give = True
    Case "date": Give = #1/31/2024 3:04:05 PM#
    Case "null": Give = Null
    Case "array": Give = Array(1, "b")
    Case "err": Set Give = Err
  End Select
End Function
)vbs"),
                                        &error);
    ASSERT_TRUE(module) << error.toStdString();
    // Each call starts with a fresh result, so no value is left over from the previous kind. The
    // check inside is EXPECT because gtest's ASSERT returns without a value, which a lambda
    // returning a QVariant can't do.
    auto give = [&](const char* kind) {
        QVariant result;
        EXPECT_TRUE(module->call(QStringLiteral("give"), {QString::fromLatin1(kind)}, &result, &error)) << error.toStdString();
        return result;
    };
    EXPECT_EQ(give("text"), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(give("integer"), QVariant(qlonglong(5)));
    EXPECT_EQ(give("double"), QVariant(2.5));
    EXPECT_EQ(give("boolean"), QVariant(true));
    EXPECT_EQ(give("date"), QVariant(QDateTime(QDate(2024, 1, 31), QTime(15, 4, 5))));
    // Null keeps its own type on the way out and is not folded into the invalid QVariant that
    // stands for Empty.
    EXPECT_EQ(give("null").typeId(), QMetaType::Nullptr);
    EXPECT_EQ(give("array"), QVariant(QVariantList{qlonglong(1), QStringLiteral("b")}));
    // No Case matches "none", so Give is never assigned and its Empty comes back as an invalid
    // QVariant.
    EXPECT_FALSE(give("none").isValid());
    // An object can't leave the script as such: Err comes back as its default property, the error
    // number, which is 0 since nothing has failed.
    EXPECT_EQ(give("err"), QVariant(qlonglong(0)));
}

TEST(ScriptModuleTest, ResultsAsTextLikeTheScriptsOwnCStr)
{
    EXPECT_EQ(ScriptModule::toText(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(ScriptModule::toText(QVariant(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(ScriptModule::toText(QVariant(1e20)), QStringLiteral("1E+20"));
    EXPECT_EQ(ScriptModule::toText(QVariant(qlonglong(-7))), QStringLiteral("-7"));
    // A time of exactly midnight is dropped, leaving the date alone.
    EXPECT_EQ(ScriptModule::toText(QDateTime(QDate(2024, 1, 31), QTime(0, 0))), QStringLiteral("1/31/2024"));
    // Empty and Null both become empty text, so a caller that must tell them apart has to look at
    // the QVariant first.
    EXPECT_EQ(ScriptModule::toText(QVariant()), QString());
    EXPECT_EQ(ScriptModule::toText(QVariant::fromValue(nullptr)), QString());
    EXPECT_EQ(ScriptModule::toText(QStringLiteral("as is")), QStringLiteral("as is"));
}

TEST(ScriptModuleTest, ProceduresAreFoundWithoutCase)
{
    QString error;
    // The body assigns to Convert although the declaration says CONVERT, so the return value
    // depends on case being ignored inside the script too.
    auto module = ScriptModule::compile(QStringLiteral("Function CONVERT(text, default)\n  Convert = UCase(text)\nEnd Function\nSub Helper()\nEnd Sub"), &error);
    ASSERT_TRUE(module) << error.toStdString();
    EXPECT_TRUE(module->hasFunction(QStringLiteral("convert")));
    // A Sub counts as a function here. Calling it succeeds and resets result, which still held
    // "AB", to an invalid value.
    EXPECT_TRUE(module->hasFunction(QStringLiteral("Helper")));
    EXPECT_FALSE(module->hasFunction(QStringLiteral("Missing")));
    QVariant result;
    ASSERT_TRUE(module->call(QStringLiteral("Convert"), {QStringLiteral("ab"), QString()}, &result, &error));
    EXPECT_EQ(result.toString(), QStringLiteral("AB"));
    EXPECT_TRUE(module->call(QStringLiteral("helper"), {}, &result, &error));
    EXPECT_FALSE(result.isValid());

    EXPECT_FALSE(module->call(QStringLiteral("Missing"), {}, &result, &error));
    EXPECT_EQ(error, QStringLiteral("The script has no procedure 'Missing'"));
    // Two parameters are declared and one is passed. The message spells the name as declared, not
    // as the caller wrote it, and carries no line number.
    EXPECT_FALSE(module->call(QStringLiteral("Convert"), {QStringLiteral("ab")}, &result, &error));
    EXPECT_EQ(error, QStringLiteral("Wrong number of arguments or invalid property assignment: 'CONVERT' (error 450)"));
}

// VBScript passes parameters ByRef by default, so the assignment to text would change a variable
// of a calling script; the host's argument list must stay as it was.
TEST(ScriptModuleTest, ByRefParametersDoNotReachTheCallersValues)
{
    QString error;
    auto module = ScriptModule::compile(QStringLiteral("Function Convert(text, default)\n  text = \"changed\"\n  Convert = text\nEnd Function"), &error);
    ASSERT_TRUE(module);
    const QVariantList args = {QStringLiteral("original"), QString()};
    QVariant result;
    ASSERT_TRUE(module->call(QStringLiteral("Convert"), args, &result, &error));
    EXPECT_EQ(result.toString(), QStringLiteral("changed"));
    EXPECT_EQ(args[0].toString(), QStringLiteral("original"));
}

TEST(ScriptModuleTest, EmptyAndCommentOnlyScriptsCompile)
{
    QString error;
    // An empty source still yields a module, so a null result from compile means an error and not
    // a script without code.
    EXPECT_TRUE(ScriptModule::compile(QString(), &error));
    auto module = ScriptModule::compile(QStringLiteral("' nothing here\r\n\r\n"), &error);
    ASSERT_TRUE(module);
    EXPECT_FALSE(module->hasFunction(QStringLiteral("Convert")));
}

} // namespace
} // namespace zd::script::testing
