#include "platform/boundedqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace zd;
using namespace std::chrono_literals;

namespace {

// How a producer ended, as a pipeline stage hands it on.
struct Stopped {
    bool failed = false;
    std::string error;
    int last = 0; // the last item the producer took up
};

using Items = BoundedQueue<std::unique_ptr<int>, Stopped>;

std::unique_ptr<int> item(int n)
{
    return std::make_unique<int>(n);
}

// No time limit: a loaded machine only makes it slower, and a fault shows as
// a hang that the test runner's time-out names.
void waitFor(const std::atomic<bool>& flag)
{
    while (!flag.load())
        std::this_thread::sleep_for(1ms);
}

} // namespace

TEST(BoundedQueue, ItemsCrossThreadsInOrderAndTheProducerNeverRunsMoreThanTheBoundAhead)
{
    constexpr int kCount = 20000;
    constexpr std::size_t kBound = 3;
    Items queue(kBound);
    std::atomic<int> pushed{0};
    std::thread producer([&] {
        for (int n = 1; n <= kCount; ++n) {
            ASSERT_TRUE(queue.push(item(n)));
            pushed.store(n);
        }
        queue.finish({false, {}, kCount});
    });
    int expected = 1;
    int mostAhead = 0;
    for (;;) {
        std::unique_ptr<int> got;
        const Items::Got outcome = queue.pop(&got);
        if (outcome == Items::Got::End)
            break;
        ASSERT_EQ(outcome, Items::Got::Item);
        ASSERT_EQ(*got, expected);
        // Taken n items, the producer can have pushed at most the bound more
        // (plus the one it pushes right now).
        mostAhead = std::max(mostAhead, pushed.load() - expected);
        ++expected;
    }
    producer.join();
    EXPECT_EQ(expected, kCount + 1);
    EXPECT_LE(mostAhead, static_cast<int>(kBound) + 1);
    EXPECT_FALSE(queue.ending().failed);
    EXPECT_EQ(queue.ending().last, kCount);
}

TEST(BoundedQueue, APushIntoAFullQueueWaitsUntilAnItemIsTaken)
{
    Items queue(2);
    ASSERT_TRUE(queue.push(item(1)));
    ASSERT_TRUE(queue.push(item(2)));
    std::atomic<bool> pushed{false};
    std::atomic<bool> accepted{false};
    std::thread producer([&] {
        accepted = queue.push(item(3));
        pushed = true;
    });
    // Still full: the third item has no room, however long it waits.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(pushed.load());
    std::unique_ptr<int> got;
    ASSERT_EQ(queue.pop(&got), Items::Got::Item);
    EXPECT_EQ(*got, 1);
    producer.join();
    EXPECT_TRUE(accepted.load());
    ASSERT_EQ(queue.pop(&got), Items::Got::Item);
    EXPECT_EQ(*got, 2);
    ASSERT_EQ(queue.pop(&got), Items::Got::Item);
    EXPECT_EQ(*got, 3);
}

TEST(BoundedQueue, AnEmptyQueueGivesNothingWithinAWaitAndAnItemOnceOneComes)
{
    Items queue(4);
    std::unique_ptr<int> got;
    EXPECT_EQ(queue.pop(&got, 10ms), Items::Got::Nothing);
    EXPECT_EQ(got, nullptr);

    // A consumer waiting without a time limit gets the item pushed later.
    std::atomic<bool> waiting{false};
    std::thread consumer([&] {
        waiting = true;
        std::unique_ptr<int> late;
        EXPECT_EQ(queue.pop(&late), Items::Got::Item);
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(*late, 7);
    });
    waitFor(waiting);
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(queue.push(item(7)));
    consumer.join();

    // A finished, empty queue ends at once, waiting or not.
    queue.finish();
    EXPECT_EQ(queue.pop(&got, 10s), Items::Got::End);
    EXPECT_EQ(queue.pop(&got), Items::Got::End);
    EXPECT_FALSE(queue.push(item(8))) << "an item after the producer finished is nobody's";
}

