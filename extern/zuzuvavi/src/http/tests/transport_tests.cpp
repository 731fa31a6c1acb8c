#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "../engine.hpp"
#include "testing/temp_dir.hpp"
#include "testing/tls_server.hpp"
#include "testing/wait.hpp"
#include "zuzuvavi/task.hpp"

using namespace std::chrono_literals;
using testing_support::Gate;
using testing_support::HttpRequest;
using testing_support::http_response;
using testing_support::ServerConnection;
using testing_support::TempDir;
using testing_support::TestCertificate;
using testing_support::TestServer;
using zuzuvavi::detail::TaskSignals;
using zuzuvavi::http::Error;
using zuzuvavi::http::Header;
using zuzuvavi::http::Method;
using zuzuvavi::http::Request;
using namespace zuzuvavi::http::detail;
using Directive = TransportObserver::Directive;

namespace {

struct Recorder : TransportObserver {
  int responses = 0;
  int32_t status = 0;
  std::vector<Header> headers;
  std::string body;
  Directive answer_to_headers = Directive::Continue;

  Directive on_response(int32_t s, std::vector<Header> h) override {
    ++responses;
    status = s;
    headers = std::move(h);
    return answer_to_headers;
  }
  Directive on_data(std::span<const std::byte> bytes) override {
    body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Directive::Continue;
  }
  std::vector<std::string> values(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& h : headers) {
      if (strcasecmp(h.name.c_str(), name.c_str()) == 0) {
        found.push_back(h.value);
      }
    }
    return found;
  }
};

// A loopback HTTPS server with a few routes, trusted through the test-only bundle.
class HttpsTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    m_certificate = std::make_unique<TestCertificate>(m_dir.path());
    set_ca_bundle_for_testing(m_certificate->cert_file);
    m_server = std::make_unique<TestServer>(m_certificate.get(), [this](ServerConnection& c) { serve(c); });
    m_base = "https://127.0.0.1:" + std::to_string(m_server->port());
  }
  void TearDown() override {
    m_release.open();
    m_server->stop();
    set_ca_bundle_for_testing({});
  }

  Request request(const std::string& path) {
    Request r;
    r.url = m_base + path;
    r.connect_timeout = 5000;
    r.idle_timeout = 5000;
    return r;
  }

  TransportResult run(const Request& r, Recorder& recorder, TaskSignals* signals = nullptr) {
    Deadline deadline(r);
    TransportRequest t;
    t.method = r.method;
    t.url = r.url;
    t.body = r.method == Method::Post ? std::string_view(r.body) : std::string_view();
    t.headers = r.headers;
    t.decompress = true;
    t.deadline = &deadline;
    t.observer = &recorder;
    t.signals = signals;
    return send_request(t);
  }

  void serve(ServerConnection& connection) {
    HttpRequest request;
    if (!read_http_request(connection, request)) {
      return;
    }
    {
      std::lock_guard lock(m_mutex);
      m_seen.push_back(request);
    }
    const std::string& target = request.target;
    if (target == "/hello") {
      connection.send(http_response(200, {{"X-Test", " one "}, {"X-Test", "two"}, {"X-Empty", ""}},
                                    "hello " + request.header("X-Client")));
    } else if (target == "/echo") {
      connection.send(http_response(200, {}, request.method + ":" + request.body));
    } else if (target.rfind("/hop/", 0) == 0) {
      int n = std::stoi(target.substr(5));
      std::string next = n == 0 ? "/hello" : "/hop/" + std::to_string(n - 1);
      connection.send(http_response(302, {{"Location", next}}, "moved"));
    } else if (target == "/see-other") {
      connection.send(http_response(303, {{"Location", m_base + "/echo"}}, ""));
    } else if (target == "/to-http") {
      connection.send(http_response(302, {{"Location", "http://127.0.0.1:1/hello"}}, "stay"));
    } else if (target == "/slow-headers") {
      m_requestSeen.open();
      m_release.wait(5000ms);
      connection.send(http_response(200, {}, "late"));
    } else if (target == "/slow-body") {
      connection.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nfirst");
      m_requestSeen.open();
      m_release.wait(5000ms);
      connection.send("rest!");
    } else {
      connection.send(http_response(404, {}, "nope"));
    }
  }

  std::vector<HttpRequest> seen() {
    std::lock_guard lock(m_mutex);
    return m_seen;
  }

  TempDir m_dir;
  std::unique_ptr<TestCertificate> m_certificate;
  std::unique_ptr<TestServer> m_server;
  std::string m_base;
  Gate m_requestSeen;
  Gate m_release;
  std::mutex m_mutex;
  std::vector<HttpRequest> m_seen;
};

}  // namespace

