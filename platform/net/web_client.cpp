/*
 * Runs requests one per connection on a single network thread that lives as long as the client.
 * Send posts a request to that thread, where it joins a queue; Pump takes from the queue while
 * fewer than six are active, and Begin parses the address and starts an Exchange over a plain or a
 * TLS stream. The Exchange goes through resolve, connect, handshake, write and read, and each
 * step's handler starts the next or ends in Fail. The answer comes back through a wrapper that
 * frees the place and pumps again. The queue and its counter need no lock, since they stay on that
 * thread.
 */
#include "platform/net/web_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/version.hpp>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/net/tls_client_context.h"
#include "platform/net/url.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct WebClient::Impl {
    static constexpr int MAX_IN_FLIGHT = 6;

    asio::io_context io;
    // Without this guard io.run() would return as soon as no request is pending, and the thread
    // would end.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    TlsClientContext tls;
    std::thread thread;
    // Guards `beforeFirst` and `started`, as the hook is set from the owner's thread and taken on
    // the network thread.
    std::mutex mutex;
    std::function<void()> beforeFirst;
    bool started = false;
    // Network thread only: requests beyond the few in flight wait their turn, so that a screen of
    // avatars does not open a connection each at once.
    int active = 0;
    std::deque<std::pair<WebRequest, WebClient::Callback>> waiting;

    void Pump();
    void Begin(WebRequest request, WebClient::Callback callback);
};

namespace {

// One request from resolve to the read of the answer; keeps itself alive through its handlers.
template <class Stream>
class Exchange : public std::enable_shared_from_this<Exchange<Stream>> {
  public:
    Exchange(asio::io_context& io, Stream stream, Url url, WebRequest request, WebClient::Callback callback)
        : _resolver(io),
          _stream(std::move(stream)),
          _url(std::move(url)),
          _request(std::move(request)),
          _callback(std::move(callback)) {}

    void Run() {
        BuildRequest();
        // One deadline for the whole exchange, not renewed at later steps: time spent on the
        // look-up leaves less for connecting, handshake, writing and reading.
        Timed().expires_after(_request.timeout);
        _resolver.async_resolve(
            _url.host, std::to_string(_url.port),
            [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                self->OnResolve(ec, r);
            });
    }

  private:
    // The deadline and the socket belong to the TCP layer, which is the stream itself for http and
    // lies beneath TLS for https.
    beast::tcp_stream& Timed() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>)
            return _stream;
        else
            return beast::get_lowest_layer(_stream);
    }

    void BuildRequest() {
        _out.version(11);
        _out.method_string(_request.method);
        _out.target(_url.target);
        _out.set(http::field::host, _url.host);
        _out.set(http::field::user_agent, "tavrin");
        _out.set(http::field::connection, "close");
        // `set` replaces, so a caller's header wins over the three above, and of two with one name
        // the last stays. The content type is set after this loop, so for a request with a body
        // `contentType` wins over a header of that name.
        for (const auto& [name, value] : _request.headers)
            _out.set(name, value);
        if (!_request.body.empty() || _request.method == "POST") {
            _out.set(http::field::content_type, _request.contentType);
            _out.body() = _request.body;
        }
        // Derives Content-Length from the body, so it has to come after the body is in place.
        _out.prepare_payload();
        // The parser stops with body_limit once the body passes this size, so a longer answer is
        // not gathered in memory first.
        _parser.body_limit(_request.maxBytes);
        _parser.header_limit(16 * 1024);
    }

    void OnResolve(beast::error_code ec, const tcp::resolver::results_type& results) {
        if (ec)
            return Fail("cannot find " + _url.host + ": " + ec.message());
        Timed().async_connect(results, [self = this->shared_from_this()](beast::error_code e, const auto&) {
            self->OnConnect(e);
        });
    }

    void OnConnect(beast::error_code ec) {
        if (ec)
            return Fail("cannot connect to " + _url.host + ": " + ec.message());
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Write();
        } else {
            // Has to come before the handshake, which uses the host name set here.
            if (auto error = TlsClientContext::Prepare(_stream.native_handle(), _url.host); !error.empty())
                return Fail(error);
            _stream.async_handshake(asio::ssl::stream_base::client,
                                    [self = this->shared_from_this()](beast::error_code e) {
                                        if (e)
                                            return self->Fail(TlsClientContext::HandshakeFailure(
                                                self->_stream.native_handle(), self->_url.host, e));
                                        self->Write();
                                    });
        }
    }

    void Write() {
        // The request, the buffer and the parser are members because the asynchronous calls use
        // them after this method has returned; `self` in the handlers keeps them alive.
        http::async_write(_stream, _out,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec)
                                  return self->Fail("cannot send the request: " + ec.message());
                              http::async_read(self->_stream, self->_buffer, self->_parser,
                                               [self](beast::error_code e, std::size_t) { self->OnRead(e); });
                          });
    }

    // A declared length over the cap ends the exchange before any of the body is read.
    void OnHeader(beast::error_code ec) {
        if (ec)
            return Fail("no answer: " + ec.message());
        if (auto length = _parser.content_length(); length && *length > _request.maxBytes)
            return Fail(TooLarge());
        http::async_read(
            _stream, _buffer, _parser,
            [self = this->shared_from_this()](beast::error_code e, std::size_t) { self->OnRead(e); });
    }

    std::string TooLarge() const {
        return "the answer is larger than " + std::to_string(_request.maxBytes) + " bytes";
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::body_limit)
            return Fail(TooLarge());
        if (ec)
            return Fail("no answer: " + ec.message());
        if (_parser.get().body().size() > _request.maxBytes)
            return Fail(TooLarge());
        WebResponse response;
        auto& message = _parser.get();
        // A 404 or 500 is an answer like any other: the status is passed on and `error` stays
        // empty.
        response.status = static_cast<int>(message.result_int());
        response.body = std::move(message.body());
        response.contentType = std::string(message[http::field::content_type]);
        // The callback runs first and the socket is shut down after it, so a slow callback also
        // holds the connection open.
        Finish(std::move(response));
        beast::error_code ignored;
        Timed().socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    void Fail(std::string error) {
        WebResponse response;
        response.error = std::move(error);
        Finish(std::move(response));
    }

    void Finish(WebResponse response) {
        if (!_callback)
            return;
        // Taken out and cleared before the call, so an exchange answers at most once, and a later
        // Fail or Finish does nothing.
        auto callback = std::move(_callback);
        _callback = nullptr;
        callback(std::move(response));
    }

    tcp::resolver _resolver;
    Stream _stream;
    Url _url;
    WebRequest _request;
    WebClient::Callback _callback;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _out;
    http::response_parser<http::string_body> _parser;
};

}  // namespace

