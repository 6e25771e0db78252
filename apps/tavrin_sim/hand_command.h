#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// `tavrin-sim hand`: the hand calculator. One hand prints "AbsolutePoints Points HandType
// Result"; two hands joined by "vs" print the first hand's CompareTo of the second; "-" reads
// such lines from standard input and answers each in order. A malformed card or line is named
// on standard error and the exit status is 2.
class HandCommand {
  public:
    static constexpr int EXIT_BAD_INPUT = 2;

    // Adds the subcommand; when it runs, its exit status goes to exitStatus.
    static void Register(CLI::App& app, int& exitStatus);

    static int Run(const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                   std::ostream& err);
};
