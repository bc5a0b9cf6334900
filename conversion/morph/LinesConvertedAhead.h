#pragma once
// Host lines converted and checked on a thread of their own, a few batches
// ahead of their writing: the scripts, the conversion and the scale record
// check of a line take about as long as writing it. The thread owns the
// conversion and the lines; each converted line reaches the writing side
// by value. Stops and waits for the thread when it ends, also when the
// writing stops early.
#include "conversion/morph/HostLineConversion.h"
#include "platform/boundedqueue.h"

#include <memory>
#include <thread>
#include <vector>

namespace zd::morph {

class LinesConvertedAhead {
public:
    LinesConvertedAhead(std::unique_ptr<HostLineConversion> conversion, std::vector<HostLine> lines);
    ~LinesConvertedAhead();
    LinesConvertedAhead(const LinesConvertedAhead&) = delete;
    LinesConvertedAhead& operator=(const LinesConvertedAhead&) = delete;

    // The next line, in file order, once it is converted; nullptr after the
    // last. It stays at least until the next call.
    const ConvertedLine* next();

private:
    static constexpr size_t kBatch = 64;
    static constexpr size_t kBatchesAhead = 16;

    BoundedQueue<std::vector<ConvertedLine>> m_batches{kBatchesAhead};
    // The batch taken last. Its lines go with it when the next is taken, by
    // which time the conversion has let go of the texts it shares with them
    // (a line's values are its layout's texts until the next line is
    // converted): the last owner of a text is then always the side that
    // took the batch after the queue's lock, which a race checker follows
    // where it cannot see Qt's own counting.
    std::vector<ConvertedLine> m_current;
    size_t m_taken = 0;
    std::thread m_thread;
};

} // namespace zd::morph