WebClient::WebClient() : _impl(std::make_shared<Impl>()) {
    // The plain pointer holds because the destructor joins the thread before `_impl` is released.
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

WebClient::~WebClient() {
    _impl->work.reset();
    // stop() makes run() return without waiting for open exchanges, whose handlers then never run.
    // The join means that the client must not be destroyed from a callback: a thread cannot join
    // itself.
    _impl->io.stop();
    if (_impl->thread.joinable())
        _impl->thread.join();
}

// Has an effect only before the first request is taken up; a hook set later is kept but not
// called.
void WebClient::SetBeforeFirstRequest(std::function<void()> wait) {
    std::lock_guard lock(_impl->mutex);
    _impl->beforeFirst = std::move(wait);
}

void WebClient::Impl::Pump() {
    // First come, first served: with eight requests sent at once, six start, and the seventh
    // starts when one of those has been answered.
    while (active < MAX_IN_FLIGHT && !waiting.empty()) {
        auto [request, callback] = std::move(waiting.front());
        waiting.pop_front();
        Begin(std::move(request), std::move(callback));
    }
}

// Counts the request as active before anything can fail, so that `done` takes off exactly one on
// every path, a bad address included.
void WebClient::Impl::Begin(WebRequest request, WebClient::Callback callback) {
    ++active;
    // The turn ends when the answer (or the failure) has been handed over.
    WebClient::Callback done = [this, callback = std::move(callback)](WebResponse response) {
        callback(std::move(response));
        --active;
        // Posted, not called: for a bad address `done` runs inside Pump's own loop, and a direct
        // call would nest deeper with each bad address in the queue.
        asio::post(io, [this] { Pump(); });
    };
    auto url = Url::Parse(request.url);
    if (!url) {
        WebResponse response;
        response.error = "not an http(s) address: " + request.url;
        done(std::move(response));
        return;
    }
    if (url->Secure()) {
        // Only an https request gets here, so the certificates are loaded at the first of these,
        // on the network thread.
        beast::ssl_stream<beast::tcp_stream> stream(io, tls.Get());
        std::make_shared<Exchange<beast::ssl_stream<beast::tcp_stream>>>(io, std::move(stream), *url,
                                                                         std::move(request), std::move(done))
            ->Run();
    } else {
        std::make_shared<Exchange<beast::tcp_stream>>(io, beast::tcp_stream(io), *url, std::move(request),
                                                      std::move(done))
            ->Run();
    }
}

void WebClient::Send(WebRequest request, Callback callback) {
    asio::post(_impl->io,
               [impl = _impl.get(), request = std::move(request), callback = std::move(callback)]() mutable {
                   std::function<void()> wait;
                   {
                       std::lock_guard lock(impl->mutex);
                       if (!impl->started) {
                           impl->started = true;
                           // Taken out under the lock but called outside it, so a hook that blocks
                           // does not also block SetBeforeFirstRequest. Requests sent meanwhile
                           // wait in `io` and keep their order.
                           wait = std::move(impl->beforeFirst);
                       }
                   }
                   if (wait)
                       wait();
                   impl->waiting.emplace_back(std::move(request), std::move(callback));
                   impl->Pump();
               });
}
