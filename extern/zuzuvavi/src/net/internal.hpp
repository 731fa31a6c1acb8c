#pragma once
// State shared by the caller-side context and the network I/O thread.
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform.hpp"
#include "zuzuvavi/net.hpp"

namespace zuzuvavi::net::detail {

using platform::kInvalidSocket;
using platform::NativeSocket;

// Steady clock in nanoseconds.
int64_t now_ns();

struct Address {
  sockaddr_storage storage{};
  int32_t length = 0;

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  int family() const { return storage.ss_family; }
};

enum class SocketKind : int32_t { Listener = 0, Stream = 1, Datagram = 2, Lookup = 3 };
enum class SocketStatus : int32_t { Resolving = 0, Connecting = 1, Open = 2, Closing = 3, Closed = 4 };

struct Outbound {
  std::vector<std::byte> bytes;
  size_t written = 0;
  Address destination;
};

struct Resolution {
  std::vector<Address> addresses;
  int32_t error = 0;
  std::string message;
};

struct ResolutionJob {
  std::mutex mutex;
  Resolution result;
  bool done = false;
  std::atomic<bool> cancel{false};
};

struct SocketState {
  uint64_t id = 0;
  SocketKind kind = SocketKind::Stream;
  SocketStatus status = SocketStatus::Closed;
  NativeSocket handle = kInvalidSocket;
  void* user_data = nullptr;
  std::string scheme;
  StreamOptions stream_options;
  ListenOptions listen_options;
  DatagramOptions datagram_options;
  std::deque<Outbound> outbound;
  uint64_t queued_bytes = 0;
  uint64_t dropped_datagrams = 0;
  uint64_t send_errors = 0;
  uint64_t bytes_sent = 0;
  uint64_t bytes_received = 0;
  uint64_t undelivered_bytes = 0;
  std::shared_ptr<ResolutionJob> job;
  std::vector<Address> candidates;
  size_t next_candidate = 0;
  int64_t started_at = now_ns();
  int64_t close_deadline = 0;
  int64_t stalled_since = 0;
  bool stalled = false;
  bool peer_finished = false;
  bool send_shut_down = false;
  uint64_t unreported_drops = 0;
  bool drop_report_pending = false;
};

struct QueuedEvent {
  EventKind kind = EventKind::Closed;
  uint64_t socket = 0;
  uint64_t accepted = 0;
  std::string address;
  std::vector<std::byte> payload;
  uint32_t dropped = 0;
  Error error = Error::None;
  std::string message;
  bool has_payload = false;
};

struct Runtime {
  std::mutex mutex;
  std::condition_variable closed_cv;
  ContextOptions options;
  std::unordered_map<uint64_t, std::shared_ptr<SocketState>> sockets;
  std::deque<QueuedEvent> events;
  std::vector<std::byte> current_payload;
  std::vector<std::byte> scratch;
  uint64_t queued_payload_bytes = 0;
  uint64_t queued_payload_events = 0;
  bool registered = false;
  bool closing = false;
  bool closed = false;
};

uint64_t next_socket_id();
size_t count_kind(const Runtime& runtime, SocketKind kind);

// With the runtime's mutex held.
void queue_event(Runtime& runtime, QueuedEvent event);
bool payload_room(const Runtime& runtime, uint64_t bytes);
void finish_socket(Runtime& runtime, SocketState& state, Error error, std::string message);
void finish_resolver(Runtime& runtime, SocketState& state, Error error, std::string address, std::string message);

std::string address_endpoint(const Address& address, std::string_view scheme);
std::optional<Address> literal_address(const ParsedEndpoint& endpoint);
Resolution resolve_addresses(const ParsedEndpoint& endpoint, bool passive);
// Queues a resolution on the resolver threads; empty when they are stopping.
std::shared_ptr<ResolutionJob> start_resolution(const ParsedEndpoint& endpoint);
void configure_stream(NativeSocket handle, const StreamOptions& options);

class NetworkManager {
 public:
  NetworkManager() = default;
  ~NetworkManager();
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  bool add(const std::shared_ptr<Runtime>& runtime);
  void shutdown();
  void wake() { m_wakeup.wake(); }

  // With the runtime's mutex held.
  void start_stream_close(Runtime& runtime, SocketState& state);
  void start_next_candidate(Runtime& runtime, SocketState& state, int last_error);

  // Makes the next pass of the I/O loop throw, as an escaped fault would.
  void inject_failure_for_testing() { m_injectFailure = true; }
  // Parks the I/O thread at the top of its loop (true) or lets it go on (false), so that a test can
  // arrange queues that the thread would otherwise drain at once. Returns whether the thread is parked.
  bool hold_for_testing(bool hold);

 private:
  struct ReadySocket {
    std::shared_ptr<Runtime> runtime;
    std::shared_ptr<SocketState> state;
    NativeSocket handle = kInvalidSocket;
  };

  void run();
  void iterate();
  void io_thread_failed();
  void reap_failed_thread_locked();
  void handle_ready(Runtime& runtime, SocketState& state, short revents);
  void service_datagram(Runtime& runtime, SocketState& state, short revents);
  void service_stream(Runtime& runtime, SocketState& state, short revents);
  void service_listener(Runtime& runtime, SocketState& state, short revents);

  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::atomic<bool> m_stop{false};
  bool m_running = false;
  bool m_transitioning = false;
  bool m_failed = false;  // the I/O thread ended from an exception and waits to be joined
  std::thread m_thread;
  platform::Wakeup m_wakeup;
  std::vector<std::weak_ptr<Runtime>> m_runtimes;
  std::atomic<bool> m_injectFailure{false};
  std::mutex m_holdMutex;
  std::condition_variable m_holdCv;
  bool m_hold = false;
  bool m_parked = false;
};

NetworkManager& manager();

// Ends every socket of a runtime (its mutex held): with `discard`, silently.
void abort_runtime(Runtime& runtime, bool discard, Error error, const std::string& message);

}  // namespace zuzuvavi::net::detail
