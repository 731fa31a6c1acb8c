#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <system_error>

#include "internal.hpp"
#include "zuzuvavi/log.hpp"
#include "zuzuvavi/task.hpp"

namespace zuzuvavi::net::detail {
namespace {

const Log Log("zuzuvavi::net");

constexpr int64_t kMs = 1000000;
constexpr int64_t kResolutionTickNs = 25 * kMs;
constexpr int kMaxBurst = 16;
constexpr size_t kWritePassBytes = 262144;

int64_t ms_to_ns(uint64_t ms) { return static_cast<int64_t>(std::min<uint64_t>(ms, INT64_MAX / kMs)) * kMs; }

// Resolver threads: the system resolver blocks, so names are resolved off the I/O thread.
class ResolverExecutor {
 public:
  struct Work {
    ParsedEndpoint endpoint;
    std::shared_ptr<ResolutionJob> job;
  };
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Work> queue;
    bool stop = false;
  };

  ResolverExecutor() : m_state(std::make_shared<State>()) {
    try {
      for (int i = 0; i < 4; ++i) {
        m_threads.emplace_back([state = m_state] { worker_main(state); });
      }
    } catch (...) {
      {
        std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
      }
      m_state->cv.notify_all();
      for (auto& thread : m_threads) {
        thread.join();
      }
      throw;
    }
  }

  std::shared_ptr<ResolutionJob> submit(const ParsedEndpoint& endpoint) {
    std::lock_guard lock(m_state->mutex);
    if (m_state->stop) {
      return nullptr;
    }
    auto job = std::make_shared<ResolutionJob>();
    m_state->queue.push_back(Work{endpoint, job});
    m_state->cv.notify_one();
    return job;
  }

 private:
  static void worker_main(const std::shared_ptr<State>& state) {
    try {
      for (;;) {
        Work work;
        {
          std::unique_lock lock(state->mutex);
          state->cv.wait(lock, [&] { return !state->queue.empty() || state->stop; });
          if (state->stop) {
            return;
          }
          work = std::move(state->queue.front());
          state->queue.pop_front();
        }
        if (work.job->cancel.load()) {
          continue;
        }
        Resolution result;
        if (platform::initialize()) {
          result = resolve_addresses(work.endpoint, false);
          platform::cleanup();
        } else {
          result.error = -1;
          result.message = "Network resolver could not initialize";
        }
        if (!work.job->cancel.load()) {
          std::lock_guard lock(work.job->mutex);
          work.job->result = std::move(result);
          work.job->done = true;
        }
      }
    } catch (const std::exception& e) {
      Log.error("{}: {}", "worker_main", e.what());
    } catch (...) {
      Log.error("{}: unknown exception", "worker_main");
    }
  }

