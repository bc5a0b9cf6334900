// Runs typical conversion scripts (a price with a decimal comma, a date
// "dd.mm.yy" to ISO, a code padded with zeros) on 100,000 generated host
// values each and prints calls per second, min/median/max over the runs.
// The host-file import converts one scripted column per line: 100,000
// lines should spend well under a second in the script.
// Usage: bench_script [values] [runs]
#include "conversion/script/ScriptModule.h"
#include "conversion/script/tests/SampleScripts.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr double kGoalCallsPerSecond = 100000;

struct Job {
    const char* name;
    const char* script;
    QStringList values;
};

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
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::mt19937 random(7);
    std::vector<Job> jobs = {
        {"price \"1.234,56\" -> \"1234.56\"", zd::script::samples::kPrice, prices(n, random)},
        {"date \"31.01.24\" -> \"2024-01-31\"", zd::script::samples::kDate, dates(n, random)},
        {"code \"A-457\" -> \"000457\"", zd::script::samples::kCode, codes(n, random)},
    };
    bool met = true;
    for (const Job& job : jobs) {
        QString error;
        auto module = zd::script::ScriptModule::compile(QString::fromUtf8(job.script), &error);
        if (!module) {
            std::fprintf(stderr, "%s: %s\n", job.name, qPrintable(error));
            return 1;
        }
        std::vector<double> rates;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            QVariant result;
            for (const QString& value : job.values) {
                if (!module->call(QStringLiteral("Convert"), {value, QString()}, &result, &error)) {
                    std::fprintf(stderr, "%s: %s on \"%s\"\n", job.name, qPrintable(error), qPrintable(value));
                    return 1;
                }
            }
            rates.push_back(n / std::max(timer.nsecsElapsed() / 1e9, 1e-9));
        }
        std::sort(rates.begin(), rates.end());
        const double median = rates[rates.size() / 2];
        met = met && median >= kGoalCallsPerSecond;
        std::printf("%-36s %d values x %d runs: calls/s min %.0f  median %.0f  max %.0f  (goal >= %.0f: %s)\n", job.name, n,
                    runs, rates.front(), median, rates.back(), kGoalCallsPerSecond, median >= kGoalCallsPerSecond ? "met" : "MISSED");
    }
    return met ? 0 : 2;
}
