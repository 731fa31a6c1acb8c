#include <gtest/gtest.h>

#include <deque>

#include <nlohmann/json.hpp>

#include "../engine.hpp"
#include "testing/temp_dir.hpp"
#include "zuzuvavi/task.hpp"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using zuzuvavi::detail::TaskSignals;
using zuzuvavi::http::Error;
using zuzuvavi::http::Header;
using zuzuvavi::http::Method;
using zuzuvavi::http::Request;
using zuzuvavi::http::Result;
using namespace zuzuvavi::http::detail;
using Directive = TransportObserver::Directive;

namespace {

constexpr const char* kEngineUrl = "https://example.test/pack.zip";

// One scripted exchange: the final response, body blocks, and what the transport reports at the end.
struct Exchange {
  Exchange(int32_t s = 200, std::vector<Header> h = {}, std::vector<std::string> b = {}, TransportResult r = {},
           bool answer = true, bool early_data = false)
      : status(s), headers(std::move(h)), blocks(std::move(b)), result(std::move(r)), respond(answer),
        data_first(early_data) {}

  int32_t status = 200;
  std::vector<Header> headers;
  std::vector<std::string> blocks;
  TransportResult result;
  bool respond = true;
  bool data_first = false;
  std::function<void()> before_data;
};

// A transport that plays scripted exchanges and records what it was asked.
struct FakeTransport {
  std::deque<Exchange> script;
  std::vector<TransportRequest> seen;
  std::vector<std::vector<Header>> seen_headers;
  std::vector<std::vector<Directive>> directives;

