/*
 * Builds a two-level certificate chain in memory with OpenSSL and writes it out as PEM files. The
 * constructor makes a self-signed authority first, then a server certificate signed with the
 * authority's key, both through new_cert(). A step that check() finds failed throws, and the smart
 * pointers free what was already made. The authority's private key is never written to disk.
 */
#include "tests/servers/test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test CA: ") + what);
    }
}

Key new_key() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

// Builds the extension from OpenSSL's configuration text. Some values are computed from the
// certificates in the context, so `cert` needs its public key and `issuer` its key identifier
// beforehand.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "certificate extension");
    X509_add_ext(cert, extension, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `common_name`; self-signed when `issuer` is null.
Cert new_cert(EVP_PKEY* key, const char* common_name, long serial, X509* issuer,
              EVP_PKEY* issuer_key) {
    Cert cert(X509_new());
    check(cert != nullptr, "certificate");
    // Versions count from 0: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, so a small clock difference does not make it "not yet valid".
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // Taken from the signer's subject key identifier; a self-signed certificate is its own signer,
    // so the line above must run first.
    add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (issuer == nullptr) {
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host against these entries, an address only against an IP one, so both
        // forms are listed.
        add_extension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers the fields set above. X509_sign returns the
    // signature's size, 0 on failure.
    check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "signing");
    return cert;
}

void write_cert(const std::filesystem::path& path, X509* cert) {
    std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "w"));
    // A null `file` short-circuits, so a failed open throws here too.
    check(file && PEM_write_X509(file.get(), cert) == 1, "writing a certificate");
}

void write_key(const std::filesystem::path& path, EVP_PKEY* key) {
    std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "w"));
    check(file && PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "writing a key");
}

} // namespace

TestCa::TestCa() {
    Key ca_key = new_key();
    Cert ca = new_cert(ca_key.get(), "Test CA", 1, nullptr, nullptr);
    Key server_key = new_key();
    Cert server = new_cert(server_key.get(), "127.0.0.1", 2, ca.get(), ca_key.get());
    write_cert(ca_file(), ca.get());
    write_cert(server_cert_file(), server.get());
    write_key(server_key_file(), server_key.get());
}
