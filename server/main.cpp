// tavrin-server: serves the game's backend API and the stand-in social network, and offers the
// operator's admin commands on the same database.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "server/tavrin_server.h"
#include "services/asset_folder.h"
#include "services/data_directory.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/social_network.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"
#include "services/title_data.h"

namespace {

using namespace Tavrin;

int RunServer(Server::TavrinServerOptions options) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before any thread starts, so only the wait below receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    Server::TavrinServer server(std::move(options));
    server.Start();
    int received = 0;
    sigwait(&signals, &received);
    std::cerr << "tavrin-server: stopping on signal " << received << "\n";
    server.Stop();
    return 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    while (!content.empty() && std::isspace(static_cast<unsigned char>(content.back())))
        content.pop_back();
    return content;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tavrin-server: the backend, social stand-in and admin tools of Tavrin", "tavrin-server"};
    app.set_version_flag("--version", "tavrin-server " TAVRIN_VERSION);
    Server::TavrinServerOptions options;
    std::string dataDir;
    int port = 48210;
    bool quiet = false;
    app.add_option("--port", port, "TCP port to listen on (0 for any free port)")
        ->default_val(48210)
        ->check(CLI::Range(0, 65535));
    app.add_option("--bind", options.bind, "Address to listen on")->default_val("127.0.0.1");
    app.add_option("--data-dir", dataDir,
                   "Data directory (default: TAVRIN_DATA_DIR, else ~/.local/share/tavrin)");
    app.add_option("--database", options.database,
                   "SQLite file (default tavrin.db in the data directory), or postgresql://... or a libpq "
                   "connection string");
    app.add_option("--title-data", options.titleDataDir,
                   "Folder of <Key>.json defaults that seed a new database");
    app.add_option("--threads", options.threads, "Transport threads (default: one per processor)");
    app.add_flag("--quiet", quiet, "Do not log requests");
    app.add_option("--logins-per-address", options.config.attemptsPerAddress,
                   "Log-in attempts allowed per network address in five minutes")
        ->default_val(options.config.attemptsPerAddress);
    auto& limits = options.limits;
    app.add_option("--requests-per-second", limits.requestsPerSecond,
                   "Requests a second allowed on one connection, on average")
        ->default_val(limits.requestsPerSecond)
        ->check(CLI::PositiveNumber);
    app.add_option("--burst", limits.burst, "Requests allowed at once on one connection")
        ->default_val(limits.burst)
        ->check(CLI::Range(1.0, 1e9));
    app.add_option("--connections-per-address", limits.connectionsPerAddress,
                   "Open connections allowed from one network address")
        ->default_val(limits.connectionsPerAddress)
        ->check(CLI::Range(1, 1 << 20));
    app.add_option("--max-connections", limits.connections, "Open connections allowed in all")
        ->default_val(limits.connections)
        ->check(CLI::Range(1, 1 << 20));

    auto* admin = app.add_subcommand("admin", "Edit the server's database");
    admin->require_subcommand(1);
    auto* titleData = admin->add_subcommand("title-data", "Title data entries");
    titleData->require_subcommand(1);
    std::string key, file;
    auto* tdSet =
        titleData->add_subcommand("set", "Store KEY from the JSON text in FILE (checked for shape)");
    tdSet->add_option("KEY", key)->required();
    tdSet->add_option("FILE", file)->required();
    auto* tdGet = titleData->add_subcommand("get", "Print the text stored under KEY");
    tdGet->add_option("KEY", key)->required();
    auto* tdList = titleData->add_subcommand("list", "List the stored keys");
    auto* social = admin->add_subcommand("social", "The stand-in social network");
    social->require_subcommand(1);
    std::string firstName, lastName, email, password, userA, userB;
    auto* addUser = social->add_subcommand("add-user", "Create a social network user; prints its id");
    addUser->add_option("--first-name", firstName)->required();
    addUser->add_option("--last-name", lastName)->required();
    addUser->add_option("--email", email)->required();
    addUser->add_option("--password", password)->required();
    auto* addFriend = social->add_subcommand("add-friend", "Make two social network users friends");
    addFriend->add_option("USER", userA)->required();
    addFriend->add_option("FRIEND", userB)->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)
            return app.exit(error);
        std::cerr << "tavrin-server: " << error.what() << "\n\n" << app.help();
        return 2;
    }

    try {
        options.dataDir = Tavrin::Services::ResolveDataDirectory(dataDir);
        options.port = static_cast<std::uint16_t>(port);
        options.logRequests = !quiet;
        if (options.titleDataDir.empty()) {
            const std::vector<std::string> packages{"tavrin-server", "tavrin"};
            auto found = Services::AssetFolder::Find(packages, "title_data");
            if (!found) {
                std::cerr << "tavrin-server: " << Services::AssetFolder::NotFound(packages, "title_data")
                          << ", or give --title-data\n";
                return 1;
            }
            options.titleDataDir = *found;
        }
        if (!admin->parsed())
            return RunServer(std::move(options));

        std::filesystem::create_directories(options.dataDir);
        auto storage = Services::StorageFactory::Open(options.database, options.dataDir, 2);
        Services::ServerServices services(*storage, options.config, options.dataDir);
        auto& title = services.GetTitleData();
        if (!options.titleDataDir.empty())
            title.SeedFrom(options.titleDataDir);
        if (tdSet->parsed()) {
            title.Set(key, ReadFile(file));
        } else if (tdGet->parsed()) {
            auto text = title.GetOne(key);
            if (!text) {
                std::cerr << "no title data under " << key << "\n";
                return 1;
            }
            std::cout << *text << "\n";
        } else if (tdList->parsed()) {
            for (const auto& name : title.Keys())
                std::cout << name << "\n";
        } else if (addUser->parsed()) {
            std::cout << services.GetSocialNetwork().AddUser(firstName, lastName, email, password).id << "\n";
        } else if (addFriend->parsed()) {
            services.GetSocialNetwork().AddFriend(userA, userB);
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "tavrin-server: " << error.what() << "\n";
        return 1;
    }
}
