#include <array>
#include <chrono>
#include <deque>
#include <mutex>

#include "dadaza/logging.hpp"
#include "gfx/depth_peek.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "gfx/render_worker/render_worker.hpp"
#include "webgpu/gpu.hpp"

namespace dadaza::gfx {
namespace {

const Module Log("dadaza::gfx");

struct FramePacket {
  wgpu::CommandEncoder encoder;
  std::vector<std::function<void()>> callbacks;
  uint64_t frameId = 0;
  uint32_t frameIndex = 0;
};

FrameSlotPool& frame_slots() {
  static auto& pool = *new FrameSlotPool(2);
  return pool;
}

std::array<FramePacket, 2> g_framePackets;
uint64_t g_nextFrameId = 0;
uint32_t g_frameIndex = 0xFFFFFFFF;
size_t g_currentSlot = 0;
std::mutex g_presentStatsMutex;
std::deque<int64_t> g_presentTimes;

int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void drop_old(int64_t now) {
  while (!g_presentTimes.empty() && g_presentTimes.front() + 1'000'000'000 < now) {
    g_presentTimes.pop_front();
  }
}

}  // namespace

void initialize() {
  g_frameIndex = 0;
  frame_slots().reset();
  for (FramePacket& packet : g_framePackets) {
    packet = FramePacket{};
  }
  render_worker::initialize();
  depth_peek::initialize();
  Log.report(DADAZA_LOG_DEBUG, "Renderer initialized");
}

void shutdown() {
  depth_peek::shutdown();
  render_worker::shutdown();
  for (FramePacket& packet : g_framePackets) {
    packet = FramePacket{};
  }
  frame_slots().reset();
  g_frameIndex = 0xFFFFFFFF;
  Log.report(DADAZA_LOG_DEBUG, "Renderer shut down");
}

bool begin_frame() {
  size_t slot = frame_slots().acquire();
  g_currentSlot = slot;
  FramePacket& packet = g_framePackets[slot];
  packet = FramePacket{};
  packet.frameId = g_nextFrameId++;
  packet.frameIndex = g_frameIndex;
  render_worker::enqueue_begin_frame(packet.frameId, [slot] {
    wgpu::CommandEncoderDescriptor desc;
    desc.label = "Redraw encoder";
    g_framePackets[slot].encoder = webgpu::g_device.CreateCommandEncoder(&desc);
  });
  detail::begin_recording();
  return true;
}

void finish() {
  if (detail::recording()) {
    detail::end_recording();
  }
}

void end_frame(PresentCallback callback) {
  size_t slot = g_currentSlot;
  uint64_t frameId = g_framePackets[slot].frameId;
  render_worker::enqueue_end_frame(frameId, [slot, callback = std::move(callback)] {
    FramePacket& packet = g_framePackets[slot];
    if (callback) {
      callback(packet.encoder, packet.callbacks);
    }
    packet = FramePacket{};
    frame_slots().release(slot);
  });
  ++g_frameIndex;
}

uint32_t current_frame() { return g_frameIndex; }

void after_submit() {}

void after_present() {
  int64_t now = steady_ns();
  std::lock_guard guard(g_presentStatsMutex);
  g_presentTimes.push_back(now);
  drop_old(now);
}

void gpu_synchronize() { render_worker::synchronize(); }

float calculate_fps() {
  std::lock_guard guard(g_presentStatsMutex);
  drop_old(steady_ns());
  if (g_presentTimes.size() < 2) {
    return 0.0f;
  }
  float span = static_cast<float>(g_presentTimes.back() - g_presentTimes.front()) / 1e9f;
  return span > 0.0f ? static_cast<float>(g_presentTimes.size() - 1) / span : 0.0f;
}

}  // namespace dadaza::gfx

extern "C" float dadaza_get_fps(void) { return dadaza::gfx::calculate_fps(); }
