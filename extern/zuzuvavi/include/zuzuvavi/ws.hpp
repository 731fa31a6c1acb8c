#pragma once
// The host's WebSocket client. Nothing is ever called back into the caller: it polls events, sends whole
// messages and closes; the network work runs on the transport's and the deadline thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zuzuvavi/http_header.hpp"

namespace zuzuvavi::ws {

enum class MessageKind : int { Text = 0, Binary = 1 };
enum class SendResult : int { Ok = 0, NotOpen = 1, QueueFull = 2, TooLarge = 3, InvalidUtf8 = 4 };
enum class CloseResult : int { Ok = 0, NotOpen = 1, InvalidCode = 2, ReasonTooLong = 3, InvalidUtf8 = 4 };

enum class Error : int {
  None = 0,
  Unavailable = 1,
  InvalidUrl = 2,
  UrlNotAllowed = 3,
  TimedOut = 4,
  MessageTooLarge = 5,
  Canceled = 6,
  TransportFailed = 7,
  ProtocolError = 8,
  UpgradeRefused = 9,
};

struct Options {
  std::string url;
  std::vector<http::Header> headers;
  std::vector<std::string> protocols;
  int64_t connect_timeout_ms = 10000;
  int64_t close_timeout_ms = 5000;
  int64_t keepalive_interval_ms = 0;  // 0 leaves the transport's own interval
  size_t max_message_bytes = 1048576;
  size_t max_receive_queue_bytes = 16777216;
  size_t max_send_queue_bytes = 4194304;
  bool allow_plaintext = false;  // admit ws:// URLs
};

struct Event {
  enum class Kind : int { Opened = 0, Message = 1, Closed = 2 };

  Kind kind = Kind::Closed;
  std::string protocol;
  std::vector<http::Header> headers;
  MessageKind message_kind = MessageKind::Text;
  std::string data;
  Error error = Error::None;
  std::string error_message;
  int http_status = 0;
  uint16_t close_code = 0;
  std::string close_reason;
};
using EventKind = Event::Kind;

namespace detail {
class ConnectionState;
struct ConnectionAccess;
}  // namespace detail

// A move-only handle; dropping it closes the connection with 1001 as far as the transport manages.
class Connection {
 public:
  enum class State : int { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

  Connection() = default;
  ~Connection();
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool poll(Event& out);
  SendResult send(MessageKind kind, std::string_view payload);
  CloseResult close(uint16_t code, std::string_view reason);
  State state() const;
  void reset();
  explicit operator bool() const { return m_state != nullptr; }

 private:
  friend struct detail::ConnectionAccess;
  explicit Connection(std::shared_ptr<detail::ConnectionState> state) : m_state(std::move(state)) {}

  std::shared_ptr<detail::ConnectionState> m_state;
};

bool available();
// Returns at once and never an empty handle; every failure, a bad URL included, arrives as a Closed event.
Connection connect(Options options);

}  // namespace zuzuvavi::ws
