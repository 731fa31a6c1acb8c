#include <gtest/gtest.h>

#include <algorithm>

#include "../engine.hpp"
#include "testing/temp_dir.hpp"
#include "testing/tls_server.hpp"
#include "testing/wait.hpp"
#include "zuzuvavi/http.hpp"
#include "zuzuvavi/task.hpp"

using namespace std::chrono_literals;
using testing_support::Gate;
using testing_support::HttpRequest;
using testing_support::http_response;
using testing_support::ServerConnection;
using testing_support::TempDir;
using testing_support::TestCertificate;
using testing_support::TestServer;
using testing_support::wait_until;
using zuzuvavi::Task;
using zuzuvavi::http::Error;
using zuzuvavi::http::Request;
using zuzuvavi::http::Result;

namespace {

Result take(Task<Result>& task) {
  if (!wait_until([&] { return task.ready(); }, 5000ms)) {
    ADD_FAILURE() << "request did not finish";
    return {};
  }
  return *task.try_take();
}

Request https(const std::string& url) {
  Request r;
  r.url = url;
  r.connect_timeout = 5000;
  r.idle_timeout = 5000;
  r.max_body_bytes = 1 << 20;
  return r;
}

// Occupies every pool worker until released, so that the next job waits in the queue.
struct BusyPool {
  Gate release;
  std::vector<Task<int>> jobs;
  std::atomic<int> running{0};
  BusyPool() {
    for (int i = 0; i < 8; ++i) {
      jobs.push_back(zuzuvavi::spawn([this](zuzuvavi::TaskContext&) {
        ++running;
        release.wait();
        return 0;
      }));
    }
    EXPECT_TRUE(wait_until([&] { return running.load() == 8; }));
  }
  ~BusyPool() {
    release.open();
    // The jobs refer to this object: let them finish first.
    EXPECT_TRUE(wait_until([&] {
      return std::all_of(jobs.begin(), jobs.end(), [](const Task<int>& job) { return job.ready(); });
    }));
  }
};

}  // namespace

TEST(HttpStart, ValidationRefusesBeforeQueuing) {
  struct Case {
    const char* url;
    Error error;
    const char* message;
  } cases[] = {
      {"", Error::InvalidRequest, "Invalid URL"},
      {"http://example.test/", Error::UnsupportedScheme, "Only https:// URLs are supported"},
      {"HTTPS://example.test/", Error::UnsupportedScheme, "Only https:// URLs are supported"},
      {"https:/", Error::UnsupportedScheme, "Only https:// URLs are supported"},
  };
  for (const auto& c : cases) {
    auto task = zuzuvavi::http::start(https(c.url));
    ASSERT_TRUE(task.ready()) << c.url;
    Result result = *task.try_take();
    EXPECT_EQ(result.error, c.error) << c.url;
    EXPECT_EQ(result.message, c.message) << c.url;
    EXPECT_EQ(result.response.status, 0);
  }
  EXPECT_EQ(zuzuvavi::http::detail::validate_request(https("https://")).error, Error::None);
  EXPECT_TRUE(zuzuvavi::http::available());
  EXPECT_EQ(zuzuvavi::http::backend(), zuzuvavi::http::Backend::Curl);
  EXPECT_STREQ(zuzuvavi::http::backend_name(), "libcurl");
}

TEST(HttpStart, TheBareSchemePassesValidationAndFailsInTheTransport) {
  auto task = zuzuvavi::http::start(https("https://"));
  Result result = take(task);
  EXPECT_EQ(result.error, Error::InvalidRequest);
  EXPECT_EQ(result.message.rfind("Failed to parse URL", 0), 0u) << result.message;
}

TEST(HttpStart, RequestsRunOnThePoolAgainstALoopbackServer) {
  TempDir dir;
  TestCertificate certificate(dir.path());
  zuzuvavi::http::detail::set_ca_bundle_for_testing(certificate.cert_file);
  TestServer server(&certificate, [](ServerConnection& c) {
    HttpRequest request;
    if (read_http_request(c, request)) {
      c.send(request.target == "/ok" ? http_response(200, {}, "fine") : http_response(404, {}, "nothing here"));
    }
  });
  const std::string base = "https://127.0.0.1:" + std::to_string(server.port());

  auto ok = zuzuvavi::http::start(https(base + "/ok"));
  auto missing = zuzuvavi::http::start(https(base + "/missing"));
  Result fine = take(ok);
  EXPECT_EQ(fine.error, Error::None) << fine.message;
  EXPECT_EQ(fine.response.body, "fine");
  EXPECT_EQ(ok.progress().done, 4u);
  EXPECT_EQ(ok.progress().total, 4u);
  Result not_found = take(missing);
  EXPECT_EQ(not_found.error, Error::None);
  EXPECT_EQ(not_found.response.status, 404);
  EXPECT_EQ(not_found.response.body, "nothing here");

  // A mapped request hands its result to the continuation on the worker.
  auto mapped = zuzuvavi::http::start(https(base + "/ok")).map([](Result r) { return r.response.body.size(); });
  ASSERT_TRUE(wait_until([&] { return mapped.ready(); }, 5000ms));
  EXPECT_EQ(mapped.try_take(), 4u);
  zuzuvavi::http::detail::set_ca_bundle_for_testing({});
}

TEST(HttpStart, ATaskCanceledBeforeItsJobRunsNeverTouchesTheNetwork) {
  std::atomic<int> connections{0};
  TestServer server(nullptr, [&](ServerConnection&) { ++connections; });
  Task<Result> task;
  {
    BusyPool busy;
    task = zuzuvavi::http::start(https("https://127.0.0.1:" + std::to_string(server.port()) + "/"));
    task.cancel();
  }
  Result result = take(task);
  EXPECT_EQ(result.error, Error::Canceled);
  EXPECT_EQ(result.message, "Request canceled");
  EXPECT_EQ(result.response.status, 0);
  EXPECT_EQ(server.connections(), 0);
}

TEST(HttpStart, ARequestRefusedByAStoppingPoolCompletesWithTransport) {
  Gate release;
  Gate running;
  auto blocker = zuzuvavi::spawn([&](zuzuvavi::TaskContext&) {
    running.open();
    release.wait();
    return 0;
  });
  ASSERT_TRUE(running.wait());
  std::thread stopper([] { zuzuvavi::detail::shutdown_task_pool(); });
  Result refused;
  ASSERT_TRUE(wait_until([&] {
    auto task = zuzuvavi::http::start(https("https://127.0.0.1:1/"));
    if (!task.ready()) {
      return false;
    }
    refused = *task.try_take();
    return refused.message == "HTTP worker pool could not accept the request";
  }));
  EXPECT_EQ(refused.error, Error::Transport);
  release.open();
  stopper.join();
}
