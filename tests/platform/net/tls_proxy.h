#pragma once
// A TLS-terminating proxy in front of a plain server, as a deployment puts one: the TLS of each
// connection ends here and its bytes go on unchanged to 127.0.0.1 at the target port, WebSocket
// upgrades included. Listens on a free port of 127.0.0.1, on a thread of its own.

#include <cstdint>
#include <memory>

#include "tests/platform/net/test_certificate.h"

class TlsProxy {
  public:
    TlsProxy(const TestCertificate& certificate, std::uint16_t target);
    ~TlsProxy();
    TlsProxy(const TlsProxy&) = delete;
    TlsProxy& operator=(const TlsProxy&) = delete;

    std::uint16_t Port() const;
    // Connections whose handshake succeeded, and were passed on.
    int Forwarded() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
