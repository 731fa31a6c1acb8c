#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>

#include "internal.hpp"

namespace zuzuvavi::net {

using detail::Address;
using detail::QueuedEvent;
using detail::Runtime;
using detail::SocketKind;
using detail::SocketState;
using detail::SocketStatus;
using detail::NativeSocket;
using detail::kInvalidSocket;
namespace platform = detail::platform;

namespace detail {
namespace {
std::atomic<uint64_t> g_nextSocketId{1};
}  // namespace

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

uint64_t next_socket_id() {
  uint64_t id = g_nextSocketId.fetch_add(1);
  while (id == 0) {
    id = g_nextSocketId.fetch_add(1);
  }
  return id;
}

size_t count_kind(const Runtime& runtime, SocketKind kind) {
  return static_cast<size_t>(std::count_if(runtime.sockets.begin(), runtime.sockets.end(),
                                           [kind](const auto& entry) { return entry.second->kind == kind; }));
}

void queue_event(Runtime& runtime, QueuedEvent event) {
  if (event.has_payload) {
    runtime.queued_payload_bytes += event.payload.size();
    runtime.queued_payload_events += 1;
  }
  runtime.events.push_back(std::move(event));
}

bool payload_room(const Runtime& runtime, uint64_t bytes) {
  const auto& o = runtime.options;
  if (o.max_queued_bytes != 0) {
    uint64_t room = o.max_queued_bytes > runtime.queued_payload_bytes ? o.max_queued_bytes - runtime.queued_payload_bytes
                                                                       : 0;
    if (room < bytes) {
      return false;
    }
  }
  return o.max_queued_payloads == 0 || runtime.queued_payload_events < o.max_queued_payloads;
}

void finish_socket(Runtime& runtime, SocketState& state, Error error, std::string message) {
  if (state.status == SocketStatus::Closed) {
    return;
  }
  platform::close_socket(state.handle);
  state.handle = kInvalidSocket;
  state.status = SocketStatus::Closed;
  state.outbound.clear();
  state.queued_bytes = 0;
  state.job.reset();
  QueuedEvent event;
  event.kind = EventKind::Closed;
  event.socket = state.id;
  event.error = error;
  event.message = std::move(message);
  queue_event(runtime, std::move(event));
}

void finish_resolver(Runtime& runtime, SocketState& state, Error error, std::string address, std::string message) {
  if (state.status == SocketStatus::Closed) {
    return;
  }
  state.status = SocketStatus::Closed;
  state.job.reset();
  QueuedEvent event;
  event.kind = EventKind::Resolved;
  event.socket = state.id;
  event.address = std::move(address);
  event.error = error;
  event.message = std::move(message);
  queue_event(runtime, std::move(event));
}

}  // namespace detail

namespace {

void clamp_read_chunk(StreamOptions& options) {
  options.read_chunk_bytes = std::clamp<uint64_t>(options.read_chunk_bytes, 1, 2147483647);
}

bool register_runtime(const std::shared_ptr<Runtime>& runtime) {
  return platform::available() && detail::manager().add(runtime);
}

Context::BindResult bind_failure(Error error, std::string message) {
  Context::BindResult result;
  result.error = error;
  result.message = std::move(message);
  return result;
}

Context::BindResult system_failure(NativeSocket handle, int error) {
  platform::close_socket(handle);
  return bind_failure(platform::map_socket_error(error), platform::socket_error_message(error));
}

void clear_v6only(NativeSocket handle, const Address& address) {
  if (address.family() == AF_INET6) {
    int zero = 0;
    platform::set_socket_option(handle, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
  }
}

// Binds and reads back the local address; on success `handle` holds the socket.
Context::BindResult bind_native(const ParsedEndpoint& endpoint, int type, int protocol, NativeSocket& handle,
                                const std::function<void(NativeSocket, const Address&)>& configure,
                                std::optional<uint32_t> backlog) {
  handle = kInvalidSocket;
  auto address = detail::literal_address(endpoint);
  if (!address) {
    return bind_failure(Error::InvalidEndpoint, "Invalid bind address");
  }
  NativeSocket socket = platform::open_socket(address->family(), type, protocol);
  if (socket == kInvalidSocket) {
    return system_failure(socket, platform::last_socket_error());
  }
  configure(socket, *address);
  clear_v6only(socket, *address);
  if (!platform::set_nonblocking(socket)) {
    return system_failure(socket, platform::last_socket_error());
  }
  if (::bind(platform::as_fd(socket), address->get(), static_cast<socklen_t>(address->length)) != 0) {
    return system_failure(socket, platform::last_socket_error());
  }
  if (backlog && ::listen(platform::as_fd(socket), static_cast<int>(std::min<uint32_t>(
                                                           std::max<uint32_t>(*backlog, 1), INT_MAX))) != 0) {
    return system_failure(socket, platform::last_socket_error());
  }
  Address bound;
  socklen_t length = sizeof bound.storage;
  if (::getsockname(platform::as_fd(socket), reinterpret_cast<sockaddr*>(&bound.storage), &length) != 0) {
    return system_failure(socket, platform::last_socket_error());
  }
  bound.length = static_cast<int32_t>(length);
  handle = socket;
  Context::BindResult result;
  result.endpoint = detail::address_endpoint(bound, endpoint.scheme);
  return result;
}

}  // namespace

struct Context::Impl {
  std::shared_ptr<Runtime> runtime = std::make_shared<Runtime>();
};

bool available() { return platform::available(); }

Context::Context(ContextOptions options) : m_impl(std::make_unique<Impl>()) {
  m_impl->runtime->options = options;
  register_runtime(m_impl->runtime);
}

Context::~Context() {
  auto& runtime = m_impl->runtime;
  std::unique_lock lock(runtime->mutex);
  if (runtime->registered) {
    runtime->closing = true;
    detail::manager().wake();
    runtime->closed_cv.wait(lock, [&] { return !runtime->registered || runtime->closed; });
  }
  // Sockets of a runtime that no I/O thread serves are closed here.
  for (auto& [id, state] : runtime->sockets) {
    if (state->job) {
      state->job->cancel = true;
    }
    platform::close_socket(state->handle);
    state->handle = kInvalidSocket;
  }
  runtime->sockets.clear();
}

uint64_t Context::connect(std::string_view endpoint, StreamOptions options, void* user_data) {
  auto parsed = parse_endpoint(endpoint);
  if (!parsed || parsed->scheme != "tcp") {
    return 0;
  }
  clamp_read_chunk(options);
  auto& runtime = m_impl->runtime;
  if (!register_runtime(runtime)) {
    return 0;
  }
  std::lock_guard lock(runtime->mutex);
  if (runtime->options.max_streams != 0 &&
      detail::count_kind(*runtime, SocketKind::Stream) >= runtime->options.max_streams) {
    return 0;
  }
  auto state = std::make_shared<SocketState>();
  state->id = detail::next_socket_id();
  state->kind = SocketKind::Stream;
  state->status = SocketStatus::Resolving;
  state->user_data = user_data;
  state->scheme = "tcp";
  state->stream_options = options;
  state->started_at = detail::now_ns();
  state->job = detail::start_resolution(*parsed);
  if (!state->job) {
    return 0;
  }
  runtime->sockets[state->id] = state;
  detail::manager().wake();
  return state->id;
}

uint64_t Context::resolve(std::string_view endpoint, void* user_data) {
  auto parsed = parse_endpoint(endpoint);
  if (!parsed) {
    return 0;
  }
  auto& runtime = m_impl->runtime;
  if (!register_runtime(runtime)) {
    return 0;
  }
  std::lock_guard lock(runtime->mutex);
  if (runtime->options.max_resolutions != 0 &&
      detail::count_kind(*runtime, SocketKind::Lookup) >= runtime->options.max_resolutions) {
    return 0;
  }
  auto state = std::make_shared<SocketState>();
  state->id = detail::next_socket_id();
  state->kind = SocketKind::Lookup;
  state->status = SocketStatus::Resolving;
  state->user_data = user_data;
  state->scheme = parsed->scheme;
  state->job = detail::start_resolution(*parsed);
  if (!state->job) {
    return 0;
  }
  runtime->sockets[state->id] = state;
  detail::manager().wake();
  return state->id;
}

Context::BindResult Context::listen(std::string_view endpoint, ListenOptions options, void* user_data) {
  auto parsed = parse_endpoint(endpoint);
  if (!parsed || parsed->scheme != "tcp" || !parsed->literal) {
    return bind_failure(Error::InvalidEndpoint, "A TCP literal endpoint is required");
  }
  if (!platform::available()) {
    return bind_failure(Error::Other, "Networking is unavailable");
  }
  auto& runtime = m_impl->runtime;
  if (!detail::manager().add(runtime)) {
    return bind_failure(Error::Other, "Network I/O thread could not start");
  }
  std::lock_guard lock(runtime->mutex);
  if (runtime->options.max_listeners != 0 &&
      detail::count_kind(*runtime, SocketKind::Listener) >= runtime->options.max_listeners) {
    return bind_failure(Error::Other, "Listener limit reached");
  }
  clamp_read_chunk(options.stream);
  NativeSocket handle = kInvalidSocket;
  BindResult result = bind_native(
      *parsed, SOCK_STREAM, IPPROTO_TCP, handle,
      [&](NativeSocket socket, const Address&) {
        detail::configure_stream(socket, options.stream);
        if (options.reuse_address) {
          platform::configure_listener_reuse(socket);
        }
      },
      options.backlog);
  if (handle == kInvalidSocket) {
    return result;
  }
  auto state = std::make_shared<SocketState>();
  state->id = detail::next_socket_id();
  state->kind = SocketKind::Listener;
  state->status = SocketStatus::Open;
  state->handle = handle;
  state->user_data = user_data;
  state->scheme = "tcp";
  state->listen_options = options;
  state->stream_options = options.stream;
  runtime->sockets[state->id] = state;
  result.socket = state->id;
  detail::manager().wake();
  return result;
}

Context::BindResult Context::open_datagram(std::string_view endpoint, DatagramOptions options, void* user_data) {
  auto parsed = parse_endpoint(endpoint);
  if (!parsed || parsed->scheme != "udp" || !parsed->literal) {
    return bind_failure(Error::InvalidEndpoint, "A UDP literal endpoint is required");
  }
  if (!platform::available()) {
    return bind_failure(Error::Other, "Networking is unavailable");
  }
  auto& runtime = m_impl->runtime;
  if (!detail::manager().add(runtime)) {
    return bind_failure(Error::Other, "Network I/O thread could not start");
  }
  std::lock_guard lock(runtime->mutex);
  if (runtime->options.max_datagram_sockets != 0 &&
      detail::count_kind(*runtime, SocketKind::Datagram) >= runtime->options.max_datagram_sockets) {
    return bind_failure(Error::Other, "Datagram socket limit reached");
  }
  NativeSocket handle = kInvalidSocket;
  BindResult result = bind_native(
      *parsed, SOCK_DGRAM, IPPROTO_UDP, handle,
      [&](NativeSocket socket, const Address&) {
        platform::configure_common_socket(socket);
        int receive = static_cast<int>(std::min<uint64_t>(options.receive_buffer_bytes, 2147483647));
        int send = static_cast<int>(std::min<uint64_t>(options.send_buffer_bytes, 2147483647));
        platform::set_socket_option(socket, SOL_SOCKET, SO_RCVBUF, &receive, sizeof receive);
        platform::set_socket_option(socket, SOL_SOCKET, SO_SNDBUF, &send, sizeof send);
      },
      std::nullopt);
  if (handle == kInvalidSocket) {
    return result;
  }
  auto state = std::make_shared<SocketState>();
  state->id = detail::next_socket_id();
  state->kind = SocketKind::Datagram;
  state->status = SocketStatus::Open;
  state->handle = handle;
  state->user_data = user_data;
  state->scheme = "udp";
  state->datagram_options = options;
  runtime->sockets[state->id] = state;
  result.socket = state->id;
  detail::manager().wake();
  return result;
}

SendResult Context::send(uint64_t socket, std::span<const std::byte> data) {
  auto& runtime = m_impl->runtime;
  std::lock_guard lock(runtime->mutex);
  auto it = runtime->sockets.find(socket);
  if (it == runtime->sockets.end() || it->second->kind != SocketKind::Stream ||
      it->second->status != SocketStatus::Open) {
    return SendResult::InvalidSocket;
  }
  SocketState& state = *it->second;
  uint64_t limit = state.stream_options.max_send_queue_bytes;
  uint64_t room = limit > state.queued_bytes ? limit - state.queued_bytes : 0;
  if (room < data.size()) {
    return SendResult::QueueFull;
  }
  if (data.empty()) {
    return SendResult::Ok;
  }
  detail::Outbound outbound;
  outbound.bytes.assign(data.begin(), data.end());
  state.outbound.push_back(std::move(outbound));
  state.queued_bytes += data.size();
  detail::manager().wake();
  return SendResult::Ok;
}

SendResult Context::send_to(uint64_t socket, std::string_view destination, std::span<const std::byte> data) {
  auto parsed = parse_endpoint(destination);
  if (!parsed || parsed->scheme != "udp" || !parsed->literal) {
    return SendResult::InvalidEndpoint;
  }
  if (data.size() > 65507) {
    return SendResult::TooLarge;
  }
  auto address = detail::literal_address(*parsed);
  if (!address) {
    return SendResult::InvalidEndpoint;
  }
  auto& runtime = m_impl->runtime;
  std::lock_guard lock(runtime->mutex);
  auto it = runtime->sockets.find(socket);
  if (it == runtime->sockets.end() || it->second->kind != SocketKind::Datagram ||
      it->second->status != SocketStatus::Open) {
    return SendResult::InvalidSocket;
  }
  SocketState& state = *it->second;
  uint64_t limit = state.datagram_options.max_send_queue_bytes;
  uint64_t room = limit > state.queued_bytes ? limit - state.queued_bytes : 0;
  if (room < data.size()) {
    return SendResult::QueueFull;
  }
  detail::Outbound outbound;
  outbound.bytes.assign(data.begin(), data.end());
  outbound.destination = *address;
  state.outbound.push_back(std::move(outbound));
  state.queued_bytes += data.size();
  detail::manager().wake();
  return SendResult::Ok;
}

void Context::set_user_data(uint64_t socket, void* user_data) {
  auto& runtime = m_impl->runtime;
  std::lock_guard lock(runtime->mutex);
  auto it = runtime->sockets.find(socket);
  if (it != runtime->sockets.end()) {
    it->second->user_data = user_data;
  }
}

std::optional<Stats> Context::stats(uint64_t socket) {
  auto& runtime = m_impl->runtime;
  std::lock_guard lock(runtime->mutex);
  auto it = runtime->sockets.find(socket);
  if (it == runtime->sockets.end()) {
    return std::nullopt;
  }
  const SocketState& s = *it->second;
  return Stats{s.queued_bytes, s.dropped_datagrams, s.send_errors, s.bytes_sent, s.bytes_received};
}

void Context::close(uint64_t socket) {
  auto& runtime = m_impl->runtime;
  std::lock_guard lock(runtime->mutex);
  auto it = runtime->sockets.find(socket);
  if (it == runtime->sockets.end()) {
    return;
  }
  SocketState& state = *it->second;
  if (state.status == SocketStatus::Closing || state.status == SocketStatus::Closed) {
    return;
  }
  switch (state.kind) {
    case SocketKind::Stream:
      if (state.status == SocketStatus::Open) {
        state.status = SocketStatus::Closing;
        state.close_deadline =
            detail::now_ns() + static_cast<int64_t>(std::min<uint64_t>(state.stream_options.close_timeout_ms,
                                                                         INT64_MAX / 1000000)) *
                                   1000000;
        if (state.outbound.empty() && !state.send_shut_down) {
          detail::manager().start_stream_close(*runtime, state);
        }
      } else {
        if (state.job) {
          state.job->cancel = true;
        }
        detail::finish_socket(*runtime, state, Error::Canceled, "Connection canceled");
      }
      break;
    case SocketKind::Lookup:
      if (state.job) {
        state.job->cancel = true;
      }
      detail::finish_resolver(*runtime, state, Error::Canceled, "", "Resolution canceled");
      break;
    case SocketKind::Listener:
    case SocketKind::Datagram:
      detail::finish_socket(*runtime, state, Error::None, "");
      break;
  }
  detail::manager().wake();
}

bool Context::poll(Event& out) {
  auto& runtime = m_impl->runtime;
  std::lock_guard lock(runtime->mutex);
  runtime->current_payload.clear();
  runtime->current_payload.shrink_to_fit();
  out = Event{};
  if (runtime->events.empty()) {
    return false;
  }
  bool had_room = detail::payload_room(*runtime, 1);
  QueuedEvent event = std::move(runtime->events.front());
  runtime->events.pop_front();

  auto it = runtime->sockets.find(event.socket);
  SocketState* state = it != runtime->sockets.end() ? it->second.get() : nullptr;
  if (event.has_payload) {
    runtime->queued_payload_bytes -= std::min<uint64_t>(runtime->queued_payload_bytes, event.payload.size());
    runtime->queued_payload_events -= std::min<uint64_t>(runtime->queued_payload_events, 1);
    if (state != nullptr) {
      state->undelivered_bytes -= std::min<uint64_t>(state->undelivered_bytes, event.payload.size());
    }
    runtime->current_payload = std::move(event.payload);
  }

  out.kind = event.kind;
  out.socket = event.socket;
  out.accepted = event.accepted;
  out.address = std::move(event.address);
  out.data = std::span<const std::byte>(runtime->current_payload.data(), runtime->current_payload.size());
  out.dropped = event.dropped;
  out.error = event.error;
  out.message = std::move(event.message);
  out.user_data = state != nullptr ? state->user_data : nullptr;

  if (event.kind == EventKind::Resolved || event.kind == EventKind::Closed) {
    if (state != nullptr) {
      runtime->sockets.erase(it);
    }
    detail::manager().wake();
  } else if (event.kind == EventKind::DatagramsDropped) {
    if (state != nullptr) {
      state->drop_report_pending = false;
      if (state->status == SocketStatus::Open && state->unreported_drops != 0) {
        detail::manager().wake();
      }
    }
  } else if (event.has_payload && !had_room && detail::payload_room(*runtime, 1)) {
    detail::manager().wake();
  }
  return true;
}

}  // namespace zuzuvavi::net
