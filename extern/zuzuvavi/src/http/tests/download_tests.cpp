#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../download.hpp"
#include "testing/temp_dir.hpp"
#include "zuzuvavi/task.hpp"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using zuzuvavi::http::Header;
using zuzuvavi::http::Method;
using zuzuvavi::http::Request;
using zuzuvavi::http::Response;
using namespace zuzuvavi::http::detail;
using Kind = DownloadDecision::Kind;

namespace {

constexpr const char* kUrl = "https://example.test/file.bin";

Request download(const fs::path& destination, std::vector<Header> headers = {}) {
  Request r;
  r.url = kUrl;
  r.output_path = destination;
  r.headers = std::move(headers);
  return r;
}

std::string metadata(const std::string& url, const std::string& type, const std::string& value,
                     std::optional<uint64_t> size = std::nullopt, int version = 1) {
  nlohmann::json root = {{"encoding", "identity"},
                         {"url", url},
                         {"validator", {{"type", type}, {"value", value}}},
                         {"version", version}};
  if (size) {
    root["expectedSize"] = *size;
  }
  return root.dump(2) + "\n";
}

// A plan as prepare_download makes it for a resumable partial file.
DownloadPlan resumable(uint64_t existing, std::optional<uint64_t> expected = std::nullopt) {
  DownloadPlan plan;
  plan.destination = "/tmp/x";
  plan.metadata_path = "/tmp/x.zuzuvavi-resume.json";
  plan.url = kUrl;
  plan.validator_header = "ETag";
  plan.validator_value = "\"v1\"";
  plan.expected_size = expected;
  plan.existing_size = existing;
  plan.eligible = true;
  plan.can_resume = true;
  return plan;
}

Response response(int status, std::vector<Header> headers) { return Response{status, std::move(headers), ""}; }

}  // namespace

TEST(HttpDownloadHeaders, HelpersFollowTheTextRules) {
  std::vector<Header> headers = {{"content-LENGTH", " 42 \r\n"}, {"Accept-Encoding", " IDENTITY "},
                                 {"Accept-Encoding", "gzip"}};
  EXPECT_EQ(content_length(headers), 42u);
  EXPECT_TRUE(header_is(headers, "accept-encoding", "identity"));
  EXPECT_TRUE(header_is(headers, "ACCEPT-ENCODING", ""));
  EXPECT_FALSE(header_is(headers, "Accept-Encoding", "gzip"));  // only the first counts
  EXPECT_FALSE(header_is(headers, "Range", ""));
  EXPECT_EQ(header_value(headers, "Accept-Encoding"), " IDENTITY ");
  EXPECT_EQ(zuzuvavi::detail::headers::trim("\t a b \t\r\n"), "a b");

  EXPECT_EQ(parse_unsigned("18446744073709551615"), UINT64_MAX);
  EXPECT_FALSE(parse_unsigned("18446744073709551616"));
  EXPECT_FALSE(parse_unsigned("-1"));
  EXPECT_FALSE(parse_unsigned("1 2"));
  EXPECT_FALSE(parse_unsigned(""));

  EXPECT_TRUE(identity_encoded({}));
  EXPECT_TRUE(identity_encoded({{"Content-Encoding", " Identity"}}));
  EXPECT_FALSE(identity_encoded({{"Content-Encoding", ""}}));
  EXPECT_FALSE(identity_encoded({{"Content-Encoding", "gzip"}}));

  EXPECT_TRUE(strong_etag("\"a\""));
  EXPECT_TRUE(strong_etag(" \"\" "));
  EXPECT_FALSE(strong_etag("W/\"a\""));
  EXPECT_FALSE(strong_etag("\""));
}

TEST(HttpDownloadHeaders, ContentRangeForms) {
  struct Case {
    const char* text;
    bool valid;
    std::optional<uint64_t> first, last, complete;
  } cases[] = {
      {"bytes 500-999/1000", true, 500, 999, 1000},
      {" BYTES 0-0/*", true, 0, 0, std::nullopt},
      {"bytes */1000", true, std::nullopt, std::nullopt, 1000},
      {"bytes */*", true, std::nullopt, std::nullopt, std::nullopt},
      {"bytes 5-4/10", false, {}, {}, {}},
      {"bytes 5/10", false, {}, {}, {}},
      {"bytes /10", false, {}, {}, {}},
      {"bytes 1-2", false, {}, {}, {}},
      {"bytes=1-2/3", false, {}, {}, {}},
      {"items 1-2/3", false, {}, {}, {}},
      {"bytes 1-2/x", false, {}, {}, {}},
  };
  for (const auto& c : cases) {
    auto range = parse_content_range(c.text);
    ASSERT_EQ(range.has_value(), c.valid) << c.text;
    if (range) {
      EXPECT_EQ(range->first, c.first) << c.text;
      EXPECT_EQ(range->last, c.last) << c.text;
      EXPECT_EQ(range->complete_length, c.complete) << c.text;
    }
  }
}

