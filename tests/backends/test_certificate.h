// Self-signed certificates made at run time, so no key material is kept in the tree.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>
#include <utility>

namespace backends_test {

// Writes `<base>.crt` and `<base>.key` (PEM, P-256) for a certificate naming `altNames`
// (e.g. "IP:127.0.0.1,DNS:localhost"), valid from an hour ago for a day.
inline bool WriteSelfSignedCertificate(const std::string& base, const std::string& commonName,
                                       const std::string& altNames) {
    // Both objects are made before the check; the frees at the end accept null, so one exit path
    // serves success and failure alike.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The field counts from zero, so 2 means X.509 version 3, which extensions require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                   -1, 0);
        // Naming the subject as its own issuer is what makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // The certificate is both issuer and subject here. The "hash" key identifier is computed
        // from the subject's public key, so the key must already be set.
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        const std::pair<int, std::string> extensions[] = {
            {NID_basic_constraints, "critical,CA:TRUE"},
            {NID_subject_key_identifier, "hash"},
            {NID_subject_alt_name, altNames},
        };
        for (const auto& [nid, value] : extensions) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
            // X509_add_ext stores a copy, so the extension is freed each time round, even after a
            // failure.
            ok = ok && extension && X509_add_ext(cert, extension, -1) == 1;
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers all fields set above. It returns the
        // signature's length, or 0 on failure.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* certFile = fopen((base + ".crt").c_str(), "w");
        FILE* keyFile = fopen((base + ".key").c_str(), "w");
        ok = certFile && keyFile && PEM_write_X509(certFile, cert) == 1 &&
             PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        // Each file is closed on its own, since one may have opened when the other did not.
        if (certFile) fclose(certFile);
        if (keyFile) fclose(keyFile);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace backends_test
