/*
 * Turns the command line into ClientOptions with CLI11, then checks what the parser alone does
 * not. Most values are bound directly to fields of the options; the frame count and the seed pass
 * through locals first, because their fields are optional and must stay empty when not given.
 * After parsing come the checks on single values and then those on options that exclude or need
 * one another. The first problem found is printed to stderr and ends the run with code 2.
 */
#include "apps/tavrin/client_options.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include <iostream>
#include "platform/net/url.h"

// The parser writes into options as it goes, so they may be partly filled when an exit code comes
// back; use them only when nothing is returned.
std::optional<int> ParseClientOptions(int argc, char** argv, ClientOptions& options) {
    CLI::App app{"Tavrin: a card game of the twenty-one family.", "tavrin"};
    app.set_version_flag("--version", "tavrin " TAVRIN_VERSION);
    // Taken as text so that the strict check after parsing can refuse zero, negative numbers and
    // trailing characters with one message of its own.
    std::string frames;
    unsigned long long seed = 0;
    app.add_flag("--headless", options.headless, "Run without a window or renderer");
    app.add_option("--frames", frames, "Quit after N frames")->type_name("N");
    app.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame before quitting")
        ->type_name("FILE");
    app.add_option("--data-dir", options.dataDir,
                   "Where preferences live (default: $TAVRIN_DATA_DIR, else $XDG_DATA_HOME/tavrin, "
                   "else ~/.local/share/tavrin)")
        ->type_name("DIR");
    app.add_flag("--fixed-step", options.fixedStep,
                 "Advance the game clock by exactly 1/60 s per frame, without waiting for real time");
    app.add_flag("--single-player", options.singlePlayer, "Open the single-player table at start-up");
    // The option's handle is kept to ask later whether it was given, which the string alone cannot
    // tell from an empty argument.
    auto* roomOption =
        app.add_option("--room", options.room, "The table kind for --single-player (default: the first)")
            ->type_name("ID");
    app.add_flag("--autoplay", options.autoplay, "Let the computer routine play the local seat");
    app.add_option("--server", options.server,
                   "The tavrin-server to use, such as https://cards.example.org (default: the one on "
                   "127.0.0.1 at --embedded-port, started in this process when none answers there)")
        ->type_name("URL");
    // The handle is needed because embeddedPort holds a default: its value does not show whether
    // the player chose it.
    auto* embeddedPortOption =
        app.add_option(
               "--embedded-port", options.embeddedPort,
               "The port of the game's own server on 127.0.0.1, used or started there without --server "
               "(1 to 65535, default: 48210)")
            ->type_name("N")
            ->check(CLI::Range(1, 65535).description(""));
    app.add_flag("--insecure", options.insecure,
                 "Allow passwords over plain http to a server outside this machine (put TLS in front of a "
                 "remote server instead)");
    app.add_flag("--debug", options.debug,
                 "Turn on the debugging keys (S counts chips as moved, U cycles the chat status, M sends a "
                 "test invitation) and the preference wipe in Settings");
    app.add_option("--tour", options.tour,
                   "Open every panel in turn with sample data, write one PNG per panel into DIR, and quit")
        ->type_name("DIR");
    // Names must match exactly, capitals included: "italian" is a parse error and exits with 2.
    app.add_option("--language", options.language,
                   "Show the game in this language from now on (English, Italian, Japanese, Chinese; also in "
                   "Settings)")
        ->check(CLI::IsMember({"English", "Italian", "Japanese", "Chinese"}))
        ->type_name("NAME");
    auto* seedOption =
        app.add_option("--seed", seed, "Seed the random numbers (for repeatable runs)")->type_name("S");
    app.footer(
        "Keys: Escape closes the panel on top (at the home screen it asks before quitting; at a table it "
        "asks before leaving); C saves a screenshot.\n"
        "Environment: SDL_VIDEODRIVER=offscreen (or dummy) runs with no display; TAVRIN_DATA_DIR sets the "
        "data "
        "directory.");
    // CLI11 reports --help and --version by throwing. Both types derive from ParseError, so they
    // must be caught before it, or asking for help would end as an error with code 2. For them,
    // app.exit prints the text and returns 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "tavrin: " << e.what() << "\n\n" << app.help();
        return 2;
    }
    if (!frames.empty()) {
        long value = 0;
        // from_chars stops at the first character that does not fit, so the end is compared too:
        // "12x" yields 12 but leaves "x" over and is refused. A number too large for long sets the
        // error instead.
        auto [end, error] = std::from_chars(frames.data(), frames.data() + frames.size(), value);
        if (error != std::errc() || end != frames.data() + frames.size() || value <= 0) {
            std::cerr << "tavrin: --frames needs a whole number of frames above 0, not '" << frames << "'\n";
            return 2;
        }
        options.frames = value;
    }
    // Copied only when the option was given, so --seed 0 is a real seed and differs from no seed,
    // for which RunClient uses the clock.
    if (*seedOption)
        options.seed = seed;
    if (!options.server.empty()) {
        auto url = Url::Parse(options.server);
        if (!url || url->target != "/") {
            std::cerr << "tavrin: --server needs an http or https address such as http://host:48210, not '"
                      << options.server << "'\n";
            return 2;
        }
    }
    // This tests that the option was given, not its value, so even --embedded-port 48210, the
    // default, conflicts with --server.
    if (*embeddedPortOption && !options.server.empty()) {
        std::cerr
            << "tavrin: --embedded-port sets the port of the game's own server, which --server replaces; "
               "use one of them\n";
        return 2;
    }
    // RunClient reads the room only for single play, so without this check the choice would be
    // dropped silently.
    if (*roomOption && !options.singlePlayer) {
        std::cerr << "tavrin: --room chooses the table kind of --single-player; add --single-player\n";
        return 2;
    }
    return std::nullopt;
}
