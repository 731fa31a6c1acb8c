#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../internal.hpp"
#include "testing/log_capture.hpp"
#include "testing/wait.hpp"
#include "zuzuvavi/net.hpp"
#include "zuzuvavi/task.hpp"

using namespace std::chrono_literals;
using testing_support::LogCapture;
using testing_support::wait_until;
using zuzuvavi::net::Context;
using zuzuvavi::net::ContextOptions;
using zuzuvavi::net::DatagramOptions;
using zuzuvavi::net::Error;
using zuzuvavi::net::Event;
using zuzuvavi::net::EventKind;
using zuzuvavi::net::ListenOptions;
using zuzuvavi::net::SendResult;
using zuzuvavi::net::StreamOptions;

namespace {

// An event with its payload copied out, so that it outlives the next poll.
struct Got {
  EventKind kind = static_cast<EventKind>(-1);
  uint64_t socket = 0;
  void* user_data = nullptr;
  uint64_t accepted = 0;
  std::string address;
  std::string data;
  uint32_t dropped = 0;
  Error error = Error::None;
  std::string message;
};

Got copy(const Event& e) {
  return Got{e.kind,  e.socket, e.user_data, e.accepted, e.address, std::string(reinterpret_cast<const char*>(e.data.data()), e.data.size()),
             e.dropped, e.error, e.message};
}

// The next event of the context, waiting a bounded time for it.
Got next_event(Context& context) {
  Event event;
  if (!wait_until([&] { return context.poll(event); })) {
    ADD_FAILURE() << "no event arrived";
    return Got{};
  }
  return copy(event);
}

// Events until one of `kind` for `socket` arrives (it is returned); Data for that socket is appended to `data`.
Got wait_for(Context& context, EventKind kind, uint64_t socket, std::string* data = nullptr) {
  for (;;) {
    Got got = next_event(context);
    if (got.kind == static_cast<EventKind>(-1)) {
      return got;
    }
    if (data != nullptr && got.kind == EventKind::Data && got.socket == socket) {
      *data += got.data;
    }
    if (got.kind == kind && got.socket == socket) {
      return got;
    }
  }
}

// Data of `socket` until `bytes` have arrived.
std::string read_bytes(Context& context, uint64_t socket, size_t bytes) {
  std::string data;
  while (data.size() < bytes) {
    Got got = next_event(context);
    if (got.kind == static_cast<EventKind>(-1)) {
      break;
    }
    if (got.kind == EventKind::Data && got.socket == socket) {
      data += got.data;
    }
  }
  return data;
}

std::span<const std::byte> bytes(const std::string& text) {
  return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

ContextOptions unlimited() { return ContextOptions{}; }

// A listener, a client connection and the accepted server side.
struct Pair {
  Context server{unlimited()};
  Context client{unlimited()};
  uint64_t listener = 0;
  uint64_t server_stream = 0;
  uint64_t client_stream = 0;
  std::string endpoint;

  explicit Pair(StreamOptions client_options = {}, ListenOptions listen_options = {}) {
    auto bound = server.listen("tcp://127.0.0.1:0", listen_options);
    EXPECT_EQ(bound.error, Error::None) << bound.message;
    listener = bound.socket;
    endpoint = bound.endpoint;
    client_stream = client.connect(endpoint, client_options);
    EXPECT_NE(client_stream, 0u);
    Got connected = wait_for(client, EventKind::Connected, client_stream);
    EXPECT_EQ(connected.address, endpoint);
    Got accepted = wait_for(server, EventKind::Accepted, listener);
    server_stream = accepted.accepted;
  }
};

// A plain listening socket of the test, for peers that must not behave like a context.
struct RawServer {
  int fd = -1;
  std::string endpoint;
  std::vector<int> accepted;

  explicit RawServer(int backlog) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, backlog), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    endpoint = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
  ~RawServer() {
    for (int a : accepted) {
      ::close(a);
    }
    ::close(fd);
  }
  int accept() {
    int a = ::accept(fd, nullptr, nullptr);
    accepted.push_back(a);
    return a;
  }
};

class NetContext : public ::testing::Test {
 protected:
  void TearDown() override { zuzuvavi::net::detail::manager().hold_for_testing(false); }
};

}  // namespace

