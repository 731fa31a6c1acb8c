// The environment light and its process: the stage reset over the stage's light chunks and tables, the
// step's requests, ratios and lights, the small queries, the sound and sword-flash records, and the process
// stepped by the process manager across two stage loads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphLoader/J3DModelLoader.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "d/actor/d_a_player.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "d/d_envse.h"
#include "d/d_kankyo.h"
#include "d/d_kankyo_data.h"
#include "d/d_kyeff.h"
#include "d/d_kyeff2.h"
#include "d/d_stage.h"
#include "f_op/f_op_draw_tag.h"
#include "f_op/f_op_kankyo.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "f_pc/f_pc_searcher.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_graphic.h"
#include "narwick/os.h"
#include "testing/heap_arena.hpp"
#include "testing/j3d_file_builder.hpp"
#include "testing/log_capture.hpp"
#include "testing/resource_archive.hpp"
#include "testing/stage_writer.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace {

using testing_support::StageBytes;
using testing_support::StageFile;

FuncTable* funcEntry(int index) { return dStage_getFuncTable() + index; }

// A STAG record of stage type `type` with the fixed-hour byte (-1 for none).
std::string stagRecord(int type, int hour) {
  StageBytes b;
  b.zeros(13).u8(static_cast<uint8_t>(type)).u8(static_cast<uint8_t>(static_cast<int8_t>(hour))).zeros(44);
  return b.str();
}

// An environment record: palette selections, then the bloom byte.
std::string envrRecord(uint8_t bloom) {
  StageBytes b;
  b.u8(0).u8(1).u8(2).u8(3).zeros(60).u8(bloom);
  return b.str();
}

// A point-light record: position, reach, eight bytes not read, colour and flicker.
std::string plightRecord(float x, float y, float z, float reach, uint8_t r, uint8_t g, uint8_t b, uint8_t flicker) {
  StageBytes s;
  s.f32(x).f32(y).f32(z).f32(reach).zeros(8).u8(r).u8(g).u8(b).u8(flicker);
  return s.str();
}

// The player as the environment sees it: a lantern it may carry.
class LampPlayer : public daPy_py_c {
 public:
  const cXyz* getKandelaarFlamePos() const override { return lit ? &flame : nullptr; }
  bool lit = false;
  cXyz flame{0.0f, 0.0f, 0.0f};
};

class KankyoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    OSReportEnable();
    gameHeap = JKRExpHeap::create(0x40000, nullptr, false);
    reset();
  }
  void TearDown() override {
    // The filter heaps go with the game heap.
    g_env_light.undwater_ef_heap = nullptr;
    reset();
    gameHeap = nullptr;
    testing_support::reset_heaps();
  }
  void reset() {
    dComIfGp_getStage() = dStage_stageDt_c{};
    dStage_roomControl_c::mStayNo = 0;
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
    g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0;
    dComIfGp_world_dark_set(0);
    dComIfGp_setPlayer(0, nullptr);
    dCam_setBody(nullptr);
    dComIfGs_setTime(90.0f);
    dKy_clear_game_init();
  }
  void stage(const char* name, int room = 0) { g_dComIfG_gameInfo.play.mStartStage.set(name, room, 0, 0); }
  void stagInfo(int type, int hour) {
    mStag = stagRecord(type, hour);
    dComIfGp_getStage().setStagInfo(reinterpret_cast<const stage_stag_info_class*>(mStag.data()));
  }
  void envr(const std::vector<uint8_t>& blooms) {
    mEnvr.clear();
    for (uint8_t bloom : blooms) {
      mEnvr += envrRecord(bloom);
    }
    dComIfGp_getStage().setEnvrInfo(reinterpret_cast<stage_envr_info_class*>(mEnvr.data()));
    dComIfGp_getStage().setEnvrNumInfo(static_cast<int>(blooms.size()));
  }

  std::string mStag;
  std::string mEnvr;
  testing_support::LogCapture log;
};

TEST_F(KankyoTest, ANewGameResetsTheGameWideFields) {
  g_env_light.next_time = 45.0f;
  g_env_light.saved_time = 30.0f;
  g_env_light.dark_time = 7.0f;
  g_env_light.dark_week = 3;
  g_env_light.season = 2;
  g_env_light.keep_weather = 4;
  g_env_light.time_stop = 1;
  g_env_light.demo_flag = 1;
  g_env_light.actor_addcol_amb[0] = 9;
  g_env_light.bg_addcol_amb[3][2] = 9;
  dKy_clear_game_init();
  EXPECT_EQ(g_env_light.next_time, -1.0f);
  EXPECT_EQ(g_env_light.saved_time, -1.0f);
  EXPECT_EQ(g_env_light.dark_time, 120.0f);
  EXPECT_EQ(g_env_light.dark_week, 0);
  EXPECT_EQ(g_env_light.season, 0);
  EXPECT_EQ(g_env_light.keep_weather, 0);
  EXPECT_EQ(g_env_light.time_stop, 0);
  EXPECT_EQ(g_env_light.demo_flag, 0);
  EXPECT_EQ(g_env_light.actor_addcol_amb[0], 0);
  EXPECT_EQ(g_env_light.bg_addcol_amb[3][2], 0);
  EXPECT_EQ(g_env_light.sun_pos.x, 1.0f);
  EXPECT_EQ(g_env_light.moon_pos.x, -1.0f);
}

