#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "../connection.hpp"
#include "testing/temp_dir.hpp"
#include "testing/tls_server.hpp"
#include "testing/wait.hpp"

using namespace std::chrono_literals;
using testing_support::Gate;
using testing_support::HttpRequest;
using testing_support::http_response;
using testing_support::ServerConnection;
using testing_support::TempDir;
using testing_support::TestCertificate;
using testing_support::TestServer;
using testing_support::wait_until;
using zuzuvavi::http::Header;
using zuzuvavi::ws::CloseResult;
using zuzuvavi::ws::Connection;
using zuzuvavi::ws::Error;
using zuzuvavi::ws::Event;
using zuzuvavi::ws::EventKind;
using zuzuvavi::ws::MessageKind;
using zuzuvavi::ws::Options;
using zuzuvavi::ws::SendResult;

namespace {

struct Frame {
  bool fin = false;
  uint8_t opcode = 0;
  bool masked = false;
  std::string payload;
};

// Server-side framing: frames to the client go unmasked, frames from it must be masked.
std::string server_frame(uint8_t opcode, const std::string& payload, bool fin = true) {
  std::string frame;
  frame.push_back(static_cast<char>((fin ? 0x80 : 0) | opcode));
  if (payload.size() < 126) {
    frame.push_back(static_cast<char>(payload.size()));
  } else if (payload.size() <= 0xFFFF) {
    frame.push_back(126);
    frame.push_back(static_cast<char>(payload.size() >> 8));
    frame.push_back(static_cast<char>(payload.size() & 0xFF));
  } else {
    frame.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8) {
      frame.push_back(static_cast<char>((static_cast<uint64_t>(payload.size()) >> shift) & 0xFF));
    }
  }
  return frame + payload;
}

std::string close_body(uint16_t code, const std::string& reason) {
  std::string body;
  body.push_back(static_cast<char>(code >> 8));
  body.push_back(static_cast<char>(code & 0xFF));
  return body + reason;
}

bool read_frame(ServerConnection& connection, std::string& buffered, Frame& frame) {
  if (!connection.receive_exactly(buffered, 2)) {
    return false;
  }
  auto b0 = static_cast<uint8_t>(buffered[0]);
  auto b1 = static_cast<uint8_t>(buffered[1]);
  size_t header = 2;
  uint64_t length = b1 & 0x7F;
  if (length == 126) {
    header = 4;
  } else if (length == 127) {
    header = 10;
  }
  frame.masked = (b1 & 0x80) != 0;
  if (!connection.receive_exactly(buffered, header + (frame.masked ? 4 : 0))) {
    return false;
  }
  if (length == 126) {
    length = (static_cast<uint64_t>(static_cast<uint8_t>(buffered[2])) << 8) | static_cast<uint8_t>(buffered[3]);
  } else if (length == 127) {
    length = 0;
    for (size_t i = 2; i < 10; ++i) {
      length = (length << 8) | static_cast<uint8_t>(buffered[i]);
    }
  }
  std::string mask = frame.masked ? buffered.substr(header, 4) : std::string(4, '\0');
  header += frame.masked ? 4 : 0;
  if (!connection.receive_exactly(buffered, header + length)) {
    return false;
  }
  frame.fin = (b0 & 0x80) != 0;
  frame.opcode = b0 & 0x0F;
  frame.payload = buffered.substr(header, length);
  for (size_t i = 0; i < frame.payload.size(); ++i) {
    frame.payload[i] = static_cast<char>(frame.payload[i] ^ mask[i % 4]);
  }
  buffered.erase(0, header + length);
  return true;
}

std::string accept_for(const std::string& key) {
  std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
  std::string out(4 * ((length + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(length));
  return out;
}

// A WebSocket server whose behaviour after the upgrade the test writes.
class WsServer {
 public:
  using Behaviour = std::function<void(ServerConnection&, std::string& buffered)>;

  WsServer(const TestCertificate* certificate, Behaviour behaviour, std::string protocol = {})
      : m_server(certificate, [this, behaviour, protocol](ServerConnection& c) {
          HttpRequest request;
          if (!read_http_request(c, request)) {
            return;
          }
          {
            std::lock_guard lock(m_mutex);
            m_request = request;
          }
          std::string head = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                             "Sec-WebSocket-Accept: " +
                             accept_for(request.header("Sec-WebSocket-Key")) + "\r\n";
          if (!protocol.empty()) {
            head += "Sec-WebSocket-Protocol: " + protocol + "\r\n";
          }
          c.send(head + "X-Served-By: test\r\n\r\n");
          std::string buffered;
          behaviour(c, buffered);
        }) {}

  std::string url(const char* scheme = "ws") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_server.port()) + "/chat?room=1";
  }
  HttpRequest request() {
    std::lock_guard lock(m_mutex);
    return m_request;
  }
  void stop() { m_server.stop(); }

 private:
  std::mutex m_mutex;
  HttpRequest m_request;
  TestServer m_server;
};

