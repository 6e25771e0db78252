#pragma once
// The command line of tavrin-server, owned by its main: the server's settings from flags, from
// TAVRIN_SERVER_* environment variables and from a TOML configuration file (--config, by default
// /etc/tavrin/server.toml when it exists), flags first, then the file, then the environment, as
// CLI11 orders them; and the admin subcommands with their arguments.

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>

#include "server/tavrin_server.h"

namespace Tavrin::Server {

class ServerCommandLine {
  public:
    static constexpr const char* DEFAULT_CONFIG = "/etc/tavrin/server.toml";

    explicit ServerCommandLine(std::string defaultConfig = DEFAULT_CONFIG);

    // Reads the command line, the environment and the configuration file into the fields below.
    // Returns the exit status to stop with (0 after --help or --version, 2 for an unknown
    // option or key, a bad value or an unreadable file, with the key named), or nothing to go on.
    std::optional<int> Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

    TavrinServerOptions options;
    std::string dataDir;  // as given; resolved by ResolveDataDirectory

    // The admin command chosen, if any, and its arguments.
    bool Admin() const { return _admin->parsed(); }
    bool TitleDataSet() const { return _titleDataSet->parsed(); }
    bool TitleDataGet() const { return _titleDataGet->parsed(); }
    bool TitleDataList() const { return _titleDataList->parsed(); }
    bool SocialAddUser() const { return _addUser->parsed(); }
    bool SocialAddFriend() const { return _addFriend->parsed(); }
    bool Backup() const { return _backup->parsed(); }
    bool Restore() const { return _restore->parsed(); }
    bool Push() const { return _push->parsed(); }
    std::string key, file;
    std::string firstName, lastName, email, password, userA, userB;
    std::string pushTitle, pushMessage, pushChannel;

  private:
    CLI::App _app{"tavrin-server: the backend, social stand-in and admin tools of Tavrin", "tavrin-server"};
    int _port = 48210;
    bool _quiet = false;
    int _relayPingTimeoutMs = 6000;
    CLI::App* _admin = nullptr;
    CLI::App* _titleDataSet = nullptr;
    CLI::App* _titleDataGet = nullptr;
    CLI::App* _titleDataList = nullptr;
    CLI::App* _addUser = nullptr;
    CLI::App* _addFriend = nullptr;
    CLI::App* _backup = nullptr;
    CLI::App* _restore = nullptr;
    CLI::App* _push = nullptr;
};

}  // namespace Tavrin::Server
