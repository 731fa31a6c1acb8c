#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "JMath/JMath.h"
#include "Morvex/SComponent/c_node.h"
#include "d/actor/d_a_e_rb.h"
#include "d/actor/d_a_kytag08.h"
#include "d/actor/d_a_scene_exit.h"
#include "d/actor/d_a_swc00.h"
#include "d/actor/d_a_tag_chgrestart.h"
#include "d/actor/d_a_tag_event.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_attention.h"
#include "d/d_com_inf_game.h"
#include "d/d_debug_viewer.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_tag.h"
#include "narwick/mtx.h"
#include "vesk/dev_views/trigger_view.hpp"
#include "vesk/settings/settings.hpp"

namespace tv = vesk::TriggerView;

namespace {

std::vector<dDbVw_Primitive> queued() {
  int count = 0;
  const dDbVw_Primitive* list = dDbVw_getDrawPacketList(&count);
  return {list, list + count};
}

void expect_xyz(const cXyz& v, f32 x, f32 y, f32 z, const char* what = "") {
  EXPECT_NEAR(v.x, x, 0.01f) << what;
  EXPECT_NEAR(v.y, y, 0.01f) << what;
  EXPECT_NEAR(v.z, z, 0.01f) << what;
}

void expect_rgb(const dDbVw_Color& c, u8 r, u8 g, u8 b) {
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
}

// Builds a stage file's path list in the console's big-endian layout.
class PathFile {
 public:
  struct Path {
    std::vector<cXyz> points;
    bool closed = false;
  };

  explicit PathFile(const std::vector<Path>& paths) {
    const size_t pathsAt = 8;
    size_t pointsAt = pathsAt + 12 * paths.size();
    put32(0, static_cast<u32>(paths.size()));
    put32(4, static_cast<u32>(pathsAt - 4));
    for (size_t i = 0; i < paths.size(); i++) {
      const size_t record = pathsAt + 12 * i;
      ensure(record + 12);
      bytes[record] = static_cast<u8>(paths[i].points.size() >> 8);
      bytes[record + 1] = static_cast<u8>(paths[i].points.size());
      bytes[record + 5] = paths[i].closed ? 1 : 0;
      put32(record + 8, static_cast<u32>(pointsAt - (record + 8)));
      for (const cXyz& p : paths[i].points) {
        put32(pointsAt + 4, std::bit_cast<u32>(p.x));
        put32(pointsAt + 8, std::bit_cast<u32>(p.y));
        put32(pointsAt + 12, std::bit_cast<u32>(p.z));
        pointsAt += 16;
      }
    }
  }

  void put32(size_t at, u32 v) {
    ensure(at + 4);
    bytes[at] = static_cast<u8>(v >> 24);
    bytes[at + 1] = static_cast<u8>(v >> 16);
    bytes[at + 2] = static_cast<u8>(v >> 8);
    bytes[at + 3] = static_cast<u8>(v);
  }
  void ensure(size_t size) {
    if (bytes.size() < size) {
      bytes.resize(size);
    }
  }
  void attach(dStage_dt_c& data) {
    data.setFile(bytes.data(), static_cast<u32>(bytes.size()));
    data.setPath2Inf(reinterpret_cast<dStage_dPath_c*>(bytes.data()));
  }

  std::vector<u8> bytes;
};

class TriggerView : public ::testing::Test {
 protected:
  void SetUp() override {
    cLs_Create(&g_fopAcTg_Queue);
    dDbVw_deleteDrawPacketList();
    vesk::getTransientSettings() = vesk::TransientSettings{};
    dComIfGp_setPlayer(0, nullptr);
  }
  void TearDown() override {
    cLs_Create(&g_fopAcTg_Queue);
    dDbVw_deleteDrawPacketList();
    vesk::getTransientSettings() = vesk::TransientSettings{};
    dComIfGp_setPlayer(0, nullptr);
    dComIfGp_getStage() = dStage_stageDt_c{};
    for (auto& status : dStage_roomControl_c::mStatus) {
      status = dStage_roomStatus_c{};
    }
  }

  template <typename T>
  T& add(s16 name) {
    auto actor = std::make_unique<T>();
    actor->proc_name = name;
    actor->scale.set(1.0f, 1.0f, 1.0f);
    cTg_Create(&actor->ac_tag, actor.get());
    cTg_Addition(&g_fopAcTg_Queue, &actor->ac_tag);
    T& ref = *actor;
    m_actors.push_back(std::unique_ptr<fopAc_ac_c>(actor.release()));
    return ref;
  }

