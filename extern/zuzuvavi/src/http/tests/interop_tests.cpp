// The client against an independent peer: Debian's python3-aiohttp over TLS from a throwaway authority.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../download.hpp"
#include "../engine.hpp"
#include "testing/peer_process.hpp"
#include "testing/temp_dir.hpp"
#include "testing/throwaway_ca.hpp"
#include "testing/wait.hpp"
#include "zuzuvavi/http.hpp"

using namespace std::chrono_literals;
using testing_support::PeerProcess;
using testing_support::TempDir;
using testing_support::ThrowawayCa;
using testing_support::wait_until;
using zuzuvavi::http::Error;
using zuzuvavi::http::Request;
using zuzuvavi::http::Result;
namespace fs = std::filesystem;

namespace {

constexpr size_t kFileSize = 1 << 20;
constexpr size_t kCut = 294912;

// The peer's file: byte i is (7i + i/251) mod 256.
std::string peer_file(size_t size = kFileSize) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<char>((i * 7 + i / 251) % 256);
  }
  return data;
}

std::string peer_text() {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += "Ashveil interop text. ";
  }
  return text;
}

class InteropHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ca = std::make_unique<ThrowawayCa>(m_dir.path());
    zuzuvavi::http::detail::set_ca_bundle_for_testing(m_ca->ca_file);
    m_peer = std::make_unique<PeerProcess>(std::vector<std::string>{
        testing_support::kSystemPython, VEL_HTTP_PEER_SCRIPT, m_ca->cert_file.string(), m_ca->key_file.string()});
    auto port = m_peer->wait_for("listening ");
    ASSERT_TRUE(port) << "the HTTP peer did not start";
    m_base = "https://127.0.0.1:" + *port;
  }
  void TearDown() override {
    m_peer.reset();
    zuzuvavi::http::detail::set_ca_bundle_for_testing({});
  }

  Request request(const std::string& path, const fs::path& output = {}) {
    Request r;
    r.url = m_base + path;
    r.output_path = output;
    r.connect_timeout = 5000;
    r.idle_timeout = 5000;
    return r;
  }

  static Result run(Request r) {
    auto task = zuzuvavi::http::start(std::move(r));
    if (!wait_until([&] { return task.ready(); }, 10000ms)) {
      ADD_FAILURE() << "request did not finish";
      return {};
    }
    return *task.try_take();
  }

  // "RANGE IF-RANGE" of the peer's next logged request for `path`.
  std::string peer_request(const std::string& path) {
    return m_peer->wait_for("request GET " + path + " ").value_or("no request logged");
  }

  TempDir m_dir;
  std::unique_ptr<ThrowawayCa> m_ca;
  std::unique_ptr<PeerProcess> m_peer;
  std::string m_base;
};

}  // namespace

TEST_F(InteropHttp, DecodesContentCodingsAndChunks) {
  for (const char* path : {"/gzip", "/deflate", "/chunked"}) {
    Result result = run(request(path));
    EXPECT_EQ(result.error, Error::None) << path << ": " << result.message;
    EXPECT_EQ(result.response.status, 200) << path;
    EXPECT_TRUE(result.response.body == peer_text()) << path << " gave " << result.response.body.size() << " bytes";
  }
}

TEST_F(InteropHttp, FollowsRedirectsAndRefusesPlainHttp) {
  for (const char* path : {"/hop/3", "/hop307/2"}) {
    Result result = run(request(path));
    EXPECT_EQ(result.error, Error::None) << path << ": " << result.message;
    EXPECT_EQ(result.response.body, "hello from the peer") << path;
  }
  Result refused = run(request("/to-http"));
  EXPECT_EQ(refused.error, Error::UnsupportedScheme);
  EXPECT_EQ(refused.message, "Refused a redirect from https:// to http://");
  EXPECT_EQ(refused.response.body, "");
}

TEST_F(InteropHttp, ARefusedRedirectWritesNothing) {
  const fs::path target = m_dir / "download.bin";
  Result result = run(request("/to-http", target));
  EXPECT_EQ(result.error, Error::UnsupportedScheme) << result.message;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(zuzuvavi::http::detail::resume_metadata_path(target)));
}

// A download cut part-way resumes where it stopped, with whichever validator the server gave.
TEST_F(InteropHttp, CutDownloadsResumeWithEachValidator) {
  struct Case {
    const char* validator;
    std::string resume_request;  // the Range and If-Range the second request carries
  } cases[] = {
      {"etag", "bytes=294912- \"v1-interop\""},
      {"modified", "bytes=294912- Wed, 16 Dec 2026 10:00:00 GMT"},
      // A weak tag cannot guard a range: the download starts again from the start.
      {"weak", "- -"},
  };
  for (const auto& c : cases) {
    const std::string path = std::string("/file/") + c.validator + "/resume";
    const fs::path target = m_dir / (std::string(c.validator) + ".bin");
    Result cut = run(request(path, target));
    EXPECT_NE(cut.error, Error::None) << c.validator;
    EXPECT_EQ(fs::file_size(target), kCut) << c.validator;
    EXPECT_EQ(peer_request(path), "- -") << c.validator;

    Result resumed = run(request(path, target));
    EXPECT_EQ(resumed.error, Error::None) << c.validator << ": " << resumed.message;
    EXPECT_EQ(peer_request(path), c.resume_request) << c.validator;
    EXPECT_TRUE(testing_support::read_file(target) == peer_file()) << c.validator;
    EXPECT_FALSE(fs::exists(zuzuvavi::http::detail::resume_metadata_path(target))) << c.validator;
  }
}

TEST_F(InteropHttp, AnErrorOnResumeKeepsThePartialFileAndItsRecord) {
  const std::string path = "/file/etag/503";
  const fs::path target = m_dir / "kept.bin";
  const fs::path record = zuzuvavi::http::detail::resume_metadata_path(target);
  run(request(path, target));
  ASSERT_EQ(fs::file_size(target), kCut);
  const std::string record_text = testing_support::read_file(record);

  Result refused = run(request(path, target));
  EXPECT_EQ(refused.error, Error::Transport);
  EXPECT_EQ(refused.message, "Download resume failed with HTTP status 503");
  EXPECT_EQ(refused.response.status, 503);
  EXPECT_TRUE(testing_support::read_file(target) == peer_file(kCut));
  EXPECT_EQ(testing_support::read_file(record), record_text);

  // The next attempt still resumes from the kept bytes.
  Result resumed = run(request(path, target));
  EXPECT_EQ(resumed.error, Error::None) << resumed.message;
  EXPECT_TRUE(testing_support::read_file(target) == peer_file());
}

TEST_F(InteropHttp, ARangeTheServerIgnoresRestartsTheFile) {
  const std::string path = "/file/etag/ignore";
  const fs::path target = m_dir / "restart.bin";
  run(request(path, target));
  ASSERT_EQ(fs::file_size(target), kCut);
  Result whole = run(request(path, target));
  EXPECT_EQ(whole.error, Error::None) << whole.message;
  EXPECT_EQ(whole.response.status, 200);
  EXPECT_TRUE(testing_support::read_file(target) == peer_file());
  EXPECT_FALSE(fs::exists(zuzuvavi::http::detail::resume_metadata_path(target)));
}
