// The HTTP response harness's seeds: a status, header lines, an empty line, then length-prefixed body chunks
// (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include <string>

#include "testing/fuzz_replay.hpp"

namespace {

std::string http_fuzz_response(int status, const std::string& headers, const std::string& body) {
  std::string out{static_cast<char>(status >> 8), static_cast<char>(status & 0xFF)};
  out += headers + "\n";
  for (size_t at = 0; at < body.size(); at += 100) {
    const std::string chunk = body.substr(at, 100);
    out += static_cast<char>(chunk.size());
    out += chunk;
  }
  return out;
}

}  // namespace

TEST(HttpFuzzSeeds, WrittenFromTheseResponses) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/http", {
      {"ok.bin", http_fuzz_response(200, "Content-Length: 250\nETag: \"abc\"\n", std::string(250, 'x'))},
      {"partial.bin", http_fuzz_response(206, "Content-Range: bytes 10-19/20\nContent-Length: 10\n", "0123456789")},
      {"redirect.bin", http_fuzz_response(301, "Location: https://example.invalid/other\n", "")},
      {"too_large.bin", http_fuzz_response(200, "Content-Length: 999999999\n", std::string(300, 'y'))},
  });
}
