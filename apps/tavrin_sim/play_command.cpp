/*
 * Puts the `play` subcommand on the command line and, once it is parsed, steps a TableSimulation
 * until the requested rounds are played or a check fails. The parsed values travel in an Options
 * object shared with the callback, and the status returned by Run leaves through the reference
 * given to Register. Progress and errors go to standard error and the report to standard output,
 * so the two can be redirected apart. A run that ends in a violation prints no report.
 */
#include "apps/tavrin_sim/play_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>

#include "apps/tavrin_sim/table_simulation.h"

void PlayCommand::Register(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<Options>();
    auto* play = app.add_subcommand("play", "Play single-player rounds with computer seats at full speed");
    play->add_option("--rounds", options->rounds, "Rounds to play")->check(CLI::PositiveNumber);
    play->add_option("--seed", options->seed, "Seed of the table's random numbers");
    play->add_option("--room", options->room, "Table kind id (default: the first one)");
    // The leading "!" makes CLI11 store false when the flag is given, so `progress` stays true
    // without it.
    play->add_flag("!--no-progress", options->progress, "Do not show progress on standard error");
    // The callback runs during parsing, after Register has returned: it shares ownership of the
    // options, while exitStatus is a reference that must outlive the parse.
    play->callback([options, &exitStatus] { exitStatus = Run(*options, std::cout, std::cerr); });
}

namespace {

class Progress {
  public:
    Progress(std::ostream& err, long long total, bool enabled)
        : _err(err), _total(total), _enabled(enabled), _terminal(isatty(STDERR_FILENO) != 0) {}

    void Update(long long done) {
        if (!_enabled)
            return;
        const auto now = std::chrono::steady_clock::now();
        const auto interval = _terminal ? std::chrono::milliseconds(100) : std::chrono::seconds(3);
        // The interval limits the output, but the call that reaches the total gets past it, so the
        // last count is shown.
        if (now - _last < interval && done < _total)
            return;
        _last = now;
        const int percent = static_cast<int>(100 * done / std::max(_total, 1LL));
        if (_terminal) {
            const int width = 40;
            // For 250 of 1000 rounds percent is 25 and filled is 10, followed by 30 spaces; the
            // constant width lets '\r' overwrite the previous bar completely.
            const int filled = percent * width / 100;
            _err << '\r' << '[' << std::string(filled, '#') << std::string(width - filled, ' ') << "] "
                 << percent << "% " << done << '/' << _total << std::flush;
            if (done >= _total)
                _err << '\n';
        } else {
            _err << "played " << done << " of " << _total << " rounds (" << percent << "%)\n" << std::flush;
        }
    }

  private:
    std::ostream& _err;
    long long _total;
    bool _enabled;
    bool _terminal;
    std::chrono::steady_clock::time_point _last{};
};

}  // namespace

int PlayCommand::Run(const Options& options, std::ostream& out, std::ostream& err) {
    TableSimulation simulation(options.seed, options.room);
    if (!simulation.Ready()) {
        err << "tavrin-sim play: " << simulation.Error() << '\n';
        return EXIT_BAD_INPUT;
    }
    Progress progress(err, options.rounds, options.progress);
    const auto started = std::chrono::steady_clock::now();
    // A step is one frame and may finish no round, so the loop counts completed rounds instead of
    // steps.
    while (simulation.RoundsPlayed() < options.rounds && !simulation.Violation()) {
        simulation.Step();
        progress.Update(simulation.RoundsPlayed());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (auto violation = simulation.Violation()) {
        err << "tavrin-sim play: round " << violation->round << " with seed " << options.seed << ": "
            << violation->what << '\n';
        return EXIT_VIOLATION;
    }
    simulation.Report(out);
    out << std::fixed << std::setprecision(0) << "rounds per second: "
        << (seconds > 0 ? static_cast<double>(simulation.RoundsPlayed()) / seconds : 0.0) << '\n';
    return 0;
}
