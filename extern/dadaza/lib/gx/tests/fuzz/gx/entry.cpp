// libFuzzer entry point: the GX command stream through the command processor, inside a recording frame of
// the headless renderer, call after call as the FIFO worker runs it.
//
// The stream carries host pointers by design (array bases, texture and palette data). The harness points
// every array at a buffer of its own and turns the host commands that would load a pointer into a command
// without payload, so only the processor's own reads are fuzzed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "dadaza/config.h"

#include "gfx/depth_peek.hpp"
#include "gfx/recording.hpp"
#include "gx/command_processor.hpp"
#include "gx/command_stream.hpp"
#include "gx/gx.hpp"
#include "gx/texture.hpp"
#include "webgpu/gpu.hpp"

namespace gx_fuzz {

bool loads_a_pointer(uint8_t id) {
  return (id >= dadaza::gx::GX_DADAZA_LOAD_ARRAYBASE && id <= dadaza::gx::GX_DADAZA_LOAD_ARRAYBASE_LAST) ||
         id == dadaza::gx::GX_DADAZA_TEXOBJ_METADATA || id == dadaza::gx::GX_DADAZA_TLUTOBJ_METADATA;
}

// Every 50 00 xx that could load a pointer, wherever it stands, becomes 50 00 21 (pop debug group). The new
// byte can start no such pattern itself.
void neutralize_pointer_loads(std::vector<uint8_t>& stream) {
  for (size_t i = 0; i + 2 < stream.size(); ++i) {
    if (stream[i] == GX_CMD_DADAZA && stream[i + 1] == 0 && loads_a_pointer(stream[i + 2])) {
      stream[i + 2] = static_cast<uint8_t>(dadaza::gx::GX_DADAZA_POP_DEBUG_GROUP);
    }
  }
}

std::array<uint8_t, 0x10000>& array_buffer() {
  static std::array<uint8_t, 0x10000> buffer = [] {
    std::array<uint8_t, 0x10000> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
    }
    return bytes;
  }();
  return buffer;
}

// Malformed streams are expected: only a fatal line is worth printing.
void quiet_sink(DadazaLogLevel level, const char* module, const char* message, uint32_t length) {
  if (level >= DADAZA_LOG_FATAL) {
    std::fprintf(stderr, "[%s] %.*s\n", module, static_cast<int>(length), message);
  }
}

void run(std::vector<uint8_t>& stream) {
  namespace gx = dadaza::gx;
  const DadazaLogCallback sink = dadaza::g_config.logSink;
  dadaza::g_config.logSink = &quiet_sink;
  gx::g_gxState = gx::GXState{};
  for (gx::ArrayState& array : gx::g_gxState.arrays) {
    array.data = array_buffer().data();
    array.size = static_cast<uint32_t>(array_buffer().size());
  }
  dadaza::webgpu::g_frameBuffer.size = {640, 480, 1};
  dadaza::webgpu::g_frameBuffer.format = wgpu::TextureFormat::RGBA8Unorm;
  dadaza::webgpu::g_graphicsConfig.depthFormat = wgpu::TextureFormat::Depth32Float;
  dadaza::gfx::testing::suppress_render_worker(true);
  static dadaza::gfx::detail::FramePacket packet;
  packet = dadaza::gfx::detail::FramePacket{};
  dadaza::gfx::detail::begin_recording(packet, 0);
  dadaza::gfx::depth_peek::initialize();
  uint32_t pos = 0;
  const auto size = static_cast<uint32_t>(stream.size());
  while (pos < size) {
    const gx::fifo::ProcessResult result = gx::fifo::process(stream.data() + pos, size - pos);
    if (result.consumed == 0) {
      break;
    }
    pos += result.consumed;
  }
  dadaza::gfx::depth_peek::shutdown();
  if (dadaza::gfx::is_offscreen()) {
    dadaza::gfx::end_offscreen();
  }
  dadaza::gfx::finish();
  dadaza::gfx::detail::end_recording();
  dadaza::gfx::detail::shutdown_recording();
  gx::fifo::clear_draw_cache();
  gx::g_gxState = gx::GXState{};
  gx::texture::shutdown();
  dadaza::g_config.logSink = sink;
}

}  // namespace gx_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) {
    return 0;
  }
  std::vector<uint8_t> stream(data, data + size);
  gx_fuzz::neutralize_pointer_loads(stream);
  gx_fuzz::run(stream);
  return 0;
}
