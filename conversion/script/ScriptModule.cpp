/*
 * Turns script text into a module the host can call, and carries values between Qt variants and
 * script values. compile parses, resolves and runs the top-level statements, and hands out a
 * module only when all of that succeeds, so the other methods can rely on the tree and the
 * evaluator being there. A call looks up its procedure, converts the arguments, runs it and
 * converts the result, under the one meter the module owns. Script failures travel as exceptions,
 * which guarded turns into false and a message.
 */
#include "conversion/script/ScriptModule.h"

#include "conversion/script/DateText.h"
#include "conversion/script/Evaluator.h"
#include "conversion/script/Parser.h"
#include "conversion/script/Resolver.h"
#include "conversion/script/ScriptError.h"

#include <QDateTime>

#include <limits>
#include <new>

namespace zd::script {
namespace {

// Arrays cross to and from the host as nested lists, which Qt builds and
// frees one stack frame per level: deeper arrays fail the call instead.
constexpr int kMaxHostNesting = 64;

void checkNesting(int depth)
{
    if (depth > kMaxHostNesting)
        throw ScriptError::make(errc::OutOfStackSpace);
}

Value fromVariant(const QVariant& v, int depth = 0)
{
    // An invalid variant has to be caught here: further down it would reach the default branch and
    // become an empty text instead of Empty.
    if (!v.isValid())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Nullptr: return Value::null();
    case QMetaType::Bool: return Value::boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok)
            return Value::number(v.toDouble());
        // Whole numbers that fit 32 bits become Long and the rest Double: 2147483647 stays a Long,
        // 2147483648 becomes 2147483648.0.
        return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()
            ? Value::longValue(qint32(n))
            : Value::number(double(n));
    }
    case QMetaType::Double:
    case QMetaType::Float: return Value::number(v.toDouble());
    case QMetaType::QDateTime: return Value::date(DateText::fromDateTime(v.toDateTime()));
    case QMetaType::QDate: return Value::date(double(DateText::dayNumberOf(v.toDate())));
    // A time is a fraction of the day: 06:00 is 21600000 ms, and 21600000 / 86400000.0 = 0.25.
    case QMetaType::QTime: return Value::date(v.toTime().msecsSinceStartOfDay() / 86400000.0);
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // The outermost list counts as depth 1, so 64 levels pass and the 65th raises the error
        // before its items are converted.
        checkNesting(depth + 1);
        std::vector<Value> items;
        for (const QVariant& item : v.toList())
            items.push_back(fromVariant(item, depth + 1));
        return Value::array(ArrayData::list(std::move(items)));
    }
    default: return Value::string(v.toString());
    }
}

QVariant toVariant(const Value& v, Meter& meter, int depth = 0)
{
    switch (v.type()) {
    case Type::Null: return QVariant::fromValue(nullptr);
    case Type::Boolean: return v.rawBool();
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return qlonglong(v.rawInt());
    case Type::Double: return v.rawDouble();
    case Type::Date: return DateText::toDateTime(v.rawDouble());
    case Type::String: return v.rawString();
    case Type::Array: {
        checkNesting(depth + 1);
        // Handing over a large array is work of the call, as making it was.
        meter.work(qint64(v.arrayData()->items.size()) * kSlotWork);
        QVariantList list;
        for (const Value& item : v.arrayData()->items)
            list.append(toVariant(item, meter, depth + 1));
        return list;
    }
    // An object is replaced by the value it resolves to, which adds no level of depth; one without
    // a pointer goes out as an invalid variant, like Empty.
    case Type::Object: return v.objectPtr() ? toVariant(v.resolved(), meter, depth) : QVariant();
    default: return QVariant();
    }
}

QString located(int line, const QString& message)
{
    return line > 0 ? QStringLiteral("Line %1: %2").arg(line).arg(message) : message;
}

} // namespace

// Runs work; false, with the error and its line in *error, when it fails.
template <typename Work>
bool guarded(Work work, QString* error)
{
    // The handlers only fill message and *error is written after them, so error may be null and
    // success leaves it untouched.
    QString message;
    try {
        work();
        return true;
    } catch (const CompileError& e) {
        message = located(e.line, logText(e.message));
    } catch (const ScriptError& e) {
        message = located(e.line, e.message());
    } catch (const ScriptAbort& e) {
        message = located(e.line, logText(e.message));
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory");
    }
    if (error)
        *error = message;
    return false;
}

ScriptModule::ScriptModule() = default;
// Defaulted here and not in the header, because the unique_ptr members need the full types of
// Module and Evaluator to destroy them.
ScriptModule::~ScriptModule() = default;

std::unique_ptr<ScriptModule> ScriptModule::compile(const QString& source, QString* error, qint64 stepBudget,
                                                   qint64 memoryLimit)
{
    std::unique_ptr<ScriptModule> module(new ScriptModule);
    const bool ok = guarded(
        [&] {
            module->m_module = Parser::parse(source);
            Resolver::resolve(*module->m_module);
            // The limits are set before the evaluator starts, so the top-level statements already
            // run under them.
            module->m_meter.setStepBudget(stepBudget);
            module->m_meter.setMemoryLimit(memoryLimit);
            module->m_evaluator = std::make_unique<Evaluator>(*module->m_module, module->m_meter);
            const Meter::Scope running(&module->m_meter);
            module->m_evaluator->runGlobalCode();
        },
        error);
    return ok ? std::move(module) : nullptr;
}

bool ScriptModule::call(const QString& name, const QVariantList& args, QVariant* result, QString* error)
{
    // The lookup uses the lower-case name, which makes it blind to case; a name not in the table
    // gives a null pointer.
    const Procedure* procedure = m_module->procedureByKey.value(name.toLower());
    if (!procedure) {
        if (error)
            *error = QStringLiteral("The script has no procedure '%1'").arg(name);
        return false;
    }
    return guarded(
        [&] {
            const Meter::Scope running(&m_meter);
            std::vector<Value> values;
            values.reserve(size_t(args.size()));
            for (const QVariant& a : args)
                values.push_back(fromVariant(a));
            const Value r = m_evaluator->call(*procedure, std::move(values));
            // *result is assigned last, so a failed call leaves it as it was. Without a result
            // pointer the conversion is skipped, along with its work and its depth check.
            if (result)
                *result = toVariant(r, m_meter);
        },
        error);
}

bool ScriptModule::hasFunction(const QString& name) const
{
    return m_module->procedureByKey.contains(name.toLower());
}

void ScriptModule::setStepBudget(qint64 steps)
{
    m_meter.setStepBudget(steps);
}

void ScriptModule::setMemoryLimit(qint64 bytes)
{
    m_meter.setMemoryLimit(bytes);
}

void ScriptModule::setLogSink(std::function<void(const QString&)> sink)
{
    m_evaluator->setLogSink(std::move(sink));
}

QString ScriptModule::toText(const QVariant& value)
{
    // A value that cannot be converted, such as a list nested too deep, falls back to Qt's own
    // text for it.
    try {
        return fromVariant(value).joinText();
    } catch (const ScriptError&) {
        return value.toString();
    }
}

} // namespace zd::script