  Transport transport() {
    return [this](const TransportRequest& request) {
      seen.push_back(request);
      seen_headers.push_back(request.headers);
      directives.emplace_back();
      if (script.empty()) {
        ADD_FAILURE() << "unexpected attempt";
        return TransportResult{};
      }
      Exchange exchange = std::move(script.front());
      script.pop_front();
      if (exchange.data_first) {
        std::string byte = "x";
        directives.back().push_back(request.observer->on_data(std::as_bytes(std::span(byte))));
      }
      if (exchange.respond) {
        Directive d = request.observer->on_response(exchange.status, exchange.headers);
        directives.back().push_back(d);
        if (d == Directive::Stop) {
          return exchange.result;
        }
      }
      if (exchange.before_data) {
        exchange.before_data();
      }
      for (const auto& block : exchange.blocks) {
        Directive d = request.observer->on_data(std::as_bytes(std::span(block)));
        directives.back().push_back(d);
        if (d == Directive::Stop) {
          break;
        }
      }
      return exchange.result;
    };
  }
};

Request memory_request(uint64_t limit = 1048576) {
  Request r;
  r.url = kEngineUrl;
  r.max_body_bytes = limit;
  return r;
}

std::string resume_metadata(const std::string& etag, std::optional<uint64_t> size) {
  nlohmann::json root = {{"encoding", "identity"},
                         {"url", kEngineUrl},
                         {"validator", {{"type", "etag"}, {"value", etag}}},
                         {"version", 1}};
  if (size) {
    root["expectedSize"] = *size;
  }
  return root.dump();
}

bool has_header(const std::vector<Header>& headers, const std::string& name) {
  for (const auto& h : headers) {
    if (h.name == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

TEST(HttpEngine, ABodyOfExactlyTheLimitIsKept) {
  FakeTransport fake;
  std::string half(524288, 'a');
  fake.script.push_back({200, {{"Content-Length", "1048576"}}, {half, half}, {}});
  TaskSignals signals;
  Result result = perform(memory_request(), &signals, fake.transport());
  EXPECT_EQ(result.error, Error::None);
  EXPECT_EQ(result.response.body.size(), 1048576u);
  EXPECT_EQ(signals.done.load(), 1048576u);
  EXPECT_TRUE(signals.total_known.load());
  EXPECT_EQ(signals.total.load(), 1048576u);
  ASSERT_EQ(fake.seen.size(), 1u);
  EXPECT_TRUE(fake.seen[0].decompress);
  EXPECT_TRUE(fake.seen[0].body.empty());
}

TEST(HttpEngine, OneByteOverTheLimitStopsWithWhatArrivedBefore) {
  FakeTransport fake;
  std::string half(524288, 'a');
  fake.script.push_back({200, {{"X-Id", "7"}}, {half, half + "b", "never"}, {}});
  TaskSignals signals;
  Result result = perform(memory_request(), &signals, fake.transport());
  EXPECT_EQ(result.error, Error::TooLarge);
  EXPECT_EQ(result.message, "Response body exceeded the configured limit");
  EXPECT_EQ(result.response.status, 200);
  EXPECT_EQ(result.response.headers, (std::vector<Header>{{"X-Id", "7"}}));
  EXPECT_EQ(result.response.body, half);
  EXPECT_EQ(fake.directives[0], (std::vector<Directive>{Directive::Continue, Directive::Continue, Directive::Stop}));
}

TEST(HttpEngine, HeadDiscardsTheBodyAndKnowsNoTotal) {
  FakeTransport fake;
  fake.script.push_back({200, {{"Content-Length", "10"}}, {"ignored"}, {}});
  TaskSignals signals;
  Request r = memory_request();
  r.method = Method::Head;
  r.body = "not sent";
  Result result = perform(r, &signals, fake.transport());
  EXPECT_EQ(result.error, Error::None);
  EXPECT_EQ(result.response.body, "");
  EXPECT_FALSE(signals.total_known.load());
  EXPECT_TRUE(fake.seen[0].body.empty());
}

TEST(HttpEngine, AnEncodedBodyHasNoKnownTotal) {
  FakeTransport fake;
  fake.script.push_back({200, {{"Content-Encoding", "gzip"}, {"Content-Length", "4"}}, {"data"}, {}});
  TaskSignals signals;
  Result result = perform(memory_request(), &signals, fake.transport());
  EXPECT_EQ(result.error, Error::None);
  EXPECT_FALSE(signals.total_known.load());
}

TEST(HttpEngine, PostSendsItsBody) {
  FakeTransport fake;
  fake.script.push_back({201, {}, {}, {}});
  TaskSignals signals;
  Request r = memory_request();
  r.method = Method::Post;
  r.body = "payload";
  Result result = perform(r, &signals, fake.transport());
  EXPECT_EQ(result.response.status, 201);
  EXPECT_EQ(fake.seen[0].body, "payload");
}

TEST(HttpEngine, CancelBeforeTheStartSendsNothing) {
  FakeTransport fake;
  TaskSignals signals;
  signals.cancel_requested = true;
  Result result = perform(memory_request(), &signals, fake.transport());
  EXPECT_EQ(result.error, Error::Canceled);
  EXPECT_EQ(result.message, "Request canceled");
  EXPECT_EQ(result.response.status, 0);
  EXPECT_TRUE(fake.seen.empty());
}

TEST(HttpEngine, TransportContractBreachesAndFailuresBecomeTransportErrors) {
  struct Case {
    Exchange exchange;
    const char* message;
    int32_t status;
  } cases[] = {
      {Exchange{200, {}, {}, {}, false, true}, "HTTP transport delivered data before a response", 0},
      {Exchange{200, {}, {}, {}, false}, "HTTP transport completed without a response", 0},
      {Exchange{200, {}, {"part"}, {Error::Transport, "connection reset"}}, "connection reset", 200},
  };
  for (auto& c : cases) {
    FakeTransport fake;
    fake.script.push_back(c.exchange);
    TaskSignals signals;
    Result result = perform(memory_request(), &signals, fake.transport());
    EXPECT_EQ(result.error, Error::Transport) << c.message;
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.response.status, c.status);
  }

  TaskSignals signals;
  Result thrown = perform(memory_request(), &signals,
                          [](const TransportRequest&) -> TransportResult { throw std::runtime_error("boom"); });
  EXPECT_EQ(thrown.error, Error::Transport);
  EXPECT_EQ(thrown.message, "boom");
  Result odd = perform(memory_request(), &signals, [](const TransportRequest&) -> TransportResult { throw 5; });
  EXPECT_EQ(odd.message, "HTTP transport failed");
}

TEST(HttpEngine, AFreshDownloadWritesTheFileAndDropsItsMetadataAtTheEnd) {
  TempDir dir;
  const fs::path destination = dir / "pack.zip";
  const fs::path meta = resume_metadata_path(destination);
  FakeTransport fake;
  bool metadata_before_first_byte = false;
  Exchange exchange{200, {{"Content-Length", "6"}, {"ETag", "\"e1\""}}, {"abc", "def"}, {}};
  exchange.before_data = [&] {
    metadata_before_first_byte = fs::exists(meta) && fs::file_size(destination) == 0;
  };
  fake.script.push_back(exchange);
  TaskSignals signals;
  Request r = memory_request();
  r.output_path = destination;
  Result result = perform(r, &signals, fake.transport());
  EXPECT_EQ(result.error, Error::None) << result.message;
  EXPECT_EQ(result.response.body, "");
  EXPECT_EQ(read_file(destination), "abcdef");
  EXPECT_TRUE(metadata_before_first_byte);
  EXPECT_FALSE(fs::exists(meta));
  EXPECT_FALSE(fake.seen[0].decompress);
  EXPECT_TRUE(has_header(fake.seen_headers[0], "Accept-Encoding"));
  EXPECT_EQ(signals.done.load(), 6u);
  EXPECT_EQ(signals.total.load(), 6u);
}

TEST(HttpEngine, AnInterruptedDownloadKeepsItsPartAndResumesNextTime) {
  TempDir dir;
  const fs::path destination = dir / "pack.zip";
  const fs::path meta = resume_metadata_path(destination);
  Request r = memory_request();
  r.output_path = destination;

  FakeTransport first;
  first.script.push_back({200, {{"Content-Length", "10"}, {"ETag", "\"e1\""}}, {"01234"}, {Error::Timeout, "Request timed out"}});
  TaskSignals signals;
  Result broken = perform(r, &signals, first.transport());
  EXPECT_EQ(broken.error, Error::Timeout);
  EXPECT_EQ(read_file(destination), "01234");
  ASSERT_TRUE(fs::exists(meta));

  FakeTransport second;
  second.script.push_back(
      {206, {{"Content-Range", "bytes 5-9/10"}, {"Content-Length", "5"}}, {"56789"}, {}});
  TaskSignals resumed_signals;
  Result resumed = perform(r, &resumed_signals, second.transport());
  EXPECT_EQ(resumed.error, Error::None) << resumed.message;
  EXPECT_EQ(read_file(destination), "0123456789");
  EXPECT_FALSE(fs::exists(meta));
  ASSERT_EQ(second.seen_headers.size(), 1u);
  EXPECT_EQ(second.seen_headers[0], (std::vector<Header>{{"Accept-Encoding", "identity"},
                                                        {"Range", "bytes=5-"},
                                                        {"If-Range", "\"e1\""}}));
  EXPECT_EQ(resumed_signals.done.load(), 10u);
}

TEST(HttpEngine, ARefusedResumeIsRetriedOnceFromTheStart) {
  TempDir dir;
  const fs::path destination = dir / "pack.zip";
  write_file(destination, "old-part");
  write_file(resume_metadata_path(destination), resume_metadata("\"e1\"", 12));
  FakeTransport fake;
  fake.script.push_back({206, {{"Content-Range", "bytes 8-11/12"}, {"ETag", "\"e2\""}}, {"XXXX"}, {}});
  fake.script.push_back({200, {{"Content-Length", "5"}, {"ETag", "\"e2\""}}, {"fresh"}, {}});
  TaskSignals signals;
  Request r = memory_request();
  r.output_path = destination;
  Result result = perform(r, &signals, fake.transport());
  EXPECT_EQ(result.error, Error::None) << result.message;
  EXPECT_EQ(read_file(destination), "fresh");
  ASSERT_EQ(fake.seen_headers.size(), 2u);
  EXPECT_TRUE(has_header(fake.seen_headers[0], "Range"));
  EXPECT_FALSE(has_header(fake.seen_headers[1], "Range"));
  EXPECT_FALSE(has_header(fake.seen_headers[1], "If-Range"));
}

TEST(HttpEngine, TheSameRefusalWithoutAResumeIsNotRetried) {
  TempDir dir;
  FakeTransport fake;
  fake.script.push_back({206, {{"Content-Range", "bytes 0-3/4"}}, {"XXXX"}, {}});
  TaskSignals signals;
  Request r = memory_request();
  r.output_path = dir / "pack.zip";
  Result result = perform(r, &signals, fake.transport());
  EXPECT_EQ(result.error, Error::Transport);
  EXPECT_EQ(result.message, "Server returned a partial response without a resume request");
  EXPECT_EQ(result.response.status, 206);
  EXPECT_EQ(fake.seen.size(), 1u);
}

TEST(HttpEngine, ATotalTimeoutThatPassesDuringARefusedResumeEndsTheRequest) {
  TempDir dir;
  const fs::path destination = dir / "pack.zip";
  write_file(destination, "part");
  write_file(resume_metadata_path(destination), resume_metadata("\"e1\"", std::nullopt));
  FakeTransport fake;
  Exchange refused{206, {{"Content-Range", "bytes 0-3/4"}}, {}, {}};
  fake.script.push_back(refused);
  Request r = memory_request();
  r.output_path = destination;
  r.total_timeout = 20;
  TaskSignals signals;
  Result result = perform(r, &signals, [&](const TransportRequest& request) {
    auto outcome = fake.transport()(request);
    // The first attempt takes longer than the whole request may.
    while (!request.deadline->total_expired()) {
      std::this_thread::yield();
    }
    return outcome;
  });
  EXPECT_EQ(result.error, Error::Timeout);
  EXPECT_EQ(result.message, "Request timed out");
  EXPECT_EQ(fake.seen.size(), 1u);
}

TEST(HttpEngine, A416ShowingTheFileCompleteSucceedsWithoutABody) {
  TempDir dir;
  const fs::path destination = dir / "pack.zip";
  write_file(destination, "0123456789");
  write_file(resume_metadata_path(destination), resume_metadata("\"e1\"", 10));
  FakeTransport fake;
  fake.script.push_back({416, {{"Content-Range", "bytes */10"}}, {"ignored"}, {}});
  TaskSignals signals;
  Request r = memory_request();
  r.output_path = destination;
  Result result = perform(r, &signals, fake.transport());
  EXPECT_EQ(result.error, Error::None) << result.message;
  EXPECT_EQ(result.response.status, 200);
  EXPECT_EQ(result.response.body, "");
  EXPECT_EQ(read_file(destination), "0123456789");
  EXPECT_FALSE(fs::exists(resume_metadata_path(destination)));
  EXPECT_EQ(signals.done.load(), 10u);
}

TEST(HttpEngine, AResponseWithoutAValidatorKeepsNoMetadata) {
  TempDir dir;
  const fs::path destination = dir / "pack.zip";
  write_file(resume_metadata_path(destination), "stale");
  FakeTransport fake;
  bool metadata_seen = true;
  Exchange exchange{200, {{"Content-Length", "3"}}, {"abc"}, {Error::Transport, "cut"}};
  exchange.before_data = [&] { metadata_seen = fs::exists(resume_metadata_path(destination)); };
  fake.script.push_back(exchange);
  TaskSignals signals;
  Request r = memory_request();
  r.output_path = destination;
  Result result = perform(r, &signals, fake.transport());
  EXPECT_EQ(result.error, Error::Transport);
  EXPECT_FALSE(metadata_seen);
  EXPECT_EQ(read_file(destination), "abc");
}

TEST(HttpEngine, DestinationFailuresAreFileErrors) {
  TempDir dir;
  FakeTransport fake;
  fake.script.push_back({200, {}, {"abc"}, {}});
  TaskSignals signals;
  Request r = memory_request();
  r.output_path = dir / "no-such-folder" / "pack.zip";
  Result result = perform(r, &signals, fake.transport());
  EXPECT_EQ(result.error, Error::Destination);
  EXPECT_EQ(result.message.rfind("Failed to open download destination: ", 0), 0u) << result.message;

  write_file(dir / "file", "x");
  r.output_path = dir / "file" / "below";
  Result planned = perform(r, &signals, fake.transport());
  EXPECT_EQ(planned.error, Error::Destination);
  EXPECT_EQ(planned.message.rfind("Failed to inspect download destination: ", 0), 0u) << planned.message;
}

TEST(HttpEngine, AResumedFileThatChangedMeanwhileIsRefused) {
  TempDir dir;
  const fs::path destination = dir / "pack.zip";
  write_file(destination, "part");
  write_file(resume_metadata_path(destination), resume_metadata("\"e1\"", std::nullopt));
  FakeTransport fake;
  fake.script.push_back({206, {{"Content-Range", "bytes 4-5/6"}}, {"ab"}, {}});
  TaskSignals signals;
  Request r = memory_request();
  r.output_path = destination;
  Result result = perform(r, &signals, [&](const TransportRequest& request) {
    write_file(destination, "changed!");
    return fake.transport()(request);
  });
  EXPECT_EQ(result.error, Error::Destination);
  EXPECT_EQ(result.message, "Download destination changed before resume");
}
