// The WebSocket transport: one thread per connection drives a non-blocking socket through the socket seam,
// with TLS over OpenSSL memory buffers, so that every write goes out without SIGPIPE and every wait can be
// interrupted by the wake-up pair.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "../net/internal.hpp"
#include "connection.hpp"
#include "zuzuvavi/log.hpp"
#include "zuzuvavi/url.hpp"

namespace zuzuvavi::ws::detail {
namespace {

const Log TransportLog("zuzuvavi::ws");
namespace platform = zuzuvavi::net::detail::platform;
using platform::kInvalidSocket;
using platform::NativeSocket;

constexpr char kAcceptGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr size_t kReceiveBlock = 65536;
constexpr size_t kMaxResponseHead = 65536;
constexpr int64_t kDefaultKeepaliveMs = 30000;
// How long a failing connection waits for its last Close frame to leave.
constexpr int kFailingCloseFlushMs = 200;

std::mutex g_caMutex;
std::string g_caBundle;

enum Opcode : uint8_t { kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10 };

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower(x) == lower(y);
         });
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string base64(const unsigned char* data, size_t length) {
  std::string out(4 * ((length + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(length));
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

std::string expected_accept(const std::string& key) {
  const std::string text = key + kAcceptGuid;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
  return base64(digest, length);
}

void random_bytes(unsigned char* out, size_t length) {
  if (RAND_bytes(out, static_cast<int>(length)) != 1) {
    throw std::runtime_error("no random bytes for WebSocket masking");
  }
}

std::string openssl_error() {
  unsigned long code = ERR_get_error();
  if (code == 0) {
    return "unknown TLS error";
  }
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

// A masked client frame carrying the whole payload.
std::string encode_frame(uint8_t opcode, std::string_view payload) {
  std::string frame;
  frame.reserve(payload.size() + 14);
  frame.push_back(static_cast<char>(0x80 | opcode));
  const uint64_t length = payload.size();
  if (length < 126) {
    frame.push_back(static_cast<char>(0x80 | length));
  } else if (length <= 0xFFFF) {
    frame.push_back(static_cast<char>(0x80 | 126));
    frame.push_back(static_cast<char>(length >> 8));
    frame.push_back(static_cast<char>(length & 0xFF));
  } else {
    frame.push_back(static_cast<char>(0x80 | 127));
    for (int shift = 56; shift >= 0; shift -= 8) {
      frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
  }
  unsigned char mask[4];
  random_bytes(mask, sizeof mask);
  frame.append(reinterpret_cast<const char*>(mask), 4);
  const size_t start = frame.size();
  frame.append(payload);
  for (size_t i = 0; i < payload.size(); ++i) {
    frame[start + i] = static_cast<char>(frame[start + i] ^ mask[i % 4]);
  }
  return frame;
}

std::string close_payload(uint16_t code, std::string_view reason) {
  // 1005 means "no status": it never goes on the wire.
  if (code == 1005) {
    return {};
  }
  std::string payload;
  payload.push_back(static_cast<char>(code >> 8));
  payload.push_back(static_cast<char>(code & 0xFF));
  payload.append(reason.substr(0, 123));
  return payload;
}

// Codes a peer may put in a Close frame: the registered ones and those for applications and private use.
bool sendable_close_code(uint16_t code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

struct Target {
  std::string host;
  std::string host_header;
  uint16_t port = 0;
  std::string path;
  bool secure = false;
  bool literal = false;
  bool ipv6 = false;
};

std::optional<Target> parse_target(const std::string& url) {
  auto parsed = zuzuvavi::url::parse(url);
  if (!parsed || (parsed->scheme != "ws" && parsed->scheme != "wss")) {
    return std::nullopt;
  }
  Target target;
  target.secure = parsed->scheme == "wss";
  target.host = parsed->host;
  target.port = parsed->port.value_or(target.secure ? 443 : 80);
  target.ipv6 = parsed->bracketed_host;
  in_addr v4{};
  target.literal = target.ipv6 || inet_pton(AF_INET, target.host.c_str(), &v4) == 1;
  target.host_header = target.ipv6 ? "[" + target.host + "]" : target.host;
  if (parsed->port && *parsed->port != (target.secure ? 443 : 80)) {
    target.host_header += ":" + std::to_string(*parsed->port);
  }
  const size_t start = url.find("://") + 3;
  const size_t rest = url.find_first_of("/?", start);
  target.path = rest == std::string::npos ? "/" : url.substr(rest);
  if (target.path.front() != '/') {
    target.path.insert(0, "/");
  }
  return target;
}

bool header_text_ok(std::string_view text) {
  return valid_utf8(text) && text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

class SocketTransport final : public Transport {
 public:
  ~SocketTransport() override { abort(); }

  void start(const Options& options, std::shared_ptr<EventSink> sink) override;
  bool send(MessageKind kind, std::string payload) override;
  void close(uint16_t code, std::string reason) override;
  void abort() override;

 private:
  enum class Phase { Resolving, Connecting, Handshaking, Upgrading, Open };

  struct Outgoing {
    MessageKind kind;
    std::string data;
  };

  struct Frame {
    uint8_t opcode = 0;
    bool fin = false;
    uint64_t remaining = 0;
    std::string control;
  };

  void run();
  void run_phases();
  bool connect_socket(const std::vector<zuzuvavi::net::detail::Address>& addresses);
  // Waits for the socket (events 0: the wake-up alone); the revents, or -1 when the transport stops.
  int wait(NativeSocket socket, short events, int timeout_ms);
  bool stopped();

  bool setup_tls_locked();
  void write_app_locked(std::string_view bytes);
  bool flush_locked();
  bool read_locked();
  void pull_tls_output_locked();
  bool process_inbound_locked();
  bool process_upgrade_locked();
  bool process_frames_locked();
  void handle_control_locked(uint8_t opcode, std::string payload);
  void handle_peer_close_locked();
  void pump_locked();
  void start_close_locked();
  void output_drained_locked();

  void terminal_locked(Error error, std::string text, int status, uint16_t code, std::string reason,
                       std::vector<http::Header> headers);
  void fail_locked(Error error, std::string text) { terminal_locked(error, std::move(text), 0, 0, {}, {}); }
  // Fails the connection for the peer's breach of the protocol, telling it why with a Close frame first.
  void fail_protocol_locked(uint16_t code, std::string text);
  void flush_briefly_locked();
  void fail_unexpected_callback();

  Options m_options;
  std::shared_ptr<EventSink> m_sink;
  std::recursive_mutex m_mutex;
  std::thread m_thread;
  platform::Wakeup m_wakeup;
  std::shared_ptr<zuzuvavi::net::detail::ResolutionJob> m_job;

  Target m_target;
  std::string m_request;
  std::string m_key;
  Phase m_phase = Phase::Resolving;
  NativeSocket m_socket = kInvalidSocket;
  SSL_CTX* m_ctx = nullptr;
  SSL* m_ssl = nullptr;
  BIO* m_rbio = nullptr;
  BIO* m_wbio = nullptr;
  std::string m_rawOut;
  size_t m_rawOutPos = 0;
  std::string m_appIn;
  std::optional<Frame> m_frame;
  bool m_inMessage = false;

  std::deque<Outgoing> m_outgoing;
  std::string m_partial;
  MessageKind m_partialKind = MessageKind::Binary;
  std::string m_closeReason;
  std::string m_peerCloseReason;
  uint16_t m_closeCode = 1000;
  uint16_t m_peerCloseCode = 0;
  Clock::time_point m_lastSent = Clock::now();

  bool m_sendInFlight = false;
  bool m_receiving = true;
  bool m_closeRequested = false;
  bool m_closePending = false;
  bool m_shutdownSent = false;
  bool m_peerCloseReceived = false;
  bool m_terminal = false;
  bool m_aborted = false;
};

void SocketTransport::start(const Options& options, std::shared_ptr<EventSink> sink) {
  std::lock_guard lock(m_mutex);
  m_options = options;
  m_sink = std::move(sink);
  auto target = parse_target(m_options.url);
  if (!target) {
    fail_locked(Error::InvalidUrl, "Failed to start WebSocket: invalid URL");
    return;
  }
  m_target = *target;
  unsigned char key[16];
  random_bytes(key, sizeof key);
  m_key = base64(key, sizeof key);
  m_request = "GET " + m_target.path + " HTTP/1.1\r\nHost: " + m_target.host_header +
              "\r\nUser-Agent: zuzuvavi\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + m_key +
              "\r\nSec-WebSocket-Version: 13\r\n";
  for (const auto& header : m_options.headers) {
    if (header.name.empty() || !header_text_ok(header.name) || !header_text_ok(header.value) ||
        header.name.find_first_of(": \t") != std::string::npos) {
      fail_locked(Error::TransportFailed, "Failed to start WebSocket: request header is not valid");
      return;
    }
    m_request += header.name + ": " + header.value + "\r\n";
  }
  m_request += "\r\n";
  if (!m_wakeup.open()) {
    fail_locked(Error::TransportFailed, "Failed to start WebSocket: " +
                                            platform::socket_error_message(platform::last_socket_error()));
    return;
  }
  m_thread = std::thread([this] { run(); });
}

bool SocketTransport::send(MessageKind kind, std::string payload) {
  std::lock_guard lock(m_mutex);
  if (m_terminal || m_closeRequested || m_phase != Phase::Open || payload.size() >= 0x100000000ull) {
    return false;
  }
  m_outgoing.push_back(Outgoing{kind, std::move(payload)});
  m_wakeup.wake();
  return true;
}

void SocketTransport::close(uint16_t code, std::string reason) {
  std::lock_guard lock(m_mutex);
  if (m_terminal || m_closeRequested) {
    return;
  }
  m_closeRequested = true;
  m_closeCode = code;
  m_closeReason = std::move(reason);
  m_wakeup.wake();
}

void SocketTransport::abort() {
  try {
    {
      std::lock_guard lock(m_mutex);
      if (m_aborted) {
        return;
      }
      m_aborted = true;
      m_terminal = true;
      if (m_job) {
        m_job->cancel = true;
      }
    }
    m_wakeup.wake();
    if (m_thread.joinable()) {
      if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
      } else {
        m_thread.join();
      }
    }
    std::lock_guard lock(m_mutex);
    // A close asked for but not yet on its way (the owner let go, say) still gets one try to reach the peer.
    if (m_phase == Phase::Open && m_socket != kInvalidSocket && m_closeRequested && !m_shutdownSent &&
        !m_closePending && !m_peerCloseReceived) {
      write_app_locked(encode_frame(kClose, close_payload(m_closeCode, m_closeReason)));
      while (m_rawOutPos < m_rawOut.size()) {
        int64_t n = platform::send_bytes(m_socket, m_rawOut.data() + m_rawOutPos, m_rawOut.size() - m_rawOutPos);
        if (n <= 0) {
          break;
        }
        m_rawOutPos += static_cast<size_t>(n);
      }
    }
    if (m_ssl != nullptr) {
      SSL_free(m_ssl);  // frees both memory buffers too
      m_ssl = nullptr;
    }
    if (m_ctx != nullptr) {
      SSL_CTX_free(m_ctx);
      m_ctx = nullptr;
    }
    platform::close_socket(m_socket);
    m_socket = kInvalidSocket;
    m_wakeup.close();
  } catch (const std::exception& e) {
    TransportLog.error("{}: {}", "abort", e.what());
  } catch (...) {
    TransportLog.error("{}: unknown exception", "abort");
  }
}

bool SocketTransport::stopped() {
  std::lock_guard lock(m_mutex);
  return m_aborted || m_terminal;
}

int SocketTransport::wait(NativeSocket socket, short events, int timeout_ms) {
  pollfd entries[2] = {{platform::as_fd(m_wakeup.descriptor()), platform::kPollRead, 0},
                       {events != 0 ? platform::as_fd(socket) : -1, events, 0}};
  int n = platform::poll(entries, timeout_ms);
  if (n > 0 && (entries[0].revents & platform::kPollRead)) {
    m_wakeup.drain();
  }
  if (stopped()) {
    return -1;
  }
  return n > 0 ? entries[1].revents : 0;
}

void SocketTransport::run() {
  try {
    run_phases();
  } catch (const std::exception& e) {
    TransportLog.error("{}: {}", "on_status", e.what());
    fail_unexpected_callback();
  } catch (...) {
    TransportLog.error("{}: unknown exception", "on_status");
    fail_unexpected_callback();
  }
  // A connection that has ended lets its peer know at once rather than when the owner lets go.
  std::lock_guard lock(m_mutex);
  if (m_terminal && !m_aborted && m_socket != kInvalidSocket) {
    platform::close_socket(m_socket);
    m_socket = kInvalidSocket;
  }
}

void SocketTransport::fail_unexpected_callback() {
  try {
    std::lock_guard lock(m_mutex);
    fail_locked(Error::TransportFailed, "WebSocket transport callback failed");
  } catch (const std::exception& e) {
    TransportLog.error("{}: {}", "fail_unexpected_callback", e.what());
  } catch (...) {
    TransportLog.error("{}: unknown exception", "fail_unexpected_callback");
  }
}

void SocketTransport::run_phases() {
  zuzuvavi::net::ParsedEndpoint endpoint{"tcp", m_target.host, m_target.port, m_target.literal, m_target.ipv6};
  auto job = zuzuvavi::net::detail::start_resolution(endpoint);
  {
    std::lock_guard lock(m_mutex);
    if (!job) {
      fail_locked(Error::TransportFailed, "WebSocket connection failed: name resolution is stopping");
      return;
    }
    m_job = job;
  }
  zuzuvavi::net::detail::Resolution resolution;
  for (;;) {
    {
      std::lock_guard job_lock(job->mutex);
      if (job->done) {
        resolution = std::move(job->result);
        break;
      }
    }
    // The resolver threads do not wake this one; look again shortly.
    if (wait(kInvalidSocket, 0, 10) < 0) {
      return;
    }
  }
  if (resolution.error != 0 || resolution.addresses.empty()) {
    std::lock_guard lock(m_mutex);
    fail_locked(Error::TransportFailed, "WebSocket connection failed: " + resolution.message);
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_phase = Phase::Connecting;
  }
  if (!connect_socket(resolution.addresses)) {
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    if (m_target.secure) {
      if (!setup_tls_locked()) {
        return;
      }
      m_phase = Phase::Handshaking;
    } else {
      m_phase = Phase::Upgrading;
      write_app_locked(m_request);
    }
  }

  for (;;) {
    short events = 0;
    int timeout = -1;
    {
      std::lock_guard lock(m_mutex);
      if (m_terminal) {
        return;
      }
      pump_locked();
      if (m_terminal) {
        return;
      }
      const bool pending_output = m_rawOutPos < m_rawOut.size();
      events = static_cast<short>((m_receiving ? platform::kPollRead : 0) | (pending_output ? platform::kPollWrite : 0));
      if (m_phase == Phase::Open && !m_closeRequested) {
        const int64_t interval = m_options.keepalive_interval_ms > 0 ? m_options.keepalive_interval_ms : kDefaultKeepaliveMs;
        const auto due = m_lastSent + std::chrono::milliseconds(interval);
        const auto now = Clock::now();
        if (now >= due) {
          // An unsolicited pong keeps the connection alive without asking for an answer.
          write_app_locked(encode_frame(kPong, {}));
          continue;
        }
        timeout = static_cast<int>(
            std::min<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1, 2147483647));
      }
    }
    int revents = wait(m_socket, events, timeout);
    if (revents < 0) {
      return;
    }
    std::lock_guard lock(m_mutex);
    if (m_terminal) {
      return;
    }
    if ((revents & platform::kPollWrite) && !flush_locked()) {
      return;
    }
    if ((revents & (platform::kPollRead | platform::kPollHangup | platform::kPollError)) && m_receiving &&
        !read_locked()) {
      return;
    }
  }
}

bool SocketTransport::connect_socket(const std::vector<zuzuvavi::net::detail::Address>& addresses) {
  int last_error = 0;
  bool timed_out = false;
  const int timeout = static_cast<int>(std::clamp<int64_t>(m_options.connect_timeout_ms, 1, 2147483647));
  for (const auto& address : addresses) {
    NativeSocket socket = platform::open_socket(address.family(), SOCK_STREAM, IPPROTO_TCP);
    if (socket == kInvalidSocket || !platform::set_nonblocking(socket)) {
      last_error = platform::last_socket_error();
      platform::close_socket(socket);
      continue;
    }
    int one = 1;
    platform::set_socket_option(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    {
      std::lock_guard lock(m_mutex);
      m_socket = socket;
    }
    int error = 0;
    if (::connect(platform::as_fd(socket), address.get(), static_cast<socklen_t>(address.length)) != 0) {
      error = platform::last_socket_error();
      if (platform::connect_in_progress(error)) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
        int revents = 0;
        while (revents == 0) {
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
          if (left <= 0) {
            break;
          }
          revents = wait(socket, platform::kPollWrite, static_cast<int>(left));
          if (revents < 0) {
            return false;
          }
        }
        error = revents == 0 ? -1 : platform::socket_error(socket);
      }
    }
    if (error == 0) {
      return true;
    }
    timed_out = error == -1;
    last_error = error == -1 ? 0 : error;
    std::lock_guard lock(m_mutex);
    platform::close_socket(m_socket);
    m_socket = kInvalidSocket;
  }
  std::lock_guard lock(m_mutex);
  if (timed_out) {
    fail_locked(Error::TimedOut, "WebSocket connection failed: Connection timed out");
  } else {
    fail_locked(Error::TransportFailed, "WebSocket connection failed: " + platform::socket_error_message(last_error));
  }
  return false;
}

bool SocketTransport::setup_tls_locked() {
  ERR_clear_error();
  m_ctx = SSL_CTX_new(TLS_client_method());
  if (m_ctx == nullptr) {
    fail_locked(Error::TransportFailed, "WebSocket TLS set-up failed: " + openssl_error());
    return false;
  }
  SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
  {
    std::lock_guard ca_lock(g_caMutex);
    bool loaded = g_caBundle.empty() ? SSL_CTX_set_default_verify_paths(m_ctx) == 1
                                     : SSL_CTX_load_verify_locations(m_ctx, g_caBundle.c_str(), nullptr) == 1;
    if (!loaded) {
      fail_locked(Error::TransportFailed, "WebSocket TLS set-up failed: " + openssl_error());
      return false;
    }
  }
  m_ssl = SSL_new(m_ctx);
  m_rbio = BIO_new(BIO_s_mem());
  m_wbio = BIO_new(BIO_s_mem());
  if (m_ssl == nullptr || m_rbio == nullptr || m_wbio == nullptr) {
    BIO_free(m_rbio);
    BIO_free(m_wbio);
    m_rbio = m_wbio = nullptr;
    fail_locked(Error::TransportFailed, "WebSocket TLS set-up failed: " + openssl_error());
    return false;
  }
  SSL_set_bio(m_ssl, m_rbio, m_wbio);
  // The peer must prove the name (or address) the URL gave.
  if (m_target.literal) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), m_target.host.c_str());
  } else {
    SSL_set_tlsext_host_name(m_ssl, m_target.host.c_str());
    SSL_set1_host(m_ssl, m_target.host.c_str());
  }
  SSL_set_connect_state(m_ssl);
  SSL_do_handshake(m_ssl);
  pull_tls_output_locked();
  return true;
}

void SocketTransport::pull_tls_output_locked() {
  char buffer[16384];
  while (BIO_ctrl_pending(m_wbio) > 0) {
    int n = BIO_read(m_wbio, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    m_rawOut.append(buffer, static_cast<size_t>(n));
  }
}

void SocketTransport::write_app_locked(std::string_view bytes) {
  m_lastSent = Clock::now();
  if (m_ssl == nullptr) {
    m_rawOut.append(bytes);
    return;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    int n = SSL_write(m_ssl, bytes.data() + done, static_cast<int>(std::min<size_t>(bytes.size() - done, 1 << 30)));
    if (n <= 0) {
      fail_locked(Error::TransportFailed, "Failed to send WebSocket data: " + openssl_error());
      return;
    }
    done += static_cast<size_t>(n);
    pull_tls_output_locked();
  }
}

bool SocketTransport::flush_locked() {
  while (m_rawOutPos < m_rawOut.size()) {
    int64_t n = platform::send_bytes(m_socket, m_rawOut.data() + m_rawOutPos, m_rawOut.size() - m_rawOutPos);
    if (n > 0) {
      m_rawOutPos += static_cast<size_t>(n);
      continue;
    }
    int error = platform::last_socket_error();
    if (n < 0 && (platform::would_block(error) || platform::interrupted(error))) {
      return true;
    }
    fail_locked(Error::TransportFailed, "Failed to send WebSocket data: " + platform::socket_error_message(error));
    return false;
  }
  m_rawOut.clear();
  m_rawOutPos = 0;
  output_drained_locked();
  return !m_terminal;
}

bool SocketTransport::read_locked() {
  char buffer[kReceiveBlock];
  for (int i = 0; i < 16 && m_receiving; ++i) {
    int64_t n = platform::receive_bytes(m_socket, buffer, sizeof buffer);
    if (n < 0) {
      int error = platform::last_socket_error();
      if (platform::would_block(error) || platform::interrupted(error)) {
        return true;
      }
      fail_locked(Error::TransportFailed,
                  "Failed to receive WebSocket data: " + platform::socket_error_message(error));
      return false;
    }
    if (n == 0) {
      fail_locked(Error::TransportFailed, m_phase == Phase::Open
                                              ? "WebSocket connection failed: the peer closed the connection"
                                              : "Failed to read WebSocket upgrade response: the peer closed the connection");
      return false;
    }
    if (m_ssl == nullptr) {
      m_appIn.append(buffer, static_cast<size_t>(n));
    } else {
      ERR_clear_error();
      BIO_write(m_rbio, buffer, static_cast<int>(n));
      if (m_phase == Phase::Handshaking) {
        int rc = SSL_do_handshake(m_ssl);
        pull_tls_output_locked();
        if (rc != 1) {
          int error = SSL_get_error(m_ssl, rc);
          if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            continue;
          }
          long verify = SSL_get_verify_result(m_ssl);
          std::string why = verify != X509_V_OK ? X509_verify_cert_error_string(verify) : openssl_error();
          fail_locked(Error::TransportFailed, "WebSocket TLS handshake failed: " + why);
          return false;
        }
        m_phase = Phase::Upgrading;
        write_app_locked(m_request);
      }
      char plain[16384];
      std::optional<std::string> ended;
      for (;;) {
        int got = SSL_read(m_ssl, plain, sizeof plain);
        if (got > 0) {
          m_appIn.append(plain, static_cast<size_t>(got));
          continue;
        }
        int error = SSL_get_error(m_ssl, got);
        pull_tls_output_locked();
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
          break;
        }
        ended = error == SSL_ERROR_ZERO_RETURN ? "WebSocket connection failed: the peer closed the connection"
                                               : "Failed to receive WebSocket data: " + openssl_error();
        break;
      }
      // What arrived before the end (a close frame, say) still counts.
      if (!process_inbound_locked()) {
        return false;
      }
      if (ended && m_receiving) {
        fail_locked(Error::TransportFailed, *ended);
        return false;
      }
      continue;
    }
    if (!process_inbound_locked()) {
      return false;
    }
  }
  return true;
}

bool SocketTransport::process_inbound_locked() {
  if (m_phase == Phase::Upgrading && !process_upgrade_locked()) {
    return false;
  }
  if (m_phase == Phase::Open && !process_frames_locked()) {
    return false;
  }
  return !m_terminal;
}

bool SocketTransport::process_upgrade_locked() {
  const size_t end = m_appIn.find("\r\n\r\n");
  if (end == std::string::npos) {
    if (m_appIn.size() > kMaxResponseHead) {
      fail_locked(Error::TransportFailed, "Failed to read WebSocket upgrade response: the response head is too large");
      return false;
    }
    return true;
  }
  const std::string head = m_appIn.substr(0, end);
  m_appIn.erase(0, end + 4);

  size_t line_end = head.find("\r\n");
  const std::string status_line = head.substr(0, line_end);
  int status = 0;
  const size_t space = status_line.find(' ');
  if (status_line.rfind("HTTP/", 0) != 0 || space == std::string::npos || status_line.size() < space + 4) {
    fail_locked(Error::TransportFailed, "Failed to read WebSocket upgrade response: malformed status line");
    return false;
  }
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (status_line[i] < '0' || status_line[i] > '9') {
      fail_locked(Error::TransportFailed, "Failed to read WebSocket upgrade response: malformed status line");
      return false;
    }
    status = status * 10 + (status_line[i] - '0');
  }
  std::vector<http::Header> headers;
  size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    size_t next = head.find("\r\n", pos);
    if (next == std::string::npos) {
      next = head.size();
    }
    std::string_view line(head.data() + pos, next - pos);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      headers.push_back({std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1)))});
    }
    pos = next + 2;
  }

  if (status != 101) {
    terminal_locked(Error::UpgradeRefused, "WebSocket upgrade was refused", status, 0, {}, std::move(headers));
    return false;
  }
  auto value = [&](std::string_view name) -> std::optional<std::string> {
    for (const auto& header : headers) {
      if (iequals(header.name, name)) {
        return header.value;
      }
    }
    return std::nullopt;
  };
  auto upgrade = value("Upgrade");
  auto connection = value("Connection");
  std::string connection_lower;
  for (char c : connection.value_or("")) {
    connection_lower.push_back(lower(c));
  }
  std::string problem;
  if (!upgrade || !iequals(trim(*upgrade), "websocket")) {
    problem = "missing Upgrade: websocket";
  } else if (connection_lower.find("upgrade") == std::string::npos) {
    problem = "missing Connection: Upgrade";
  } else if (value("Sec-WebSocket-Accept").value_or("") != expected_accept(m_key)) {
    problem = "wrong Sec-WebSocket-Accept";
  } else if (value("Sec-WebSocket-Extensions")) {
    problem = "the server chose an extension that was not offered";
  }
  if (!problem.empty()) {
    fail_locked(Error::TransportFailed, "Failed to complete WebSocket upgrade: " + problem);
    return false;
  }
  m_phase = Phase::Open;
  std::string protocol = value("Sec-WebSocket-Protocol").value_or("");
  m_sink->opened(std::move(protocol), std::move(headers));
  return !m_terminal;
}

