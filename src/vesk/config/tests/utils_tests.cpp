#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vesk/config/utils.hpp"

using namespace vesk::utils;

namespace {
std::vector<uint8_t> utils_bytes_of(std::string_view text) { return {text.begin(), text.end()}; }
}  // namespace

TEST(Base64, EncodesWithPadding) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(utils_bytes_of(plain)), encoded);
    std::vector<uint8_t> out{9};
    EXPECT_TRUE(base64_decode(encoded, out)) << encoded;
    EXPECT_EQ(out, utils_bytes_of(plain));
  }
  EXPECT_EQ(base64_encode({0xFB, 0xFF}), "+/8=");
}

TEST(Base64, DecodingIsStrict) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<uint8_t> out;
  } cases[] = {
      {"QQ==", true, {0x41}},
      {"QUI=", true, {0x41, 0x42}},
      {"QR==", true, {0x41}},           // unused low bits are not checked
      {"QQ=A", false, {}},              // a letter after a third '='
      {"QUJD=Q==", false, {0x41, 0x42, 0x43}},  // padding only in the last group
      {"QUJDQ===", false, {0x41, 0x42, 0x43}},
      {"QUJD====", false, {0x41, 0x42, 0x43}},
      {"QU JD", false, {}},
      {"QUJ-", false, {}},              // no URL-safe alphabet
      {"QUJD QUJD", false, {}},
      {"Zm9vYmFyQQ", false, {}},        // missing padding
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> out;
    EXPECT_EQ(base64_decode(c.text, out), c.ok);
    EXPECT_EQ(out, c.out);
  }
  std::vector<uint8_t> untouched{1, 2, 3};
  EXPECT_FALSE(base64_decode("QQ", untouched));
  EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(Crc32, MatchesTheZipChecksum) {
  EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32("12345678", 8), 0x9AE0DAAFu);
  EXPECT_EQ(crc32("a", 1), 0xE8B7BE43u);
  EXPECT_EQ(crc32(nullptr, 0), 0u);
}

TEST(BoundedString, StopsAtTheFieldsNul) {
  const char field[8] = {'a', 'b', 0, 'x', 'x', 'x', 'x', 'x'};
  const char full[3] = {'a', 'b', 'c'};
  EXPECT_EQ(bounded_string(field, sizeof field), std::optional<std::string_view>("ab"));
  EXPECT_EQ(bounded_string(field, 2), std::nullopt);
  EXPECT_EQ(bounded_string(full, sizeof full), std::nullopt);
  EXPECT_EQ(bounded_string(nullptr, 4), std::nullopt);
  EXPECT_EQ(bounded_string(field, 0), std::nullopt);
  EXPECT_EQ(bounded_string("", 1), std::optional<std::string_view>(""));
}

TEST(NameChecks, FollowTheCharacterRules) {
  using namespace std::string_literals;
  struct Case {
    bool (*check)(std::string_view);
    std::string text;
    bool valid;
  } cases[] = {
      {is_valid_mod_id, "my_mod.v2", true},
      {is_valid_mod_id, "a", true},
      {is_valid_mod_id, "My_mod", false},
      {is_valid_mod_id, ".mod", false},
      {is_valid_mod_id, "mod.", false},
      {is_valid_mod_id, "a..b", false},
      {is_valid_mod_id, "a-b", false},
      {is_valid_mod_id, "", false},
      {is_valid_mod_id, "a\0b"s, false},
      {is_valid_save_name, std::string(31, 'a'), true},
      {is_valid_save_name, std::string(32, 'a'), false},
      {is_valid_save_name, "Save-1.bin_x", true},
      {is_valid_save_name, "my save", false},
      {is_valid_save_name, ".", false},
      {is_valid_save_name, "..", false},
      {is_valid_save_name, "...", true},
      {is_valid_save_name, "", false},
      {is_valid_config_name, std::string(64, 'Z'), true},
      {is_valid_config_name, std::string(65, 'Z'), false},
      {is_valid_config_name, "volume_Max-2", true},
      {is_valid_config_name, "a.b", false},
      {is_safe_path_component, "file.txt", true},
      {is_safe_path_component, "..", false},
      {is_safe_path_component, ".", false},
      {is_safe_path_component, "a/b", false},
      {is_safe_path_component, "a\\b", false},
      {is_safe_path_component, "c:", false},
      {is_safe_path_component, "", false},
      {is_safe_resource_path, "textures/a.png", true},
      {is_safe_resource_path, "textures\\a.png", true},
      {is_safe_resource_path, "/textures/a.png", false},
      {is_safe_resource_path, "textures/", false},
      {is_safe_resource_path, "textures//a.png", false},
      {is_safe_resource_path, "textures/../a.png", false},
      {is_safe_resource_path, "./a.png", false},
      {is_safe_resource_path, "C:/a.png", false},
      {is_safe_resource_path, "", false},
      {is_valid_disc_path, "/res/Object/a.arc", true},
      {is_valid_disc_path, "res/Object/a.arc", false},
      {is_valid_disc_path, "/", false},
      {is_valid_disc_path, "//res", false},
      {is_valid_disc_path, "/res/../x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.check(c.text), c.valid) << "'" << c.text << "'";
  }
}

TEST(NameChecks, PlainNamesHaveALengthAndNoNul) {
  using namespace std::string_literals;
  EXPECT_TRUE(is_valid_name(std::string_view("abc"), 3));
  EXPECT_FALSE(is_valid_name(std::string_view("abcd"), 3));
  EXPECT_FALSE(is_valid_name(std::string_view(""), 3));
  EXPECT_FALSE(is_valid_name(std::string_view("a\0b"s), 3));
  EXPECT_TRUE(is_valid_name("any text at all", 64));
  EXPECT_FALSE(is_valid_name(static_cast<const char*>(nullptr), 64));
}

TEST(SafeFilename, ReplacesEveryOtherByte) {
  EXPECT_EQ(safe_filename("my mod/v1"), "my_mod_v1");
  EXPECT_EQ(safe_filename("A-z.0_9"), "A-z.0_9");
  EXPECT_EQ(safe_filename("caf\xc3\xa9"), "caf__");
  EXPECT_EQ(safe_filename(""), "");
  EXPECT_EQ(safe_filename(".."), "..");
  EXPECT_EQ(safe_filename("a:b\\c"), "a_b_c");
}
