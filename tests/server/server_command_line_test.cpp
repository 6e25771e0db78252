// tavrin-server's settings: flags, the configuration file and TAVRIN_SERVER_* variables, and
// the refusals that stop start-up.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "server/server_command_line.h"

namespace {

using Tavrin::Server::ServerCommandLine;

// Gives each test a directory for its configuration files and clears the environment variables it
// set through Env.
class ServerCommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart; tests within one process
        // take turns and remove the directory after themselves.
        _dir = std::filesystem::temp_directory_path() / ("tavrin-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a variable left set would reach the
        // next test's parser.
        for (const auto& name : _set)
            ::unsetenv(name.c_str());
        std::filesystem::remove_all(_dir);
    }

    std::string File(const std::string& name, const std::string& text) {
        const auto path = (_dir / name).string();
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    void Env(const std::string& name, const std::string& value) {
        ::setenv(name.c_str(), value.c_str(), 1);
        _set.push_back(name);
    }
    // Parses with the given default configuration file; the exit status, if it stops.
    std::optional<int> Parse(ServerCommandLine& line, std::vector<std::string> args) {
        // The program's name takes the first place, as in a real argv. It goes in before the
        // pointers are gathered, since they point into these strings and an insertion would
        // invalidate them.
        args.insert(args.begin(), "tavrin-server");
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        return line.Parse(static_cast<int>(argv.size()), argv.data(), out, err);
    }
    std::string Missing() const { return (_dir / "absent.toml").string(); }

    // Each Parse in a test writes to these same streams, so clear them before checking what a
    // later call printed.
    std::ostringstream out, err;

  private:
    std::filesystem::path _dir;
    std::vector<std::string> _set;
};

TEST_F(ServerCommandLineTest, FlagsWinOverTheFileWhichWinsOverTheEnvironment) {
    const auto config = File("server.toml",
                             "port = 5000\nbind = \"0.0.0.0\"\ndatabase = \"from-file.db\"\nquiet = true\n"
                             "requests-per-second = 7.5\n");
    // The port is set in all three places and the flag's 7000 wins over 5000 and 6000. The
    // database is in the file and here, so the file wins; threads and the data directory are only
    // here and come through.
    Env("TAVRIN_SERVER_PORT", "6000");
    Env("TAVRIN_SERVER_DATABASE", "from-env.db");
    Env("TAVRIN_SERVER_THREADS", "3");
    Env("TAVRIN_SERVER_DATA_DIR", "/srv/tavrin");
    ServerCommandLine line(config);
    // No exit status means that parsing did not stop and start-up may go on.
    ASSERT_EQ(Parse(line, {"--port", "7000"}), std::nullopt) << err.str();
    EXPECT_EQ(line.options.port, 7000);
    EXPECT_EQ(line.options.bind, "0.0.0.0");
    EXPECT_EQ(line.options.database, "from-file.db");
    // The file's quiet = true arrives inverted, as request logging switched off.
    EXPECT_FALSE(line.options.logRequests);
    EXPECT_DOUBLE_EQ(line.options.limits.requestsPerSecond, 7.5);
    EXPECT_EQ(line.options.threads, 3);
    EXPECT_EQ(line.dataDir, "/srv/tavrin");
}

TEST_F(ServerCommandLineTest, TheDefaultFileIsReadOnlyWhenItExistsAndConfigNamesAnother) {
    ServerCommandLine none(Missing());
    // An absent default file is no error, and the built-in port and loopback address stand.
    ASSERT_EQ(Parse(none, {}), std::nullopt) << err.str();
    EXPECT_EQ(none.options.port, 48210);
    EXPECT_EQ(none.options.bind, "127.0.0.1");

    const auto other = File("other.toml", "port = 4100\n");
    ServerCommandLine named(File("default.toml", "port = 4000\n"));
    ASSERT_EQ(Parse(named, {"--config", other}), std::nullopt) << err.str();
    EXPECT_EQ(named.options.port, 4100);
}

TEST_F(ServerCommandLineTest, AnUnknownKeyOrABadValueStopsStartUpNamingIt) {
    struct Case {
        const char* file;
        const char* named;
    };
    // In turn: a misspelt key, a port above 65535, text for a number, a zero that is refused, and
    // a table where none is known.
    const Case cases[] = {
        {"prot = 5000\n", "prot"}, {"port = 70000\n", "port"},       {"port = \"many\"\n", "port"},
        {"burst = 0\n", "burst"},  {"[rooms]\nsize = 3\n", "rooms"},
    };
    for (const auto& c : cases) {
        ServerCommandLine line(File("bad.toml", c.file));
        out.str("");
        // Without this a name printed for an earlier case could satisfy the search: two cases in a
        // row look for "port".
        err.str("");
        EXPECT_EQ(Parse(line, {}), 2) << c.file;
        EXPECT_NE(err.str().find(c.named), std::string::npos) << c.file << "\n" << err.str();
    }

    ServerCommandLine missing(Missing());
    // Unlike the default file, one named with --config must exist.
    EXPECT_EQ(Parse(missing, {"--config", Missing()}), 2);
    EXPECT_NE(err.str().find("absent.toml"), std::string::npos) << err.str();

    // Set only now, so that it cannot cause the refusals checked above. The error names the
    // matching flag, not the variable.
    Env("TAVRIN_SERVER_MAX_CONNECTIONS", "none");
    ServerCommandLine badEnv(Missing());
    err.str("");
    EXPECT_EQ(Parse(badEnv, {}), 2);
    EXPECT_NE(err.str().find("--max-connections"), std::string::npos) << err.str();
}

}  // namespace