Options plain(const std::string& url) {
  Options o;
  o.url = url;
  o.allow_plaintext = true;
  o.connect_timeout_ms = 5000;
  o.close_timeout_ms = 2000;
  return o;
}

Event transport_wait_event(Connection& connection) {
  Event event;
  if (!wait_until([&] { return connection.poll(event); }, 5000ms)) {
    ADD_FAILURE() << "no event arrived";
    event.kind = EventKind::Closed;
    event.error_message = "<none>";
  }
  return event;
}

// Echoes data messages until the client closes, then answers the close with 4000 "bye".
void echo_until_close(ServerConnection& c, std::string& buffered) {
  Frame frame;
  while (read_frame(c, buffered, frame)) {
    if (frame.opcode == 8) {
      c.send(server_frame(8, close_body(4000, "bye")));
      return;
    }
    if (frame.masked) {
      c.send(server_frame(frame.opcode, frame.payload));
    }
  }
}

}  // namespace

TEST(WsTransport, UpgradeCarriesHeadersProtocolsAndThePath) {
  WsServer server(nullptr, echo_until_close, "chat.v2");
  Options o = plain(server.url());
  o.headers = {{"X-Token", "abc"}, {"X-Second", ""}};
  o.protocols = {"chat.v1", "chat.v2"};
  Connection connection = zuzuvavi::ws::connect(o);
  Event opened = transport_wait_event(connection);
  ASSERT_EQ(opened.kind, EventKind::Opened) << opened.error_message;
  EXPECT_EQ(opened.protocol, "chat.v2");
  bool served_by = false;
  for (const auto& h : opened.headers) {
    served_by = served_by || (h.name == "X-Served-By" && h.value == "test");
  }
  EXPECT_TRUE(served_by);
  HttpRequest request = server.request();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/chat?room=1");
  EXPECT_EQ(request.header("Upgrade"), "websocket");
  EXPECT_EQ(request.header("Sec-WebSocket-Version"), "13");
  EXPECT_EQ(request.header("X-Token"), "abc");
  EXPECT_EQ(request.header("Sec-WebSocket-Protocol"), "chat.v1, chat.v2");
  EXPECT_NE(request.header("Host").find("127.0.0.1:"), std::string::npos);
  connection.close(1000, "");
  EXPECT_EQ(transport_wait_event(connection).kind, EventKind::Closed);
}

TEST(WsTransport, MessagesGoOutMaskedAndComeBackWhole) {
  WsServer server(nullptr, echo_until_close);
  Connection connection = zuzuvavi::ws::connect(plain(server.url()));
  ASSERT_EQ(transport_wait_event(connection).kind, EventKind::Opened);
  std::string big(200000, 'b');
  EXPECT_EQ(connection.send(MessageKind::Text, "hello"), SendResult::Ok);
  EXPECT_EQ(connection.send(MessageKind::Binary, big), SendResult::Ok);
  EXPECT_EQ(connection.send(MessageKind::Text, ""), SendResult::Ok);
  Event first = transport_wait_event(connection);
  EXPECT_EQ(first.message_kind, MessageKind::Text);
  EXPECT_EQ(first.data, "hello");
  Event second = transport_wait_event(connection);
  EXPECT_EQ(second.message_kind, MessageKind::Binary);
  EXPECT_EQ(second.data, big);
  Event third = transport_wait_event(connection);
  EXPECT_EQ(third.kind, EventKind::Message);
  EXPECT_EQ(third.data, "");
}

TEST(WsTransport, FragmentedMessagesAreDeliveredWholeAndPingsAnswered) {
  Gate pong_seen;
  WsServer server(nullptr, [&](ServerConnection& c, std::string& buffered) {
    std::string chunk(65536, 't');
    c.send(server_frame(1, chunk, false) + server_frame(9, "are you there") + server_frame(0, chunk, false) +
           server_frame(0, "end", true));
    c.send(server_frame(2, "\x01\x02", false) + server_frame(0, "\x03", true));
    Frame frame;
    while (read_frame(c, buffered, frame)) {
      if (frame.opcode == 10 && frame.payload == "are you there") {
        pong_seen.open();
      }
      if (frame.opcode == 8) {
        return;
      }
    }
  });
  Connection connection = zuzuvavi::ws::connect(plain(server.url()));
  ASSERT_EQ(transport_wait_event(connection).kind, EventKind::Opened);
  Event text = transport_wait_event(connection);
  EXPECT_EQ(text.message_kind, MessageKind::Text);
  EXPECT_EQ(text.data, std::string(65536, 't') + std::string(65536, 't') + "end");
  Event binary = transport_wait_event(connection);
  EXPECT_EQ(binary.message_kind, MessageKind::Binary);
  EXPECT_EQ(binary.data, "\x01\x02\x03");
  EXPECT_TRUE(pong_seen.wait(5000ms));
}