TEST(HttpDownloadPlan, EligibilityFollowsTheRequest) {
  TempDir dir;
  struct Case {
    Method method;
    std::vector<Header> headers;
    bool eligible;
  } cases[] = {
      {Method::Get, {}, true},
      {Method::Get, {{"Accept-Encoding", " IDENTITY "}}, true},
      {Method::Get, {{"Accept-Encoding", "gzip"}}, false},
      {Method::Get, {{"Range", "bytes=0-"}}, false},
      {Method::Get, {{"if-range", "x"}}, false},
      {Method::Post, {}, false},
      {Method::Head, {}, false},
  };
  for (const auto& c : cases) {
    Request r = download(dir / "missing.bin", c.headers);
    r.method = c.method;
    DownloadPlan plan = prepare_download(r);
    EXPECT_EQ(plan.eligible, c.eligible);
    EXPECT_EQ(plan.existing_size, 0u);
    EXPECT_FALSE(plan.can_resume);
    EXPECT_EQ(plan.error, "");
    EXPECT_EQ(plan.metadata_path, dir / "missing.bin.zuzuvavi-resume.json");
  }
  Request in_memory;
  in_memory.url = kUrl;
  EXPECT_FALSE(prepare_download(in_memory).eligible);
}

TEST(HttpDownloadPlan, ADestinationThatCannotBeInspectedFails) {
  TempDir dir;
  write_file(dir / "file", "x");
  DownloadPlan plan = prepare_download(download(dir / "file" / "below"));
  EXPECT_EQ(plan.error.rfind("Failed to inspect download destination: ", 0), 0u) << plan.error;
}

TEST(HttpDownloadPlan, MetadataDecidesWhetherThePartialFileResumes) {
  TempDir dir;
  const fs::path destination = dir / "file.bin";
  const fs::path meta = resume_metadata_path(destination);
  write_file(destination, std::string(1200, 'x'));
  struct Case {
    std::string text;
    bool can_resume;
  } cases[] = {
      {metadata(kUrl, "etag", "\"abc\""), true},
      {metadata(kUrl, "last-modified", "Tue, 01 Jan 2030 00:00:00 GMT", 2000), true},
      {metadata(kUrl, "etag", "\"abc\"", 1000), false},  // smaller than the partial file
      {metadata(kUrl, "etag", "\"abc\"", 1200), true},
      {metadata("https://other.test/file.bin", "etag", "\"abc\""), false},
      {metadata(kUrl, "etag", "\"abc\"", std::nullopt, 2), false},
      {metadata(kUrl, "etag", "W/\"abc\""), false},
      {metadata(kUrl, "etag", ""), false},
      {metadata(kUrl, "crc", "1"), false},
      {"{not json", false},
      {"[]", false},
      {R"({"encoding":"gzip","url":"https://example.test/file.bin","validator":{"type":"etag","value":"\"a\""},"version":1})",
       false},
      {R"({"encoding":"identity","url":"https://example.test/file.bin","validator":{"type":"etag","value":"\"a\""},"version":"1"})",
       false},
  };
  for (const auto& c : cases) {
    write_file(meta, c.text);
    DownloadPlan plan = prepare_download(download(destination));
    EXPECT_EQ(plan.existing_size, 1200u);
    EXPECT_EQ(plan.can_resume, c.can_resume) << c.text;
  }
  fs::remove(meta);
  EXPECT_FALSE(prepare_download(download(destination)).can_resume);
}

TEST(HttpDownloadPlan, RequestHeadersAskForTheRest) {
  DownloadPlan plan = resumable(500);
  Request r = download("/tmp/x", {{"X-Mine", "1"}});
  auto headers = request_headers(r, plan, true);
  EXPECT_EQ(headers, (std::vector<Header>{{"X-Mine", "1"},
                                          {"Accept-Encoding", "identity"},
                                          {"Range", "bytes=500-"},
                                          {"If-Range", "\"v1\""}}));
  EXPECT_EQ(request_headers(r, plan, false),
            (std::vector<Header>{{"X-Mine", "1"}, {"Accept-Encoding", "identity"}}));
  Request own = download("/tmp/x", {{"accept-encoding", "identity"}});
  EXPECT_EQ(request_headers(own, plan, false), (std::vector<Header>{{"accept-encoding", "identity"}}));
  plan.eligible = false;
  EXPECT_EQ(request_headers(r, plan, true), (std::vector<Header>{{"X-Mine", "1"}}));
}

