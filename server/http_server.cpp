#include "server/http_server.h"

#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/api_router.h"
#include "server/metrics.h"
#include "server/request_log.h"
#include "server/shared_token_bucket.h"
#include "server/token_bucket.h"
#include "server/upgrade_request.h"
#include "server/websocket_endpoint.h"
#include "server/work_pool.h"

namespace Tavrin::Server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {
class Connection;
}

struct HttpServer::Impl {
    const ApiRouter& router;
    Metrics& metrics;
    const RequestLog& log;
    HttpServerOptions options;
    std::map<std::string, WebSocketEndpoint*> endpoints;
    std::atomic<bool> stopping{false};

    std::mutex connectionsMutex;
    std::condition_variable connectionsGone;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
    // Connections being served, in all and per address; those refused for being over an
    // address's cap are counted apart, so that they never take a slot of anyone else.
    int served = 0;
    std::unordered_map<std::string, int> perAddress;
    std::unordered_map<std::string, int> refusing;

    // Looked up once per connection, when it is admitted; its requests then take from the bucket
    // without a lock, whichever transport thread serves them.
    std::mutex budgetsMutex;
    std::unordered_map<std::string, std::shared_ptr<SharedTokenBucket>> addressBudgets;
    std::shared_ptr<SharedTokenBucket> BudgetFor(const std::string& address);

    // Declared last so that they go first: connections still queued in the contexts reach the
    // members above when they are destroyed. One context per transport thread; the acceptor runs
    // on the first and hands each connection to the next in turn.
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::size_t nextContext = 0;
    std::optional<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
    // After the contexts: they go before them, so that no task of theirs posts to a context
    // destroyed.
    std::optional<WorkPool> hashing;
    std::optional<WorkPool> database;

    Impl(const ApiRouter& r, Metrics& m, const RequestLog& l) : router(r), metrics(m), log(l) {}
    void Accept();
    void Admit(tcp::socket socket);
};

namespace {

// One client connection: read a request, answer it, repeat while the client keeps it alive.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // `overLimit`: its address has as many connections open as allowed; it is told so and closed.
    Connection(tcp::socket socket, std::string remote, bool overLimit, HttpServer::Impl& server)
        : _socket(std::move(socket)),
          _timer(_socket.get_executor()),
          _server(server),
          _remote(std::move(remote)),
          _overLimit(overLimit),
          _budget(server.options.limits.requestsPerSecond, server.options.limits.burst,
                  TokenBucket::Clock::now()),
          _addressBudget(overLimit ? nullptr : server.BudgetFor(_remote)) {
        _server.metrics.ConnectionOpened();
    }

    ~Connection() {
        _server.metrics.ConnectionClosed();
        std::lock_guard lock(_server.connectionsMutex);
        _server.connections.erase(this);
        auto& table = _overLimit ? _server.refusing : _server.perAddress;
        auto found = table.find(_remote);
        if (found != table.end() && --found->second <= 0)
            table.erase(found);
        if (!_overLimit)
            --_server.served;
        _server.connectionsGone.notify_all();
    }

    void Start() {
        {
            std::lock_guard lock(_server.connectionsMutex);
            _server.connections[this] = weak_from_this();
        }
        if (_overLimit) {
            net::dispatch(_socket.get_executor(), [self = shared_from_this()] {
                self->Refuse(429, "TooManyRequests",
                             "Too many connections from your address. Please try again in a moment.", 1);
            });
            return;
        }
        net::dispatch(_socket.get_executor(),
                      beast::bind_front_handler(&Connection::Read, shared_from_this()));
    }

    // Closes the connection if it is waiting for a request; one being answered closes after it.
    void Shutdown() {
        net::post(_socket.get_executor(), [self = shared_from_this()] {
            if (self->_reading) {
                beast::error_code ec;
                self->_socket.cancel(ec);
            }
        });
    }

