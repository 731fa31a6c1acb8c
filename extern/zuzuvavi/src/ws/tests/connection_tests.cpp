#include <gtest/gtest.h>

#include "../connection.hpp"
#include "testing/wait.hpp"
#include "zuzuvavi/task.hpp"

using namespace std::chrono_literals;
using testing_support::wait_until;
using zuzuvavi::ws::CloseResult;
using zuzuvavi::ws::Connection;
using zuzuvavi::ws::Error;
using zuzuvavi::ws::Event;
using zuzuvavi::ws::EventKind;
using zuzuvavi::ws::MessageKind;
using zuzuvavi::ws::Options;
using zuzuvavi::ws::SendResult;
using zuzuvavi::http::Header;
using namespace zuzuvavi::ws::detail;

namespace {

// What the fake transport was asked to do; shared with the test, which reports through the sink.
struct Script {
  std::mutex mutex;
  std::shared_ptr<EventSink> sink;
  std::vector<std::pair<MessageKind, std::string>> sent;
  std::vector<std::pair<uint16_t, std::string>> closes;
  int starts = 0;
  int aborts = 0;
  bool accept_sends = true;

  void opened(std::string protocol = {}) { sink->opened(std::move(protocol), {{"X-Server", "1"}}); }
  int abort_count() {
    std::lock_guard lock(mutex);
    return aborts;
  }
};

class FakeTransport : public Transport {
 public:
  explicit FakeTransport(std::shared_ptr<Script> script) : m_script(std::move(script)) {}
  void start(const Options&, std::shared_ptr<EventSink> sink) override {
    std::lock_guard lock(m_script->mutex);
    ++m_script->starts;
    m_script->sink = std::move(sink);
  }
  bool send(MessageKind kind, std::string payload) override {
    std::lock_guard lock(m_script->mutex);
    m_script->sent.emplace_back(kind, std::move(payload));
    return m_script->accept_sends;
  }
  void close(uint16_t code, std::string reason) override {
    std::lock_guard lock(m_script->mutex);
    m_script->closes.emplace_back(code, std::move(reason));
  }
  void abort() override {
    std::lock_guard lock(m_script->mutex);
    ++m_script->aborts;
    // The transport's reference to its sink goes with it.
    m_script->sink.reset();
  }

 private:
  std::shared_ptr<Script> m_script;
};

Options options(const std::string& url = "wss://example.test/chat") {
  Options o;
  o.url = url;
  return o;
}

struct Fixture {
  std::shared_ptr<Script> script = std::make_shared<Script>();
  Connection connection;

  explicit Fixture(Options o = options()) {
    connection = connect_for_testing(std::move(o), [s = script] { return std::make_unique<FakeTransport>(s); });
  }
  Fixture& open(std::string protocol = {}) {
    script->opened(std::move(protocol));
    Event event;
    EXPECT_TRUE(connection.poll(event));
    EXPECT_EQ(event.kind, EventKind::Opened);
    return *this;
  }
};

Event next(Connection& connection) {
  Event event;
  EXPECT_TRUE(connection.poll(event));
  return event;
}

Event wait_event(Connection& connection) {
  Event event;
  EXPECT_TRUE(wait_until([&] { return connection.poll(event); }));
  return event;
}

}  // namespace

TEST(WsConnection_Url, RefusedUrlsCloseAtOnce) {
  struct Case {
    std::string url;
    bool plaintext;
    Error error;
    const char* text;
  } cases[] = {
      {"http://example.test/", false, Error::UrlNotAllowed,
       "Only wss:// and explicitly enabled ws:// URLs are supported"},
      {"ws://example.test/", false, Error::UrlNotAllowed, "Plaintext WebSocket URLs are disabled"},
      {"wss://exa mple/", false, Error::InvalidUrl, "Invalid WebSocket URL"},
      {"", false, Error::InvalidUrl, "Invalid WebSocket URL"},
  };
  for (const auto& c : cases) {
    Options o = options(c.url);
    o.allow_plaintext = c.plaintext;
    Fixture f(o);
    EXPECT_TRUE(f.connection);
    EXPECT_EQ(f.connection.state(), Connection::State::Closed);
    Event event = next(f.connection);
    EXPECT_EQ(event.kind, EventKind::Closed);
    EXPECT_EQ(event.error, c.error) << c.url;
    EXPECT_EQ(event.error_message, c.text) << c.url;
    Event none;
    EXPECT_FALSE(f.connection.poll(none));
    EXPECT_EQ(f.script->starts, 0);
  }
  Options plain = options("ws://example.test/");
  plain.allow_plaintext = true;
  Fixture allowed(plain);
  EXPECT_EQ(allowed.connection.state(), Connection::State::Connecting);
  EXPECT_EQ(allowed.script->starts, 1);
}

