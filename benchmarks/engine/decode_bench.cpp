// Yaz0 and Yay0 decoding against zlib inflate of the same payload.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRYaz0Stream.h"
#include "bench_table.hpp"
#include "fast_encoders.hpp"

namespace {

struct DecodePayloads {
  std::string raw;
  std::string yaz0;
  std::string yay0;
  std::vector<Bytef> deflated;
};

const DecodePayloads& decode_payloads() {
  static const DecodePayloads payloads = [] {
    DecodePayloads p;
    p.raw = bench::mixed_payload(bench::smoke() ? 256 * 1024 : 8 * 1024 * 1024);
    p.yaz0 = bench::fast_yaz0(p.raw);
    p.yay0 = bench::fast_yay0(p.raw);
    uLongf length = compressBound(static_cast<uLong>(p.raw.size()));
    p.deflated.resize(length);
    compress2(p.deflated.data(), &length, reinterpret_cast<const Bytef*>(p.raw.data()),
              static_cast<uLong>(p.raw.size()), 6);
    p.deflated.resize(length);
    return p;
  }();
  return payloads;
}

const u8* as_bytes(const std::string& s) { return reinterpret_cast<const u8*>(s.data()); }

void inflate_reference(benchmark::State& state) {
  const DecodePayloads& p = decode_payloads();
  std::vector<Bytef> out(p.raw.size());
  for (auto _ : state) {
    uLongf length = static_cast<uLongf>(out.size());
    uncompress(out.data(), &length, p.deflated.data(), static_cast<uLong>(p.deflated.size()));
    benchmark::DoNotOptimize(out.data());
  }
  if (std::memcmp(out.data(), p.raw.data(), out.size()) != 0) {
    state.SkipWithError("inflate gave other bytes");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.raw.size()));
  state.SetLabel("zlib inflate");
}

void check_output(benchmark::State& state, const std::vector<u8>& out, size_t from) {
  const DecodePayloads& p = decode_payloads();
  if (std::memcmp(out.data(), p.raw.data() + from, p.raw.size() - from) != 0) {
    state.SkipWithError("decoded other bytes");
  }
}

void yaz0_whole(benchmark::State& state) {
  const DecodePayloads& p = decode_payloads();
  std::vector<u8> out(p.raw.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(JKRDecomp::decodeSZS(as_bytes(p.yaz0), static_cast<u32>(p.yaz0.size()), out.data(),
                                                  static_cast<u32>(out.size()), 0));
  }
  check_output(state, out, 0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.raw.size()));
}

void yay0_whole(benchmark::State& state) {
  const DecodePayloads& p = decode_payloads();
  std::vector<u8> out(p.raw.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(JKRDecomp::decodeSZP(as_bytes(p.yay0), static_cast<u32>(p.yay0.size()), out.data(),
                                                  static_cast<u32>(out.size()), 0));
  }
  check_output(state, out, 0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.raw.size()));
}

// Half the payload skipped: every byte is still decoded, the second half kept.
void yaz0_skipping(benchmark::State& state) {
  const DecodePayloads& p = decode_payloads();
  const u32 skip = static_cast<u32>(p.raw.size() / 2);
  std::vector<u8> out(p.raw.size() - skip);
  for (auto _ : state) {
    benchmark::DoNotOptimize(JKRDecomp::decodeSZS(as_bytes(p.yaz0), static_cast<u32>(p.yaz0.size()), out.data(),
                                                  static_cast<u32>(out.size()), skip));
  }
  check_output(state, out, skip);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.raw.size()));
}

// The disc loaders' decoder, reading the source through a 1 KiB window.
void yaz0_streamed(benchmark::State& state) {
  const DecodePayloads& p = decode_payloads();
  std::vector<u8> out(p.raw.size());
  std::vector<u8> window(1024);
  const auto source = static_cast<u32>(p.yaz0.size());
  for (auto _ : state) {
    JKRYaz0Window input(window.data(), static_cast<u32>(window.size()), 0, source,
                        [&](u8* to, u32 length, u32 offset) -> s32 {
                          const u32 n = length < source - offset ? length : source - offset;
                          std::memcpy(to, p.yaz0.data() + offset, n);
                          return static_cast<s32>(n);
                        });
    JKRYaz0Output output(out.data(), static_cast<u32>(out.size()), 0, nullptr, 0);
    input.fill();
    benchmark::DoNotOptimize(JKRDecodeYaz0Stream(input, output));
  }
  check_output(state, out, 0);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.raw.size()));
}

}  // namespace

BENCHMARK(yaz0_whole)->Name("Yaz0 decode, mixed payload, skip 0")->Unit(benchmark::kMillisecond);
BENCHMARK(inflate_reference)->Name("Yaz0 decode, mixed payload, skip 0/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(yay0_whole)->Name("Yay0 decode, mixed payload, skip 0")->Unit(benchmark::kMillisecond);
BENCHMARK(inflate_reference)->Name("Yay0 decode, mixed payload, skip 0/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(yaz0_skipping)->Name("Yaz0 decode, half skipped (ring path)")->Unit(benchmark::kMillisecond);
BENCHMARK(inflate_reference)->Name("Yaz0 decode, half skipped (ring path)/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(yaz0_streamed)->Name("streamed Yaz0 decode, 1 KiB window")->Unit(benchmark::kMillisecond);
BENCHMARK(inflate_reference)->Name("streamed Yaz0 decode, 1 KiB window/reference")->Unit(benchmark::kMillisecond);