  private:
    void Read() {
        if (_server.stopping)
            return Close();
        _head = false;
        _parser.emplace();
        _parser->body_limit(_server.options.bodyLimit);
        _parser->header_limit(static_cast<std::uint32_t>(_server.options.headerLimit));
        SetDeadline(_server.options.limits.idleTimeout);
        _reading = true;
        http::async_read(_socket, _buffer, *_parser,
                         beast::bind_front_handler(&Connection::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        _reading = false;
        if (ec == http::error::end_of_stream)
            return Close();
        if (ec == http::error::body_limit)
            return Refuse(413, "PayloadTooLarge", "The request is too large.");
        if (ec == http::error::header_limit)
            return Refuse(431, "PayloadTooLarge", "The request headers are too large.");
        if (ec && &ec.category() == &http::make_error_code(http::error::bad_target).category())
            return Refuse(400, "InvalidRequest", "The request could not be read.");
        if (ec)
            return Close();

        // Whatever the work takes, the client is not idle meanwhile.
        SetDeadline(std::nullopt);
        auto& request = _parser->get();
        _head = request.method() == http::verb::head;
        auto now = TokenBucket::Clock::now();
        auto wait = _budget.Take(now);
        if (wait == TokenBucket::Clock::duration::zero())
            wait = _addressBudget->Take(now);
        if (wait == TokenBucket::Clock::duration::zero() && beast::websocket::is_upgrade(request)) {
            auto found =
                _server.endpoints.find(std::string(request.target().substr(0, request.target().find('?'))));
            if (found != _server.endpoints.end()) {
                _timer.cancel();
                auto upgrade = std::unique_ptr<UpgradeRequest>(new UpgradeRequest{
                    beast::tcp_stream(std::move(_socket)), std::move(_buffer), _parser->release(), _remote});
                found->second->Accept(std::move(upgrade));
                return;
            }
        }

        auto started = std::chrono::steady_clock::now();
        auto api = std::make_shared<ApiRequest>();
        api->method = std::string(request.method_string());
        api->remoteAddress = _remote;
        api->authorization = std::string(request[http::field::authorization]);
        api->body = std::move(request.body());
        bool keepAlive = request.keep_alive() && !_server.stopping;
        unsigned version = request.version();
        ApiResponse answer;
        if (wait > TokenBucket::Clock::duration::zero()) {
            // Counted but not served: the client waits and the connection stays open.
            api->SetTarget(std::string(request.target()));
            answer = ApiRouter::Error(429, "TooManyRequests", "Too many requests. Please wait a moment.");
            answer.retryAfter = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(wait).count());
        } else if (!api->SetTarget(std::string(request.target()))) {
            answer = ApiRouter::Error(400, "InvalidRequest", "The address could not be read.");
        } else if (ApiRouter::AnswersFromMemory(*api)) {
            answer = _server.router.Handle(*api);
        } else if (auto known = _server.router.TryAnswerFromMemory(*api)) {
            answer = std::move(*known);
        } else {
            // Off the transport threads, on the pool sized for the work; the answer comes back to
            // this connection's strand.
            auto task = [self = shared_from_this(), api, started, keepAlive, version] {
                auto answer = std::make_shared<ApiResponse>(self->_server.router.Handle(*api));
                net::post(self->_socket.get_executor(), [self, api, answer, started, keepAlive, version] {
                    self->Answer(*api, *answer, started, keepAlive, version);
                });
            };
            auto& pool = ApiRouter::HashesPassword(*api) ? *_server.hashing : *_server.database;
            if (pool.TryPost(std::move(task)))
                return;
            answer = ApiRouter::Error(503, "ServiceUnavailable",
                                      "The server is busy. Please try again in a moment.");
            answer.retryAfter = 1;
        }
        Answer(*api, answer, started, keepAlive, version);
    }

    void Answer(const ApiRequest& api, ApiResponse& answer, std::chrono::steady_clock::time_point started,
                bool keepAlive, unsigned version) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        _server.metrics.CountRequest(answer.status, seconds);
        _server.log.Write(api, answer, seconds);
        Write(answer, keepAlive && !_server.stopping, version);
    }

    void Refuse(int status, const char* code, const char* message, int retryAfter = 0) {
        ApiResponse answer = ApiRouter::Error(status, code, message);
        answer.retryAfter = retryAfter;
        ApiRequest api;
        api.remoteAddress = _remote;
        _server.metrics.CountRequest(status, 0);
        _server.log.Write(api, answer, 0);
        // The whole refusal, answer and drain, has one deadline that nothing the client sends moves.
        SetDeadline(_server.options.limits.refusalLinger);
        _refused = true;
        Write(answer, false, 11);
    }