TEST_F(KankyoTest, CreateWithoutStageChunksUsesTheDefaultTables) {
  EXPECT_EQ(dKy_Create(nullptr), 4);
  EXPECT_EQ(g_env_light.pale_tbl, dKyd_dmpalet_getp());
  EXPECT_EQ(g_env_light.pselect_tbl, dKyd_dmpselect_getp());
  EXPECT_EQ(g_env_light.envr_tbl, dKyd_dmenvr_getp());
  EXPECT_EQ(g_env_light.vrbox_tbl, dKyd_dmvrbox_getp());
  EXPECT_EQ(g_env_light.schejule_tbl, dKyd_schejule_getp());
  EXPECT_EQ(g_env_light.stage_plight_info, nullptr);
  // The default palette holds grey colours and fog from -5000 to 30000.
  const u8* palette = static_cast<const u8*>(dKyd_dmpalet_getp()) + 52 * 15;
  EXPECT_EQ(palette[0], 64);
  EXPECT_EQ(dStage_be::f32At(palette + 36), -5000.0f);
  EXPECT_EQ(dStage_be::f32At(palette + 40), 30000.0f);
  EXPECT_FALSE(d_kankyo::bloomRequested());

  // The values of a fresh stage.
  EXPECT_EQ(g_env_light.init_timer, 1);
  EXPECT_EQ(g_env_light.fog_adj_on, 1);
  EXPECT_EQ(g_env_light.fog_adj_center, 320);
  EXPECT_EQ(g_env_light.fog_adj_tbl.r[0], 260);
  EXPECT_EQ(g_env_light.fog_adj_tbl.r[9], 340);
  EXPECT_EQ(g_env_light.colpat_req_now, 255);
  EXPECT_EQ(g_env_light.colpat_ratio_req, -1.0f);
  EXPECT_EQ(g_env_light.bloom_override, 255);
  EXPECT_EQ(g_env_light.near_dist, 999999.9f);
  EXPECT_EQ(g_env_light.wolf_eye_height, 200.0f);
  EXPECT_EQ(g_env_light.time_speed, 0.012f);
  EXPECT_EQ(g_env_light.light_size, 1);
  EXPECT_EQ(g_env_light.murky_work, -1);
  EXPECT_EQ(g_env_light.murky_ratio, 1.0f);
  EXPECT_EQ(g_env_light.global_light_dir.z, -1.0f);
  EXPECT_EQ(g_env_light.stage_plight[0].power, 99999.9f);
  EXPECT_EQ(g_env_light.player_plight_id, -1);
  EXPECT_EQ(g_env_light.sound_influence.id, 0xFFFFFFFFu);
  EXPECT_EQ(g_env_light.sound_influence.pos.y, 999999.9f);
  EXPECT_EQ(g_env_light.boss_light[7].dist_fn, 2);
  EXPECT_EQ(g_env_light.boss_light_req[5].cutoff, 90.0f);
  EXPECT_EQ(g_env_light.dungeon_light[0].power, 1.0f);
  EXPECT_EQ(g_env_light.dungeon_light[0].scale, 100.0f);
  EXPECT_GE(g_env_light.kytag_time, 0.0f);
  EXPECT_LT(g_env_light.kytag_time, 360.0f);
}

TEST_F(KankyoTest, CreateTakesTheStagesOwnChunksAndTheStayRoom) {
  std::vector<u8> palette(52), pselect(12), vrbox(21);
  dComIfGp_getStage().setPaletteInfo(reinterpret_cast<stage_palette_info_class*>(palette.data()));
  dComIfGp_getStage().setPselectInfo(reinterpret_cast<stage_pselect_info_class*>(pselect.data()));
  dComIfGp_getStage().setVrboxcolInfo(reinterpret_cast<stage_vrboxcol_info_class*>(vrbox.data()));
  envr({0, 0, 0});
  dStage_roomControl_c::mStayNo = 2;
  dKy_Create(nullptr);
  EXPECT_EQ(static_cast<const void*>(g_env_light.pale_tbl), palette.data());
  EXPECT_EQ(static_cast<const void*>(g_env_light.pselect_tbl), pselect.data());
  EXPECT_EQ(static_cast<const void*>(g_env_light.envr_tbl), mEnvr.data());
  EXPECT_EQ(static_cast<const void*>(g_env_light.vrbox_tbl), vrbox.data());
  EXPECT_EQ(g_env_light.envr_now, 2);
  EXPECT_EQ(g_env_light.envr_next, 2);
  EXPECT_EQ(g_env_light.light_room, 2);
}

TEST_F(KankyoTest, BloomIsAskedOnlyByTheStartRoomsRecordInsideTheChunk) {
  struct Case {
    std::vector<uint8_t> blooms;
    int room;
    bool bloom;
  } cases[] = {
      {{1, 0}, 0, true},   {{1, 0}, 1, false},  {{0, 1}, 1, true},
      {{1, 1}, 2, false},  // beyond the chunk: no record
      {{1, 1}, -1, false}, {{1, 1}, 255, false}, {{}, 0, false},
  };
  for (const Case& c : cases) {
    if (c.blooms.empty()) {
      dComIfGp_getStage().setEnvrInfo(nullptr);
    } else {
      envr(c.blooms);
    }
    stage("F_SP00", c.room);
    EXPECT_EQ(d_kankyo::bloomRequested(), c.bloom) << "room " << c.room;
    mDoGph_gInf_c::m_bloom.mCreated = nullptr;
    dKy_Create(nullptr);
    EXPECT_EQ(mDoGph_gInf_c::m_bloom.mCreated != nullptr, c.bloom) << "room " << c.room;
  }
  mDoGph_gInf_c::m_bloom.mCreated = nullptr;
}

TEST_F(KankyoTest, TheEnvironmentChunkKeepsItsCountWhenDecoded) {
  StageFile file;
  file.chunk("Env0", 2, envrRecord(0) + envrRecord(1));
  std::vector<uint8_t> image = file.build();
  dStage_stageDt_c& dt = dComIfGp_getStage();
  dStage_setLayerTagName(funcEntry(60), 1, 0);
  ASSERT_TRUE(dStage_dt_c_decode(image.data(), static_cast<u32>(image.size()), &dt, funcEntry(60), 1));
  EXPECT_EQ(dt.getEnvrNumInfo(), 2);
  stage("F_SP00", 1);
  EXPECT_TRUE(d_kankyo::bloomRequested());
  stage("F_SP00", 2);
  EXPECT_FALSE(d_kankyo::bloomRequested());
}

