// Until the renderer encodes depth snapshots, a request only arms one and no snapshot ever completes.
#include "gfx/depth_peek.hpp"

#include <mutex>
#include <vector>

namespace dadaza::gfx::depth_peek {
namespace {

struct Snapshot {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> values;
};

std::mutex g_mutex;
bool g_initialized = false;
bool g_requested = false;
Snapshot g_latest;

}  // namespace

void initialize() {
  std::lock_guard guard(g_mutex);
  g_initialized = true;
  g_requested = false;
  g_latest = {};
}

void shutdown() {
  std::lock_guard guard(g_mutex);
  g_initialized = false;
  g_requested = false;
  g_latest = {};
}

void request_snapshot() {
  std::lock_guard guard(g_mutex);
  if (g_initialized) {
    g_requested = true;
  }
}

// No snapshot is encoded yet, so none waits to be read back.
void after_submit() {}

bool read_latest(uint16_t x, uint16_t y, uint32_t& out) {
  std::lock_guard guard(g_mutex);
  if (g_latest.values.empty() || x >= g_latest.width || y >= g_latest.height) {
    return false;
  }
  out = g_latest.values[static_cast<size_t>(y) * g_latest.width + x];
  return true;
}

namespace detail {
bool snapshot_requested() {
  std::lock_guard guard(g_mutex);
  return g_requested;
}
}  // namespace detail

}  // namespace dadaza::gfx::depth_peek
