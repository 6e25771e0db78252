// Load program for the room relay at /rooms of a running tavrin-server: R rooms of 5 clients, each
// client sending a 100-byte message with a timestamp to its room at a fixed rate, stepped up until
// the relay saturates; prints per step the messages sent and delivered a second, the 50th, 99th
// and 99.9th percentile latency from a histogram, and the server's CPU and memory per connection.
// With --idle N it holds N connected clients (in rooms of 5) that only ping every 10 s instead.
// It makes its realtime tokens with the server's own secret, so it needs the server's data
// directory. scripts/bench-relay starts the servers and runs it.
//
//   tavrin-relay-load --port P --data-dir DIR --server-pid PID --rooms R [--rates 10,20,40]
//                     [--seconds S] [--workers W] [--label NAME]
//   tavrin-relay-load --port P --data-dir DIR --server-pid PID --idle N [--seconds S]

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "services/realtime_tokens.h"
#include "services/service_config.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Sender and receiver live in this one process and read the same steady clock, so a stamp made on
// one thread can be subtracted on another.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Latency in buckets of 10 µs up to 100 ms, then of 1 ms up to 10 s.
struct Histogram {
    // 10,000 buckets of 10 µs followed by 10,000 of 1 ms.
    static constexpr int BUCKETS = 20000;
    std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(BUCKETS, 0);
    // 250 µs falls into bucket 25 and 150,000 µs into 10,000 + 50 = 10,050. Negative times count
    // as 0 and very slow ones go to the last bucket, so the index always fits the array.
    static int Bucket(std::int64_t us) {
        if (us < 0)
            us = 0;
        if (us < 100'000)
            return static_cast<int>(us / 10);
        return static_cast<int>(std::min<std::int64_t>(BUCKETS - 1, 10'000 + (us - 100'000) / 1000));
    }
    // The lower edge of a bucket in milliseconds: 25 gives 0.25 and 10,050 gives 150. Reported
    // latencies are therefore rounded down.
    static double Ms(int bucket) { return bucket < 10'000 ? bucket / 100.0 : 100.0 + (bucket - 10'000); }
    void Add(const Histogram& other) {
        for (int i = 0; i < BUCKETS; ++i)
            counts[i] += other.counts[i];
    }
    // Walks up the buckets until the running count reaches the wanted share: with 200 samples and
    // q = 0.5 it stops at the bucket that holds the 100th. No samples give 0.
    double Quantile(double q) const {
        std::uint64_t total = 0;
        for (auto c : counts)
            total += c;
        if (total == 0)
            return 0;
        std::uint64_t seen = 0;
        for (int i = 0; i < BUCKETS; ++i)
            if ((seen += counts[i]) >= q * total)
                return Ms(i);
        return Ms(BUCKETS - 1);
    }
};

// The CPU time is a running total, so only the difference of two samples tells a load; the memory
// is a level. Both stay 0 when the process cannot be read.
struct ProcessSample {
    double cpuSeconds = 0;
    double rssKb = 0;
};

ProcessSample Sample(int pid) {
    ProcessSample sample;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself contain spaces or parentheses, so the
    // split begins behind the last one.
    auto close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> values;
        while (fields >> field)
            values.push_back(field);
        // Counted from the state as values[0], entries 11 and 12 are the user and system time in
        // clock ticks: 150 and 50 ticks at 100 a second make 2 seconds.
        if (values.size() > 13)
            sample.cpuSeconds = (std::stod(values[11]) + std::stod(values[12])) / sysconf(_SC_CLK_TCK);
    }
    // The kernel gives this value in kB, and stod stops reading at the unit.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            sample.rssKb = std::stod(line.substr(6));
    return sample;
}

// Declared ahead because Bot refers to Worker while Worker holds bots; WorkerContext is defined
// below both for the same reason.
struct Worker;

