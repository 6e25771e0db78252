// Load program for tavrin-server: fills a database with a million ranked players, then drives a
// server over HTTP with keep-alive connections and prints, for each number of connections, device
// log-ins per second and the 50th and 99th percentile latency of the top-100 leaderboard read.
// The server runs in process, or is a tavrin-server of its own (--port) so that the two can be
// pinned to separate processors; scripts/bench-server does that.
//
//   tavrin-server-load [--database CONNINFO] [--players N] [--connections 1,8,32,64] [--seconds S]
//   tavrin-server-load --seed-only --data-dir DIR [--database CONNINFO] [--players N]
//   tavrin-server-load --port P [--label NAME] [--connections ...] [--seconds S]

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <climits>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "server/tavrin_server.h"
#include "services/server_services.h"
#include "services/storage/storage.h"
#include "services/storage/storage_factory.h"
#include "services/storage/storage_transaction.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// One keep-alive connection.
class Connection {
  public:
    explicit Connection(std::uint16_t port) : _stream(_io) {
        _stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        _stream.socket().set_option(tcp::no_delay(true));
    }
    std::pair<int, std::string> Send(http::verb verb, const std::string& target, const std::string& body,
                                     const std::string& ticket) {
        http::request<http::string_body> request(verb, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        if (!ticket.empty())
            request.set(http::field::authorization, "Bearer " + ticket);
        request.body() = body;
        request.prepare_payload();
        http::write(_stream, request);
        http::response<http::string_body> response;
        http::read(_stream, _buffer, response);
        return {static_cast<int>(response.result_int()), std::move(response.body())};
    }

  private:
    net::io_context _io;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
};

void Seed(Tavrin::Services::Storage& storage, std::int64_t players) {
    const std::int64_t chunk = 50000;
    for (std::int64_t first = 1; first <= players; first += chunk) {
        std::int64_t last = std::min(players, first + chunk - 1);
        storage.Write([&](Tavrin::Services::StorageTransaction& tx) {
            const std::string series =
                "WITH RECURSIVE seq(n) AS (SELECT CAST(? AS BIGINT) UNION ALL SELECT n + 1 FROM seq WHERE n "
                "< ?) ";
            tx.Execute(
                series +
                    "INSERT INTO players (player_id, display_name, avatar_url, created_at, last_login) "
                    "SELECT 'B' || n, 'Bot ' || n, 'local/1', 0, 0 FROM seq",
                {first, last});
            // Values repeat, so the board has ties like a real one.
            tx.Execute(series +
                           "INSERT INTO player_statistics (player_id, name, value, updated_at) "
                           "SELECT 'B' || n, 'Coins', (n * 7919) % 200003, n FROM seq",
                       {first, last});
        });
    }
    storage.Write([](Tavrin::Services::StorageTransaction& tx) { tx.Execute("ANALYZE"); });
}

double Percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

template <class F>
std::vector<double> Drive(int connections, double seconds, F&& request) {
    std::vector<std::vector<double>> latencies(connections);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            auto state = request.Prepare(c);
            while (!go)
                std::this_thread::yield();
            for (int i = 0; Clock::now() < deadline; ++i) {
                auto start = Clock::now();
                request.Run(state, c, i);
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();
    std::vector<double> all;
    for (auto& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

struct DeviceLogIn {
    std::uint16_t port;
    std::string run;
    struct State {
        std::unique_ptr<Connection> connection;
    };
    State Prepare(int) { return {std::make_unique<Connection>(port)}; }
    void Run(State& state, int c, int i) {
        auto body =
            nlohmann::json{{"deviceId", "load-" + run + "-" + std::to_string(c) + "-" + std::to_string(i)}};
        if (state.connection->Send(http::verb::post, "/api/auth/device", body.dump(), "").first != 200)
            throw std::runtime_error("device log-in failed");
    }
};

// The reads are driven without a thread per connection: a few event loops each keep their share
// of the connections busy, so that at 64 connections the latency measured is the server's and not
// the load program's threads waiting for a processor.
class AsyncReader : public std::enable_shared_from_this<AsyncReader> {
  public:
    AsyncReader(net::io_context& io, std::uint16_t port, const std::string& path, const std::string& ticket,
                Clock::time_point deadline, std::vector<double>& latencies)
        : _stream(io), _deadline(deadline), _latencies(latencies) {
        _stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        _stream.socket().set_option(tcp::no_delay(true));
        _request = {http::verb::get, path, 11};
        _request.set(http::field::host, "127.0.0.1");
        _request.set(http::field::authorization, "Bearer " + ticket);
        _request.keep_alive(true);
    }
    void Next() {
        if (Clock::now() >= _deadline)
            return;
        _started = Clock::now();
        http::async_write(_stream, _request, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec)
                throw std::runtime_error("write failed: " + ec.message());
            self->_response = {};
            http::async_read(
                self->_stream, self->_buffer, self->_response, [self](beast::error_code ec, std::size_t) {
                    if (ec || self->_response.result_int() != 200)
                        throw std::runtime_error("read failed");
                    self->_latencies.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - self->_started).count());
                    self->Next();
                });
        });
    }

  private:
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    http::request<http::empty_body> _request;
    http::response<http::string_body> _response;
    Clock::time_point _deadline, _started;
    std::vector<double>& _latencies;
};

