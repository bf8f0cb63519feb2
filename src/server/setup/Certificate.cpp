/*
 * Creates a new P-256 key and an X.509 certificate signed with that same key, then writes both as
 * PEM, the key first. Everything is built and signed in memory before either file is opened, so a
 * failure up to that point leaves existing files as they were. The key, the certificate and its
 * extensions sit in owning pointers, which free them when check() throws.
 */
#include "server/setup/Certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace server {

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};

using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("certificate generation failed: ") + what);
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Subject and issuer are the same certificate because it signs itself. The "hash" key
    // identifier is computed from the public key found here, so that key must be set before
    // extensions are added.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    Extension ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    check(ext != nullptr, value);
    // The certificate gets its own copy, so ext still frees the original; -1 appends at the end.
    check(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

// Opens a file that only the owner may read, created with that mode from the start.
std::FILE* openPrivate(const std::filesystem::path& file) {
    // The mask belongs to the whole process, so it is restored right after the open. A new file
    // gets 0666 without 077, which is 0600.
    const mode_t previous = umask(077);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    umask(previous);
    // Opening a file that already exists keeps its old mode, so the mode is set here as well.
    if (out) chmod(file.c_str(), 0600);
    return out;
}

}  // namespace

void generateCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");

    Cert cert(X509_new());
    check(cert != nullptr, "certificate");
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    check(X509_set_version(cert.get(), 2) == 1, "version");
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // With the top bit clear the serial fits in 16 bytes of DER; a first byte of 0x80 or more
    // would need a zero byte before it.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    check(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())) != nullptr,
          "serial");
    BN_free(number);
    // Starting an hour in the past lets a client whose clock is slightly behind accept the
    // certificate at once.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 3650);
    check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");

    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("vegstall"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("vegstall local server"), -1, -1, 0);
    check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");

    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Signing comes last because the signature covers all the fields set above. The call returns
    // the signature's length, hence the test for more than zero.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");

    std::FILE* keyOut = openPrivate(keyFile);
    check(keyOut != nullptr, "open key file");
    const bool keyWritten =
        PEM_write_PrivateKey(keyOut, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(keyOut);
    check(keyWritten, "write key");

    std::FILE* certOut = std::fopen(certFile.c_str(), "wb");
    check(certOut != nullptr, "open certificate file");
    const bool certWritten = PEM_write_X509(certOut, cert.get()) == 1;
    std::fclose(certOut);
    check(certWritten, "write certificate");
}

}  // namespace server
