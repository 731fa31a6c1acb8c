#pragma once
// Non-blocking TCP connections, listeners, UDP sockets and name resolution. Every operation returns at
// once; what happens afterwards arrives as events that the owner polls on its own thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zuzuvavi::net {

enum class Error : int32_t {
  None = 0,
  InvalidEndpoint = 1,
  ResolveFailed = 2,
  TimedOut = 3,
  ConnectionRefused = 4,
  Unreachable = 5,
  ConnectionReset = 6,
  AddressInUse = 7,
  AccessDenied = 8,
  Stalled = 9,
  Canceled = 10,
  Other = 11,
};

enum class SendResult : int32_t {
  Ok = 0,
  InvalidSocket = 1,
  QueueFull = 2,
  TooLarge = 3,
  InvalidEndpoint = 4,
};

enum class EventKind : int32_t {
  Connected = 0,
  Accepted = 1,
  Data = 2,
  Datagram = 3,
  DatagramsDropped = 4,
  Resolved = 5,
  Closed = 6,
};

struct Event {
  EventKind kind = EventKind::Closed;
  uint64_t socket = 0;
  void* user_data = nullptr;
  uint64_t accepted = 0;
  std::string address;
  // Valid until the next poll of the same context or its destruction.
  std::span<const std::byte> data;
  uint32_t dropped = 0;
  Error error = Error::None;
  std::string message;
};

struct Stats {
  uint64_t queued_bytes = 0;
  uint64_t dropped_datagrams = 0;
  uint64_t send_errors = 0;
  uint64_t bytes_sent = 0;
  uint64_t bytes_received = 0;
};

// 0 means no limit in every field.
struct ContextOptions {
  uint64_t max_queued_bytes = 0;
  uint64_t max_queued_payloads = 0;
  uint64_t max_streams = 0;
  uint64_t max_listeners = 0;
  uint64_t max_datagram_sockets = 0;
  uint64_t max_resolutions = 0;
};

struct StreamOptions {
  uint64_t connect_timeout_ms = 10000;
  uint64_t close_timeout_ms = 5000;
  uint64_t stall_timeout_ms = 30000;
  uint64_t max_send_queue_bytes = 1048576;
  uint64_t read_chunk_bytes = 65536;
  bool no_delay = true;
};

struct ListenOptions {
  StreamOptions stream;
  uint32_t backlog = 64;
  bool reuse_address = true;
};

struct DatagramOptions {
  uint64_t max_send_queue_bytes = 1048576;
  uint64_t receive_buffer_bytes = 1048576;
  uint64_t send_buffer_bytes = 1048576;
};

struct ParsedEndpoint {
  std::string scheme;  // "tcp" or "udp"
  std::string host;    // canonical form
  uint16_t port = 0;
  bool literal = false;
  bool ipv6 = false;

  bool operator==(const ParsedEndpoint&) const = default;
};

// Endpoints are written "tcp://host:port" or "udp://host:port" (IPv6 literals in brackets).
std::optional<ParsedEndpoint> parse_endpoint(std::string_view text);
std::string format_endpoint(const ParsedEndpoint& endpoint);

// Whether this platform has sockets.
bool available();

// One owner's sockets, event queue and limits. Use from one thread at a time.
class Context {
 public:
  struct BindResult {
    uint64_t socket = 0;
    std::string endpoint;
    Error error = Error::None;
    std::string message;
  };

  explicit Context(ContextOptions options);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // 0 when nothing was started; the outcome arrives as Connected (later Closed) or Closed.
  uint64_t connect(std::string_view endpoint, StreamOptions options = {}, void* user_data = nullptr);
  // 0 when nothing was started; the outcome arrives as one Resolved event.
  uint64_t resolve(std::string_view endpoint, void* user_data = nullptr);
  BindResult listen(std::string_view endpoint, ListenOptions options = {}, void* user_data = nullptr);
  BindResult open_datagram(std::string_view endpoint, DatagramOptions options = {}, void* user_data = nullptr);
  SendResult send(uint64_t socket, std::span<const std::byte> data);
  SendResult send_to(uint64_t socket, std::string_view destination, std::span<const std::byte> data);
  void set_user_data(uint64_t socket, void* user_data);
  std::optional<Stats> stats(uint64_t socket);
  void close(uint64_t socket);
  // True when `out` holds the oldest queued event.
  bool poll(Event& out);

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace zuzuvavi::net
