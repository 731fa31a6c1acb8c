#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../backend.hpp"
#include "fixture.hpp"
#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace data_test;
using zuzuvavi::data::LocationMode;
using zuzuvavi::data::StatusCode;
using zuzuvavi::data::detail::LocationDescriptor;

struct ReadCase {
  const char* name;
  std::string text;
  bool accepted;
  LocationMode mode;
  const char* custom_path;
  const char* previous_path;
  const char* message;  // a fragment of the warning when refused
};

const ReadCase kReadCases[] = {
    {"Default", R"({"version": 1, "mode": "default"})", true, LocationMode::Default, "", "", ""},
    {"CustomWithPrevious", R"({"version": 1, "mode": "custom", "customPath": "/data/here", "previousPath": "/old"})",
     true, LocationMode::Custom, "/data/here", "/old", ""},
    {"Portable", R"({"version": 1, "mode": "portable", "extra": [1, 2]})", true, LocationMode::Portable, "", "", ""},
    {"TrailingTextIgnored", "{\"version\": 1, \"mode\": \"default\"} {\"version\": 2} junk", true,
     LocationMode::Default, "", "", ""},
    {"NumberPathInDefaultMode", R"({"version": 1, "mode": "default", "customPath": 5, "previousPath": false})", true,
     LocationMode::Default, "", "", ""},
    {"VersionTwo", R"({"version": 2, "mode": "default"})", false, LocationMode::Default, "", "",
     "with unsupported format"},
    {"NoVersion", R"({"mode": "default"})", false, LocationMode::Default, "", "", "with unsupported format"},
    {"NotAnObject", R"([1, 2])", false, LocationMode::Default, "", "", "with unsupported format"},
    {"ModeInOtherCase", R"({"version": 1, "mode": "Custom", "customPath": "/x"})", false, LocationMode::Default, "",
     "", "with unknown mode 'Custom'"},
    {"NoMode", R"({"version": 1})", false, LocationMode::Default, "", "", "with unknown mode ''"},
    {"NumberPathInCustomMode", R"({"version": 1, "mode": "custom", "customPath": 5})", false, LocationMode::Default,
     "", "", "without a path"},
    {"ModeOfWrongType", R"({"version": 1, "mode": 3})", false, LocationMode::Default, "", "", "type must be string"},
    {"VersionOfWrongType", R"({"version": "1", "mode": "default"})", false, LocationMode::Default, "", "",
     "\"version\" must be a number"},
    {"BrokenJson", R"({"version": 1, "mode": )", false, LocationMode::Default, "", "", "parse error"},
    {"EmptyFile", "", false, LocationMode::Default, "", "", "parse error"},
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class DescriptorRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DescriptorRead, AcceptsOnlyWellFormedFiles) {
  const ReadCase& c = GetParam();
  testing_support::LogCapture log;
  FakeDesktop desktop;
  testing_support::write_file(desktop.preference / "data_location.json", c.text);
  auto manager = desktop.manager();
  auto located = manager.backend().read_location_descriptor();
  ASSERT_EQ(located.has_value(), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(located->path, desktop.preference / "data_location.json");
    EXPECT_EQ(located->descriptor.mode, c.mode);
    EXPECT_EQ(located->descriptor.custom_path, fs::path(c.custom_path));
    EXPECT_EQ(located->descriptor.previous_path, fs::path(c.previous_path));
    EXPECT_EQ(log.count("WARNING|zuzuvavi::data"), 0u);
  } else {
    std::string file = (desktop.preference / "data_location.json").string();
    EXPECT_EQ(log.count("WARNING|zuzuvavi::data|Ignoring"), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("'" + file + "'"));
    EXPECT_TRUE(log.contains(c.message)) << ::testing::PrintToString(log.lines());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DescriptorRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Descriptor, CandidatesAreReadInOrderAndTheFirstValidWins) {
  testing_support::LogCapture log;
  FakeDesktop desktop;
  auto env = desktop.environment();
  fs::path legacy = desktop.root / "legacy";
  env.legacy_preference_paths = {legacy, desktop.preference, legacy};
  auto manager = desktop.manager(FakeDesktop::options(), env);

  EXPECT_EQ(manager.backend().descriptor_read_paths(),
            (std::vector<fs::path>{desktop.base / "data_location.json", desktop.preference / "data_location.json",
                                   legacy / "data_location.json"}));

  testing_support::write_file(legacy / "data_location.json", R"({"version": 1, "mode": "custom", "customPath": "/c"})");
  EXPECT_EQ(manager.backend().read_location_descriptor()->path, legacy / "data_location.json");

  testing_support::write_file(desktop.preference / "data_location.json", R"({"version": 1, "mode": "default"})");
  EXPECT_EQ(manager.backend().read_location_descriptor()->path, desktop.preference / "data_location.json");

  // A broken file beside the executable is passed over with a warning.
  testing_support::write_file(desktop.base / "data_location.json", "{");
  EXPECT_EQ(manager.backend().read_location_descriptor()->path, desktop.preference / "data_location.json");
  testing_support::write_file(desktop.base / "data_location.json", R"({"version": 1, "mode": "portable"})");
  EXPECT_EQ(manager.backend().read_location_descriptor()->path, desktop.base / "data_location.json");
}

TEST(Descriptor, FolderOfThatNameIsUnreadable) {
  testing_support::LogCapture log;
  FakeDesktop desktop;
  fs::create_directories(desktop.base / "data_location.json");
  testing_support::write_file(desktop.preference / "data_location.json", R"({"version": 1, "mode": "default"})");
  auto manager = desktop.manager();
  auto located = manager.backend().read_location_descriptor();
  ASSERT_TRUE(located.has_value());
  EXPECT_EQ(located->path, desktop.preference / "data_location.json");
  EXPECT_TRUE(log.contains("WARNING|zuzuvavi::data|Ignoring unreadable data location descriptor '" +
                           (desktop.base / "data_location.json").string() + "'"));
}

TEST(Descriptor, WrittenTextIsSortedIndentedUtf8WithOneLineFeed) {
  FakeDesktop desktop;
  auto manager = desktop.manager();
  fs::path file = desktop.root / "deep" / "er" / "data_location.json";
  LocationDescriptor descriptor{LocationMode::Custom, "/home/ü/My Data", "/old \"place\""};
  ASSERT_TRUE(manager.backend().write_descriptor(file, descriptor).ok());
  EXPECT_EQ(testing_support::read_file(file),
            "{\n"
            "    \"customPath\": \"/home/ü/My Data\",\n"
            "    \"mode\": \"custom\",\n"
            "    \"previousPath\": \"/old \\\"place\\\"\",\n"
            "    \"version\": 1\n"
            "}\n");

  ASSERT_TRUE(manager.backend().write_descriptor(file, {LocationMode::Portable, "/ignored", ""}).ok());
  EXPECT_EQ(testing_support::read_file(file), "{\n    \"mode\": \"portable\",\n    \"version\": 1\n}\n");
  EXPECT_EQ(snapshot(file.parent_path()), std::vector<std::string>{"data_location.json"});
}

TEST(Descriptor, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  FakeDesktop desktop;
  auto manager = desktop.manager();
  // A folder in the descriptor's place cannot be replaced by a file.
  fs::path blocked = desktop.root / "a" / "data_location.json";
  fs::create_directories(blocked / "inside");
  auto status = manager.backend().write_descriptor(blocked, {LocationMode::Default, "", ""});
  EXPECT_EQ(status.code, StatusCode::SaveFailed);
  EXPECT_EQ(status.path, blocked);
  EXPECT_NE(status.error.value(), 0);
  EXPECT_EQ(snapshot(desktop.root / "a"), (std::vector<std::string>{"data_location.json/", "data_location.json/inside/"}));

  // A parent that cannot be created.
  testing_support::write_file(desktop.root / "file", "x");
  status = manager.backend().write_descriptor(desktop.root / "file" / "data_location.json", {});
  EXPECT_EQ(status.code, StatusCode::SaveFailed);
  EXPECT_EQ(status.path, desktop.root / "file" / "data_location.json");
}

TEST(Descriptor, NameThatIsNoUtf8IsNotWritten) {
  FakeDesktop desktop;
  auto manager = desktop.manager();
  fs::path file = desktop.root / "data_location.json";
  auto status = manager.backend().write_descriptor(file, {LocationMode::Custom, "/bad\xff", ""});
  EXPECT_EQ(status.code, StatusCode::SaveFailed);
  EXPECT_FALSE(fs::exists(file));
}

TEST(Descriptor, WritePlacesFollowTheFileReadAtStart) {
  FakeDesktop desktop;
  auto manager = desktop.manager();
  auto& backend = manager.backend();
  EXPECT_EQ(backend.descriptor_write_paths(LocationMode::Portable),
            (std::vector<fs::path>{desktop.base / "data_location.json", desktop.preference / "data_location.json"}));
  EXPECT_EQ(backend.descriptor_write_paths(LocationMode::Custom),
            std::vector<fs::path>{desktop.preference / "data_location.json"});
  backend.descriptor_path = desktop.root / "legacy" / "data_location.json";
  EXPECT_EQ(backend.descriptor_write_paths(LocationMode::Portable),
            std::vector<fs::path>{desktop.root / "legacy" / "data_location.json"});
}

}  // namespace
