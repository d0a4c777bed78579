// A self-signed certificate for a test's TLS server, made when the test
// runs: a fresh key that lives only in the test's folder and is never kept,
// and a certificate for one host name that no system trusts.
#pragma once

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace orv::test {

struct CertificateFiles {
  std::string certificate;  // PEM
  std::string key;          // PEM, unencrypted, readable by the owner only
};

// Writes both files into `folder` (ending with a separator); false when
// OpenSSL or the files fail.
inline bool WriteSelfSignedCertificate(const std::string& folder, const std::string& hostName,
                                       CertificateFiles* files) {
  files->certificate = folder + "server-cert.pem";
  files->key = folder + "server-key.pem";
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key != nullptr && cert != nullptr;
  if (ok) {
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 60 * 60);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(hostName.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    // The name a client checks is the subject's alternative name.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const std::string alternative = "DNS:" + hostName;
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, alternative.c_str());
    ok = ext != nullptr && X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* out = std::fopen(files->certificate.c_str(), "w");
    ok = out != nullptr && PEM_write_X509(out, cert) == 1;
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  }
  if (ok) {
    const int fd = open(files->key.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (out == nullptr && fd >= 0) close(fd);
    ok = out != nullptr && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

}  // namespace orv::test