  std::shared_ptr<State> m_state;
  std::vector<std::thread> m_threads;
};

std::mutex g_executorMutex;
// Never destroyed: its threads run until the process ends.
ResolverExecutor* g_executor = nullptr;

bool is_stream_active(const SocketState& s) {
  return s.kind == SocketKind::Stream && (s.status == SocketStatus::Open || s.status == SocketStatus::Closing);
}

void mark_stalled(SocketState& state) {
  if (state.undelivered_bytes > 0 && !state.stalled) {
    state.stalled = true;
    state.stalled_since = now_ns();
  }
}

void finish_with_error(Runtime& runtime, SocketState& state, int error) {
  finish_socket(runtime, state, platform::map_socket_error(error), platform::socket_error_message(error));
}

// Errors that belong to one pending connection, not to the listener (Linux reports them from accept).
bool transient_accept_error(int error) {
  switch (error) {
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::shared_ptr<ResolutionJob> start_resolution(const ParsedEndpoint& endpoint) {
  std::lock_guard lock(g_executorMutex);
  if (g_executor == nullptr) {
    g_executor = new ResolverExecutor();
  }
  return g_executor->submit(endpoint);
}

void abort_runtime(Runtime& runtime, bool discard, Error error, const std::string& message) {
  for (auto& [id, state] : runtime.sockets) {
    if (state->job) {
      state->job->cancel = true;
    }
    if (discard) {
      platform::close_socket(state->handle);
      state->handle = kInvalidSocket;
    } else if (state->kind == SocketKind::Lookup) {
      finish_resolver(runtime, *state, error, "", message);
    } else {
      finish_socket(runtime, *state, error, message);
    }
  }
  if (discard) {
    runtime.sockets.clear();
    runtime.events.clear();
    runtime.current_payload.clear();
    runtime.queued_payload_bytes = 0;
    runtime.queued_payload_events = 0;
  }
}

NetworkManager& manager() {
  static NetworkManager instance;
  static std::once_flag hook;
  std::call_once(hook, [] { zuzuvavi::detail::register_shutdown_hook([] { manager().shutdown(); }); });
  return instance;
}

NetworkManager::~NetworkManager() {
  shutdown();
  std::lock_guard lock(m_mutex);
  reap_failed_thread_locked();
  m_wakeup.close();
}

void NetworkManager::reap_failed_thread_locked() {
  if (!m_failed) {
    return;
  }
  // The failed thread no longer takes this mutex, so joining it here cannot wait on us.
  if (m_thread.joinable()) {
    m_thread.join();
  }
  m_wakeup.close();
  platform::cleanup();
  m_failed = false;
}

bool NetworkManager::add(const std::shared_ptr<Runtime>& runtime) {
  std::unique_lock lock(m_mutex);
  m_cv.wait(lock, [this] { return !m_transitioning; });
  reap_failed_thread_locked();
  if (!m_running) {
    if (!platform::initialize()) {
      return false;
    }
    if (!m_wakeup.open()) {
      platform::cleanup();
      return false;
    }
    m_stop = false;
    try {
      m_thread = std::thread([this] { run(); });
    } catch (const std::exception& e) {
      Log.error("Could not start network I/O thread: {}", e.what());
      m_wakeup.close();
      platform::cleanup();
      return false;
    }
    m_running = true;
  }
  {
    std::lock_guard runtime_lock(runtime->mutex);
    if (runtime->registered) {
      m_wakeup.wake();
      return true;
    }
    runtime->registered = true;
    runtime->closed = false;
  }
  m_runtimes.push_back(runtime);
  m_wakeup.wake();
  return true;
}

void NetworkManager::shutdown() {
  std::thread thread;
  {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_transitioning; });
    reap_failed_thread_locked();
    if (!m_running) {
      return;
    }
    m_transitioning = true;
    m_stop = true;
    thread = std::move(m_thread);
  }
  {
    std::lock_guard lock(m_holdMutex);
    m_holdCv.notify_all();
  }
  m_wakeup.wake();
  try {
    if (thread.get_id() == std::this_thread::get_id()) {
      throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    }
    thread.join();
  } catch (const std::exception& e) {
    Log.fatal("{}: {}", "shutdown", e.what());
  } catch (...) {
    Log.fatal("{}: unknown exception", "shutdown");
  }

  std::vector<std::shared_ptr<Runtime>> runtimes;
  {
    std::lock_guard lock(m_mutex);
    for (auto& weak : m_runtimes) {
      if (auto runtime = weak.lock()) {
        runtimes.push_back(std::move(runtime));
      }
    }
    m_runtimes.clear();
    m_running = false;
    m_failed = false;
  }
  for (auto& runtime : runtimes) {
    std::lock_guard lock(runtime->mutex);
    abort_runtime(*runtime, runtime->closing, Error::Canceled, "Networking shut down");
    runtime->registered = false;
    if (runtime->closing) {
      runtime->closed = true;
      runtime->closed_cv.notify_all();
    }
  }
  m_wakeup.close();
  platform::cleanup();
  {
    std::lock_guard lock(m_mutex);
    m_transitioning = false;
  }
  m_cv.notify_all();
}

void NetworkManager::run() {
  try {
    while (!m_stop.load()) {
      iterate();
    }
  } catch (const std::exception& e) {
    Log.error("{}: {}", "run", e.what());
    io_thread_failed();
  } catch (...) {
    Log.error("{}: unknown exception", "run");
    io_thread_failed();
  }
}

// Without its thread no context would ever hear from its sockets again, and a destructor waiting for the
// thread's acknowledgement would wait forever: end everything now and let the next registration restart.
void NetworkManager::io_thread_failed() {
  std::vector<std::shared_ptr<Runtime>> runtimes;
  {
    std::lock_guard lock(m_mutex);
    for (auto& weak : m_runtimes) {
      if (auto runtime = weak.lock()) {
        runtimes.push_back(std::move(runtime));
      }
    }
    m_runtimes.clear();
    if (m_running && !m_transitioning) {
      m_running = false;
      m_failed = true;
    }
  }
  for (auto& runtime : runtimes) {
    std::lock_guard lock(runtime->mutex);
    abort_runtime(*runtime, runtime->closing, Error::Other, "Network I/O thread failed");
    runtime->registered = false;
    if (runtime->closing) {
      runtime->closed = true;
    }
    runtime->closed_cv.notify_all();
  }
}

bool NetworkManager::hold_for_testing(bool hold) {
  std::unique_lock lock(m_holdMutex);
  m_hold = hold;
  m_holdCv.notify_all();
  if (!hold) {
    return false;
  }
  lock.unlock();
  m_wakeup.wake();
  lock.lock();
  return m_holdCv.wait_for(lock, std::chrono::seconds(5), [this] { return m_parked; });
}

void NetworkManager::iterate() {
  {
    std::unique_lock lock(m_holdMutex);
    if (m_hold) {
      m_parked = true;
      m_holdCv.notify_all();
      m_holdCv.wait(lock, [this] { return !m_hold || m_stop.load(); });
      m_parked = false;
    }
  }
  if (m_stop.load()) {
    return;
  }
  if (m_injectFailure.exchange(false)) {
    throw std::runtime_error("injected I/O failure");
  }
  std::vector<pollfd> entries;
  std::vector<ReadySocket> ready;
  entries.push_back(pollfd{platform::as_fd(m_wakeup.descriptor()), platform::kPollRead, 0});
  ready.emplace_back();

  const int64_t now = now_ns();
  int64_t timeout_ms = 3600000;
  const int64_t tick = now + kResolutionTickNs;

  std::vector<std::shared_ptr<Runtime>> runtimes;
  {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_runtimes, [](const std::weak_ptr<Runtime>& weak) { return weak.expired(); });
    for (auto& weak : m_runtimes) {
      if (auto runtime = weak.lock()) {
        runtimes.push_back(std::move(runtime));
      }
    }
  }

