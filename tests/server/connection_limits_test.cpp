// The transport's limits per connection and per address, with figures small enough to show in
// milliseconds.

#include <gtest/gtest.h>

#include <thread>

#include "tests/server/keep_alive_connection.h"
#include "tests/server/server_fixture.h"

namespace Tavrin::Testing {
namespace {

using namespace std::chrono_literals;

class ConnectionLimitsTest : public ServerFixture {
  protected:
    void Use(double perSecond, double burst, int perAddress, int total, std::chrono::milliseconds idle) {
        _limits = {perSecond, burst, perAddress, total, idle};
        Restart();
    }
    std::uint16_t Port() { return GetServer().Port(); }

    static void ExpectTooManyRequests(const HttpReply& reply, const std::string& retryAfter) {
        EXPECT_EQ(reply.status, 429) << reply.body;
        EXPECT_EQ(reply.Json()["error"], "TooManyRequests") << reply.body;
        EXPECT_FALSE(reply.Json()["errorMessage"].get<std::string>().empty()) << reply.body;
        EXPECT_EQ(retryAfter, "1");
    }
};

TEST_F(ConnectionLimitsTest, RequestsBeyondAConnectionsBudgetWaitAndTheConnectionStays) {
    // A token every 200 ms: the burst is spent long before one comes back, even on a busy machine.
    Use(5, 3, 10, 100, 30s);
    KeepAliveConnection connection(Port());
    std::string retryAfter;
    int served = 0;
    HttpReply reply;
    while ((reply = connection.Send("GET", "/health", &retryAfter)).status == 200 && served < 50)
        ++served;
    EXPECT_GE(served, 3);
    ExpectTooManyRequests(reply, retryAfter);

    // The budget is the connection's own.
    KeepAliveConnection other(Port());
    EXPECT_EQ(other.Send("GET", "/health").status, 200);

    // A token comes back, on the same connection.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(connection.Send("GET", "/health").status, 200);
}

TEST_F(ConnectionLimitsTest, AnAddressOverItsConnectionCapIsToldToWaitAndClosed) {
    Use(1000, 1000, 2, 100, 30s);
    auto first = std::make_unique<KeepAliveConnection>(Port());
    KeepAliveConnection second(Port());
    ASSERT_EQ(first->Send("GET", "/health").status, 200);
    ASSERT_EQ(second.Send("GET", "/health").status, 200);
    {
        KeepAliveConnection third(Port());
        std::string retryAfter;
        ExpectTooManyRequests(third.Send("GET", "/health", &retryAfter), retryAfter);
        EXPECT_TRUE(third.ClosedByServer(2s));
    }
    // Once one closes, the address may connect again.
    first.reset();
    int status = 0;
    for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
        std::this_thread::sleep_for(5ms);
        status = KeepAliveConnection(Port()).Send("GET", "/health").status;
    }
    EXPECT_EQ(status, 200);
    EXPECT_EQ(second.Send("GET", "/health").status, 200);
}

TEST_F(ConnectionLimitsTest, OverTheOverallCapConnectionsAreClosedAtOnce) {
    Use(1000, 1000, 100, 2, 30s);
    auto first = std::make_unique<KeepAliveConnection>(Port());
    KeepAliveConnection second(Port());
    ASSERT_EQ(first->Send("GET", "/health").status, 200);
    ASSERT_EQ(second.Send("GET", "/health").status, 200);
    EXPECT_TRUE(KeepAliveConnection(Port()).ClosedByServer(2s));
    first.reset();
    int status = 0;
    for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
        std::this_thread::sleep_for(5ms);
        try {
            status = KeepAliveConnection(Port()).Send("GET", "/health").status;
        } catch (const std::exception&) {
            status = 0;  // still closed: the first one had not gone yet
        }
    }
    EXPECT_EQ(status, 200);
}

TEST_F(ConnectionLimitsTest, IdleConnectionsTimeOut) {
    Use(1000, 1000, 100, 100, 50ms);
    KeepAliveConnection silent(Port());
    EXPECT_TRUE(silent.ClosedByServer(2s));
    KeepAliveConnection used(Port());
    EXPECT_EQ(used.Send("GET", "/health").status, 200);
    EXPECT_TRUE(used.ClosedByServer(2s));
}

}  // namespace
}  // namespace Tavrin::Testing
