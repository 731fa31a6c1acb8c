// The document engine that the UI context runs on does not exist yet, so there is no context: the back-end
// reports itself uninitialised and records nothing.
#include "rmlui/rmlui.hpp"

#include "dadaza/logging.hpp"

namespace dadaza::rmlui {
namespace {
const Module Log("dadaza::rmlui");
}  // namespace

void initialize(const DadazaWindowSize& size) {
  Log.report(DADAZA_LOG_DEBUG, "UI back-end started for {}x{} without a document engine", size.fbWidth, size.fbHeight);
}

bool is_initialized() { return false; }

void handle_event(const sdl3::Event&) {}

RecordedFrame record_frame(const webgpu::Viewport&) { return {}; }

void shutdown() {}

}  // namespace dadaza::rmlui
