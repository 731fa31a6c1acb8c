#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "JUtility/JUTGamePad.h"
#include "d/d_camera.h"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/modes/camera_commands.hpp"
#include "vesk/modes/command_game.hpp"
#include "vesk/modes/commands.hpp"

#include <gtest/gtest.h>

namespace {

using vesk::CommandActor;

class FakeWorld : public vesk::CommandGame {
 public:
  std::optional<uint32_t> player_id() override { return playerId; }
  bool process_exists(uint32_t id) override { return actors.count(id) != 0 || processes.count(id) != 0; }
  std::optional<CommandActor> actor(uint32_t id) override {
    auto it = actors.find(id);
    if (it == actors.end()) return std::nullopt;
    return it->second;
  }
  std::vector<CommandActor> walk_actors() override {
    std::vector<CommandActor> out;
    for (uint32_t id : walkOrder) out.push_back(actors.at(id));
    return out;
  }
  void set_actor_position(uint32_t id, const cXyz& p) override { actors.at(id).pos = p; }
  void set_actor_angle(uint32_t id, int16_t a) override { actors.at(id).angleY = a; }
  void delete_process(uint32_t id) override { deleted.push_back(id); }
  void pause_actor(uint32_t id, bool pause) override { paused[id] = pause; }
  void set_global_freeze(bool f) override { globalFreeze = f; }
  uint32_t spawn(int16_t prof, uint32_t params, const cXyz& pos, int8_t room, const csXyz& angle) override {
    spawned.push_back({prof, params, pos, room, angle.y});
    return spawnResult;
  }
  std::optional<int16_t> search_name(std::string_view name) override {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    if (upper == "E_RB") return int16_t{467};
    return std::nullopt;
  }
  std::optional<std::string> stage_name_of(int16_t prof) override {
    if (prof == 467) return std::string("E_RB");
    return std::nullopt;
  }
  int16_t life() override { return lifeValue; }
  void set_life(int16_t v) override { lifeValue = v; }
  int16_t max_life() override { return 100; }
  int16_t gems() override { return gemValue; }
  void set_gems(int16_t v) override { gemValue = v; }
  int16_t gem_max() override { return 300; }
  float time_of_day() override { return timeValue; }
  void set_time_of_day(float t) override { timeValue = t; }
  int hour() override { return static_cast<int>(timeValue / 15.0f); }
  int minute() override { return 5; }
  void set_next_stage(const std::string& s, int16_t point, int8_t room, int8_t layer) override {
    nextStage = s;
    nextPoint = point;
    nextRoom = room;
    nextLayer = layer;
  }
  std::string start_stage_name() override { return "F_SP103"; }
  int16_t start_stage_point() override { return 2; }
  void transform_player() override { ++transforms; }
  uint8_t skip_info() override { return skip; }
  void set_skip_info(uint8_t v) override { skip = v; }

  struct Spawn {
    int16_t prof;
    uint32_t params;
    cXyz pos;
    int8_t room;
    int16_t angle;
  };
  std::optional<uint32_t> playerId = 1;
  std::map<uint32_t, CommandActor> actors;
  std::vector<uint32_t> walkOrder;
  std::map<uint32_t, bool> processes;
  std::vector<uint32_t> deleted;
  std::map<uint32_t, bool> paused;
  bool globalFreeze = false;
  std::vector<Spawn> spawned;
  uint32_t spawnResult = 77;
  int16_t lifeValue = 40;
  int16_t gemValue = 10;
  float timeValue = 180.0f;
  std::string nextStage;
  int16_t nextPoint = 0;
  int8_t nextRoom = 0;
  int8_t nextLayer = 0;
  int transforms = 0;
  uint8_t skip = 0;
};

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    add_actor(1, 0x00FD, cXyz(1, 2, 3), 4);
    add_actor(9, 467, cXyz(10, 0, 0), 4);
    add_actor(5, 467, cXyz(20, 0, 0), 5);
    world.processes[30] = true;  // not an actor
    vesk::set_command_game(&world);
    vesk::camera_commands::internal::reset();
    dCam_setBody(nullptr);
    vesk::game_clock::internal::reset_state();
    state.echo = false;
  }
  void TearDown() override {
    vesk::set_command_game(nullptr);
    dCam_setBody(nullptr);
    vesk::game_clock::internal::reset_state();
  }
  void add_actor(uint32_t id, int16_t prof, cXyz pos, int8_t room) {
    CommandActor a;
    a.procId = id;
    a.profName = prof;
    a.pos = pos;
    a.room = room;
    world.actors[id] = a;
    world.walkOrder.push_back(id);
  }
  std::vector<std::string> run(const std::string& line) {
    std::vector<std::string> out;
    vesk::runCommand(line, state, [&](const std::string& s) { out.push_back(s); });
    return out;
  }
  std::string one(const std::string& line) {
    auto out = run(line);
    EXPECT_EQ(out.size(), 1u) << line;
    return out.empty() ? std::string() : out.back();
  }

  FakeWorld world;
  vesk::CommandState state;
};

