#pragma once
// A certificate authority made for one test and a server certificate it signs for 127.0.0.1 and localhost,
// written as PEM files for peers in other processes. Header-only; programs that include it link OpenSSL.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace testing_support {

class ThrowawayCa {
 public:
  std::filesystem::path ca_file;    // the authority's certificate: what clients trust
  std::filesystem::path cert_file;  // the server's certificate
  std::filesystem::path key_file;   // the server's private key

  explicit ThrowawayCa(const std::filesystem::path& folder) {
    EVP_PKEY* ca_key = EVP_EC_gen("P-256");
    EVP_PKEY* server_key = EVP_EC_gen("P-256");
    X509* ca = make(ca_key, ca_key, nullptr, "Vellumire throwaway CA", 1,
                    {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign,cRLSign"}});
    X509* server = make(server_key, ca_key, ca, "127.0.0.1", 2,
                        {{NID_basic_constraints, "critical,CA:FALSE"},
                         {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                         {NID_ext_key_usage, "serverAuth"}});
    ca_file = folder / "throwaway-ca.pem";
    cert_file = folder / "server-cert.pem";
    key_file = folder / "server-key.pem";
    bool ok = ca != nullptr && server != nullptr;
    ok = ok && write(ca_file, [&](FILE* f) { return PEM_write_X509(f, ca) == 1; });
    ok = ok && write(cert_file, [&](FILE* f) { return PEM_write_X509(f, server) == 1; });
    ok = ok && write(key_file, [&](FILE* f) {
      return PEM_write_PrivateKey(f, server_key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    X509_free(ca);
    X509_free(server);
    EVP_PKEY_free(ca_key);
    EVP_PKEY_free(server_key);
    if (!ok) {
      throw std::runtime_error("throwaway CA set-up failed");
    }
  }

 private:
  struct Extension {
    int nid;
    const char* value;
  };

  static X509* make(EVP_PKEY* key, EVP_PKEY* signer, X509* issuer, const char* common_name, long serial,
                    std::initializer_list<Extension> extensions) {
    if (key == nullptr || signer == nullptr) {
      return nullptr;
    }
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1,
                               -1, 0);
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : cert, cert, nullptr, nullptr, 0);
    for (const Extension& e : extensions) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, e.nid, e.value);
      if (ext != nullptr) {
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
      }
    }
    if (X509_sign(cert, signer, EVP_sha256()) == 0) {
      X509_free(cert);
      return nullptr;
    }
    return cert;
  }

  template <typename Writer>
  static bool write(const std::filesystem::path& path, Writer&& writer) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
      return false;
    }
    const bool ok = writer(f);
    return std::fclose(f) == 0 && ok;
  }
};

}  // namespace testing_support
