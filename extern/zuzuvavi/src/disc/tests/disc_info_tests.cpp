#include <gtest/gtest.h>
#include <xxhash.h>

#include <array>
#include <cstring>

#include "testing/disc_image.hpp"
#include "testing/temp_dir.hpp"
#include "zuzuvavi/disc.hpp"
#include "zuzuvavi/nod.h"

using namespace testing_support;
namespace disc = zuzuvavi::disc;
using disc::Status;

namespace {

disc::Digest digest_of(const std::string& bytes) {
  XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
  return {h.low64, h.high64};
}

constexpr std::array<std::string_view, 1> kRecognized{"VM8K77"};

struct TestCatalog {
  std::array<disc::AcceptedDisc, 4> rows{{
      {"KQ4E77", 0, 0, {}},
      {"KQ4P77", 0, 0, {}},
      {"VM8E77", 0, 0, {}},
      {"VM8E77", 0, 2, {}},
  }};
  disc::Catalog catalog() const { return {rows, kRecognized}; }
};

std::string write_image(TempDir& dir, const std::string& name, const std::string& bytes) {
  write_file(dir / name, bytes);
  return (dir / name).string();
}

}  // namespace

TEST(DiscInspect, StatusesFromHeaders) {
  TempDir dir;
  TestCatalog tc;
  struct Case {
    const char* name;
    std::string bytes;
    Status status;
    std::optional<size_t> row;
    disc::Platform platform;
  } cases[] = {
      {"vantor na", tiny_vantor_image().build(), Status::Accepted, 0, disc::Platform::Vantor},
      {"vantor eu", tiny_vantor_image().game_id("KQ4P77").build(), Status::Accepted, 1, disc::Platform::Vantor},
      {"plimm v0", plimm_image("VM8E77", 0, 0, 0x80000), Status::Accepted, 2, disc::Platform::Plimm},
      {"plimm v2", plimm_image("VM8E77", 0, 2, 0x80000), Status::Accepted, 3, disc::Platform::Plimm},
      {"plimm v1", plimm_image("VM8E77", 0, 1, 0x80000), Status::UnsupportedDisc, {}, disc::Platform::Plimm},
      {"second disc", tiny_vantor_image().disc_number(1).build(), Status::UnsupportedDisc, {}, disc::Platform::Vantor},
      {"korean", plimm_image("VM8K77", 0, 0, 0x80000), Status::UnsupportedDisc, {}, disc::Platform::Plimm},
      {"other game", tiny_vantor_image().game_id("ZZZE01").build(), Status::UnknownGame, {}, disc::Platform::Vantor},
      {"no magic", raw_header_image("ABCDEF", 0x1000), Status::NotADisc, {}, disc::Platform::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = write_image(dir, "image", c.bytes);
    disc::Result r = disc::inspect(path, tc.catalog());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.acceptedIndex, c.row);
    EXPECT_EQ(r.metadata.platform, c.platform);
    EXPECT_EQ(r.metadata.gameId, c.bytes.substr(0, 6));
    EXPECT_EQ(r.metadata.discNumber, static_cast<uint8_t>(c.bytes[6]));
    EXPECT_EQ(r.metadata.discVersion, static_cast<uint8_t>(c.bytes[7]));
    EXPECT_EQ(r.metadata.size, c.bytes.size());
  }
  disc::Result none = disc::inspect(write_image(dir, "x", raw_header_image("ABCDEF", 0x1000)), tc.catalog());
  EXPECT_EQ(none.message, "Disc header contains no recognized platform magic");
  EXPECT_EQ(disc::inspect(write_image(dir, "t", tiny_vantor_image().title("Hello").build()), tc.catalog())
                .metadata.title,
            "Hello");
}

TEST(DiscInspect, UnreadableAndRefusedFiles) {
  TempDir dir;
  TestCatalog tc;
  disc::Result missing = disc::inspect((dir / "missing.iso").string(), tc.catalog());
  EXPECT_EQ(missing.status, Status::IoError);
  EXPECT_FALSE(missing.message.empty());
  EXPECT_TRUE(missing.metadata.gameId.empty());
  EXPECT_EQ(disc::inspect("", tc.catalog()).message, "Location is empty");

  std::string compressed = tiny_vantor_image().build();
  compressed.replace(0, 4, "WBFS");
  disc::Result refused = disc::inspect(write_image(dir, "c.wbfs", compressed), tc.catalog());
  EXPECT_EQ(refused.status, Status::NotADisc);
  EXPECT_EQ(refused.message.rfind("Unsupported image format", 0), 0u) << refused.message;
  EXPECT_TRUE(refused.metadata.gameId.empty());
}