TEST_F(HttpsTransport, HeadersGoBothWaysInOrder) {
  Recorder recorder;
  Request r = request("/hello");
  r.headers = {{"X-Client", "tester"}, {"X-Blank", ""}};
  TransportResult result = run(r, recorder);
  EXPECT_EQ(result.error, Error::None) << result.message;
  EXPECT_EQ(recorder.responses, 1);
  EXPECT_EQ(recorder.status, 200);
  EXPECT_EQ(recorder.body, "hello tester");
  EXPECT_EQ(recorder.values("X-Test"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(recorder.values("X-Empty"), (std::vector<std::string>{""}));
  auto requests = seen();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].header("User-Agent"), "zuzuvavi");
  EXPECT_EQ(requests[0].header("Accept"), "");
  bool blank = false;
  for (const auto& [name, value] : requests[0].headers) {
    blank = blank || (name == "X-Blank" && value.empty());
  }
  EXPECT_TRUE(blank);
}

TEST_F(HttpsTransport, PostSendsTheBodyAndGetOrHeadDoNot) {
  Recorder post;
  Request r = request("/echo");
  r.method = Method::Post;
  r.body = "payload";
  EXPECT_EQ(run(r, post).error, Error::None);
  EXPECT_EQ(post.body, "POST:payload");

  Recorder head;
  r.method = Method::Head;
  EXPECT_EQ(run(r, head).error, Error::None);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(seen().back().method, "HEAD");
  EXPECT_EQ(seen().back().body, "");
}

TEST_F(HttpsTransport, RedirectsAreFollowedUpToTwenty) {
  Recorder recorder;
  Request r = request("/hop/19");
  EXPECT_EQ(run(r, recorder).error, Error::None);
  EXPECT_EQ(recorder.responses, 1);
  EXPECT_EQ(recorder.status, 200);
  EXPECT_EQ(recorder.body, "hello ");

  Recorder too_many;
  TransportResult result = run(request("/hop/20"), too_many);
  EXPECT_EQ(result.error, Error::Transport);
  EXPECT_NE(result.message.find("Too many redirects"), std::string::npos) << result.message;
  EXPECT_EQ(too_many.responses, 0);
}

TEST_F(HttpsTransport, ASeeOtherTurnsAPostIntoAGet) {
  Recorder recorder;
  Request r = request("/see-other");
  r.method = Method::Post;
  r.body = "form";
  EXPECT_EQ(run(r, recorder).error, Error::None);
  EXPECT_EQ(recorder.body, "GET:");
}

TEST_F(HttpsTransport, ARedirectToPlainHttpIsNotFollowedAndIsAnError) {
  Recorder recorder;
  TransportResult result = run(request("/to-http"), recorder);
  EXPECT_EQ(result.error, Error::UnsupportedScheme);
  EXPECT_EQ(result.message, "Refused a redirect from https:// to http://");
  EXPECT_EQ(recorder.responses, 0);
  EXPECT_EQ(recorder.body, "");
}

TEST_F(HttpsTransport, NotFoundIsAnAnswerNotAnError) {
  Recorder recorder;
  EXPECT_EQ(run(request("/missing"), recorder).error, Error::None);
  EXPECT_EQ(recorder.status, 404);
  EXPECT_EQ(recorder.body, "nope");
}

