// The overlay has no windows of its own yet: it keeps its frame state so that the host frame can drive it.
#include "imgui/imgui.hpp"

#include "dadaza/logging.hpp"

namespace dadaza::imgui {
namespace {
const Module Log("dadaza::imgui");
bool g_context = false;
bool g_initialized = false;
DadazaWindowSize g_frameSize{};
}  // namespace

void create_context() {
  g_context = true;
  Log.report(DADAZA_LOG_DEBUG, "Developer overlay context created");
}

void initialize() {
  g_initialized = g_context;
  Log.report(DADAZA_LOG_DEBUG, "Developer overlay initialized");
}

void shutdown() {
  g_initialized = false;
  g_context = false;
  Log.report(DADAZA_LOG_DEBUG, "Developer overlay shut down");
}

void new_frame(const DadazaWindowSize& size) { g_frameSize = size; }

void process_event(const sdl3::Event&) {}

bool wants_capture_event(const sdl3::Event&) { return false; }

std::shared_ptr<const DrawSnapshot> freeze() { return std::make_shared<DrawSnapshot>(DrawSnapshot{g_frameSize}); }

void render(const wgpu::RenderPassEncoder&, const std::shared_ptr<const DrawSnapshot>&) {}

}  // namespace dadaza::imgui
