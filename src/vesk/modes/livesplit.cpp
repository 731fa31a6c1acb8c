#include "vesk/modes/livesplit.hpp"

#include <string>

#include "dadaza/time.hpp"
#include "vesk/modes/speedrun.hpp"

namespace vesk::speedrun {
namespace {

SplitTimerConnection* s_connection = nullptr;
bool s_started = false;
uint64_t s_steps = 0;
bool s_paused = false;
bool s_sceneChange = false;

}  // namespace

SpeedrunInfo g_speedrunInfo;

void set_connection(SplitTimerConnection* connection) { s_connection = connection; }

bool connected() { return s_connection != nullptr; }

void send_cmd(std::string_view command) {
  if (s_connection == nullptr) {
    return;
  }
  std::string line(command);
  line += "\r\n";
  s_connection->send(line);
}

void disconnectLiveSplit() { s_connection = nullptr; }

void start() {
  if (g_speedrunInfo.running || s_started) {
    return;
  }
  resetForSpeedrunMode();
  g_speedrunInfo.running = true;
  s_started = true;
  const int64_t now = dadaza::time::native_clock::now();
  g_speedrunInfo.realTimeStart = now;
  g_speedrunInfo.gameTimeStart = now;
  s_steps = 0;
  s_paused = false;
}

void reset() {
  s_started = false;
  s_steps = 0;
  s_paused = false;
  send_cmd("reset");
}

void onGameFrame() {
  if (!s_started) {
    return;
  }
  if (s_sceneChange != s_paused) {
    s_paused = s_sceneChange;
    send_cmd(s_paused ? "pausegametime" : "unpausegametime");
  }
  if (!s_paused) {
    ++s_steps;
  }
}

void set_scene_change_active(bool active) { s_sceneChange = active; }

bool run_started() { return s_started; }

uint64_t run_steps() { return s_steps; }

}  // namespace vesk::speedrun
