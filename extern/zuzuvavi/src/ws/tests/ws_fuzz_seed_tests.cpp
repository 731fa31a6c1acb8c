// The WebSocket harness's seeds: frames a server sends after the upgrade (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include <string>

#include "testing/fuzz_replay.hpp"

namespace {

// Server frames go unmasked.
std::string ws_fuzz_frame(unsigned char first, const std::string& payload) {
  std::string out{static_cast<char>(first)};
  if (payload.size() < 126) {
    out += static_cast<char>(payload.size());
  } else {
    out += static_cast<char>(126);
    out += static_cast<char>(payload.size() >> 8);
    out += static_cast<char>(payload.size() & 0xFF);
  }
  return out + payload;
}

}  // namespace

TEST(WsFuzzSeeds, WrittenFromTheseFrames) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  const std::string close = ws_fuzz_frame(0x88, std::string("\x03\xe8", 2) + "bye");
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/ws", {
      {"text_then_close.bin", ws_fuzz_frame(0x81, "hello") + close},
      {"fragments.bin", ws_fuzz_frame(0x01, "hel") + ws_fuzz_frame(0x89, "ping") + ws_fuzz_frame(0x80, "lo") + close},
      {"binary_long.bin", ws_fuzz_frame(0x82, std::string(300, 'b')) + ws_fuzz_frame(0x8A, "") + close},
      {"empty_messages.bin", ws_fuzz_frame(0x82, "") + ws_fuzz_frame(0x82, "") + ws_fuzz_frame(0x81, "")},
  });
}