    // Sends `answer`, taking its body rather than copying it: the head is written here, and the
    // body goes out beside it in the same write.
    void Write(ApiResponse& answer, bool keepAlive, unsigned version) {
        auto reason = http::obsolete_reason(static_cast<http::status>(answer.status));
        _sharedBody = std::move(answer.sharedBody);
        _ownBody = std::move(answer.body);
        const std::string& body = _sharedBody ? *_sharedBody : _ownBody;
        _header.clear();
        _header.append("HTTP/")
            .append(std::to_string(version / 10))
            .append(".")
            .append(std::to_string(version % 10))
            .append(" ")
            .append(std::to_string(answer.status))
            .append(" ")
            .append(reason.data(), reason.size())
            .append("\r\nServer: tavrin-server\r\nContent-Type: ")
            .append(answer.contentType)
            .append("\r\nCache-Control: no-store\r\n");
        if (answer.retryAfter > 0)
            _header.append("Retry-After: ").append(std::to_string(answer.retryAfter)).append("\r\n");
        if (!answer.upgrade.empty())
            _header.append("Upgrade: ").append(answer.upgrade).append("\r\n");
        // The length stays what it would be for a GET; a HEAD answer's body is not sent.
        _header.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
        // What HTTP/1.1 and 1.0 assume without the header differs.
        if (version >= 11 && !keepAlive)
            _header.append("Connection: close\r\n");
        else if (version < 11 && keepAlive)
            _header.append("Connection: keep-alive\r\n");
        _header.append("\r\n");
        SetDeadline(_server.options.limits.idleTimeout);
        std::array<net::const_buffer, 2> buffers{net::buffer(_header),
                                                 _head ? net::const_buffer() : net::buffer(body)};
        net::async_write(_socket, buffers,
                         [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                             if (ec || !keepAlive)
                                 return self->Close();
                             self->Read();
                         });
    }

    // One timer a connection, armed for the earliest deadline and re-armed when it fires early:
    // moving the deadline on each request and answer is a store, not a timer operation.
    // Nothing moves the deadline of a refusal. Without a deadline, nothing closes the connection.
    void SetDeadline(std::optional<std::chrono::milliseconds> after) {
        if (_refused)
            return;
        _deadline =
            after ? std::chrono::steady_clock::now() + *after : std::chrono::steady_clock::time_point::max();
        // A deadline sooner than the one the timer waits for (a refusal's) arms it afresh.
        if (after && (!_timerArmed || _deadline < _armedFor))
            ArmTimer();
    }

    void ArmTimer() {
        _timerArmed = true;
        _armedFor = _deadline;
        // Replaces a wait still pending, whose handler then sees an error and does nothing.
        _timer.expires_at(_deadline);
        _timer.async_wait([weak = weak_from_this()](beast::error_code ec) {
            auto self = weak.lock();
            if (ec || !self)
                return;
            self->_timerArmed = false;
            if (!self->_socket.is_open())
                return;
            if (std::chrono::steady_clock::now() < self->_deadline) {
                if (self->_deadline != std::chrono::steady_clock::time_point::max())
                    self->ArmTimer();
                return;
            }
            // Past its deadline: whatever is pending ends with an error, and the connection with it.
            beast::error_code ignored;
            self->_socket.shutdown(tcp::socket::shutdown_both, ignored);
            self->_socket.close(ignored);
        });
    }

    void Close() {
        beast::error_code ec;
        if (!_socket.is_open())
            return;
        _socket.shutdown(tcp::socket::shutdown_send, ec);
        if (_refused)
            return Drain();
        _socket.close(ec);
        _timer.cancel();
    }

    // After refusing a request whose body is still arriving, read and drop the rest for a moment,
    // so that closing does not reset the connection before the client has read the answer.
    void Drain() {
        _socket.async_read_some(net::buffer(_scratch),
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec) {
                                        self->_socket.close(ec);
                                        self->_timer.cancel();
                                        return;
                                    }
                                    self->Drain();
                                });
    }

    tcp::socket _socket;
    net::steady_timer _timer;
    std::chrono::steady_clock::time_point _deadline = std::chrono::steady_clock::time_point::max();
    bool _timerArmed = false;
    std::chrono::steady_clock::time_point _armedFor;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    // The answer's head; its body is one of the two below, kept until the next answer replaces it.
    std::string _header;
    std::string _ownBody;
    std::shared_ptr<const std::string> _sharedBody;
    HttpServer::Impl& _server;
    std::string _remote;
    bool _overLimit;
    TokenBucket _budget;
    std::shared_ptr<SharedTokenBucket> _addressBudget;
    bool _reading = false;
    bool _refused = false;
    bool _head = false;
    std::array<char, 4096> _scratch{};
};

}  // namespace

std::shared_ptr<SharedTokenBucket> HttpServer::Impl::BudgetFor(const std::string& address) {
    constexpr std::size_t PRUNE_ABOVE = 100000;
    auto now = SharedTokenBucket::Clock::now();
    std::lock_guard lock(budgetsMutex);
    // A budget still held by a connection stays, even when full: a second one for the same
    // address would double what the address may ask.
    if (addressBudgets.size() > PRUNE_ABOVE)
        std::erase_if(addressBudgets, [&](const auto& entry) {
            return entry.second.use_count() == 1 && entry.second->Full(now);
        });
    auto& budget = addressBudgets[address];
    if (!budget)
        budget = std::make_shared<SharedTokenBucket>(options.limits.addressRequestsPerSecond,
                                                     options.limits.addressBurst, now);
    return budget;
}