TEST_F(KankyoTest, StagePointLightsAreCopiedUpToThirty) {
  StageFile file;
  std::string records;
  for (int i = 0; i < 31; ++i) {
    records += plightRecord(static_cast<float>(i), 2.0f, 3.0f, 1.5f, static_cast<uint8_t>(i), 20, 30, 4);
  }
  file.chunk("LGHT", 31, records);
  std::vector<uint8_t> image = file.build();
  dStage_stageDt_c& dt = dComIfGp_getStage();
  ASSERT_TRUE(dStage_dt_c_decode(image.data(), static_cast<u32>(image.size()), &dt, funcEntry(15), 1));
  g_env_light.stage_plight[dKy_STAGE_PLIGHT_MAX - 1].pos.x = -7.0f;
  dKy_Create(nullptr);
  EXPECT_EQ(static_cast<const void*>(g_env_light.stage_plight_info), static_cast<const void*>(dt.getPlightInfo()));
  EXPECT_EQ(g_env_light.stage_plight_num, 30);
  const LIGHT_INFLUENCE& first = g_env_light.stage_plight[0];
  EXPECT_EQ(first.pos.x, 0.0f);
  EXPECT_EQ(first.pos.y, 2.0f);
  EXPECT_EQ(first.pos.z, 3.0f);
  EXPECT_EQ(first.power, 300.0f);
  EXPECT_EQ(first.color.r, 0);
  EXPECT_EQ(first.color.g, 20);
  EXPECT_EQ(first.color.b, 30);
  EXPECT_EQ(first.yuragi, 4.0f);
  EXPECT_EQ(g_env_light.stage_plight[29].pos.x, 29.0f);
  EXPECT_EQ(g_env_light.stage_plight[29].color.r, 29);
}

TEST_F(KankyoTest, StageInformationPicksTheScheduleAndTheFixedHour) {
  struct Case {
    int type;
    int hour;
    bool boss;
    f32 time;
  } cases[] = {
      {0, -1, false, 90.0f}, {3, -1, true, 90.0f}, {1, 0, false, 0.0f}, {3, 12, true, 180.0f}, {0, 23, false, 345.0f},
  };
  for (const Case& c : cases) {
    dComIfGs_setTime(90.0f);
    stagInfo(c.type, c.hour);
    dKy_Create(nullptr);
    EXPECT_EQ(g_env_light.schejule_tbl, c.boss ? dKyd_schejule_boss_getp() : dKyd_schejule_getp()) << c.type;
    EXPECT_EQ(dComIfGs_getTime(), c.time) << c.hour;
    EXPECT_EQ(dKy_Outdoor_check(), c.type == 0);
  }
  dComIfGp_getStage().setStagInfo(nullptr);
  EXPECT_TRUE(dKy_Outdoor_check()) << "no stage loaded";
  EXPECT_EQ(dKyd_schejule_getp()[5].mEndTime, 240.0f);
  EXPECT_EQ(dKyd_schejule_boss_getp()[5].mEndSlot, 0);
}

TEST_F(KankyoTest, WeatherIsKeptOnThePondAndTheSnowyRuinsOnly) {
  struct Case {
    const char* stage;
    u8 keep;
    u8 weather;
    u8 keepAfter;
    f32 haze;
  } cases[] = {
      {"F_SP127", 7, 2, 7, 0.0f},  {"F_SP127", 6, 1, 6, 0.0f}, {"R_SP127", 1, 1, 1, 0.11f},
      {"R_SP127", 0, 0, 0, 0.11f}, {"D_MN07A", 2, 2, 2, 0.0f}, {"D_MN07A", 1, 1, 1, 0.0f},
      {"D_MN07A", 5, 0, 5, 0.0f},  {"F_SP00", 5, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    stage(c.stage);
    g_env_light.keep_weather = c.keep;
    dKy_Create(nullptr);
    EXPECT_EQ(g_env_light.colpat_weather, c.weather) << c.stage << " " << int(c.keep);
    EXPECT_EQ(g_env_light.colpat_now, c.weather);
    EXPECT_EQ(g_env_light.colpat_next, c.weather);
    EXPECT_EQ(g_env_light.keep_weather, c.keepAfter) << c.stage;
    EXPECT_EQ(g_env_light.pond_haze, c.haze) << c.stage;
  }
}

TEST_F(KankyoTest, TheShadowRealmKeepsTheLightWorldTimeAndTheNextTimeWins) {
  struct Case {
    bool dark;
    f32 saved;
    f32 next;
    f32 time;
    f32 savedAfter;
  } cases[] = {
      {true, -1.0f, -1.0f, 90.0f, 90.0f},     // entering: the time is kept once
      {true, 30.0f, -1.0f, 90.0f, 30.0f},     // already kept
      {true, -1.0f, 150.0f, 150.0f, 150.0f},  // the next time applies first
      {false, 30.0f, -1.0f, 30.0f, -1.0f},    // leaving: the kept time returns
      {false, 30.0f, 150.0f, 150.0f, -1.0f},  // unless a next time was set
      {false, -1.0f, 150.0f, 150.0f, -1.0f},
      {false, -1.0f, -1.0f, 90.0f, -1.0f},
  };
  for (const Case& c : cases) {
    dComIfGs_setTime(90.0f);
    dComIfGp_world_dark_set(c.dark ? 1 : 0);
    g_env_light.saved_time = c.saved;
    dKy_set_nexttime(c.next);
    dKy_Create(nullptr);
    EXPECT_EQ(dComIfGs_getTime(), c.time) << c.dark << " " << c.saved << " " << c.next;
    EXPECT_EQ(g_env_light.saved_time, c.savedAfter);
    EXPECT_EQ(dKy_get_nexttime(), -1.0f);
  }
}

class StageTables : public KankyoTest {
 protected:
  void SetUp() override {
    KankyoTest::SetUp();
    commandHeap = JKRExpHeap::create(0x10000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x40000, nullptr, false);
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x10000, nullptr, false);
  }
  void TearDown() override {
    for (auto& info : g_dComIfG_gameInfo.mResControl.mStageInfo) {
      if (info.mDMCommand != nullptr) {
        const mDoDvdThd_command_c* command = info.mDMCommand;
        EXPECT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
      }
      info.deleteArchiveRes();
    }
    commandHeap = archiveHeap = nullptr;
    JKRDvdRipper::sHeap = nullptr;
    KankyoTest::TearDown();
  }
  void load(const std::string& archive) {
    disc.file("/res/Stage/F_SP00/Stg_00.arc", archive);
    ASSERT_TRUE(disc.mount());
    mDoDvdThd::create(16);
    ASSERT_EQ(dComIfG_setStageRes("Stg_00", nullptr), 1);
    ASSERT_TRUE(testing_support::wait_until([] { return dComIfG_syncStageRes("Stg_00") <= 0; }));
    ASSERT_EQ(dComIfG_syncStageRes("Stg_00"), 0);
  }
  testing_support::VirtualDisc disc;
};