  auto fold_deadline = [&](int64_t deadline) {
    int64_t left = deadline - now;
    int64_t ms = left <= 0 ? 0 : (left + kMs - 1) / kMs;
    timeout_ms = std::min(timeout_ms, ms);
  };

  for (auto& runtime : runtimes) {
    std::lock_guard lock(runtime->mutex);
    if (runtime->closing) {
      abort_runtime(*runtime, true, Error::Canceled, "");
      runtime->registered = false;
      runtime->closed = true;
      runtime->closed_cv.notify_all();
      continue;
    }
    std::vector<std::shared_ptr<SocketState>> states;
    states.reserve(runtime->sockets.size());
    for (auto& [id, state] : runtime->sockets) {
      states.push_back(state);
    }
    for (auto& state_ptr : states) {
      SocketState& state = *state_ptr;

      // (a) a finished resolution
      if (state.job) {
        std::unique_lock job_lock(state.job->mutex);
        if (state.job->done) {
          Resolution resolution = std::move(state.job->result);
          job_lock.unlock();
          state.job.reset();
          if (state.status != SocketStatus::Closed) {
            if (resolution.error != 0 || resolution.addresses.empty()) {
              if (state.kind == SocketKind::Lookup) {
                finish_resolver(*runtime, state, Error::ResolveFailed, "", resolution.message);
              } else {
                finish_socket(*runtime, state, Error::ResolveFailed, resolution.message);
              }
            } else if (state.kind == SocketKind::Lookup) {
              finish_resolver(*runtime, state, Error::None, address_endpoint(resolution.addresses.front(), state.scheme),
                              "");
            } else {
              state.candidates = std::move(resolution.addresses);
              state.next_candidate = 0;
              start_next_candidate(*runtime, state, 0);
            }
          }
        }
      }

      // (b) time-outs
      const bool connecting = state.kind == SocketKind::Stream &&
                              (state.status == SocketStatus::Resolving || state.status == SocketStatus::Connecting);
      if (connecting && now - state.started_at >= ms_to_ns(state.stream_options.connect_timeout_ms)) {
        if (state.job) {
          state.job->cancel = true;
        }
        finish_socket(*runtime, state, Error::TimedOut, "Connection timed out");
      } else if (state.status == SocketStatus::Closing && now >= state.close_deadline) {
        finish_socket(*runtime, state, Error::TimedOut, "Close timed out");
      } else if (state.stalled && state.status != SocketStatus::Closed &&
                 now - state.stalled_since >= ms_to_ns(state.stream_options.stall_timeout_ms)) {
        finish_socket(*runtime, state, Error::Stalled, "Inbound stream remained stalled");
      }

      // (c) dropped datagrams
      if (state.kind == SocketKind::Datagram && state.status == SocketStatus::Open && !state.drop_report_pending &&
          state.unreported_drops > 0 && payload_room(*runtime, 1)) {
        uint64_t n = std::min<uint64_t>(state.unreported_drops, 4294967295u);
        state.unreported_drops -= n;
        state.drop_report_pending = true;
        QueuedEvent event;
        event.kind = EventKind::DatagramsDropped;
        event.socket = state.id;
        event.dropped = static_cast<uint32_t>(n);
        queue_event(*runtime, std::move(event));
      }

      // (d) the nearest deadline
      if (state.status != SocketStatus::Closed) {
        if (state.kind == SocketKind::Stream &&
            (state.status == SocketStatus::Resolving || state.status == SocketStatus::Connecting)) {
          int64_t deadline = state.started_at + ms_to_ns(state.stream_options.connect_timeout_ms);
          if (state.job) {
            deadline = std::min(deadline, tick);
          }
          fold_deadline(deadline);
        } else if (state.status == SocketStatus::Closing) {
          fold_deadline(state.close_deadline);
        } else if (state.job) {
          fold_deadline(tick);
        }
        if (state.stalled) {
          fold_deadline(state.stalled_since + ms_to_ns(state.stream_options.stall_timeout_ms));
        }
      }

      // (e) the poll entry
      if (state.handle == kInvalidSocket || state.status == SocketStatus::Closed) {
        continue;
      }
      short events = 0;
      const bool has_outbound = !state.outbound.empty();
      switch (state.kind) {
        case SocketKind::Datagram:
          if (state.status == SocketStatus::Open) {
            events = platform::kPollRead | (has_outbound ? platform::kPollWrite : 0);
          }
          break;
        case SocketKind::Stream:
          if (is_stream_active(state) && !state.peer_finished) {
            if (payload_room(*runtime, 1)) {
              state.stalled = false;
              events = platform::kPollRead | (has_outbound ? platform::kPollWrite : 0);
            } else {
              mark_stalled(state);
              events = has_outbound ? platform::kPollWrite : 0;
            }
          } else if (is_stream_active(state)) {
            events = has_outbound ? platform::kPollWrite : 0;
          } else if (state.status == SocketStatus::Connecting) {
            events = platform::kPollWrite;
          }
          break;
        case SocketKind::Listener:
          if (state.status == SocketStatus::Open && payload_room(*runtime, 1) &&
              (runtime->options.max_streams == 0 ||
               count_kind(*runtime, SocketKind::Stream) < runtime->options.max_streams)) {
            events = platform::kPollRead;
          }
          break;
        case SocketKind::Lookup:
          break;
      }
      if (events != 0) {
        entries.push_back(pollfd{platform::as_fd(state.handle), events, 0});
        ready.push_back(ReadySocket{runtime, state_ptr, state.handle});
      }
    }
  }

