#include "backend/coins_mirror.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Holds every write until the test answers it.
struct ScriptedBackend {
    struct Write {
        int coins;
        std::int64_t sequence;
        CoinsMirror::Answer answer;
    };
    std::deque<Write> pending;
    CoinsMirror::Send Sender() {
        return [this](int coins, std::int64_t sequence, CoinsMirror::Answer answer) {
            pending.push_back({coins, sequence, std::move(answer)});
        };
    }
    void Answer(std::optional<BackendError> error = std::nullopt, bool applied = true) {
        auto write = std::move(pending.front());
        pending.pop_front();
        write.answer(error, applied);
    }
};

TEST(CoinsMirrorTest, OneWriteInFlightCoalescedToTheLatestValue) {
    ScriptedBackend backend;
    CoinsMirror mirror(backend.Sender());
    mirror.BeginSession(100);
    std::vector<int> acknowledged;
    mirror.acknowledgedHook = [&](int coins) { acknowledged.push_back(coins); };
    int done = 0;
    mirror.Write(100, [&](const auto& error) { done += !error; });
    EXPECT_EQ(done, 1);  // already held: nothing sent
    EXPECT_TRUE(backend.pending.empty());

    for (int coins : {10, 20, 30})
        mirror.Write(coins, [&](const auto& error) { done += !error; });
    ASSERT_EQ(backend.pending.size(), 1u);
    EXPECT_EQ(backend.pending.front().coins, 10);
    EXPECT_EQ(backend.pending.front().sequence, 1);
    backend.Answer();
    ASSERT_EQ(backend.pending.size(), 1u);
    EXPECT_EQ(backend.pending.front().coins, 30);
    EXPECT_EQ(backend.pending.front().sequence, 2);
    EXPECT_EQ(done, 2);
    backend.Answer();
    EXPECT_EQ(done, 4);
    EXPECT_EQ(acknowledged, (std::vector<int>{10, 30}));
    EXPECT_EQ(mirror.Acknowledged(), 30);

    // Back to the acknowledged value while a write is in flight: the wanted value differs from
    // what will be acknowledged, so it is sent after all.
    mirror.Write(40);
    mirror.Write(30);
    backend.Answer();
    ASSERT_EQ(backend.pending.size(), 1u);
    EXPECT_EQ(backend.pending.front().coins, 30);
    backend.Answer();
    EXPECT_TRUE(backend.pending.empty());
    EXPECT_EQ(mirror.Acknowledged(), 30);
}

TEST(CoinsMirrorTest, AFailureWaitsForTheNextChangeAndAnOldSessionNoLongerCounts) {
    ScriptedBackend backend;
    CoinsMirror mirror(backend.Sender());
    mirror.Write(5, [](const auto& error) { EXPECT_TRUE(error); });  // no session yet
    EXPECT_TRUE(backend.pending.empty());

    mirror.BeginSession(0);
    std::optional<BackendError> reported;
    mirror.Write(5, [&](const auto& error) { reported = error; });
    backend.Answer(BackendError{"ConnectionError", "down"});
    ASSERT_TRUE(reported);
    EXPECT_TRUE(backend.pending.empty());  // not retried in a loop
    EXPECT_EQ(mirror.Acknowledged(), 0);
    mirror.Write(6);
    ASSERT_EQ(backend.pending.size(), 1u);
    EXPECT_EQ(backend.pending.front().coins, 6);

    // A log-in while the write is in flight: its late answer changes nothing.
    mirror.BeginSession(50);
    backend.Answer();
    EXPECT_EQ(mirror.Acknowledged(), 50);
    mirror.Write(51);
    ASSERT_EQ(backend.pending.size(), 1u);
    EXPECT_EQ(backend.pending.front().sequence, 1);
    // Refused as stale: not acknowledged.
    backend.Answer(std::nullopt, false);
    EXPECT_EQ(mirror.Acknowledged(), 50);
}

}  // namespace
