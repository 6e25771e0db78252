// Load program for tavrin-server: fills a database with a million ranked players, then drives a
// server over HTTP with keep-alive connections. Each measurement prints rows of one table
// (database, measurement, condition, figure); every figure is the median of --rounds rounds.
//   --measure table    for each number of connections: device log-ins per second and the top-100
//                      read's rate and 50th/99th percentile latency
//   --measure logins   device log-ins per second at --connections (one number), after --warmup
//                      seconds of unmeasured ones; with --server-pid, also the server's processor
//                      time per log-in and how busy this program (and, with --database-pid, the
//                      database) kept its own processors
//   --measure reads    the top-100 read's 50th/99th percentile at each of --connections
//   --measure email    --email-clients clients logging in by e-mail without pause, while one
//                      connection each times /health and the top-100 read; e-mail log-ins per second
// The server runs in process, or is a tavrin-server of its own (--port) so that the two can be
// pinned to separate processors; scripts/bench-server does that.
//
//   tavrin-server-load [--database CONNINFO] [--players N] [--connections 1,8,32,64] [--seconds S]
//   tavrin-server-load --seed-only --data-dir DIR [--database CONNINFO] [--players N]
//   tavrin-server-load --port P [--label NAME] [--measure M] [--connections ...] [--seconds S]

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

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
        auto retry = response[http::field::retry_after];
        _retryAfter = retry.empty() ? 0 : std::atoi(std::string(retry).c_str());
        return {static_cast<int>(response.result_int()), std::move(response.body())};
    }
    // The last answer's Retry-After in seconds, 0 without one.
    int RetryAfter() const { return _retryAfter; }

  private:
    net::io_context _io;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    int _retryAfter = 0;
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

// Requests are driven without a thread per connection: a few event loops each keep their share
// of the connections busy, so that at 64 connections the latency measured is the server's and not
// the load program's threads waiting for a processor. `next(i)` makes the connection's i-th
// request.
using RequestMaker = std::function<http::request<http::string_body>(int)>;

class AsyncDriver : public std::enable_shared_from_this<AsyncDriver> {
  public:
    AsyncDriver(net::io_context& io, std::uint16_t port, RequestMaker next, Clock::time_point deadline,
                std::vector<double>& latencies)
        : _stream(io), _next(std::move(next)), _deadline(deadline), _latencies(latencies) {
        _stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        _stream.socket().set_option(tcp::no_delay(true));
    }
    void Next() {
        if (Clock::now() >= _deadline)
            return;
        _started = Clock::now();
        _request = _next(_count++);
        _request.set(http::field::host, "127.0.0.1");
        _request.keep_alive(true);
        _request.prepare_payload();
        http::async_write(_stream, _request, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec)
                throw std::runtime_error("write failed: " + ec.message());
            self->_response = {};
            http::async_read(
                self->_stream, self->_buffer, self->_response, [self](beast::error_code ec, std::size_t) {
                    if (ec || self->_response.result_int() != 200)
                        throw std::runtime_error("request failed: " +
                                                 std::to_string(self->_response.result_int()));
                    self->_latencies.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - self->_started).count());
                    self->Next();
                });
        });
    }

  private:
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    RequestMaker _next;
    int _count = 0;
    http::request<http::string_body> _request;
    http::response<http::string_body> _response;
    Clock::time_point _deadline, _started;
    std::vector<double>& _latencies;
};