TEST(DiscInspect, HeaderDetails) {
  TempDir dir;
  TestCatalog tc;
  // Both magic words: a Vantor disc.
  std::string both = tiny_vantor_image().build();
  put_be32(both, 0x18, 0x5D1C9EA3);
  EXPECT_EQ(disc::inspect(write_image(dir, "b", both), tc.catalog()).metadata.platform, disc::Platform::Vantor);
  // An id with NUL bytes keeps its six bytes.
  std::string nuls = raw_header_image(std::string("AB\0\0\0\0", 6), 0x1000);
  disc::Result r = disc::inspect(write_image(dir, "n", nuls), tc.catalog());
  EXPECT_EQ(r.metadata.gameId.size(), 6u);
  EXPECT_EQ(r.metadata.gameId, std::string("AB\0\0\0\0", 6));
}

TEST(DiscVerify, DigestDecidesAcceptedMismatchOrNoReference) {
  TempDir dir;
  TestCatalog tc;
  std::string image = tiny_vantor_image().padding(3u << 20).build();  // a few reads of 1 MiB
  std::string path = write_image(dir, "disc.iso", image);
  tc.rows[0].digest = digest_of(image);
  disc::Progress progress;
  disc::Result ok = disc::verify(path, tc.catalog(), &progress);
  EXPECT_EQ(ok.status, Status::Accepted);
  EXPECT_EQ(ok.acceptedIndex, 0u);
  EXPECT_TRUE(ok.message.empty());
  EXPECT_EQ(progress.totalBytes.load(), image.size());
  EXPECT_EQ(progress.processedBytes.load(), image.size());

  tc.rows[0].digest.low64 ^= 1;
  disc::Result bad = disc::verify(path, tc.catalog(), nullptr);
  EXPECT_EQ(bad.status, Status::HashMismatch);
  EXPECT_EQ(bad.metadata.gameId, "KQ4E77");
  EXPECT_TRUE(bad.message.empty());

  tc.rows[0].digest = {};
  disc::Result none = disc::verify(path, tc.catalog(), nullptr);
  EXPECT_EQ(none.status, Status::NoReferenceDigest);
  EXPECT_NE(none.message.find("No reference digest"), std::string::npos);

  // A disc the catalog does not accept is never hashed.
  disc::Progress other;
  EXPECT_EQ(disc::verify(write_image(dir, "p1", plimm_image("VM8E77", 0, 1, 0x80000)), tc.catalog(), &other).status,
            Status::UnsupportedDisc);
  EXPECT_EQ(other.totalBytes.load(), 0u);
}

TEST(DiscVerify, PlimmImagesHashTheirRawImage) {
  TempDir dir;
  TestCatalog tc;
  std::string image = plimm_image("VM8E77", 0, 2, 0x180000);
  tc.rows[3].digest = digest_of(image);
  EXPECT_EQ(disc::verify(write_image(dir, "p.iso", image), tc.catalog(), nullptr).status, Status::Accepted);
}

TEST(DiscVerify, TruncatedImagesEndBeforeTheirLogicalSize) {
  TempDir dir;
  TestCatalog tc;
  std::string vantor = tiny_vantor_image().build();
  std::string plimm = plimm_image("VM8E77", 0, 0, 0x180000);
  tc.rows[0].digest = digest_of(vantor);
  tc.rows[2].digest = digest_of(plimm);
  for (const std::string& full : {vantor, plimm}) {
    std::string path = write_image(dir, "cut.iso", full.substr(0, full.size() - 0x200));
    disc::Progress progress;
    disc::Result r = disc::verify(path, tc.catalog(), &progress);
    EXPECT_EQ(r.status, Status::IoError);
    EXPECT_EQ(r.message, "Disc image ended before its reported logical size");
    EXPECT_EQ(r.metadata.size, full.size());
    EXPECT_EQ(progress.processedBytes.load(), full.size() - 0x200);
  }
}

