#pragma once
// Finds one text in another in time linear in their lengths, whatever they
// hold (Knuth-Morris-Pratt). The library's own search slows to the product
// of the lengths on texts such as "aaa…a" searched for "baa…a", which lets
// a script stall the task that runs it for minutes in one call.
#include <QString>
#include <QStringView>

#include <vector>

namespace zd::script {

class TextSearch {
public:
    enum class Direction { Forward, Backward };

    // Without regard to case, characters compare by their case-folded form.
    TextSearch(QStringView needle, Qt::CaseSensitivity cs, Direction direction = Direction::Forward);

    qsizetype size() const { return qsizetype(m_needle.size()); }
    // Forward: the first position at or after `from` where the needle
    // starts. Backward: the last position at or before `from`. -1 when
    // there is none; an empty needle is found at `from`.
    qsizetype find(QStringView text, qsizetype from) const;

private:
    std::u16string m_needle; // folded when the case does not count; reversed for a backward search
    Qt::CaseSensitivity m_cs;
    Direction m_direction;
    std::vector<qint32> m_border; // length of the longest proper border of m_needle[0..k]
};

} // namespace zd::script