  daVodoz_c& add_player(f32 y, f32 groundY, s8 room = 0) {
    auto& player = add<daVodoz_c>(253);
    player.current.pos.set(0.0f, y, 0.0f);
    player.current.room_no = room;
    player.mGroundY = groundY;
    dComIfGp_setPlayer(0, &player);
    return player;
  }

  vesk::TransientSettings& settings() { return vesk::getTransientSettings(); }

  std::vector<std::unique_ptr<fopAc_ac_c>> m_actors;
};

}  // namespace

TEST_F(TriggerView, EverySwitchOffQueuesNothing) {
  add<daScex_c>(780);
  add<fopAc_ac_c>(708).group = 4;
  PathFile file({{{{0, 0, 0}, {1, 1, 1}}}});
  file.attach(dComIfGp_getStage());
  tv::execute();
  EXPECT_TRUE(queued().empty());
}

TEST_F(TriggerView, OpacityBecomesTheAlpha) {
  const std::pair<f32, u8> cases[] = {{0.0f, 0}, {75.0f, 191}, {100.0f, 255}, {50.0f, 127}, {-5.0f, 0}, {400.0f, 255}};
  add<fopAc_ac_c>(708);
  settings().triggerViewCompanionStops = true;
  for (auto [opacity, alpha] : cases) {
    dDbVw_deleteDrawPacketList();
    settings().triggerViewOpacity = opacity;
    tv::execute();
    EXPECT_EQ(tv::s_opacity, alpha) << opacity;
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0].color.a, alpha);
  }
}

TEST_F(TriggerView, SearchVisitsMatchingActorsInListOrder) {
  static std::vector<fopAc_ac_c*> seen;
  seen.clear();
  auto& a = add<fopAc_ac_c>(10);
  add<fopAc_ac_c>(11);
  auto& c = add<fopAc_ac_c>(10);
  tv::searchActorForCallback(10, [](fopAc_ac_c* actor) { seen.push_back(actor); });
  EXPECT_EQ(seen, (std::vector<fopAc_ac_c*>{&a, &c}));
  seen.clear();
  tv::searchActorForCallback(-1, [](fopAc_ac_c* actor) { seen.push_back(actor); });
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(TriggerView, SceneExitBoxStandsOnTheExitAndTurnsWithIt) {
  auto& exit = add<daScex_c>(780);
  exit.scale.set(10.0f, 20.0f, 30.0f);
  // The exit keeps the inverse of its placement: at (100, 5, 200), turned a quarter about y.
  Mtx place, turn;
  C_MTXTrans(place, 100.0f, 5.0f, 200.0f);
  C_MTXRotRad(turn, 'y', static_cast<f32>(M_PI / 2));
  C_MTXConcat(place, turn, place);
  C_MTXInverse(place, exit.mMatrix);
  settings().triggerViewLoadZones = true;
  tv::execute();
  auto prims = queued();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].kind, dDbVw_CUBE8P_e);
  EXPECT_EQ(prims[0].buffer, 1);
  expect_rgb(prims[0].color, 255, 0, 255);
  // Local (-s.x, s.y, -s.z) turned a quarter: x' = z, z' = -x.
  expect_xyz(prims[0].points[0], 100.0f - 30.0f, 25.0f, 200.0f + 10.0f, "corner 0");
  expect_xyz(prims[0].points[3], 100.0f + 30.0f, 25.0f, 200.0f - 10.0f, "corner 3");
  expect_xyz(prims[0].points[4], 100.0f - 30.0f, 5.0f, 200.0f + 10.0f, "corner 4");
}

TEST_F(TriggerView, SwitchAreasByKind) {
  auto& box = add<daSwc00_c>(549);
  box.parameters = 0;
  box.mAreaPos0.set(0.0f, 0.0f, 0.0f);
  box.mAreaPos1.set(100.0f, 50.0f, -20.0f);
  box.current.angle = csXyz(0, 0x1000, 0);
  add<daSwc00_c>(549).parameters = 1u << 18;
  add<daSwc00_c>(549).parameters = 2u << 18;
  auto& round = add<daSwc00_c>(549);
  round.parameters = 3u << 18;
  round.scale.set(400.0f, 7.0f, 1.0f);
  auto& flat = add<daSwc00_c>(549);
  flat.parameters = 3u << 18;
  flat.scale.set(-4.0f, 7.0f, 1.0f);
  settings().triggerViewSwitchAreas = true;
  tv::execute();
  auto prims = queued();
  ASSERT_EQ(prims.size(), 3u);
  EXPECT_EQ(prims[0].kind, dDbVw_CUBE_e);
  expect_xyz(prims[0].points[0], 50.0f, 25.0f, -10.0f);
  expect_xyz(prims[0].size, 50.0f, 25.0f, -10.0f);
  EXPECT_EQ(prims[0].angle.y, 0x1000);
  expect_rgb(prims[0].color, 0, 0, 255);
  EXPECT_EQ(prims[1].kind, dDbVw_CYLINDER_e);
  EXPECT_FLOAT_EQ(prims[1].radius, JMAFastSqrt(400.0f) - 30.0f);
  EXPECT_FLOAT_EQ(prims[1].height, 7.0f);
  EXPECT_FLOAT_EQ(prims[2].radius, -34.0f);
}

