#pragma once

#include <memory>
#include <string>

#include <boost/system/error_code.hpp>

namespace boost::asio::ssl {
class context;
}
struct ssl_st;

// The TLS of the game's client connections, https requests and wss links alike: the system's
// certificates (OpenSSL's default paths, so SSL_CERT_FILE and SSL_CERT_DIR are honoured), the
// server's certificate and host name verified, and the name sent for servers that host several.
// One per network thread, used on that thread only.
class TlsClientContext {
  public:
    TlsClientContext();
    ~TlsClientContext();
    TlsClientContext(const TlsClientContext&) = delete;
    TlsClientContext& operator=(const TlsClientContext&) = delete;

    // Made at the first call: loading the system's certificates takes tens of milliseconds, and
    // the game's own server speaks plain http.
    boost::asio::ssl::context& Get();

    // Sets up one connection to `host` before its handshake; empty, or what went wrong.
    static std::string Prepare(ssl_st* connection, const std::string& host);
    // "TLS handshake with HOST failed: ...", naming the certificate check that failed if one did.
    static std::string HandshakeFailure(ssl_st* connection, const std::string& host,
                                        const boost::system::error_code& error);

  private:
    std::unique_ptr<boost::asio::ssl::context> _context;
};
