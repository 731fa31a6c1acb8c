#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config_test_support.hpp"
#include "testing/log_capture.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/globals.hpp"

using config_test::TestVar;
using testing_support::read_file;
using testing_support::write_file;
using vesk::config::ConfigVarState;
namespace fs = std::filesystem;

namespace {

class ConfigFile : public config_test::ConfigStore {
 protected:
  void SetUp() override {
    ConfigStore::SetUp();
    m_savedPath = vesk::ConfigPath;
    vesk::ConfigPath = m_dir.path();
  }
  void TearDown() override {
    vesk::ConfigPath = m_savedPath;
    ConfigStore::TearDown();
  }

  fs::path file() const { return m_dir / "config.json"; }
  fs::path tmp() const { return m_dir / ".config.json.tmp"; }
  void write_config(const std::string& text) { write_file(file(), text); }
  std::string saved() { return read_file(file()); }

  testing_support::TempDir m_dir;
  fs::path m_savedPath;
};

}  // namespace

TEST_F(ConfigFile, PathsLieInTheDataFolder) {
  EXPECT_EQ(vesk::config::GetConfigJsonPath(), file());
  EXPECT_EQ(vesk::config::GetTempConfigJsonPath(file()), tmp());
  EXPECT_EQ(vesk::config::GetTempConfigJsonPath("/a/b/settings.json"), fs::path("/a/b/.settings.json.tmp"));
}

TEST_F(ConfigFile, RoundTripKeepsUnknownKeysSortedAndIndented) {
  write_config(R"({"zeta.unknown": [1, {"b": null}], "video.maxFrameRate": 120, "game.name": "Ann\u00e9e",
                   "audio.enableReverb": false, "foo.bar": {"k": "v"}, "game.scale": 0.5})");
  TestVar<int> rate("video.maxFrameRate", 240);
  TestVar<bool> reverb("audio.enableReverb", true);
  TestVar<std::string> name("game.name", "");
  TestVar<float> scale("game.scale", 1.0f);
  TestVar<int> untouched("game.untouched", 3);
  for (vesk::config::ConfigVarBase* v :
       std::initializer_list<vesk::config::ConfigVarBase*>{&rate, &reverb, &name, &scale, &untouched}) {
    vesk::config::Register(*v);
  }
  vesk::config::load_from_user_preferences();
  EXPECT_EQ(rate.getValue(), 120);
  EXPECT_EQ(rate.getState(), ConfigVarState::User);
  EXPECT_FALSE(reverb.getValue());
  EXPECT_EQ(name.getValue(), "Ann\xc3\xa9" "e");
  EXPECT_EQ(scale.getValue(), 0.5f);
  EXPECT_EQ(untouched.getState(), ConfigVarState::Default);

  vesk::config::save();
  EXPECT_EQ(saved(),
            "{\n"
            "    \"audio.enableReverb\": false,\n"
            "    \"foo.bar\": {\n"
            "        \"k\": \"v\"\n"
            "    },\n"
            "    \"game.name\": \"Ann\xc3\xa9" "e\",\n"
            "    \"game.scale\": 0.5,\n"
            "    \"video.maxFrameRate\": 120,\n"
            "    \"zeta.unknown\": [\n"
            "        1,\n"
            "        {\n"
            "            \"b\": null\n"
            "        }\n"
            "    ]\n"
            "}");
  EXPECT_FALSE(fs::exists(tmp()));

  // A variable that registers after the file was read takes its value.
  TestVar<std::string> late("foo.bar", "");
  testing_support::LogCapture log;
  vesk::config::Register(late);
  EXPECT_EQ(late.getState(), ConfigVarState::Default);
  EXPECT_TRUE(log.contains("Failed to load key 'foo.bar' from config value: "));
  TestVar<int> lateInt("zeta.later", 0);
  write_config(R"({"zeta.later": 9})");
  vesk::config::load_from_user_preferences();
  EXPECT_EQ(lateInt.isRegistered(), false);
  vesk::config::Register(lateInt);
  EXPECT_EQ(lateInt.getValue(), 9);
}

