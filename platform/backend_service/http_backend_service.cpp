/*
 * Turns each backend call into a Job on a queue that one network thread works off in order. Run
 * takes a job, Execute builds and checks the request, Exchange sends it over the kept connection,
 * and the outcome is posted to the MainQueue, where the function made by Finish parses it and
 * calls the game back. The mutex guards the jobs, the stop flag and the ticket, which both threads
 * touch; the stream and its buffer belong to the network thread alone. A log-in's ticket is stored
 * before the next job starts, so a call queued right behind the log-in already carries it.
 */
#include "platform/backend_service/http_backend_service.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/backend_service/backend_json.h"
#include "platform/engine/main_queue.h"

namespace Tavrin::Platform {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Json = nlohmann::json;

namespace {

// Without "://" in the URL all four parts stay empty, which Execute refuses as an unsupported
// server.
struct Address {
    std::string scheme, host, port, prefix;
};

// The prefix loses its trailing slashes because targets begin with one: a base path of /game/
// becomes /game, and the friends request goes to /game/api/friends.
Address ParseBaseUrl(const std::string& url) {
    Address address;
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return address;
    address.scheme = url.substr(0, schemeEnd);
    std::string rest = url.substr(schemeEnd + 3);
    auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos)
        address.prefix = rest.substr(slash);
    while (!address.prefix.empty() && address.prefix.back() == '/')
        address.prefix.pop_back();
    auto colon = authority.rfind(':');
    // An IPv6 literal has colons of its own, so the bracketed part is cut out before a port is
    // looked for. The brackets are dropped because the resolver and make_address take the bare
    // address.
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        address.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            address.port = authority.substr(close + 2);
    } else if (colon != std::string::npos) {
        address.host = authority.substr(0, colon);
        address.port = authority.substr(colon + 1);
    } else {
        address.host = authority;
    }
    if (address.port.empty())
        address.port = address.scheme == "https" ? "443" : "80";
    return address;
}

// Percent-encodes byte by byte, so that a slash, question mark or ampersand inside an id cannot
// split the target. A space, 0x20, becomes %20: the high four bits give 2 and the low four give 0.
std::string Encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Reading the bytes as unsigned keeps isalnum within its valid range and both hex indexes
    // between 0 and 15 for non-ASCII text.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Status 0 tells the caller that no complete HTTP answer arrived.
BackendError NetworkError(const std::string& what) {
    return {"NetworkError", "The game server could not be reached. " + what, 0};
}

}  // namespace

struct HttpBackendService::Impl {
    // The calls below fill this by position, so the order of the fields matters: swapping two of
    // the three flags would still compile.
    struct Job {
        std::string method;
        std::string target;
        std::string body;
        bool authenticated = true;
        bool sendsPassword = false;
        bool storesTicket = false;
        std::function<void(const std::optional<BackendError>&, const Json&)> finish;
    };

    Engine::MainQueue& queue;
    Options options;
    Address address;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::string ticket;
    std::thread thread;

    // Network thread only.
    net::io_context io;
    // An empty value makes Exchange connect first.
    std::optional<beast::tcp_stream> stream;
    // Outlives a single read because Beast may take in bytes beyond the end of one response.
    beast::flat_buffer buffer;

    // The address is parsed from the options member, since o has been moved from by then; this
    // relies on options being declared before address.
    Impl(Engine::MainQueue& q, Options o)
        : queue(q), options(std::move(o)), address(ParseBaseUrl(options.baseUrl)) {
        // Started in the body, when every member exists. The thread is declared before io, stream
        // and buffer, so starting it in the initialiser list could let Run use them too early.
        thread = std::thread([this] { Run(); });
    }

    // Jobs still waiting are dropped without their completions. The one in progress is finished
    // and posted first, so the queue must outlive this object and the join may last as long as
    // that request.
    ~Impl() {
        {
            // Setting the flag under the lock keeps it from slipping in between Run's check and
            // its sleep, where the wake-up would be lost.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // The condition covers spurious wake-ups as well as jobs pushed before the wait
                // began.
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs with the mutex released, so Push and LogOut do not wait for the network.
            Execute(job);
        }
    }

