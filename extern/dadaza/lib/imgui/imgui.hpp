#pragma once
// The developer overlay's context, its drawing back-end and its per-frame snapshot.
#include <memory>

#include "dadaza/config.h"
#include "dadaza/sdl3.hpp"
#include "webgpu/webgpu_cpp.h"

namespace dadaza::imgui {

// What the overlay draws in one frame, frozen for the render worker.
struct DrawSnapshot {
  DadazaWindowSize size{};
};

void create_context();
void initialize();
void shutdown();
void new_frame(const DadazaWindowSize& size);
void process_event(const sdl3::Event& event);
bool wants_capture_event(const sdl3::Event& event);
std::shared_ptr<const DrawSnapshot> freeze();
void render(const wgpu::RenderPassEncoder& pass, const std::shared_ptr<const DrawSnapshot>& snapshot);

}  // namespace dadaza::imgui
