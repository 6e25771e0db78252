/*
 * Accepts TLS connections on one background thread and copies their decrypted bytes to and from a
 * plain TCP server. Impl accepts in a loop and makes a Pair for each client; the Pair shakes
 * hands, connects onward, then runs one copying loop in each direction. Sockets are touched on the
 * io thread once it runs, so the destructor posts its closing work there and then joins the
 * thread.
 */
#include "tests/platform/net/tls_proxy.h"

#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <list>
#include <thread>
#include <utility>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// One client's connection and its way on to the server; keeps itself alive through its handlers.
class Pair : public std::enable_shared_from_this<Pair> {
  public:
    Pair(tcp::socket client, asio::ssl::context& tls, tcp::endpoint target, std::atomic<int>& forwarded)
        : _client(std::move(client), tls),
          _server(_client.get_executor()),
          _target(target),
          _forwarded(forwarded) {}

    void Start() {
        _client.async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](auto ec) {
            if (ec)
                return self->Shut();
            // The server is contacted only after the handshake, so a client that refuses the
            // certificate neither reaches it nor raises the count.
            self->_server.async_connect(self->_target, [self](auto ec) {
                if (ec)
                    return self->Shut();
                ++self->_forwarded;
                self->Pipe(self->_client, self->_server, self->_up);
                self->Pipe(self->_server, self->_client, self->_down);
            });
        });
    }

    // Closing both sockets makes the pending operations finish with an error; their handlers then
    // drop the last references to the Pair. A second call does no harm, as errors are ignored.
    void Shut() {
        boost::system::error_code ignored;
        _client.lowest_layer().close(ignored);
        _server.close(ignored);
    }

  private:
    using Buffer = std::array<char, 16384>;

    // Bytes from one side to the other until either ends, which ends both.
    template <class From, class To>
    void Pipe(From& from, To& to, Buffer& buffer) {
        from.async_read_some(asio::buffer(buffer), [self = shared_from_this(), &from, &to, &buffer](
                                                       auto ec, std::size_t n) {
            if (ec)
                return self->Shut();
            // The next read starts after this write has finished, so the buffer is not overwritten
            // while in use. Each direction has its own.
            asio::async_write(to, asio::buffer(buffer, n), [self, &from, &to, &buffer](auto ec, std::size_t) {
                if (ec)
                    return self->Shut();
                self->Pipe(from, to, buffer);
            });
        });
    }

    asio::ssl::stream<tcp::socket> _client;
    tcp::socket _server;
    tcp::endpoint _target;
    std::atomic<int>& _forwarded;
    Buffer _up{};
    Buffer _down{};
};

}  // namespace

struct TlsProxy::Impl {
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    // Port 0 lets the system choose; the next member reads the choice, so it must stay below.
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::uint16_t port = acceptor.local_endpoint().port();
    tcp::endpoint target;
    std::atomic<int> forwarded{0};
    // Weak, so that the list does not keep finished connections alive; expired entries are dropped
    // at each accept.
    std::list<std::weak_ptr<Pair>> pairs;
    std::thread thread;

    void Accept() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            // Closing the acceptor ends up here and stops the loop.
            if (ec)
                return;
            auto pair = std::make_shared<Pair>(std::move(socket), tls, target, forwarded);
            pairs.remove_if([](const std::weak_ptr<Pair>& p) { return p.expired(); });
            pairs.push_back(pair);
            pair->Start();
            Accept();
        });
    }
};

TlsProxy::TlsProxy(const TestCertificate& certificate, std::uint16_t target)
    : _impl(std::make_unique<Impl>()) {
    _impl->tls.use_certificate_chain(asio::buffer(certificate.certificatePem));
    _impl->tls.use_private_key(asio::buffer(certificate.keyPem), asio::ssl::context::pem);
    _impl->target = tcp::endpoint(asio::ip::make_address("127.0.0.1"), target);
    // An accept must be pending before the thread starts, because run() returns as soon as there
    // is no work.
    _impl->Accept();
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

TlsProxy::~TlsProxy() {
    asio::post(_impl->io, [impl = _impl.get()] {
        boost::system::error_code ignored;
        impl->acceptor.close(ignored);
        for (auto& held : impl->pairs)
            if (auto pair = held.lock())
                pair->Shut();
    });
    // With the acceptor and sockets closed no work remains, so run() returns and the join ends.
    _impl->thread.join();
}

std::uint16_t TlsProxy::Port() const {
    return _impl->port;
}

int TlsProxy::Forwarded() const {
    return _impl->forwarded.load();
}