TEST(NetContextDeathTest, TheFirstIdOfAProcessIsOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Context context(unlimited());
        auto bound = context.listen("tcp://127.0.0.1:0");
        std::_Exit(bound.socket == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(NetContext, PollOnAnEmptyQueueLeavesADefaultEvent) {
  Context context(unlimited());
  Event event;
  event.kind = EventKind::Data;
  event.socket = 9;
  EXPECT_FALSE(context.poll(event));
  EXPECT_EQ(event.kind, EventKind::Closed);
  EXPECT_EQ(event.socket, 0u);
  EXPECT_EQ(event.user_data, nullptr);
  EXPECT_TRUE(event.data.empty());
}

TEST_F(NetContext, ListenOnPortZeroReportsTheChosenPortAndRefusesNames) {
  Context a(unlimited());
  Context b(unlimited());
  auto first = a.listen("tcp://127.0.0.1:0");
  ASSERT_EQ(first.error, Error::None);
  EXPECT_EQ(first.message, "");
  EXPECT_EQ(first.endpoint.rfind("tcp://127.0.0.1:", 0), 0u);
  EXPECT_NE(first.endpoint, "tcp://127.0.0.1:0");
  auto second = b.listen("tcp://127.0.0.1:0");
  EXPECT_NE(first.socket, second.socket);

  auto named = a.listen("tcp://localhost:0");
  EXPECT_EQ(named.socket, 0u);
  EXPECT_EQ(named.error, Error::InvalidEndpoint);
  EXPECT_EQ(named.message, "A TCP literal endpoint is required");
  EXPECT_EQ(named.endpoint, "");

  auto udp = a.open_datagram("tcp://127.0.0.1:0");
  EXPECT_EQ(udp.error, Error::InvalidEndpoint);
  EXPECT_EQ(udp.message, "A UDP literal endpoint is required");

  auto taken = b.listen(first.endpoint);
  EXPECT_EQ(taken.socket, 0u);
  EXPECT_EQ(taken.error, Error::AddressInUse);
  EXPECT_FALSE(taken.message.empty());
}

TEST_F(NetContext, ListenerAndDatagramLimitsAreEnforced) {
  ContextOptions options;
  options.max_listeners = 1;
  options.max_datagram_sockets = 1;
  Context context(options);
  EXPECT_NE(context.listen("tcp://127.0.0.1:0").socket, 0u);
  auto refused = context.listen("tcp://127.0.0.1:0");
  EXPECT_EQ(refused.error, Error::Other);
  EXPECT_EQ(refused.message, "Listener limit reached");
  EXPECT_NE(context.open_datagram("udp://127.0.0.1:0").socket, 0u);
  auto refused_udp = context.open_datagram("udp://127.0.0.1:0");
  EXPECT_EQ(refused_udp.error, Error::Other);
  EXPECT_EQ(refused_udp.message, "Datagram socket limit reached");
}

TEST_F(NetContext, ConnectRefusesBadEndpointsAndTheStreamLimit) {
  ContextOptions options;
  options.max_streams = 1;
  Context context(options);
  EXPECT_EQ(context.connect("udp://127.0.0.1:1"), 0u);
  EXPECT_EQ(context.connect("tcp://127.0.0.1"), 0u);
  EXPECT_EQ(context.connect("nonsense"), 0u);
  auto first = context.connect("tcp://127.0.0.1:1");
  EXPECT_NE(first, 0u);
  EXPECT_EQ(context.connect("tcp://127.0.0.1:1"), 0u);
}

TEST_F(NetContext, LoopbackTcpCarriesDataBothWays) {
  Pair pair;
  ASSERT_NE(pair.server_stream, 0u);
  EXPECT_EQ(pair.server.send(pair.server_stream, bytes("")), SendResult::Ok);
  EXPECT_EQ(pair.client.send(pair.client_stream, bytes("hello")), SendResult::Ok);
  EXPECT_EQ(read_bytes(pair.server, pair.server_stream, 5), "hello");
  EXPECT_EQ(pair.server.send(pair.server_stream, bytes("world!")), SendResult::Ok);
  EXPECT_EQ(read_bytes(pair.client, pair.client_stream, 6), "world!");

  auto stats = pair.client.stats(pair.client_stream);
  ASSERT_TRUE(stats.has_value());
  EXPECT_EQ(stats->bytes_sent, 5u);
  EXPECT_EQ(stats->bytes_received, 6u);
  EXPECT_EQ(stats->queued_bytes, 0u);
}

TEST_F(NetContext, AcceptedCarriesTheListenerAndItsUserData) {
  Context server(unlimited());
  Context client(unlimited());
  int tag = 0;
  auto bound = server.listen("tcp://127.0.0.1:0", {}, &tag);
  uint64_t stream = client.connect(bound.endpoint);
  Got accepted = wait_for(server, EventKind::Accepted, bound.socket);
  EXPECT_EQ(accepted.socket, bound.socket);
  EXPECT_NE(accepted.accepted, 0u);
  EXPECT_NE(accepted.accepted, bound.socket);
  EXPECT_EQ(accepted.user_data, &tag);
  EXPECT_EQ(accepted.address.rfind("tcp://127.0.0.1:", 0), 0u);

  // The new connection starts with the listener's user data, and can be given its own. The client sends once
  // its side has seen the connection complete.
  wait_for(client, EventKind::Connected, stream);
  EXPECT_EQ(client.send(stream, bytes("x")), SendResult::Ok);
  Got data = wait_for(server, EventKind::Data, accepted.accepted);
  EXPECT_EQ(data.user_data, &tag);
  int other = 0;
  server.set_user_data(accepted.accepted, &other);
  EXPECT_EQ(client.send(stream, bytes("y")), SendResult::Ok);
  EXPECT_EQ(wait_for(server, EventKind::Data, accepted.accepted).user_data, &other);
}

TEST_F(NetContext, ThisSideFirstCloseWritesQueuedDataThenEndsCleanly) {
  Pair pair;
  std::string big(300000, 'q');
  ASSERT_EQ(pair.client.send(pair.client_stream, bytes(big)), SendResult::Ok);
  pair.client.close(pair.client_stream);
  EXPECT_EQ(pair.client.send(pair.client_stream, bytes("late")), SendResult::InvalidSocket);

  std::string received;
  Got server_closed = wait_for(pair.server, EventKind::Closed, pair.server_stream, &received);
  EXPECT_EQ(received, big);
  EXPECT_EQ(server_closed.error, Error::None);
  EXPECT_EQ(server_closed.message, "");

  Got client_closed = wait_for(pair.client, EventKind::Closed, pair.client_stream);
  EXPECT_EQ(client_closed.error, Error::None);
  EXPECT_EQ(client_closed.message, "");
  // The id is gone once its terminal event was polled.
  EXPECT_FALSE(pair.client.stats(pair.client_stream).has_value());
  Event none;
  EXPECT_FALSE(pair.client.poll(none));
}

TEST_F(NetContext, PeerFirstCloseDrainsTheQueueBeforeEnding) {
  StreamOptions options;
  options.max_send_queue_bytes = 4 << 20;
  Pair pair(options);
  auto& manager = zuzuvavi::net::detail::manager();
  ASSERT_TRUE(manager.hold_for_testing(true));
  // More than one write pass can carry, queued while the peer ends its side.
  std::string big(1 << 20, 'p');
  ASSERT_EQ(pair.client.send(pair.client_stream, bytes(big)), SendResult::Ok);
  pair.server.close(pair.server_stream);
  manager.hold_for_testing(false);

  Got client_closed = wait_for(pair.client, EventKind::Closed, pair.client_stream);
  EXPECT_EQ(client_closed.error, Error::None);
  std::string received;
  Got server_closed = wait_for(pair.server, EventKind::Closed, pair.server_stream, &received);
  EXPECT_EQ(server_closed.error, Error::None);
  EXPECT_EQ(received.size(), big.size());
}

TEST_F(NetContext, ACloseThatThePeerNeverAnswersTimesOut) {
  RawServer peer(4);
  Context client(unlimited());
  StreamOptions options;
  options.close_timeout_ms = 50;
  uint64_t stream = client.connect(peer.endpoint, options);
  wait_for(client, EventKind::Connected, stream);
  ASSERT_GE(peer.accept(), 0);
  client.close(stream);
  client.close(stream);
  Got closed = wait_for(client, EventKind::Closed, stream);
  EXPECT_EQ(closed.error, Error::TimedOut);
  EXPECT_EQ(closed.message, "Close timed out");
  // One terminal event only.
  Event none;
  EXPECT_FALSE(client.poll(none));
}

TEST_F(NetContext, SendQueueFillsExactlyToItsLimit) {
  StreamOptions options;
  options.max_send_queue_bytes = 64;
  Pair pair(options);
  auto& manager = zuzuvavi::net::detail::manager();
  ASSERT_TRUE(manager.hold_for_testing(true));
  EXPECT_EQ(pair.client.send(pair.client_stream, bytes(std::string(40, 'a'))), SendResult::Ok);
  EXPECT_EQ(pair.client.send(pair.client_stream, bytes(std::string(24, 'b'))), SendResult::Ok);
  EXPECT_EQ(pair.client.stats(pair.client_stream)->queued_bytes, 64u);
  EXPECT_EQ(pair.client.send(pair.client_stream, bytes("c")), SendResult::QueueFull);
  EXPECT_EQ(pair.client.send(pair.client_stream, bytes("")), SendResult::Ok);
  EXPECT_EQ(pair.client.send(pair.listener, bytes("x")), SendResult::InvalidSocket);
  EXPECT_EQ(pair.client.send(987654321, bytes("x")), SendResult::InvalidSocket);
  manager.hold_for_testing(false);
  EXPECT_EQ(read_bytes(pair.server, pair.server_stream, 64), std::string(40, 'a') + std::string(24, 'b'));
}

TEST_F(NetContext, AFullEventQueuePausesReadingUntilPolled) {
  Context server(unlimited());
  ContextOptions limited;
  limited.max_queued_bytes = 1000;
  Context client(limited);
  auto bound = server.listen("tcp://127.0.0.1:0");
  uint64_t stream = client.connect(bound.endpoint);
  wait_for(client, EventKind::Connected, stream);
  uint64_t accepted = wait_for(server, EventKind::Accepted, bound.socket).accepted;

  std::string payload(100000, 'd');
  ASSERT_EQ(server.send(accepted, bytes(payload)), SendResult::Ok);
  ASSERT_TRUE(wait_until([&] { return client.stats(stream)->bytes_received == 1000; }));
  EXPECT_EQ(client.stats(stream)->bytes_received, 1000u);

  // Polling in time resumes reading and nothing is lost.
  EXPECT_EQ(read_bytes(client, stream, payload.size()), payload);
}

TEST_F(NetContext, AStreamLeftStalledTooLongIsDropped) {
  Context server(unlimited());
  ContextOptions limited;
  limited.max_queued_payloads = 1;
  Context client(limited);
  auto bound = server.listen("tcp://127.0.0.1:0");
  StreamOptions options;
  options.stall_timeout_ms = 50;
  options.read_chunk_bytes = 10;
  uint64_t stream = client.connect(bound.endpoint, options);
  uint64_t accepted = wait_for(server, EventKind::Accepted, bound.socket).accepted;
  ASSERT_TRUE(wait_until([&] {
    Event e;
    return client.poll(e) && e.kind == EventKind::Connected;
  }));

  ASSERT_EQ(server.send(accepted, bytes(std::string(100, 's'))), SendResult::Ok);
  // The client does not poll: its side is dropped, which the server sees as the end of the connection.
  wait_for(server, EventKind::Closed, accepted);
  Got data = next_event(client);
  EXPECT_EQ(data.kind, EventKind::Data);
  EXPECT_EQ(data.socket, stream);
  EXPECT_EQ(data.data, std::string(10, 's'));
  Got closed = next_event(client);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::Stalled);
  EXPECT_EQ(closed.message, "Inbound stream remained stalled");
}

TEST_F(NetContext, ConnectingToAClosedPortIsRefused) {
  std::string endpoint;
  {
    Context probe(unlimited());
    auto bound = probe.listen("tcp://127.0.0.1:0");
    endpoint = bound.endpoint;
  }
  Context client(unlimited());
  uint64_t stream = client.connect(endpoint);
  Got closed = wait_for(client, EventKind::Closed, stream);
  EXPECT_EQ(closed.error, Error::ConnectionRefused);
  EXPECT_FALSE(closed.message.empty());
}

TEST_F(NetContext, AConnectThatNeverCompletesTimesOut) {
  // A listener with a full backlog leaves later handshakes unanswered.
  RawServer peer(0);
  Context filler(unlimited());
  uint64_t first = filler.connect(peer.endpoint);
  wait_for(filler, EventKind::Connected, first);

  Context client(unlimited());
  StreamOptions options;
  options.connect_timeout_ms = 100;
  uint64_t stream = client.connect(peer.endpoint, options);
  Got closed = wait_for(client, EventKind::Closed, stream);
  EXPECT_EQ(closed.error, Error::TimedOut);
  EXPECT_EQ(closed.message, "Connection timed out");
}

TEST_F(NetContext, CloseOfAConnectingStreamIsCanceled) {
  Context client(unlimited());
  auto& manager = zuzuvavi::net::detail::manager();
  ASSERT_TRUE(manager.hold_for_testing(true));
  uint64_t stream = client.connect("tcp://127.0.0.1:9");
  client.close(stream);
  manager.hold_for_testing(false);
  Got closed = next_event(client);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.socket, stream);
  EXPECT_EQ(closed.error, Error::Canceled);
  EXPECT_EQ(closed.message, "Connection canceled");
}

