// Converts 100,000 product names of 30 characters each way through both
// converters; items_per_second is characters per second.
#include "charconv/ArabicCharConvert.h"
#include "charconv/IranCharConvert.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include <random>

namespace {

constexpr int kNames = 100000;
constexpr int kNameLength = 30;

// Product names as a shop types them: words of letters, a price or weight in
// digits, blanks between.
QList<QString> MakeNames(const QString& letters, std::uint32_t seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    QList<QString> names;
    names.reserve(kNames);
    for (int n = 0; n < kNames; ++n) {
        QString name;
        while (name.size() < kNameLength) {
            if (!name.isEmpty())
                name.append(u' ');
            if (pick(5) == 0) {
                name.append(QString::number(1 + pick(999)));
            } else {
                const int wordLength = 2 + pick(6);
                for (int k = 0; k < wordLength; ++k)
                    name.append(letters[pick(letters.size())]);
            }
        }
        name.truncate(kNameLength);
        if (name.endsWith(u' '))
            name[kNameLength - 1] = letters[0];
        names.append(name);
    }
    return names;
}

const QList<QString>& FarsiNames()
{
    static const QList<QString> names =
        MakeNames(u"ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیآئء"_qs, 1);
    return names;
}

const QList<QString>& ArabicNames()
{
    static const QList<QString> names =
        MakeNames(u"ابتثجحخدذرزسشصضطظعغفقكلمنهويةىأإآؤئء"_qs, 2);
    return names;
}

template <typename Convert>
void Run(benchmark::State& state, Convert convert, qsizetype characters)
{
    for (auto _ : state)
        convert();
    state.SetItemsProcessed(state.iterations() * characters);
}

void BM_Uni2IrSys(benchmark::State& state)
{
    const zd::IranCharConvert converter;
    const auto& names = FarsiNames();
    Run(state, [&] {
        for (const QString& name : names)
            benchmark::DoNotOptimize(converter.Uni2IrSys(name));
    }, qsizetype(kNames) * kNameLength);
}

void BM_IrSys2Uni(benchmark::State& state)
{
    const zd::IranCharConvert converter;
    QList<QByteArray> coded;
    for (const QString& name : FarsiNames())
        coded.append(converter.Uni2IrSys(name));
    qsizetype characters = 0;
    for (const QByteArray& c : coded)
        characters += c.size();
    Run(state, [&] {
        for (const QByteArray& c : coded)
            benchmark::DoNotOptimize(converter.IrSys2Uni(c));
    }, characters);
}

void BM_Uni2ArabSys(benchmark::State& state)
{
    const zd::ArabicCharConvert converter;
    const auto& names = ArabicNames();
    Run(state, [&] {
        for (const QString& name : names)
            benchmark::DoNotOptimize(converter.Uni2ArabSys(name));
    }, qsizetype(kNames) * kNameLength);
}

void BM_ArabSys2Uni(benchmark::State& state)
{
    const zd::ArabicCharConvert converter;
    QList<QByteArray> coded;
    for (const QString& name : ArabicNames())
        coded.append(converter.Uni2ArabSys(name));
    qsizetype characters = 0;
    for (const QByteArray& c : coded)
        characters += c.size();
    Run(state, [&] {
        for (const QByteArray& c : coded)
            benchmark::DoNotOptimize(converter.ArabSys2Uni(c));
    }, characters);
}

} // namespace

BENCHMARK(BM_Uni2IrSys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrSys2Uni)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uni2ArabSys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArabSys2Uni)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
