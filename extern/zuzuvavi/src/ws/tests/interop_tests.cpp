// The client against an independent peer: Debian's python3-websockets over TLS from a throwaway authority.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "../connection.hpp"
#include "testing/peer_process.hpp"
#include "testing/temp_dir.hpp"
#include "testing/throwaway_ca.hpp"
#include "testing/wait.hpp"
#include "zuzuvavi/ws.hpp"

using namespace std::chrono_literals;
using testing_support::PeerProcess;
using testing_support::TempDir;
using testing_support::ThrowawayCa;
using testing_support::wait_until;
using zuzuvavi::ws::Connection;
using zuzuvavi::ws::Error;
using zuzuvavi::ws::Event;
using zuzuvavi::ws::EventKind;
using zuzuvavi::ws::MessageKind;
using zuzuvavi::ws::Options;
using zuzuvavi::ws::SendResult;

namespace {

class InteropWebSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ca = std::make_unique<ThrowawayCa>(m_dir.path());
    zuzuvavi::ws::detail::set_ca_bundle_for_testing(m_ca->ca_file);
    m_peer = std::make_unique<PeerProcess>(std::vector<std::string>{
        testing_support::kSystemPython, VEL_WS_PEER_SCRIPT, m_ca->cert_file.string(), m_ca->key_file.string()});
    auto port = m_peer->wait_for("listening ");
    ASSERT_TRUE(port) << "the WebSocket peer did not start";
    m_base = "wss://127.0.0.1:" + *port;
  }
  void TearDown() override {
    m_peer.reset();
    zuzuvavi::ws::detail::set_ca_bundle_for_testing({});
  }

  Connection open(const std::string& path, Options options = {}) {
    options.url = m_base + path;
    options.connect_timeout_ms = 5000;
    options.close_timeout_ms = 2000;
    Connection connection = zuzuvavi::ws::connect(std::move(options));
    Event event = next(connection);
    EXPECT_EQ(event.kind, EventKind::Opened) << event.error_message;
    return connection;
  }

  static Event next(Connection& connection, std::chrono::milliseconds bound = 5000ms) {
    Event event;
    event.error_message = "no event in time";
    event.error = Error::TimedOut;
    wait_until([&] { return connection.poll(event); }, bound);
    return event;
  }

  // The peer's line for a finished connection: "CODE REASON" of the Close frame it received from us.
  std::string peer_saw_close(const std::string& path) {
    auto line = m_peer->wait_for("closed " + path + " ");
    return line.value_or("no close reported");
  }

  TempDir m_dir;
  std::unique_ptr<ThrowawayCa> m_ca;
  std::unique_ptr<PeerProcess> m_peer;
  std::string m_base;
};

std::string pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<char>('a' + (i * 7) % 26);
  }
  return data;
}

}  // namespace

TEST_F(InteropWebSocket, EchoesEveryLengthEncoding) {
  Connection connection = open("/echo");
  for (size_t size : {size_t{0}, size_t{125}, size_t{126}, size_t{65535}, size_t{65536}, size_t{1} << 20}) {
    for (MessageKind kind : {MessageKind::Text, MessageKind::Binary}) {
      const std::string data = pattern(size);
      ASSERT_EQ(connection.send(kind, data), SendResult::Ok) << size;
      Event event = next(connection);
      ASSERT_EQ(event.kind, EventKind::Message) << size << " " << event.error_message;
      EXPECT_EQ(event.message_kind, kind) << size;
      EXPECT_TRUE(event.data == data) << size;
    }
  }
  connection.close(1000, "done");
  Event closed = next(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::None) << closed.error_message;
  EXPECT_EQ(closed.close_code, 1000);
  EXPECT_EQ(peer_saw_close("/echo"), "1000 done");
}

TEST_F(InteropWebSocket, ServerFragmentsArriveWholeAndPingsAreAnswered) {
  Connection connection = open("/fragments");
  Event text = next(connection);
  EXPECT_EQ(text.kind, EventKind::Message);
  EXPECT_EQ(text.message_kind, MessageKind::Text);
  EXPECT_EQ(text.data, "fragmented");
  Event binary = next(connection);
  EXPECT_EQ(binary.message_kind, MessageKind::Binary);
  EXPECT_EQ(binary.data, std::string("\x00\x01\x02\x03", 4));
  Event pong = next(connection);
  EXPECT_EQ(pong.data, "pong seen");
  connection.close(1000, "");
  EXPECT_EQ(next(connection).kind, EventKind::Closed);
  EXPECT_EQ(peer_saw_close("/fragments"), "1000 -");
}