TEST(WsConnection_Options, ProtocolsJoinIntoAHeaderAndKeepaliveIsClamped) {
  Options o = options();
  o.headers = {{"Authorization", "x"}};
  o.protocols = {"a", "b"};
  Options canonical = canonicalize_options(o);
  EXPECT_EQ(canonical.headers, (std::vector<Header>{{"Authorization", "x"}, {"Sec-WebSocket-Protocol", "a, b"}}));
  EXPECT_EQ(canonical.protocols, o.protocols);
  EXPECT_EQ(canonicalize_options(options()).headers.size(), 0u);

  struct Case {
    int64_t given;
    int64_t expected;
  } cases[] = {{1, 15000}, {-5, 15000}, {15000, 15000}, {15001, 15001}, {0, 0}};
  for (const auto& c : cases) {
    Options k = options();
    k.keepalive_interval_ms = c.given;
    EXPECT_EQ(canonicalize_options(k).keepalive_interval_ms, c.expected) << c.given;
  }
}

TEST(WsConnection_Utf8, WellFormedTextOnly) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xc3\xa9", true},
      {"\xe2\x82\xac", true},
      {"\xf0\x9f\x98\x80", true},
      {"\xf4\x8f\xbf\xbf", true},
      {"\xc0\xaf", false},            // overlong
      {"\xe0\x80\xaf", false},        // overlong
      {"\xed\xa0\x80", false},        // surrogate
      {"\xf4\x90\x80\x80", false},    // above U+10FFFF
      {"\x80", false},                // stray continuation
      {"\xe2\x82", false},            // cut short
      {"\xf5\x80\x80\x80", false},
      {std::string("a\0b", 3), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(valid_utf8(c.text), c.valid) << c.text;
  }
}

TEST(WsConnection_Send, ResultsByStateSizeAndText) {
  Options o = options();
  o.max_message_bytes = 8;
  Fixture f(o);
  EXPECT_EQ(f.connection.send(MessageKind::Text, "hi"), SendResult::NotOpen);
  EXPECT_EQ(f.connection.send(MessageKind::Text, "123456789"), SendResult::TooLarge);
  EXPECT_EQ(f.connection.send(MessageKind::Text, "\xff"), SendResult::InvalidUtf8);
  f.open();
  EXPECT_EQ(f.connection.send(MessageKind::Text, "12345678"), SendResult::Ok);
  EXPECT_EQ(f.connection.send(MessageKind::Binary, "\xff"), SendResult::Ok);
  EXPECT_EQ(f.connection.send(MessageKind::Text, ""), SendResult::Ok);
  EXPECT_EQ(f.connection.send(MessageKind::Text, "\xff"), SendResult::InvalidUtf8);
  ASSERT_EQ(f.script->sent.size(), 3u);
  EXPECT_EQ(f.script->sent[1], (std::pair<MessageKind, std::string>{MessageKind::Binary, "\xff"}));

  f.script->accept_sends = false;
  EXPECT_EQ(f.connection.send(MessageKind::Text, "x"), SendResult::NotOpen);
  f.connection.close(1000, "");
  EXPECT_EQ(f.connection.send(MessageKind::Text, "x"), SendResult::NotOpen);
}

TEST(WsConnection_Send, TheSendQuotaReturnsWhenBytesAreReported) {
  Options o = options();
  o.max_send_queue_bytes = 10;
  Fixture f(o);
  f.open();
  EXPECT_EQ(f.connection.send(MessageKind::Binary, "0123456789"), SendResult::Ok);
  EXPECT_EQ(f.connection.send(MessageKind::Binary, "x"), SendResult::QueueFull);
  f.script->sink->send_complete(4, Error::None, "");
  EXPECT_EQ(f.connection.send(MessageKind::Binary, "abcd"), SendResult::Ok);
  EXPECT_EQ(f.connection.send(MessageKind::Binary, "x"), SendResult::QueueFull);
}