TEST(DiscVerify, CancelBeforeStartLeavesEverythingEmpty) {
  TempDir dir;
  TestCatalog tc;
  disc::Progress progress;
  progress.processedBytes = 5;
  progress.totalBytes = 5;
  progress.cancelRequested = true;
  disc::Result r = disc::verify(write_image(dir, "d", tiny_vantor_image().build()), tc.catalog(), &progress);
  EXPECT_EQ(r.status, Status::Canceled);
  EXPECT_TRUE(r.metadata.gameId.empty());
  EXPECT_FALSE(r.acceptedIndex);
  EXPECT_TRUE(r.message.empty());
  EXPECT_EQ(progress.processedBytes.load(), 0u);
  EXPECT_EQ(progress.totalBytes.load(), 0u);
}

// A reader that stands in for ours: wraps the real one and can cancel, fail or over-deliver on a read.
namespace {
enum class ReadMode { cancel_after_first, fail, oversized };
ReadMode g_mode;
disc::Progress* g_progress;
int g_reads;

int64_t scripted_read(NodHandle* handle, void* out, size_t length) {
  ++g_reads;
  switch (g_mode) {
    case ReadMode::cancel_after_first:
      g_progress->cancelRequested = true;
      return nod_read(handle, out, length);
    case ReadMode::fail:
      return -1;
    case ReadMode::oversized:
      return static_cast<int64_t>(length) + 1;
  }
  return -1;
}
const char* scripted_error() { return g_mode == ReadMode::fail ? "scripted failure" : nullptr; }
}  // namespace

TEST(DiscVerify, ReaderOutcomesDuringHashing) {
  TempDir dir;
  TestCatalog tc;
  std::string path = write_image(dir, "d", tiny_vantor_image().padding(2u << 20).build());
  disc::detail::NodApi api = disc::detail::default_nod_api();
  api.read = scripted_read;
  api.error_message = scripted_error;
  struct Case {
    ReadMode mode;
    Status status;
    const char* message;
  } cases[] = {
      {ReadMode::cancel_after_first, Status::Canceled, ""},
      {ReadMode::fail, Status::IoError, "scripted failure"},
      {ReadMode::oversized, Status::InternalError, "Disc backend returned an oversized read"},
  };
  for (const auto& c : cases) {
    g_mode = c.mode;
    g_reads = 0;
    disc::Progress progress;
    g_progress = &progress;
    auto opened = zuzuvavi::io::open(path, zuzuvavi::io::File::Mode::read);
    disc::Result r = disc::detail::verify_file(std::move(opened.file), tc.catalog(), api, &progress);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.metadata.gameId, "KQ4E77");
    EXPECT_EQ(r.acceptedIndex, 0u);
    EXPECT_EQ(g_reads, 1);
  }
}

namespace {
int g_closes;
int64_t g_zeroRead;
int32_t probing_open(const NodDiscStream* stream, const NodDiscOptions*, NodHandle** out) {
  char byte = 'x';
  g_zeroRead = stream->read_at(stream->user_data, 0, &byte, 0);
  stream->close(stream->user_data);
  ++g_closes;
  *out = nullptr;
  return 2;
}
}  // namespace

TEST(DiscInspect, StreamOwnershipAndZeroLengthReads) {
  TempDir dir;
  TestCatalog tc;
  disc::detail::NodApi api = disc::detail::default_nod_api();
  api.open_stream = probing_open;
  api.error_message = [] { return static_cast<const char*>(nullptr); };
  g_closes = 0;
  g_zeroRead = -5;
  std::FILE* raw = std::fopen(write_image(dir, "d", "data").c_str(), "rb");
  disc::Result r = disc::detail::inspect_stream(raw, tc.catalog(), api);
  EXPECT_EQ(r.status, Status::NotADisc);
  EXPECT_EQ(r.message, "Failed to open disc image");
  EXPECT_EQ(g_zeroRead, 0);
  EXPECT_EQ(g_closes, 1);
  EXPECT_EQ(disc::detail::inspect_stream(nullptr, tc.catalog(), api).message, "Disc stream is null");
  EXPECT_EQ(disc::detail::status_from_nod_result(1), Status::IoError);
  EXPECT_EQ(disc::detail::status_from_nod_result(2), Status::NotADisc);
  EXPECT_EQ(disc::detail::status_from_nod_result(5), Status::InternalError);
}
