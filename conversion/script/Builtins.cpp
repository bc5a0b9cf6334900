/*
 * Resolves built-in functions and constants by name through two hash tables, each built on its
 * first lookup and unchanged afterwards. The families hand over spans of definitions, and the
 * function table stores pointers into them, while the constant table owns its values. Keys are
 * stored in lower case and lookups do not convert, so callers must lower-case the name first.
 */
#include "conversion/script/Builtins.h"

#include "conversion/script/ArrayBuiltins.h"
#include "conversion/script/DateBuiltins.h"
#include "conversion/script/NumberBuiltins.h"
#include "conversion/script/SandboxBuiltins.h"
#include "conversion/script/TextBuiltins.h"
#include "conversion/script/TypeBuiltins.h"

#include <QHash>

namespace zd::script {
namespace {

const QHash<QString, const BuiltinDef*>& builtinTable()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const QHash<QString, const BuiltinDef*> table = [] {
        QHash<QString, const BuiltinDef*> t;
        for (const std::span<const BuiltinDef> family :
             {textBuiltins(), typeBuiltins(), numberBuiltins(), dateBuiltins(), arrayBuiltins(), sandboxBuiltins()}) {
            // The loop variable must stay a reference: &def then points into the family's own
            // array, which has to live as long as the program. If two families list the same name,
            // the later insert replaces the earlier one.
            for (const BuiltinDef& def : family)
                t.insert(QString::fromLatin1(def.name).toLower(), &def);
        }
        return t;
    }();
    return table;
}

const QHash<QString, Value>& constantTable()
{
    static const QHash<QString, Value> table = [] {
        QHash<QString, Value> t;
        auto text = [&t](const char* name, QString value) { t.insert(QString::fromLatin1(name).toLower(), Value::string(value)); };
        auto number = [&t](const char* name, qint32 value) { t.insert(QString::fromLatin1(name).toLower(), Value::longValue(value)); };
        text("vbCr", QStringLiteral("\r"));
        text("vbLf", QStringLiteral("\n"));
        text("vbCrLf", QStringLiteral("\r\n"));
        text("vbNewLine", QStringLiteral("\r\n"));
        text("vbTab", QStringLiteral("\t"));
        text("vbNullString", QString());
        // One character long, holding code 0; built from a QChar because a C string literal would
        // end at it.
        text("vbNullChar", QString(QChar(0)));
        text("vbBack", QStringLiteral("\b"));
        text("vbFormFeed", QStringLiteral("\f"));
        text("vbVerticalTab", QStringLiteral("\v"));
        number("vbBinaryCompare", 0);
        number("vbTextCompare", 1);
        // These numbers are read by firstDayOfWeek in the date built-ins, where 0 falls back to
        // Sunday.
        number("vbUseSystemDayOfWeek", 0);
        number("vbSunday", 1);
        number("vbMonday", 2);
        number("vbTuesday", 3);
        number("vbWednesday", 4);
        number("vbThursday", 5);
        number("vbFriday", 6);
        number("vbSaturday", 7);
        number("vbUseSystem", 0);
        number("vbFirstJan1", 1);
        number("vbFirstFourDays", 2);
        number("vbFirstFullWeek", 3);
        // The five format numbers must agree with the cases of DateText::format, whose default
        // branch serves 0.
        number("vbGeneralDate", 0);
        number("vbLongDate", 1);
        number("vbShortDate", 2);
        number("vbLongTime", 3);
        number("vbShortTime", 4);
        number("vbTrue", -1);
        number("vbFalse", 0);
        number("vbUseDefault", -2);
        // The unsigned literal is too large for a signed 32-bit Long, so the cast turns it into
        // -2147221504.
        number("vbObjectError", qint32(0x80040000u));
        number("vbOKOnly", 0);
        number("vbOKCancel", 1);
        number("vbAbortRetryIgnore", 2);
        number("vbYesNoCancel", 3);
        number("vbYesNo", 4);
        number("vbRetryCancel", 5);
        // The icon values are multiples of 16 and the button sets stay below 16, so a sum such as
        // 4 + 32 = 36 keeps both readable.
        number("vbCritical", 16);
        number("vbQuestion", 32);
        number("vbExclamation", 48);
        number("vbInformation", 64);
        number("vbOK", 1);
        number("vbCancel", 2);
        number("vbAbort", 3);
        number("vbRetry", 4);
        number("vbIgnore", 5);
        number("vbYes", 6);
        number("vbNo", 7);
        number("vbEmpty", 0);
        number("vbNull", 1);
        number("vbInteger", 2);
        number("vbLong", 3);
        number("vbSingle", 4);
        number("vbDouble", 5);
        number("vbCurrency", 6);
        number("vbDate", 7);
        number("vbString", 8);
        number("vbObject", 9);
        number("vbError", 10);
        number("vbBoolean", 11);
        number("vbVariant", 12);
        number("vbByte", 17);
        number("vbArray", 8192);
        return t;
    }();
    return table;
}

} // namespace

const BuiltinDef* Builtins::find(const QString& key)
{
    // value() does not insert a missing key, so failed lookups leave the table as it was.
    return builtinTable().value(key, nullptr);
}

const Value* Builtins::constant(const QString& key)
{
    const auto& table = constantTable();
    const auto it = table.constFind(key);
    // Points into the static table, so the pointer stays valid for as long as the table is not
    // modified.
    return it == table.cend() ? nullptr : &*it;
}

} // namespace zd::script