    // Makes an asynchronous stream operation blocking but bounded: start launches it, and io.run
    // returns once its handler has stored the result. The timeout starts anew for each step, so
    // with the default of 10 seconds connecting, writing and reading can take 30 seconds together,
    // besides the name lookup.
    template <class Start>
    beast::error_code Await(Start&& start) {
        beast::error_code result = net::error::would_block;
        stream->expires_after(options.timeout);
        // The extra parameters swallow what differs between operations: an endpoint for a connect,
        // a byte count for a write or read.
        start([&result](beast::error_code ec, auto&&...) { result = ec; });
        // An io_context that has run out of work stays stopped; without the restart the next run
        // would return before its operation finished.
        io.restart();
        io.run();
        return result;
    }

    beast::error_code Connect() {
        stream.reset();
        stream.emplace(io);
        tcp::resolver resolver(io);
        beast::error_code ec;
        auto endpoints = resolver.resolve(address.host, address.port, ec);
        if (ec)
            return ec;
        // Tries the resolved endpoints in turn under one shared timeout.
        return Await([&](auto handler) { stream->async_connect(endpoints, handler); });
    }

    // Sends one request and reads its answer, with a second try only for a connection kept from an
    // earlier request. If the server has dropped that connection, the first attempt fails, the
    // stream is reset and the second attempt connects afresh; its result is final.
    beast::error_code Exchange(const http::request<http::string_body>& request,
                               http::response<http::string_body>& response) {
        // Noted before connecting, because afterwards a new stream could not be told from a kept
        // one.
        bool reused = stream.has_value();
        for (int attempt = 0; attempt < 2; ++attempt) {
            beast::error_code ec;
            if (!stream && (ec = Connect()))
                return ec;
            ec = Await([&](auto handler) { http::async_write(*stream, request, handler); });
            if (!ec) {
                response = {};
                ec = Await([&](auto handler) { http::async_read(*stream, buffer, response, handler); });
            }
            if (!ec) {
                // The server has announced that it will close, so the next request needs a new
                // connection.
                if (!response.keep_alive())
                    stream.reset();
                return ec;
            }
            stream.reset();
            // Leftover bytes of the broken exchange would otherwise be read as the start of the
            // next answer.
            buffer.clear();
            // A kept-alive connection the server has closed meanwhile fails at once: try a new one.
            if (!reused || ec == beast::error::timeout)
                return ec;
            reused = false;
        }
        return net::error::not_connected;
    }

    // Each path ends at the single Post below with either an error or a JSON object, which is how
    // a job gets one completion. The first two checks refuse the job before anything is sent.
    void Execute(Job& job) {
        std::optional<BackendError> error;
        Json body;
        if (address.scheme != "http" || address.host.empty()) {
            error = BackendError{"UnsupportedServer", "The server address must be http://host:port.", 0};
        } else if (job.sendsPassword && !MaySendPassword(options.baseUrl, options.insecure)) {
            error =
                BackendError{"InsecureConnection",
                             "Passwords are sent only over a secure connection; this server is not on this "
                             "computer (start the game with --insecure to allow it).",
                             0};
        } else {
            http::request<http::string_body> request(http::string_to_verb(job.method),
                                                     address.prefix + job.target, 11);
            request.set(http::field::host, address.host);
            request.set(http::field::content_type, "application/json");
            request.keep_alive(true);
            if (job.authenticated) {
                // Held just long enough to copy the ticket into the header, not during the
                // exchange.
                std::lock_guard lock(mutex);
                if (!ticket.empty())
                    request.set(http::field::authorization, "Bearer " + ticket);
            }
            request.body() = job.body;
            // Derives Content-Length from the body, so it has to come after the body is set.
            request.prepare_payload();
            http::response<http::string_body> response;
            if (auto ec = Exchange(request, response)) {
                error = NetworkError(ec.message());
            } else {
                // With exceptions turned off, bad JSON gives a discarded value, which is not an
                // object. A throw here would leave the thread function and end the program.
                body = Json::parse(response.body(), nullptr, false);
                // The status is checked before the body's shape, so a 502 with an HTML page is
                // reported as ServerError with status 502, not as an unreadable answer.
                if (response.result_int() != 200) {
                    error = BackendError{
                        BackendJson::Text(body, "error", "ServerError"),
                        BackendJson::Text(body, "errorMessage", "The server refused the request."),
                        static_cast<int>(response.result_int())};
                } else if (!body.is_object()) {
                    error = BackendError{"InvalidResponse", "The server sent an answer the game cannot read.",
                                         200};
                } else if (job.storesTicket) {
                    std::lock_guard lock(mutex);
                    ticket = BackendJson::Text(body, "ticket", "");
                }
            }
        }
        // Everything is captured by value because the job is gone by the time the main thread runs
        // this.
        queue.Post([finish = std::move(job.finish), error, body = std::move(body)] { finish(error, body); });
    }
};