TEST_F(StageTables, TheSevenPolygonTablesAreTakenFromTheStageArchive) {
  const char* names[] = {"pol_efftbl.dat", "pol_effcol.dat", "pol_efftbl2.dat", "pol_effcol2.dat",
                         "pol_sound.dat",  "pol_arg.dat",    "colordata_tbl.dat"};
  testing_support::ResourceArchive archive("stg");
  archive.directory("dat", "DAT ");
  for (int i = 0; i < 7; ++i) {
    archive.file(std::string("dat/") + names[i], std::string(16, static_cast<char>('a' + i)));
  }
  load(archive.build());
  dKy_Create(nullptr);
  const void* tables[] = {g_env_light.pol_efftbl,  g_env_light.pol_effcol, g_env_light.pol_efftbl2,
                          g_env_light.pol_effcol2, g_env_light.pol_sound,  g_env_light.pol_arg,
                          g_env_light.colordata_tbl};
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(tables[i], nullptr) << names[i];
    EXPECT_EQ(tables[i], dComIfG_getStageRes(names[i]));
    EXPECT_EQ(*static_cast<const char*>(tables[i]), 'a' + i);
  }
}

TEST_F(StageTables, AStageWithoutTheTablesLeavesThemNull) {
  load(testing_support::ResourceArchive("stg").file("other.bin", "x").build());
  g_env_light.pol_arg = &g_env_light;
  dKy_Create(nullptr);
  EXPECT_EQ(g_env_light.pol_efftbl, nullptr);
  EXPECT_EQ(g_env_light.pol_arg, nullptr);
  EXPECT_EQ(g_env_light.colordata_tbl, nullptr);
}

TEST_F(KankyoTest, DeleteClearsTheListsAndFreesTheFilterHeap) {
  JKRHeap* current = JKRHeap::getCurrentHeap();
  dKy_Create(nullptr);
  ASSERT_NE(g_env_light.undwater_ef_heap, nullptr);
  EXPECT_STREQ(g_env_light.undwater_ef_heap->getName(), "g_env_light.undwater_ef_heap");
  EXPECT_EQ(g_env_light.undwater_ef_heap->getParent(), gameHeap);
  EXPECT_EQ(JKRHeap::getCurrentHeap(), current) << "the current heap is restored";
  LIGHT_INFLUENCE light{};
  g_env_light.plight_list[3] = &light;
  g_env_light.eflight_list[1] = &light;
  g_env_light.player_plight_id = 3;
  const size_t before = gameHeap->getFreeSize();
  EXPECT_EQ(dKy_Delete(nullptr), 1);
  EXPECT_EQ(g_env_light.plight_list[3], nullptr);
  EXPECT_EQ(g_env_light.eflight_list[1], nullptr);
  EXPECT_EQ(g_env_light.player_plight_id, -1);
  EXPECT_GT(gameHeap->getFreeSize(), before);
  g_env_light.undwater_ef_heap = nullptr;
  EXPECT_EQ(dKy_IsDelete(nullptr), 1);
}

TEST_F(KankyoTest, WithoutTheFilterModelNothingIsDrawn) {
  dKy_Create(nullptr);
  EXPECT_EQ(g_env_light.undwater_ef_model, nullptr);
  EXPECT_EQ(g_env_light.undwater_ef_btk, nullptr);
  g_env_light.camera_water_in = 1;
  dKy_undwater_filter_draw();
}

TEST_F(KankyoTest, AFastCameraMoveThinsTheFilter) {
  dCamera_c camera;
  dCam_setBody(&camera);
  g_env_light.camera_water_in = 1;
  camera.mViewEye.set(0.0f, 0.0f, 0.0f);
  camera.mViewCenter.set(0.0f, 0.0f, 0.0f);
  dKy_undwater_filter_draw();
  g_env_light.undwater_ratio = 1.0f;
  dKy_undwater_filter_draw();
  EXPECT_EQ(g_env_light.undwater_ratio, 1.0f) << "a still camera leaves it";
  camera.mViewEye.set(50.0f, 0.0f, 0.0f);
  dKy_undwater_filter_draw();
  EXPECT_LT(g_env_light.undwater_ratio, 1.0f);
  EXPECT_GE(g_env_light.undwater_ratio, 0.5f);
  g_env_light.camera_water_in = 0;
  const f32 ratio = g_env_light.undwater_ratio;
  camera.mViewEye.set(500.0f, 0.0f, 0.0f);
  dKy_undwater_filter_draw();
  EXPECT_EQ(g_env_light.undwater_ratio, ratio) << "only under water";
}