TEST(BoundedQueue, ClosingFreesAProducerWaitingForRoomAndAConsumerWaitingForAnItem)
{
    // A producer on a full queue.
    {
        Items queue(1);
        ASSERT_TRUE(queue.push(item(1)));
        std::atomic<bool> accepted{true};
        std::thread producer([&] { accepted = queue.push(item(2)); });
        std::this_thread::sleep_for(20ms);
        queue.close();
        producer.join();
        EXPECT_FALSE(accepted.load());
        EXPECT_TRUE(queue.closed());
        // What was queued is dropped, and nothing more goes in.
        std::unique_ptr<int> got;
        EXPECT_EQ(queue.pop(&got), Items::Got::End);
        EXPECT_EQ(got, nullptr);
        EXPECT_FALSE(queue.push(item(3)));
    }
    // A consumer on an empty queue, with and without a time limit.
    {
        Items queue(1);
        std::atomic<int> ended{0};
        std::thread blocking([&] {
            std::unique_ptr<int> got;
            if (queue.pop(&got) == Items::Got::End)
                ++ended;
        });
        std::thread timed([&] {
            std::unique_ptr<int> got;
            // A wait far longer than the test: only the close ends it.
            if (queue.pop(&got, 1h) == Items::Got::End)
                ++ended;
        });
        std::this_thread::sleep_for(20ms);
        queue.close();
        blocking.join();
        timed.join();
        EXPECT_EQ(ended.load(), 2);
    }
}

TEST(BoundedQueue, AProducerThatFailsHandsOnItsItemsAndThenWhyItStopped)
{
    Items queue(2);
    std::thread producer([&] {
        for (int n = 1; n <= 5; ++n)
            ASSERT_TRUE(queue.push(item(n)));
        queue.finish({true, "the disk is full", 5});
    });
    std::vector<int> taken;
    for (;;) {
        std::unique_ptr<int> got;
        const Items::Got outcome = queue.pop(&got, 5ms);
        if (outcome == Items::Got::End)
            break;
        if (outcome == Items::Got::Item)
            taken.push_back(*got);
    }
    producer.join();
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 5}));
    const Stopped stopped = queue.ending();
    EXPECT_TRUE(stopped.failed);
    EXPECT_EQ(stopped.error, "the disk is full");
    EXPECT_EQ(stopped.last, 5);
    // Only the first ending counts: a producer cannot take back its failure.
    queue.finish({false, {}, 9});
    EXPECT_TRUE(queue.ending().failed);
}

// Three stages as a record build runs them: a producer, a middle stage that
// passes items on, and a consumer that gives up part-way. Closing both
// queues must free every stage, whichever is waiting where, and the middle
// stage reads how the first ended while that one may still be finishing.
TEST(BoundedQueue, AConsumerStoppingPartWayEndsEveryStageOfAPipeline)
{
    for (int stopAfter : {0, 1, 7, 50, 400}) {
        Items first(4);
        Items second(4);
        std::atomic<int> produced{0};
        std::thread producer([&] {
            int n = 0;
            while (!first.closed() && n < 1000) {
                if (!first.push(item(++n)))
                    break;
                produced = n;
            }
            first.finish({n < 1000, n < 1000 ? "stopped" : "", n});
        });
        std::thread middle([&] {
            for (;;) {
                std::unique_ptr<int> got;
                if (first.pop(&got) != Items::Got::Item)
                    break;
                *got *= 2;
                if (!second.push(std::move(got)))
                    break;
            }
            second.finish(first.ending());
        });
        int taken = 0;
        int lastValue = 0;
        while (taken < stopAfter) {
            std::unique_ptr<int> got;
            const Items::Got outcome = second.pop(&got, 5ms);
            if (outcome == Items::Got::End)
                break;
            if (outcome == Items::Got::Item) {
                ++taken;
                EXPECT_EQ(*got, lastValue + 2) << "stop after " << stopAfter;
                lastValue = *got;
            }
        }
        second.close();
        first.close();
        producer.join();
        middle.join();
        EXPECT_EQ(taken, stopAfter);
        EXPECT_LT(produced.load(), 1000) << "stop after " << stopAfter << ": the producer ran on to the end";
        // The middle stage may have finished from the first's ending, or
        // the close came first; either way what is read is whole.
        const Stopped ending = second.ending();
        if (ending.failed) {
            EXPECT_EQ(ending.error, "stopped");
        }
    }
}