// One relay client, run by one worker thread.
struct Bot : std::enable_shared_from_this<Bot> {
    Bot(Worker& worker, int room, bool leader, std::string player)
        : worker(worker),
          ws(tcp::socket(WorkerContext(worker))),
          room(room),
          leader(leader),
          player(std::move(player)) {}
    static net::io_context& WorkerContext(Worker& worker);

    Worker& worker;
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer in;
    // Frames not yet fully written; while writing is set, the front one belongs to the write under
    // way. They are shared, so one ping text can sit in many queues.
    std::deque<std::shared_ptr<const std::string>> out;
    bool writing = false;
    int room;  // the worker's own number for it
    // The room's number across all workers, from which the room's name is made.
    int globalRoom = 0;
    bool leader;
    std::string player;
    // Set once the bot is in its room. Before that, incoming frames drive the set-up; afterwards
    // they are only measured.
    bool ready = false;
    bool waitingForRoom = false;
    // Zero until the bot is first scheduled.
    std::int64_t nextSendUs = 0;
    std::int64_t pingSentUs = 0;

    void Start();
    void OnFrame(std::string_view frame);
    void Send(std::shared_ptr<const std::string> frame);
    void Pump();
    void Read();
};

// One load thread with its own io_context and its share of the bots. The main thread fills the
// lists before the thread starts; from then on they belong to the worker, and the two sides meet
// only in the atomics and the locked histogram.
struct Worker {
    net::io_context context{1};
    net::steady_timer timer{context};
    std::thread thread;
    std::vector<std::shared_ptr<Bot>> bots;
    std::vector<bool> roomReady;  // by local room number
    std::deque<std::shared_ptr<Bot>> toStart;
    int starting = 0;
    tcp::endpoint server;
    const Tavrin::Services::RealtimeTokens* tokens = nullptr;
    std::shared_ptr<const std::string> pad;
    bool idle = false;
    std::string label;  // names its rooms apart from those of another load program

    std::atomic<int> readyCount{0};
    std::atomic<int> failed{0};
    // Set by the main thread for each step; at 0 the bots send no room messages.
    std::atomic<double> hz{0};
    std::atomic<bool> measuring{false};
    std::atomic<std::uint64_t> sent{0};
    std::atomic<std::uint64_t> received{0};
    Histogram histogram;  // the worker thread's, read after it is told to stop measuring
    std::mutex histogramMutex;

    // At most 64 bots are between connecting and joining at once. A member that waits for its room
    // keeps its slot, so the leaders must come first in toStart, or waiting members could fill all
    // the slots. Started gives a slot back and refills it.
    void StartMore() {
        while (starting < 64 && !toStart.empty()) {
            ++starting;
            auto bot = toStart.front();
            toStart.pop_front();
            bot->Start();
        }
    }
    void Started() {
        --starting;
        StartMore();
    }
    // One pass about every millisecond. The timer is armed again only after the pass, so a slow
    // pass delays the next one instead of piling up ticks.
    void Tick() {
        timer.expires_after(std::chrono::milliseconds(1));
        timer.async_wait([this](beast::error_code ec) {
            if (ec)
                return;
            const std::int64_t now = NowUs();
            const double rate = hz.load(std::memory_order_relaxed);
            if (idle) {
                for (auto& bot : bots)
                    if (bot->ready && now >= bot->nextSendUs) {
                        // The first ping goes out on the first tick after joining, since
                        // nextSendUs is still 0. The ten seconds between pings let a single
                        // pingSentUs match each pong to its ping.
                        bot->nextSendUs = now + 10'000'000;
                        bot->pingSentUs = now;
                        static const auto ping = std::make_shared<const std::string>(R"({"op":"ping"})");
                        bot->Send(ping);
                    }
            } else if (rate > 0) {
                const std::int64_t period = static_cast<std::int64_t>(1e6 / rate);
                for (auto& bot : bots) {
                    if (!bot->ready)
                        continue;
                    // A random first point within the period keeps the clients from sending all at
                    // once. A faster step also draws again for bots whose old time is too far off:
                    // going from 10 to 20 a second, those due more than 50,000 µs ahead.
                    if (bot->nextSendUs == 0 || bot->nextSendUs > now + period)
                        bot->nextSendUs =
                            now + std::uniform_int_distribution<std::int64_t>(0, period)(random);
                    if (now < bot->nextSendUs)
                        continue;
                    // Counts on from the planned time and not from now, so late ticks do not lower
                    // the rate: at 40 a second, a send due at 100,000 µs but made at 100,700 is
                    // followed by one due at 125,000.
                    bot->nextSendUs += period;
                    if (bot->nextSendUs < now - period)
                        bot->nextSendUs = now;  // far behind: the generator is the bottleneck, not the relay
                    // The timestamp is the first argument, because OnFrame reads the digits
                    // straight after the opening of args.
                    auto frame =
                        std::make_shared<std::string>(R"({"op":"send","view":5,"name":"m","args":[")" +
                                                      std::to_string(now) + R"(",")" + *pad + R"("]})");
                    bot->Send(std::move(frame));
                    // Counted when queued, not when written, so frames stuck in a bot's queue
                    // still raise the expected deliveries.
                    if (measuring.load(std::memory_order_relaxed))
                        sent.fetch_add(1, std::memory_order_relaxed);
                }
            }
            Tick();
        });
    }
    // The fixed seed makes the drawn offsets come from the same sequence on every run.
    std::mt19937_64 random{42};
};