TEST_F(Console, EchoHistoryAndBlankLines) {
  state.echo = true;
  auto out = run(" \t ");
  EXPECT_EQ(out, std::vector<std::string>{">  \t "});
  EXPECT_EQ(state.history, std::vector<std::string>{" \t "});
  run("echo");
  run("echo");
  EXPECT_EQ(state.history.size(), 2u);
  for (int i = 0; i < 70; ++i) run("pos " + std::to_string(i));
  ASSERT_EQ(state.history.size(), 64u);
  EXPECT_EQ(state.history.front(), "pos 6");
  EXPECT_EQ(state.history.back(), "pos 69");
  run("");
  EXPECT_EQ(state.history.back(), "pos 69");
}

TEST_F(Console, UnknownAndCaseSensitiveCommandWords) {
  EXPECT_EQ(one("Heal"), "Unknown command 'Heal' (try 'help')");
  EXPECT_EQ(run("list e_rb").front(), "Found 2 actor(s):");
}

TEST_F(Console, EchoSwitch) {
  EXPECT_EQ(one("echo"), "Echo: off");
  EXPECT_EQ(one("echo on"), "Echo enabled");
  auto out = run("echo off");
  EXPECT_EQ(out, (std::vector<std::string>{"> echo off", "Echo disabled"}));
  EXPECT_EQ(one("echo maybe"), "Echo: off");
}

TEST_F(Console, IntegerTokensInAnyBase) {
  for (const char* token : {"0x10", "16", "020"}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(one(std::string("ebf ") + token), "EBF = 16");
  }
  EXPECT_EQ(one("ebf 16a"), "Error: value must be 0-255");
  EXPECT_EQ(one("ebf -1"), "Error: value must be 0-255");
  EXPECT_EQ(one("ebf 256"), "Error: value must be 0-255");
  EXPECT_EQ(one("ebf"), "EBF = 16");
}

TEST_F(Console, HealAndGemsClamp) {
  EXPECT_EQ(one("heal -1000"), "Health: 0/80");
  EXPECT_EQ(world.lifeValue, 0);
  EXPECT_EQ(one("heal 1000"), "Health: 80/80");
  world.lifeValue = 10;
  EXPECT_EQ(one("heal 5"), "Health: 15/80");
  EXPECT_EQ(one("heal"), "Health: 80/80");
  EXPECT_EQ(one("heal x"), "Error: invalid amount");
  EXPECT_EQ(one("gems 99999"), "Gems: 300/300");
  EXPECT_EQ(one("gems -5"), "Gems: 0/300");
  EXPECT_EQ(one("gems lots"), "Error: invalid amount");
}

TEST_F(Console, RateIsLimitedByTheClock) {
  EXPECT_EQ(one("rate 0"), "Error: rate must be a positive integer");
  EXPECT_EQ(one("rate -5"), "Error: rate must be a positive integer");
  EXPECT_EQ(one("rate"), "Sim rate: 30 hz");
  EXPECT_EQ(one("rate 1000"), "Sim rate: 480 hz");
}

TEST_F(Console, TimeOfDay) {
  EXPECT_EQ(one("time 90"), "Time: 90.00 (6:05)");
  EXPECT_EQ(one("time 361"), "Error: time must be a float between 0 and 360");
  EXPECT_EQ(world.timeValue, 90.0f);
}