// One connection sending the same request without pause, written from bytes serialised once and
// its answers framed by Content-Length alone: per request the load program costs a write, a read
// or two and a header scan, so that at 64 connections its own processors are not what is timed.
class RepeatDriver : public std::enable_shared_from_this<RepeatDriver> {
  public:
    RepeatDriver(net::io_context& io, std::uint16_t port, std::string request, Clock::time_point deadline,
                 std::vector<double>& latencies)
        : _socket(io), _request(std::move(request)), _deadline(deadline), _latencies(latencies) {
        _socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        _socket.set_option(tcp::no_delay(true));
        _buffer.reserve(1 << 16);
    }
    void Next() {
        if (Clock::now() >= _deadline)
            return;
        _started = Clock::now();
        net::async_write(_socket, net::buffer(_request),
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec)
                                 throw std::runtime_error("write failed: " + ec.message());
                             self->Read();
                         });
    }

  private:
    void Read() {
        if (Answered())
            return Next();
        std::size_t had = _buffer.size();
        _buffer.resize(std::max(had + 16384, _buffer.capacity()));
        _socket.async_read_some(net::buffer(_buffer.data() + had, _buffer.size() - had),
                                [self = shared_from_this(), had](beast::error_code ec, std::size_t got) {
                                    if (ec)
                                        throw std::runtime_error("read failed: " + ec.message());
                                    self->_buffer.resize(had + got);
                                    self->Read();
                                });
    }
    // True, with the answer timed and dropped from the buffer, once a whole one has arrived.
    bool Answered() {
        std::string_view text(_buffer.data(), _buffer.size());
        auto end = text.find("\r\n\r\n");
        if (end == std::string_view::npos)
            return false;
        std::string_view head = text.substr(0, end);
        if (!head.starts_with("HTTP/1.1 200 "))
            throw std::runtime_error("request failed: " + std::string(head.substr(0, head.find('\r'))));
        auto field = head.find("Content-Length: ");
        if (field == std::string_view::npos)
            throw std::runtime_error("an answer without Content-Length");
        std::size_t length = std::strtoull(head.data() + field + 16, nullptr, 10);
        if (text.size() < end + 4 + length)
            return false;
        _latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - _started).count());
        _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(end + 4 + length));
        return true;
    }

    tcp::socket _socket;
    std::string _request;
    std::vector<char> _buffer;
    Clock::time_point _deadline, _started;
    std::vector<double>& _latencies;
};

// Runs `connections` connections on `loops` event loops until `seconds` have passed; `start` opens
// connection c on its loop. Returns every request's latency in ms.
using Starter = std::function<void(int, net::io_context&, Clock::time_point, std::vector<double>&)>;

std::vector<double> RunLoops(int connections, int loops, double seconds, const Starter& start) {
    loops = std::max(1, std::min(loops, connections));
    std::vector<std::vector<double>> latencies(connections);
    std::vector<std::unique_ptr<net::io_context>> contexts;
    for (int l = 0; l < loops; ++l)
        contexts.push_back(std::make_unique<net::io_context>(1));
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (int c = 0; c < connections; ++c)
        start(c, *contexts[c % loops], deadline, latencies[c]);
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

// Drives `connections` connections for `seconds`; returns every request's latency in ms.
std::vector<double> DriveAsync(std::uint16_t port, int connections,
                               const std::function<RequestMaker(int)>& maker, int loops, double seconds) {
    return RunLoops(
        connections, loops, seconds,
        [&](int c, net::io_context& io, Clock::time_point deadline, std::vector<double>& latencies) {
            std::make_shared<AsyncDriver>(io, port, maker(c), deadline, latencies)->Next();
        });
}

std::vector<double> DriveReads(std::uint16_t port, const std::string& path,
                               const std::vector<std::string>& tickets, int loops, double seconds) {
    return RunLoops(
        static_cast<int>(tickets.size()), loops, seconds,
        [&](int c, net::io_context& io, Clock::time_point deadline, std::vector<double>& latencies) {
            std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                  tickets[c] + "\r\n\r\n";
            std::make_shared<RepeatDriver>(io, port, std::move(request), deadline, latencies)->Next();
        });
}

// Each request a first log-in of a new device.
std::function<RequestMaker(int)> DeviceLogIns(const std::string& run) {
    return [run](int c) -> RequestMaker {
        return [run, c](int i) {
            http::request<http::string_body> request{http::verb::post, "/api/auth/device", 11};
            request.body() = nlohmann::json{{"deviceId", "load-" + run + "-" + std::to_string(c) + "-" +
                                                             std::to_string(i)}}
                                 .dump();
            return request;
        };
    };
}

std::vector<std::string> Tickets(std::uint16_t port, const std::string& run, int count) {
    std::vector<std::string> tickets;
    for (int c = 0; c < count; ++c) {
        auto body = nlohmann::json{{"deviceId", "reader-" + run + "-" + std::to_string(c)}};
        auto reply = Connection(port).Send(http::verb::post, "/api/auth/device", body.dump(), "");
        tickets.push_back(nlohmann::json::parse(reply.second)["ticket"]);
    }
    return tickets;
}

std::string Run() {
    std::random_device random;
    return std::to_string(random()) + "-" + std::to_string(random());
}

void Row(const std::string& label, const std::string& measurement, const std::string& condition,
         const std::string& figure) {
    std::cout << "| " << label << " | " << measurement << " | " << condition << " | " << figure << " |"
              << std::endl;
}

std::string Fixed(double value, int digits = 2) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(digits);
    text << value;
    return text.str();
}

