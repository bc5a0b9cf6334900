#pragma once
// The conversion scripts of the background build: a ".vbs" file in the
// library's "Script" folder named after a field item's ItemInDBName, with a
// function Convert(text, default) whose result replaces the item's text.
//
// Each script is parsed once per import into its own module; items that
// share a name share the module of the first script text found. A script
// that does not compile is logged and left out; a call that fails (a
// runtime error, a call that runs out of its step budget, or a result that
// is no text: Null or an array) leaves the text as it was. Scripts run in a sandbox: they reach neither files nor
// programs, and a message box they ask for becomes a log line.
#include "conversion/morph/PluRowConverter.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zd::morph {

class ConversionScripts {
public:
    using Log = std::function<void(const QString&)>;

    // Steps one call of Convert may take: ample for converting a value,
    // small enough that a script caught in a loop does not stall the import.
    static constexpr qint64 kStepsPerCall = 200000;
    // A module that fails this many calls in a row is given up for the run.
    static constexpr int kFailuresInARow = 1000;

    // Compiles the scripts of the layout's items and gives the hook that
    // applies them; failing calls are counted into *failures.
    static PluRowConverter::ScriptHook load(const QString& scriptFolder, const FieldLayout& layout, Log log,
                                            int* failures);

    // ReadFileText: the whole file as ANSI text; empty when it is missing.
    static QString ReadFileText(const QString& path);

    // A script's result as text, as the script language turns a value into
    // text ("" for Empty, "True"/"False", numbers with "." as the point,
    // dates as yyyy-MM-dd); nullopt for Null and arrays, which have none.
    static std::optional<QString> resultText(const QVariant& value);
};

} // namespace zd::morph