bool SocketTransport::process_frames_locked() {
  while (m_receiving && !m_terminal) {
    if (!m_frame) {
      if (m_appIn.size() < 2) {
        return true;
      }
      const auto b0 = static_cast<uint8_t>(m_appIn[0]);
      const auto b1 = static_cast<uint8_t>(m_appIn[1]);
      size_t header = 2;
      uint64_t length = b1 & 0x7F;
      if (length == 126) {
        header = 4;
      } else if (length == 127) {
        header = 10;
      }
      if (m_appIn.size() < header) {
        return true;
      }
      if (length == 126) {
        length = (static_cast<uint64_t>(static_cast<uint8_t>(m_appIn[2])) << 8) | static_cast<uint8_t>(m_appIn[3]);
      } else if (length == 127) {
        length = 0;
        for (size_t i = 2; i < 10; ++i) {
          length = (length << 8) | static_cast<uint8_t>(m_appIn[i]);
        }
      }
      Frame frame;
      frame.fin = (b0 & 0x80) != 0;
      frame.opcode = b0 & 0x0F;
      frame.remaining = length;
      std::string problem;
      const bool control = (frame.opcode & 0x08) != 0;
      if ((b0 & 0x70) != 0) {
        problem = "reserved bits set";
      } else if ((b1 & 0x80) != 0) {
        problem = "masked frame from the server";
      } else if (length >> 63) {
        problem = "frame length out of range";
      } else if (frame.opcode != kContinuation && frame.opcode != kText && frame.opcode != kBinary &&
                 frame.opcode != kClose && frame.opcode != kPing && frame.opcode != kPong) {
        problem = "unknown opcode";
      } else if (control && (!frame.fin || length > 125)) {
        problem = "fragmented or oversized control frame";
      } else if (!control && frame.opcode != kContinuation && m_inMessage) {
        problem = "new message inside a fragmented one";
      } else if (frame.opcode == kContinuation && !m_inMessage) {
        problem = "continuation without a message";
      }
      if (!problem.empty()) {
        fail_protocol_locked(1002, "WebSocket protocol error: " + problem);
        return false;
      }
      m_appIn.erase(0, header);
      if (!control && frame.opcode != kContinuation) {
        m_inMessage = true;
        m_partialKind = frame.opcode == kText ? MessageKind::Text : MessageKind::Binary;
      }
      m_frame = std::move(frame);
    }

    Frame& frame = *m_frame;
    if (frame.opcode & 0x08) {
      if (m_appIn.size() < frame.remaining) {
        return true;
      }
      std::string payload = m_appIn.substr(0, frame.remaining);
      m_appIn.erase(0, frame.remaining);
      const uint8_t opcode = frame.opcode;
      m_frame.reset();
      handle_control_locked(opcode, std::move(payload));
      continue;
    }

    const size_t take = static_cast<size_t>(std::min<uint64_t>(frame.remaining, m_appIn.size()));
    m_partial.append(m_appIn, 0, take);
    m_appIn.erase(0, take);
    frame.remaining -= take;
    if (m_partial.size() > m_options.max_message_bytes) {
      // Handed over at once: the connection refuses it and closes; nothing more is read.
      m_receiving = false;
      std::string oversized = std::move(m_partial);
      m_partial.clear();
      m_sink->message(m_partialKind, std::move(oversized));
      return !m_terminal;
    }
    if (frame.remaining > 0) {
      return true;
    }
    const bool fin = frame.fin;
    m_frame.reset();
    if (fin) {
      m_inMessage = false;
      std::string whole = std::move(m_partial);
      m_partial.clear();
      m_sink->message(m_partialKind, std::move(whole));
    }
  }
  return !m_terminal;
}

