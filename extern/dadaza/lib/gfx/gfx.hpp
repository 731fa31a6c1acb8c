#pragma once
// The renderer's frame lifecycle: frames are begun and ended on the main thread and handed to the render
// worker, which runs the presentation callback with the frame's command encoder.
#include <cstdint>
#include <functional>
#include <vector>

#include "webgpu/webgpu_cpp.h"

namespace dadaza::gfx {

using PresentCallback =
    std::function<void(const wgpu::CommandEncoder& encoder, std::vector<std::function<void()>>& callbacks)>;

void initialize();
void shutdown();
// False: no frame this time.
bool begin_frame();
void finish();
void end_frame(PresentCallback callback);
uint32_t current_frame();
void after_submit();
void after_present();
// Waits until the render worker has run everything queued before the call.
void gpu_synchronize();
float calculate_fps();

}  // namespace dadaza::gfx

extern "C" float dadaza_get_fps(void);
