#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include "../platform.hpp"

namespace platform = zuzuvavi::net::detail::platform;
using zuzuvavi::net::Error;

namespace {

sockaddr_storage v4(const char* text, socklen_t& length) {
  sockaddr_storage storage{};
  auto* in = reinterpret_cast<sockaddr_in*>(&storage);
  in->sin_family = AF_INET;
  inet_pton(AF_INET, text, &in->sin_addr);
  length = sizeof(sockaddr_in);
  return storage;
}

sockaddr_storage v6(const char* text, socklen_t& length) {
  sockaddr_storage storage{};
  auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
  in6->sin6_family = AF_INET6;
  inet_pton(AF_INET6, text, &in6->sin6_addr);
  length = sizeof(sockaddr_in6);
  return storage;
}

}  // namespace

TEST(NetPlatform_MapSocketError, SystemErrorsMapToTheLibraryKinds) {
  struct Case {
    int error;
    Error expected;
  } cases[] = {
      {EACCES, Error::AccessDenied},      {EADDRINUSE, Error::AddressInUse}, {ENETDOWN, Error::Unreachable},
      {ENETUNREACH, Error::Unreachable},  {EHOSTUNREACH, Error::Unreachable}, {ECONNABORTED, Error::ConnectionReset},
      {ECONNRESET, Error::ConnectionReset}, {EPIPE, Error::ConnectionReset}, {ETIMEDOUT, Error::TimedOut},
      {ECONNREFUSED, Error::ConnectionRefused}, {0, Error::Other},          {EBADF, Error::Other},
      {99999, Error::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::map_socket_error(c.error), c.expected) << c.error;
  }
}

TEST(NetPlatform_Messages, UnknownErrorsFallBackToTheNumber) {
  EXPECT_EQ(platform::socket_error_message(99999), "Socket error 99999");
  std::string refused = platform::socket_error_message(ECONNREFUSED);
  EXPECT_FALSE(refused.empty());
  EXPECT_NE(refused.back(), '\n');
  EXPECT_EQ(refused.find("Socket error"), std::string::npos);
  EXPECT_FALSE(platform::resolve_error_message(-2).empty());
}

TEST(NetPlatform_Classification, ConnectInProgressWouldBlockAndInterrupted) {
  EXPECT_TRUE(platform::connect_in_progress(EINPROGRESS));
  EXPECT_TRUE(platform::connect_in_progress(EWOULDBLOCK));
  EXPECT_TRUE(platform::connect_in_progress(EALREADY));
  EXPECT_FALSE(platform::connect_in_progress(ECONNREFUSED));
  EXPECT_TRUE(platform::would_block(EAGAIN));
  EXPECT_FALSE(platform::would_block(EINTR));
  EXPECT_TRUE(platform::interrupted(EINTR));
  EXPECT_FALSE(platform::interrupted(EAGAIN));
}

TEST(NetPlatform_IsLoopback, OnlyRealLoopbackAddresses) {
  struct Case {
    const char* text;
    bool v6;
    bool expected;
  } cases[] = {
      {"127.1.2.3", false, true}, {"127.0.0.1", false, true}, {"0.0.0.0", false, false},
      {"10.0.0.1", false, false}, {"::1", true, true},        {"::ffff:127.0.0.1", true, false},
      {"::", true, false},
  };
  for (const auto& c : cases) {
    socklen_t length = 0;
    auto storage = c.v6 ? v6(c.text, length) : v4(c.text, length);
    EXPECT_EQ(platform::is_loopback(reinterpret_cast<const sockaddr*>(&storage), length), c.expected) << c.text;
  }
}

TEST(NetPlatform_Wakeup, WakesAPollAndDoesNothingWhenClosed) {
  platform::Wakeup wakeup;
  // Closed: both calls are harmless.
  wakeup.wake();
  wakeup.drain();
  EXPECT_EQ(wakeup.descriptor(), platform::kInvalidSocket);

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(wakeup.open());
    pollfd entry{platform::as_fd(wakeup.descriptor()), platform::kPollRead, 0};
    EXPECT_EQ(platform::poll({&entry, 1}, 0), 0);
    wakeup.wake();
    wakeup.wake();
    EXPECT_EQ(platform::poll({&entry, 1}, 1000), 1);
    wakeup.drain();
    entry.revents = 0;
    EXPECT_EQ(platform::poll({&entry, 1}, 0), 0);
    wakeup.close();
    EXPECT_EQ(wakeup.descriptor(), platform::kInvalidSocket);
    wakeup.wake();
    wakeup.drain();
  }
}

TEST(NetPlatform_Sockets, SendToAResetPeerFailsWithoutASignal) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto a = static_cast<platform::NativeSocket>(pair[0]);
  auto b = static_cast<platform::NativeSocket>(pair[1]);
  platform::close_socket(b);
  const char byte = 'x';
  // Without MSG_NOSIGNAL this would raise SIGPIPE and end the test program.
  EXPECT_EQ(platform::send_bytes(a, &byte, 1), -1);
  EXPECT_EQ(platform::last_socket_error(), EPIPE);
  platform::close_socket(a);
  platform::close_socket(platform::kInvalidSocket);
}
