#pragma once
// Items handed from one thread of a pipeline to the next. Bounded, so that a
// fast producer does not pile up a whole table in memory while the consumer
// catches up: push waits for room, pop for an item.
//
// The producer ends its side with finish(), and hands on how it ended (a
// failure, the last thing it took up) as an Ending. The Ending is kept under
// the queue's lock and read back as a copy: a consumer that stops part-way may
// read it while the producer still writes it.
//
// close() stops both sides at once, from either side or a third: a push
// waiting for room gives up, a pop says End, and what was still queued is
// dropped. Closing is how a consumer that stops early frees its producer.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <variant>

namespace zd {

template <typename T, typename Ending = std::monostate>
class BoundedQueue {
public:
    // Where the consumer runs only after the producer has ended.
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    // A bound below 1 would never take an item.
    explicit BoundedQueue(std::size_t bound) : m_bound(bound < 1 ? 1 : bound) {}
    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    // Waits for room. False, the item dropped, when the queue is closed or
    // its producer has finished.
    bool push(T&& item)
    {
        std::unique_lock guard(m_lock);
        m_room.wait(guard, [this] { return m_items.size() < m_bound || m_closed.load(std::memory_order_relaxed); });
        if (m_closed.load(std::memory_order_relaxed) || m_finished)
            return false;
        m_items.push_back(std::move(item));
        m_ready.notify_one();
        return true;
    }

    // No item follows; the items queued are still taken.
    void finish(Ending ending = Ending{})
    {
        std::lock_guard guard(m_lock);
        if (m_finished)
            return;
        m_finished = true;
        m_ending = std::move(ending);
        m_ready.notify_all();
    }

    void close()
    {
        std::lock_guard guard(m_lock);
        m_closed.store(true, std::memory_order_relaxed);
        m_items.clear();
        m_room.notify_all();
        m_ready.notify_all();
    }
    // Without the lock: a producer asks between costly items whether anyone
    // still takes them.
    bool closed() const { return m_closed.load(std::memory_order_relaxed); }

    enum class Got {
        Item,    // *out holds the next item
        Nothing, // none came within the wait
        End,     // the producer finished and every item was taken, or the queue is closed
    };
    // Waits until an item comes or the queue ends.
    Got pop(T* out)
    {
        std::unique_lock guard(m_lock);
        m_ready.wait(guard, [this] { return hasItemOrEnd(); });
        return take(out);
    }
    // Waits at most wait: a consumer that must keep a window alive.
    Got pop(T* out, std::chrono::milliseconds wait)
    {
        std::unique_lock guard(m_lock);
        if (!hasItemOrEnd())
            m_ready.wait_for(guard, wait, [this] { return hasItemOrEnd(); });
        return take(out);
    }

    // How the producer ended; Ending{} until it finished.
    Ending ending() const
    {
        std::lock_guard guard(m_lock);
        return m_ending;
    }

private:
    bool hasItemOrEnd() const { return !m_items.empty() || m_finished || m_closed.load(std::memory_order_relaxed); }
    Got take(T* out)
    {
        if (m_closed.load(std::memory_order_relaxed))
            return Got::End;
        if (m_items.empty())
            return m_finished ? Got::End : Got::Nothing;
        *out = std::move(m_items.front());
        m_items.pop_front();
        m_room.notify_one();
        return Got::Item;
    }

    const std::size_t m_bound;
    mutable std::mutex m_lock;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<T> m_items;
    bool m_finished = false;
    // Written under the lock; read without it by closed().
    std::atomic<bool> m_closed{false};
    Ending m_ending{};
};

} // namespace zd
