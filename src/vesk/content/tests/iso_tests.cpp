#include <xxhash.h>

#include <fstream>

#include "content_test_support.hpp"
#include "testing/disc_image.hpp"
#include "vesk/content/iso.hpp"

using namespace content_test;
using namespace testing_support;
using vesk::iso::DiscInfo;
using vesk::iso::ValidationError;

namespace {

std::string hex_digest(const std::string& bytes) {
  XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(h.high64),
                static_cast<unsigned long long>(h.low64));
  return text;
}

class Iso : public ContentTest {
 protected:
  std::string image(const std::string& name, const std::string& bytes) {
    write_file(m_dir / name, bytes);
    return (m_dir / name).string();
  }
  // A digest file with the given rows; every other row has none.
  void digests(const std::vector<std::tuple<std::string, int, int, std::string>>& rows) {
    std::string json = R"({"discs": [)";
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& [id, disc, version, hex] = rows[i];
      json += (i ? "," : "") + std::string(R"({"gameId": ")") + id + R"(", "discNumber": )" + std::to_string(disc) +
              R"(, "discVersion": )" + std::to_string(version) + R"(, "xxh3_128": ")" + hex + R"("})";
    }
    json += "]}";
    write_file(m_dir / "digests.json", json);
    vesk::iso::load_reference_digests(m_dir / "digests.json");
  }
  void TearDown() override {
    vesk::iso::load_reference_digests(m_dir / "none.json");
    ContentTest::TearDown();
  }
};

}  // namespace

TEST_F(Iso, StatusTableOverGeneratedHeaders) {
  struct Case {
    const char* name;
    std::string bytes;
    ValidationError result;
    uint32_t platform;
    uint8_t region;
  } cases[] = {
      {"KQ4E77", tiny_vantor_image().build(), ValidationError::Valid, 1, 0},
      {"KQ4J77", tiny_vantor_image().game_id("KQ4J77").build(), ValidationError::Valid, 1, 2},
      {"KQ4P77", tiny_vantor_image().game_id("KQ4P77").build(), ValidationError::Valid, 1, 1},
      {"VM8E77 v0", plimm_image("VM8E77", 0, 0, 0x80000), ValidationError::Valid, 2, 0},
      {"VM8E77 v2", plimm_image("VM8E77", 0, 2, 0x80000), ValidationError::Valid, 2, 0},
      {"VM8J77", plimm_image("VM8J77", 0, 0, 0x80000), ValidationError::Valid, 2, 2},
      {"VM8P77", plimm_image("VM8P77", 0, 0, 0x80000), ValidationError::Valid, 2, 1},
      {"VM8E77 v1", plimm_image("VM8E77", 0, 1, 0x80000), ValidationError::UnsupportedVersion, 2, 0},
      {"KQ4E77 disc 2", tiny_vantor_image().disc_number(1).build(), ValidationError::UnsupportedVersion, 1, 0},
      {"VM8K77", plimm_image("VM8K77", 0, 0, 0x80000), ValidationError::UnsupportedVersion, 2, 3},
      {"other", tiny_vantor_image().game_id("ZZZE01").build(), ValidationError::UnsupportedGame, 1, 0},
      {"no magic", raw_header_image("ABCP01", 0x1000), ValidationError::InvalidDisc, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiscInfo info;
    EXPECT_EQ(vesk::iso::inspect(image("disc", c.bytes).c_str(), info), c.result);
    EXPECT_EQ(info.platform, c.platform);
    EXPECT_EQ(info.region, c.region);
    EXPECT_EQ(info.gameId, c.bytes.substr(0, 6));
    EXPECT_EQ(info.discVersion, static_cast<uint8_t>(c.bytes[7]));
  }
}

TEST_F(Iso, UnreadablePathsLeaveTheInfoAlone) {
  DiscInfo info;
  info.gameId = "before";
  EXPECT_EQ(vesk::iso::inspect((m_dir / "missing").c_str(), info), ValidationError::ReadError);
  zuzuvavi::disc::Progress progress;
  EXPECT_EQ(vesk::iso::validate(nullptr, progress, info), ValidationError::ReadError);
  EXPECT_EQ(vesk::iso::inspect(nullptr, info), ValidationError::ReadError);
  EXPECT_EQ(info.gameId, "before");
}

TEST_F(Iso, IsPalOnlyForAcceptedEuropeanDiscs) {
  EXPECT_TRUE(vesk::iso::isPal(image("eu", tiny_vantor_image().game_id("KQ4P77").build()).c_str()));
  EXPECT_FALSE(vesk::iso::isPal(image("na", tiny_vantor_image().build()).c_str()));
  EXPECT_FALSE(vesk::iso::isPal(image("raw", raw_header_image("ABCP01", 0x1000)).c_str()));
  EXPECT_FALSE(vesk::iso::isPal((m_dir / "missing").c_str()));
}

TEST_F(Iso, ValidateComparesWithTheReferenceDigest) {
  std::string bytes = tiny_vantor_image().game_id("KQ4P77").padding(1u << 20).build();
  std::string path = image("eu.iso", bytes);
  digests({{"KQ4P77", 0, 0, hex_digest(bytes)}});
  zuzuvavi::disc::Progress progress;
  DiscInfo info;
  EXPECT_EQ(vesk::iso::validate(path.c_str(), progress, info), ValidationError::Valid);
  EXPECT_EQ(info.region, 1);
  EXPECT_EQ(progress.processedBytes.load(), bytes.size());

  digests({{"KQ4P77", 0, 0, hex_digest(bytes + "x")}});
  EXPECT_EQ(vesk::iso::validate(path.c_str(), progress, info), ValidationError::HashMismatch);
}

// With no reference digest the outcome is never "verified" and never "hash mismatch".
TEST_F(Iso, NoReferenceDigestEndsUnknown) {
  std::string path = image("na.iso", tiny_vantor_image().build());
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"zero digest", R"({"discs": [{"gameId": "KQ4E77", "discNumber": 0, "discVersion": 0, "xxh3_128": "00000000000000000000000000000000"}]})"},
      {"garbled digest", R"({"discs": [{"gameId": "KQ4E77", "discNumber": 0, "discVersion": 0, "xxh3_128": "xyz"}]})"},
      {"garbled file", "{ not json"},
      {"missing file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_recorder().clear();
    std::filesystem::path file = m_dir / "d.json";
    std::filesystem::remove(file);
    if (!c.file.empty()) {
      write_file(file, c.file);
    }
    EXPECT_EQ(vesk::iso::load_reference_digests(file), 0u);
    zuzuvavi::disc::Progress progress;
    DiscInfo info;
    ValidationError result = vesk::iso::validate(path.c_str(), progress, info);
    EXPECT_EQ(result, ValidationError::ValidationFailed);
    EXPECT_TRUE(log_recorder().contains("no reference digest"));
    EXPECT_EQ(info.gameId, "KQ4E77");
  }
}

