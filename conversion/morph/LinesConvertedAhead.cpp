#include "conversion/morph/LinesConvertedAhead.h"

#include <algorithm>

namespace zd::morph {

LinesConvertedAhead::LinesConvertedAhead(std::unique_ptr<HostLineConversion> conversion, std::vector<HostLine> lines)
{
    m_thread = std::thread([this, conversion = std::move(conversion), lines = std::move(lines)]() mutable {
        for (size_t from = 0; from < lines.size() && !m_batches.closed();) {
            std::vector<ConvertedLine> batch;
            batch.reserve(std::min(kBatch, lines.size() - from));
            for (size_t i = from; i < lines.size() && batch.size() < kBatch; ++i)
                batch.push_back(conversion->convert(lines[i]));
            from += batch.size();
            // The conversion goes before the last lines leave, for the same
            // reason the writing side keeps a batch until it takes the next.
            if (from == lines.size())
                conversion.reset();
            if (!m_batches.push(std::move(batch)))
                return;
        }
        m_batches.finish();
    });
}

LinesConvertedAhead::~LinesConvertedAhead()
{
    m_batches.close();
    m_thread.join();
}

const ConvertedLine* LinesConvertedAhead::next()
{
    if (m_taken == m_current.size()) {
        m_taken = 0;
        if (m_batches.pop(&m_current) != BoundedQueue<std::vector<ConvertedLine>>::Got::Item)
            return nullptr;
    }
    return &m_current[m_taken++];
}

} // namespace zd::morph