TEST_F(TriggerView, EventTagsAndAreas) {
  auto& cylinderTag = add<daTag_Event_c>(721);
  cylinderTag.current.pos.set(10.0f, 20.0f, 30.0f);
  cylinderTag.scale.set(5.0f, 6.0f, 7.0f);
  auto& boxTag = add<daTag_Event_c>(721);
  boxTag.home.angle.x = static_cast<s16>(0x8000);
  boxTag.current.pos.set(10.0f, 20.0f, 30.0f);
  boxTag.scale.set(4.0f, 6.0f, 8.0f);
  auto& boxArea = add<fopAc_ac_c>(745);
  boxArea.shape_angle.z = 0x0110;  // low byte 16
  boxArea.home.pos.set(1000.0f, 0.0f, 0.0f);
  boxArea.scale.set(2.0f, 3.0f, 4.0f);
  auto& roundArea = add<fopAc_ac_c>(745);
  roundArea.current.pos.set(0.0f, 10.0f, 0.0f);
  roundArea.scale.set(100.0f, 1.0f, 1.0f);
  add<fopAc_ac_c>(647).scale.set(2.0f, 1.0f, 1.0f);
  add<fopAc_ac_c>(646).attention.position.set(1.0f, 2.0f, 3.0f);
  add_player(0.0f, 50.0f);
  settings().triggerViewEventAreas = true;
  settings().triggerViewEventTags = false;  // not read: event tags follow the event-area switch
  tv::execute();
  auto prims = queued();
  ASSERT_EQ(prims.size(), 7u);
  EXPECT_EQ(prims[0].kind, dDbVw_CYLINDER_e);
  expect_xyz(prims[0].points[0], 10.0f, 14.0f, 30.0f);
  EXPECT_FLOAT_EQ(prims[0].radius, 5.0f);
  EXPECT_FLOAT_EQ(prims[0].height, 12.0f);
  expect_rgb(prims[0].color, 0, 200, 255);
  EXPECT_EQ(prims[1].kind, dDbVw_CUBE8P_e);
  expect_xyz(prims[1].points[0], 8.0f, 20.0f, 26.0f);
  expect_xyz(prims[1].points[1], 8.0f, 20.0f, 34.0f);
  expect_xyz(prims[1].points[2], 12.0f, 20.0f, 34.0f);
  expect_xyz(prims[1].points[3], 12.0f, 20.0f, 26.0f);
  expect_xyz(prims[1].points[6], 12.0f, 26.0f, 34.0f);
  EXPECT_EQ(prims[2].kind, dDbVw_CUBE8P_e);
  expect_xyz(prims[2].points[0], 998.0f, 3.0f, -4.0f);
  expect_xyz(prims[2].points[7], 1002.0f, 0.0f, 4.0f);
  expect_rgb(prims[2].color, 255, 255, 0);
  // Raised to the player's ground, which lies above the area.
  EXPECT_EQ(prims[3].kind, dDbVw_CIRCLE_e);
  expect_xyz(prims[3].points[0], 0.0f, 150.0f, 0.0f);
  EXPECT_FLOAT_EQ(prims[3].radius, 83.0f);
  expect_rgb(prims[3].color, 0, 255, 0);
  EXPECT_FLOAT_EQ(prims[4].radius, 100.0f);
  EXPECT_EQ(prims[4].width, 20);
  expect_rgb(prims[4].color, 255, 0, 0);
  EXPECT_FLOAT_EQ(prims[5].radius, 200.0f);
  EXPECT_FLOAT_EQ(prims[5].height, 1000000.0f);
  EXPECT_FLOAT_EQ(prims[6].radius, 660.0f);
  EXPECT_EQ(prims[6].width, 12);
  expect_xyz(prims[6].points[0], 1.0f, 2.0f, 3.0f);
}

