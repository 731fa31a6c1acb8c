#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "config_test_support.hpp"
#include "testing/log_capture.hpp"
#include "vesk/config/config_impl.hpp"

namespace {

enum class SmallEnum : uint8_t { A, B, C, D, E };        // largest 4, like the armour modes
enum class WideEnum : int32_t { Off, On, Extra };         // largest 2, like the bloom modes
enum class InterpLike : uint8_t { Off, Capped, Unlimited };  // its boolean form meant 2

}  // namespace

template <>
struct vesk::config::ConfigEnumTraits<SmallEnum> {
  static constexpr SmallEnum max_value = SmallEnum::E;
};
template <>
struct vesk::config::ConfigEnumTraits<WideEnum> {
  static constexpr WideEnum max_value = WideEnum::Extra;
};
template <>
struct vesk::config::ConfigEnumTraits<InterpLike> {
  static constexpr InterpLike max_value = InterpLike::Unlimited;
  static InterpLike from_bool(bool b) { return b ? InterpLike::Unlimited : InterpLike::Off; }
};

namespace {

using config_test::TestVar;
using vesk::config::ConfigVarState;

template <typename T>
std::string as_text(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return nlohmann::json(static_cast<std::underlying_type_t<T>>(value)).dump();
  } else if constexpr (std::is_same_v<T, float>) {
    return nlohmann::json(static_cast<double>(value)).dump();
  } else {
    return nlohmann::json(value).dump();
  }
}

// Loads one JSON text or one command-line text into a fresh variable (default given as JSON) and
// gives its effective value as JSON text, or "!" and the error text.
template <typename T>
std::string convert(bool fromJson, const std::string& input, T defaultValue) {
  vesk::config::shutdown();
  TestVar<T> var("test.conv", defaultValue);
  vesk::config::Register(var);
  try {
    if (fromJson) {
      var.getImpl()->loadFromJson(var, nlohmann::json::parse(input));
      EXPECT_EQ(var.getState(), ConfigVarState::User);
    } else {
      var.getImpl()->loadFromArg(var, input);
      EXPECT_EQ(var.getState(), ConfigVarState::Override);
    }
  } catch (const std::exception& e) {
    EXPECT_EQ(var.getState(), ConfigVarState::Default) << "a failed load changed the variable";
    return std::string("!") + e.what();
  }
  return as_text(var.getValue());
}

using Converter = std::function<std::string(bool, const std::string&)>;

const std::map<std::string, Converter>& converters() {
  static const std::map<std::string, Converter> table = {
      {"bool", [](bool j, const std::string& s) { return convert<bool>(j, s, false); }},
      {"schar", [](bool j, const std::string& s) { return convert<signed char>(j, s, 0); }},
      {"uchar", [](bool j, const std::string& s) { return convert<unsigned char>(j, s, 0); }},
      {"short", [](bool j, const std::string& s) { return convert<short>(j, s, 0); }},
      {"ushort", [](bool j, const std::string& s) { return convert<unsigned short>(j, s, 0); }},
      {"int", [](bool j, const std::string& s) { return convert<int>(j, s, 0); }},
      {"uint", [](bool j, const std::string& s) { return convert<unsigned int>(j, s, 0); }},
      {"llong", [](bool j, const std::string& s) { return convert<long long>(j, s, 0); }},
      {"ullong", [](bool j, const std::string& s) { return convert<unsigned long long>(j, s, 0); }},
      {"float", [](bool j, const std::string& s) { return convert<float>(j, s, 0.0f); }},
      {"double", [](bool j, const std::string& s) { return convert<double>(j, s, 0.0); }},
      {"string", [](bool j, const std::string& s) { return convert<std::string>(j, s, "def"); }},
      {"small", [](bool j, const std::string& s) { return convert<SmallEnum>(j, s, SmallEnum::C); }},
      {"wide", [](bool j, const std::string& s) { return convert<WideEnum>(j, s, WideEnum::Extra); }},
      {"interp", [](bool j, const std::string& s) { return convert<InterpLike>(j, s, InterpLike::Capped); }},
  };
  return table;
}

struct Case {
  const char* type;
  const char* input;
  const char* expected;  // JSON text of the effective value, or "!" and the end of the error text
};

void run(bool fromJson, const Case& c) {
  SCOPED_TRACE(std::string(c.type) + " <- " + c.input);
  std::string result = converters().at(c.type)(fromJson, c.input);
  std::string expected = c.expected;
  if (expected.starts_with("!")) {
    ASSERT_TRUE(result.starts_with("!")) << result;
    EXPECT_TRUE(result.ends_with(expected.substr(1))) << result;
  } else {
    EXPECT_EQ(result, expected);
  }
}

}  // namespace

