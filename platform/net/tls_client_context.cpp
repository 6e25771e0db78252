/*
 * Supplies a TLS client context that verifies servers against the system's default certificate
 * paths, ties each connection to the host it is meant for, and words handshake failures. Prepare
 * has to run before the handshake, since it sets the name or address the certificate is checked
 * against.
 */
#include "platform/net/tls_client_context.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/context.hpp>

namespace asio = boost::asio;

TlsClientContext::TlsClientContext() = default;
TlsClientContext::~TlsClientContext() = default;

asio::ssl::context& TlsClientContext::Get() {
    // Made on the first call and reused by later ones.
    if (!_context) {
        _context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        // Without them every handshake fails its certificate check, which says so in its error.
        boost::system::error_code ignored;
        _context->set_default_verify_paths(ignored);
        _context->set_verify_mode(asio::ssl::verify_peer, ignored);
    }
    return *_context;
}

std::string TlsClientContext::Prepare(ssl_st* connection, const std::string& host) {
    X509_VERIFY_PARAM* check = SSL_get0_param(connection);
    // A wildcard must stand for a whole label: "*.example.com" can match, "w*.example.com" cannot.
    X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    boost::system::error_code notAnAddress;
    asio::ip::make_address(host, notAnAddress);
    if (!notAnAddress) {
        // An address is checked against the certificate's addresses and never sent as a name.
        if (X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str()) != 1)
            return "cannot check the certificate of " + host;
        return {};
    }
    if (X509_VERIFY_PARAM_set1_host(check, host.c_str(), host.size()) != 1)
        return "cannot check the certificate of " + host;
    // Lets a server that hosts several names choose the matching certificate.
    if (SSL_set_tlsext_host_name(connection, host.c_str()) != 1)
        return "cannot send the server name " + host;
    return {};
}

std::string TlsClientContext::HandshakeFailure(ssl_st* connection, const std::string& host,
                                               const boost::system::error_code& error) {
    // The verification result names the exact certificate problem, so it is preferred over the
    // general handshake error.
    const long verified = SSL_get_verify_result(connection);
    const std::string why = verified != X509_V_OK ? std::string("certificate refused (") +
                                                        X509_verify_cert_error_string(verified) + ")"
                                                  : error.message();
    return "TLS handshake with " + host + " failed: " + why;
}