  int count = platform::poll(entries, static_cast<int>(timeout_ms));
  if (count <= 0) {
    return;
  }
  if (entries[0].revents & platform::kPollRead) {
    m_wakeup.drain();
  }
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].revents == 0) {
      continue;
    }
    ReadySocket& entry = ready[i];
    std::lock_guard lock(entry.runtime->mutex);
    auto it = entry.runtime->sockets.find(entry.state->id);
    if (it == entry.runtime->sockets.end() || it->second != entry.state || entry.state->handle != entry.handle) {
      continue;
    }
    handle_ready(*entry.runtime, *entry.state, entries[i].revents);
  }
}

void NetworkManager::handle_ready(Runtime& runtime, SocketState& state, short revents) {
  if (state.kind == SocketKind::Stream && state.status == SocketStatus::Connecting &&
      (revents & (platform::kPollWrite | platform::kPollError | platform::kPollHangup))) {
    int error = platform::socket_error(state.handle);
    if (error != 0) {
      start_next_candidate(runtime, state, error);
      return;
    }
    state.status = SocketStatus::Open;
    Address peer;
    socklen_t length = sizeof peer.storage;
    QueuedEvent event;
    event.kind = EventKind::Connected;
    event.socket = state.id;
    if (::getpeername(platform::as_fd(state.handle), reinterpret_cast<sockaddr*>(&peer.storage), &length) == 0) {
      peer.length = static_cast<int32_t>(length);
      event.address = address_endpoint(peer, "tcp");
    }
    queue_event(runtime, std::move(event));
    return;
  }
  if (revents & (platform::kPollError | platform::kPollInvalid)) {
    int error = platform::socket_error(state.handle);
    if (error == 0) {
      error = platform::last_socket_error();
    }
    finish_with_error(runtime, state, error);
    return;
  }
  switch (state.kind) {
    case SocketKind::Datagram:
      service_datagram(runtime, state, revents);
      break;
    case SocketKind::Stream:
      service_stream(runtime, state, revents);
      break;
    case SocketKind::Listener:
      service_listener(runtime, state, revents);
      break;
    case SocketKind::Lookup:
      break;
  }
}

