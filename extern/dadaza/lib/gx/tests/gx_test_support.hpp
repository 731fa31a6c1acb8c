#pragma once
// Command-stream fixtures for the GX worker tests: a big-endian stream builder and a fixture that starts
// every test from the GX state's start values with a recording renderer frame.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx/depth_peek.hpp"
#include "gfx/recording.hpp"
#include "gx/command_processor.hpp"
#include "gx/command_stream.hpp"
#include "gx/gx.hpp"
#include "gx/texture.hpp"
#include "webgpu/gpu.hpp"

namespace gx_test {

// Appends commands in the stream's byte order.
class Stream {
 public:
  Stream& u8(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Stream& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  Stream& u32(uint32_t v) { return u16(v >> 16).u16(v); }
  Stream& u64(uint64_t v) { return u32(static_cast<uint32_t>(v >> 32)).u32(static_cast<uint32_t>(v)); }
  Stream& f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
  Stream& raw(std::initializer_list<uint8_t> data) {
    bytes.insert(bytes.end(), data);
    return *this;
  }
  Stream& str(const std::string& text) {
    u16(static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }

  Stream& bp(uint32_t id, uint32_t value) { return u8(0x61).u32((id << 24) | (value & 0xFFFFFF)); }
  Stream& cp(uint32_t reg, uint32_t value) { return u8(0x08).u8(reg).u32(value); }
  Stream& xf(uint32_t address, std::initializer_list<uint32_t> words) {
    u8(0x10).u32((static_cast<uint32_t>(words.size() - 1) << 16) | address);
    for (uint32_t word : words) {
      u32(word);
    }
    return *this;
  }
  Stream& xf_floats(uint32_t address, std::initializer_list<float> words) {
    u8(0x10).u32((static_cast<uint32_t>(words.size() - 1) << 16) | address);
    for (float word : words) {
      f32(word);
    }
    return *this;
  }
  Stream& host(uint32_t id) { return u8(0x50).u16(id); }

  const uint8_t* data() const { return bytes.data(); }
  uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }

  std::vector<uint8_t> bytes;
};

// Runs the whole stream through the command processor, call after call, as the worker does.
inline void run(const Stream& stream) {
  uint32_t pos = 0;
  while (pos < stream.size()) {
    auto result = dadaza::gx::fifo::process(stream.data() + pos, stream.size() - pos);
    ASSERT_GT(result.consumed, 0u);
    pos += result.consumed;
  }
}

inline void reset_gx() {
  dadaza::gx::g_gxState = dadaza::gx::GXState{};
  dadaza::gx::texture::shutdown();
}

// A fresh GX state inside a recording renderer frame whose scene target is 640 x 480 in RGBA8 with a 32-bit
// float depth buffer. Ops stay in the frame's packet; nothing is encoded.
class GxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_gx();
    m_savedFrameBuffer = {dadaza::webgpu::g_frameBuffer.size, dadaza::webgpu::g_frameBuffer.format,
                          dadaza::webgpu::g_graphicsConfig.depthFormat};
    dadaza::webgpu::g_frameBuffer.size = {640, 480, 1};
    dadaza::webgpu::g_frameBuffer.format = wgpu::TextureFormat::RGBA8Unorm;
    dadaza::webgpu::g_graphicsConfig.depthFormat = wgpu::TextureFormat::Depth32Float;
    dadaza::gfx::testing::suppress_render_worker(true);
    begin_frame();
    dadaza::gfx::depth_peek::initialize();
    dadaza::gfx::depth_peek::testing::set_initialized(true);  // no device: requests are still taken
  }
  void TearDown() override {
    dadaza::gfx::depth_peek::shutdown();
    end_frame();
    dadaza::gfx::detail::shutdown_recording();
    dadaza::webgpu::g_frameBuffer.size = m_savedFrameBuffer.size;
    dadaza::webgpu::g_frameBuffer.format = m_savedFrameBuffer.format;
    dadaza::webgpu::g_graphicsConfig.depthFormat = m_savedFrameBuffer.depthFormat;
    reset_gx();
  }

  // Starts recording a new frame into a fresh packet.
  void begin_frame() {
    m_packet = dadaza::gfx::detail::FramePacket{};
    dadaza::gfx::detail::begin_recording(m_packet, 0);
  }
  // Ends the frame being recorded, if any.
  void end_frame() {
    if (!dadaza::gfx::detail::recording()) {
      return;
    }
    if (dadaza::gfx::is_offscreen()) {
      dadaza::gfx::end_offscreen();
    }
    dadaza::gfx::finish();
    dadaza::gfx::detail::end_recording();
  }

  static dadaza::gx::GXState& state() { return dadaza::gx::g_gxState; }

  dadaza::gfx::detail::FramePacket m_packet;

 private:
  struct SavedTarget {
    wgpu::Extent3D size;
    wgpu::TextureFormat format = wgpu::TextureFormat::Undefined;
    wgpu::TextureFormat depthFormat = wgpu::TextureFormat::Undefined;
  };
  SavedTarget m_savedFrameBuffer;
};

}  // namespace gx_test