TEST_F(NetContext, ClosingAListenerEndsItCleanlyAndKeepsAcceptedStreams) {
  Pair pair;
  int tag = 0;
  pair.server.set_user_data(pair.listener, &tag);
  EXPECT_TRUE(pair.server.stats(pair.listener).has_value());
  pair.server.close(pair.listener);
  Got closed = wait_for(pair.server, EventKind::Closed, pair.listener);
  EXPECT_EQ(closed.error, Error::None);
  EXPECT_EQ(closed.message, "");
  EXPECT_EQ(closed.user_data, &tag);
  EXPECT_FALSE(pair.server.stats(pair.listener).has_value());

  EXPECT_EQ(pair.client.send(pair.client_stream, bytes("still")), SendResult::Ok);
  EXPECT_EQ(read_bytes(pair.server, pair.server_stream, 5), "still");
}

TEST_F(NetContext, DestroyingAContextEndsItsConnectionsForThePeer) {
  Context server(unlimited());
  auto bound = server.listen("tcp://127.0.0.1:0");
  uint64_t accepted = 0;
  {
    Context client(unlimited());
    uint64_t stream = client.connect(bound.endpoint);
    wait_for(client, EventKind::Connected, stream);
    accepted = wait_for(server, EventKind::Accepted, bound.socket).accepted;
  }
  Got closed = wait_for(server, EventKind::Closed, accepted);
  EXPECT_EQ(closed.error, Error::None);
}