TEST(WsConnection_Close, CodesAndReasonsAreChecked) {
  Fixture f;
  f.open();
  for (uint16_t code : {999, 1002, 1005, 2999, 5000}) {
    EXPECT_EQ(f.connection.close(code, ""), CloseResult::InvalidCode) << code;
  }
  EXPECT_EQ(f.connection.close(1000, std::string(124, 'r')), CloseResult::ReasonTooLong);
  EXPECT_EQ(f.connection.close(1000, "\xff"), CloseResult::InvalidUtf8);
  EXPECT_EQ(f.connection.state(), Connection::State::Open);
  EXPECT_EQ(f.connection.close(4999, std::string(123, 'r')), CloseResult::Ok);
  EXPECT_EQ(f.connection.state(), Connection::State::Closing);
  EXPECT_EQ(f.connection.close(1000, ""), CloseResult::Ok);
  ASSERT_EQ(f.script->closes.size(), 1u);
  EXPECT_EQ(f.script->closes[0].first, 4999);
  for (uint16_t code : {1000, 1001, 3000}) {
    Fixture g;
    g.open();
    EXPECT_EQ(g.connection.close(code, "bye"), CloseResult::Ok) << code;
  }
}

TEST(WsConnection_Close, ClosingWhileConnectingCancels) {
  Fixture f;
  EXPECT_EQ(f.connection.close(1000, ""), CloseResult::Ok);
  Event event = next(f.connection);
  EXPECT_EQ(event.kind, EventKind::Closed);
  EXPECT_EQ(event.error, Error::Canceled);
  EXPECT_EQ(event.error_message, "Connection canceled");
  EXPECT_EQ(f.script->abort_count(), 1);
  EXPECT_EQ(f.connection.close(1000, ""), CloseResult::Ok);
  EXPECT_TRUE(f.script->closes.empty());
}

TEST(WsConnection_Close, APeerAnsweredCloseReportsItsCodeAndReason) {
  Fixture f;
  f.open();
  f.connection.close(1000, "done");
  f.script->sink->closed(Error::None, "", 0, 4000, "bye", {});
  Event event = next(f.connection);
  EXPECT_EQ(event.kind, EventKind::Closed);
  EXPECT_EQ(event.error, Error::None);
  EXPECT_EQ(event.close_code, 4000);
  EXPECT_EQ(event.close_reason, "bye");
  EXPECT_EQ(f.connection.state(), Connection::State::Closed);
  // Only the first terminal report counts.
  f.script->sink->closed(Error::TransportFailed, "late", 0, 0, "", {});
  Event none;
  EXPECT_FALSE(f.connection.poll(none));
}

TEST(WsConnection_Receive, WholeMessagesWithinTheQuotas) {
  Options o = options();
  o.max_message_bytes = 10;
  o.max_receive_queue_bytes = 12;
  Fixture f(o);
  f.open();
  f.script->sink->message(MessageKind::Text, "0123456789");
  // Over the queue room although within the message limit.
  f.script->sink->message(MessageKind::Binary, "abc");
  ASSERT_EQ(f.script->closes.size(), 1u);
  EXPECT_EQ(f.script->closes[0], (std::pair<uint16_t, std::string>{1009, "Message limit exceeded"}));
  EXPECT_EQ(f.connection.state(), Connection::State::Closing);
  Event first = next(f.connection);
  EXPECT_EQ(first.kind, EventKind::Message);
  EXPECT_EQ(first.data, "0123456789");
  // Messages arriving while closing are dropped.
  f.script->sink->message(MessageKind::Text, "x");
  f.script->sink->closed(Error::None, "", 0, 1000, "", {});
  Event closed = next(f.connection);
  EXPECT_EQ(closed.kind, EventKind::Closed);
  EXPECT_EQ(closed.error, Error::MessageTooLarge);
  EXPECT_EQ(closed.error_message, "Message limit exceeded");
}

TEST(WsConnection_Receive, APolledMessageFreesItsRoom) {
  Options o = options();
  o.max_receive_queue_bytes = 4;
  Fixture f(o);
  f.open();
  f.script->sink->message(MessageKind::Binary, "abcd");
  EXPECT_EQ(next(f.connection).data, "abcd");
  f.script->sink->message(MessageKind::Binary, "efgh");
  EXPECT_EQ(next(f.connection).data, "efgh");
  EXPECT_TRUE(f.script->closes.empty());
}

