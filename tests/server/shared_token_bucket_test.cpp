#include "server/shared_token_bucket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/token_bucket.h"

namespace Tavrin::Server {
namespace {

using Clock = SharedTokenBucket::Clock;
using std::chrono::milliseconds;

// Taken by many threads at once, the bucket grants exactly its burst and no more.
TEST(SharedTokenBucketTest, ThreadsTakingAtOnceGetExactlyTheBurst) {
    constexpr int THREADS = 8;
    constexpr int BURST = 5000;
    auto start = Clock::now();
    // A refill too slow to show during the test.
    SharedTokenBucket bucket(1e-6, BURST, start);
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < BURST; ++i)
                if (bucket.Take(start) == Clock::duration::zero())
                    ++granted;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(granted.load(), BURST);
}

// One thread at a time, it grants and refuses as TokenBucket does, with the same waits.
TEST(SharedTokenBucketTest, AgreesWithTheSingleThreadBucket) {
    struct Case {
        double rate;
        double burst;
        std::vector<int> at;  // ms after the start, one request each
    };
    const std::vector<Case> cases = {
        {10, 3, {0, 0, 0, 0, 50, 100, 100, 150, 400, 400, 400, 400}},
        {200, 600, std::vector<int>(700, 1)},
        {0.5, 1, {0, 1000, 2000, 2001, 5000}},
        // A bucket left full for long holds no more than its burst.
        {100, 2, {0, 10000, 10000, 10000, 10005, 10010}},
    };
    for (const auto& test : cases) {
        auto start = Clock::now();
        SharedTokenBucket shared(test.rate, test.burst, start);
        TokenBucket single(test.rate, test.burst, start);
        for (std::size_t i = 0; i < test.at.size(); ++i) {
            auto now = start + milliseconds(test.at[i]);
            auto expected = single.Take(now);
            auto got = shared.Take(now);
            EXPECT_EQ(got == Clock::duration::zero(), expected == Clock::duration::zero())
                << "rate " << test.rate << ", request " << i << " at " << test.at[i] << " ms";
            EXPECT_NEAR(std::chrono::duration<double>(got).count(),
                        std::chrono::duration<double>(expected).count(), 1e-6)
                << "rate " << test.rate << ", request " << i;
            EXPECT_EQ(shared.Full(now), single.Full(now)) << "rate " << test.rate << ", request " << i;
        }
    }
}

}  // namespace
}  // namespace Tavrin::Server
