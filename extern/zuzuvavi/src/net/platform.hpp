#pragma once
// The one seam between the socket library and the operating system's sockets (POSIX here).
#include <poll.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "zuzuvavi/net.hpp"

namespace zuzuvavi::net::detail::platform {

using NativeSocket = uint64_t;
constexpr NativeSocket kInvalidSocket = ~uint64_t{0};

// Poll interest and report bits.
constexpr short kPollRead = POLLIN | POLLPRI;
constexpr short kPollWrite = POLLOUT;
constexpr short kPollError = POLLERR;
constexpr short kPollHangup = POLLHUP;
constexpr short kPollInvalid = POLLNVAL;

bool available();
bool initialize();
void cleanup();
int last_socket_error();
bool would_block(int error);
bool connect_in_progress(int error);
bool interrupted(int error);

// A close-on-exec socket; kInvalidSocket with the error in last_socket_error on failure.
NativeSocket open_socket(int family, int type, int protocol);
// Accepts one connection (close-on-exec); kInvalidSocket on failure.
NativeSocket accept_socket(NativeSocket listener, sockaddr_storage* address, socklen_t* length);
int as_fd(NativeSocket handle);

void close_socket(NativeSocket handle);
bool set_nonblocking(NativeSocket handle);
bool set_socket_option(NativeSocket handle, int level, int name, const void* value, socklen_t length);
void configure_common_socket(NativeSocket handle);
void configure_listener_reuse(NativeSocket handle);
void prepare_connect(NativeSocket handle, const sockaddr* address, socklen_t length);
bool is_loopback(const sockaddr* address, socklen_t length);
void shutdown_send(NativeSocket handle);
int socket_error(NativeSocket handle);
int64_t send_bytes(NativeSocket handle, const void* data, size_t length);
int64_t receive_bytes(NativeSocket handle, void* buffer, size_t length);
int64_t send_datagram(NativeSocket handle, const void* data, size_t length, const sockaddr* address,
                      socklen_t address_length);
int64_t receive_datagram(NativeSocket handle, void* buffer, size_t length, sockaddr_storage* address,
                         socklen_t* address_length);
int poll(std::span<pollfd> entries, int timeout_ms);
std::string socket_error_message(int error);
std::string resolve_error_message(int error);
Error map_socket_error(int error);

// A connected pair of loopback datagram sockets: one byte sent on one side wakes a poll on the other.
class Wakeup {
 public:
  Wakeup() = default;
  ~Wakeup() { close(); }
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  bool open();
  void wake();
  void drain();
  NativeSocket descriptor();
  void close();

 private:
  std::mutex m_mutex;
  NativeSocket m_receive = kInvalidSocket;
  NativeSocket m_send = kInvalidSocket;
};

}  // namespace zuzuvavi::net::detail::platform
