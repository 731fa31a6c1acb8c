#pragma once
// Loopback servers for tests: a self-signed certificate made at run time, a TLS or plain TCP listener on
// port 0 and a minimal HTTP/1.1 server on top. Header-only; programs that include it link OpenSSL.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A key and a self-signed certificate for 127.0.0.1 and localhost, also written as PEM files.
struct TestCertificate {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  std::filesystem::path cert_file;

  explicit TestCertificate(const std::filesystem::path& folder) {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    if (key == nullptr || cert == nullptr) {
      throw std::runtime_error("certificate set-up failed");
    }
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    cert_file = folder / "test-ca.pem";
    FILE* f = std::fopen(cert_file.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
  }
  ~TestCertificate() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;
};

// One accepted connection, TLS or plain; blocking with a receive bound so that no test hangs.
class ServerConnection {
 public:
  ServerConnection(int fd, SSL* ssl) : m_fd(fd), m_ssl(ssl) {}
  ~ServerConnection() { close(); }
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  bool send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      int n = m_ssl != nullptr ? SSL_write(m_ssl, bytes.data() + done, static_cast<int>(bytes.size() - done))
                               : static_cast<int>(::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL));
      if (n <= 0) {
        return false;
      }
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // Up to `max` bytes; 0 at the end of the stream, after an error or when the bound passes.
  size_t receive(char* buffer, size_t max) {
    int n = m_ssl != nullptr ? SSL_read(m_ssl, buffer, static_cast<int>(max))
                             : static_cast<int>(::recv(m_fd, buffer, max, 0));
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
  // Reads until `count` bytes are in `buffered`; false when the stream ends first.
  bool receive_exactly(std::string& buffered, size_t count) {
    char chunk[65536];
    while (buffered.size() < count) {
      size_t n = receive(chunk, sizeof chunk);
      if (n == 0) {
        return false;
      }
      buffered.append(chunk, n);
    }
    return true;
  }
  // Reads until the text contains `marker`; false when the stream ends first.
  bool receive_until(std::string& buffered, const std::string& marker) {
    char chunk[4096];
    while (buffered.find(marker) == std::string::npos) {
      size_t n = receive(chunk, sizeof chunk);
      if (n == 0) {
        return false;
      }
      buffered.append(chunk, n);
    }
    return true;
  }
  void close() {
    if (m_ssl != nullptr) {
      SSL_shutdown(m_ssl);
      SSL_free(m_ssl);
      m_ssl = nullptr;
    }
    if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }

 private:
  int m_fd;
  SSL* m_ssl;
};

// Accepts loopback connections on port 0 and hands each to `serve` on a thread of its own.
class TestServer {
 public:
  using Serve = std::function<void(ServerConnection&)>;

  // `certificate` null: plain TCP.
  TestServer(const TestCertificate* certificate, Serve serve) : m_serve(std::move(serve)) {
    if (certificate != nullptr) {
      m_ctx = SSL_CTX_new(TLS_server_method());
      SSL_CTX_use_certificate(m_ctx, certificate->cert);
      SSL_CTX_use_PrivateKey(m_ctx, certificate->key);
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
      throw std::runtime_error("test server could not listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { accept_loop(); });
  }
  ~TestServer() { stop(); }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  uint16_t port() const { return m_port; }
  int connections() const { return m_connections.load(); }

  void stop() {
    if (m_stopped.exchange(true)) {
      return;
    }
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    ::close(m_listener);
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(m_mutex);
      workers.swap(m_workers);
    }
    for (auto& worker : workers) {
      worker.join();
    }
    if (m_ctx != nullptr) {
      SSL_CTX_free(m_ctx);
      m_ctx = nullptr;
    }
  }

 private:
  void accept_loop() {
    for (;;) {
      pollfd entry{m_listener, POLLIN, 0};
      if (::poll(&entry, 1, 100) < 0 || m_stopped.load()) {
        return;
      }
      if (!(entry.revents & POLLIN)) {
        continue;
      }
      int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (m_stopped.load()) {
          return;
        }
        continue;
      }
      ++m_connections;
      timeval bound{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
      std::lock_guard lock(m_mutex);
      m_workers.emplace_back([this, fd] {
        // A peer that went away must not end the test program: writes here just fail.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        SSL* ssl = nullptr;
        if (m_ctx != nullptr) {
          ssl = SSL_new(m_ctx);
          SSL_set_fd(ssl, fd);
          if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            ::close(fd);
            return;
          }
        }
        ServerConnection connection(fd, ssl);
        m_serve(connection);
      });
    }
  }

  Serve m_serve;
  SSL_CTX* m_ctx = nullptr;
  int m_listener = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stopped{false};
  std::atomic<int> m_connections{0};
  std::thread m_acceptor;
  std::mutex m_mutex;
  std::vector<std::thread> m_workers;
};

// One HTTP/1.1 request as the test server read it.
struct HttpRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::string header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
      if (strcasecmp(n.c_str(), name.c_str()) == 0) {
        return v;
      }
    }
    return {};
  }
};

// Reads one request head and its Content-Length body; false when the connection ends first.
inline bool read_http_request(ServerConnection& connection, HttpRequest& request) {
  std::string buffered;
  if (!connection.receive_until(buffered, "\r\n\r\n")) {
    return false;
  }
  size_t end = buffered.find("\r\n\r\n");
  std::string head = buffered.substr(0, end);
  std::string rest = buffered.substr(end + 4);
  size_t line_end = head.find("\r\n");
  std::string first = head.substr(0, line_end);
  size_t a = first.find(' ');
  size_t b = first.find(' ', a + 1);
  request.method = first.substr(0, a);
  request.target = first.substr(a + 1, b - a - 1);
  size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    size_t next = head.find("\r\n", pos);
    if (next == std::string::npos) {
      next = head.size();
    }
    std::string line = head.substr(pos, next - pos);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') {
        value.erase(0, 1);
      }
      request.headers.emplace_back(line.substr(0, colon), value);
    }
    pos = next + 2;
  }
  size_t length = request.header("Content-Length").empty() ? 0 : std::stoul(request.header("Content-Length"));
  if (!connection.receive_exactly(rest, length)) {
    return false;
  }
  request.body = rest.substr(0, length);
  return true;
}

inline std::string http_response(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                                 const std::string& body, bool content_length = true) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
  for (const auto& [name, value] : headers) {
    text += name + ": " + value + "\r\n";
  }
  if (content_length) {
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  text += "Connection: close\r\n\r\n" + body;
  return text;
}

}  // namespace testing_support