using ConfigValues = config_test::ConfigStore;

TEST_F(ConfigValues, JsonFormsFollowTheTypeRules) {
  const Case cases[] = {
      {"bool", "true", "true"},
      {"bool", "1", "!type must be boolean, but is number"},
      {"bool", "\"true\"", "!type must be boolean, but is string"},
      {"int", "true", "1"},
      {"int", "2.9", "2"},
      {"int", "-2.9", "-2"},
      {"int", "4294967297", "1"},
      {"int", "1e300", "2147483647"},
      {"int", "-1e300", "-2147483648"},
      {"uint", "-1e300", "0"},
      {"int", "null", "!type must be number, but is null"},
      {"int", "[1]", "!type must be number, but is array"},
      {"schar", "200", "-56"},
      {"uchar", "false", "0"},
      {"uchar", "257", "1"},
      {"short", "40000", "-25536"},
      {"ushort", "-1", "65535"},
      {"uint", "-1", "4294967295"},
      {"llong", "true", "!type must be number, but is boolean"},
      {"llong", "9223372036854775807", "9223372036854775807"},
      {"ullong", "18446744073709551615", "18446744073709551615"},
      {"float", "0.1", "0.10000000149011612"},
      {"float", "true", "1.0"},
      {"float", "7", "7.0"},
      {"double", "0.1", "0.1"},
      {"double", "true", "!type must be number, but is boolean"},
      {"string", "\"\"", "\"\""},
      {"string", "\"h\\u00e9\"", "\"h\xc3\xa9\""},
      {"string", "3", "!type must be string, but is number"},
      {"string", "{}", "!type must be string, but is object"},
      {"small", "4", "4"},
      {"small", "7", "2"},
      {"small", "260", "4"},
      {"small", "1.7", "1"},
      {"small", "\"1\"", "!type must be number, but is string"},
      {"wide", "2", "2"},
      {"wide", "3", "2"},
      {"wide", "-1", "2"},
      {"wide", "0", "0"},
      {"interp", "true", "2"},
      {"interp", "false", "0"},
      {"interp", "3", "1"},
  };
  for (const auto& c : cases) {
    run(true, c);
  }
}

TEST_F(ConfigValues, BooleanInAnOrdinaryEnumerationIsMigratedWithAnError) {
  testing_support::LogCapture log;
  run(true, {"wide", "true", "1"});
  EXPECT_TRUE(log.contains("ERROR|vesk::config|Doing default migration of CVar test.conv from bool, enum values may "
                           "not be what is expected!"));
  testing_support::LogCapture quiet;
  run(true, {"interp", "true", "2"});
  EXPECT_EQ(quiet.count("Doing default migration"), 0u);
}

TEST_F(ConfigValues, TextFormsFollowTheTypeRules) {
  const Case cases[] = {
      {"bool", "TRUE", "true"},
      {"bool", "True", "true"},
      {"bool", "true", "true"},
      {"bool", "1", "true"},
      {"bool", "FALSE", "false"},
      {"bool", "False", "false"},
      {"bool", "false", "false"},
      {"bool", "0", "false"},
      {"bool", "TrUe", "!Value cannot be parsed as boolean"},
      {"bool", "yes", "!Value cannot be parsed as boolean"},
      {"bool", "", "!Value cannot be parsed as boolean"},
      {"int", "12abc", "12"},
      {"int", "  -5", "-5"},
      {"int", "+8", "8"},
      {"int", "abc", "!invalid stoll argument"},
      {"int", "", "!invalid stoll argument"},
      {"int", "3000000000", "!Value is too large"},
      {"int", "-2147483648", "-2147483648"},
      {"int", "99999999999999999999", "!stoll argument out of range"},
      {"schar", "-129", "!Value is too large"},
      {"schar", "-128", "-128"},
      {"uchar", "255", "255"},
      {"uchar", "256", "!Value is too large"},
      {"uchar", "-1", "!Value is too large"},
      {"short", "32768", "!Value is too large"},
      {"ushort", "65535", "65535"},
      {"uint", "4294967296", "!Value is too large"},
      {"uint", "x", "!invalid stoull argument"},
      {"llong", "-9223372036854775808", "-9223372036854775808"},
      {"ullong", "-1", "18446744073709551615"},
      {"ullong", "99999999999999999999", "!stoull argument out of range"},
      {"float", "1.5x", "1.5"},
      {"float", "x", "!invalid stof argument"},
      {"float", "1e39", "!stof argument out of range"},
      {"double", "2.25", "2.25"},
      {"double", ".", "!invalid stod argument"},
      {"double", "1e400", "!stod argument out of range"},
      {"string", "", "\"\""},
      {"string", "a=b", "\"a=b\""},
      {"small", "4", "4"},
      {"small", "9", "2"},
      {"small", "-1", "!Value is too large"},
      {"small", "256", "!Value is too large"},
      {"wide", "1", "1"},
      {"wide", "3", "2"},
      {"wide", "-1", "2"},
      {"wide", "3000000000", "!Value is too large"},
      {"interp", "true", "!invalid stoull argument"},
  };
  for (const auto& c : cases) {
    run(false, c);
  }
}

