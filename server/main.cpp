// tavrin-server: serves the game's backend API and the stand-in social network, and offers the
// operator's admin commands on the same database.

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "server/server_command_line.h"
#include "server/service_notifier.h"
#include "server/tavrin_server.h"
#include "services/asset_folder.h"
#include "services/data_directory.h"
#include "services/push/push_messages.h"
#include "services/server_services.h"
#include "services/service_error.h"
#include "services/social_network.h"
#include "services/storage/sqlite/sqlite_backup.h"
#include "services/storage/sqlite/sqlite_server_lock.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"
#include "services/title_data.h"

namespace {

using namespace Tavrin;

// The SQLite file a database setting names; none for PostgreSQL.
std::optional<std::filesystem::path> SqliteFile(const Server::TavrinServerOptions& options) {
    if (Services::StorageFactory::IsPostgres(options.database))
        return std::nullopt;
    // An empty setting means tavrin.db in the data directory, so that directory must be resolved
    // before this is called.
    return options.database.empty() ? options.dataDir / "tavrin.db" : std::filesystem::path(options.database);
}

// Serves until SIGINT or SIGTERM arrives, then stops in order and returns 0. The lock is declared
// before the server, so it is taken first and released only after the server is destroyed.
int RunServer(Server::TavrinServerOptions options) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before any thread starts, so only the wait below receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Held while serving, so that "admin restore" refuses to replace the database under us.
    std::optional<Services::SqliteServerLock> served;
    if (const auto file = SqliteFile(options)) {
        // A bare name such as "game.db" has no parent, so there is no directory to create.
        if (file->has_parent_path())
            std::filesystem::create_directories(file->parent_path());
        served.emplace(*file);
    }
    // The options are moved away here, so the database file has to be worked out above.
    Server::TavrinServer server(std::move(options));
    // Readiness is reported only once Start has returned; if it throws, the report is never made.
    Server::ServiceNotifier::Ready(server.Start());
    int received = 0;
    // A signal that came during the start is still pending and is taken here at once. What follows
    // is ordinary code and not a signal handler, so it may use streams and locks.
    sigwait(&signals, &received);
    std::cerr << "tavrin-server: stopping on signal " << received << "\n";
    Server::ServiceNotifier::Stopping();
    server.Stop();
    return 0;
}

// Reads a whole file without its trailing whitespace: "{}\n" becomes "{}", while leading
// whitespace stays. A file of whitespace alone gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // The cast matters because isspace is undefined for negative values, which bytes above 127 are
    // where char is signed.
    while (!content.empty() && std::isspace(static_cast<unsigned char>(content.back())))
        content.pop_back();
    return content;
}

}  // namespace

int main(int argc, char** argv) {
    Server::ServerCommandLine line;
    // A status means that the program ends here with it; none means to go on.
    if (auto status = line.Parse(argc, argv, std::cout, std::cerr))
        return *status;
    auto& options = line.options;

    try {
        options.dataDir = Tavrin::Services::ResolveDataDirectory(line.dataDir);
        // A folder already set is kept. Otherwise one is searched for under the package names, and
        // finding none ends the program with status 1 whatever the command.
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
        if (!line.Admin())
            return RunServer(std::move(options));

        // Handled before the storage below is opened, so this process has no connection of its own
        // to the file being copied or replaced.
        if (line.Backup() || line.Restore()) {
            const auto database = SqliteFile(options);
            if (!database) {
                std::cerr << "tavrin-server: admin backup and restore copy SQLite databases; for PostgreSQL "
                             "use pg_dump and pg_restore (see server/README.md)\n";
                return 1;
            }
            if (line.Backup())
                Services::SqliteBackup::Backup(*database, line.file);
            else
                Services::SqliteBackup::Restore(line.file, *database);
            return 0;
        }
        std::filesystem::create_directories(options.dataDir);
        auto storage = Services::StorageFactory::Open(options.database, options.dataDir, 2);
        Services::ServerServices services(*storage, options.config, options.dataDir);
        auto& title = services.GetTitleData();
        // Seeding comes before the command, so a value set below is written after the seed.
        if (!options.titleDataDir.empty())
            title.SeedFrom(options.titleDataDir);
        if (line.TitleDataSet()) {
            // The file is read before Set is called, so an unreadable one throws and leaves the
            // key as it was.
            title.Set(line.key, ReadFile(line.file));
        } else if (line.TitleDataGet()) {
            auto text = title.GetOne(line.key);
            if (!text) {
                // The notice goes to stderr with status 1, so a missing key differs from an empty
                // text, which prints a blank line and returns 0.
                std::cerr << "no title data under " << line.key << "\n";
                return 1;
            }
            std::cout << *text << "\n";
        } else if (line.TitleDataList()) {
            for (const auto& name : title.Keys())
                std::cout << name << "\n";
        } else if (line.SocialAddUser()) {
            std::cout << services.GetSocialNetwork()
                             .AddUser(line.firstName, line.lastName, line.email, line.password)
                             .id
                      << "\n";
        } else if (line.SocialAddFriend()) {
            services.GetSocialNetwork().AddFriend(line.userA, line.userB);
        } else if (line.Push()) {
            // The time comes from the clock in the services' configuration.
            Services::PushMessages(*storage).Post(line.pushTitle, line.pushMessage, line.pushChannel,
                                                  services.Config().now());
        }
        return 0;
    } catch (const std::exception& error) {
        // Errors thrown by serving and by admin commands alike end here as one line and status 1.
        std::cerr << "tavrin-server: " << error.what() << "\n";
        return 1;
    }
}