TEST_F(TriggerView, CheckpointBoxFollowsThePlayersHeight) {
  auto& tag = add<daTag_ChgRestart_c>(558);
  tag.current.pos.set(100.0f, 40.0f, 0.0f);
  tag.mVertices[0].set(-10.0f, 1.0f, -10.0f);
  tag.mVertices[1].set(10.0f, 2.0f, -10.0f);
  tag.mVertices[2].set(-10.0f, 3.0f, 10.0f);
  tag.mVertices[3].set(10.0f, 4.0f, 10.0f);
  settings().triggerViewCheckpoints = true;
  tv::execute();
  auto prims = queued();
  ASSERT_EQ(prims.size(), 1u);
  expect_rgb(prims[0].color, 41, 240, 255);
  // Points 1, 2, 4, 3; without a player the lower face keeps their own heights.
  expect_xyz(prims[0].points[4], 90.0f, 41.0f, -10.0f);
  expect_xyz(prims[0].points[5], 110.0f, 42.0f, -10.0f);
  expect_xyz(prims[0].points[6], 110.0f, 44.0f, 10.0f);
  expect_xyz(prims[0].points[7], 90.0f, 43.0f, 10.0f);
  expect_xyz(prims[0].points[2], 110.0f, 1044.0f, 10.0f);

  dDbVw_deleteDrawPacketList();
  add_player(-500.0f, 0.0f);
  tv::execute();
  prims = queued();
  ASSERT_EQ(prims.size(), 1u);
  expect_xyz(prims[0].points[4], 90.0f, -500.0f, -10.0f);
  expect_xyz(prims[0].points[0], 90.0f, 500.0f, -10.0f);
}

TEST_F(TriggerView, TransformAndAttentionDistancesOfCharacters) {
  auto& npc = add<fopAc_ac_c>(300);
  npc.group = 4;
  npc.current.pos.set(1.0f, 2.0f, 3.0f);
  npc.attention.distance_index[0] = 1;
  npc.attention.distance_index[1] = 94;
  npc.attention.position.set(7.0f, 8.0f, 9.0f);
  auto& hidden = add<fopAc_ac_c>(300);
  hidden.group = 4;
  hidden.status = 0x08;
  hidden.attention.distance_index[0] = 250;  // past the table: skipped
  add<fopAc_ac_c>(301).group = 2;            // not a character
  settings().triggerViewTransformDistances = true;
  settings().triggerViewAttentionDistances = true;
  tv::execute();
  auto prims = queued();
  ASSERT_EQ(prims.size(), 5u + 2u + 1u);
  EXPECT_FLOAT_EQ(prims[0].radius, 400.0f);
  EXPECT_FLOAT_EQ(prims[1].radius, 5000.0f);
  // Facing 0: the lines go to the right, the left and straight ahead (+z).
  expect_xyz(prims[2].points[1], 1.0f - 5000.0f, 2.0f, 3.0f, "-90");
  expect_xyz(prims[3].points[1], 1.0f + 5000.0f, 2.0f, 3.0f, "+90");
  expect_xyz(prims[4].points[1], 1.0f, 2.0f, 3.0f + 5000.0f, "0");
  EXPECT_EQ(prims[4].width, 10);
  EXPECT_FLOAT_EQ(prims[5].radius, dAttention_c::dist_table[1].mDistMax);
  expect_rgb(prims[5].color, 0, 0, 255);
  EXPECT_FLOAT_EQ(prims[6].radius, 50.0f);
  expect_rgb(prims[6].color, 0, 255, 0);
  // The hidden character has only its valid second index drawn.
  EXPECT_FLOAT_EQ(prims[7].radius, dAttention_c::dist_table[0].mDistMax);
}

TEST_F(TriggerView, PurpleMistAndBurrowSpawners) {
  auto& mist = add<kytag08_class>(690);
  mist.mBaseSize = 20.0f;
  mist.mWidthFactor = 0.5f;
  mist.mCenter.set(1.0f, 1.0f, 1.0f);
  mist.mTrailPos.set(2.0f, 2.0f, 2.0f);
  auto& spawner = add<e_rb_class>(467);
  spawner.mRange0 = 10;
  spawner.mRange1 = 15;
  add<e_rb_class>(467).mSpawnerMode = 1;
  settings().triggerViewPurpleMistAreas = true;
  settings().triggerViewBurrowRanges = true;
  tv::execute();
  auto prims = queued();
  ASSERT_EQ(prims.size(), 5u);
  EXPECT_FLOAT_EQ(prims[0].radius, 450.0f);
  EXPECT_EQ(prims[1].kind, dDbVw_CUBE_e);
  expect_xyz(prims[1].size, 10.0f, 10.0f, 10.0f);
  expect_rgb(prims[2].color, 255, 0, 255);
  expect_xyz(prims[2].points[0], 2.0f, 2.0f, 2.0f);
  EXPECT_FLOAT_EQ(prims[3].radius, 1000.0f);
  EXPECT_FLOAT_EQ(prims[4].radius, 1500.0f);
  expect_rgb(prims[4].color, 0, 0, 255);
}

