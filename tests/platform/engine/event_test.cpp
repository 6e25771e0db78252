/*
 * Checks event subscriptions, the queue that carries callbacks from other threads to the thread
 * that drains it, and the seeded random generator. The queue tests join their worker before
 * reading any result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/engine/event.h"
#include "platform/engine/main_queue.h"
#include "platform/engine/random.h"

#include <thread>

namespace {

TEST(EventTest, SubscriptionsEndWhenDroppedEvenWhileRaising) {
    Engine::Event<int> changed;
    int first = 0, second = 0;
    // Declared before the first handler because that handler captures it, though it is filled only
    // afterwards.
    std::optional<Engine::Subscription> secondSub;
    auto firstSub = changed.Subscribe([&](int v) {
        first += v;
        secondSub.reset();  // unsubscribes the other handler during the raise
    });
    secondSub.emplace(changed.Subscribe([&](int v) { second += v; }));
    changed.Invoke(5);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 0);
    firstSub.Reset();
    EXPECT_FALSE(changed.HasHandlers());
    changed.Invoke(1);
    EXPECT_EQ(first, 5);
}

TEST(EventTest, ASubscriptionMayOutliveItsEvent) {
    // Declared outside the block so that the event is destroyed first.
    Engine::Subscription sub;
    {
        Engine::Event<> gone;
        sub = gone.Subscribe([] {});
    }
    sub.Reset();  // must not touch the dead event
    SUCCEED();
}

TEST(MainQueueTest, CallbacksPostedFromOtherThreadsRunOnDrain) {
    Engine::MainQueue queue;
    // A plain int is enough, as the callbacks run inside Drain on this thread and not on the
    // worker.
    int ran = 0;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            queue.Post([&ran] { ++ran; });
    });
    worker.join();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(queue.Drain(), 100u);
    EXPECT_EQ(ran, 100);
}

TEST(MainQueueTest, EachPostWakesTheMainLoopUntilTheWakeIsCleared) {
    Engine::MainQueue queue;
    std::atomic<int> wakes = 0;
    queue.SetWake([&] { ++wakes; });
    std::thread worker([&] {
        queue.Post([] {});
        queue.Post([] {});
        queue.Post(nullptr);  // ignored: nothing to run, nothing to wake for
    });
    worker.join();
    EXPECT_EQ(wakes, 2);
    queue.SetWake(nullptr);
    queue.Post([] {});
    EXPECT_EQ(wakes, 2);
    // Two callbacks from the worker and one posted after the wake was cleared; the null one was
    // never queued.
    EXPECT_EQ(queue.Drain(), 3u);
}

TEST(RandomTest, RangesStayInBoundsAndSeedsRepeat) {
    Engine::Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const int v = a.Range(3, 8);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 8);
        EXPECT_EQ(v, b.Range(3, 8));
        const float f = a.Range(0.5f, 1.5f);
        // The result is dropped, but the draw keeps b in step with a for the next comparison.
        b.Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