TEST_F(Console, FindStoresTheNthActorByProcessId) {
  EXPECT_EQ(one("find"), "@found is not set");
  EXPECT_EQ(one("find E_RB 2"), "@found [2/2] procId=9 0x01D3 (E_RB) @ (10.00, 0.00, 0.00) room=4");
  EXPECT_EQ(state.foundProcId, 9u);
  EXPECT_EQ(one("find 467 3"), "Error: only 2 actor(s) of that type exist");
  EXPECT_EQ(state.foundProcId, 9u);
  EXPECT_EQ(one("find 467 0"), "Error: index must be >= 1");
  EXPECT_EQ(one("find 0x12"), "No actors found for '0x12'");
  EXPECT_EQ(one("find nothing"), "Error: unknown actor ID or name");
  EXPECT_EQ(one("find"), "@found = procId=9 0x01D3 (E_RB) @ (10.00, 0.00, 0.00) room=4");
  world.actors.erase(9);
  EXPECT_EQ(one("find"), "@found = 9 (no longer exists)");
  EXPECT_EQ(one("kill @found"), "Error: proc 9 not found");
}

TEST_F(Console, ProcessReferences) {
  EXPECT_EQ(one("kill 5"), "Error: proc reference must start with @");
  EXPECT_EQ(one("kill @found"), "Error: @found is not set");
  EXPECT_EQ(one("kill @x1"), "Error: invalid proc ID");
  EXPECT_EQ(one("kill @30"), "Deleted proc 30");
  EXPECT_EQ(one("freeze @30"), "Error: proc is not an actor");
  EXPECT_EQ(one("freeze @5"), "Froze actor 5");
  EXPECT_TRUE(world.paused[5]);
  EXPECT_EQ(one("unfreeze @voru"), "Unfroze actor 1");
  EXPECT_EQ(one("freeze"), "Global freeze on");
  EXPECT_TRUE(world.globalFreeze);
  EXPECT_EQ(one("unfreeze"), "Global freeze off");
  world.playerId.reset();
  EXPECT_EQ(one("kill @voru"), "Error: player not available");
}