TEST_F(NetContext, DatagramsCarryTheirSender) {
  Context a(unlimited());
  Context b(unlimited());
  auto sa = a.open_datagram("udp://127.0.0.1:0");
  auto sb = b.open_datagram("udp://127.0.0.1:0");
  ASSERT_EQ(sa.error, Error::None);
  ASSERT_EQ(a.send_to(sa.socket, sb.endpoint, bytes("ping")), SendResult::Ok);
  ASSERT_EQ(a.send_to(sa.socket, sb.endpoint, bytes("")), SendResult::Ok);
  Got first = wait_for(b, EventKind::Datagram, sb.socket);
  EXPECT_EQ(first.data, "ping");
  EXPECT_EQ(first.address, sa.endpoint);
  Got empty = wait_for(b, EventKind::Datagram, sb.socket);
  EXPECT_EQ(empty.data, "");

  std::string max(65507, 'm');
  EXPECT_EQ(a.send_to(sa.socket, sb.endpoint, bytes(max)), SendResult::Ok);
  EXPECT_EQ(wait_for(b, EventKind::Datagram, sb.socket).data.size(), max.size());
  EXPECT_EQ(a.send_to(sa.socket, sb.endpoint, bytes(max + "x")), SendResult::TooLarge);
  EXPECT_EQ(a.send_to(sa.socket, "udp://localhost:9", bytes("x")), SendResult::InvalidEndpoint);
  EXPECT_EQ(a.send_to(sa.socket, "tcp://127.0.0.1:9", bytes("x")), SendResult::InvalidEndpoint);
  EXPECT_EQ(a.send_to(987654321, sb.endpoint, bytes("x")), SendResult::InvalidSocket);

  Pair pair;
  EXPECT_EQ(pair.client.send_to(pair.client_stream, sb.endpoint, bytes("x")), SendResult::InvalidSocket);
  EXPECT_EQ(a.send(sa.socket, bytes("x")), SendResult::InvalidSocket);
}