void SocketTransport::handle_control_locked(uint8_t opcode, std::string payload) {
  if (opcode == kPing) {
    if (!m_peerCloseReceived && !m_shutdownSent) {
      write_app_locked(encode_frame(kPong, payload));
    }
    return;
  }
  if (opcode == kPong) {
    return;
  }
  if (payload.size() == 1) {
    fail_protocol_locked(1002, "WebSocket protocol error: close frame of one byte");
    return;
  }
  if (payload.size() >= 2) {
    const auto code = static_cast<uint16_t>((static_cast<uint8_t>(payload[0]) << 8) | static_cast<uint8_t>(payload[1]));
    if (!sendable_close_code(code)) {
      fail_protocol_locked(1002, "WebSocket protocol error: close code " + std::to_string(code) + " is not allowed");
      return;
    }
    if (!valid_utf8(std::string_view(payload).substr(2))) {
      fail_protocol_locked(1007, "WebSocket protocol error: close reason is not valid UTF-8");
      return;
    }
  }
  m_receiving = false;
  m_peerCloseReceived = true;
  if (payload.size() >= 2) {
    m_peerCloseCode = static_cast<uint16_t>((static_cast<uint8_t>(payload[0]) << 8) | static_cast<uint8_t>(payload[1]));
    m_peerCloseReason = payload.substr(2, 123);
  } else {
    m_peerCloseCode = 1005;
    m_peerCloseReason.clear();
  }
  handle_peer_close_locked();
}

