// A certificate authority and a server certificate it signed, made at run time with OpenSSL,
// so that no key material is kept in the tree.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace server_test {

namespace detail {

inline bool AddExtensions(X509* cert, X509* issuer,
                          const std::vector<std::pair<int, std::string>>& extensions) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Extension values that refer to keys are resolved through this context: "hash" from the key
    // of cert, "keyid" from the identifier already in issuer. Both must be in place before the
    // loop.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        // X509_add_ext stores a copy, so the extension is freed on success and failure alike.
        const bool ok = extension && X509_add_ext(cert, extension, -1) == 1;
        X509_EXTENSION_free(extension);
        if (!ok) return false;
    }
    return true;
}

// Without an issuer the certificate is self-signed. The caller owns the result; null means that a
// step failed.
inline X509* MakeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                             EVP_PKEY* issuerKey,
                             const std::vector<std::pair<int, std::string>>& extensions) {
    X509* cert = X509_new();
    if (!cert) return nullptr;
    // Version numbers count from 0, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago, which tolerates small clock differences, until a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // Comes after the subject is set, because a self-signed certificate copies its own subject
    // here.
    X509_set_issuer_name(cert, X509_get_subject_name(issuer ? issuer : cert));
    // Signing comes last since the signature covers everything above; X509_sign returns the
    // signature's size, hence > 0.
    const bool ok = AddExtensions(cert, issuer ? issuer : cert, extensions) &&
                    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0;
    if (ok) return cert;
    X509_free(cert);
    return nullptr;
}

// Writes the certificate if there is one, otherwise the private key, unencrypted.
inline bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* file = fopen(path.c_str(), "w");
    if (!file) return false;
    const bool ok =
        cert ? PEM_write_X509(file, cert) == 1
             : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    fclose(file);
    return ok;
}

}  // namespace detail

// Writes `<base>-ca.crt`, `<base>.crt` (for 127.0.0.1 and localhost) and `<base>.key`.
inline bool WriteServerPki(const std::string& base) {
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* ca = nullptr;
    X509* cert = nullptr;
    if (caKey && key) {
        ca = detail::MakeCertificate(caKey, "tamble test CA", 1, nullptr, nullptr,
                                     {{NID_basic_constraints, "critical,CA:TRUE"},
                                      {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                      {NID_subject_key_identifier, "hash"}});
    }
    if (ca) {
        // A TLS client checks the server's identity against the subjectAltName entries, so the
        // address stands there as an IP entry.
        cert = detail::MakeCertificate(key, "127.0.0.1", 2, ca, caKey,
                                       {{NID_basic_constraints, "critical,CA:FALSE"},
                                        {NID_key_usage, "critical,digitalSignature"},
                                        {NID_ext_key_usage, "serverAuth"},
                                        {NID_authority_key_identifier, "keyid"},
                                        {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}});
    }
    // The CA's private key is not written; it is freed when this function ends.
    const bool ok = cert && detail::WritePem(base + "-ca.crt", ca, nullptr) &&
                    detail::WritePem(base + ".crt", cert, nullptr) &&
                    detail::WritePem(base + ".key", nullptr, key);
    // These accept null, so one exit serves every failure above.
    X509_free(cert);
    X509_free(ca);
    EVP_PKEY_free(key);
    EVP_PKEY_free(caKey);
    return ok;
}

}  // namespace server_test