void NetworkManager::service_datagram(Runtime& runtime, SocketState& state, short revents) {
  if (revents & platform::kPollWrite) {
    for (int i = 0; i < kMaxBurst && !state.outbound.empty(); ++i) {
      Outbound& front = state.outbound.front();
      int64_t sent = platform::send_datagram(state.handle, front.bytes.data(), front.bytes.size(),
                                             front.destination.get(), static_cast<socklen_t>(front.destination.length));
      if (sent < 0) {
        int error = platform::last_socket_error();
        if (platform::would_block(error) || platform::interrupted(error)) {
          break;
        }
        ++state.send_errors;
      } else {
        state.bytes_sent += static_cast<uint64_t>(sent);
      }
      state.queued_bytes -= std::min<uint64_t>(state.queued_bytes, front.bytes.size());
      state.outbound.pop_front();
    }
  }
  if ((revents & platform::kPollRead) && state.status != SocketStatus::Closed) {
    if (runtime.scratch.size() < 65535) {
      runtime.scratch.resize(65535);
    }
    for (int i = 0; i < kMaxBurst; ++i) {
      Address from;
      socklen_t length = sizeof from.storage;
      int64_t received = platform::receive_datagram(state.handle, runtime.scratch.data(), 65535, &from.storage, &length);
      if (received < 0) {
        int error = platform::last_socket_error();
        if (platform::would_block(error) || platform::interrupted(error)) {
          break;
        }
        finish_with_error(runtime, state, error);
        return;
      }
      from.length = static_cast<int32_t>(length);
      state.bytes_received += static_cast<uint64_t>(received);
      if (payload_room(runtime, static_cast<uint64_t>(received))) {
        QueuedEvent event;
        event.kind = EventKind::Datagram;
        event.socket = state.id;
        event.address = address_endpoint(from, "udp");
        event.payload.assign(runtime.scratch.begin(), runtime.scratch.begin() + received);
        event.has_payload = true;
        queue_event(runtime, std::move(event));
      } else {
        ++state.dropped_datagrams;
        ++state.unreported_drops;
      }
    }
  }
}

