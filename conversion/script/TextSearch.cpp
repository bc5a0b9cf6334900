/*
 * Prepares a needle once and then finds it in texts, in either direction. The constructor folds
 * and reverses the needle as needed and builds its border table; find works out where to start,
 * and scan walks the text in place. Searches change nothing in the object, so one can serve many
 * calls.
 */
#include "conversion/script/TextSearch.h"

#include <algorithm>

namespace zd::script {
namespace {

template <bool IgnoreCase>
char16_t folded(char16_t c)
{
    if constexpr (!IgnoreCase)
        return c;
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return char16_t(QChar::toCaseFolded(c));
}

// The needle's characters are already folded and, for a backward search,
// reversed; `step` is +1 or -1 through the text.
template <bool IgnoreCase>
qsizetype scan(const char16_t* text, qsizetype n, qsizetype i, int step, const std::u16string& needle,
               const std::vector<qint32>& border, Qt::CaseSensitivity cs)
{
    const qsizetype m = qsizetype(needle.size());
    const QStringView all(text, n);
    qint32 j = 0;
    for (; i >= 0 && i < n; i += step) {
        if (j == 0) {
            // Between partial matches the library's vector search runs to
            // the next place the needle may start.
            i = step > 0 ? all.indexOf(QChar(needle[0]), i, cs) : all.lastIndexOf(QChar(needle[0]), i, cs);
            if (i < 0 || (step > 0 ? n - i : i + 1) < m)
                return -1;
        }
        const char16_t c = folded<IgnoreCase>(text[i]);
        // On a mismatch the match shrinks to the longest border that still fits, and i never moves
        // back. Needle "abac" after "aba" meeting "b": j goes from 3 to border[2] = 1, and "b"
        // then matches.
        while (j > 0 && c != needle[size_t(j)])
            j = border[size_t(j) - 1];
        if (c == needle[size_t(j)])
            ++j;
        // Going backward, the last character matched is the needle's first, so i is already the
        // position.
        if (j == m)
            return step > 0 ? i - m + 1 : i;
    }
    return -1;
}

} // namespace

TextSearch::TextSearch(QStringView needle, Qt::CaseSensitivity cs, Direction direction)
    : m_cs(cs), m_direction(direction)
{
    m_needle.reserve(size_t(needle.size()));
    for (const QChar c : needle)
        m_needle.push_back(cs == Qt::CaseSensitive ? c.unicode() : folded<true>(c.unicode()));
    // Must come before the borders are computed, as they describe the needle in scan order.
    if (direction == Direction::Backward)
        std::reverse(m_needle.begin(), m_needle.end());
    m_border.assign(m_needle.size(), 0);
    qint32 k = 0;
    for (size_t i = 1; i < m_needle.size(); ++i) {
        while (k > 0 && m_needle[i] != m_needle[size_t(k)])
            k = m_border[size_t(k) - 1];
        if (m_needle[i] == m_needle[size_t(k)])
            ++k;
        // For "abab" the borders are 0, 0, 1, 2.
        m_border[i] = k;
    }
}

qsizetype TextSearch::find(QStringView text, qsizetype from) const
{
    // scan reads needle[0], so an empty needle must not reach it.
    if (m_needle.empty())
        return from;
    const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
    const bool forward = m_direction == Direction::Forward;
    // A backward scan starts at the needle's last character: from 4 with size 2 starts at 5.
    const qsizetype start = forward ? std::max<qsizetype>(from, 0) : std::min(from + size() - 1, text.size() - 1);
    const int step = forward ? 1 : -1;
    return m_cs == Qt::CaseSensitive ? scan<false>(chars, text.size(), start, step, m_needle, m_border, m_cs)
                                     : scan<true>(chars, text.size(), start, step, m_needle, m_border, m_cs);
}

} // namespace zd::script
