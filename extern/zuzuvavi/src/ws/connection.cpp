#include "connection.hpp"

#include <system_error>

#include "zuzuvavi/log.hpp"
#include "zuzuvavi/task.hpp"
#include "zuzuvavi/url.hpp"

namespace zuzuvavi::ws {
namespace detail {
namespace {

const Log ConnectionLog("zuzuvavi::ws");
// What a queued message holds besides its payload, counted against the receive queue's bound.
constexpr size_t kQueuedMessageCost = sizeof(Event);

std::mutex g_connectionsMutex;
std::vector<std::weak_ptr<ConnectionState>> g_connections;
std::once_flag g_hookOnce;

Clock::time_point after_ms(int64_t ms) {
  const auto now = Clock::now();
  if (ms > 0 && std::chrono::milliseconds(ms) > Clock::time_point::max() - now) {
    return Clock::time_point::max();
  }
  return now + std::chrono::milliseconds(ms);
}

bool valid_close_code(uint16_t code) { return code == 1000 || code == 1001 || (code >= 3000 && code <= 4999); }

}  // namespace

// --- TransportOwner ---

bool TransportOwner::install(std::unique_ptr<Transport> transport) {
  std::unique_lock lock(m_mutex);
  if (m_aborted || m_transport || !transport) {
    lock.unlock();
    return false;  // `transport` is destroyed here, outside the lock
  }
  m_transport = std::move(transport);
  return true;
}

void TransportOwner::abort() {
  std::unique_ptr<Transport> transport;
  {
    std::unique_lock lock(m_mutex);
    if (m_aborted) {
      return;
    }
    m_aborted = true;
    m_callsDone.wait(lock, [this] { return m_activeCalls == 0; });
    transport = std::move(m_transport);
  }
  if (transport) {
    transport->abort();
  }
}

TransportOwner::Call::Call(TransportOwner& owner) : m_owner(owner) {
  std::lock_guard lock(owner.m_mutex);
  if (!owner.m_aborted && owner.m_transport) {
    ++owner.m_activeCalls;
    m_transport = owner.m_transport.get();
  }
}

TransportOwner::Call::~Call() {
  if (m_transport == nullptr) {
    return;
  }
  std::lock_guard lock(m_owner.m_mutex);
  if (--m_owner.m_activeCalls == 0) {
    m_owner.m_callsDone.notify_all();
  }
}

// --- ConnectionState ---

ConnectionState::ConnectionState(Options options) : m_options(std::move(options)) {}

void ConnectionState::start(const TransportFactory& factory) {
  if (!m_transport.install(factory())) {
    fail(Error::Unavailable, "No WebSocket backend is available");
    return;
  }
  {
    std::lock_guard lock(mutex);
    m_connectDeadline = after_ms(m_options.connect_timeout_ms);
  }
  TransportOwner::Call call(m_transport);
  if (call.get() == nullptr) {
    fail(Error::Canceled, "Connection canceled");
    return;
  }
  call.get()->start(m_options, shared_from_this());
  arm_deadline();
}

bool ConnectionState::poll(Event& out) {
  std::lock_guard lock(mutex);
  if (m_events.empty()) {
    return false;
  }
  out = std::move(m_events.front());
  m_events.pop_front();
  if (out.kind == EventKind::Message) {
    m_queuedReceiveBytes -= std::min(m_queuedReceiveBytes, out.data.size() + kQueuedMessageCost);
  }
  return true;
}

SendResult ConnectionState::send(MessageKind kind, std::string_view payload) {
  if (payload.size() > m_options.max_message_bytes) {
    return SendResult::TooLarge;
  }
  if (kind == MessageKind::Text && !valid_utf8(payload)) {
    return SendResult::InvalidUtf8;
  }
  {
    std::lock_guard lock(mutex);
    if (current != Connection::State::Open) {
      return SendResult::NotOpen;
    }
    size_t room = m_options.max_send_queue_bytes > m_pendingSendBytes
                      ? m_options.max_send_queue_bytes - m_pendingSendBytes
                      : 0;
    if (payload.size() > room) {
      return SendResult::QueueFull;
    }
    m_pendingSendBytes += payload.size();
  }
  TransportOwner::Call call(m_transport);
  if (call.get() == nullptr || !call.get()->send(kind, std::string(payload))) {
    std::lock_guard lock(mutex);
    m_pendingSendBytes -= std::min(m_pendingSendBytes, payload.size());
    return SendResult::NotOpen;
  }
  return SendResult::Ok;
}

CloseResult ConnectionState::close(uint16_t code, std::string_view reason) {
  if (!valid_close_code(code)) {
    return CloseResult::InvalidCode;
  }
  if (reason.size() > 123) {
    return CloseResult::ReasonTooLong;
  }
  if (!valid_utf8(reason)) {
    return CloseResult::InvalidUtf8;
  }
  std::unique_lock lock(mutex);
  switch (current) {
    case Connection::State::Closing:
    case Connection::State::Closed:
      return CloseResult::Ok;
    case Connection::State::Connecting: {
      current = Connection::State::Closed;
      Event event;
      event.kind = EventKind::Closed;
      event.error = Error::Canceled;
      event.error_message = "Connection canceled";
      m_events.push_back(std::move(event));
      lock.unlock();
      m_transport.abort();
      return CloseResult::Ok;
    }
    case Connection::State::Open:
      break;
  }
  current = Connection::State::Closing;
  m_closeDeadline = after_ms(m_options.close_timeout_ms);
  lock.unlock();
  arm_deadline();
  TransportOwner::Call call(m_transport);
  if (call.get() != nullptr) {
    call.get()->close(code, std::string(reason));
  }
  return CloseResult::Ok;
}

Connection::State ConnectionState::state() {
  std::lock_guard lock(mutex);
  return current;
}

void ConnectionState::close_for(Error error, const std::string& text, uint16_t code) {
  {
    std::lock_guard lock(mutex);
    m_pendingError = error;
    m_pendingErrorMessage = text;
    current = Connection::State::Closing;
    m_closeDeadline = after_ms(m_options.close_timeout_ms);
  }
  arm_deadline();
  TransportOwner::Call call(m_transport);
  if (call.get() != nullptr) {
    call.get()->close(code, text);
  }
}

void ConnectionState::opened(std::string protocol, std::vector<http::Header> headers) {
  {
    std::lock_guard lock(mutex);
    if (m_discarded || current != Connection::State::Connecting) {
      return;
    }
    bool offered = false;
    for (const auto& p : m_options.protocols) {
      offered = offered || p == protocol;
    }
    if (protocol.empty() || offered) {
      current = Connection::State::Open;
      Event event;
      event.kind = EventKind::Opened;
      event.protocol = std::move(protocol);
      event.headers = std::move(headers);
      m_events.push_back(std::move(event));
      return;
    }
  }
  close_for(Error::ProtocolError, "Server selected an unoffered WebSocket protocol", 1002);
}

void ConnectionState::message(MessageKind kind, std::string payload) {
  bool too_large = false;
  {
    std::lock_guard lock(mutex);
    if (m_discarded || current != Connection::State::Open) {
      return;
    }
    size_t room = m_options.max_receive_queue_bytes > m_queuedReceiveBytes
                      ? m_options.max_receive_queue_bytes - m_queuedReceiveBytes
                      : 0;
    // Each queued message also costs its event: a flood of empty messages fills the queue too.
    too_large = payload.size() > m_options.max_message_bytes || payload.size() > room || room == 0;
    if (!too_large && (kind == MessageKind::Binary || valid_utf8(payload))) {
      m_queuedReceiveBytes += payload.size() + kQueuedMessageCost;
      Event event;
      event.kind = EventKind::Message;
      event.message_kind = kind;
      event.data = std::move(payload);
      m_events.push_back(std::move(event));
      return;
    }
  }
  if (too_large) {
    close_for(Error::MessageTooLarge, "Message limit exceeded", 1009);
  } else {
    close_for(Error::ProtocolError, "Invalid UTF-8", 1007);
  }
}

void ConnectionState::send_complete(size_t bytes, Error error, std::string text) {
  {
    std::lock_guard lock(mutex);
    m_pendingSendBytes -= std::min(m_pendingSendBytes, bytes);
  }
  if (error != Error::None) {
    fail(error, std::move(text));
  }
}

void ConnectionState::closed(Error error, std::string text, int http_status, uint16_t close_code, std::string reason,
                             std::vector<http::Header> headers) {
  std::lock_guard lock(mutex);
  if (current == Connection::State::Closed) {
    return;
  }
  current = Connection::State::Closed;
  m_pendingSendBytes = 0;
  if (m_discarded) {
    return;
  }
  if (m_pendingError != Error::None) {
    error = m_pendingError;
    text = m_pendingErrorMessage;
  }
  Event event;
  event.kind = EventKind::Closed;
  event.error = error;
  event.error_message = std::move(text);
  event.http_status = http_status;
  event.close_code = close_code;
  event.close_reason = std::move(reason);
  event.headers = std::move(headers);
  m_events.push_back(std::move(event));
}

void ConnectionState::abort_discard() {
  Connection::State old;
  {
    std::lock_guard lock(mutex);
    if (m_discarded) {
      return;
    }
    old = current;
    m_discarded = true;
    current = Connection::State::Closed;
    m_events.clear();
    m_queuedReceiveBytes = 0;
    m_pendingSendBytes = 0;
  }
  if (old != Connection::State::Closed) {
    TransportOwner::Call call(m_transport);
    if (call.get() != nullptr) {
      call.get()->close(1001, "Connection owner released");
    }
  }
  m_transport.abort();
}

void ConnectionState::arm_deadline() { deadlines().arm(shared_from_this()); }

void ConnectionState::deadline_expired() {
  {
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    const bool connecting = current == Connection::State::Connecting && now >= m_connectDeadline;
    const bool closing = current == Connection::State::Closing && now >= m_closeDeadline;
    if (!connecting && !closing) {
      return;
    }
    current = Connection::State::Closed;
    m_pendingSendBytes = 0;
    if (!m_discarded) {
      Event event;
      event.kind = EventKind::Closed;
      if (m_pendingError != Error::None) {
        event.error = m_pendingError;
        event.error_message = m_pendingErrorMessage;
      } else {
        event.error = Error::TimedOut;
        event.error_message = connecting ? "WebSocket handshake timed out" : "Close handshake timed out";
      }
      m_events.push_back(std::move(event));
    }
  }
  m_transport.abort();
}

// --- module functions ---

Options canonicalize_options(Options options) {
  if (!options.protocols.empty()) {
    std::string joined;
    for (const auto& protocol : options.protocols) {
      if (!joined.empty()) {
        joined += ", ";
      }
      joined += protocol;
    }
    options.headers.push_back({"Sec-WebSocket-Protocol", joined});
  }
  if (options.keepalive_interval_ms != 0 && options.keepalive_interval_ms < 15001) {
    options.keepalive_interval_ms = 15000;
  }
  return options;
}

bool valid_url(const Options& options, Error& error, std::string& text) {
  auto parsed = zuzuvavi::url::parse(options.url);
  if (!parsed) {
    error = Error::InvalidUrl;
    text = "Invalid WebSocket URL";
    return false;
  }
  if (parsed->scheme == "wss") {
    return true;
  }
  if (parsed->scheme == "ws") {
    if (options.allow_plaintext) {
      return true;
    }
    error = Error::UrlNotAllowed;
    text = "Plaintext WebSocket URLs are disabled";
    return false;
  }
  error = Error::UrlNotAllowed;
  text = "Only wss:// and explicitly enabled ws:// URLs are supported";
  return false;
}

bool valid_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra = 0;
    uint32_t code = 0;
    uint32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, code = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, code = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, code = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (text.size() - i <= extra) {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) {
        return false;
      }
      code = (code << 6) | (d & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

Connection ConnectionAccess::create(Options options, const TransportFactory& factory, bool available) {
  std::call_once(g_hookOnce, [] { zuzuvavi::detail::register_shutdown_hook(&shutdown_connections); });
  Options canonical = canonicalize_options(std::move(options));
  Error error = Error::None;
  std::string text;
  const bool url_ok = valid_url(canonical, error, text);
  auto state = std::make_shared<ConnectionState>(std::move(canonical));

  std::lock_guard lock(g_connectionsMutex);
  std::erase_if(g_connections, [](const std::weak_ptr<ConnectionState>& weak) { return weak.expired(); });
  g_connections.push_back(state);
  if (!url_ok) {
    state->fail(error, text);
  } else if (!available) {
    state->fail(Error::Unavailable, "No WebSocket backend is available");
  } else {
    state->start(factory);
  }
  return Connection(std::move(state));
}

Connection connect_for_testing(Options options, const TransportFactory& factory) {
  return ConnectionAccess::create(std::move(options), factory, true);
}

void shutdown_connections() {
  std::lock_guard lock(g_connectionsMutex);
  std::vector<std::shared_ptr<ConnectionState>> live;
  for (auto& weak : g_connections) {
    if (auto connection = weak.lock()) {
      live.push_back(std::move(connection));
    }
  }
  g_connections.clear();
  for (auto& connection : live) {
    connection->abort_discard();
  }
  deadlines().shutdown();
}

// --- DeadlineManager ---

DeadlineManager& deadlines() {
  static DeadlineManager manager;
  return manager;
}

DeadlineManager::~DeadlineManager() { shutdown(); }

void DeadlineManager::arm(const std::shared_ptr<ConnectionState>& connection) {
  std::lock_guard lock(m_mutex);
  m_entries.push_back(connection);
  if (m_thread.joinable()) {
    m_wakeup.notify_all();
    return;
  }
  m_stopping = false;
  m_thread = std::thread([this] { run(); });
  m_wakeup.notify_all();
}

void DeadlineManager::run() {
  try {
    std::unique_lock lock(m_mutex);
    for (;;) {
      if (m_stopping) {
        return;
      }
      const auto now = Clock::now();
      std::vector<std::shared_ptr<ConnectionState>> due;
      std::optional<Clock::time_point> earliest;
      std::vector<std::weak_ptr<ConnectionState>> kept;
      for (auto& weak : m_entries) {
        auto connection = weak.lock();
        if (!connection) {
          continue;
        }
        std::lock_guard connection_lock(connection->mutex);
        Clock::time_point deadline;
        if (connection->current == Connection::State::Connecting) {
          deadline = connection->connect_deadline();
        } else if (connection->current == Connection::State::Closing) {
          deadline = connection->close_deadline();
        } else {
          continue;
        }
        if (now >= deadline) {
          due.push_back(std::move(connection));
        } else {
          kept.push_back(weak);
          if (!earliest || deadline < *earliest) {
            earliest = deadline;
          }
        }
      }
      m_entries = std::move(kept);
      if (!due.empty()) {
        lock.unlock();
        for (auto& connection : due) {
          connection->deadline_expired();
        }
        due.clear();
        lock.lock();
        continue;
      }
      if (earliest) {
        m_wakeup.wait_until(lock, *earliest);
      } else {
        m_wakeup.wait(lock, [this] { return !m_entries.empty() || m_stopping; });
      }
    }
  } catch (const std::exception& e) {
    ConnectionLog.error("{}: {}", "run", e.what());
  } catch (...) {
    ConnectionLog.error("{}: unknown exception", "run");
  }
}

void DeadlineManager::shutdown() {
  std::thread thread;
  {
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) {
      m_entries.clear();
      return;
    }
    m_stopping = true;
    thread = std::move(m_thread);
    m_wakeup.notify_all();
  }
  try {
    if (thread.get_id() == std::this_thread::get_id()) {
      throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    }
    thread.join();
  } catch (const std::exception& e) {
    ConnectionLog.fatal("{}: {}", "shutdown", e.what());
  } catch (...) {
    ConnectionLog.fatal("{}: unknown exception", "shutdown");
  }
  std::lock_guard lock(m_mutex);
  m_entries.clear();
  m_stopping = false;
}

}  // namespace detail

// --- Connection handle ---

Connection::~Connection() { reset(); }

Connection::Connection(Connection&& other) noexcept : m_state(std::move(other.m_state)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    reset();
    m_state = std::move(other.m_state);
  }
  return *this;
}

void Connection::reset() {
  if (m_state) {
    m_state->abort_discard();
    m_state.reset();
  }
}

bool Connection::poll(Event& out) { return m_state ? m_state->poll(out) : false; }

SendResult Connection::send(MessageKind kind, std::string_view payload) {
  return m_state ? m_state->send(kind, payload) : SendResult::NotOpen;
}

CloseResult Connection::close(uint16_t code, std::string_view reason) {
  return m_state ? m_state->close(code, reason) : CloseResult::NotOpen;
}

Connection::State Connection::state() const { return m_state ? m_state->state() : State::Closed; }

bool available() { return true; }

Connection connect(Options options) {
  return detail::ConnectionAccess::create(std::move(options), &detail::make_transport, available());
}

}  // namespace zuzuvavi::ws