TEST(WsTransport, ThisSideFirstCloseEndsWithThePeersAnswer) {
  std::atomic<int> close_code{0};
  WsServer server(nullptr, [&](ServerConnection& c, std::string& buffered) {
    Frame frame;
    while (read_frame(c, buffered, frame)) {
      if (frame.opcode == 8) {
        close_code = (static_cast<uint8_t>(frame.payload[0]) << 8) | static_cast<uint8_t>(frame.payload[1]);
        c.send(server_frame(8, close_body(4000, "bye")));
        return;
      }
    }
  });
  Connection connection = zuzuvavi::ws::connect(plain(server.url()));
  ASSERT_EQ(transport_wait_event(connection).kind, EventKind::Opened);
  EXPECT_EQ(connection.send(MessageKind::Text, "last words"), SendResult::Ok);
  EXPECT_EQ(connection.close(3001, "done"), CloseResult::Ok);
  Event closed = transport_wait_event(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::None) << closed.error_message;
  EXPECT_EQ(closed.close_code, 4000);
  EXPECT_EQ(closed.close_reason, "bye");
  EXPECT_EQ(close_code.load(), 3001);
}

TEST(WsTransport, PeerFirstCloseIsEchoed) {
  std::atomic<int> echoed{0};
  WsServer server(nullptr, [&](ServerConnection& c, std::string& buffered) {
    c.send(server_frame(1, "before") + server_frame(8, close_body(4000, "bye")));
    Frame frame;
    while (read_frame(c, buffered, frame)) {
      if (frame.opcode == 8) {
        echoed = (static_cast<uint8_t>(frame.payload[0]) << 8) | static_cast<uint8_t>(frame.payload[1]);
        return;
      }
    }
  });
  Connection connection = zuzuvavi::ws::connect(plain(server.url()));
  ASSERT_EQ(transport_wait_event(connection).kind, EventKind::Opened);
  EXPECT_EQ(transport_wait_event(connection).data, "before");
  Event closed = transport_wait_event(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::None) << closed.error_message;
  EXPECT_EQ(closed.close_code, 4000);
  EXPECT_EQ(closed.close_reason, "bye");
  EXPECT_TRUE(wait_until([&] { return echoed.load() == 4000; }));
  EXPECT_EQ(connection.send(MessageKind::Text, "late"), SendResult::NotOpen);
}

TEST(WsTransport, ARefusedUpgradeReportsItsStatusAndHeaders) {
  TestServer server(nullptr, [](ServerConnection& c) {
    HttpRequest request;
    if (read_http_request(c, request)) {
      c.send(http_response(404, {{"X-Reason", "no such room"}}, "missing"));
    }
  });
  Connection connection =
      zuzuvavi::ws::connect(plain("ws://127.0.0.1:" + std::to_string(server.port()) + "/nowhere"));
  Event closed = transport_wait_event(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::UpgradeRefused);
  EXPECT_EQ(closed.error_message, "WebSocket upgrade was refused");
  EXPECT_EQ(closed.http_status, 404);
  bool reason = false;
  for (const auto& h : closed.headers) {
    reason = reason || (h.name == "X-Reason" && h.value == "no such room");
  }
  EXPECT_TRUE(reason);
}

TEST(WsTransport, AnOversizedMessageClosesWith1009AndEndsAtTheCloseDeadline) {
  std::atomic<int> close_code{0};
  WsServer server(nullptr, [&](ServerConnection& c, std::string& buffered) {
    c.send(server_frame(2, std::string(100, 'x')));
    Frame frame;
    while (read_frame(c, buffered, frame)) {
      if (frame.opcode == 8) {
        close_code = (static_cast<uint8_t>(frame.payload[0]) << 8) | static_cast<uint8_t>(frame.payload[1]);
        c.send(server_frame(8, close_body(1000, "")));
        return;
      }
    }
  });
  Options o = plain(server.url());
  o.max_message_bytes = 64;
  o.close_timeout_ms = 100;
  Connection connection = zuzuvavi::ws::connect(o);
  ASSERT_EQ(transport_wait_event(connection).kind, EventKind::Opened);
  Event closed = transport_wait_event(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::MessageTooLarge);
  EXPECT_EQ(closed.error_message, "Message limit exceeded");
  EXPECT_EQ(close_code.load(), 1009);
}