TEST_F(Console, CommandsThatNeedThePlayer) {
  world.playerId.reset();
  for (const char* line : {"kill", "heal", "pos", "angle", "transform", "tp 1 2 3", "spawn 467"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(one(line), "Error: player not available");
  }
  EXPECT_EQ(world.transforms, 0);
}

TEST_F(Console, TeleportForms) {
  EXPECT_EQ(one("tp"), "Usage: tp <x> <y> <z> [angle]  |  tp @<procId> [<x> <y> <z> [angle] | @voru]");
  EXPECT_EQ(one("tp 1 2"), "Usage: tp <x> <y> <z> [angle]  |  tp @<procId> [<x> <y> <z> [angle] | @voru]");
  EXPECT_EQ(one("tp 1 2 z"), "Error: invalid coordinates");
  EXPECT_EQ(one("tp 7 8 9 0x4000"), "Teleported to (7.00, 8.00, 9.00)");
  EXPECT_EQ(world.actors[1].angleY, 0x4000);
  // A bad angle keeps the move.
  EXPECT_EQ(one("tp 1 1 1 north"), "Error: invalid angle");
  EXPECT_EQ(world.actors[1].pos.x, 1.0f);
  // Fewer than three coordinates after a reference: to the actor.
  EXPECT_EQ(one("tp @5 3 4"), "Teleported to actor 5 (20.00, 0.00, 0.00)");
  EXPECT_EQ(world.actors[1].pos.x, 20.0f);
  EXPECT_EQ(one("tp @5 @9"), "Moved actor 5 to (10.00, 0.00, 0.00)");
  EXPECT_EQ(one("tp @9 -1 -2 -3 5"), "Moved actor 9 to (-1.00, -2.00, -3.00)");
  EXPECT_EQ(world.actors[9].angleY, 5);
}

TEST_F(Console, SpawnWarpListKillall) {
  EXPECT_EQ(one("spawn"), "Usage: spawn <actorId> [params] [x y z] [angle]");
  EXPECT_EQ(one("spawn e_rb"), "Spawned actorId=0x01D3 procId=77");
  ASSERT_EQ(world.spawned.size(), 1u);
  EXPECT_EQ(world.spawned[0].params, 0xFFFFFFFFu);
  EXPECT_EQ(world.spawned[0].pos.z, 3.0f);
  EXPECT_EQ(world.spawned[0].room, 4);
  EXPECT_EQ(one("spawn 0x10 5 1 2 3 0x100"), "Spawned actorId=0x0010 procId=77");
  EXPECT_EQ(world.spawned[1].angle, 0x100);
  EXPECT_EQ(one("spawn 0x10 p"), "Error: invalid params");
  EXPECT_EQ(one("spawn 0x10 5 1 2 z"), "Error: invalid spawn coordinates");
  world.spawnResult = 0;
  EXPECT_EQ(one("spawn 0x10"), "Failed to spawn actorId=0x0010");

  EXPECT_EQ(one("warp F_SP121 0 0"), "Warping to F_SP121 point=0 room=0 layer=-1");
  EXPECT_EQ(world.nextStage, "F_SP121");
  EXPECT_EQ(world.nextLayer, -1);
  EXPECT_EQ(state.warpStage, "F_SP121");
  auto usage = run("warp F_SP121 0");
  EXPECT_EQ(usage, (std::vector<std::string>{"Usage: warp <stageName> <point> <roomNo> [layer=-1]",
                                             "  e.g.  warp F_SP121 0 0"}));
  EXPECT_EQ(one("warp F 0 x"), "Error: invalid point or room number");
  EXPECT_EQ(one("warp F 0 1 y"), "Error: invalid layer");

  for (const char* all : {"list", "list -1", "list 65535"}) {
    SCOPED_TRACE(all);
    EXPECT_EQ(run(all).size(), 4u);
  }
  auto listed = run("list 467");
  EXPECT_EQ(listed[2], "  procId=5 0x01D3 (E_RB) @ (20.00, 0.00, 0.00) room=5");
  EXPECT_EQ(one("list 12"), "No matching actors found");
  EXPECT_EQ(one("list zz"), "Error: unknown actor ID or name");
  auto fp = run("list 0xFD");
  EXPECT_EQ(fp[1], "  procId=1 0x00FD (?) @ (1.00, 2.00, 3.00) room=4");

  EXPECT_EQ(one("killall"), "Usage: killall <actorId|name>");
  EXPECT_EQ(one("killall E_RB"), "Deleted 2 actor(s) of type 467 (E_RB)");
  EXPECT_EQ(world.deleted, (std::vector<uint32_t>{9, 5}));
}

TEST_F(Console, PlayerFacts) {
  EXPECT_EQ(one("angle"), "Angle: 0");
  EXPECT_EQ(one("angle 70000"), "Angle set to 4464");
  EXPECT_EQ(one("angle x"), "Error: invalid angle");
  auto pos = run("pos");
  EXPECT_EQ(pos, (std::vector<std::string>{"pos: 1.0000 2.0000 3.0000", "stage: F_SP103  room: 4  entry: 2"}));
  EXPECT_EQ(one("transform"), "Transforming");
  EXPECT_EQ(one("kill"), "Set Voru's health to 0");
  JUTGamePad::C3ButtonReset::sResetSwitchPushing = false;
  EXPECT_EQ(one("reset"), "Soft reset triggered");
  EXPECT_TRUE(JUTGamePad::C3ButtonReset::sResetSwitchPushing);
}

TEST_F(Console, HelpListsEveryCommandPadded) {
  auto out = run("help");
  ASSERT_EQ(out.size(), 31u);
  EXPECT_EQ(out[0], "@<ref>  =  @<procId> | @found | @voru");
  EXPECT_EQ(out[1], "");
  EXPECT_EQ(out[2], std::string("angle [value]") + std::string(44 - 13, ' ') + "Get or set Voru's facing angle");
  EXPECT_EQ(out[22].substr(44), "Spawn actor");
  EXPECT_EQ(out[30].substr(0, 35), "warp <stage> <point> <room> [layer]");
}

class CameraConsole : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    camera.Reset(cXyz(0, 0, 100), cXyz(0, 0, 0));
    dCam_setBody(&camera);
  }
  dCamera_c camera;
};

TEST_F(CameraConsole, WithoutACameraOnlyAttachWorks) {
  dCam_setBody(nullptr);
  EXPECT_EQ(one("camera"), "Error: camera not available");
  EXPECT_EQ(one("camera detach"), "Error: camera not available");
  EXPECT_EQ(one("camera attach"), "Camera attached");
  EXPECT_FALSE(vesk::isCameraDetached());
}

