/*
 * Finds and compiles the scripts for a layout's items and gives back one hook that runs them on
 * item texts. Compiled modules, the name tables and the failure counts sit in one shared object
 * that the hook keeps alive after load has returned. Each call of the hook looks up the module by
 * item name, runs Convert and replaces the text only when resultText can make a text of the
 * result. Repeated failures silence a module for as long as that hook is used.
 */
#include "conversion/morph/ConversionScripts.h"

#include "conversion/morph/HostValues.h"
#include "conversion/script/ScriptError.h"
#include "conversion/script/ScriptModule.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <memory>
#include <vector>

namespace zd::morph {
namespace {

// A success sets failuresInARow back to 0, while givenUp stays set; a fresh start comes only with
// the next load.
struct Module {
    QString name;
    std::unique_ptr<script::ScriptModule> code;
    int failuresInARow = 0;
    bool givenUp = false;
};

struct Modules {
    std::vector<Module> modules;
    // The values are positions in modules, which stay right while the vector grows; -1 marks a
    // name whose script was rejected.
    QHash<QString, int> index; // upper-cased ItemInDBName -> module
    // The names as the layout spells them -> the same module: the hook is
    // asked for every item of every line.
    QHash<QString, int> spelt;
};

} // namespace

QString ConversionScripts::ReadFileText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened looks like an empty one, and load passes over both without a
    // log line.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return codepage::fromAnsi(file.readAll());
}

std::optional<QString> ConversionScripts::resultText(const QVariant& value)
{
    // The script language has no text for Null or an array: the call fails.
    if (value.typeId() == QMetaType::Nullptr || value.typeId() == QMetaType::QVariantList)
        return std::nullopt;
    // Dates are written year first, as the rest of the import reads them;
    // everything else as the script language's own CStr writes it.
    if (value.typeId() == QMetaType::QDateTime) {
        // A value of 1899-12-30 08:05 is therefore written as "08:05:00", without its date.
        const QDateTime when = value.toDateTime();
        // A time alone sits on the script language's day zero.
        if (when.date() == QDate(1899, 12, 30))
            return when.time().toString(QStringLiteral("HH:mm:ss"));
        return HostValues::dateText(when);
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return script::ScriptModule::toText(value);
}

PluRowConverter::ScriptHook ConversionScripts::load(const QString& scriptFolder, const FieldLayout& layout, Log log,
                                                    int* failures)
{
    auto modules = std::make_shared<Modules>();
    for (const FieldItem& item : layout.items()) {
        const QString key = item.ItemInDBName.toUpper();
        if (item.ItemInDBName.trimmed().isEmpty() || modules->index.contains(key))
            continue; // the first script text of a name wins
        const QString path = paths::resolveCaseInsensitive(scriptFolder, item.ItemInDBName + QStringLiteral(".vbs"));
        const QString source = ReadFileText(path);
        // No entry is made here, unlike for a rejected script, so a later item that spells the
        // name in another case is still looked up.
        if (source.trimmed().isEmpty())
            continue;
        QString error;
        std::unique_ptr<script::ScriptModule> code = script::ScriptModule::compile(source, &error);
        if (!code) {
            if (log)
                log(QStringLiteral("The conversion script %1 is left out: %2").arg(path, error));
            // The name keeps no module: a later text of it may not stand in.
            modules->index.insert(key, -1);
            continue;
        }
        if (!code->hasFunction(QStringLiteral("Convert"))) {
            if (log)
                log(QStringLiteral("The conversion script %1 is left out: it has no function Convert.").arg(path));
            modules->index.insert(key, -1);
            continue;
        }
        code->setStepBudget(kStepsPerCall);
        const QString name = item.ItemInDBName;
        // The sink stays with the module after this loop has ended, so it holds copies of log and
        // name.
        code->setLogSink([log, name](const QString& text) {
            if (log)
                log(QStringLiteral("Conversion script %1: %2").arg(name, text));
        });
        // Taken before push_back, the size is the position the new module will have.
        modules->index.insert(key, static_cast<int>(modules->modules.size()));
        modules->modules.push_back(Module{name, std::move(code)});
    }
    if (modules->modules.empty())
        return {};
    // Done in a second pass, once the index is complete. Items without a script get -1, so the
    // hook is finished with them after one lookup and no upper-casing.
    for (const FieldItem& item : layout.items())
        modules->spelt.insert(item.ItemInDBName, modules->index.value(item.ItemInDBName.toUpper(), -1));
    // The modules are held through a shared pointer because they cannot be copied while the hook
    // can; copies of it share the same failure counts. The pointer failures is kept as it is, so
    // the counter has to outlive the hook.
    return [modules, log, failures](const QString& itemInDBName, const QString& defValue, QString& text) {
        const auto spelt = modules->spelt.constFind(itemInDBName);
        // A spelling that is not in the layout falls back to the upper-cased name.
        const int at = spelt != modules->spelt.constEnd() ? *spelt : modules->index.value(itemInDBName.toUpper(), -1);
        if (at < 0)
            return false;
        Module& m = modules->modules[static_cast<size_t>(at)];
        if (m.givenUp)
            return false;
        QVariant result;
        QString error;
        if (m.code->call(QStringLiteral("Convert"), {text, defValue}, &result, &error)) {
            if (const std::optional<QString> converted = resultText(result)) {
                m.failuresInARow = 0;
                text = *converted;
                return true;
            }
            // Reached only when the call itself succeeded but its result has no text; after a
            // failed call, error already holds the reason.
            error = result.typeId() == QMetaType::Nullptr ? QStringLiteral("Convert gave Null, which is no text")
                                                           : QStringLiteral("Convert gave an array, which is no text");
        }
        if (failures)
            ++*failures;
        // Tested before the count goes up, so only the first failure of a series is logged. A
        // script that fails on every line gives two lines in all, this one and the one on giving
        // up, while *failures counts each call.
        if (m.failuresInARow == 0 && log)
            log(QStringLiteral("The conversion script %1 failed on \"%2\": %3").arg(m.name, script::logText(text), error));
        // After 999 failures one success starts the count again at 0; the 1000th in a row ends the
        // module's use.
        if (++m.failuresInARow >= kFailuresInARow) {
            m.givenUp = true;
            if (log)
                log(QStringLiteral("The conversion script %1 failed %2 times in a row and is not run again in this import.")
                        .arg(m.name)
                        .arg(kFailuresInARow));
        }
        // The text has not been touched on this path.
        return false;
    };
}

} // namespace zd::morph