std::vector<double> DriveReads(std::uint16_t port, const std::string& path,
                               const std::vector<std::string>& tickets, int loops, double seconds) {
    int connections = static_cast<int>(tickets.size());
    loops = std::max(1, std::min(loops, connections));
    std::vector<std::vector<double>> latencies(connections);
    std::vector<std::unique_ptr<net::io_context>> contexts;
    for (int l = 0; l < loops; ++l)
        contexts.push_back(std::make_unique<net::io_context>());
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int c = 0; c < connections; ++c) {
        std::make_shared<AsyncReader>(*contexts[c % loops], port, path, tickets[c], deadline, latencies[c])
            ->Next();
    }
    std::vector<std::thread> threads;
    for (auto& context : contexts)
        threads.emplace_back([&context] { context->run(); });
    for (auto& thread : threads)
        thread.join();
    std::vector<double> all;
    for (auto& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

void Measure(const std::string& label, std::uint16_t port, const std::vector<int>& connections,
             double seconds, const std::string& path, int loops, int rounds) {
    std::random_device random;
    std::string run = std::to_string(random());
    std::cout << "| database | connections | device log-ins/s | top-100 reads/s | top-100 p50 ms | top-100 "
                 "p99 ms |\n"
              << "|---|---|---|---|---|---|\n";
    for (int count : connections) {
        DeviceLogIn login{port, run + "-" + std::to_string(count)};
        auto logins = Drive(count, seconds, login);
        std::vector<std::string> tickets;
        for (int c = 0; c < count; ++c) {
            auto body = nlohmann::json{
                {"deviceId", "reader-" + run + "-" + std::to_string(count) + "-" + std::to_string(c)}};
            auto reply = Connection(port).Send(http::verb::post, "/api/auth/device", body.dump(), "");
            tickets.push_back(nlohmann::json::parse(reply.second)["ticket"]);
        }
        DriveReads(port, path, tickets, loops, 0.5);  // warm the page
        // On a shared machine one round can catch a neighbour's burst: each figure is the median
        // of the rounds.
        std::vector<double> rates, p50s, p99s;
        for (int round = 0; round < std::max(1, rounds); ++round) {
            auto reads = DriveReads(port, path, tickets, loops, seconds);
            rates.push_back(reads.size() / seconds);
            p50s.push_back(Percentile(reads, 0.5));
            p99s.push_back(Percentile(reads, 0.99));
        }
        std::cout << "| " << label << " | " << count << " | " << static_cast<long>(logins.size() / seconds)
                  << " | " << static_cast<long>(Percentile(rates, 0.5)) << " | " << Percentile(p50s, 0.5)
                  << " | " << Percentile(p99s, 0.5) << " |" << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load program for tavrin-server"};
    std::string database, dataDir, label;
    std::int64_t players = 1'000'000;
    std::vector<int> connections{1, 8, 32, 64};
    double seconds = 5;
    int threads = 0;
    int port = 0;
    bool seedOnly = false;
    std::string path = "/api/leaderboard/Coins?start=0&max=100";
    int loops = 4;
    int rounds = 3;
    app.add_option("--database", database,
                   "libpq connection string for PostgreSQL (default: SQLite in the data folder)");
    app.add_option("--data-dir", dataDir, "Data folder (default: a temporary one)");
    app.add_option("--players", players, "Ranked players to create first");
    app.add_option("--connections", connections, "Concurrent keep-alive connections, one run each")
        ->delimiter(',');
    app.add_option("--seconds", seconds, "Duration of each measurement");
    app.add_option("--threads", threads, "Transport threads of the in-process server");
    app.add_option("--port", port, "Drive the tavrin-server on this port instead of one in process");
    app.add_option("--label", label, "Name of the database in the table");
    app.add_option("--read-path", path, "What the read measurement asks for (default the top 100)");
    app.add_option("--load-threads", loops, "Event loops that drive the reads");
    app.add_option("--rounds", rounds, "Read measurements per connection count; the median is shown");
    app.add_flag("--seed-only", seedOnly, "Fill the database and stop");
    CLI11_PARSE(app, argc, argv);
    if (label.empty())
        label = database.empty() ? "SQLite" : "PostgreSQL";
    if (port > 0) {
        Measure(label, static_cast<std::uint16_t>(port), connections, seconds, path, loops, rounds);
        return 0;
    }

    std::random_device random;
    bool temporary = dataDir.empty();
    auto dir = temporary
                   ? std::filesystem::temp_directory_path() / ("tavrin-load-" + std::to_string(random()))
                   : std::filesystem::path(dataDir);
    std::filesystem::create_directories(dir);
    auto seed = [&](Tavrin::Services::Storage& storage) {
        auto seedStart = Clock::now();
        Seed(storage, players);
        std::cerr << label << ": seeded " << players << " players in "
                  << std::chrono::duration<double>(Clock::now() - seedStart).count() << " s\n";
    };
    if (seedOnly) {
        seed(*Tavrin::Services::StorageFactory::Open(database, dir, 2));
        return 0;
    }
    Tavrin::Server::TavrinServerOptions options;
    options.port = 0;
    options.dataDir = dir;
    options.database = database;
    options.threads = threads;
    options.logRequests = false;
    options.config.attemptsPerAddress = INT_MAX;
    options.limits = {
        1e9, 1e9, 1 << 20, 1 << 20, std::chrono::milliseconds(30000), std::chrono::milliseconds(2000),
        1e9, 1e9};
    Tavrin::Server::TavrinServer server(options);
    std::uint16_t serverPort = server.Start();
    seed(server.GetServices().GetStorage());
    Measure(label, serverPort, connections, seconds, path, loops, rounds);
    server.Stop();
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return 0;
}