TEST(HttpDownloadDecision, AnswersToAResume) {
  struct Case {
    const char* name;
    DownloadPlan plan;
    Response answer;
    Kind kind;
    std::optional<uint64_t> size;
    const char* message;
  } cases[] = {
      {"206 continues", resumable(500),
       response(206, {{"Content-Range", "bytes 500-999/1000"}, {"Content-Length", "500"}, {"ETag", "\"v1\""}}),
       Kind::append, 1000, ""},
      {"206 with unknown length", resumable(500), response(206, {{"Content-Range", "bytes 500-999/*"}}), Kind::append,
       std::nullopt, ""},
      {"206 from the wrong offset", resumable(500),
       response(206, {{"Content-Range", "bytes 400-999/1000"}, {"Content-Length", "600"}}), Kind::reject,
       std::nullopt, "Server returned an invalid download resume range"},
      {"206 past the complete length", resumable(500), response(206, {{"Content-Range", "bytes 500-1000/1000"}}),
       Kind::reject, std::nullopt, "Server returned an invalid download resume range"},
      {"206 with another final size", resumable(500, 1200), response(206, {{"Content-Range", "bytes 500-999/1000"}}),
       Kind::reject, std::nullopt, "Server returned an invalid download resume range"},
      {"206 without a range", resumable(500), response(206, {}), Kind::reject, std::nullopt,
       "Server returned an invalid download resume range"},
      {"206 inconsistent length", resumable(500),
       response(206, {{"Content-Range", "bytes 500-999/1000"}, {"Content-Length", "499"}}), Kind::reject,
       std::nullopt, "Server returned an inconsistent download resume length"},
      {"206 empty length", resumable(500),
       response(206, {{"Content-Range", "bytes 500-999/1000"}, {"Content-Length", "0"}}), Kind::reject,
       std::nullopt, "Server returned an inconsistent download resume length"},
      {"206 changed validator", resumable(500),
       response(206, {{"Content-Range", "bytes 500-999/1000"}, {"ETag", " \"v2\" "}}), Kind::reject, std::nullopt,
       "Server changed the download validator during resume"},
      {"206 encoded", resumable(500),
       response(206, {{"Content-Range", "bytes 500-999/1000"}, {"Content-Encoding", "gzip"}}), Kind::reject,
       std::nullopt, "Server encoded a resumed response"},
      {"416 complete", resumable(1000), response(416, {{"Content-Range", "bytes */1000"}}), Kind::already_complete,
       1000, ""},
      {"416 longer file", resumable(1000), response(416, {{"Content-Range", "bytes */1200"}}), Kind::reject,
       std::nullopt, "Server rejected the download resume range"},
      {"416 expected size differs", resumable(1000, 1200), response(416, {{"Content-Range", "bytes */1000"}}),
       Kind::reject, std::nullopt, "Server rejected the download resume range"},
      {"416 without range", resumable(1000), response(416, {}), Kind::reject, std::nullopt,
       "Server rejected the download resume range"},
      {"416 changed validator", resumable(1000),
       response(416, {{"Content-Range", "bytes */1000"}, {"ETag", "\"v9\""}}), Kind::reject, std::nullopt,
       "Server changed the download validator during resume"},
      {"200 ignores the range", resumable(500), response(200, {{"Content-Length", "1000"}}), Kind::write_fresh, 1000,
       ""},
      {"404 keeps the partial file", resumable(500), response(404, {}), Kind::keep_partial, std::nullopt,
       "Download resume failed with HTTP status 404"},
      {"503 keeps the partial file", resumable(500), response(503, {{"Content-Length", "30"}}), Kind::keep_partial,
       std::nullopt, "Download resume failed with HTTP status 503"},
      {"204 keeps the partial file", resumable(500), response(204, {}), Kind::keep_partial, std::nullopt,
       "Download resume failed with HTTP status 204"},
  };
  for (const auto& c : cases) {
    DownloadDecision decision = evaluate_download_response(c.plan, c.answer, true);
    EXPECT_EQ(decision.kind, c.kind) << c.name;
    EXPECT_EQ(decision.size, c.size) << c.name;
    EXPECT_EQ(decision.message, c.message) << c.name;
  }
}

