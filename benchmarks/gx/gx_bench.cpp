// GX command processing of one frame of draws against memcpy of the same bytes.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_table.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "gx/command_processor.hpp"
#include "gx/gx.hpp"
#include "narwick/gx_enum.h"
#include "webgpu/gpu.hpp"

namespace {

class FrameWriter {
 public:
  void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v);
  }
  void cp(uint32_t reg, uint32_t value) {
    u8(0x08);
    u8(reg);
    u32(value);
  }
  void bp(uint32_t id, uint32_t value) {
    u8(0x61);
    u32((id << 24) | (value & 0xFFFFFF));
  }
  std::vector<uint8_t> bytes;
};

void run_stream(const std::vector<uint8_t>& bytes) {
  uint32_t pos = 0;
  while (pos < bytes.size()) {
    pos += dadaza::gx::fifo::process(bytes.data() + pos, static_cast<uint32_t>(bytes.size()) - pos).consumed;
  }
}

// Three vertex formats with position, normal, colour and one texture coordinate, in different widths.
void set_up_formats() {
  FrameWriter w;
  w.cp(0x50, (GX_DIRECT << 9) | (GX_DIRECT << 11) | (GX_DIRECT << 13));
  w.cp(0x60, GX_DIRECT);
  const uint32_t pos[3] = {GX_F32, GX_S16, GX_F32};
  const uint32_t nrm[3] = {GX_F32, GX_S8, GX_S16};
  const uint32_t clr[3] = {GX_RGBA8, GX_RGBA8, GX_RGB565};
  const uint32_t tex[3] = {GX_F32, GX_S16, GX_F32};
  for (uint32_t fmt = 0; fmt < 3; ++fmt) {
    w.cp(0x70 + fmt, 1 | (pos[fmt] << 1) | (nrm[fmt] << 10) | (1u << 13) | (clr[fmt] << 14) | (1u << 21) |
                         (tex[fmt] << 22));
  }
  run_stream(w.bytes);
}

// 2,000 draws of 16 vertices, each after a matrix load and two BP writes; the formats take turns.
const std::vector<uint8_t>& frame() {
  static const std::vector<uint8_t> bytes = [] {
    dadaza::gx::g_gxState = dadaza::gx::GXState{};
    set_up_formats();
    uint16_t sizes[3];
    for (uint32_t fmt = 0; fmt < 3; ++fmt) {
      sizes[fmt] = dadaza::gx::fifo::calc_vtx_size(fmt);
    }
    FrameWriter w;
    const int draws = bench::smoke() ? 50 : 2000;
    for (int d = 0; d < draws; ++d) {
      w.u8(0x10);
      w.u32((11u << 16) | static_cast<uint32_t>((d % 10) * 12));
      for (int i = 0; i < 12; ++i) {
        w.u32(std::bit_cast<uint32_t>(static_cast<float>(d % 7 + i)));
      }
      w.bp(0x51, static_cast<uint32_t>(d));
      w.bp(0x40, static_cast<uint32_t>(d & 0x1F));
      const uint32_t fmt = static_cast<uint32_t>(d % 3);
      w.u8(0x90 | fmt);
      w.u16(16);
      for (uint32_t i = 0; i < 16u * sizes[fmt]; ++i) {
        w.u8(i * 7);
      }
    }
    return w.bytes;
  }();
  return bytes;
}

// Each pass records into a frame of its own, as the worker does between two frame ends: a 640 x 480
// scene target, nothing handed to a render worker.
void gx_frame(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = frame();
  dadaza::webgpu::g_frameBuffer.size = {640, 480, 1};
  dadaza::webgpu::g_frameBuffer.format = wgpu::TextureFormat::RGBA8Unorm;
  dadaza::webgpu::g_graphicsConfig.depthFormat = wgpu::TextureFormat::Depth32Float;
  dadaza::gfx::testing::suppress_render_worker(true);
  // The packet's regions wrap staging memory, as a frame's mapped staging buffer does.
  constexpr size_t kRegion = 16u << 20;
  std::vector<uint8_t> staging(5 * kRegion);
  for (auto _ : state) {
    dadaza::gfx::detail::FramePacket packet;
    dadaza::ByteBuffer* regions[] = {&packet.vertices, &packet.uniforms, &packet.indices, &packet.storage,
                                     &packet.textureData};
    for (size_t i = 0; i < 5; ++i) {
      *regions[i] = dadaza::ByteBuffer(staging.data() + i * kRegion, kRegion);
    }
    dadaza::gfx::detail::begin_recording(packet, 0);
    run_stream(bytes);
    dadaza::gfx::finish();
    dadaza::gfx::detail::end_recording();
  }
  dadaza::gfx::detail::shutdown_recording();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void memcpy_frame(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = frame();
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.SetLabel("memcpy");
}

}  // namespace

BENCHMARK(gx_frame)->Name("GX command processing, 2000-draw frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(memcpy_frame)->Name("GX command processing, 2000-draw frame/reference")->Unit(benchmark::kMicrosecond);
