/*
 * Keeps the number, description and source of one error and lets a script read, change, clear or
 * raise them. record() fills all three, called by the evaluator when it traps an error and by
 * Raise just before it throws. Member names are compared with lower-case texts, so callers must
 * pass them in lower case.
 */
#include "conversion/script/ErrObject.h"

namespace zd::script {
namespace {

const QString kRuntimeSource = QStringLiteral("Conversion script runtime error");

} // namespace

void ErrObject::record(const ScriptError& e)
{
    m_number = e.number;
    m_description = Value::string(e.description);
    m_source = Value::string(e.source.isEmpty() ? kRuntimeSource : e.source);
}

void ErrObject::clear()
{
    m_number = 0;
    m_description = Value();
    m_source = Value();
}

QString ErrObject::typeName() const
{
    return QStringLiteral("Object");
}

Value ErrObject::get(const QString& member)
{
    if (member == u"number")
        return Value::longValue(m_number);
    // After Clear both texts are Empty inside, yet a script still reads a zero-length string.
    if (member == u"description")
        return m_description.isString() ? m_description : Value::string(QString());
    if (member == u"source")
        return m_source.isString() ? m_source : Value::string(QString());
    if (member == u"helpfile")
        return Value::string(QString());
    if (member == u"helpcontext")
        return Value::longValue(0);
    // Lets Err.Clear work without parentheses. call() sends only number, description and source
    // back here, and those have returned above, so the two cannot loop.
    return call(member, {});
}

void ErrObject::set(const QString& member, const Value& value)
{
    if (member == u"number")
        m_number = value.toLong();
    else if (member == u"description")
        m_description = value.isString() ? value : Value::string(value.toText());
    else if (member == u"source")
        m_source = value.isString() ? value : Value::string(value.toText());
    else
        throw ScriptError::make(errc::NoSuchMember, QStringLiteral("Err.") + member);
}

Value ErrObject::call(const QString& member, std::span<const Value> args)
{
    // An argument skipped between commas counts as not given: Err.Raise 5, , "x" sets the
    // description but takes the default source.
    auto given = [&args](size_t i) { return i < args.size() && !args[i].isMissing(); };
    if (member == u"clear" && args.empty()) {
        clear();
        return Value();
    }
    if (member == u"raise") {
        if (!given(0) || args.size() > 5)
            throw ScriptError::make(errc::WrongArgumentCount, QStringLiteral("Err.Raise"));
        ScriptError e;
        e.number = args[0].toLong();
        if (e.number == 0)
            throw ScriptError::make(errc::InvalidCall, QStringLiteral("Err.Raise"));
        e.source = given(1) ? args[1].toText() : QString();
        e.description = given(2) ? args[2].toText() : ScriptError::describe(e.number);
        // Recorded before the throw, so Err is filled even when no frame traps the error.
        record(e);
        throw e;
    }
    if (args.empty() && (member == u"number" || member == u"description" || member == u"source"))
        return get(member);
    throw ScriptError::make(errc::NoSuchMember, QStringLiteral("Err.") + member);
}

Value ErrObject::defaultValue()
{
    return Value::longValue(m_number);
}

} // namespace zd::script
