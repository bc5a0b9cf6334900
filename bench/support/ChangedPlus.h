#pragma once
// The PLUs whose prices a benchmark changes, spread over the table as a
// price list spreads them, other ones at each repeat; and the lines a
// synchronisation then sends: each of them once to every scale.
#include <algorithm>
#include <set>
#include <vector>

namespace bench {

inline std::vector<int> changedPlus(int count, int plus, int repeat)
{
    const int stride = std::max(1, plus / count);
    std::vector<int> chosen;
    for (int i = 0; i < count; ++i)
        chosen.push_back(1 + (i * stride + repeat * 7919) % plus);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

inline std::multiset<int> linesToEveryScale(const std::vector<int>& plus, std::size_t scales)
{
    std::multiset<int> lines;
    for (int n : plus) {
        for (std::size_t k = 0; k < scales; ++k)
            lines.insert(n);
    }
    return lines;
}

} // namespace bench