TEST(WsTransport, AServerThatNeverAnswersTheUpgradeTimesOut) {
  Gate release;
  TestServer server(nullptr, [&](ServerConnection&) { release.wait(5000ms); });
  Options o = plain("ws://127.0.0.1:" + std::to_string(server.port()) + "/");
  o.connect_timeout_ms = 100;
  Connection connection = zuzuvavi::ws::connect(o);
  Event closed = transport_wait_event(connection);
  EXPECT_EQ(closed.error, Error::TimedOut);
  EXPECT_EQ(closed.error_message, "WebSocket handshake timed out");
  release.open();
}

TEST(WsTransport, AClosedPortFailsTheConnection) {
  uint16_t port = 0;
  {
    TestServer probe(nullptr, [](ServerConnection&) {});
    port = probe.port();
  }
  Connection connection = zuzuvavi::ws::connect(plain("ws://127.0.0.1:" + std::to_string(port) + "/"));
  Event closed = transport_wait_event(connection);
  EXPECT_EQ(closed.error, Error::TransportFailed);
  EXPECT_EQ(closed.error_message.rfind("WebSocket connection failed: ", 0), 0u) << closed.error_message;
}

TEST(WsTransport, WssTrustsOnlyTheGivenAuthority) {
  TempDir dir;
  TestCertificate certificate(dir.path());
  WsServer server(&certificate, echo_until_close);
  zuzuvavi::ws::detail::set_ca_bundle_for_testing(certificate.cert_file);
  Options o = plain(server.url("wss"));
  o.allow_plaintext = false;
  Connection connection = zuzuvavi::ws::connect(o);
  Event opened = transport_wait_event(connection);
  ASSERT_EQ(opened.kind, EventKind::Opened) << opened.error_message;
  EXPECT_EQ(connection.send(MessageKind::Text, "secret"), SendResult::Ok);
  EXPECT_EQ(transport_wait_event(connection).data, "secret");
  connection.close(1000, "");
  EXPECT_EQ(transport_wait_event(connection).close_code, 4000);

  TempDir other;
  TestCertificate stranger(other.path());
  zuzuvavi::ws::detail::set_ca_bundle_for_testing(stranger.cert_file);
  Connection refused = zuzuvavi::ws::connect(o);
  Event failed = transport_wait_event(refused);
  EXPECT_EQ(failed.error, Error::TransportFailed);
  EXPECT_EQ(failed.error_message.rfind("WebSocket TLS handshake failed: ", 0), 0u) << failed.error_message;
  zuzuvavi::ws::detail::set_ca_bundle_for_testing({});
}

TEST(WsTransport, DroppingAnOpenConnectionSendsGoingAway) {
  std::atomic<int> close_code{0};
  Gate closed;
  WsServer server(nullptr, [&](ServerConnection& c, std::string& buffered) {
    Frame frame;
    while (read_frame(c, buffered, frame)) {
      if (frame.opcode == 8) {
        close_code = (static_cast<uint8_t>(frame.payload[0]) << 8) | static_cast<uint8_t>(frame.payload[1]);
        closed.open();
        return;
      }
    }
    closed.open();
  });
  {
    Connection connection = zuzuvavi::ws::connect(plain(server.url()));
    ASSERT_EQ(transport_wait_event(connection).kind, EventKind::Opened);
  }
  EXPECT_TRUE(closed.wait(5000ms));
  EXPECT_EQ(close_code.load(), 1001);
}

TEST(WsTransport, ABadRequestHeaderStopsTheStart) {
  for (const Header& bad : {Header{"X-Bad", "\xff"}, Header{"X-Bad", "a\r\nX-Injected: 1"}, Header{"Bad Name", "1"}}) {
    Options o = plain("ws://127.0.0.1:9/");
    o.headers = {bad};
    Connection connection = zuzuvavi::ws::connect(o);
    Event closed = transport_wait_event(connection);
    EXPECT_EQ(closed.kind, EventKind::Closed);
    EXPECT_EQ(closed.error, Error::TransportFailed);
    EXPECT_EQ(closed.error_message.rfind("Failed to start WebSocket", 0), 0u) << closed.error_message;
  }
}
