#include <gtest/gtest.h>

#include "zuzuvavi/net.hpp"

using zuzuvavi::net::format_endpoint;
using zuzuvavi::net::parse_endpoint;
using zuzuvavi::net::ParsedEndpoint;

TEST(NetEndpoint_Parse, AcceptedEndpointsAreCanonical) {
  struct Case {
    const char* text;
    ParsedEndpoint expected;
  } cases[] = {
      {"TCP://LocalHost:80", {"tcp", "localhost", 80, false, false}},
      {"udp://127.0.0.1:0", {"udp", "127.0.0.1", 0, true, false}},
      {"tcp://[127.0.0.1]:5", {"tcp", "127.0.0.1", 5, true, false}},
      {"tcp://[::ffff:192.0.2.1]:8", {"tcp", "192.0.2.1", 8, true, false}},
      {"tcp://[::FFFF:c000:0201]:8", {"tcp", "192.0.2.1", 8, true, false}},
      {"tcp://[0:0:0:0:0:0:0:1]:9", {"tcp", "::1", 9, true, true}},
      {"udp://[fe80::1%eth0]:9", {"udp", "fe80::1%eth0", 9, true, true}},
      {"tcp://[::ffff:192.0.2.1%eth0]:8", {"tcp", "192.0.2.1", 8, true, false}},
      {"tcp://host%zone:1", {"tcp", "host%zone", 1, false, false}},
  };
  for (const auto& c : cases) {
    auto parsed = parse_endpoint(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(NetEndpoint_Parse, RefusedEndpoints) {
  const char* cases[] = {
      "tcp://localhost",       // no port
      "tcp://localhost:80/",   // not even a lone slash
      "tcp://localhost:80?x",  //
      "http://localhost:80",   // other scheme
      "tcp://[localhost]:80",  // bracketed name
      "tcp://::1:80",          // unbracketed IPv6
      "tcp://[%eth0]:80",      // zone alone
      "tcp://[::1%]:80",       // empty zone
      "tcp://%a:80",           //
      "tcp://a%:80",           //
      "tcp://a b:80",          //
  };
  for (const char* text : cases) {
    EXPECT_FALSE(parse_endpoint(text).has_value()) << text;
  }
}

TEST(NetEndpoint_Format, BracketsHostsWithColonsAndRefusesEmptyOnes) {
  EXPECT_EQ(format_endpoint({"tcp", "127.0.0.1", 80, true, false}), "tcp://127.0.0.1:80");
  EXPECT_EQ(format_endpoint({"udp", "::1", 9, true, true}), "udp://[::1]:9");
  EXPECT_EQ(format_endpoint({"tcp", "a:b", 1, false, false}), "tcp://[a:b]:1");
  EXPECT_EQ(format_endpoint({"tcp", "", 1, false, false}), "");
  EXPECT_EQ(format_endpoint({"http", "h", 1, false, false}), "");
  auto round = parse_endpoint("tcp://[fe80::1%eth0]:9");
  ASSERT_TRUE(round.has_value());
  EXPECT_EQ(format_endpoint(*round), "tcp://[fe80::1%eth0]:9");
}
