// Converts 100,000 product names of 30 characters each way through both
// converters, beside the reference of the same run: the same names through
// Qt's converter of the Arabic Windows code page, with the ratio. Exits 1
// when a converter runs at less than a tenth of the reference's rate.
//
//   bench_charconv [runs]   (default 5)
#include "charconv/ArabicCharConvert.h"
#include "charconv/IranCharConvert.h"

#include "bench/support/Figures.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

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

// Characters per second of one pass of convert over the names.
template <typename Convert>
double rateOf(Convert convert, qsizetype characters)
{
    QElapsedTimer timer;
    timer.start();
    convert();
    return characters / std::max(timer.nsecsElapsed() / 1e9, 1e-9);
}

struct Way {
    const char* name;
    std::function<void()> convert;
    std::function<void()> reference;
    qsizetype characters;
};

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    const zd::IranCharConvert iran;
    const zd::ArabicCharConvert arabic;
    // The reference: Qt's own converter of the Arabic Windows code page on the
    // same names, a plain table conversion of one byte per character.
    QStringEncoder encoder("windows-1256", QStringConverter::Flag::Stateless);
    QStringDecoder decoder("windows-1256", QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid()) {
        std::fprintf(stderr, "no windows-1256 converter\n");
        return 1;
    }
    QList<QByteArray> farsiCoded;
    QList<QByteArray> arabicCoded;
    QList<QByteArray> farsiPage;
    QList<QByteArray> arabicPage;
    for (const QString& name : FarsiNames()) {
        farsiCoded.append(iran.Uni2IrSys(name));
        farsiPage.append(encoder.encode(name));
    }
    for (const QString& name : ArabicNames()) {
        arabicCoded.append(arabic.Uni2ArabSys(name));
        arabicPage.append(encoder.encode(name));
    }
    const qsizetype characters = qsizetype(kNames) * kNameLength;
    volatile qsizetype sink = 0;
    const auto encodeAll = [&](const QList<QString>& names) {
        for (const QString& name : names)
            sink = sink + QByteArray(encoder.encode(name)).size();
    };
    const auto decodeAll = [&](const QList<QByteArray>& coded) {
        for (const QByteArray& c : coded)
            sink = sink + QString(decoder.decode(c)).size();
    };
    std::vector<Way> ways = {
        {"Uni2IrSys", [&] { for (const QString& n : FarsiNames()) sink = sink + iran.Uni2IrSys(n).size(); },
         [&] { encodeAll(FarsiNames()); }, characters},
        {"IrSys2Uni", [&] { for (const QByteArray& c : farsiCoded) sink = sink + iran.IrSys2Uni(c).size(); },
         [&] { decodeAll(farsiPage); }, characters},
        {"Uni2ArabSys", [&] { for (const QString& n : ArabicNames()) sink = sink + arabic.Uni2ArabSys(n).size(); },
         [&] { encodeAll(ArabicNames()); }, characters},
        {"ArabSys2Uni", [&] { for (const QByteArray& c : arabicCoded) sink = sink + arabic.ArabSys2Uni(c).size(); },
         [&] { decodeAll(arabicPage); }, characters},
    };
    std::printf("%d names of %d characters each way, %d runs (min / median / max), million characters/s\n", kNames,
                kNameLength, runs);
    bench::Goals goals;
    for (const Way& way : ways) {
        std::vector<double> rates;
        std::vector<double> references;
        for (int run = 0; run < runs; ++run) {
            rates.push_back(rateOf(way.convert, way.characters) / 1e6);
            references.push_back(rateOf(way.reference, way.characters) / 1e6);
        }
        std::printf("%s\n", way.name);
        const bench::Figures ratio = bench::figuresOf(bench::ratiosOf(rates, references));
        bench::printBeside("  converter", rates, "  reference: windows-1256 through Qt", references, "M/s", "%.1f");
        // The shaping of the scales' character sets looks at each letter's
        // neighbours: several times the work of a plain table, not more.
        goals.check("  converter / reference", ratio, "", "%.2f", "at least 0.10", ratio.median >= 0.1);
    }
    return goals.finish();
}