TEST(WsConnection_Receive, EmptyMessagesFillTheQueueToo) {
  Options o = options();
  o.max_receive_queue_bytes = 64 * 1024;
  Fixture f(o);
  f.open();
  for (int i = 0; i < 100000 && f.script->closes.empty(); ++i) {
    f.script->sink->message(MessageKind::Binary, "");
  }
  ASSERT_EQ(f.script->closes.size(), 1u);
  EXPECT_EQ(f.script->closes[0], (std::pair<uint16_t, std::string>{1009, "Message limit exceeded"}));
  size_t queued = 0;
  Event event;
  while (f.connection.poll(event) && event.kind == EventKind::Message) {
    ++queued;
  }
  EXPECT_GT(queued, 0u);
  EXPECT_LE(queued * sizeof(Event), o.max_receive_queue_bytes + sizeof(Event));
}

TEST(WsConnection_Receive, OneByteOverTheMessageLimitOrBadTextCloses) {
  struct Case {
    MessageKind kind;
    std::string payload;
    uint16_t code;
    Error error;
    const char* text;
  } cases[] = {
      {MessageKind::Binary, std::string(9, 'x'), 1009, Error::MessageTooLarge, "Message limit exceeded"},
      {MessageKind::Text, "\xff", 1007, Error::ProtocolError, "Invalid UTF-8"},
      {MessageKind::Text, std::string(9, '\xff'), 1009, Error::MessageTooLarge, "Message limit exceeded"},
  };
  for (const auto& c : cases) {
    Options o = options();
    o.max_message_bytes = 8;
    Fixture f(o);
    f.open();
    f.script->sink->message(c.kind, c.payload);
    ASSERT_EQ(f.script->closes.size(), 1u);
    EXPECT_EQ(f.script->closes[0], (std::pair<uint16_t, std::string>{c.code, c.text}));
    // The side that decided keeps its error even when the peer completes the handshake cleanly.
    f.script->sink->closed(Error::None, "", 0, 1000, "", {});
    Event event = next(f.connection);
    EXPECT_EQ(event.kind, EventKind::Closed);
    EXPECT_EQ(event.error, c.error);
    EXPECT_EQ(event.error_message, c.text);
  }
  Options o = options();
  o.max_message_bytes = 8;
  Fixture binary(o);
  binary.open();
  binary.script->sink->message(MessageKind::Binary, "\xff");
  EXPECT_EQ(next(binary.connection).data, "\xff");
}

TEST(WsConnection_Protocol, AnUnofferedProtocolIsRefused) {
  Options o = options();
  o.protocols = {"chat"};
  Fixture f(o);
  f.script->opened("other");
  EXPECT_EQ(f.connection.state(), Connection::State::Closing);
  ASSERT_EQ(f.script->closes.size(), 1u);
  EXPECT_EQ(f.script->closes[0],
            (std::pair<uint16_t, std::string>{1002, "Server selected an unoffered WebSocket protocol"}));
  f.script->sink->closed(Error::None, "", 0, 1002, "", {});
  Event event = next(f.connection);
  EXPECT_EQ(event.kind, EventKind::Closed);
  EXPECT_EQ(event.error, Error::ProtocolError);

  Fixture none(o);
  none.script->opened("");
  Event opened = next(none.connection);
  EXPECT_EQ(opened.kind, EventKind::Opened);
  EXPECT_EQ(opened.protocol, "");
  EXPECT_EQ(opened.headers, (std::vector<Header>{{"X-Server", "1"}}));

  Fixture chosen(o);
  chosen.script->opened("chat");
  EXPECT_EQ(next(chosen.connection).protocol, "chat");
  Fixture unoffered;
  unoffered.script->opened("chat");
  EXPECT_EQ(unoffered.connection.state(), Connection::State::Closing);
}

TEST(WsConnection_Handle, DroppingAnOpenHandleClosesWith1001) {
  auto f = std::make_unique<Fixture>();
  f->open();
  auto script = f->script;
  f->connection = Connection();
  ASSERT_EQ(script->closes.size(), 1u);
  EXPECT_EQ(script->closes[0], (std::pair<uint16_t, std::string>{1001, "Connection owner released"}));
  EXPECT_EQ(script->abort_count(), 1);
}