TEST_F(TriggerView, PathsTakeThePaletteInTurnStagePathsFirst) {
  std::vector<PathFile::Path> stagePaths;
  for (int i = 0; i < 9; i++) {
    stagePaths.push_back({{{0, 0, 0}, {1, 0, 0}}});
  }
  PathFile stage(stagePaths);
  stage.attach(dComIfGp_getStage());
  PathFile room({{{{5, 5, 5}, {6, 6, 6}}}});
  room.attach(dStage_roomControl_c::mStatus[3].mRoomDt);
  add_player(0.0f, 0.0f, 3);
  settings().triggerViewPaths = true;
  tv::execute();
  // Each two-point path: one line, one cube at its first point, one cube at its last.
  auto prims = queued();
  ASSERT_EQ(prims.size(), 10u * 3u);
  const u8 palette[8][3] = {{255, 255, 255}, {0, 0, 0},     {255, 0, 0},   {0, 255, 0},
                            {0, 0, 255},     {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
  for (int path = 0; path < 10; path++) {
    const u8* rgb = palette[path % 8];
    for (int k = 0; k < 3; k++) {
      expect_rgb(prims[path * 3 + k].color, rgb[0], rgb[1], rgb[2]);
    }
  }
  EXPECT_EQ(prims[27].kind, dDbVw_LINE_e);
  expect_xyz(prims[27].points[0], 5.0f, 5.0f, 5.0f);
  expect_xyz(prims[29].points[0], 6.0f, 6.0f, 6.0f);
  EXPECT_EQ(tv::s_pathColorIndex, 10);

  // The next run starts at white again.
  dDbVw_deleteDrawPacketList();
  tv::execute();
  expect_rgb(queued()[0].color, 255, 255, 255);
}

TEST_F(TriggerView, PathShapes) {
  PathFile file({
      {{{0, 0, 0}, {10, 0, 0}}, true},             // closed with two points: no closing line
      {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, true},  // closed with three: first to last, then the segments
      {{{7, 7, 7}}, false},                          // one point: only the end cube, at the origin
  });
  file.attach(dComIfGp_getStage());
  settings().triggerViewPaths = true;
  tv::execute();
  auto prims = queued();
  ASSERT_EQ(prims.size(), 3u + 6u + 1u);
  EXPECT_EQ(prims[0].kind, dDbVw_LINE_e);
  EXPECT_EQ(prims[1].kind, dDbVw_CUBE_e);
  EXPECT_EQ(prims[2].kind, dDbVw_CUBE_e);
  expect_xyz(prims[2].points[0], 10.0f, 0.0f, 0.0f);
  expect_xyz(prims[2].size, 30.0f, 30.0f, 30.0f);
  EXPECT_EQ(prims[3].kind, dDbVw_LINE_e);
  expect_xyz(prims[3].points[0], 0.0f, 0.0f, 0.0f);
  expect_xyz(prims[3].points[1], 10.0f, 0.0f, 10.0f);
  EXPECT_EQ(prims[3].width, 10);
  EXPECT_EQ(prims[9].kind, dDbVw_CUBE_e);
  expect_xyz(prims[9].points[0], 0.0f, 0.0f, 0.0f);
}

TEST_F(TriggerView, PathListsNeverReadPastTheirFile) {
  PathFile file({{{{0, 0, 0}, {1, 1, 1}}}, {{{2, 2, 2}, {3, 3, 3}}}});
  file.put32(8 + 12 + 8, 0x00100000);  // the second path's points lie past the end
  file.attach(dComIfGp_getStage());
  settings().triggerViewPaths = true;
  tv::execute();
  EXPECT_EQ(queued().size(), 3u);  // only the first path

  // A count far beyond what the file holds: the walk stops at the file's end.
  dDbVw_deleteDrawPacketList();
  file.put32(0, 0x7FFFFFFF);
  tv::execute();
  EXPECT_LT(queued().size(), 100u);

  // A list offset that points before the file.
  dDbVw_deleteDrawPacketList();
  file.put32(4, 0xC0000000);
  tv::execute();
  EXPECT_TRUE(queued().empty());
}

TEST_F(TriggerView, AtMostAThousandPrimitivesPerPass) {
  for (int i = 0; i < 250; i++) {
    add<fopAc_ac_c>(300).group = 4;  // five primitives each
  }
  settings().triggerViewTransformDistances = true;
  tv::execute();
  EXPECT_EQ(queued().size(), 1000u);
}
