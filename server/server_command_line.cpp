/*
 * Declares the server's options and its admin commands with CLI11, then parses them into the
 * fields the rest of the program reads. The constructor binds each option to a field, so a
 * successful parse fills most of them directly. Three values go through private members first, and
 * Parse converts those at the end. Because CLI11 keeps references to the bound fields, the object
 * must stay at its address from construction until Parse is done.
 */
#include "server/server_command_line.h"

#include <cctype>
#include <ostream>

namespace Tavrin::Server {

namespace {

// "--logins-per-address" is also TAVRIN_SERVER_LOGINS_PER_ADDRESS in the environment.
CLI::Option* WithEnvironment(CLI::Option* option) {
    // The name must begin with two dashes, which substr(2) drops: "--port" becomes
    // TAVRIN_SERVER_PORT. The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    std::string name = "TAVRIN_SERVER_";
    for (char c : option->get_name().substr(2))
        name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return option->envname(name);
}

}  // namespace

ServerCommandLine::ServerCommandLine(std::string defaultConfig) {
    auto& app = _app;
    // The two literals are joined at compile time, so TAVRIN_VERSION has to be a string literal.
    app.set_version_flag("--version", "tavrin-server " TAVRIN_VERSION);
    // Set before the subcommands are added, which copy it.
    app.allow_config_extras(CLI::config_extras_mode::error);
    // CLI11 reads the file before the environment, so the file's name is a flag only.
    app.set_config("--config", std::move(defaultConfig),
                   "TOML file of settings, keys named as the options without their dashes (default: "
                   "/etc/tavrin/server.toml when it exists)")
        ->type_name("FILE");
    // Bound to _port and not to options.port; the range check is what lets Parse narrow it to 16
    // bits without loss.
    WithEnvironment(app.add_option("--port", _port, "TCP port to listen on (0 for any free port)")
                        ->default_val(48210)
                        ->check(CLI::Range(0, 65535)));
    // The default is the loopback address, so other machines can connect only when another address
    // is given.
    WithEnvironment(app.add_option("--bind", options.bind, "Address to listen on")->default_val("127.0.0.1"));
    // No default is set here: without the option dataDir keeps the value it had, and the fallback
    // in the help text is left to whoever reads it.
    WithEnvironment(app.add_option("--data-dir", dataDir,
                                   "Data directory (default: TAVRIN_DATA_DIR, else ~/.local/share/tavrin)"));
    WithEnvironment(
        app.add_option("--database", options.database,
                       "SQLite file (default tavrin.db in the data directory), or postgresql://... "
                       "or a libpq connection string"));
    WithEnvironment(app.add_option("--title-data", options.titleDataDir,
                                   "Folder of <Key>.json defaults that seed a new database"));
    WithEnvironment(
        app.add_option("--threads", options.threads, "Transport threads (default: one per processor)")
            ->check(CLI::Range(0, 1024)));
    WithEnvironment(
        app.add_option("--database-threads", options.databaseThreads,
                       "Requests that may use the database at once, each on a connection of its own "
                       "(default: four a processor, 16 to 64, over PostgreSQL; two a processor, at least 16, "
                       "over SQLite)")
            ->check(CLI::Range(0, 1024)));
    WithEnvironment(app.add_flag("--quiet", _quiet, "Do not log requests"));
    // Passing the field's own value as the default keeps the number in one place, its struct, and
    // shows it in the help. The limits below do the same.
    WithEnvironment(app.add_option("--logins-per-address", options.config.attemptsPerAddress,
                                   "Log-in attempts allowed per network address in five minutes")
                        ->default_val(options.config.attemptsPerAddress));
    auto& limits = options.limits;
    WithEnvironment(app.add_option("--requests-per-second", limits.requestsPerSecond,
                                   "Requests a second allowed on one connection, on average")
                        ->default_val(limits.requestsPerSecond)
                        ->check(CLI::PositiveNumber));
    // The lower bound of 1.0 keeps the allowance at one whole request or more.
    WithEnvironment(app.add_option("--burst", limits.burst, "Requests allowed at once on one connection")
                        ->default_val(limits.burst)
                        ->check(CLI::Range(1.0, 1e9)));
    WithEnvironment(
        app.add_option("--requests-per-second-per-address", limits.addressRequestsPerSecond,
                       "Requests a second allowed from one network address, all its connections together")
            ->default_val(limits.addressRequestsPerSecond)
            ->check(CLI::PositiveNumber));
    WithEnvironment(app.add_option("--burst-per-address", limits.addressBurst,
                                   "Requests allowed at once from one network address")
                        ->default_val(limits.addressBurst)
                        ->check(CLI::Range(1.0, 1e9)));
    // Zero is rejected, so it cannot be used to mean unlimited; the upper bound is 1048576.
    WithEnvironment(app.add_option("--connections-per-address", limits.connectionsPerAddress,
                                   "Open connections allowed from one network address")
                        ->default_val(limits.connectionsPerAddress)
                        ->check(CLI::Range(1, 1 << 20)));
    WithEnvironment(app.add_option("--max-connections", limits.connections, "Open connections allowed in all")
                        ->default_val(limits.connections)
                        ->check(CLI::Range(1, 1 << 20)));

    // The outer relay holds the endpoint's settings (threads, connections, ping timeout); the
    // inner relay.relay is the RelayConfig that RoomsEndpoint copies for each node.
    auto& relay = options.relay;
    // 0 is accepted and makes RoomsEndpoint start one thread per processor, or one if the
    // processor count is unknown.
    WithEnvironment(app.add_option("--relay-threads", relay.threads,
                                   "Room relay threads at /rooms (default: one per processor)")
                        ->check(CLI::Range(0, 1024)));
    // A client over this limit still gets its handshake answered, then a "disconnected" event with
    // the reason TooManyConnections, and is closed.
    WithEnvironment(app.add_option("--relay-connections-per-address", relay.connectionsPerAddress,
                                   "Room relay connections allowed from one network address")
                        ->default_val(relay.connectionsPerAddress)
                        ->check(CLI::Range(1, 1 << 20)));
    // Counted across nodes, not per node: RoomsEndpoint builds one RoomQuota from this value and
    // shares it among them.
    WithEnvironment(app.add_option("--relay-rooms-per-player", relay.relay.maxRoomsPerPlayer,
                                   "Live rooms one player may have made")
                        ->default_val(relay.relay.maxRoomsPerPlayer)
                        ->check(CLI::Range(1, 1 << 20)));
    // The socket reads frames up to twice this plus 1024 bytes, so that the relay can answer a
    // moderately long one with its reason. A limit of 1024 thus reads up to 3072 bytes.
    WithEnvironment(app.add_option("--relay-message-bytes", relay.relay.maxMessageBytes,
                                   "Largest room relay message, in bytes")
                        ->default_val(relay.relay.maxMessageBytes)
                        ->check(CLI::Range(1024, 16 << 20)));
    WithEnvironment(app.add_option("--relay-messages-per-second", relay.relay.messagesPerSecond,
                                   "Room relay messages a second allowed from one client, on average")
                        ->default_val(relay.relay.messagesPerSecond)
                        ->check(CLI::PositiveNumber));
    WithEnvironment(app.add_option("--relay-message-burst", relay.relay.messageBurst,
                                   "Room relay messages allowed at once from one client")
                        ->default_val(relay.relay.messageBurst)
                        ->check(CLI::Range(1.0, 1e9)));
    WithEnvironment(app.add_option("--relay-room-property-bytes", relay.relay.maxRoomPropertyBytes,
                                   "Room properties of one room, in bytes as sent")
                        ->default_val(relay.relay.maxRoomPropertyBytes)
                        ->check(CLI::Range(256, 16 << 20)));
    // Held as a plain number of milliseconds and turned into a chrono duration in Parse. At the
    // minimum of 200 an idle client is pinged after 100 ms.
    WithEnvironment(app.add_option("--relay-ping-timeout-ms", _relayPingTimeoutMs,
                                   "A room relay client silent this long is dropped (pinged after half)")
                        ->default_val(_relayPingTimeoutMs)
                        ->check(CLI::Range(200, 600000)));

    // Optional at the top level, so a command line without it parses too. Once given, each level
    // asks for exactly one subcommand. These options do not go through WithEnvironment and so have
    // no environment variable.
    _admin = app.add_subcommand("admin", "Edit the server's database");
    _admin->require_subcommand(1);
    auto* titleData = _admin->add_subcommand("title-data", "Title data entries");
    titleData->require_subcommand(1);
    // The pointer is kept because the fields alone cannot tell which command was given: set,
    // backup and restore all fill file, and set and get both fill key. Sharing them works as one
    // command runs at a time.
    _titleDataSet =
        titleData->add_subcommand("set", "Store KEY from the JSON text in FILE (checked for shape)");
    _titleDataSet->add_option("KEY", key)->required();
    _titleDataSet->add_option("FILE", file)->required();
    _titleDataGet = titleData->add_subcommand("get", "Print the text stored under KEY");
    _titleDataGet->add_option("KEY", key)->required();
    _titleDataList = titleData->add_subcommand("list", "List the stored keys");
    auto* social = _admin->add_subcommand("social", "The stand-in social network");
    social->require_subcommand(1);
    _addUser = social->add_subcommand("add-user", "Create a social network user; prints its id");
    _addUser->add_option("--first-name", firstName)->required();
    _addUser->add_option("--last-name", lastName)->required();
    _addUser->add_option("--email", email)->required();
    _addUser->add_option("--password", password)->required();
    _addFriend = social->add_subcommand("add-friend", "Make two social network users friends");
    _addFriend->add_option("USER", userA)->required();
    _addFriend->add_option("FRIEND", userB)->required();
    _backup = _admin->add_subcommand(
        "backup", "Write a consistent copy of the SQLite database to FILE, also while the server runs");
    _backup->add_option("FILE", file)->required();
    _restore = _admin->add_subcommand(
        "restore", "Replace the SQLite database with the backup in FILE (refused while a server runs on it)");
    _restore->add_option("FILE", file)->required();
    // Title and message are required; without --channel, pushChannel keeps its initial value.
    _push = _admin->add_subcommand(
        "push", "Send a notification to every device, now to those connected and within a day to the others");
    _push->add_option("--title", pushTitle, "The notification's title")->required();
    _push->add_option("--message", pushMessage, "The notification's text")->required();
    _push->add_option("--channel", pushChannel,
                      "The local channel to post it on (default: the important one)");
}

// Returns nothing when the program should go on, and otherwise the exit code to end with: 0 after
// help or version, 2 after a bad command line or settings file.
std::optional<int> ServerCommandLine::Parse(int argc, const char* const* argv, std::ostream& out,
                                            std::ostream& err) {
    try {
        _app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version as exceptions too, with exit code 0; exit prints
        // their text to out.
        if (error.get_exit_code() == 0)
            return _app.exit(error, out, err);
        std::string message = error.what();
        // CLI11 words an unknown key as a parser's failure; say which file holds it.
        const std::string extras = "INI was not able to parse ";
        // rfind with position 0 tests for a prefix. An unknown key prot in server.toml becomes
        // "unknown key 'prot' in server.toml"; if the wording differs, CLI11's own message is
        // shown unchanged.
        if (dynamic_cast<const CLI::ConfigError*>(&error) && message.rfind(extras, 0) == 0)
            message = "unknown key '" + message.substr(extras.size()) + "' in " +
                      _app.get_config_ptr()->as<std::string>();
        err << "tavrin-server: " << message << "\n\n" << _app.help();
        return 2;
    }
    // Reached only after a successful parse, so after an early return these three fields have not
    // been updated.
    options.port = static_cast<std::uint16_t>(_port);
    options.logRequests = !_quiet;
    options.relay.pingTimeout = std::chrono::milliseconds(_relayPingTimeoutMs);
    return std::nullopt;
}

}  // namespace Tavrin::Server
