// The linear search agrees with the library's own on every text, both ways
// and with or without case, also on texts built to make a simple search slow.
#include "conversion/script/TextSearch.h"
#include "tests/support/PrintQString.h"

#include <gtest/gtest.h>

#include <random>

namespace zd::script::testing {
namespace {

// Compares TextSearch with QString's own search, which serves as the reference, on fixed rows, on
// random short texts and on very long repetitive ones. A TextSearch is built from needle, case
// rule and direction, and find then takes the text and a start position. That position limits
// where a match may begin: at or after it going forward, at or before it going backward.
qsizetype libraryFind(const QString& text, const QString& needle, qsizetype from, Qt::CaseSensitivity cs, bool backward)
{
    return backward ? text.lastIndexOf(needle, from, cs) : text.indexOf(needle, from, cs);
}

TEST(TextSearchTest, FindsWhatTheLibraryFinds)
{
    struct Row {
        const char* text;
        const char* needle;
        qsizetype from;
        Qt::CaseSensitivity cs;
        bool backward;
        qsizetype expected;
    };
    // Backward from 3, "bc" is found at 1 because the match at 4 begins too late; in "xabab" a
    // match beginning at 1 counts although it runs on to the end. "ababx" in "abababx" fails at
    // its last letter and must resume at 2, inside the part already matched. Positions count
    // QString's 16-bit units, not UTF-8 bytes, so "öü" is at 4.
    const std::vector<Row> rows = {
        {"abcabc", "bc", 0, Qt::CaseSensitive, false, 1},
        {"abcabc", "bc", 2, Qt::CaseSensitive, false, 4},
        {"abcabc", "bc", 5, Qt::CaseSensitive, false, -1},
        {"abcabc", "BC", 0, Qt::CaseSensitive, false, -1},
        {"abcabc", "BC", 0, Qt::CaseInsensitive, false, 1},
        {"aaaaab", "aab", 0, Qt::CaseSensitive, false, 3},
        {"abababx", "ababx", 0, Qt::CaseSensitive, false, 2},
        {"abcabc", "bc", 5, Qt::CaseSensitive, true, 4},
        {"abcabc", "bc", 3, Qt::CaseSensitive, true, 1},
        {"abcabc", "bc", 0, Qt::CaseSensitive, true, -1},
        {"abcABC", "bc", 5, Qt::CaseInsensitive, true, 4},
        {"baaaaa", "baa", 5, Qt::CaseSensitive, true, 0},
        {"xabab", "abab", 1, Qt::CaseSensitive, true, 1},
        {"ÄÖÜäöü", "öü", 0, Qt::CaseSensitive, false, 4},
        {"ÄÖÜäöü", "ÖÜ", 0, Qt::CaseInsensitive, false, 1},
        {"", "a", 0, Qt::CaseSensitive, false, -1},
        {"abc", "abcd", 0, Qt::CaseSensitive, false, -1},
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        const QString needle = QString::fromUtf8(row.needle);
        const auto direction = row.backward ? TextSearch::Direction::Backward : TextSearch::Direction::Forward;
        EXPECT_EQ(TextSearch(needle, row.cs, direction).find(text, row.from), row.expected)
            << row.text << " / " << row.needle << " from " << row.from << (row.backward ? " backward" : "");
        // Holds the expected value against the library too, which tells a wrong row from a wrong
        // search.
        EXPECT_EQ(libraryFind(text, needle, row.from, row.cs, row.backward), row.expected) << row.text << " / " << row.needle;
    }
}

TEST(TextSearchTest, AgreesWithTheLibraryOnRandomTexts)
{
    // A fixed seed lets a failing round come up again on the next run.
    std::mt19937 random(39);
    // The order matters: make often draws from the first two letters only, which are equal when
    // case is ignored.
    const QString letters = QStringLiteral("aAbB");
    // Each letter comes from "aA" half of the time and from all four otherwise, so about three in
    // four are an a of either case. Such runs give many partial matches.
    auto make = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s += letters[int(random() % (random() % 2 ? 2 : 4))];
        return s;
    };
    for (int round = 0; round < 4000; ++round) {
        const QString text = make(int(random() % 40));
        // At least one letter, so an empty needle is never tried; it may be longer than the text,
        // though.
        const QString needle = make(1 + int(random() % 6));
        // An empty text would mean a remainder by zero, so it starts at 0.
        const qsizetype from = text.isEmpty() ? 0 : qsizetype(random() % text.size());
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (const bool backward : {false, true}) {
                const auto direction = backward ? TextSearch::Direction::Backward : TextSearch::Direction::Forward;
                ASSERT_EQ(TextSearch(needle, cs, direction).find(text, from), libraryFind(text, needle, from, cs, backward))
                    << text.toStdString() << " / " << needle.toStdString() << " from " << from << (backward ? " backward" : "")
                    << (cs == Qt::CaseSensitive ? "" : " without case");
            }
        }
    }
}

// The texts on which a search that compares at every position takes the
// product of the lengths: found or not, the answer is the library's.
TEST(TextSearchTest, TextsThatSlowASimpleSearch)
{
    // 400000 letters against a needle of 200001 leave 200000 starting positions, or some 40
    // billion comparisons if nearly the whole needle is compared at each.
    const QString hay = QString(400000, u'a');
    const QString missing = u'b' + QString(200000, u'a');
    const QString present = QString(200000, u'a') + u'b';
    const QString hayWithB = hay + u'b';
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        EXPECT_EQ(TextSearch(missing, cs).find(hay, 0), -1);
        // The only b is at 400000 and the needle has 200000 letters before its own, so the match
        // begins at 200000.
        EXPECT_EQ(TextSearch(present, cs).find(hayWithB, 0), 200000);
        EXPECT_EQ(TextSearch(missing, cs, TextSearch::Direction::Backward).find(hay, hay.size() - 1), -1);
        // Going backward from 0 leaves a single possible start, and the match there must be found
        // although it reaches far to the right.
        EXPECT_EQ(TextSearch(u'b' + QString(200000, u'a'), cs, TextSearch::Direction::Backward).find(u'b' + hay, 0), 0);
    }
}

} // namespace
} // namespace zd::script::testing
