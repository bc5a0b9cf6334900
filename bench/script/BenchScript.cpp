// Runs typical conversion scripts (a price with a decimal comma, a date
// "dd.mm.yy" to ISO, a code padded with zeros) on 100,000 generated host
// values each and prints calls per second, min/median/max over the runs,
// beside the reference of the same run: the same conversion written in C++
// on the same values, with the ratio. The host-file import converts one
// scripted column per line: 100,000 lines should spend well under a second
// in the script. Then it times hostile calls at the import's step budget
// (200,000 steps): built-ins handed huge texts, searches built to be slow,
// huge arrays, and scripts that raise errors through deep recursions under
// On Error Resume Next. Each must end, with its result or at the budget,
// within a few times what a plain loop takes to spend that budget. Exits 1
// when a goal is missed or a call fails.
// Usage: bench_script [values] [runs]   (default 100000, 5)
#include "bench/support/Figures.h"
#include "conversion/script/ScriptModule.h"
#include "conversion/script/tests/SampleScripts.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr double kGoalCallsPerSecond = 100000;
constexpr qint64 kImportBudget = 200000;
constexpr double kGoalTimesPlainLoop = 4;

// The plain loop, whose time is the time of the budget.
const char* const kPlainLoop = "Do\n  i = i + 1\nLoop";
// Bodies of a Function Test() that the import's budget must stop in time.
const char* const kHostile[] = {
    "Test = InStr(String(400000, \"a\"), \"b\" & String(200000, \"a\"))",
    "Test = InStr(1, String(400000, \"a\"), \"b\" & String(200000, \"a\"), vbTextCompare)",
    "Test = InStrRev(String(400000, \"a\"), String(200000, \"a\") & \"b\")",
    "Dim s, a(40000), i\n  s = String(1000, \"a\")\n  For i = 0 To 40000\n    a(i) = s\n  Next\n"
    "  Test = UBound(Filter(a, \"b\", True, vbTextCompare))",
    "Test = Len(Replace(String(1000000, \"a\"), \"b\" & String(100000, \"a\"), \"x\"))",
    "Test = Len(Replace(String(1000000, \"a\"), \"a\", \"bbbb\"))",
    "Test = UBound(Split(String(1000000, \",\"), \",\"))",
    "Test = Len(UCase(String(600000, ChrW(228))))",
    "Test = StrComp(String(600000, \"a\"), String(600000, \"A\"), vbTextCompare)",
    "Test = Len(Trim(Space(1000000)))",
    "Test = IsNumeric(String(1000000, \"1\"))",
    "Test = CDate(String(1000000, \" \") & \"1/1/2000\")",
    "Dim t(4194303)",
    "Dim s\n  s = String(1000000, \"a\")\n  Do\n    Select Case s\n    Case s & \"\"\n    End Select\n  Loop",
};

// Whole scripts whose Test raises errors again and again under On Error
// Resume Next, each passing up through many calls: the raising and the
// unwinding must count against the budget as the statements do.
struct Raising {
    const char* name;
    const char* script;
};
const Raising kRaising[] = {
    {"error at the end of a 200-deep recursion",
     "Function Deep(n)\n  If n = 0 Then Err.Raise 5\n  Deep = Deep(n - 1)\nEnd Function\n"
     "Function Test()\n  On Error Resume Next\n  Do\n    Test = Deep(200)\n  Loop\nEnd Function"},
    {"error from a built-in 200 calls deep, in loops",
     "Sub Deep(n)\n  Dim i\n  For i = 1 To 1\n    If n = 0 Then\n      i = CInt(\"x\")\n    Else\n      Deep n - 1\n"
     "    End If\n  Next\nEnd Sub\n"
     "Function Test()\n  On Error Resume Next\n  Do\n    Deep 200\n  Loop\nEnd Function"},
    {"an error trapped in every frame of a recursion",
     "Function Deep(n)\n  On Error Resume Next\n  If n > 0 Then Deep = Deep(n - 1)\n  Err.Raise 5\nEnd Function\n"
     "Function Test()\n  Do\n    Test = Deep(200)\n  Loop\nEnd Function"},
    {"comparisons of numbers with texts",
     "Function Test()\n  Dim n\n  n = 1\n  Do\n    If n = \"a\" Then Test = 1\n  Loop\nEnd Function"},
};

// Milliseconds of each of `runs` calls of Test; empty when it does not
// compile. *error holds what the last call failed with.
std::vector<double> scriptMilliseconds(const QString& script, int runs, QString* lastError = nullptr)
{
    QString error;
    auto module = zd::script::ScriptModule::compile(script, &error);
    if (!module)
        return {};
    module->setStepBudget(kImportBudget);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QVariant result;
        if (module->call(QStringLiteral("Test"), {}, &result, &error))
            error.clear();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    if (lastError)
        *lastError = error;
    return times;
}

std::vector<double> hostileMilliseconds(const char* body, int runs)
{
    return scriptMilliseconds(QStringLiteral("Function Test()\n  %1\nEnd Function").arg(QString::fromUtf8(body)), runs);
}

struct Job {
    const char* name;
    const char* script;
    QStringList values;
    QString (*plain)(const QString&); // the same conversion in C++
};