TEST_F(InteropWebSocket, ServerClosesAreEchoedWithTheirCode) {
  for (uint16_t code : {1000, 1001, 1011, 4000}) {
    const std::string path = "/close/" + std::to_string(code);
    Connection connection = open(path);
    Event closed = next(connection);
    EXPECT_EQ(closed.kind, EventKind::Closed) << code;
    EXPECT_EQ(closed.error, Error::None) << code << " " << closed.error_message;
    EXPECT_EQ(closed.close_code, code);
    EXPECT_EQ(closed.close_reason, "bye") << code;
    EXPECT_EQ(peer_saw_close(path), std::to_string(code) + " bye");
  }
}

TEST_F(InteropWebSocket, AnEmptyCloseIsReportedAsNoStatus) {
  Connection connection = open("/raw/8800");
  Event closed = next(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::None) << closed.error_message;
  EXPECT_EQ(closed.close_code, 1005);
  EXPECT_EQ(peer_saw_close("/raw/8800"), "1005 -");
}

TEST_F(InteropWebSocket, ClientClosesFirst) {
  Connection connection = open("/quiet");
  connection.close(4001, "leaving");
  Event closed = next(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::None) << closed.error_message;
  EXPECT_EQ(closed.close_code, 4001);
  EXPECT_EQ(peer_saw_close("/quiet"), "4001 leaving");
}

// Frames a server must never send: the client tells it why with a Close frame, then fails the connection.
TEST_F(InteropWebSocket, ProtocolBreachesAreAnsweredWithACloseCode) {
  struct Case {
    const char* label;
    const char* frame;
    const char* peer_sees;
    const char* message;
  } cases[] = {
      {"masked frame", "818537fa213d5f9f4d5158", "1002 -", "masked frame from the server"},
      {"reserved bit", "c10568656c6c6f", "1002 -", "reserved bits set"},
      {"close code 1005", "880203ed", "1002 -", "close code 1005 is not allowed"},
      {"close code 1006", "880203ee", "1002 -", "close code 1006 is not allowed"},
      {"close code 1015", "880203f7", "1002 -", "close code 1015 is not allowed"},
      {"close code 999", "880203e7", "1002 -", "close code 999 is not allowed"},
      {"close code 1004", "880203ec", "1002 -", "close code 1004 is not allowed"},
      {"close code 2000", "880207d0", "1002 -", "close code 2000 is not allowed"},
      {"close code 5000", "88021388", "1002 -", "close code 5000 is not allowed"},
      {"reason not UTF-8", "880403e8c328", "1007 -", "close reason is not valid UTF-8"},
      {"close of one byte", "880103", "1002 -", "close frame of one byte"},
  };
  for (const auto& c : cases) {
    const std::string path = std::string("/raw/") + c.frame;
    Connection connection = open(path);
    Event closed = next(connection);
    EXPECT_EQ(closed.kind, EventKind::Closed) << c.label;
    EXPECT_EQ(closed.error, Error::ProtocolError) << c.label;
    EXPECT_NE(closed.error_message.find(c.message), std::string::npos) << c.label << ": " << closed.error_message;
    EXPECT_EQ(peer_saw_close(path), c.peer_sees) << c.label;
  }
}

TEST_F(InteropWebSocket, InvalidUtf8TextIsClosedWith1007) {
  Connection connection = open("/raw/8102c328");
  Event closed = next(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::ProtocolError);
  EXPECT_EQ(peer_saw_close("/raw/8102c328"), "1007 Invalid UTF-8");
}

TEST_F(InteropWebSocket, AMessageOverTheLimitIsClosedWith1009) {
  Options options;
  options.max_message_bytes = 5;  // the peer's first message, "fragmented", has ten
  Connection connection = open("/fragments", options);
  Event closed = next(connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::MessageTooLarge) << closed.error_message;
  EXPECT_EQ(peer_saw_close("/fragments"), "1009 Message limit exceeded");
}