// "Always" with and without its file 29: a model file the resource control keeps as a file, or no file,
// makes no model; the heap is made either way.
TEST_F(KankyoTest, TheFilterModelNeedsALoadedModelOfAlways) {
  namespace jf = testing_support::j3d;
  const jf::Bytes model = jf::model_file("bmd3", jf::tiny_model().all());
  for (int files : {30, 2}) {
    testing_support::ResourceArchive archive("always");
    for (int i = 0; i < files; ++i) {
      archive.file("f" + std::to_string(i) + ".bin",
                   i == 29 ? std::string(model.begin(), model.end()) : std::string(32, 'x'));
    }
    std::string bytes = archive.build();
    ASSERT_EQ(dComIfG_setObjectRes("Always", bytes.data(), static_cast<u32>(bytes.size()), nullptr), 1);
    EXPECT_EQ(dComIfG_getObjectRes("Always", 29) != nullptr, files == 30);
    dKy_Create(nullptr);
    EXPECT_NE(g_env_light.undwater_ef_heap, nullptr) << files;
    EXPECT_EQ(g_env_light.undwater_ef_model, nullptr) << files;
    EXPECT_EQ(g_env_light.undwater_ef_btk, nullptr) << files;
    dKy_Delete(nullptr);
    EXPECT_EQ(dComIfG_deleteObjectResMain("Always"), 1);
  }
}

// The filter model drawn from a model file of our own, with its texture animation.
TEST_F(KankyoTest, TheFilterFrameFollowsTheRatioAndAdvancesOnSimulationFrames) {
  namespace jf = testing_support::j3d;
  const jf::Bytes file = jf::model_file("bmd3", jf::tiny_model().all());
  std::vector<uint8_t> storage(file.size() + 32);
  uint8_t* image = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
  std::memcpy(image, file.data(), file.size());
  J3DModelData* data = J3DModelLoaderDataBase::load(image, static_cast<u32>(file.size()), 0x51020010);
  ASSERT_NE(data, nullptr);
  J3DModel* model = mDoExt_J3DModel__create(data, 0x80000, 0x11020202);
  ASSERT_NE(model, nullptr);
  J3DAnmTextureSRTKey srt(60);
  mDoExt_btkAnm btk;
  ASSERT_EQ(btk.init(&data->getMaterialTable(), &srt, 1, 2, 1.0f, 0, -1), 1);

  // The frame's draw lists, on a system heap of this test's.
  JKRHeap* system = JKRHeap::getSystemHeap();
  JKRExpHeap* listHeap = JKRExpHeap::create(0x20000, nullptr, false);
  listHeap->becomeSystemHeap();
  dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
  lists.init();
  const vesk::game_clock::FrameTiming timing = vesk::game_clock::g_frameTiming;

  dCamera_c camera;
  dCam_setBody(&camera);
  g_env_light.undwater_ef_model = model;
  g_env_light.undwater_ef_btk = &btk;
  g_env_light.camera_water_in = 1;
  g_env_light.undwater_ratio = 0.4f;
  dKy_undwater_filter_draw();  // the old camera places settle
  struct Case {
    f32 ratio;
    bool sim;
  } cases[] = {{0.4f, true}, {0.4f, false}, {1.0f, true}, {0.0f, false}};
  for (const Case& c : cases) {
    g_env_light.undwater_ratio = c.ratio;
    vesk::game_clock::g_frameTiming.separatePresentation = !c.sim;
    ASSERT_EQ(vesk::game_clock::is_sim_frame(), c.sim);
    lists.getBuffer(dDlst_list_c::k2DScreenXlu)->frameInit();
    dKy_undwater_filter_draw();
    const f32 frame = (1.0f - c.ratio) * 35.0f + 2.0f;
    EXPECT_FLOAT_EQ(btk.getFrame(), c.sim ? frame + 1.0f : frame) << c.ratio << " " << c.sim;
    EXPECT_FLOAT_EQ(srt.getFrame(), frame);
    EXPECT_EQ(j3dSys.getDrawBuffer(1), lists.getBuffer(dDlst_list_c::kMainXlu)) << "the normal lists again";
  }
  EXPECT_EQ(model->mBaseScale.x, 0.00524f);

  // Without the animation the model is not drawn; without the model nothing is.
  g_env_light.undwater_ef_btk = nullptr;
  btk.setFrame(0.0f);
  dKy_undwater_filter_draw();
  EXPECT_EQ(btk.getFrame(), 0.0f);
  g_env_light.undwater_ef_model = nullptr;
  dKy_undwater_filter_draw();

  vesk::game_clock::g_frameTiming = timing;
  dCam_setBody(nullptr);
  system->becomeSystemHeap();
  lists.init();
  listHeap->destroy();
}

TEST_F(KankyoTest, ARatioTargetSetOnceFadesBackInTheFollowingSteps) {
  dKy_Create(nullptr);
  g_env_light.actcol_ratio = 0.0f;
  g_env_light.exeKankyo();
  EXPECT_EQ(g_env_light.actcol_ratio, 1.0f);
  EXPECT_EQ(g_env_light.actcol_ratio_now, 0.75f) << "at most 0.25 a step";
  const f32 after = g_env_light.actcol_ratio_now;
  g_env_light.exeKankyo();
  EXPECT_GT(g_env_light.actcol_ratio_now, after);
  for (int i = 0; i < 50; ++i) {
    g_env_light.exeKankyo();
  }
  EXPECT_EQ(g_env_light.actcol_ratio_now, 1.0f);
  // A caller that holds a ratio sets it every step.
  for (int i = 0; i < 50; ++i) {
    g_env_light.fog_col_ratio = 0.2f;
    g_env_light.exeKankyo();
  }
  EXPECT_NEAR(g_env_light.fog_col_ratio_now, 0.2f, 0.011f);
}

