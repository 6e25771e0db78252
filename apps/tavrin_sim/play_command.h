#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

// `tavrin-sim play --rounds N --seed S [--room ID]`: N single-player rounds on a headless
// table at full speed, every seat (the local one too) played by the computer controller. After
// each round it checks that chips only moved between the banker and the players, that no
// balance went below 0 and that the round completed once; a violation is printed with the round
// and the seed and the exit status is 1. The same seed prints the same report, apart from the
// timing line.
class PlayCommand {
  public:
    static constexpr int EXIT_VIOLATION = 1;
    static constexpr int EXIT_BAD_INPUT = 2;

    struct Options {
        long long rounds = 1000;
        std::uint64_t seed = 1;
        std::string room;  // empty: the first table kind
        bool progress = true;
    };

    static void Register(CLI::App& app, int& exitStatus);
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};