void SocketTransport::fail_protocol_locked(uint16_t code, std::string text) {
  if (m_phase == Phase::Open && !m_terminal && !m_shutdownSent && !m_closePending && m_socket != kInvalidSocket) {
    write_app_locked(encode_frame(kClose, close_payload(code, {})));
    m_shutdownSent = true;
    flush_briefly_locked();
  }
  m_receiving = false;
  fail_locked(Error::ProtocolError, std::move(text));
}

// Sends what is queued without the run loop, waiting a bounded time for room in the socket.
void SocketTransport::flush_briefly_locked() {
  const auto end = Clock::now() + std::chrono::milliseconds(kFailingCloseFlushMs);
  while (m_rawOutPos < m_rawOut.size()) {
    const int64_t n = platform::send_bytes(m_socket, m_rawOut.data() + m_rawOutPos, m_rawOut.size() - m_rawOutPos);
    if (n > 0) {
      m_rawOutPos += static_cast<size_t>(n);
      continue;
    }
    const int error = platform::last_socket_error();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (n == 0 || !(platform::would_block(error) || platform::interrupted(error)) || left <= 0) {
      return;
    }
    pollfd entry{platform::as_fd(m_socket), platform::kPollWrite, 0};
    platform::poll(std::span<pollfd>(&entry, 1), static_cast<int>(left));
  }
}

