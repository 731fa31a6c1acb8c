#pragma once
// The Dear ImGui context of the developer overlays: its settings and log files, input from SDL, one frame
// frozen per game frame for the render worker, drawing into the presentation pass (WebGPU) or with the
// window's SDL renderer (null graphics backend), and RGBA images registered as overlay textures.
#include <cstdint>
#include <memory>
#include <span>

#include "dadaza/config.h"
#include "dadaza/sdl3.hpp"
#include "webgpu/webgpu_cpp.h"

union SDL_Event;
struct SDL_RWops;
struct ImDrawData;

namespace dadaza::imgui {

// A private copy of one frame's draw data; copies share it and the last one frees it.
class DrawData {
 public:
  struct Impl;
  DrawData() = default;
  explicit DrawData(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}
  // Null for a default-made value.
  const ImDrawData* get() const;

 private:
  std::shared_ptr<Impl> m_impl;
};

void create_context();
void initialize();
void shutdown();
// The native SDL2 event, before it is turned into the SDK's event record.
void process_event(const SDL_Event& event);
bool wants_capture_event(const sdl3::Event& event);
void new_frame(const DadazaWindowSize& size);
DrawData freeze();
// On the render worker, inside the presentation pass.
void render(const wgpu::RenderPassEncoder& pass, const DrawData& data);
uint64_t add_texture(uint32_t width, uint32_t height, std::span<const uint8_t> rgba);

// ImGui's file functions over the SDK layer's SDL streams, for our own reads and writes of its files.
using ImFileHandle = SDL_RWops*;
ImFileHandle ImFileOpen(const char* path, const char* mode);
bool ImFileClose(ImFileHandle file);
uint64_t ImFileGetSize(ImFileHandle file);
uint64_t ImFileRead(void* data, uint64_t size, uint64_t count, ImFileHandle file);
uint64_t ImFileWrite(const void* data, uint64_t size, uint64_t count, ImFileHandle file);

namespace detail {
struct FrameSizes {
  float displayWidth = 0;
  float displayHeight = 0;
  float scaleX = 1;
  float scaleY = 1;
};
// Display size and frame-buffer scale of a window size, before the SDL renderer's own scale.
FrameSizes frame_sizes(const DadazaWindowSize& size);
// The settings and log file paths of the context.
const char* settings_path();
const char* log_path();
}  // namespace detail

}  // namespace dadaza::imgui
