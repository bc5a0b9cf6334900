#include "conversion/morph/LinesConvertedAhead.h"

#include <algorithm>

namespace zd::morph {

LinesConvertedAhead::LinesConvertedAhead(std::unique_ptr<HostLineConversion> conversion, std::vector<HostLine> lines)
{
    m_thread = std::thread([this, conversion = std::move(conversion), lines = std::move(lines)] {
        for (size_t from = 0; from < lines.size();) {
            std::vector<ConvertedLine> batch;
            batch.reserve(std::min(kBatch, lines.size() - from));
            for (size_t i = from; i < lines.size() && batch.size() < kBatch; ++i)
                batch.push_back(conversion->convert(lines[i]));
            from += batch.size();
            std::unique_lock guard(m_lock);
            m_room.wait(guard, [this] { return m_stop || m_batches.size() < kBound; });
            if (m_stop)
                return;
            m_batches.push_back(std::move(batch));
            m_ready.notify_one();
        }
    });
}

LinesConvertedAhead::~LinesConvertedAhead()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
        m_room.notify_one();
    }
    m_thread.join();
}

ConvertedLine LinesConvertedAhead::next()
{
    if (m_taken == m_current.size()) {
        std::unique_lock guard(m_lock);
        m_ready.wait(guard, [this] { return !m_batches.empty(); });
        m_current = std::move(m_batches.front());
        m_batches.pop_front();
        m_taken = 0;
        m_room.notify_one();
    }
    return std::move(m_current[m_taken++]);
}

} // namespace zd::morph