namespace {

// Wraps a typed completion and its parser in the one signature a Job can hold. Parsing thus
// happens on the main thread, just before the callback.
template <class T, class Parse>
std::function<void(const std::optional<BackendError>&, const Json&)> Finish(
    BackendService::Completed<T> completed, Parse parse) {
    return [completed = std::move(completed), parse](const std::optional<BackendError>& error,
                                                     const Json& body) {
        BackendResult<T> result;
        if (error) {
            result.error = error;
        } else {
            try {
                result.value = parse(body);
            } catch (const std::exception&) {
                result.error =
                    BackendError{"InvalidResponse", "The server sent an answer the game cannot read.", 200};
            }
        }
        // Called outside the try block, so an exception from the game's own callback is not
        // mistaken for a bad answer. An empty completed is allowed.
        if (completed)
            completed(result);
    };
}

// The parser for calls whose success is the whole answer; Execute has still required a JSON
// object.
NoValue Nothing(const Json&) {
    return {};
}

}  // namespace

HttpBackendService::HttpBackendService(Engine::MainQueue& queue, Options options)
    : _impl(std::make_unique<Impl>(queue, std::move(options))) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
HttpBackendService::~HttpBackendService() = default;

bool HttpBackendService::MaySendPassword(const std::string& baseUrl, bool insecure) {
    if (insecure)
        return true;
    // Uses the same parser as the connection, so the host judged is the host connected to. An
    // empty host is no address literal and is refused.
    auto host = ParseBaseUrl(baseUrl).host;
    if (host == "localhost")
        return true;
    // Only an address literal counts: a name such as "127.0.0.1.example.com" may resolve anywhere.
    beast::error_code ec;
    auto address = net::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

void HttpBackendService::LogInWithDevice(const std::string& deviceId, const std::string& displayName,
                                         Completed<BackendLogin> completed) {
    Json body{{"deviceId", deviceId}};
    if (!displayName.empty())
        body["displayName"] = displayName;
    // The flags say that no ticket is sent, no password is carried and the answer's ticket is
    // kept.
    _impl->Push(
        {"POST", "/api/auth/device", body.dump(), false, false, true, Finish(completed, BackendJson::Login)});
}

void HttpBackendService::LogInWithEmail(const std::string& email, const std::string& password,
                                        Completed<BackendLogin> completed) {
    Json body{{"email", email}, {"password", password}};
    _impl->Push(
        {"POST", "/api/auth/email", body.dump(), false, true, true, Finish(completed, BackendJson::Login)});
}

void HttpBackendService::Register(const std::string& displayName, const std::string& email,
                                  const std::string& password, Completed<BackendLogin> completed) {
    Json body{{"displayName", displayName}, {"email", email}, {"password", password}};
    _impl->Push({"POST", "/api/auth/register", body.dump(), false, true, true,
                 Finish(completed, [](const Json& json) {
                     auto login = BackendJson::Login(json);
                     // A successful registration counts as a new account whatever the answer says.
                     login.newlyCreated = true;
                     return login;
                 })});
}

void HttpBackendService::LogInWithSocial(const std::string& accessToken, Completed<BackendLogin> completed) {
    Json body{{"accessToken", accessToken}};
    _impl->Push(
        {"POST", "/api/auth/social", body.dump(), false, false, true, Finish(completed, BackendJson::Login)});
}

void HttpBackendService::LinkSocial(const std::string& accessToken, Completed<NoValue> completed) {
    Json body{{"accessToken", accessToken}};
    _impl->Push(
        {"POST", "/api/account/link-social", body.dump(), true, false, false, Finish(completed, Nothing)});
}

void HttpBackendService::GetRealtimeToken(Completed<std::string> completed) {
    _impl->Push({"POST", "/api/realtime/token", "{}", true, false, false,
                 Finish(completed, [](const Json& json) { return json.at("token").get<std::string>(); })});
}

void HttpBackendService::GetPlayer(const std::string& playerId, Completed<BackendPlayer> completed) {
    _impl->Push({"GET", "/api/player/" + Encode(playerId), "", true, false, false,
                 Finish(completed, BackendJson::Player)});
}

void HttpBackendService::UpdateStatistics(const std::map<std::string, std::int64_t>& statistics,
                                          std::optional<std::int64_t> sequence, Completed<bool> completed) {
    Json body{{"statistics", statistics}};
    if (sequence)
        body["sequence"] = *sequence;
    // An answer without "applied" counts as applied; false needs the server to say so.
    _impl->Push({"POST", "/api/player/statistics", body.dump(), true, false, false,
                 Finish(completed, [](const Json& json) { return json.value("applied", true); })});
}

void HttpBackendService::UpdateUserData(const std::map<std::string, std::string>& data,
                                        Completed<NoValue> completed) {
    _impl->Push({"POST", "/api/player/user-data", Json{{"data", data}}.dump(), true, false, false,
                 Finish(completed, Nothing)});
}

void HttpBackendService::UpdateDisplayName(const std::string& displayName, Completed<NoValue> completed) {
    _impl->Push({"POST", "/api/player/display-name", Json{{"displayName", displayName}}.dump(), true, false,
                 false, Finish(completed, Nothing)});
}

void HttpBackendService::UpdateAvatarUrl(const std::string& avatarUrl, Completed<NoValue> completed) {
    _impl->Push({"POST", "/api/player/avatar-url", Json{{"avatarUrl", avatarUrl}}.dump(), true, false, false,
                 Finish(completed, Nothing)});
}

void HttpBackendService::GetLeaderboard(const std::string& statistic, int start, int max,
                                        Completed<BackendLeaderboard> completed) {
    // The statistic "Total wins" from 0 with a maximum of 10 gives
    // /api/leaderboard/Total%20wins?start=0&max=10.
    std::string target = "/api/leaderboard/" + Encode(statistic) + "?start=" + std::to_string(start) +
                         "&max=" + std::to_string(max);
    _impl->Push({"GET", target, "", true, false, false, Finish(completed, BackendJson::Leaderboard)});
}

void HttpBackendService::GetFriends(Completed<std::vector<BackendFriend>> completed) {
    _impl->Push({"GET", "/api/friends", "", true, false, false, Finish(completed, BackendJson::Friends)});
}

void HttpBackendService::AddFriend(const std::string& playerId, const std::string& displayName,
                                   Completed<NoValue> completed) {
    // Both names are sent even when one is empty; the choice between them is left to the server.
    Json body{{"playerId", playerId}, {"displayName", displayName}};
    _impl->Push({"POST", "/api/friends/add", body.dump(), true, false, false, Finish(completed, Nothing)});
}

void HttpBackendService::RemoveFriend(const std::string& playerId, const std::string& displayName,
                                      Completed<NoValue> completed) {
    Json body{{"playerId", playerId}, {"displayName", displayName}};
    _impl->Push({"POST", "/api/friends/remove", body.dump(), true, false, false, Finish(completed, Nothing)});
}

void HttpBackendService::GetTitleData(const std::vector<std::string>& keys,
                                      Completed<TitleEntries> completed) {
    std::string list;
    // Keys are encoded one by one, so a comma inside a key becomes %2C and only the separators
    // stay bare: A and B give A,B.
    for (const auto& key : keys)
        list += (list.empty() ? "" : ",") + Encode(key);
    // The parser holds its own copy of the keys, since it runs after this call has returned.
    _impl->Push({"GET", "/api/title-data?keys=" + list, "", true, false, false,
                 Finish(completed, [keys](const Json& json) { return BackendJson::TitleData(json, keys); })});
}

void HttpBackendService::LogOut() {
    // Clears the ticket directly instead of queueing a job. Execute reads it when building a
    // request, so this also reaches calls that are queued but not yet built.
    std::lock_guard lock(_impl->mutex);
    _impl->ticket.clear();
}

}  // namespace Tavrin::Platform
