// Password hashing runs on a bounded pool of its own: a burst of e-mail log-ins at a real hashing
// cost leaves other requests fast, and beyond the pool's queue a log-in is told to come back.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/server/keep_alive_connection.h"
#include "tests/server/server_fixture.h"

namespace Tavrin::Testing {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

class PasswordHashingTest : public ServerFixture {};

TEST_F(PasswordHashingTest, ABurstOfLogInsLeavesHealthFastAndOverflowsIntoServiceUnavailable) {
    auto options = Options();
    // A cost near the real one, so that each hash takes tens of milliseconds.
    options.config.passwordOps = 2;
    options.config.passwordMemory = 32u << 20;
    options.hashThreads = 2;
    options.hashQueue = 2;
    Server::TavrinServer server(options);
    std::uint16_t port = server.Start();
    const std::string login = json{{"email", "ana@example.com"}, {"password", "hunter22"}}.dump();
    ASSERT_EQ(HttpClient(port)
                  .Post("/api/auth/register",
                        json{{"displayName", "Ana"}, {"email", "ana@example.com"}, {"password", "hunter22"}})
                  .status,
              200);

    std::atomic<bool> stop{false};
    std::atomic<int> busy{0};
    std::atomic<bool> retryAfterSet{true};
    std::mutex mutex;
    std::vector<double> loginSeconds;
    std::vector<std::thread> burst;
    for (int i = 0; i < 12; ++i) {
        burst.emplace_back([&, i] {
            KeepAliveConnection connection(port, "127.0.2." + std::to_string(i + 1));
            while (!stop) {
                auto started = Clock::now();
                std::string retryAfter;
                auto reply = connection.Send("POST", "/api/auth/email", &retryAfter, login);
                double seconds = std::chrono::duration<double>(Clock::now() - started).count();
                if (reply.status == 503) {
                    ++busy;
                    if (retryAfter.empty() || reply.Json()["error"] != "ServiceUnavailable")
                        retryAfterSet = false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                } else {
                    EXPECT_EQ(reply.status, 200) << reply.body;
                    std::lock_guard lock(mutex);
                    loginSeconds.push_back(seconds);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<double> healthSeconds;
    KeepAliveConnection health(port, "127.0.3.1");
    for (int i = 0; i < 60; ++i) {
        auto started = Clock::now();
        EXPECT_EQ(health.Send("GET", "/health").status, 200);
        healthSeconds.push_back(std::chrono::duration<double>(Clock::now() - started).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop = true;
    for (auto& thread : burst)
        thread.join();

    EXPECT_GT(busy, 0) << "twelve clients at once never filled a queue of two";
    EXPECT_TRUE(retryAfterSet);
    ASSERT_FALSE(loginSeconds.empty());
    // Loosely: while log-ins wait for their hashes, nearly every /health is answered well within
    // the time of a typical log-in.
    double login50 = Percentile(loginSeconds, 0.5);
    EXPECT_LT(Percentile(healthSeconds, 0.9), login50)
        << "health p90 " << Percentile(healthSeconds, 0.9) << " s, log-in p50 " << login50 << " s";
}

}  // namespace
}  // namespace Tavrin::Testing
