// Every installed program answers --version and stops at an unknown option with its usage.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/process_runner.h"

namespace {

// Both tests walk this list, so a name added here gets both checks. A program that needs a
// subcommand before its options also needs its own arguments in the second test.
const char* const PROGRAMS[] = {"tavrin", "tavrin-server", "tavrin-sim"};

TEST(CommandLine, EveryProgramPrintsItsVersion) {
    for (const char* program : PROGRAMS) {
        auto run = RunProgram(program, {"--version"});
        EXPECT_EQ(run.exitCode, 0) << program << "\n" << run.output;
        // TAVRIN_VERSION has to be a string literal, as it is joined to its neighbours at compile
        // time. The comparison is exact and the output includes standard error, so one extra log
        // line fails it.
        EXPECT_EQ(run.output, std::string(program) + " " TAVRIN_VERSION "\n") << program;
    }
}

TEST(CommandLine, AnUnknownOptionStopsWithTheUsage) {
    for (const char* program : PROGRAMS) {
        // tavrin-sim asks for its subcommand first.
        auto run = RunProgram(program, program == std::string("tavrin-sim")
                                           ? std::vector<std::string>{"play", "--verison"}
                                           : std::vector<std::string>{"--verison"});
        EXPECT_EQ(run.exitCode, 2) << program << "\n" << run.output;
        // The misspelled option has to be quoted back, so a bare usage text is not enough.
        EXPECT_NE(run.output.find("--verison"), std::string::npos) << program << "\n" << run.output;
        EXPECT_NE(run.output.find("Usage: "), std::string::npos) << program << "\n" << run.output;
    }
}

}  // namespace
