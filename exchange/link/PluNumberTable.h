#pragma once
// A small value for each PLU number, kept in a table indexed by the number
// for the numbers a PLU can carry and in a hash for any other a list may
// name. An upload to a hundred scales looks up a million numbers, where
// hashing each cost more than the rest of its bookkeeping.
#include <QHash>
#include <QList>

#include <vector>

namespace zd::zoltlink {

class PluNumberTable {
public:
    // 0 for a number never set.
    signed char value(qint64 plu) const
    {
        if (dense(plu))
            return m_dense.empty() ? 0 : m_dense[static_cast<std::size_t>(plu)];
        return m_other.value(plu, 0);
    }
    void set(qint64 plu, signed char value)
    {
        if (!dense(plu)) {
            if (value == 0)
                m_other.remove(plu);
            else
                m_other.insert(plu, value);
            return;
        }
        if (m_dense.empty())
            m_dense.assign(kDense, 0);
        m_dense[static_cast<std::size_t>(plu)] = value;
    }

private:
    static constexpr qint64 kDense = 1000000;
    static bool dense(qint64 plu) { return plu >= 0 && plu < kDense; }

    std::vector<signed char> m_dense;
    QHash<qint64, signed char> m_other;
};

} // namespace zd::zoltlink