net::io_context& Bot::WorkerContext(Worker& worker) {
    return worker.context;
}

// Each handler holds a shared pointer to the bot, which keeps it alive for as long as an operation
// is pending.
void Bot::Start() {
    ws.next_layer().async_connect(worker.server, [self = shared_from_this()](beast::error_code ec) {
        if (ec) {
            ++self->worker.failed;
            return self->worker.Started();
        }
        // Otherwise small frames could be held back to be merged, and that delay would show up as
        // relay latency.
        self->ws.next_layer().set_option(tcp::no_delay(true));
        self->ws.text(true);
        self->ws.async_handshake("127.0.0.1", "/rooms", [self](beast::error_code ec) {
            if (ec) {
                ++self->worker.failed;
                return self->worker.Started();
            }
            // Reading starts before the connect frame goes out, so that the replies, which drive
            // the rest of the set-up in OnFrame, find a reader.
            self->Read();
            self->Send(std::make_shared<std::string>(R"({"op":"connect","version":"bench","username":")" +
                                                     self->player + R"(","token":")" +
                                                     self->worker.tokens->Issue(self->player) + R"("})"));
        });
    });
}

void Bot::Read() {
    ws.async_read(in, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            if (self->ready) {
                // Tick skips bots that are not ready, so a lost connection is sent nothing more.
                self->ready = false;
                ++self->worker.failed;
            }
            return;
        }
        const auto data = self->in.cdata();
        const std::string_view message(static_cast<const char*>(data.data()), data.size());
        // One message may carry several frames divided by newlines: "a\nb" gives "a" and then "b".
        // Behind the last newline find returns npos, which min turns into the size, and the loop
        // ends.
        for (std::size_t begin = 0; begin < message.size();) {
            const std::size_t end = std::min(message.find('\n', begin), message.size());
            self->OnFrame(message.substr(begin, end - begin));
            begin = end + 1;
        }
        // Only now, because the frames handed to OnFrame are views into this buffer.
        self->in.consume(self->in.size());
        self->Read();
    });
}

