/*
 * Builds a P-256 key and a certificate signed with that same key, and returns both as PEM text.
 * Each OpenSSL object is held by a unique_ptr with its own free function, so when Check throws at
 * a failed step, what was made before is released.
 */
#include "tests/platform/net/test_certificate.h"

#include <functional>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* item) const { Free(item); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION, X509_EXTENSION_free>>;

void Check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("cannot make the test certificate: ") + what);
}

// The memory belongs to the BIO and has no terminating zero, so it is copied by its size before
// `bio` goes.
std::string Pem(const std::function<int(BIO*)>& write) {
    Bio bio(BIO_new(BIO_s_mem()));
    Check(bio && write(bio.get()) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// The certificate is passed as both issuer and subject, being self-signed. X509_add_ext stores a
// copy, so `extension` still frees its own.
void AddExtension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    Check(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

}  // namespace

TestCertificate TestCertificate::Make(const std::string& subject, const std::vector<std::string>& names) {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    Certificate certificate(X509_new());
    Check(certificate != nullptr, "certificate");
    // Versions count from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Starting an hour back tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
    // Copies the name, so the common name must be in it already.
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    std::string alternatives;
    for (const auto& name : names)
        alternatives += (alternatives.empty() ? "" : ",") + name;
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_subject_alt_name, alternatives);
    // Signing comes last because the signature covers everything set above. It returns the
    // signature's length, hence the test for more than zero.
    Check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    TestCertificate made;
    made.certificatePem = Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    made.keyPem = Pem([&](BIO* bio) {
        // No cipher is given, so the key is written unencrypted and loads without a password.
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return made;
}
