// tavrin-bots: headless game clients at online tables that check that they all agree.

#include <CLI/CLI.hpp>
#include <iostream>

#include "apps/tavrin_bots/bot_run.h"

int main(int argc, char** argv) {
    CLI::App app{"Headless game clients that play at online tables and check that every client agrees",
                 "tavrin-bots"};
    app.set_version_flag("--version", "tavrin-bots " TAVRIN_VERSION);
    BotOptions options;
    app.add_option("--server", options.server, "The server to play on (http(s)://HOST:PORT)");
    app.add_flag("--in-process", options.inProcess, "Play over a room relay inside this process instead");
    app.add_option("--clients", options.clients, "How many clients")->check(CLI::Range(1, 500));
    app.add_option("--rounds", options.rounds, "Rounds every table plays")->check(CLI::Range(1, 100000));
    app.add_option("--room", options.room, "The table kind's id");
    app.add_option("--seed", options.seed, "Seed of every client's random numbers");
    app.add_option("--kill-every", options.killEvery, "Drop a random client every K rounds")
        ->check(CLI::Range(0, 100000));
    app.add_option("--time-scale", options.timeScale,
                   "On a server, game seconds per real second (shorter rounds, more messages a second)")
        ->check(CLI::Range(0.1, 50.0));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)
            return app.exit(error);
        std::cerr << "tavrin-bots: " << error.what() << "\n\n" << app.help();
        return 2;
    }
    if (options.inProcess == !options.server.empty()) {
        std::cerr << "tavrin-bots: give either --server URL or --in-process\n\n" << app.help();
        return 2;
    }
    BotRun run(options);
    return run.Run(std::cout);
}