// Moves a bot from the lobby to its room, then measures. In the lobby a leader creates the room,
// and a member joins it or waits for its leader. Frames are matched by text search and not parsed,
// so this relies on the relay writing its keys without spaces.
void Bot::OnFrame(std::string_view frame) {
    if (ready) {
        const auto at = frame.find(R"("args":[")");
        if (at != std::string_view::npos) {
            std::int64_t stamp = 0;
            // The pattern is nine characters long, so the digits begin at at + 9; they are read up
            // to the closing quote.
            for (std::size_t i = at + 9; i < frame.size() && frame[i] >= '0' && frame[i] <= '9'; ++i)
                stamp = stamp * 10 + (frame[i] - '0');
            if (worker.measuring.load(std::memory_order_relaxed)) {
                worker.received.fetch_add(1, std::memory_order_relaxed);
                // The main thread resets and sums the histogram while this thread keeps running,
                // hence the lock.
                std::lock_guard lock(worker.histogramMutex);
                ++worker.histogram.counts[Histogram::Bucket(NowUs() - stamp)];
            }
        } else if (worker.idle && frame.find(R"("pong")") != std::string_view::npos &&
                   worker.measuring.load(std::memory_order_relaxed)) {
            worker.received.fetch_add(1, std::memory_order_relaxed);
            std::lock_guard lock(worker.histogramMutex);
            ++worker.histogram.counts[Histogram::Bucket(NowUs() - pingSentUs)];
        }
        return;
    }
    const std::string room = "bench-" + worker.label + "-" + std::to_string(globalRoom);
    if (frame.find(R"("ev":"lobby")") != std::string_view::npos) {
        if (leader)
            return Send(
                std::make_shared<std::string>(R"({"op":"create","room":")" + room + R"(","maxPlayers":5})"));
        const std::size_t local = static_cast<std::size_t>(this->room);
        // Asked for before it exists, the room could not be joined, so a member that arrives early
        // only leaves a mark for its leader.
        if (worker.roomReady[local])
            return Send(std::make_shared<std::string>(R"({"op":"join","room":")" + room + R"("})"));
        waitingForRoom = true;
        return;
    }
    if (frame.find(R"("ev":"joined")") != std::string_view::npos) {
        ready = true;
        ++worker.readyCount;
        // The start slot is held until the bot is inside its room, not just connected.
        worker.Started();
        if (leader) {
            // All bots of a room share one worker thread, so neither the flag nor the loop needs a
            // lock. Members already waiting are sent in here; later ones see the flag when they
            // reach the lobby.
            worker.roomReady[static_cast<std::size_t>(this->room)] = true;
            for (auto& bot : worker.bots)
                if (bot->room == this->room && bot->waitingForRoom) {
                    bot->waitingForRoom = false;
                    bot->Send(std::make_shared<std::string>(R"({"op":"join","room":")" + room + R"("})"));
                }
        }
        return;
    }
    if (frame.find(R"("ev":"disconnected")") != std::string_view::npos ||
        frame.find(R"("ev":"joinFailed")") != std::string_view::npos) {
        std::cerr << "relay refused a bench client: " << frame << "\n";
        ++worker.failed;
        // Frees the slot, so the set-up goes on without this client.
        worker.Started();
    }
}

void Bot::Send(std::shared_ptr<const std::string> frame) {
    out.push_back(std::move(frame));
    Pump();
}

// A websocket stream allows one write at a time, so a frame sent meanwhile stays queued until the
// handler calls Pump again.
void Bot::Pump() {
    if (writing || out.empty())
        return;
    writing = true;
    ws.async_write(net::buffer(*out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->writing = false;
        // The write reads straight from the front string, so it may leave the queue only once the
        // write has ended.
        self->out.pop_front();
        if (!ec)
            self->Pump();
    });
}

struct Totals {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    Histogram histogram;
};