void SocketTransport::handle_peer_close_locked() {
  m_closeRequested = true;
  if (m_sendInFlight) {
    m_outgoing.erase(m_outgoing.begin() + (m_outgoing.empty() ? 0 : 1), m_outgoing.end());
  } else {
    m_outgoing.clear();
  }
  if (m_shutdownSent) {
    terminal_locked(Error::None, {}, 0, m_peerCloseCode, std::move(m_peerCloseReason), {});
    return;
  }
  start_close_locked();
}

void SocketTransport::pump_locked() {
  if (m_phase != Phase::Open || m_terminal) {
    return;
  }
  if (!m_sendInFlight && !m_outgoing.empty() && !m_peerCloseReceived) {
    const Outgoing& front = m_outgoing.front();
    m_sendInFlight = true;
    write_app_locked(encode_frame(front.kind == MessageKind::Text ? kText : kBinary, front.data));
  }
  start_close_locked();
}

void SocketTransport::start_close_locked() {
  if (!m_closeRequested || m_closePending || m_shutdownSent || m_sendInFlight || !m_outgoing.empty() ||
      m_phase != Phase::Open || m_terminal) {
    return;
  }
  if (m_peerCloseReceived) {
    // Echo the peer's close; the handshake is done once it has gone out.
    write_app_locked(encode_frame(kClose, close_payload(m_peerCloseCode, m_peerCloseReason)));
    m_closePending = true;
  } else {
    write_app_locked(encode_frame(kClose, close_payload(m_closeCode, m_closeReason)));
    m_shutdownSent = true;
  }
}

