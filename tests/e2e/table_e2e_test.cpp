#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/picture_check.h"
#include "tests/e2e/process_runner.h"

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The computer plays every seat of the single-player table for about a minute of game time on
// the fixed step, drawn by the software renderer. Short turn times come from the cached title
// data, as a backend would send them, so that several rounds fit into the run.
TEST(TableE2E, AutoplayedTableCompletesRoundsAndDrawsTheTable) {
    const std::string data = TempDirectory("table");
    {
        std::ofstream prefs(data + "/prefs.json");
        prefs
            << R"({"TitleData_GameSettings":{"s":"{\"_playerTurnTime\":3,\"_dailyBonus\":5000,\"_bankerTurnTime\":4}"}})";
    }
    const std::string shot = data + "/table.png";
    auto r = RunGame({"--single-player", "--autoplay", "--fixed-step", "--frames", "3300", "--screenshot",
                      shot, "--seed", "5", "--data-dir", data},
                     {"SDL_VIDEODRIVER=dummy"}, 240);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GE(Count(r.output, "Complete Game"), 2u) << r.output;
    EXPECT_NE(r.output.find("Screenshot written"), std::string::npos) << r.output;
    EXPECT_GT(DistinctColours(shot), 500u) << "the table looks blank\n" << r.output;
    std::filesystem::remove_all(data);
}

TEST(TableE2E, AnUnknownTableKindIsRefusedWithTheKnownOnes) {
    const std::string data = TempDirectory("table-kind");
    auto r = RunProgram("tavrin", {"--headless", "--single-player", "--room", "no-such-table", "--frames",
                                   "5", "--data-dir", data});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("No table kind \"no-such-table\""), std::string::npos) << r.output;
    std::filesystem::remove_all(data);
}

}  // namespace
