#pragma once
// The run timer and the split-timer client as speedrun mode drives them.
#include <cstdint>
#include <string_view>

namespace vesk::speedrun {

struct SpeedrunInfo {
  bool running = false;
  int64_t realTimeStart = 0;   // native ticks
  int64_t realTimeResult = 0;  // native ticks, set when a run stops
  int64_t gameTimeStart = 0;   // OS ticks
  bool gameTimePaused = false;  // set while a scene change loads
  int64_t loadStart = 0;     // OS ticks: when the current scene change began loading
  int64_t pausedTotal = 0;     // OS ticks of loading, summed
  int64_t gameTimeResult = 0;  // OS ticks
};

extern SpeedrunInfo g_speedrunInfo;

// The connection to the split timer: takes one command line at a time.
class SplitTimerConnection {
 public:
  virtual ~SplitTimerConnection() = default;
  virtual void send(std::string_view line) = 0;
};

// Installs the open connection (null: none).
void set_connection(SplitTimerConnection* connection);
bool connected();

// Sends the command followed by CR LF, only while connected.
void send_cmd(std::string_view command);
void disconnectLiveSplit();
// Starts a run unless one runs or has started.
void start();
// Clears the started run and sends "reset".
void reset();
// Once per game step of speedrun mode.
void onGameFrame();
// The game's scene-change (fade) request, during which game time stands still.
void set_scene_change_active(bool active);
bool run_started();
uint64_t run_steps();

}  // namespace vesk::speedrun
