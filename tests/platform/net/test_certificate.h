#pragma once
// A self-signed certificate made at test time, for a TLS server that tests stand up and
// clients trust (or not) through SSL_CERT_FILE.

#include <string>
#include <vector>

struct TestCertificate {
    std::string certificatePem;
    std::string keyPem;

    // `names`: subject alternative names as OpenSSL writes them, "IP:127.0.0.1", "DNS:localhost";
    // `subject`: the common name, one for each certificate a test makes.
    static TestCertificate Make(const std::string& subject, const std::vector<std::string>& names);
};
