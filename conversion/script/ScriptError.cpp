/*
 * Turns error numbers into texts and builds the message that is shown or logged. make() fills an
 * error from its number, message() puts the parts together, and logText() limits what a script can
 * add to them.
 */
#include "conversion/script/ScriptError.h"

namespace zd::script {

QString ScriptError::describe(int number)
{
    switch (number) {
    case errc::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case errc::Overflow: return QStringLiteral("Overflow");
    case errc::OutOfMemory: return QStringLiteral("Out of memory");
    case errc::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case errc::ArrayFixed: return QStringLiteral("This array is fixed or temporarily locked");
    case errc::DivisionByZero: return QStringLiteral("Division by zero");
    case errc::TypeMismatch: return QStringLiteral("Type mismatch");
    case errc::OutOfStringSpace: return QStringLiteral("Out of string space");
    case errc::OutOfStackSpace: return QStringLiteral("Out of stack space");
    case errc::PermissionDenied: return QStringLiteral("Permission denied");
    case errc::ObjectNotSet: return QStringLiteral("Object variable not set");
    case errc::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case errc::ObjectRequired: return QStringLiteral("Object required");
    case errc::NoSuchMember: return QStringLiteral("Object doesn't support this property or method");
    case errc::WrongArgumentCount: return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case errc::NotACollection: return QStringLiteral("Object not a collection");
    case errc::VariableUndefined: return QStringLiteral("Variable is undefined");
    case errc::IllegalAssignment: return QStringLiteral("Illegal assignment");
    default: return QStringLiteral("Unknown runtime error");
    }
}

ScriptError ScriptError::make(int number, const QString& detail)
{
    // source and line keep their defaults, so whoever knows the place of the fault has to fill
    // them in.
    ScriptError e;
    e.number = number;
    e.description = describe(number);
    e.detail = detail;
    return e;
}

QString ScriptError::message() const
{
    // An error without a description falls back to the standard text for its number. Description
    // and detail are shortened separately, so a huge description does not push out the detail.
    QString text = description.isEmpty() ? describe(number) : logText(description);
    if (!detail.isEmpty())
        text += QStringLiteral(": '%1'").arg(logText(detail));
    // arg() applies to the suffix alone, so a "%1" in the script's own text is left as it is.
    return text + QStringLiteral(" (error %1)").arg(number);
}

QString logText(const QString& text)
{
    constexpr qsizetype kKept = 1000;
    // A text of exactly 1,000 characters passes unchanged; one of 1,500 keeps its first 1,000 and
    // gains "... (1500 characters in all)", so the result can be slightly longer than the limit.
    if (text.size() <= kKept)
        return text;
    return text.left(kKept) + QStringLiteral("... (%1 characters in all)").arg(text.size());
}

} // namespace zd::script