QString plainPrice(const QString& text)
{
    QString s = text.trimmed();
    s.remove(u'.').replace(u',', u'.');
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok ? QString::number(d, 'f', 2) : QString();
}

QString plainDate(const QString& text)
{
    const QList<QStringView> parts = QStringView(text).split(u'.');
    if (parts.size() != 3)
        return QString();
    const int year = parts[2].toInt();
    return QStringLiteral("%1-%2-%3")
        .arg(year < 30 ? 2000 + year : 1900 + year)
        .arg(parts[1].toInt(), 2, 10, QLatin1Char('0'))
        .arg(parts[0].toInt(), 2, 10, QLatin1Char('0'));
}

QString plainCode(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits.rightJustified(6, u'0', true);
}

QStringList prices(int n, std::mt19937& random)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const int cents = int(random() % 500000);
        QString whole = QString::number(cents / 100);
        if (whole.size() > 3)
            whole.insert(whole.size() - 3, u'.');
        out << QStringLiteral("%1,%2").arg(whole).arg(cents % 100, 2, 10, QLatin1Char('0'));
    }
    return out;
}

QStringList dates(int n, std::mt19937& random)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1.%2.%3")
                   .arg(1 + random() % 28, 2, 10, QLatin1Char('0'))
                   .arg(1 + random() % 12, 2, 10, QLatin1Char('0'))
                   .arg(random() % 100, 2, 10, QLatin1Char('0'));
    return out;
}

QStringList codes(int n, std::mt19937& random)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("A-%1").arg(random() % 100000);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    std::mt19937 random(7);
    std::vector<Job> jobs = {
        {"price \"1.234,56\" -> \"1234.56\"", zd::script::samples::kPrice, prices(n, random), plainPrice},
        {"date \"31.01.24\" -> \"2024-01-31\"", zd::script::samples::kDate, dates(n, random), plainDate},
        {"code \"A-457\" -> \"000457\"", zd::script::samples::kCode, codes(n, random), plainCode},
    };
    bench::Goals goals;
    for (const Job& job : jobs) {
        QString error;
        auto module = zd::script::ScriptModule::compile(QString::fromUtf8(job.script), &error);
        if (!module) {
            std::fprintf(stderr, "%s: %s\n", job.name, qPrintable(error));
            return 1;
        }
        std::vector<double> rates;
        std::vector<double> plainRates;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer plainTimer;
            plainTimer.start();
            qsizetype sink = 0;
            for (const QString& value : job.values)
                sink += job.plain(value).size();
            plainRates.push_back(n / std::max(plainTimer.nsecsElapsed() / 1e9, 1e-9));
            if (sink < 0)
                return 1;
            QElapsedTimer timer;
            timer.start();
            QVariant result;
            for (const QString& value : job.values) {
                if (!module->call(QStringLiteral("Convert"), {value, QString()}, &result, &error)) {
                    goals.failed(std::string(job.name) + ": " + error.toStdString() + " on " + value.toStdString());
                    return goals.finish();
                }
            }
            rates.push_back(n / std::max(timer.nsecsElapsed() / 1e9, 1e-9));
        }
        std::printf("%s, %d values\n", job.name, n);
        const bench::Figures f = bench::figuresOf(rates);
        goals.check("  script calls", f, "/s", "%.0f", "at least 100000/s", f.median >= kGoalCallsPerSecond);
        std::printf("  %-42s %s /s\n", "reference: the same in C++", bench::spread(bench::figuresOf(plainRates), "%.0f").c_str());
        std::printf("  %-42s %s\n", "ratio", bench::spread(bench::figuresOf(bench::ratiosOf(rates, plainRates)), "%.3f").c_str());
    }

    const bench::Figures plain = bench::figuresOf(hostileMilliseconds(kPlainLoop, runs));
    std::printf("hostile calls at the import's budget of %lld steps; a plain loop spends it in %s ms\n",
                static_cast<long long>(kImportBudget), bench::spread(plain, "%.1f").c_str());
    for (const char* body : kHostile) {
        const std::vector<double> times = hostileMilliseconds(body, runs);
        const std::string what = "  " + QString::fromUtf8(body).simplified().left(42).toStdString();
        if (times.empty()) {
            goals.failed(what + ": does not compile");
            continue;
        }
        const bench::Figures f = bench::figuresOf(times);
        goals.check(what.c_str(), f, "ms", "%.1f", "at most 4x the loop", f.median <= kGoalTimesPlainLoop * plain.median);
    }
    std::printf("scripts raising errors at the same budget\n");
    for (const Raising& raising : kRaising) {
        QString error;
        const std::vector<double> times = scriptMilliseconds(QString::fromUtf8(raising.script), runs, &error);
        const std::string what = std::string("  ") + raising.name;
        if (times.empty()) {
            goals.failed(what + ": does not compile");
            continue;
        }
        // Ended by anything but its budget, a call would time nothing of what it is here for.
        if (!error.contains(QStringLiteral("step budget"))) {
            goals.failed(what + ": ended with \"" + error.toStdString() + "\" instead of at the budget");
            continue;
        }
        const bench::Figures f = bench::figuresOf(times);
        goals.check(what.c_str(), f, "ms", "%.1f", "at most 4x the loop", f.median <= kGoalTimesPlainLoop * plain.median);
    }
    return goals.finish();
}