void NetworkManager::service_stream(Runtime& runtime, SocketState& state, short revents) {
  if (revents & platform::kPollWrite) {
    bool drained = state.outbound.empty();
    if (!drained) {
      size_t pass = 0;
      bool stopped = false;
      while (!state.outbound.empty() && pass < kWritePassBytes) {
        Outbound& front = state.outbound.front();
        size_t want = std::min({front.bytes.size() - front.written, kWritePassBytes - pass, size_t{2147483647}});
        int64_t sent = platform::send_bytes(state.handle, front.bytes.data() + front.written, want);
        if (sent > 0) {
          front.written += static_cast<size_t>(sent);
          pass += static_cast<size_t>(sent);
          state.queued_bytes -= std::min<uint64_t>(state.queued_bytes, static_cast<uint64_t>(sent));
          state.bytes_sent += static_cast<uint64_t>(sent);
          if (front.written == front.bytes.size()) {
            state.outbound.pop_front();
          }
          continue;
        }
        int error = sent < 0 ? platform::last_socket_error() : 0;
        if (sent == 0 || platform::would_block(error) || platform::interrupted(error)) {
          stopped = true;
          break;
        }
        finish_with_error(runtime, state, error);
        return;
      }
      drained = !stopped && state.outbound.empty();
    }
    if (drained) {
      if (state.status == SocketStatus::Closing && !state.send_shut_down) {
        start_stream_close(runtime, state);
      }
      if (is_stream_active(state) && state.peer_finished) {
        finish_socket(runtime, state, Error::None, "");
        return;
      }
    }
  }

  if ((revents & (platform::kPollRead | platform::kPollHangup)) && state.status != SocketStatus::Closed &&
      !state.peer_finished) {
    for (int i = 0; i < kMaxBurst; ++i) {
      if (!payload_room(runtime, 1)) {
        mark_stalled(state);
        break;
      }
      uint64_t n = state.stream_options.read_chunk_bytes;
      if (runtime.options.max_queued_bytes != 0) {
        uint64_t room = runtime.options.max_queued_bytes - runtime.queued_payload_bytes;
        n = std::min(n, room);
      }
      if (runtime.scratch.size() < n) {
        runtime.scratch.resize(n);
      }
      int64_t received = platform::receive_bytes(state.handle, runtime.scratch.data(), n);
      if (received > 0) {
        state.bytes_received += static_cast<uint64_t>(received);
        state.undelivered_bytes += static_cast<uint64_t>(received);
        QueuedEvent event;
        event.kind = EventKind::Data;
        event.socket = state.id;
        event.payload.assign(runtime.scratch.begin(), runtime.scratch.begin() + received);
        event.has_payload = true;
        queue_event(runtime, std::move(event));
        continue;
      }
      if (received == 0) {
        state.peer_finished = true;
        if (state.outbound.empty()) {
          finish_socket(runtime, state, Error::None, "");
        }
        break;
      }
      int error = platform::last_socket_error();
      if (platform::would_block(error) || platform::interrupted(error)) {
        break;
      }
      finish_with_error(runtime, state, error);
      return;
    }
  }
}