TEST_F(CameraConsole, UsageAndErrors) {
  EXPECT_EQ(one("camera"), "Usage: camera detach | attach | tp ... | fly ... | pos");
  EXPECT_EQ(one("camera tp 1 2"), "Usage: camera tp <x> <y> <z> [h_angle] [v_angle]  |  camera tp @<ref>");
  EXPECT_EQ(one("camera tp 1 2 q"), "Error: invalid coordinates");
  EXPECT_EQ(one("camera tp 1 2 3 h"), "Error: invalid h_angle");
  EXPECT_EQ(one("camera tp 1 2 3 0 v"), "Error: invalid v_angle");
  EXPECT_EQ(one("camera fly 0 1 2 3"), "Error: invalid time");
  EXPECT_EQ(one("camera fly -1 1 2 3"), "Error: invalid time");
  EXPECT_EQ(one("camera fly 1 1 2"),
            "Usage: camera fly <time> <x> <y> <z> [h_angle] [v_angle]  |  camera fly <time> @<ref>");
  EXPECT_FALSE(vesk::isCameraDetached());
}

TEST_F(CameraConsole, DetachHoldsTheCameraAndAttachReturnsIt) {
  EXPECT_EQ(one("camera detach"), "Camera detached");
  EXPECT_TRUE(vesk::isCameraDetached());
  camera.mEye = cXyz(50, 50, 50);  // the game would move it
  camera.mFlyActive = 1;
  vesk::processCameraCommands();
  EXPECT_EQ(camera.mEye.x, 0.0f);
  EXPECT_EQ(camera.mCenter.z, 100.0f);
  EXPECT_EQ(camera.mFlyActive, 0);
  EXPECT_EQ(one("camera attach"), "Camera attached");
  camera.mEye = cXyz(50, 50, 50);
  vesk::processCameraCommands();
  EXPECT_EQ(camera.mEye.x, 50.0f);
}

TEST_F(CameraConsole, TeleportBehindAnActorAndToCoordinates) {
  EXPECT_EQ(one("camera tp @5"), "Camera moved to actor 5");
  vesk::processCameraCommands();
  EXPECT_NEAR(camera.mEye.x, 20.0f, 1e-3f);
  EXPECT_NEAR(camera.mEye.y, 50.0f, 1e-3f);
  EXPECT_NEAR(camera.mEye.z, -100.0f, 1e-3f);
  EXPECT_EQ(camera.mCenter.x, 20.0f);
  EXPECT_EQ(one("camera tp 1 2 3 0x4000 0"), "Camera teleported to (1.00, 2.00, 3.00)");
  vesk::processCameraCommands();
  EXPECT_NEAR(camera.mCenter.x, 101.0f, 1e-3f);
  EXPECT_EQ(one("camera pos"), "Camera: (1.00, 2.00, 3.00) h=16384 v=0");
}

TEST_F(CameraConsole, FlightIsHalfwayAtStepFifteenAndEndsAtThirty) {
  EXPECT_EQ(one("camera fly 1 300 0 0 0 0"), "Camera flying to (300.00, 0.00, 0.00) over 1.0s");
  for (int step = 1; step <= 15; ++step) vesk::processCameraCommands();
  EXPECT_NEAR(camera.mEye.x, 150.0f, 1e-3f);
  auto pos = one("camera pos");
  EXPECT_EQ(pos.substr(0, 29), "Camera: (150.00, 0.00, 0.00) ");
  for (int step = 16; step <= 29; ++step) vesk::processCameraCommands();
  EXPECT_LT(camera.mEye.x, 300.0f);
  vesk::processCameraCommands();
  EXPECT_EQ(camera.mEye.x, 300.0f);
  EXPECT_EQ(camera.mCenter.z, 100.0f);
  vesk::processCameraCommands();  // holds the target
  EXPECT_EQ(camera.mEye.x, 300.0f);
}

TEST_F(CameraConsole, TeleportDuringAFlightEndsIt) {
  one("camera fly 1 300 0 0");
  vesk::processCameraCommands();
  one("camera tp 5 5 5");
  vesk::processCameraCommands();
  vesk::processCameraCommands();
  EXPECT_EQ(camera.mEye.x, 5.0f);
}

TEST_F(CameraConsole, CameraGoneReattaches) {
  one("camera detach");
  dCam_setBody(nullptr);
  vesk::processCameraCommands();
  EXPECT_FALSE(vesk::isCameraDetached());
}

TEST_F(CameraConsole, FlyToAnActor) {
  EXPECT_EQ(one("camera fly 2 @9"), "Camera flying to (10.00, 0.00, 0.00) over 2.0s");
  for (int i = 0; i < 60; ++i) vesk::processCameraCommands();
  EXPECT_EQ(camera.mEye.x, 10.0f);
  EXPECT_NEAR(camera.mCenter.z, 100.0f, 1e-3f);
}

}  // namespace
