// The transport's limits per connection and per address, with figures small enough to show in
// milliseconds.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/server/keep_alive_connection.h"
#include "tests/server/server_fixture.h"

namespace Tavrin::Testing {
namespace {

using namespace std::chrono_literals;

class ConnectionLimitsTest : public ServerFixture {
  protected:
    void Use(double perSecond, double burst, int perAddress, int total, std::chrono::milliseconds idle) {
        _limits = {perSecond,
                   burst,
                   perAddress,
                   total,
                   idle,
                   _limits.refusalLinger,
                   _limits.addressRequestsPerSecond,
                   _limits.addressBurst};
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

// A refused connection that trickles a byte every few milliseconds; returns how long the server
// kept it open after its 429 (or the whole `patience`). Its answer ends with a half-close, so only
// a write refused by the peer shows that the connection is gone.
std::chrono::milliseconds HeldAfterRefusal(KeepAliveConnection& connection,
                                           std::chrono::milliseconds patience) {
    auto refused = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - refused < patience) {
        try {
            connection.Write("x");
        } catch (const std::exception&) {
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - refused);
}

TEST_F(ConnectionLimitsTest, AFloodFromOneAddressNeitherOutstaysItsRefusalNorLocksOthersOut) {
    _limits.refusalLinger = 1500ms;
    // Room for three connections in all: two served and two refused from one address would fill
    // it if refusals counted.
    Use(1000, 1000, 2, 3, 30s);
    const std::string flooder = "127.0.0.2";
    KeepAliveConnection first(Port(), flooder), second(Port(), flooder);
    ASSERT_EQ(first.Send("GET", "/health").status, 200);
    ASSERT_EQ(second.Send("GET", "/health").status, 200);

    std::vector<std::unique_ptr<KeepAliveConnection>> refused;
    for (int i = 0; i < 2; ++i) {
        refused.push_back(std::make_unique<KeepAliveConnection>(Port(), flooder));
        std::string retryAfter;
        ExpectTooManyRequests(refused.back()->Send("GET", "/health", &retryAfter), retryAfter);
    }
    // While the address has as many refusals pending as its cap, more get no answer at all.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(KeepAliveConnection(Port(), flooder).ClosedByServer(2s)) << i;

    // Another address is served beside the whole flood.
    KeepAliveConnection other(Port(), "127.0.0.3");
    EXPECT_EQ(other.Send("GET", "/health").status, 200);

    // Bytes sent after the 429 do not keep a refused connection open.
    for (auto& connection : refused)
        EXPECT_LT(HeldAfterRefusal(*connection, 5s), 3s);
    EXPECT_EQ(first.Send("GET", "/health").status, 200);
}

TEST_F(ConnectionLimitsTest, ReconnectingForEveryRequestGainsNothingOverTheAddressBudget) {
    // Generous per connection, five a second (burst ten) per address.
    _limits.addressRequestsPerSecond = 5;
    _limits.addressBurst = 10;
    Use(1000, 1000, 100, 100, 30s);
    int served = 0;
    HttpReply reply;
    std::string retryAfter;
    for (int i = 0; i < 60; ++i) {
        reply = KeepAliveConnection(Port(), "127.0.0.4").Send("GET", "/health", &retryAfter);
        if (reply.status != 200)
            break;
        ++served;
    }
    EXPECT_GE(served, 10);
    EXPECT_LT(served, 30);
    ExpectTooManyRequests(reply, retryAfter);
    // The budget is the address's: another one is served.
    EXPECT_EQ(KeepAliveConnection(Port(), "127.0.0.5").Send("GET", "/health").status, 200);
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