TEST(WsConnection_Handle, AMovedFromHandleIsEmpty) {
  Fixture f;
  Connection moved = std::move(f.connection);
  EXPECT_FALSE(f.connection);
  EXPECT_TRUE(moved);
  EXPECT_EQ(f.connection.state(), Connection::State::Closed);
  Event event;
  EXPECT_FALSE(f.connection.poll(event));
  EXPECT_EQ(f.connection.send(MessageKind::Text, "x"), SendResult::NotOpen);
  EXPECT_EQ(f.connection.close(1000, ""), CloseResult::NotOpen);
  EXPECT_EQ(moved.state(), Connection::State::Connecting);
}

TEST(WsConnection_Create, NoTransportMeansUnavailable) {
  Connection none = connect_for_testing(options(), [] { return std::unique_ptr<Transport>(); });
  Event event = next(none);
  EXPECT_EQ(event.error, Error::Unavailable);
  EXPECT_EQ(event.error_message, "No WebSocket backend is available");
  auto script = std::make_shared<Script>();
  Connection unavailable = ConnectionAccess::create(
      options(), [script] { return std::make_unique<FakeTransport>(script); }, false);
  EXPECT_EQ(next(unavailable).error, Error::Unavailable);
  EXPECT_EQ(script->starts, 0);
}

TEST(WsDeadlines, AHandshakeThatNeverEndsTimesOut) {
  Options o = options();
  o.connect_timeout_ms = 30;
  Fixture f(o);
  Event event = wait_event(f.connection);
  EXPECT_EQ(event.kind, EventKind::Closed);
  EXPECT_EQ(event.error, Error::TimedOut);
  EXPECT_EQ(event.error_message, "WebSocket handshake timed out");
  // The deadline thread aborts the transport just after it posts the event.
  EXPECT_TRUE(wait_until([&] { return f.script->abort_count() == 1; }));

  Options zero = options();
  zero.connect_timeout_ms = 0;
  Fixture g(zero);
  EXPECT_EQ(wait_event(g.connection).error, Error::TimedOut);
}

TEST(WsDeadlines, ACloseThatIsNeverAnsweredTimesOut) {
  Options o = options();
  o.close_timeout_ms = 30;
  Fixture f(o);
  f.open();
  f.connection.close(1000, "");
  Event event = wait_event(f.connection);
  EXPECT_EQ(event.error, Error::TimedOut);
  EXPECT_EQ(event.error_message, "Close handshake timed out");
  EXPECT_TRUE(wait_until([&] { return f.script->abort_count() == 1; }));

  Fixture bad(o);
  bad.open();
  bad.script->sink->message(MessageKind::Text, "\xff");
  Event protocol = wait_event(bad.connection);
  EXPECT_EQ(protocol.error, Error::ProtocolError);
  EXPECT_EQ(protocol.error_message, "Invalid UTF-8");
}

TEST(WsDeadlines, AnOpenConnectionNeverTimesOut) {
  Options o = options();
  o.connect_timeout_ms = 30;
  Fixture f(o);
  f.open();
  // A second connection with the same deadline proves the first one's deadline has passed meanwhile.
  Fixture later(o);
  EXPECT_EQ(wait_event(later.connection).error, Error::TimedOut);
  Event none;
  EXPECT_FALSE(f.connection.poll(none));
  EXPECT_EQ(f.connection.state(), zuzuvavi::ws::Connection::State::Open);
}

TEST(WsShutdown, LiveHandlesEndClosedWithoutAnEventAndNewOnesWork) {
  Fixture open;
  open.open();
  Fixture connecting;
  open.script->sink->message(MessageKind::Text, "queued");
  zuzuvavi::shutdown();
  for (Fixture* f : {&open, &connecting}) {
    EXPECT_EQ(f->connection.state(), Connection::State::Closed);
    Event none;
    EXPECT_FALSE(f->connection.poll(none));
    EXPECT_EQ(f->connection.send(MessageKind::Text, "x"), SendResult::NotOpen);
    EXPECT_EQ(f->connection.close(1000, ""), CloseResult::Ok);
    EXPECT_EQ(f->script->abort_count(), 1);
  }
  EXPECT_EQ(open.script->closes.size(), 1u);

  Options o = options();
  o.connect_timeout_ms = 20;
  Fixture after(o);
  EXPECT_EQ(wait_event(after.connection).error, Error::TimedOut);
}