void HttpServer::Impl::Admit(tcp::socket socket) {
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    std::string address = ec ? std::string() : endpoint.address().to_string();
    bool overLimit = false;
    {
        std::lock_guard lock(connectionsMutex);
        int& open = perAddress[address];
        overLimit = open >= options.limits.connectionsPerAddress;
        // At the overall cap even a refusal would cost a connection, and an address already
        // refusing as many as its cap gets no more answers: close at once.
        int& refused = refusing[address];
        bool drop = overLimit ? refused >= options.limits.connectionsPerAddress
                              : served >= std::max(1, options.limits.connections);
        if (drop) {
            if (open == 0)
                perAddress.erase(address);
            if (refused == 0)
                refusing.erase(address);
            socket.close(ec);
            return;
        }
        if (overLimit) {
            ++refused;
            if (open == 0)
                perAddress.erase(address);
        } else {
            ++open;
            ++served;
            if (refused == 0)
                refusing.erase(address);
        }
    }
    // Answers are written whole, and the next request waits for them: no reason to hold a segment.
    socket.set_option(tcp::no_delay(true), ec);
    std::make_shared<Connection>(std::move(socket), std::move(address), overLimit, *this)->Start();
}

void HttpServer::Impl::Accept() {
    auto& context = *contexts[nextContext++ % contexts.size()];
    // Each context runs on one thread of its own, which orders a connection's handlers already.
    acceptor->async_accept(context, [this](beast::error_code ec, tcp::socket socket) {
        if (stopping || !acceptor->is_open())
            return;
        if (!ec)
            Admit(std::move(socket));
        Accept();
    });
}

HttpServer::HttpServer(const ApiRouter& router, Metrics& metrics, const RequestLog& log)
    : _impl(std::make_unique<Impl>(router, metrics, log)) {}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::SetWebSocketEndpoint(const std::string& path, WebSocketEndpoint* endpoint) {
    _impl->endpoints[path] = endpoint;
}

std::uint16_t HttpServer::Start(const HttpServerOptions& options) {
    _impl->options = options;
    int cores = WorkPool::Processors();
    int threads = options.threads > 0 ? options.threads : std::max(4, cores);
    for (int i = 0; i < threads; ++i)
        _impl->contexts.push_back(std::make_unique<net::io_context>(1));
    auto address = net::ip::make_address(options.bind);
    tcp::endpoint endpoint(address, options.port);
    _impl->acceptor.emplace(*_impl->contexts.front());
    _impl->acceptor->open(endpoint.protocol());
    _impl->acceptor->set_option(net::socket_base::reuse_address(true));
    _impl->acceptor->bind(endpoint);
    _impl->acceptor->listen(net::socket_base::max_listen_connections);
    std::uint16_t port = _impl->acceptor->local_endpoint().port();
    _impl->hashing.emplace(options.hashThreads > 0 ? options.hashThreads : cores, options.hashQueue);
    // A served connection has one request in flight at most: the queue never refuses one of them.
    _impl->database.emplace(options.databaseThreads > 0 ? options.databaseThreads : std::max(4, 2 * cores),
                            static_cast<std::size_t>(std::max(1, options.limits.connections)));
    _impl->Accept();
    for (auto& context : _impl->contexts)
        _impl->threads.emplace_back([&context] {
            // Runs until Stop, idle or not.
            auto work = net::make_work_guard(*context);
            context->run();
        });
    return port;
}

void HttpServer::Stop() {
    if (_impl->threads.empty() || _impl->stopping.exchange(true))
        return;
    net::post(_impl->acceptor->get_executor(), [this] {
        beast::error_code ec;
        _impl->acceptor->close(ec);
    });
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(_impl->connectionsMutex);
        for (auto& [pointer, weak] : _impl->connections)
            if (auto connection = weak.lock())
                open.push_back(connection);
    }
    for (auto& connection : open)
        connection->Shutdown();
    open.clear();
    {
        // Requests in progress finish and are answered; then their connections close.
        std::unique_lock lock(_impl->connectionsMutex);
        _impl->connectionsGone.wait_for(lock, std::chrono::seconds(10),
                                        [this] { return _impl->connections.empty(); });
    }
    for (auto& context : _impl->contexts)
        context->stop();
    for (auto& thread : _impl->threads)
        thread.join();
    _impl->threads.clear();
    _impl->hashing.reset();
    _impl->database.reset();
}

}  // namespace Tavrin::Server
