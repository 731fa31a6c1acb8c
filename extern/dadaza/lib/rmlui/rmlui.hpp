#pragma once
// The UI library's context host: its events, and its frame drawn into a target that the presenter composites.
#include "dadaza/config.h"
#include "dadaza/sdl3.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::rmlui {

// The UI layer of one frame for the presenter. Empty: no bind group and not blended.
struct RecordedFrame {
  wgpu::BindGroup bind_group;
  bool blend_over_scene = false;
};

void initialize(const DadazaWindowSize& size);
bool is_initialized();
void handle_event(const sdl3::Event& event);
RecordedFrame record_frame(const webgpu::Viewport& viewport);
void shutdown();

}  // namespace dadaza::rmlui
