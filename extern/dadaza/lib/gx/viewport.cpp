#include <atomic>

#include "dadaza/window.hpp"
#include "gx/gx.hpp"

namespace dadaza::gx {
namespace {
std::atomic<int32_t> sPendingViewportPolicy{-1};
uint32_t sViewportPolicy = 0;
}  // namespace

void set_viewport_policy(uint32_t policy) { sPendingViewportPolicy.store(static_cast<int32_t>(policy)); }

uint32_t viewport_policy() { return sViewportPolicy; }

void update() {
  int32_t pending = sPendingViewportPolicy.exchange(-1);
  if (pending == -1) {
    return;
  }
  sViewportPolicy = static_cast<uint32_t>(pending);
  window::set_frame_buffer_aspect_fit(pending == 0);
}

}  // namespace dadaza::gx
