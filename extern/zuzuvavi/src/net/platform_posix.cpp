#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform.hpp"

namespace zuzuvavi::net::detail::platform {
namespace {

constexpr size_t kMaxTransfer = 2147483647;

size_t cap(size_t length) { return length > kMaxTransfer ? kMaxTransfer : length; }

}  // namespace

bool available() { return true; }

// POSIX sockets need no start-up; the calls still pair so that callers keep one shape on every platform.
bool initialize() { return true; }
void cleanup() {}

int last_socket_error() { return errno; }

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

bool connect_in_progress(int error) { return error == EINPROGRESS || error == EALREADY || would_block(error); }

bool interrupted(int error) { return error == EINTR; }

NativeSocket open_socket(int family, int type, int protocol) {
  int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
  return fd < 0 ? kInvalidSocket : static_cast<NativeSocket>(fd);
}

NativeSocket accept_socket(NativeSocket listener, sockaddr_storage* address, socklen_t* length) {
  int fd = ::accept4(as_fd(listener), reinterpret_cast<sockaddr*>(address), length, SOCK_CLOEXEC);
  return fd < 0 ? kInvalidSocket : static_cast<NativeSocket>(fd);
}

int as_fd(NativeSocket handle) { return handle == kInvalidSocket ? -1 : static_cast<int>(handle); }

void close_socket(NativeSocket handle) {
  if (handle != kInvalidSocket) {
    ::close(as_fd(handle));
  }
}

bool set_nonblocking(NativeSocket handle) {
  int fd = as_fd(handle);
  int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool set_socket_option(NativeSocket handle, int level, int name, const void* value, socklen_t length) {
  return ::setsockopt(as_fd(handle), level, name, value, length) == 0;
}

void configure_common_socket(NativeSocket) {}

// Linux never lets a second socket take a port that a listener holds, so plain address reuse gives the
// exclusive behaviour while still allowing a restart over connections in TIME_WAIT.
void configure_listener_reuse(NativeSocket handle) {
  int one = 1;
  set_socket_option(handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
}

// A refused loopback connect already fails at once on Linux; nothing to tune.
void prepare_connect(NativeSocket, const sockaddr*, socklen_t) {}

bool is_loopback(const sockaddr* address, socklen_t length) {
  if (address == nullptr) {
    return false;
  }
  if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return reinterpret_cast<const uint8_t*>(&in->sin_addr)[0] == 127;
  }
  if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  return false;
}

void shutdown_send(NativeSocket handle) { ::shutdown(as_fd(handle), SHUT_WR); }

int socket_error(NativeSocket handle) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(as_fd(handle), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
    return last_socket_error();
  }
  return error;
}

// MSG_NOSIGNAL: a peer that reset the connection must not raise SIGPIPE and end the process.
int64_t send_bytes(NativeSocket handle, const void* data, size_t length) {
  return ::send(as_fd(handle), data, cap(length), MSG_NOSIGNAL);
}

int64_t receive_bytes(NativeSocket handle, void* buffer, size_t length) {
  return ::recv(as_fd(handle), buffer, cap(length), 0);
}

int64_t send_datagram(NativeSocket handle, const void* data, size_t length, const sockaddr* address,
                      socklen_t address_length) {
  return ::sendto(as_fd(handle), data, cap(length), MSG_NOSIGNAL, address, address_length);
}

int64_t receive_datagram(NativeSocket handle, void* buffer, size_t length, sockaddr_storage* address,
                         socklen_t* address_length) {
  return ::recvfrom(as_fd(handle), buffer, cap(length), 0, reinterpret_cast<sockaddr*>(address), address_length);
}

int poll(std::span<pollfd> entries, int timeout_ms) {
  return ::poll(entries.data(), static_cast<nfds_t>(entries.size()), timeout_ms);
}

std::string socket_error_message(int error) {
  char buffer[256] = {};
  // The GNU variant returns the text, which may or may not live in the buffer.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  std::string message = text != nullptr ? text : "";
  while (!message.empty() && (message.back() == '\r' || message.back() == '\n')) {
    message.pop_back();
  }
  if (message.empty() || message.rfind("Unknown error", 0) == 0) {
    return "Socket error " + std::to_string(error);
  }
  return message;
}

std::string resolve_error_message(int error) {
  const char* text = ::gai_strerror(error);
  return text != nullptr ? std::string(text) : std::string();
}

Error map_socket_error(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return Error::AccessDenied;
    case EADDRINUSE:
      return Error::AddressInUse;
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EHOSTDOWN:
      return Error::Unreachable;
    case ECONNABORTED:
    case ECONNRESET:
    case EPIPE:
      return Error::ConnectionReset;
    case ETIMEDOUT:
      return Error::TimedOut;
    case ECONNREFUSED:
      return Error::ConnectionRefused;
    default:
      return Error::Other;
  }
}

bool Wakeup::open() {
  std::lock_guard lock(m_mutex);
  NativeSocket receive = open_socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  NativeSocket send = open_socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  auto fail = [&] {
    close_socket(receive);
    close_socket(send);
    return false;
  };
  if (receive == kInvalidSocket || send == kInvalidSocket) {
    return fail();
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(as_fd(receive), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return fail();
  }
  socklen_t length = sizeof address;
  if (::getsockname(as_fd(receive), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return fail();
  }
  if (::connect(as_fd(send), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    return fail();
  }
  set_nonblocking(receive);
  set_nonblocking(send);
  m_receive = receive;
  m_send = send;
  return true;
}

void Wakeup::wake() {
  std::lock_guard lock(m_mutex);
  if (m_send != kInvalidSocket) {
    const char byte = 0;
    send_bytes(m_send, &byte, 1);
  }
}

void Wakeup::drain() {
  std::lock_guard lock(m_mutex);
  if (m_receive == kInvalidSocket) {
    return;
  }
  char buffer[256];
  while (receive_bytes(m_receive, buffer, sizeof buffer) > 0) {
  }
}

NativeSocket Wakeup::descriptor() {
  std::lock_guard lock(m_mutex);
  return m_receive;
}

void Wakeup::close() {
  std::lock_guard lock(m_mutex);
  close_socket(m_receive);
  close_socket(m_send);
  m_receive = kInvalidSocket;
  m_send = kInvalidSocket;
}

}  // namespace zuzuvavi::net::detail::platform