void SocketTransport::output_drained_locked() {
  if (m_sendInFlight && !m_outgoing.empty()) {
    m_sendInFlight = false;
    const size_t bytes = m_outgoing.front().data.size();
    m_outgoing.pop_front();
    m_sink->send_complete(bytes, Error::None, {});
    if (m_terminal) {
      return;
    }
    if (m_peerCloseReceived) {
      m_outgoing.clear();
    }
  }
  if (m_closePending) {
    m_closePending = false;
    terminal_locked(Error::None, {}, 0, m_peerCloseCode, std::move(m_peerCloseReason), {});
    return;
  }
  pump_locked();
}

void SocketTransport::terminal_locked(Error error, std::string text, int status, uint16_t code, std::string reason,
                                      std::vector<http::Header> headers) {
  if (m_terminal) {
    return;
  }
  m_terminal = true;
  m_wakeup.wake();
  if (m_sink) {
    m_sink->closed(error, std::move(text), status, code, std::move(reason), std::move(headers));
  }
}

}  // namespace

std::unique_ptr<Transport> make_transport() { return std::make_unique<SocketTransport>(); }

void set_ca_bundle_for_testing(const std::filesystem::path& bundle) {
  std::lock_guard lock(g_caMutex);
  g_caBundle = bundle.string();
}

}  // namespace zuzuvavi::ws::detail