TEST_F(NetContext, DatagramsDroppedForAFullQueueAreReported) {
  Context sender(unlimited());
  ContextOptions limited;
  limited.max_queued_payloads = 1;
  Context receiver(limited);
  auto s = sender.open_datagram("udp://127.0.0.1:0");
  auto r = receiver.open_datagram("udp://127.0.0.1:0");
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(sender.send_to(s.socket, r.endpoint, bytes("dgram")), SendResult::Ok);
  }
  ASSERT_TRUE(wait_until([&] { return receiver.stats(r.socket)->bytes_received == 30; }));
  EXPECT_EQ(receiver.stats(r.socket)->dropped_datagrams, 5u);

  int datagrams = 0;
  uint64_t dropped = 0;
  ASSERT_TRUE(wait_until([&] {
    Event e;
    while (receiver.poll(e)) {
      if (e.kind == EventKind::Datagram) {
        ++datagrams;
      } else if (e.kind == EventKind::DatagramsDropped) {
        dropped += e.dropped;
      }
    }
    return dropped == 5;
  }));
  EXPECT_EQ(datagrams, 1);
}

TEST_F(NetContext, ResolvingLocalhostAndAFailingName) {
  ContextOptions options;
  options.max_resolutions = 1;
  Context context(options);
  int tag = 0;
  uint64_t id = context.resolve("tcp://LOCALHOST:80", &tag);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(context.resolve("tcp://localhost:81"), 0u);
  Got resolved = wait_for(context, EventKind::Resolved, id);
  EXPECT_EQ(resolved.error, Error::None);
  EXPECT_EQ(resolved.message, "");
  EXPECT_EQ(resolved.user_data, &tag);
  EXPECT_TRUE(resolved.address == "tcp://127.0.0.1:80" || resolved.address == "tcp://[::1]:80") << resolved.address;

  // A label longer than 63 bytes cannot be asked for, whatever the network.
  std::string bad = "udp://" + std::string(64, 'a') + ".invalid:53";
  uint64_t failing = context.resolve(bad);
  ASSERT_NE(failing, 0u);
  Got failed = wait_for(context, EventKind::Resolved, failing);
  EXPECT_EQ(failed.error, Error::ResolveFailed);
  EXPECT_EQ(failed.address, "");
  EXPECT_FALSE(failed.message.empty());
  EXPECT_EQ(context.resolve("tcp://localhost"), 0u);
}