void NetworkManager::service_listener(Runtime& runtime, SocketState& state, short revents) {
  if (!(revents & platform::kPollRead)) {
    return;
  }
  for (int i = 0; i < kMaxBurst; ++i) {
    if (!payload_room(runtime, 1) || (runtime.options.max_streams != 0 &&
                                      count_kind(runtime, SocketKind::Stream) >= runtime.options.max_streams)) {
      break;
    }
    Address peer;
    socklen_t length = sizeof peer.storage;
    NativeSocket accepted = platform::accept_socket(state.handle, &peer.storage, &length);
    if (accepted == kInvalidSocket) {
      int error = platform::last_socket_error();
      if (platform::would_block(error) || platform::interrupted(error)) {
        break;
      }
      if (transient_accept_error(error)) {
        continue;
      }
      finish_with_error(runtime, state, error);
      return;
    }
    if (!platform::set_nonblocking(accepted)) {
      platform::close_socket(accepted);
      continue;
    }
    peer.length = static_cast<int32_t>(length);
    configure_stream(accepted, state.listen_options.stream);
    auto stream = std::make_shared<SocketState>();
    stream->id = next_socket_id();
    stream->kind = SocketKind::Stream;
    stream->status = SocketStatus::Open;
    stream->handle = accepted;
    stream->user_data = state.user_data;
    stream->scheme = "tcp";
    stream->stream_options = state.listen_options.stream;
    runtime.sockets[stream->id] = stream;
    QueuedEvent event;
    event.kind = EventKind::Accepted;
    event.socket = state.id;
    event.accepted = stream->id;
    event.address = address_endpoint(peer, "tcp");
    queue_event(runtime, std::move(event));
  }
}

void NetworkManager::start_stream_close(Runtime&, SocketState& state) {
  platform::shutdown_send(state.handle);
  state.send_shut_down = true;
}

void NetworkManager::start_next_candidate(Runtime& runtime, SocketState& state, int last_error) {
  int error = last_error;
  for (;;) {
    if (state.next_candidate >= state.candidates.size()) {
      if (error != 0) {
        finish_with_error(runtime, state, error);
      } else {
        finish_socket(runtime, state, platform::map_socket_error(0), "Connection failed");
      }
      return;
    }
    const Address& candidate = state.candidates[state.next_candidate++];
    // The new socket is made before the old one closes, so that it never reuses the old descriptor
    // number while a stale readiness report for it may still be on its way.
    NativeSocket handle = platform::open_socket(candidate.family(), SOCK_STREAM, IPPROTO_TCP);
    platform::close_socket(state.handle);
    state.handle = kInvalidSocket;
    if (handle == kInvalidSocket) {
      error = platform::last_socket_error();
      continue;
    }
    configure_stream(handle, state.stream_options);
    if (!platform::set_nonblocking(handle)) {
      error = platform::last_socket_error();
      platform::close_socket(handle);
      continue;
    }
    state.handle = handle;
    platform::prepare_connect(handle, candidate.get(), static_cast<socklen_t>(candidate.length));
    if (::connect(platform::as_fd(handle), candidate.get(), static_cast<socklen_t>(candidate.length)) == 0) {
      state.status = SocketStatus::Open;
      QueuedEvent event;
      event.kind = EventKind::Connected;
      event.socket = state.id;
      event.address = address_endpoint(candidate, "tcp");
      queue_event(runtime, std::move(event));
      return;
    }
    int connect_error = platform::last_socket_error();
    if (platform::connect_in_progress(connect_error)) {
      state.status = SocketStatus::Connecting;
      return;
    }
    error = connect_error;
  }
}

}  // namespace zuzuvavi::net::detail