TEST_F(KankyoTest, PatternRequestsApplyWhenNoChangeIsUnderWay) {
  dKy_Create(nullptr);
  g_env_light.colpat_req_now = 1;
  g_env_light.colpat_req_next = 2;
  g_env_light.colpat_ratio_req = 0.25f;
  g_env_light.colpat_now = 0;
  g_env_light.colpat_next = 1;
  g_env_light.exeKankyo();
  EXPECT_EQ(g_env_light.colpat_now, 0) << "a change is under way";
  EXPECT_EQ(g_env_light.colpat_req_now, 1);
  g_env_light.colpat_next = 0;
  g_env_light.exeKankyo();
  EXPECT_EQ(g_env_light.colpat_now, 1);
  EXPECT_EQ(g_env_light.colpat_next, 2);
  EXPECT_EQ(g_env_light.colpat_weather, 2);
  EXPECT_EQ(g_env_light.colpat_ratio, 0.25f);
  EXPECT_EQ(g_env_light.colpat_req_now, 255);
  EXPECT_EQ(g_env_light.colpat_req_next, 255);
  EXPECT_EQ(g_env_light.colpat_ratio_req, -1.0f);
}

TEST_F(KankyoTest, CustomColoursReapplyTheirRequestsUntilTheTimerRunsOut) {
  dKy_Create(nullptr);
  g_env_light.custom_col_timer = 1;
  g_env_light.colpat_req_now = 3;
  g_env_light.colpat_req_next = 4;
  g_env_light.colpat_ratio_req = 0.0f;
  g_env_light.colpat_now = 0;
  g_env_light.colpat_next = 1;  // a change under way does not hold them back
  struct Step {
    u8 timer;
    bool cleared;
  } steps[] = {{2, false}, {3, false}, {0, true}};
  for (const Step& s : steps) {
    g_env_light.colpat_now = 0;
    g_env_light.exeKankyo();
    EXPECT_EQ(g_env_light.custom_col_timer, s.timer);
    EXPECT_EQ(g_env_light.colpat_now, 3);
    EXPECT_EQ(g_env_light.colpat_next, 4);
    EXPECT_EQ(g_env_light.colpat_ratio, 0.0f);
    EXPECT_EQ(g_env_light.colpat_req_now == 255, s.cleared);
  }
  // An event holds the timer.
  g_env_light.custom_col_timer = 2;
  g_dComIfG_gameInfo.play.mEvent.mEventStatus = 1;
  g_env_light.exeKankyo();
  EXPECT_EQ(g_env_light.custom_col_timer, 2);
}

TEST_F(KankyoTest, EachStepResetsTheNearestDistanceAndTheOneStepLights) {
  dKy_Create(nullptr);
  LIGHT_INFLUENCE light{};
  g_env_light.near_dist = 40.0f;
  g_env_light.every_plight_list[7] = &light;
  g_env_light.plight_list[7] = &light;
  g_env_light.kytag_flag = 1;
  g_env_light.boss_light[2].on = 1;
  g_env_light.boss_light_req[2].on = 1;
  dKy_Execute(nullptr);
  EXPECT_EQ(g_env_light.near_dist_prev, 40.0f);
  EXPECT_EQ(g_env_light.near_dist, 999999.9f);
  EXPECT_EQ(g_env_light.every_plight_list[7], nullptr);
  EXPECT_EQ(g_env_light.plight_list[7], &light) << "registered lights stay";
  EXPECT_EQ(g_env_light.kytag_flag, 0);
  EXPECT_EQ(g_env_light.boss_light[2].on, 0);
  EXPECT_EQ(g_env_light.boss_light_req[2].on, 0);
}

TEST_F(KankyoTest, ACarriedLightCastsShadowsFromItsPlace) {
  dKy_Create(nullptr);
  LampPlayer player;
  dComIfGp_setPlayer(0, &player);
  player.lit = true;
  player.flame.set(10.0f, 20.0f, 30.0f);
  g_env_light.exeKankyo();
  EXPECT_EQ(dKy_shadow_mode_check(2), 2);
  EXPECT_EQ(g_env_light.player_lamp_pos.y, 20.0f);
  player.lit = false;
  dKy_shadow_mode_set(4);
  g_env_light.exeKankyo();
  EXPECT_EQ(dKy_shadow_mode_check(2), 0);
  EXPECT_EQ(dKy_shadow_mode_check(4), 4) << "the player's own bit stays";
  dComIfGp_setPlayer(0, nullptr);
}

TEST_F(KankyoTest, ThePondHazeClearsDuringAFishingEvent) {
  stage("R_SP127");
  dKy_Create(nullptr);
  dCamera_c camera;
  dCam_setBody(&camera);
  struct Case {
    s32 mode;
    u8 event;
    bool clears;
  } cases[] = {{4, 1, true}, {7, 1, true}, {4, 0, false}, {5, 1, false}};
  for (const Case& c : cases) {
    g_env_light.pond_haze = 0.05f;
    camera.mMode = c.mode;
    g_dComIfG_gameInfo.play.mEvent.mEventStatus = c.event;
    g_env_light.exeKankyo();
    EXPECT_EQ(g_env_light.pond_haze < 0.05f, c.clears) << c.mode << " " << int(c.event);
  }
  stage("F_SP00");
  g_env_light.pond_haze = 0.05f;
  g_env_light.exeKankyo();
  EXPECT_EQ(g_env_light.pond_haze, 0.05f) << "other stages leave it";
}