TEST_F(NetContext, CloseOfALookupIsCanceled) {
  Context context(unlimited());
  auto& manager = zuzuvavi::net::detail::manager();
  ASSERT_TRUE(manager.hold_for_testing(true));
  uint64_t id = context.resolve("udp://localhost:1");
  context.close(id);
  manager.hold_for_testing(false);
  Got resolved = next_event(context);
  EXPECT_EQ(resolved.kind, EventKind::Resolved);
  EXPECT_EQ(resolved.error, Error::Canceled);
  EXPECT_EQ(resolved.message, "Resolution canceled");
  EXPECT_EQ(resolved.address, "");
}

TEST_F(NetContext, ShutdownCancelsEveryLiveIdAndALaterConnectRestarts) {
  Pair pair;
  Context lookups(unlimited());
  auto& manager = zuzuvavi::net::detail::manager();
  ASSERT_TRUE(manager.hold_for_testing(true));
  uint64_t lookup = lookups.resolve("tcp://localhost:80");
  zuzuvavi::shutdown();
  manager.hold_for_testing(false);

  Got resolved = next_event(lookups);
  EXPECT_EQ(resolved.kind, EventKind::Resolved);
  EXPECT_EQ(resolved.socket, lookup);
  EXPECT_EQ(resolved.error, Error::Canceled);
  EXPECT_EQ(resolved.message, "Networking shut down");
  std::vector<uint64_t> ended;
  Event e;
  while (pair.server.poll(e)) {
    if (e.kind == EventKind::Closed) {
      ended.push_back(e.socket);
      EXPECT_EQ(e.error, Error::Canceled);
      EXPECT_EQ(e.message, "Networking shut down");
    }
  }
  std::sort(ended.begin(), ended.end());
  EXPECT_EQ(ended, (std::vector<uint64_t>{pair.listener, pair.server_stream}));
  Got client_closed = wait_for(pair.client, EventKind::Closed, pair.client_stream);
  EXPECT_EQ(client_closed.error, Error::Canceled);

  // Networking starts again on the next use.
  auto bound = pair.server.listen("tcp://127.0.0.1:0");
  ASSERT_EQ(bound.error, Error::None);
  uint64_t again = pair.client.connect(bound.endpoint);
  EXPECT_EQ(wait_for(pair.client, EventKind::Connected, again).socket, again);
}

TEST_F(NetContext, AFailedIoThreadClosesEverythingAndTheNextUseRestartsIt) {
  LogCapture log;
  auto context = std::make_unique<Context>(unlimited());
  Context other(unlimited());
  auto bound = context->listen("tcp://127.0.0.1:0");
  auto other_bound = other.listen("tcp://127.0.0.1:0");
  zuzuvavi::net::detail::manager().inject_failure_for_testing();
  zuzuvavi::net::detail::manager().wake();

  Got closed = wait_for(other, EventKind::Closed, other_bound.socket);
  EXPECT_EQ(closed.error, Error::Other);
  EXPECT_EQ(closed.message, "Network I/O thread failed");
  EXPECT_TRUE(log.contains("ERROR|zuzuvavi::net|run: injected I/O failure"));
  // Destruction does not wait for a thread that is gone.
  context.reset();

  auto listener = other.listen("tcp://127.0.0.1:0");
  ASSERT_EQ(listener.error, Error::None);
  uint64_t stream = other.connect(listener.endpoint);
  EXPECT_EQ(wait_for(other, EventKind::Connected, stream).socket, stream);
  (void)bound;
}