// Median of the rounds of `round`, each giving one figure per slot.
template <class F>
std::vector<double> Medians(int rounds, F&& round) {
    std::vector<std::vector<double>> figures;
    for (int r = 0; r < std::max(1, rounds); ++r) {
        auto got = round();
        figures.resize(got.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            figures[i].push_back(got[i]);
    }
    std::vector<double> medians;
    for (auto& list : figures)
        medians.push_back(Percentile(list, 0.5));
    return medians;
}

// The fields of /proc/PID/stat from the third (the state) on; empty when it cannot be read.
std::vector<std::string> StatFields(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which may hold spaces, start after its ')'.
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(text.substr(close + 2));
    return {std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
}

// Processor time a process has used so far, user and system, in seconds; 0 when it cannot be read.
double ProcessorSeconds(int pid) {
    auto fields = StatFields(pid);
    if (fields.size() < 13)
        return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The same for a process and its children: a database's server and its backends.
double TreeProcessorSeconds(int root) {
    double total = ProcessorSeconds(root);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        auto name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        int pid = std::stoi(name);
        auto fields = StatFields(pid);
        if (fields.size() > 1 && fields[1] == std::to_string(root))
            total += ProcessorSeconds(pid);
    }
    return total;
}

double OwnProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int OwnProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// With `databasePid` (a database server's first process), also how busy it and this program were,
// so that a row shows whether they and not the server were the limit. `warmup` seconds of
// log-ins go first, unmeasured, so that a fresh database's cold caches are not what is timed.
void MeasureLogIns(const std::string& label, std::uint16_t port, int connections, double seconds, int loops,
                   int rounds, const std::string& condition, int serverPid, int databasePid = 0,
                   double warmup = 0) {
    if (warmup > 0)
        DriveAsync(port, connections, DeviceLogIns(Run()), loops, warmup);
    auto figures = Medians(rounds, [&] {
        double before = serverPid > 0 ? ProcessorSeconds(serverPid) : 0;
        double database = databasePid > 0 ? TreeProcessorSeconds(databasePid) : 0;
        double own = OwnProcessorSeconds();
        auto logins = DriveAsync(port, connections, DeviceLogIns(Run()), loops, seconds);
        double used = serverPid > 0 ? ProcessorSeconds(serverPid) - before : 0;
        database = databasePid > 0 ? TreeProcessorSeconds(databasePid) - database : 0;
        own = OwnProcessorSeconds() - own;
        return std::vector<double>{logins.size() / seconds,
                                   logins.empty() ? 0 : used * 1e6 / static_cast<double>(logins.size()),
                                   own / seconds, database / seconds};
    });
    Row(label, "device log-ins/s", condition, std::to_string(static_cast<long>(figures[0])));
    if (serverPid > 0)
        Row(label, "server CPU us per device log-in", condition, Fixed(figures[1], 0));
    if (databasePid > 0 || serverPid > 0) {
        std::string busy = "load " + Fixed(figures[2], 1);
        if (databasePid > 0)
            busy += ", database " + Fixed(figures[3], 1);
        Row(label, "processors busy beside the server", condition,
            busy + " of " + std::to_string(OwnProcessors()));
    }
}

void MeasureReads(const std::string& label, std::uint16_t port, const std::vector<int>& connections,
                  double seconds, const std::string& path, int loops, int rounds) {
    for (int count : connections) {
        auto tickets = Tickets(port, Run(), count);
        DriveReads(port, path, tickets, loops, 0.5);  // warm the page
        auto figures = Medians(rounds, [&] {
            auto reads = DriveReads(port, path, tickets, loops, seconds);
            return std::vector<double>{Percentile(reads, 0.5), Percentile(reads, 0.99)};
        });
        Row(label, "top-100 p50 / p99 ms", std::to_string(count) + " connections",
            Fixed(figures[0]) + " / " + Fixed(figures[1]));
    }
}

// `clients` threads log in by e-mail without pause (a 503 for a full hashing queue is retried
// after its Retry-After) while two more time /health and the top-100 read one request at a time.
void MeasureEmail(const std::string& label, std::uint16_t port, int clients, double seconds,
                  const std::string& path, int rounds) {
    const std::string password = "load-password-1";
    std::string run = Run();
    std::vector<std::string> emails;
    {
        std::vector<std::thread> registering;
        std::mutex mutex;
        for (int t = 0; t < 8; ++t)
            registering.emplace_back([&, t] {
                Connection connection(port);
                for (int c = t; c < clients; c += 8) {
                    std::string email = "load-" + run + "-" + std::to_string(c) + "@example.com";
                    auto body =
                        nlohmann::json{{"displayName", "Load"}, {"email", email}, {"password", password}};
                    for (;;) {
                        auto reply = connection.Send(http::verb::post, "/api/auth/register", body.dump(), "");
                        if (reply.first == 200)
                            break;
                        if (reply.first != 503)
                            throw std::runtime_error("registration failed: " + reply.second);
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    std::lock_guard lock(mutex);
                    emails.push_back(email);
                }
            });
        for (auto& thread : registering)
            thread.join();
    }
    auto ticket = Tickets(port, run, 1)[0];
    auto figures = Medians(rounds, [&] {
        std::atomic<bool> stop{false};
        std::atomic<long> logins{0}, busy{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                Connection connection(port);
                auto body = nlohmann::json{{"email", emails[c]}, {"password", password}}.dump();
                while (!stop) {
                    auto reply = connection.Send(http::verb::post, "/api/auth/email", body, "");
                    if (reply.first == 200) {
                        ++logins;
                    } else if (reply.first == 503) {
                        // As a client should: come back when told.
                        ++busy;
                        std::this_thread::sleep_for(
                            std::chrono::seconds(std::max(1, connection.RetryAfter())));
                    } else {
                        throw std::runtime_error("e-mail log-in failed: " + reply.second);
                    }
                }
            });
        // Let the burst fill the hashing pool first.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        auto timed = [&](const std::string& target, const std::string& withTicket) {
            std::vector<double> latencies;
            Connection connection(port);
            auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(seconds));
            while (Clock::now() < deadline) {
                auto start = Clock::now();
                if (connection.Send(http::verb::get, target, "", withTicket).first != 200)
                    throw std::runtime_error(target + " failed");
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            return latencies;
        };
        long before = logins;
        std::vector<double> health, reads;
        std::thread healthThread([&] { health = timed("/health", ""); });
        reads = timed(path, ticket);
        healthThread.join();
        double rate = (logins - before) / seconds;
        stop = true;
        for (auto& thread : threads)
            thread.join();
        return std::vector<double>{rate,
                                   static_cast<double>(busy.load()),
                                   Percentile(health, 0.5),
                                   Percentile(health, 0.99),
                                   Percentile(reads, 0.5),
                                   Percentile(reads, 0.99)};
    });
    std::string during = "during " + std::to_string(clients) + " e-mail log-ins";
    Row(label, "e-mail log-ins/s", std::to_string(clients) + " clients",
        std::to_string(static_cast<long>(figures[0])) + " (" + std::to_string(static_cast<long>(figures[1])) +
            " answered busy)");
    Row(label, "/health p50 / p99 ms", during, Fixed(figures[2]) + " / " + Fixed(figures[3]));
    Row(label, "top-100 p50 / p99 ms", during, Fixed(figures[4]) + " / " + Fixed(figures[5]));
}

void Measure(const std::string& label, std::uint16_t port, const std::vector<int>& connections,
             double seconds, const std::string& path, int loops, int rounds) {
    for (int count : connections) {
        MeasureLogIns(label, port, count, seconds, loops, rounds, std::to_string(count) + " connections", 0);
        MeasureReads(label, port, {count}, seconds, path, loops, rounds);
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
    std::string measure = "table";
    std::string condition;
    int emailClients = 200;
    int serverPid = 0;
    int databasePid = 0;
    double warmup = 1;
    app.add_option("--database", database,
                   "libpq connection string for PostgreSQL (default: SQLite in the data folder)");
    app.add_option("--data-dir", dataDir, "Data folder (default: a temporary one)");
    app.add_option("--players", players, "Ranked players to create first");
    app.add_option("--connections", connections, "Concurrent keep-alive connections, one run each")
        ->delimiter(',');
    app.add_option("--seconds", seconds, "Duration of each measurement")->take_last();
    app.add_option("--threads", threads, "Transport threads of the in-process server");
    app.add_option("--port", port, "Drive the tavrin-server on this port instead of one in process");
    app.add_option("--label", label, "Name of the database in the table");
    app.add_option("--read-path", path, "What the read measurement asks for (default the top 100)");
    app.add_option("--load-threads", loops, "Event loops that drive the reads");
    app.add_option("--rounds", rounds, "Read measurements per connection count; the median is shown")
        ->take_last();
    app.add_option("--measure", measure, "table, logins, reads or email")
        ->check(CLI::IsMember({"table", "logins", "reads", "email"}));
    app.add_option("--condition", condition, "What the log-in figure is measured under, for the table");
    app.add_option("--email-clients", emailClients, "Clients logging in by e-mail at once");
    app.add_option("--server-pid", serverPid,
                   "The server's process, to measure its processor time per log-in");
    app.add_option("--database-pid", databasePid,
                   "The database server's first process: how busy it and its children were");
    app.add_option("--warmup", warmup, "Seconds of log-ins before the log-in measurement, not counted")
        ->take_last();
    bool header = false;
    app.add_flag("--header", header, "Print the table's header first");
    app.add_flag("--seed-only", seedOnly, "Fill the database and stop");
    CLI11_PARSE(app, argc, argv);
    if (label.empty())
        label = database.empty() ? "SQLite" : "PostgreSQL";
    auto run = [&](std::uint16_t on) {
        if (header)
            std::cout << "| database | measurement | condition | figure |\n|---|---|---|---|\n";
        if (measure == "logins")
            MeasureLogIns(label, on, connections.at(0), seconds, loops, rounds,
                          condition.empty() ? std::to_string(connections.at(0)) + " connections" : condition,
                          serverPid, databasePid, warmup);
        else if (measure == "reads")
            MeasureReads(label, on, connections, seconds, path, loops, rounds);
        else if (measure == "email")
            MeasureEmail(label, on, emailClients, seconds, path, rounds);
        else
            Measure(label, on, connections, seconds, path, loops, rounds);
    };
    if (port > 0) {
        run(static_cast<std::uint16_t>(port));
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
    run(serverPort);
    server.Stop();
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return 0;
}
