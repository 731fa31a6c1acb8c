#include <gtest/gtest.h>
#include "testing/fuzz_replay.hpp"

#include "zuzuvavi/url.hpp"

using zuzuvavi::url::parse;
using zuzuvavi::url::Parsed;

TEST(Url_Parse, AcceptedUrlsAreSplitIntoSchemeHostAndPort) {
  struct Case {
    const char* url;
    Parsed expected;
  } cases[] = {
      {"WSS://Example.COM:443/chat", {"wss", "example.com", 443, false, true}},
      {"ws://[::1]:8080", {"ws", "::1", 8080, true, false}},
      {"ws://[::1]", {"ws", "::1", std::nullopt, true, false}},
      {"ws://[::1]:80/x", {"ws", "::1", 80, true, true}},
      {"ws://h:0", {"ws", "h", 0, false, false}},
      {"ws://h:0080", {"ws", "h", 80, false, false}},
      {"ws://h:65535", {"ws", "h", 65535, false, false}},
      {"ws://h/a@b", {"ws", "h", std::nullopt, false, true}},
      {"a+b.c-d://h", {"a+b.c-d", "h", std::nullopt, false, false}},
      {"ws://h?x", {"ws", "h", std::nullopt, false, true}},
      {"ws://h", {"ws", "h", std::nullopt, false, false}},
      {"tcp://My_Host%eth0:1", {"tcp", "my_host%eth0", 1, false, false}},
      {"ws://\xc3\xa9t\xc3\xa9.example", {"ws", "\xc3\xa9t\xc3\xa9.example", std::nullopt, false, false}},
      {"https://h:1/p?q=a:b", {"https", "h", 1, false, true}},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.url);
    ASSERT_TRUE(parsed.has_value()) << c.url;
    EXPECT_EQ(*parsed, c.expected) << c.url;
  }
}

TEST(Url_Parse, RefusedUrls) {
  const char* cases[] = {
      "ws://::1:80",     // two colons without brackets
      "ws://h:80:80",    //
      "ws://h[1]",       // bracket inside an unbracketed host
      "ws://h]",         //
      "ws://[]:80",      // empty brackets
      "ws://[::1]x",     // anything but a colon after the bracket
      "ws://[::1",       // unclosed bracket
      "ws://h:",         // colon with nothing after it
      "ws://[::1]:",     //
      "ws://h:65536",    // port out of range
      "ws://h:+80",      //
      "ws://h:8o",       //
      "ws://h: 80",      //
      "ws://:80",        // empty host
      "ws://user@h",     // user information
      "ws:///path",      // empty authority
      "ws://?q",         //
      "ws://",           // nothing after the separator
      "ws",              // too short
      "",                //
      "ws:/h",           // no separator
      "ws://h/#frag",    // fragment anywhere
      "ws://h/a b",      // space
      "ws://h\\x",       // backslash
      "ws://h/\t",       // tab
      "ws://h/\r",       // carriage return
      "ws://h/\x7f",     // DEL
      "1ws://h",         // scheme starting with a digit
      "://h",            // empty scheme
      "w_s://h",         // character outside the scheme rule
  };
  for (const char* url : cases) {
    EXPECT_FALSE(parse(url).has_value()) << url;
  }
}

TEST(Url_ValidScheme, FollowsTheSchemeRule) {
  using zuzuvavi::url::detail::valid_scheme;
  EXPECT_TRUE(valid_scheme("a", 1));
  EXPECT_TRUE(valid_scheme("z9+-.", 5));
  EXPECT_FALSE(valid_scheme("", 0));
  EXPECT_FALSE(valid_scheme("9a", 2));
  EXPECT_FALSE(valid_scheme("a_b", 3));
}

TEST(UrlFuzzSeeds, WrittenFromTheseTexts) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/url", {
      {"https.txt", "https://Example.invalid:8443/path?q=1"},
      {"ipv6.txt", "wss://[::1]:9000/socket"},
      {"plain.txt", "ws://127.0.0.1/"},
  });
}
