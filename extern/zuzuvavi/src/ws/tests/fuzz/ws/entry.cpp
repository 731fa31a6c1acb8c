// libFuzzer entry point: WebSocket frames from a server. A loopback server answers the client's upgrade and
// then sends the bytes as they are; the client's events are drained until it closes or a bounded time ends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "zuzuvavi/ws.hpp"

namespace ws_fuzz {

std::string base64(const unsigned char* data, size_t length) {
  static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < length; i += 3) {
    const uint32_t n = (uint32_t(data[i]) << 16) | (i + 1 < length ? uint32_t(data[i + 1]) << 8 : 0) |
                       (i + 2 < length ? uint32_t(data[i + 2]) : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < length ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < length ? kDigits[n & 63] : '=';
  }
  return out;
}

std::string accept_for(const std::string& request) {
  const std::string name = "Sec-WebSocket-Key: ";
  const size_t at = request.find(name);
  if (at == std::string::npos) {
    return {};
  }
  const size_t end = request.find("\r\n", at);
  const std::string key = request.substr(at + name.size(), end - at - name.size()) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  return base64(digest, sizeof(digest));
}

void send_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      return;
    }
    done += static_cast<size_t>(n);
  }
}

// Answers one upgrade with the frames, then reads until the client is gone.
void serve(int listener, std::string frames) {
  const int fd = ::accept(listener, nullptr, nullptr);
  if (fd < 0) {
    return;
  }
  timeval limit{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) {
      ::close(fd);
      return;
    }
    request.append(buffer, static_cast<size_t>(n));
  }
  send_all(fd, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
                   accept_for(request) + "\r\n\r\n" + frames);
  ::shutdown(fd, SHUT_WR);
  while (::recv(fd, buffer, sizeof(buffer), 0) > 0) {
  }
  ::close(fd);
}

int listener(uint16_t& port) {
  static int fd = -1;
  static uint16_t bound = 0;
  if (fd < 0) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return -1;
    }
    bound = ntohs(address.sin_port);
    // A client that never comes leaves accept after this long.
    timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  }
  port = bound;
  return fd;
}

}  // namespace ws_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x20000) {
    return 0;
  }
  uint16_t port = 0;
  const int fd = ws_fuzz::listener(port);
  if (fd < 0) {
    return 0;
  }
  std::thread server(ws_fuzz::serve, fd, std::string(reinterpret_cast<const char*>(data), size));
  zuzuvavi::ws::Options options;
  options.url = "ws://127.0.0.1:" + std::to_string(port) + "/";
  options.allow_plaintext = true;
  options.connect_timeout_ms = 1000;
  options.close_timeout_ms = 200;
  options.max_message_bytes = 4096;
  options.max_receive_queue_bytes = 16384;
  {
    zuzuvavi::ws::Connection connection = zuzuvavi::ws::connect(options);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() < end) {
      zuzuvavi::ws::Event event;
      while (connection.poll(event)) {
        closed = closed || event.kind == zuzuvavi::ws::EventKind::Closed;
      }
      if (!closed) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
  }
  server.join();
  return 0;
}
