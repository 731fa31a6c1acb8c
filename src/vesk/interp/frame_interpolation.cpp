#include "vesk/interp/frame_interpolation.hpp"

#include "vesk/game_clock/game_clock.hpp"

namespace vesk::interp {

namespace {
bool sRecording = false;
}  // namespace

bool is_enabled() { return game_clock::g_frameTiming.interpolating; }

void begin_record() { sRecording = true; }

void end_record() { sRecording = false; }

bool is_recording() { return sRecording; }

}  // namespace vesk::interp