TEST(KankyoOps, PercentOfARange) {
  struct Case {
    f32 max, min, value, result;
  } cases[] = {
      {10.0f, 0.0f, 5.0f, 0.5f}, {10.0f, 0.0f, 20.0f, 1.0f}, {10.0f, 0.0f, -10.0f, -1.0f},
      {3.0f, 3.0f, 7.0f, 1.0f},  {0.0f, 10.0f, 2.5f, 0.75f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(dKy_get_parcent(c.max, c.min, c.value), c.result) << c.max << " " << c.min << " " << c.value;
  }
}

TEST(KankyoOps, ShadowModeBits) {
  g_env_light.shadow_mode = 0;
  dKy_shadow_mode_set(1);
  dKy_shadow_mode_set(4);
  EXPECT_EQ(dKy_shadow_mode_check(0xFF), 5);
  EXPECT_EQ(dKy_shadow_mode_check(2), 0);
  dKy_shadow_mode_reset(1);
  EXPECT_EQ(dKy_shadow_mode_check(0xFF), 4);
  dKy_shadow_mode_reset(4);
  EXPECT_EQ(g_env_light.shadow_mode, 0);
}

TEST(KankyoOps, ANearerSoundReplacesTheRecordByDistanceOrPriority) {
  dCamera_c camera;
  camera.mViewEye.set(0.0f, 0.0f, 0.0f);
  dCam_setBody(&camera);
  struct Case {
    f32 oldDist;
    s32 oldPriority;
    f32 newDist;
    s32 newPriority;
    bool replaced;
  } cases[] = {
      {1000.0f, 5, 500.0f, 1, true},    // recorded one closer than 1500: the nearer wins
      {2000.0f, 5, 500.0f, 1, false},   // beyond 1500: only a higher priority
      {2000.0f, 5, 500.0f, 6, true},
      {1000.0f, 5, 1200.0f, 9, false},  // farther never replaces
      {1000.0f, 5, 1000.0f, 9, false},
  };
  for (const Case& c : cases) {
    SND_INFLUENCE& sound = *dKy_Sound_get();
    sound.pos.set(c.oldDist, 0.0f, 0.0f);
    sound.priority = c.oldPriority;
    sound.id = 1;
    sound.timer = 1;
    dKy_Sound_set(cXyz(0.0f, 0.0f, c.newDist), c.newPriority, 2, 30);
    EXPECT_EQ(sound.id == 2, c.replaced) << c.oldDist << " " << c.newDist << " " << c.newPriority;
    if (c.replaced) {
      EXPECT_EQ(sound.priority, c.newPriority);
      EXPECT_EQ(sound.timer, 30);
      EXPECT_EQ(sound.pos.z, c.newDist);
    }
  }
  dKy_Sound_init();
  EXPECT_EQ(dKy_Sound_get()->id, 0xFFFFFFFFu);
  dCam_setBody(nullptr);
}

TEST(KankyoOps, SwordFlashStates) {
  struct Case {
    u8 state;
    bool dark;
    u8 thunder;
    f32 flash;
    u8 after;
  } cases[] = {
      {0, false, 0, 0.0f, 1}, {2, false, 0, 0.0f, 4}, {1, false, 0, 0.0f, 1}, {4, false, 0, 0.0f, 4},
      {0, true, 0, 0.0f, 0},  {0, false, 9, 0.5f, 0}, {0, false, 10, 0.5f, 1}, {0, false, 9, 0.0f, 1},
  };
  for (const Case& c : cases) {
    g_env_light.sordflush_state = c.state;
    g_env_light.sordflush_kind = -1;
    g_env_light.thunder_state = c.thunder;
    g_env_light.thunder_flash = c.flash;
    dComIfGp_world_dark_set(c.dark ? 1 : 0);
    dKy_SordFlush_set(cXyz(1.0f, 2.0f, 3.0f), 7);
    EXPECT_EQ(g_env_light.sordflush_state, c.after) << int(c.state) << c.dark << int(c.thunder);
    EXPECT_EQ(g_env_light.sordflush_kind == 7, c.state == 0 && c.after == 1);
  }
  EXPECT_EQ(g_env_light.sordflush_light.pos.z, 3.0f);
  dComIfGp_world_dark_set(0);
  g_env_light.thunder_flash = 0.0f;
}

struct SeStart {
  u32 id;
  bool hasPos;
  u32 port;
  s8 reverb;
  f32 pitch, volume, pan, surround;
  u8 multi;
};
std::vector<SeStart>& seStarts() {
  static std::vector<SeStart> starts;
  return starts;
}

TEST(KankyoOps, TheEventSoundStartsWithTheDefaultParameters) {
  Q4SeMgr se;
  seStarts().clear();
  Q4SeMgr::sStartListener = [](JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan,
                               f32 surround, u8 multi) {
    seStarts().push_back({static_cast<u32>(id), pos != nullptr, port, reverb, pitch, volume, pan, surround, multi});
  };
  g_env_light.itudemo_se = 0;
  dKy_itudemo_se();
  EXPECT_TRUE(seStarts().empty());
  g_env_light.itudemo_se = 0x00090012;
  dKy_itudemo_se();
  Q4SeMgr::sStartListener = nullptr;
  ASSERT_EQ(seStarts().size(), 1u);
  const SeStart& s = seStarts()[0];
  EXPECT_EQ(s.id, 0x00090012u);
  EXPECT_FALSE(s.hasPos);
  EXPECT_EQ(s.port, 0u);
  EXPECT_EQ(s.reverb, 0);
  EXPECT_EQ(s.pitch, 1.0f);
  EXPECT_EQ(s.volume, 1.0f);
  EXPECT_EQ(s.pan, -1.0f);
  EXPECT_EQ(s.surround, -1.0f);
  EXPECT_EQ(s.multi, 0);
  g_env_light.itudemo_se = 0;
}

TEST(KankyoProfile, TheProfileNamesTheMethodsInTableOrder) {
  EXPECT_EQ(g_fpcPfLst_ProfileList[fpcNm_KANKYO_e], &g_profile_KANKYO.base);
  EXPECT_EQ(g_profile_KANKYO.base.proc_name, fpcNm_KANKYO_e);
  EXPECT_EQ(g_profile_KANKYO.base.sub_methods, static_cast<process_method_class*>(&g_fopKy_Method));
  const leafdraw_method_class* own = g_profile_KANKYO.own_methods;
  EXPECT_EQ(own->mpCreateFunc, &dKy_Create);
  EXPECT_EQ(own->mpDeleteFunc, &dKy_Delete);
  EXPECT_EQ(own->mpExecuteFunc, &dKy_Execute);
  EXPECT_EQ(own->mpIsDeleteFunc, &dKy_IsDelete);
  EXPECT_EQ(own->mpDrawFunc, &dKy_Draw);
  EXPECT_EQ(g_fpcPfLst_ProfileList[fpcNm_KYEFF_e], &g_profile_KYEFF.base);
  EXPECT_EQ(g_fpcPfLst_ProfileList[fpcNm_KYEFF2_e], &g_profile_KYEFF2.base);
  EXPECT_EQ(g_fpcPfLst_ProfileList[fpcNm_ENVSE_e], &g_profile_ENVSE.base);
  EXPECT_EQ(g_profile_KYEFF.base.list, 12);
  EXPECT_EQ(g_profile_KYEFF2.draw_priority, 3);
  EXPECT_EQ(g_profile_ENVSE.draw_priority, 689);
}

// The process stepped by the process manager across two stage loads.
class KankyoProcess : public KankyoTest {
 protected:
  void SetUp() override {
    KankyoTest::SetUp();
    static JKRExpHeap* requestHeap = JKRExpHeap::create(0x40000, JKRHeap::getRootHeap(), false);
    mOldHeap = cMl::Heap;
    cMl::init(requestHeap);
    if (fpcLy_LayerList()->count == 0) {
      fpcM_Init();
      fopDwTg_CreateQueue();
    }
    // A disc in the drive: the manager holds every step while the drive reports none.
    mDisc.file("/res/none.bin", "x");
    ASSERT_TRUE(mDisc.mount());
    // The stage's processes live in the play scene's layer, which has the sixteen lines.
    static node_list_class lists[16];
    static layer_class* sceneLayer = [] {
      static layer_class layer;
      fpcLy_Create(&layer, nullptr, lists, 16);
      return &layer;
    }();
    mOldLayer = fpcLy_CurrentLayer();
    fpcLy_SetCurrentLayer(sceneLayer);
  }
  void TearDown() override {
    removeAll();
    fpcLy_SetCurrentLayer(mOldLayer);
    cMl::init(mOldHeap);
    KankyoTest::TearDown();
  }
  static base_process_class* find(s16 name) {
    return static_cast<base_process_class*>(fpcEx_Search(
        [](void* process, void* want) -> void* {
          return static_cast<base_process_class*>(process)->proc_name == *static_cast<s16*>(want) ? process : nullptr;
        },
        &name));
  }
  void removeAll() {
    const s16 names[] = {fpcNm_KANKYO_e, fpcNm_KYEFF_e, fpcNm_KYEFF2_e, fpcNm_ENVSE_e};
    for (s16 name : names) {
      if (base_process_class* process = find(name)) {
        fpcM_Delete(process);
      }
    }
    for (int i = 0; i < 4; ++i) {
      fpcM_Management(nullptr, nullptr);
    }
  }
  JKRHeap* mOldHeap = nullptr;
  layer_class* mOldLayer = nullptr;
  testing_support::VirtualDisc mDisc;
};

TEST_F(KankyoProcess, TheStageLoadCreatesTheFourProcessesAndKankyoStepsEveryFrame) {
  stage("R_SP127");
  g_env_light.keep_weather = 3;
  g_env_light.dark_time = 200.0f;
  g_env_light.time_stop = 1;
  g_env_light.saved_time = 60.0f;
  dComIfGp_world_dark_set(1);
  dKankyo_create();
  EXPECT_EQ(g_env_light.colpat_weather, 1) << "created at once";
  EXPECT_EQ(g_env_light.pond_haze, 0.11f);

  // The first step files the finished creations and executes them.
  g_env_light.near_dist = 10.0f;
  fpcM_Management(nullptr, nullptr);
  ASSERT_NE(find(fpcNm_KANKYO_e), nullptr);
  ASSERT_NE(find(fpcNm_KYEFF_e), nullptr);
  ASSERT_NE(find(fpcNm_KYEFF2_e), nullptr);
  ASSERT_NE(find(fpcNm_ENVSE_e), nullptr);
  EXPECT_EQ(g_env_light.near_dist_prev, 10.0f) << "executed";
  g_env_light.near_dist = 20.0f;
  fpcM_Management(nullptr, nullptr);
  EXPECT_EQ(g_env_light.near_dist_prev, 20.0f) << "every step";

  // The next stage: stage fields start again, the game-wide ones stay.
  removeAll();
  EXPECT_EQ(find(fpcNm_KANKYO_e), nullptr);
  stage("F_SP00");
  g_env_light.near_dist = 5.0f;
  g_env_light.init_timer = 0;
  dKankyo_create();
  EXPECT_EQ(g_env_light.init_timer, 1);
  EXPECT_EQ(g_env_light.near_dist, 999999.9f);
  EXPECT_EQ(g_env_light.pond_haze, 0.0f);
  EXPECT_EQ(g_env_light.keep_weather, 0) << "kept only on its own stages";
  EXPECT_EQ(g_env_light.dark_time, 200.0f);
  EXPECT_EQ(g_env_light.time_stop, 1);
  EXPECT_EQ(g_env_light.saved_time, 60.0f);
}

}  // namespace