TEST(HttpDownloadDecision, AnswersWithoutAResume) {
  DownloadPlan plan = resumable(500);
  auto partial = response(206, {{"Content-Range", "bytes 0-9/10"}});
  EXPECT_EQ(evaluate_download_response(plan, partial, false).message,
            "Server returned a partial response without a resume request");
  EXPECT_EQ(evaluate_download_response(plan, response(200, {{"Content-Length", "7"}}), false).size, 7u);

  DownloadPlan foreign = plan;
  foreign.eligible = false;
  foreign.can_resume = false;
  EXPECT_EQ(evaluate_download_response(foreign, partial, true).kind, Kind::write_fresh);

  DownloadPlan memory;
  EXPECT_EQ(evaluate_download_response(memory, response(200, {}), true).kind, Kind::not_download);
}

TEST(HttpDownloadProgress, StartsFromThePartialFileWhenAppending) {
  zuzuvavi::detail::TaskSignals signals;
  DownloadPlan plan = resumable(500);
  set_download_progress(signals, plan, DownloadDecision{Kind::append, 1000, ""});
  EXPECT_EQ(signals.done.load(), 500u);
  EXPECT_EQ(signals.total.load(), 1000u);
  EXPECT_TRUE(signals.total_known.load());
  set_download_progress(signals, plan, DownloadDecision{Kind::write_fresh, std::nullopt, ""});
  EXPECT_EQ(signals.done.load(), 0u);
  EXPECT_FALSE(signals.total_known.load());
}

TEST(HttpDownloadMetadata, WrittenAtomicallyAndReadBack) {
  TempDir dir;
  const fs::path destination = dir / "pack.zip";
  write_file(destination, std::string(5, 'z'));
  DownloadPlan plan = prepare_download(download(destination));
  std::string error;
  ASSERT_TRUE(write_metadata(plan, "ETag", "\"a\"", 10, error)) << error;
  EXPECT_FALSE(fs::exists(dir / "pack.zip.zuzuvavi-resume.json.tmp"));
  EXPECT_EQ(read_file(plan.metadata_path), R"({
  "encoding": "identity",
  "expectedSize": 10,
  "url": "https://example.test/file.bin",
  "validator": {
    "type": "etag",
    "value": "\"a\""
  },
  "version": 1
}
)");
  DownloadPlan again = prepare_download(download(destination));
  EXPECT_TRUE(again.can_resume);
  EXPECT_EQ(again.validator_header, "ETag");
  EXPECT_EQ(again.validator_value, "\"a\"");
  EXPECT_EQ(again.expected_size, 10u);

  ASSERT_TRUE(write_metadata(plan, "Last-Modified", "yesterday", std::nullopt, error));
  auto root = nlohmann::json::parse(read_file(plan.metadata_path));
  EXPECT_EQ(root["validator"]["type"], "last-modified");
  EXPECT_FALSE(root.contains("expectedSize"));

  ASSERT_TRUE(remove_metadata(plan, error));
  EXPECT_FALSE(fs::exists(plan.metadata_path));
  EXPECT_TRUE(remove_metadata(plan, error));
}

TEST(HttpDownloadMetadata, FailuresNameTheirStep) {
  TempDir dir;
  DownloadPlan plan;
  plan.url = kUrl;
  plan.metadata_path = dir / "missing-folder" / "x.zuzuvavi-resume.json";
  std::string error;
  EXPECT_FALSE(write_metadata(plan, "ETag", "\"a\"", std::nullopt, error));
  EXPECT_EQ(error.rfind("Failed to create download resume metadata: ", 0), 0u) << error;

  plan.metadata_path = dir / "folder";
  fs::create_directories(plan.metadata_path / "inside");
  EXPECT_FALSE(write_metadata(plan, "ETag", "\"a\"", std::nullopt, error));
  EXPECT_EQ(error.rfind("Failed to install download resume metadata: ", 0), 0u) << error;
  EXPECT_FALSE(fs::exists(dir / "folder.tmp"));
  EXPECT_FALSE(remove_metadata(plan, error));
  EXPECT_EQ(error.rfind("Failed to remove download resume metadata: ", 0), 0u) << error;
}

TEST(HttpDownloadMetadata, ValidatorPrefersAStrongETag) {
  EXPECT_EQ(response_validator(response(200, {{"ETag", " \"abc\" "}, {"Last-Modified", "x"}})),
            (std::pair<std::string, std::string>{"ETag", "\"abc\""}));
  EXPECT_EQ(response_validator(response(200, {{"ETag", "W/\"abc\""}, {"Last-Modified", " Mon "}})),
            (std::pair<std::string, std::string>{"Last-Modified", "Mon"}));
  EXPECT_EQ(response_validator(response(200, {})), (std::pair<std::string, std::string>{}));
}
