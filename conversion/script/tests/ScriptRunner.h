#pragma once
// Runs one procedure of a script for a test and reports the outcome as
// text: the result as the script's CStr writes it, "!<number>" for a
// run-time error, "compile: <message>" when the script does not compile.
#include "conversion/script/ScriptModule.h"
#include "tests/support/PrintQString.h"

#include <QRegularExpression>
#include <QStringList>

namespace zd::script::testing {

struct Outcome {
    bool compiled = false;
    bool ok = false;
    QVariant value;
    QString error;
    QStringList log;
};

inline Outcome runScript(const QString& source, const QString& name, const QVariantList& args = {},
                         qint64 budget = ScriptModule::kDefaultStepBudget)
{
    Outcome out;
    auto module = ScriptModule::compile(source, &out.error);
    if (!module)
        return out;
    out.compiled = true;
    module->setStepBudget(budget);
    module->setLogSink([&out](const QString& line) { out.log << line; });
    out.ok = module->call(name, args, &out.value, &out.error);
    return out;
}

inline QString shown(const Outcome& o)
{
    if (!o.compiled)
        return QStringLiteral("compile: ") + o.error;
    if (o.ok)
        return ScriptModule::toText(o.value);
    const auto m = QRegularExpression(QStringLiteral("\\(error (-?\\d+)\\)$")).match(o.error);
    return m.hasMatch() ? u'!' + m.captured(1) : QStringLiteral("!") + o.error;
}

} // namespace zd::script::testing
