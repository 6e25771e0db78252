// tavrin-sim: headless tools on the game's rules, one subcommand per file.

#include <CLI/CLI.hpp>
#include <iostream>

#include "apps/tavrin_sim/hand_command.h"
#include "apps/tavrin_sim/play_command.h"

int main(int argc, char** argv) {
    CLI::App app{"Headless tools on Tavrin's rules", "tavrin-sim"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "tavrin-sim " TAVRIN_VERSION);
    int exitStatus = 0;
    HandCommand::Register(app, exitStatus);
    PlayCommand::Register(app, exitStatus);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version are successes; every other parse error is a usage error.
        if (error.get_exit_code() == 0)
            return app.exit(error);
        std::cerr << "tavrin-sim: " << error.what() << "\n\n" << app.help();
        return HandCommand::EXIT_BAD_INPUT;
    }
    return exitStatus;
}