TEST_F(ConfigFile, NothingToWriteGivesAnEmptyObject) {
  TestVar<int> v("video.maxFrameRate", 240);
  vesk::config::Register(v);
  vesk::config::save();
  EXPECT_EQ(saved(), "{}");
}

TEST_F(ConfigFile, LoadFailuresKeepTheValuesAndSayWhy) {
  struct Case {
    const char* name;
    const char* content;  // null: no file
    const char* logged;
  } cases[] = {
      {"missing", nullptr, "INFO|vesk::config|Config file did not exist, staying with defaults"},
      {"empty", "", "ERROR|vesk::config|Failed to parse config JSON, staying with defaults: "},
      {"malformed", "{\"a.b\": ", "ERROR|vesk::config|Failed to parse config JSON, staying with defaults: "},
      {"comment", "{/* no */}", "ERROR|vesk::config|Failed to parse config JSON, staying with defaults: "},
      {"not an object", "[1, 2]", "ERROR|vesk::config|Config JSON is not an object!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file());
    if (c.content != nullptr) {
      write_config(c.content);
    }
    TestVar<int> v("test.kept", 1);
    vesk::config::Register(v);
    v.setValue(5, true);
    {
      // A pending value of an unregistered name survives a failed load.
      TestVar<int> gone("test.pending", 0);
      vesk::config::Register(gone);
      gone.setValue(7, true);
      vesk::config::unregister(gone);
    }
    testing_support::LogCapture log;
    vesk::config::load_from_user_preferences();
    EXPECT_TRUE(log.contains(c.logged)) << testing::PrintToString(log.lines());
    EXPECT_EQ(v.getValue(), 5);
    TestVar<int> back("test.pending", 0);
    vesk::config::Register(back);
    EXPECT_EQ(back.getValue(), 7);
    vesk::config::shutdown();
  }
}

TEST_F(ConfigFile, UnreadableFileIsAnErrorNotAMissingOne) {
  fs::create_directory(file());
  testing_support::LogCapture log;
  vesk::config::load_from_user_preferences();
  EXPECT_TRUE(log.contains("ERROR|vesk::config|Failed to load from config! "));
  EXPECT_THROW(vesk::config::LoadFromPath(file().c_str()), std::system_error);
}

TEST_F(ConfigFile, MemberOfTheWrongKindIsSkippedAndLaterDropped) {
  write_config(R"({"a.flag": 1, "b.count": 4})");
  TestVar<bool> flag("a.flag", true);
  TestVar<int> count("b.count", 0);
  vesk::config::Register(flag);
  vesk::config::Register(count);
  testing_support::LogCapture log;
  vesk::config::load_from_user_preferences();
  EXPECT_TRUE(log.contains("ERROR|vesk::config|Failed to load key 'a.flag' from config: "));
  EXPECT_TRUE(log.contains("type must be boolean, but is number"));
  EXPECT_EQ(flag.getState(), ConfigVarState::Default);
  EXPECT_EQ(count.getValue(), 4);
  vesk::config::save();
  EXPECT_EQ(saved(), "{\n    \"b.count\": 4\n}");
}

TEST_F(ConfigFile, ModUpdateCheckMigratesFromTheApplicationCheck) {
  struct Case {
    const char* file;
    bool updates;
    bool modUpdates;
  } cases[] = {
      {R"({"backend.checkForUpdates": false})", false, false},
      {R"({"backend.checkForUpdates": true, "backend.checkForModUpdates": false})", true, false},
      {R"({"backend.checkForModUpdates": true})", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    write_config(c.file);
    TestVar<bool> updates("backend.checkForUpdates", true);
    TestVar<bool> modUpdates("backend.checkForModUpdates", false);
    vesk::config::Register(updates);
    vesk::config::Register(modUpdates);
    vesk::config::load_from_user_preferences();
    EXPECT_EQ(updates.getValue(), c.updates);
    EXPECT_EQ(modUpdates.getValue(), c.modUpdates);
    EXPECT_EQ(modUpdates.getState(), ConfigVarState::User);
    vesk::config::shutdown();
  }
}

TEST_F(ConfigFile, OverrideLastsOneRunAndKeepsTheStoredValue) {
  TestVar<int> rate("video.maxFrameRate", 240);
  vesk::config::Register(rate);
  vesk::config::load_from_user_preferences();
  vesk::config::apply_cvar_option("video.maxFrameRate=60");
  EXPECT_EQ(rate.getValue(), 60);
  EXPECT_EQ(rate.getState(), ConfigVarState::Override);
  vesk::config::save();
  EXPECT_EQ(saved(), "{}");

  // With a stored value, saving during the overridden run writes the stored value back.
  vesk::config::shutdown();
  write_config(R"({"video.maxFrameRate": 120})");
  vesk::config::Register(rate);
  vesk::config::load_from_user_preferences();
  vesk::config::load_arg_override("video.maxFrameRate", "60");
  EXPECT_EQ(rate.getValue(), 60);
  vesk::config::save();
  EXPECT_EQ(saved(), "{\n    \"video.maxFrameRate\": 120\n}");

  // A change that keeps the override becomes the stored value; one that clears it takes effect.
  rate.setValue(100, false);
  EXPECT_EQ(rate.getValue(), 60);
  vesk::config::save();
  EXPECT_EQ(saved(), "{\n    \"video.maxFrameRate\": 100\n}");
  rate.setValue(90, true);
  EXPECT_EQ(rate.getValue(), 90);
  vesk::config::save();
  EXPECT_EQ(saved(), "{\n    \"video.maxFrameRate\": 90\n}");
}

TEST_F(ConfigFile, LaterOverrideWinsWhetherOrNotTheKeyIsRegistered) {
  TestVar<int> registered("test.now", 0);
  vesk::config::Register(registered);
  vesk::config::load_arg_override("test.now", "1");
  vesk::config::load_arg_override("test.now", "2");
  EXPECT_EQ(registered.getValue(), 2);

  vesk::config::load_arg_override("test.later", "1");
  vesk::config::load_arg_override("test.later", "2");
  {
    TestVar<int> later("test.later", 0);
    vesk::config::Register(later);
    EXPECT_EQ(later.getValue(), 2);
    // A third override while registered also wins at the next registration.
    vesk::config::load_arg_override("test.later", "3");
    EXPECT_EQ(later.getValue(), 3);
  }
  TestVar<int> again("test.later", 0);
  vesk::config::Register(again);
  EXPECT_EQ(again.getValue(), 3);
}

TEST_F(ConfigFile, CvarOptionSplitsAtTheFirstEquals) {
  TestVar<std::string> text("test.text", "x");
  vesk::config::Register(text);
  vesk::config::apply_cvar_option("test.text=a=b");
  EXPECT_EQ(text.getValue(), "a=b");
  vesk::config::apply_cvar_option("test.text=");
  EXPECT_EQ(text.getValue(), "");
  EXPECT_EQ(text.getState(), ConfigVarState::Override);
}

using ConfigFileDeathTest = ConfigFile;

TEST_F(ConfigFileDeathTest, BadOverridesStopTheRun) {
  EXPECT_DEATH(
      {
        static TestVar<bool> flag("test.flag", false);
        vesk::config::Register(flag);
        vesk::config::load_arg_override("test.flag", "maybe");
      },
      "Unable to parse: 'maybe': Value cannot be parsed as boolean");
  EXPECT_DEATH(vesk::config::apply_cvar_option("video.maxFrameRate"),
               "--cvar argument has no '=': 'video.maxFrameRate'");
}

TEST_F(ConfigFile, SpeedrunValueNeverReachesTheFile) {
  TestVar<bool> fromDefault("game.a", false);
  TestVar<int> fromUser("game.b", 0);
  vesk::config::Register(fromDefault);
  vesk::config::Register(fromUser);
  fromUser.setValue(4, true);
  fromDefault.setSpeedrunValue(true);
  fromUser.setSpeedrunValue(8);
  vesk::config::save();
  EXPECT_EQ(saved(), "{\n    \"game.a\": false,\n    \"game.b\": 4\n}");
}

TEST_F(ConfigFile, SaveReplacesTheFileThroughATemporaryFile) {
  write_config("{\"old\": 1}");
  // A second name for the old file: an in-place write would change it too.
  fs::create_hard_link(file(), m_dir / "old-link");
  TestVar<int> v("test.value", 0);
  vesk::config::Register(v);
  v.setValue(2, true);
  vesk::config::save();
  EXPECT_EQ(read_file(m_dir / "old-link"), "{\"old\": 1}");
  EXPECT_EQ(saved(), "{\n    \"test.value\": 2\n}");
  EXPECT_FALSE(fs::exists(tmp()));
}

TEST_F(ConfigFile, FailedSaveLeavesTheOldFileWhole) {
  TestVar<int> v("test.value", 0);
  vesk::config::Register(v);
  v.setValue(2, true);

  // The write fails: the temporary name is taken by a folder.
  write_config("{\"old\": 1}");
  fs::create_directory(tmp());
  {
    testing_support::LogCapture log;
    vesk::config::save();
    EXPECT_TRUE(log.contains("ERROR|vesk::config|Failed to save config to '" + file().string() + "': "));
    EXPECT_EQ(saved(), "{\"old\": 1}");
  }
  fs::remove(tmp());

  // The rename fails: the target is a folder that is not empty. The new text waits in the temporary file.
  fs::remove(file());
  fs::create_directories(file() / "keep");
  {
    testing_support::LogCapture log;
    vesk::config::save();
    EXPECT_TRUE(log.contains("Failed to save config to"));
    EXPECT_TRUE(fs::is_directory(file() / "keep"));
    EXPECT_EQ(read_file(tmp()), "{\n    \"test.value\": 2\n}");
  }
  fs::remove_all(file());
  fs::remove(tmp());

  // The folder is missing: the values stay in memory and the next save succeeds.
  vesk::ConfigPath = m_dir / "missing";
  {
    testing_support::LogCapture log;
    vesk::config::save();
    EXPECT_TRUE(log.contains("Failed to save config to"));
  }
  fs::create_directory(m_dir / "missing");
  vesk::config::save();
  EXPECT_EQ(read_file(m_dir / "missing" / "config.json"), "{\n    \"test.value\": 2\n}");

  // A string that is not UTF-8 cannot be written; the old file stays.
  write_file(m_dir / "missing" / "config.json", "{\"old\": 1}");
  TestVar<std::string> bad("test.bytes", "");
  vesk::config::Register(bad);
  bad.setValue("\xff\xfe", true);
  {
    testing_support::LogCapture log;
    vesk::config::save();
    EXPECT_TRUE(log.contains("Failed to save config to"));
  }
  EXPECT_EQ(read_file(m_dir / "missing" / "config.json"), "{\"old\": 1}");
}

TEST_F(ConfigFile, MembersNestedPastTheLimitAreDroppedAndTheFileKept) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const std::string original = "{\"deep.unknown\": " + nested(20000) + ", \"fine.unknown\": " + nested(31) +
                               ", \"too.deep\": {\"a\": " + nested(32) + "}, \"video.maxFrameRate\": 120}";
  write_config(original);
  TestVar<int> rate("video.maxFrameRate", 240);
  vesk::config::Register(rate);
  testing_support::LogCapture log;
  vesk::config::load_from_user_preferences();
  EXPECT_EQ(rate.getValue(), 120);
  EXPECT_EQ(log.count("Config member 'deep.unknown' nests deeper than 32 levels and is dropped"), 1u);
  EXPECT_EQ(log.count("Config member 'too.deep' nests deeper than 32 levels and is dropped"), 1u);
  EXPECT_EQ(log.count("'fine.unknown'"), 0u);
  EXPECT_EQ(read_file(m_dir / "config.json.bak"), original);

  vesk::config::save();
  const std::string text = saved();
  EXPECT_EQ(text.find("deep"), std::string::npos);
  EXPECT_NE(text.find("fine.unknown"), std::string::npos);
  // Saving again changes nothing.
  vesk::config::load_from_user_preferences();
  vesk::config::save();
  EXPECT_EQ(saved(), text);
}