TEST_F(ConfigValues, FileFormIsThePriorStatesValueUnderSpeedrun) {
  struct Case {
    const char* name;
    std::function<void(TestVar<float>&)> steps;
    const char* dumped;
  } cases[] = {
      {"user", [](auto& v) { v.setValue(0.1f, true); }, "0.10000000149011612"},
      {"speedrun over default", [](auto& v) { v.setSpeedrunValue(3.0f); }, "2.0"},
      {"speedrun over user",
       [](auto& v) {
         v.setValue(0.5f, true);
         v.setSpeedrunValue(3.0f);
       },
       "0.5"},
      {"override over user",
       [](auto& v) {
         v.setValue(0.5f, true);
         v.getImpl()->loadFromArg(v, "9");
       },
       "0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vesk::config::shutdown();
    TestVar<float> v("test.dump", 2.0f);
    vesk::config::Register(v);
    c.steps(v);
    EXPECT_EQ(v.getImpl()->dumpToJson(v).dump(), c.dumped);
  }
}

TEST_F(ConfigValues, JsonKindsWrittenPerType) {
  TestVar<unsigned int> u("test.u", 5u);
  TestVar<int> i("test.i", -5);
  TestVar<SmallEnum> small("test.small", SmallEnum::B);
  TestVar<WideEnum> wide("test.wide", WideEnum::On);
  for (auto* v : std::initializer_list<vesk::config::ConfigVarBase*>{&u, &i, &small, &wide}) {
    vesk::config::Register(*v);
  }
  u.setValue(6u, true);
  i.setValue(-6, true);
  small.setValue(SmallEnum::C, true);
  wide.setValue(WideEnum::Extra, true);
  EXPECT_TRUE(u.getImpl()->dumpToJson(u).is_number_unsigned());
  EXPECT_TRUE(i.getImpl()->dumpToJson(i).is_number_integer());
  EXPECT_FALSE(i.getImpl()->dumpToJson(i).is_number_unsigned());
  EXPECT_TRUE(small.getImpl()->dumpToJson(small).is_number_unsigned());
  EXPECT_EQ(wide.getImpl()->dumpToJson(wide), nlohmann::json(2));
  EXPECT_FALSE(wide.getImpl()->dumpToJson(wide).is_number_unsigned());
}

TEST_F(ConfigValues, LoaderRefusesAVariableOfAnotherType) {
  TestVar<int> v("test.cast", 0);
  vesk::config::Register(v);
  const auto* floatLoader = vesk::config::GetConfigImpl<float>();
  EXPECT_THROW(floatLoader->loadFromJson(v, nlohmann::json(1)), std::bad_cast);
  EXPECT_EQ(vesk::config::GetConfigImpl<int>(), v.getImpl());
}

TEST(ConfigFiniteFloat, ReadsOnlyFiniteNumberMembers) {
  auto object = nlohmann::json::parse(R"({"i": 3, "u": 18446744073709551615, "f": 0.5, "big": 1e39,
                                         "b": true, "s": "1"})");
  EXPECT_EQ(vesk::config::json_finite_float(object, "i"), 3.0f);
  EXPECT_EQ(vesk::config::json_finite_float(object, "u"), 18446744073709551615.0f);
  EXPECT_EQ(vesk::config::json_finite_float(object, "f"), 0.5f);
  EXPECT_EQ(vesk::config::json_finite_float(object, "big"), std::nullopt);
  EXPECT_EQ(vesk::config::json_finite_float(object, "b"), std::nullopt);
  EXPECT_EQ(vesk::config::json_finite_float(object, "s"), std::nullopt);
  EXPECT_EQ(vesk::config::json_finite_float(object, "missing"), std::nullopt);
  EXPECT_EQ(vesk::config::json_finite_float(nlohmann::json::array({1}), "0"), std::nullopt);
}