TEST_F(HttpsTransport, StopAtTheHeadersEndsWithoutReadingTheBody) {
  Recorder recorder;
  recorder.answer_to_headers = Directive::Stop;
  EXPECT_EQ(run(request("/slow-body"), recorder).error, Error::None);
  EXPECT_EQ(recorder.status, 200);
  EXPECT_EQ(recorder.body, "");
}

TEST_F(HttpsTransport, CancelEndsAWaitingExchangeAtOnce) {
  Recorder recorder;
  TaskSignals signals;
  std::chrono::steady_clock::time_point canceled_at;
  std::thread canceler([&] {
    ASSERT_TRUE(m_requestSeen.wait());
    canceled_at = std::chrono::steady_clock::now();
    signals.cancel_requested = true;
  });
  TransportResult result = run(request("/slow-headers"), recorder, &signals);
  auto ended_at = std::chrono::steady_clock::now();
  canceler.join();
  EXPECT_EQ(result.error, Error::Canceled);
  EXPECT_EQ(result.message, "Request canceled");
  // The server would answer only after seconds; the exchange ends on the next 50 ms slice.
  EXPECT_LT(ended_at - canceled_at, 1s);
}

TEST_F(HttpsTransport, SlowHeadersOrASilentBodyTimeOut) {
  Recorder headers;
  Request r = request("/slow-headers");
  r.connect_timeout = 100;
  TransportResult waiting = run(r, headers);
  EXPECT_EQ(waiting.error, Error::Timeout);
  EXPECT_EQ(waiting.message, "Request timed out");
  EXPECT_EQ(headers.responses, 0);

  Recorder body;
  Request idle = request("/slow-body");
  idle.idle_timeout = 100;
  TransportResult silent = run(idle, body);
  EXPECT_EQ(silent.error, Error::Timeout);
  EXPECT_EQ(body.status, 200);
  EXPECT_EQ(body.body, "first");
}

TEST_F(HttpsTransport, AnUntrustedCertificateIsRefused) {
  TempDir other;
  TestCertificate stranger(other.path());
  set_ca_bundle_for_testing(stranger.cert_file);
  Recorder recorder;
  TransportResult result = run(request("/hello"), recorder);
  EXPECT_EQ(result.error, Error::Transport);
  EXPECT_NE(result.message.find("certificate"), std::string::npos) << result.message;
  EXPECT_EQ(recorder.responses, 0);
}

TEST_F(HttpsTransport, BadRequestsNeverReachTheNetwork) {
  struct Case {
    std::string url;
    std::vector<Header> headers;
    Error error;
    std::string message;
  } cases[] = {
      {"", {}, Error::InvalidRequest, "URL is not valid UTF-8"},
      {"https://h\xff/", {}, Error::InvalidRequest, "URL is not valid UTF-8"},
      {"https://", {}, Error::InvalidRequest, "Failed to parse URL"},
      {"http://127.0.0.1:1/", {}, Error::UnsupportedScheme, "Only https:// URLs are supported"},
      {"gopher://127.0.0.1:1/", {}, Error::InvalidRequest, "Failed to parse URL"},
      {m_base + "/hello", {{"X-Bad", "\xc3"}}, Error::InvalidRequest, "Request header is not valid UTF-8"},
      {m_base + "/hello", {{"X-Bad", "a\r\nX-Injected: 1"}}, Error::Transport, "Failed to add request header"},
      {m_base + "/hello", {{"Bad Name", "1"}}, Error::Transport, "Failed to add request header"},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    Request r = request("/");
    r.url = c.url;
    r.headers = c.headers;
    TransportResult result = run(r, recorder);
    EXPECT_EQ(result.error, c.error) << c.url;
    EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << c.url << ": " << result.message;
  }
  Recorder canceled;
  TaskSignals signals;
  signals.cancel_requested = true;
  TransportResult result = run(request("/hello"), canceled, &signals);
  EXPECT_EQ(result.error, Error::Canceled);
  EXPECT_EQ(m_server->connections(), 0);
}
