#include <gtest/gtest.h>

#include "zuzuvavi/version.hpp"

using zuzuvavi::update::compare_version;
using zuzuvavi::update::parse_version;
using zuzuvavi::update::Version;

namespace {

Version v(const char* text) {
  auto parsed = parse_version(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(Version{});
}

}  // namespace

TEST(UpdateVersion_Parse, AcceptedForms) {
  struct Case {
    const char* text;
    Version expected;
  } cases[] = {
      {"1.2.3", {1, 2, 3, {}, ""}},
      {"v1.2.3", {1, 2, 3, {}, ""}},
      {"01.02.03", {1, 2, 3, {}, ""}},
      {"2147483647.0.0", {2147483647, 0, 0, {}, ""}},
      {"1.2.3+build.5", {1, 2, 3, {}, ""}},
      {"1.2.3-rc.1+x", {1, 2, 3, {"rc", "1"}, ""}},
      {"1.4.0-beta.2-7", {1, 4, 0, {"beta", "2"}, "7"}},
      {"1.4.0-7-dirty", {1, 4, 0, {}, "7"}},
      {"1.4.0-rc1-7", {1, 4, 0, {"rc1-7"}, ""}},
      {"1.2.3-dirty", {1, 2, 3, {}, ""}},
      {"1.2.3-2", {1, 2, 3, {}, "2"}},
      {"1.2.3-beta.1-4-dirty", {1, 2, 3, {"beta", "1"}, "4"}},
      {"1.2.3-alpha", {1, 2, 3, {"alpha"}, ""}},
  };
  for (const auto& c : cases) {
    auto parsed = parse_version(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(UpdateVersion_Parse, RefusedForms) {
  const char* cases[] = {"V1.2.3",   "1.2",     "1.2.3.4", "1.2.3-",   "1.2.3-a..b", "1.2.3-.a", "1.2.3-a_b",
                         "1.2.3+",   "1.2.3+a+b", "",      "v",        "1..3",       "a.b.c",    "2147483648.0.0",
                         "1.2.3 ",   "-1.2.3",  "1.2.3-a."};
  for (const char* text : cases) {
    EXPECT_FALSE(parse_version(text).has_value()) << text;
  }
}

TEST(UpdateVersion_Compare, Ordering) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.2.3", "v1.2.3", 0},
      {"1.2.3-alpha", "1.2.3", -1},
      {"1.2.3-alpha.1", "1.2.3-alpha.beta", -1},
      {"1.2.3-alpha", "1.2.3-alpha.1", -1},
      {"1.2.3-2", "1.2.3", 1},
      {"1.2.3+build.5", "1.2.3", 0},
      {"1.2.3-rc.1+x", "1.2.3-rc.1", 0},
      {"1.2.3-dirty", "1.2.3", 0},
      {"01.02.03", "1.2.3", 0},
      {"1.2.3-beta.1-4", "1.2.3-beta.1-3", 1},
      {"1.2.3-beta.1-3", "1.2.3-beta.1", 1},
      {"1.2.3-beta.1-4", "1.2.3", -1},
      {"1.2.3-beta.010", "1.2.3-beta.10", 0},
      {"1.2.3-beta.9", "1.2.3-beta.10", -1},
      {"1.2.3-1.a", "1.2.3-a.a", -1},
      {"1.2.3-beta", "1.2.3-beta-2", -1},
      {"1.2.3-RC", "1.2.3-rc", -1},
      {"2.0.0", "1.99.99", 1},
      {"1.10.0", "1.9.0", 1},
      {"1.2.10", "1.2.9", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_version(v(c.a), v(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(compare_version(v(c.b), v(c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}
