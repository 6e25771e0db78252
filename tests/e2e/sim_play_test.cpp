// Runs the real tavrin-sim play: every round checked, the same seed giving the same report.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "process_runner.h"

namespace {

// The report without its timing line.
std::string WithoutTiming(const std::string& output) {
    std::istringstream in(output);
    std::string line, kept;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    while (std::getline(in, line))
        if (line.rfind("rounds per second:", 0) != 0)
            kept += line + '\n';
    return kept;
}

// Each run is a process of its own, so equal reports also show that the result does not depend on
// anything that differs between processes.
TEST(SimPlay, PassesEveryCheckAndTheSameSeedGivesTheSameReport) {
    const auto first = RunProgram("tavrin-sim", {"play", "--rounds", "400", "--seed", "5", "--no-progress"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The newline keeps a count such as 4000 from matching.
    EXPECT_NE(first.output.find("rounds played: 400\n"), std::string::npos) << first.output;
    // Makes sure that the line which WithoutTiming removes is really there under this name.
    EXPECT_NE(first.output.find("rounds per second: "), std::string::npos);
    EXPECT_NE(first.output.find("result methods:"), std::string::npos);
    const auto second = RunProgram("tavrin-sim", {"play", "--rounds", "400", "--seed", "5", "--no-progress"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(WithoutTiming(first.output), WithoutTiming(second.output));

    // Without a run on another seed, a program that ignored its seed would pass the comparison
    // above.
    const auto other = RunProgram("tavrin-sim", {"play", "--rounds", "400", "--seed", "6", "--no-progress"});
    ASSERT_EQ(other.exitCode, 0) << other.output;
    EXPECT_NE(WithoutTiming(first.output), WithoutTiming(other.output));
}

TEST(SimPlay, AnUnknownTableKindIsABadInput) {
    // The output includes standard error, so the message is found whichever stream it goes to.
    const auto run = RunProgram("tavrin-sim", {"play", "--rounds", "10", "--room", "no_such_room"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("no table kind with id 'no_such_room'"), std::string::npos) << run.output;
}

}  // namespace
