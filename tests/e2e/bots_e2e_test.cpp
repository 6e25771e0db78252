// tavrin-bots against a real tavrin-server: four clients over HTTP and the room relay's
// WebSocket play rounds at one table and agree on every seat after every round, also while
// clients are dropped.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "tests/e2e/process_runner.h"
#include "tests/e2e/server_process.h"

namespace {

// Short turns, as an operator may set them, so that twenty rounds fit into a test; the bots'
// clocks run a few times faster on top of that.
constexpr const char* SHORT_TURNS = R"({"_playerTurnTime":3,"_dailyBonus":5000,"_bankerTurnTime":4})";
constexpr const char* TIME_SCALE = "8";

int Figure(const std::string& text, const std::string& pattern) {
    std::smatch found;
    return std::regex_search(text, found, std::regex(pattern)) ? std::stoi(found[1]) : -1;
}

class BotsE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        _data = TempDirectory(std::string("bots-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        const std::string settings = _data + "/GameSettings.json";
        std::ofstream(settings) << SHORT_TURNS;
        auto set = RunProgram("tavrin-server",
                              {"--data-dir", _data, "admin", "title-data", "set", "GameSettings", settings});
        ASSERT_EQ(set.exitCode, 0) << set.output;
        _server = std::make_unique<ServerProcess>(_data);
        ASSERT_TRUE(_server->WaitReady()) << _server->Output();
    }
    void TearDown() override {
        if (_server)
            EXPECT_EQ(_server->Stop(), 0) << _server->Output();
        std::filesystem::remove_all(_data);
    }

    ProcessResult Bots(std::vector<std::string> extra) {
        std::vector<std::string> args{"--server", _server->Url(), "--clients",    "4",
                                      "--rounds", "20",           "--time-scale", TIME_SCALE};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram("tavrin-bots", args, {}, "", 150);
    }

    std::string _data;
    std::unique_ptr<ServerProcess> _server;
};

TEST_F(BotsE2E, FourClientsPlayTwentyRoundsAndAgreeOnEverySeat) {
    auto r = Bots({});
    ASSERT_EQ(r.exitCode, 0) << r.output << "\n--- server\n" << _server->Output();
    EXPECT_EQ(Figure(r.output, "summary: ([0-9]+) rounds in 1 room"), 20) << r.output;
    EXPECT_EQ(Figure(r.output, "([0-9]+) disagreements"), 0) << r.output;
}

// Every fifth round a client goes: the first comes back into its seat over a new WebSocket, the
// next never does and its seat leaves after the grace time, and so on.
TEST_F(BotsE2E, DroppedClientsReturnOrLeaveAndTheOthersPlayOn) {
    auto r = Bots({"--kill-every", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.output << "\n--- server\n" << _server->Output();
    EXPECT_GE(Figure(r.output, "([0-9]+) kills"), 3) << r.output;
    EXPECT_GE(Figure(r.output, "\\(([0-9]+) came back\\)"), 1) << r.output;
    EXPECT_EQ(Figure(r.output, "([0-9]+) failures"), 0) << r.output;
}

}  // namespace