// Runs one window over all workers and adds up their counts. The two samples are handed back
// through before and after, so the caller can work out the server's CPU share.
Totals Measure(std::vector<std::unique_ptr<Worker>>& workers, double seconds, int serverPid,
               ProcessSample& before, ProcessSample& after) {
    // Cleared while no worker is measuring, so nothing from the previous step carries over.
    for (auto& worker : workers) {
        worker->sent = 0;
        worker->received = 0;
        std::lock_guard lock(worker->histogramMutex);
        worker->histogram = Histogram();
    }
    before = Sample(serverPid);
    for (auto& worker : workers)
        worker->measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    for (auto& worker : workers)
        worker->measuring = false;
    // Taken before the pause below, so the CPU time covers the window alone.
    after = Sample(serverPid);
    // Messages in flight at the end of the window land within it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Totals totals;
    for (auto& worker : workers) {
        totals.sent += worker->sent;
        totals.received += worker->received;
        std::lock_guard lock(worker->histogramMutex);
        totals.histogram.Add(worker->histogram);
    }
    return totals;
}

}  // namespace

// Creates all bots first, then starts the threads, waits for the clients to join and measures
// either pings or the rising rates. Once the threads run, it touches the workers only through
// atomics, the locked histogram and the context's stop.
int main(int argc, char** argv) {
    CLI::App app{"tavrin-relay-load: load on the room relay of a running tavrin-server"};
    int port = 48210;
    std::string dataDir;
    int serverPid = 0;
    int rooms = 100;
    int idle = 0;
    std::vector<double> rates{10, 20, 40, 80, 160};
    double seconds = 5;
    int workerCount = 6;
    std::string label = "relay";
    app.add_option("--port", port)->required();
    app.add_option("--data-dir", dataDir, "The server's data directory (its realtime.key)")->required();
    app.add_option("--server-pid", serverPid)->required();
    app.add_option("--rooms", rooms);
    app.add_option("--idle", idle, "Idle clients instead of the message load");
    app.add_option("--rates", rates, "Messages a second per client, stepped up")->delimiter(',');
    app.add_option("--seconds", seconds, "Length of each measured step");
    app.add_option("--workers", workerCount, "Load threads");
    app.add_option("--label", label);
    CLI11_PARSE(app, argc, argv);

    auto config = Tavrin::Services::ServiceConfig::Default();
    Tavrin::Services::RealtimeTokens tokens(Tavrin::Services::RealtimeTokens::LoadOrCreateSecret(dataDir),
                                            config);
    const int clients = idle > 0 ? idle : rooms * 5;
    // Rounded up, so the last room may be partly filled: 12 idle clients give (12 + 4) / 5 = 3
    // rooms with 5, 5 and 2.
    const int roomCount = (clients + 4) / 5;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int w = 0; w < workerCount; ++w) {
        auto worker = std::make_unique<Worker>();
        worker->server = tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
        worker->tokens = &tokens;
        worker->idle = idle > 0;
        worker->label = label;
        // With the ids and the timestamp, the frame is 100 bytes.
        worker->pad = std::make_shared<const std::string>(std::string(45, 'x'));
        workers.push_back(std::move(worker));
    }
    // The server's memory before any of these clients connects, the base for the cost of one
    // connection.
    const ProcessSample empty = Sample(serverPid);
    for (int r = 0; r < roomCount; ++r) {
        // Rooms are dealt out in turn, each whole to one worker: with 6 workers, room 13 goes to
        // worker 1 as its local room 2.
        Worker& worker = *workers[r % workerCount];
        const int local = r / workerCount;
        if (static_cast<int>(worker.roomReady.size()) <= local)
            worker.roomReady.resize(local + 1, false);
        for (int seat = 0; seat < 5 && r * 5 + seat < clients; ++seat) {
            auto bot = std::make_shared<Bot>(
                worker, local, seat == 0,
                "bench-" + label + "-" + std::to_string(r) + "-" + std::to_string(seat));
            bot->globalRoom = r;
            worker.bots.push_back(bot);
            worker.toStart.push_back(bot);
        }
    }
    for (auto& worker : workers) {
        // Leaders first, so that each room exists before its members ask for it.
        std::stable_partition(worker->toStart.begin(), worker->toStart.end(),
                              [](auto& bot) { return bot->leader; });
        // Posted before run is called, because run would return at once on a context without work.
        // Tick's timer then keeps it busy.
        net::post(worker->context, [w = worker.get()] {
            w->StartMore();
            w->Tick();
        });
        worker->thread = std::thread([w = worker.get()] { w->context.run(); });
    }
    const auto setupDeadline = Clock::now() + std::chrono::seconds(120);
    int connectedClients = 0;
    for (;;) {
        int ready = 0, failed = 0;
        for (auto& worker : workers) {
            ready += worker->readyCount;
            failed += worker->failed;
        }
        connectedClients = ready;
        // A client that neither joins nor fails would hold this up for good, so after the deadline
        // the run goes on with those that are ready.
        if (ready + failed >= clients || Clock::now() > setupDeadline) {
            if (failed > 0 || ready < clients)
                std::cerr << label << ": " << ready << " of " << clients << " clients ready, " << failed
                          << " failed\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const ProcessSample connected = Sample(serverPid);
    // The max keeps the division defined when nobody connected. Growth from 150,000 to 190,000 kB
    // with 1,000 clients makes 40 kB each.
    const double kbPerConnection = (connected.rssKb - empty.rssKb) / std::max(1, connectedClients);

    if (idle > 0) {
        // A full ping period, so that every client pings once within it.
        ProcessSample before, after;
        std::this_thread::sleep_for(std::chrono::seconds(11));
        // At least ten seconds, the ping period; a shorter window would miss some of the clients.
        Totals totals = Measure(workers, std::max(seconds, 10.0), serverPid, before, after);
        const double wall = std::max(seconds, 10.0);
        std::printf(
            "%s idle clients=%d connected=%d pongs/s=%.0f ping_p50_ms=%.2f ping_p99_ms=%.2f "
            "server_cpu_pct=%.1f kb_per_connection=%.1f server_rss_empty_kb=%.0f server_rss_kb=%.0f\n",
            label.c_str(), clients, connectedClients, totals.received / wall, totals.histogram.Quantile(0.5),
            totals.histogram.Quantile(0.99), 100 * (after.cpuSeconds - before.cpuSeconds) / wall,
            kbPerConnection, empty.rssKb, after.rssKb);
    } else {
        for (double rate : rates) {
            for (auto& worker : workers)
                worker->hz = rate;
            // Lets the new rate settle while nothing is counted.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            ProcessSample before, after;
            Totals totals = Measure(workers, seconds, serverPid, before, after);
            // Each message should reach the four others in its room: 100 clients at 20 a second
            // for 5 seconds send 10,000, so 40,000 deliveries are expected.
            const double expected = totals.sent * 4.0;
            const double p99 = totals.histogram.Quantile(0.99);
            std::printf(
                "%s rooms=%d clients=%d hz=%g sent/s=%.0f delivered/s=%.0f expected/s=%.0f p50_ms=%.2f "
                "p99_ms=%.2f p999_ms=%.2f server_cpu_pct=%.1f kb_per_connection=%.1f\n",
                label.c_str(), rooms, clients, rate, totals.sent / seconds, totals.received / seconds,
                expected / seconds, totals.histogram.Quantile(0.5), p99, totals.histogram.Quantile(0.999),
                100 * (after.cpuSeconds - before.cpuSeconds) / seconds, kbPerConnection);
            // Shows each step at once even when the output goes to a pipe, since the next one
            // takes seconds.
            std::fflush(stdout);
            // With 40,000 expected, fewer than 38,000 deliveries end the run, as does a 99th
            // percentile above 50 ms. This relies on the rates being given in rising order.
            if (totals.received < 0.95 * expected || p99 > 50)
                break;  // saturated
        }
    }
    // Stopping makes run return although connections are still open. Each thread must be joined
    // before its worker is destroyed, because destroying a joinable std::thread ends the program.
    for (auto& worker : workers)
        worker->context.stop();
    for (auto& worker : workers)
        worker->thread.join();
    return 0;
}
