// tavrin-sim: headless tools on the game's rules, one subcommand per file.

#include <CLI/CLI.hpp>

#include "apps/tavrin_sim/hand_command.h"
#include "apps/tavrin_sim/play_command.h"

int main(int argc, char** argv) {
    CLI::App app{"Headless tools on Tavrin's rules"};
    app.require_subcommand(1);
    int exitStatus = 0;
    HandCommand::Register(app, exitStatus);
    PlayCommand::Register(app, exitStatus);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        // Help and version are successes; every other parse error is a usage error.
        return status == 0 ? 0 : HandCommand::EXIT_BAD_INPUT;
    }
    return exitStatus;
}
