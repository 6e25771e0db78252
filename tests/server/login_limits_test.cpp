// Wrong-password limits under concurrency, per account and address, across all addresses and
// across servers sharing one database; clients play several addresses of 127.0.0.0/8.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/server/server_fixture.h"

namespace Tavrin::Testing {
namespace {

using nlohmann::json;

class LoginLimitsTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so this one must stop by itself.
        if (IsSkipped())
            return;
        auto reply =
            Client().Post("/api/auth/register",
                          json{{"displayName", "Ana"}, {"email", "ana@example.com"}, {"password", RIGHT}});
        ASSERT_EQ(reply.status, 200) << reply.body;
    }
    // Port 0 stands for the fixture's own server; another port reaches a second one with the same
    // account.
    int LogIn(const std::string& from, const std::string& password, std::uint16_t port = 0) {
        HttpClient client(port ? port : GetServer().Port(), from);
        return client.Post("/api/auth/email", json{{"email", "ana@example.com"}, {"password", password}})
            .status;
    }
    static constexpr const char* RIGHT = "hunter22";
};

TEST_F(LoginLimitsTest, ConcurrentWrongPasswordsNeverCheckMoreThanTheLimit) {
    // The fixture allows five wrong passwords per account and address.
    std::vector<int> statuses(40);
    // Each thread writes only its own element of a vector that no longer grows, so no lock is
    // needed.
    std::vector<std::thread> guessers;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        guessers.emplace_back([&, i] { statuses[i] = LogIn("127.0.0.1", "guess-" + std::to_string(i)); });
    for (auto& guesser : guessers)
        guesser.join();
    int checked = 0;
    for (int status : statuses) {
        EXPECT_TRUE(status == 401 || status == 429) << status;
        // Counts a 401 as a password that was checked and a 429 as an attempt turned away.
        checked += status == 401;
    }
    EXPECT_LE(checked, 5);
    EXPECT_GE(checked, 1);
    // Once the allowance is spent even the right password gets 429, so the answer does not reveal
    // a hit.
    EXPECT_EQ(LogIn("127.0.0.1", RIGHT), 429);
}

TEST_F(LoginLimitsTest, TheOwnerOnAnotherAddressIsNotLockedOut) {
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LogIn("127.0.0.2", "bad-guess"), 401) << i;
    EXPECT_EQ(LogIn("127.0.0.2", RIGHT), 429);
    EXPECT_EQ(LogIn("127.0.0.3", RIGHT), 200);
    // A right password is no failure: the owner keeps the whole allowance.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LogIn("127.0.0.3", "typo"), 401) << i;
    // Four failures leave one of the five; had the earlier success counted as a failure, this
    // would be 429.
    EXPECT_EQ(LogIn("127.0.0.3", RIGHT), 200);
}

TEST_F(LoginLimitsTest, ACeilingAcrossAllAddressesSlowsASpreadGuesser) {
    _failuresInAll = 8;
    Restart();
    // i / 4 is 0 for the first four tries and 1 for the rest, so two addresses fail four times
    // each. Neither reaches five, and only the total of 8 can refuse the untouched 127.0.1.9.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(LogIn("127.0.1." + std::to_string(1 + i / 4), "bad-guess"), 401) << i;
    EXPECT_EQ(LogIn("127.0.1.9", RIGHT), 429);
    Advance(301);
    EXPECT_EQ(LogIn("127.0.1.9", RIGHT), 200);
}

TEST_F(LoginLimitsTest, ServersOnOneDatabaseShareTheCount) {
    Server::TavrinServer second(Options());
    std::uint16_t port = second.Start();
    // Three failures here and two on the other server make five, a number neither saw alone.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LogIn("127.0.0.2", "bad-guess"), 401) << i;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(LogIn("127.0.0.2", "bad-guess", port), 401) << i;
    EXPECT_EQ(LogIn("127.0.0.2", RIGHT, port), 429);
    EXPECT_EQ(LogIn("127.0.0.2", RIGHT), 429);
}

}  // namespace
}  // namespace Tavrin::Testing
