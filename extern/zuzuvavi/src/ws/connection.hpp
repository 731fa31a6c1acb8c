#pragma once
// A connection's state machine and event queue, and the two interfaces between it and its transport.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "zuzuvavi/ws.hpp"

namespace zuzuvavi::ws::detail {

using Clock = std::chrono::steady_clock;

// How a transport reports; always with its own lock held.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void opened(std::string protocol, std::vector<http::Header> headers) = 0;
  virtual void message(MessageKind kind, std::string payload) = 0;
  virtual void send_complete(size_t bytes, Error error, std::string text) = 0;
  virtual void closed(Error error, std::string text, int http_status, uint16_t close_code, std::string reason,
                      std::vector<http::Header> headers) = 0;
};

// How a connection drives its transport.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual void start(const Options& options, std::shared_ptr<EventSink> sink) = 0;
  virtual bool send(MessageKind kind, std::string payload) = 0;
  virtual void close(uint16_t code, std::string reason) = 0;
  // Stops at once; on return no report is in progress and none will follow.
  virtual void abort() = 0;
};

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

class TransportOwner {
 public:
  bool install(std::unique_ptr<Transport> transport);
  void abort();

  // One call into the transport; yields none once the owner was aborted.
  class Call {
   public:
    explicit Call(TransportOwner& owner);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    Transport* get() const { return m_transport; }

   private:
    TransportOwner& m_owner;
    Transport* m_transport = nullptr;
  };

 private:
  std::mutex m_mutex;
  std::condition_variable m_callsDone;
  std::unique_ptr<Transport> m_transport;
  size_t m_activeCalls = 0;
  bool m_aborted = false;
};

class ConnectionState : public EventSink, public std::enable_shared_from_this<ConnectionState> {
 public:
  explicit ConnectionState(Options options);

  void start(const TransportFactory& factory);
  bool poll(Event& out);
  SendResult send(MessageKind kind, std::string_view payload);
  CloseResult close(uint16_t code, std::string_view reason);
  Connection::State state();
  void abort_discard();
  void arm_deadline();
  void deadline_expired();
  // The deadline that applies to the current state, for the deadline manager (mutex held by the caller).
  Clock::time_point connect_deadline() const { return m_connectDeadline; }
  Clock::time_point close_deadline() const { return m_closeDeadline; }

  void opened(std::string protocol, std::vector<http::Header> headers) override;
  void message(MessageKind kind, std::string payload) override;
  void send_complete(size_t bytes, Error error, std::string text) override;
  void closed(Error error, std::string text, int http_status, uint16_t close_code, std::string reason,
              std::vector<http::Header> headers) override;

  // Fails the connection: `closed` with no status, code, reason or headers.
  void fail(Error error, std::string text) { closed(error, std::move(text), 0, 0, {}, {}); }

  std::mutex mutex;
  Connection::State current = Connection::State::Connecting;

 private:
  void close_for(Error error, const std::string& text, uint16_t code);

  const Options m_options;
  TransportOwner m_transport;
  std::deque<Event> m_events;
  size_t m_queuedReceiveBytes = 0;
  size_t m_pendingSendBytes = 0;
  Clock::time_point m_connectDeadline{};
  Clock::time_point m_closeDeadline{};
  Error m_pendingError = Error::None;
  std::string m_pendingErrorMessage;
  bool m_discarded = false;
};

struct ConnectionAccess {
  static Connection create(Options options, const TransportFactory& factory, bool available);
};

Options canonicalize_options(Options options);
bool valid_url(const Options& options, Error& error, std::string& text);
bool valid_utf8(std::string_view text);
Connection connect_for_testing(Options options, const TransportFactory& factory);
void shutdown_connections();

// Watches connections that are connecting or closing and fails those whose deadline passed.
class DeadlineManager {
 public:
  ~DeadlineManager();
  void arm(const std::shared_ptr<ConnectionState>& connection);
  void shutdown();

 private:
  void run();

  std::mutex m_mutex;
  std::condition_variable m_wakeup;
  std::vector<std::weak_ptr<ConnectionState>> m_entries;
  std::thread m_thread;
  bool m_stopping = false;
};

DeadlineManager& deadlines();

// The transport of this platform: RFC 6455 over our sockets, TLS through OpenSSL.
std::unique_ptr<Transport> make_transport();
// Certificates that wss:// connections trust instead of the system's, for tests with their own authority.
// Verification itself is never turned off.
void set_ca_bundle_for_testing(const std::filesystem::path& bundle);

}  // namespace zuzuvavi::ws::detail
