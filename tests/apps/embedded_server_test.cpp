/*
 * Checks that the embedded server survives a port that is taken at start: the first attempt fails
 * and is logged, and once the port is free a background retry succeeds. The log lines are the
 * evidence for each stage.
 */
#include "apps/tavrin/embedded_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

using boost::asio::ip::tcp;
using ::testing::HasSubstr;

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

TEST(EmbeddedServerTest, APortHeldAtStartIsTriedAgainInTheBackgroundUntilTheServerStarts) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tavrin-embedded-" + std::to_string(std::random_device{}()));
    {
        // Another program listens on the port (and never answers) while the game starts.
        boost::asio::io_context context;
        // Port 0 lets the system pick a free port, which this acceptor then occupies; the server
        // is given the same number.
        auto holder = std::make_unique<tcp::acceptor>(
            context, tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        const auto port = holder->local_endpoint().port();
        EmbeddedServer server(dir, port);
        server.Start();
        server.WaitReady();
        std::string log = Joined(server.TakeLog());
        EXPECT_THAT(log, HasSubstr("could not start"));
        EXPECT_THAT(log, HasSubstr("trying again in the background"));

        holder.reset();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // New lines are appended to those already taken, so the search covers the whole log. The
        // time limit turns a retry that never succeeds into a failed check.
        while (log.find("Started the game's server") == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            log += Joined(server.TakeLog());
        }
        EXPECT_THAT(log, HasSubstr("Started the game's server at " + server.Url()));
        EXPECT_TRUE(std::filesystem::exists(dir / "tavrin.db"));
    }
    // Runs after the inner block has destroyed the server, which kept its database in this folder.
    std::filesystem::remove_all(dir);
}

}  // namespace