TEST_F(Iso, ValidateReportsTruncationAndCancel) {
  std::string bytes = tiny_vantor_image().build();
  digests({{"KQ4E77", 0, 0, hex_digest(bytes)}});
  zuzuvavi::disc::Progress progress;
  DiscInfo info;
  EXPECT_EQ(vesk::iso::validate(image("cut", bytes.substr(0, bytes.size() - 16)).c_str(), progress, info),
            ValidationError::ReadError);
  EXPECT_TRUE(log_recorder().contains("Disc image ended before its reported logical size"));
  progress.cancelRequested = true;
  DiscInfo untouched;
  EXPECT_EQ(vesk::iso::validate(image("ok", bytes).c_str(), progress, untouched), ValidationError::Canceled);
  EXPECT_TRUE(untouched.gameId.empty());
}

TEST_F(Iso, TheShippedDigestFileParses) {
  std::filesystem::path shipped = std::filesystem::path(VELLUMIRE_SOURCE_DIR) / "res" / "accepted_discs.json";
  log_recorder().clear();
  vesk::iso::load_reference_digests(shipped);
  EXPECT_FALSE(log_recorder().contains("unreadable"));
  EXPECT_FALSE(log_recorder().contains("not found"));
  EXPECT_EQ(vesk::iso::catalog().accepted.size(), 7u);
  EXPECT_EQ(vesk::iso::catalog().recognized.size(), 1u);
}

TEST_F(Iso, VerificationStateLogLines) {
  vesk::iso::log_verification_state("", vesk::DiscVerificationState::Verified);
  EXPECT_TRUE(log_recorder().contains("Disc verification status: verified (path: <none>)"));
  vesk::iso::log_verification_state("/games/disc.iso", vesk::DiscVerificationState::HashMismatch);
  EXPECT_TRUE(log_recorder().contains("Disc verification status: hash mismatch (path: /games/disc.iso)"));
  EXPECT_EQ(vesk::iso::verification_state_text(static_cast<vesk::DiscVerificationState>(9)), "unknown");
}

TEST_F(Iso, ValidationErrorMapping) {
  using S = zuzuvavi::disc::Status;
  using vesk::iso::detail::validation_error;
  EXPECT_EQ(validation_error(S::Accepted), ValidationError::Valid);
  EXPECT_EQ(validation_error(S::IoError), ValidationError::ReadError);
  EXPECT_EQ(validation_error(S::NotADisc), ValidationError::InvalidDisc);
  EXPECT_EQ(validation_error(S::UnknownGame), ValidationError::UnsupportedGame);
  EXPECT_EQ(validation_error(S::UnsupportedDisc), ValidationError::UnsupportedVersion);
  EXPECT_EQ(validation_error(S::Canceled), ValidationError::Canceled);
  EXPECT_EQ(validation_error(S::HashMismatch), ValidationError::HashMismatch);
  EXPECT_EQ(validation_error(S::InternalError), ValidationError::ValidationFailed);
  EXPECT_EQ(validation_error(S::NoReferenceDigest), ValidationError::ValidationFailed);
  EXPECT_EQ(validation_error(static_cast<S>(42)), ValidationError::ValidationFailed);
  EXPECT_EQ(vesk::iso::detail::region_of("KQ"), 0);
}
