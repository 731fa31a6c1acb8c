// Stage actors: the actor name table and its searches, create requests made from the actor records of stage
// and room files with their vetoes, mod edits and added records, suspend actors, and the player start.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "stage_actor_rig.hpp"
#include "testing/stage_writer.hpp"
#include "vesk/config/utils.hpp"
#include "vesk/mods/svc/actor.hpp"
#include "vesk/mods/svc/stage.hpp"

namespace {

using stage_actor_rig::ActorRecord;
using stage_actor_rig::Created;
using testing_support::StageFile;

struct StageActorImage {
  explicit StageActorImage(const StageFile& file) : bytes(file.build()) {}
  void* data() { return bytes.data(); }
  u32 size() const { return static_cast<u32>(bytes.size()); }
  std::vector<uint8_t> bytes;
};

uint32_t crcOf(const std::string& record) { return vesk::utils::crc32(record.data(), record.size()); }

class StageActors : public stage_actor_rig::StageActorRig {
 protected:
  dStage_roomDt_c& room(int n) {
    dStage_roomDt_c& dt = dStage_roomControl_c::mStatus[n].mRoomDt;
    dt.setRoomNo(static_cast<s8>(n));
    return dt;
  }
  // The first and the second pass of a room file.
  void loadRoom(StageActorImage& image, int n) {
    ASSERT_TRUE(dStage_dt_c_roomLoader(image.data(), image.size(), &room(n), n));
    ASSERT_TRUE(dStage_dt_c_roomReLoader(image.data(), image.size(), &room(n), n));
  }
  std::vector<s16> procs() {
    std::vector<s16> out;
    for (const Created& c : created()) {
      out.push_back(c.proc);
    }
    return out;
  }
};

}  // namespace

// ---- the name table ----------------------------------------------------------------------------------------

TEST(StageNameTable, ExactAndCaseInsensitiveSearches) {
  EXPECT_EQ(dStage_objectNameTableNum(), 909);
  const dStage_objectNameInf* player = dStage_searchName("Voru");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->procname, fpcNm_VODOZ_e);
  EXPECT_EQ(player->argument, -1);
  EXPECT_EQ(dStage_searchName("voru"), nullptr);
  EXPECT_EQ(dStage_searchNameCI("voru"), player);
  EXPECT_EQ(dStage_searchNameCI("VORU"), player);
  EXPECT_EQ(dStage_searchNameCI("Vor"), nullptr) << "whole names only";
  EXPECT_EQ(dStage_searchName("Voruu"), nullptr);

  const struct {
    const char* name;
    s16 proc;
    s8 subtype;
  } rows[] = {
      {"Grass", fpcNm_GRASS_e, -1},       {"zrS", fpcNm_NPC_ZRA_e, 1},     {"Mhsg4h", fpcNm_Obj_Ladder_e, 4},
      {"hider", fpcNm_SUSPEND_e, -1},     {"EndCode", fpcNm_PLAY_SCENE_e, -1}, {"d_act31", fpcNm_DEMO00_e, 31},
      {"L7door", fpcNm_L1MBOSS_DOOR_e, 10}, {"l7door", fpcNm_DOOR20_e, -1}, {"Npc_ne", fpcNm_NPC_NE_e, -1},
  };
  for (const auto& r : rows) {
    const dStage_objectNameInf* row = dStage_searchName(r.name);
    ASSERT_NE(row, nullptr) << r.name;
    EXPECT_EQ(row->procname, r.proc) << r.name;
    EXPECT_EQ(row->argument, r.subtype) << r.name;
  }
  // Two rows differ only by case: the case-blind search takes the earlier one.
  EXPECT_EQ(dStage_searchNameCI("L7DOOR")->procname, fpcNm_DOOR20_e);
  // A name field of eight characters without a terminator counts with its first seven.
  const char field[8] = {'k', 'u', 's', 'a', 'x', '2', '1', 'Z'};
  char unterminated[9];
  std::memcpy(unterminated, field, 8);
  unterminated[8] = '\0';
  ASSERT_NE(dStage_searchName(unterminated), nullptr);
  EXPECT_STREQ(dStage_searchName(unterminated)->name, "kusax21");
  EXPECT_EQ(dStage_searchName(nullptr), nullptr);
  EXPECT_EQ(dStage_searchNameCI(nullptr), nullptr);
}

TEST(StageNameTable, GetNameFallsBackToTheProcessAndThenToItsNumber) {
  EXPECT_STREQ(dStage_getName(fpcNm_NPC_ZRA_e, 3), "zrR");
  EXPECT_STREQ(dStage_getName(fpcNm_NPC_ZRA_e, 99), "zrA") << "the first row of the process";
  EXPECT_STREQ(dStage_getName(fpcNm_GRASS_e, -1), "Grass");
  EXPECT_STREQ(dStage_getName2(fpcNm_VODOZ_e, -1), "Voru");
  const struct {
    s16 proc;
    s8 subtype;
    const char* text;
  } numbers[] = {
      {fpcNm_OVERLAP0_e, -1, "0-1"},
      {fpcNm_LOGO_SCENE_e, 5, "9+5"},
      {32767, -1, "32767-1"},
      {-32768, -128, "-32768-"},  // cut to seven characters
      {12345, 100, "12345+1"},
  };
  for (const auto& n : numbers) {
    EXPECT_STREQ(dStage_getName(n.proc, n.subtype), n.text) << n.proc;
  }
}

TEST(StageNameTable, ModNamesComeFirst) {
  static const dStage_objectNameInf modRow = {"myActor", 800, 3};
  vesk::mods::svc::actor_impl::publish_actor_name("myActor", 800, &modRow);
  vesk::mods::svc::actor_impl::publish_actor_name("Grass", 801, &modRow);
  EXPECT_EQ(dStage_searchName("myActor"), &modRow);
  EXPECT_EQ(dStage_searchName("Grass"), &modRow) << "a mod's name wins over the table's";
  EXPECT_EQ(dStage_searchNameCI("Grass")->procname, fpcNm_GRASS_e) << "the case-blind search reads the table only";
  EXPECT_STREQ(dStage_getName(800, -1), "myActor");
  vesk::mods::svc::actor_impl::publish_actor_name("LongModName", 802, &modRow);
  EXPECT_STREQ(dStage_getName(802, -1), "LongMod");
  for (const char* name : {"myActor", "Grass", "LongModName"}) {
    vesk::mods::svc::actor_impl::publish_actor_name(name, 0, nullptr);
  }
  EXPECT_EQ(dStage_searchName("myActor"), nullptr);
  EXPECT_EQ(dStage_searchName("Grass")->procname, fpcNm_GRASS_e);
}

// ---- records to create requests ----------------------------------------------------------------------------

TEST_F(StageActors, RecordsBecomeCreateRequestsWithTheirParameters) {
  ActorRecord bee{"E_bee", 0x11223344, {1.5f, -2.0f, 300.0f}, {0x100, -0x4000, 7}, 0x0203};
  ActorRecord ladder{"Mhsg15", 0xA0, {4.0f, 5.0f, 6.0f}, {0, 0, 0}, 9, {20, 5, 255}};
  ActorRecord unknown{"NoSuch", 1};
  StageFile file;
  file.chunk("ACTR", 2, stage_actor_rig::records({bee, unknown}));
  file.chunk("SCOB", 1, stage_actor_rig::records({ladder}, true));
  StageActorImage image(file);
  loadRoom(image, 2);
  settle();
  ASSERT_EQ(created().size(), 2u) << "the unknown name is dropped";
  const Created& b = created()[0];
  EXPECT_EQ(b.proc, fpcNm_E_BEE_e);
  EXPECT_EQ(b.subtype, -1);
  EXPECT_EQ(b.parameters, 0x11223344u);
  EXPECT_EQ(b.pos[0], 1.5f);
  EXPECT_EQ(b.pos[2], 300.0f);
  EXPECT_EQ(b.angle[0], 0x100);
  EXPECT_EQ(b.angle[1], -0x4000);
  EXPECT_EQ(b.angle[2], 7);
  EXPECT_EQ(b.setId, 0x0203);
  EXPECT_EQ(b.room, 2);
  EXPECT_EQ(b.scale[0], 1.0f) << "32-byte records keep the default scale";
  const Created& l = created()[1];
  EXPECT_EQ(l.proc, fpcNm_Obj_Ladder_e);
  EXPECT_EQ(l.subtype, 3);
  EXPECT_FLOAT_EQ(l.scale[0], 2.0f);
  EXPECT_FLOAT_EQ(l.scale[1], 0.5f);
  EXPECT_FLOAT_EQ(l.scale[2], 25.5f);
}

TEST_F(StageActors, SaveAndSuspendVetoesFollowTheHandler) {
  // Room 2 lies in zone 0, whose save counts set id 5 as gone; a suspended area covers the origin.
  dStage_roomControl_c::setZoneNo(2, 0);
  dComIfGs_onActor(5, 2);
  ASSERT_TRUE(dComIfGs_isActor(5, 2));
  ASSERT_TRUE(daSus_c::newData(2, cXyz(0, 0, 0), cXyz(10, 10, 10), 10, 0, 1));
  const ActorRecord gone{"E_bee", 0, {500, 0, 0}, {0, 0, 0}, 5};
  const ActorRecord inside{"Grass", 0, {1, 1, 1}, {0, 0, 0}, 6};
  const struct {
    const char* tag;
    bool scaled;
    bool saveVeto;
    bool suspendVeto;
  } handlers[] = {
      {"ACTR", false, true, true},  {"TGOB", false, true, true},  {"TRES", false, true, true},
      {"TGSC", true, false, true},  {"SCOB", true, false, true},  {"TGDR", true, false, true},
      {"Door", true, false, false}, {"ACT0", false, true, true},  {"SCO0", true, false, true},
      {"Doo0", true, false, false}, {"TRE0", false, true, true},
  };
  for (const auto& h : handlers) {
    created().clear();
    StageFile file;
    file.chunk(h.tag, 2, stage_actor_rig::records({gone, inside}, h.scaled));
    StageActorImage image(file);
    loadRoom(image, 2);
    settle();
    std::vector<s16> expected;
    if (!h.saveVeto) {
      expected.push_back(fpcNm_E_BEE_e);
    }
    if (!h.suspendVeto) {
      expected.push_back(fpcNm_GRASS_e);
    }
    EXPECT_EQ(procs(), expected) << h.tag;
    dComIfGp_getStage().init();
  }
}

TEST_F(StageActors, StageActorsTakeTheStageObjectsRoom) {
  dStage_roomControl_c::setZoneNo(1, 0);
  dComIfGs_onActor(5, 1);
  const ActorRecord gone{"E_bee", 0, {0, 0, 0}, {0, 0, 0}, 5};
  StageFile file;
  file.chunk("ACTR", 1, stage_actor_rig::records({gone}));
  StageActorImage image(file);
  dComIfGp_getStage().setRoomNo(1);
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &dComIfGp_getStage()));
  settle();
  EXPECT_TRUE(created().empty()) << "the save veto of the stage's ACTR";
  dComIfGp_getStage().setRoomNo(-1);
  ASSERT_TRUE(dStage_dt_c_stageLoader(image.data(), image.size(), &dComIfGp_getStage()));
  settle();
  ASSERT_EQ(created().size(), 1u) << "no room: the save has nothing to say";
  EXPECT_EQ(created()[0].room, -1);
}

TEST_F(StageActors, ASuspendActorIsMadeAndDeletedAtOnce) {
  StageFile file;
  file.chunk("ACTR", 1, stage_actor_rig::records({ActorRecord{"hider", 0x42}}));
  StageActorImage image(file);
  loadRoom(image, 3);
  ASSERT_EQ(created().size(), 1u) << "made while the record is read, before any step";
  EXPECT_EQ(created()[0].proc, fpcNm_SUSPEND_e);
  EXPECT_EQ(created()[0].parameters, 0x42u);
  settle();
  EXPECT_EQ(deleted(), 1);
  EXPECT_EQ(live(), 0);
}

TEST_F(StageActors, ModsDeletePatchAndAddRecords) {
  const ActorRecord bee{"E_bee", 1, {1, 2, 3}};
  const ActorRecord grass{"Grass", 2, {4, 5, 6}};
  ActorRecord patched{"NoSuch", 3};  // patched into a known actor
  ActorRecord replacement{"E_bee", 0x77, {9, 9, 9}, {0, 0, 0}, 0x12};
  namespace svc = vesk::mods::svc;
  ASSERT_NE(svc::stage_delete_actor("F_SP00", 0xFF, -1, crcOf(grass.bytes())), 0u);
  ASSERT_NE(svc::stage_patch_actor("F_SP00", 4, -1, crcOf(patched.bytes()), replacement.bytes().data(), 32), 0u);
  ASSERT_NE(svc::stage_delete_actor("F_SP99", 0xFF, -1, crcOf(bee.bytes())), 0u) << "another stage's edit";
  // Added to room 4: an actor, and a player record that the room pass leaves to PLYR.
  ActorRecord added{"Grass", 0x55, {7, 7, 7}};
  ActorRecord addedPlayer{"Voru", 0};
  ASSERT_NE(svc::stage_add_actor("F_SP00", 4, -1, added.bytes().data(), 32), 0u);
  ASSERT_NE(svc::stage_add_actor("F_SP00", 4, -1, addedPlayer.bytes().data(), 32), 0u);
  ASSERT_NE(svc::stage_add_actor("F_SP00", 5, -1, added.bytes().data(), 32), 0u) << "another room's";
  EXPECT_EQ(svc::stage_add_actor("F_SP00", 0xFF, -1, added.bytes().data(), 32), 0u) << "additions need a room";
  EXPECT_EQ(svc::stage_patch_actor("F_SP00", 4, -1, 0, added.bytes().data(), 33), 0u);

  StageFile file;
  file.chunk("ACTR", 3, stage_actor_rig::records({bee, grass, patched}));
  StageActorImage image(file);
  loadRoom(image, 4);
  settle();
  ASSERT_EQ(created().size(), 3u);
  EXPECT_EQ(created()[0].proc, fpcNm_E_BEE_e);
  EXPECT_EQ(created()[0].parameters, 1u);
  EXPECT_EQ(created()[1].proc, fpcNm_E_BEE_e) << "the patch replaced the name";
  EXPECT_EQ(created()[1].parameters, 0x77u);
  EXPECT_EQ(created()[1].setId, 0x12);
  EXPECT_EQ(created()[1].pos[0], 9.0f);
  EXPECT_EQ(created()[2].proc, fpcNm_GRASS_e) << "added records follow the room's own chunks";
  EXPECT_EQ(created()[2].parameters, 0x55u);
  EXPECT_EQ(created()[2].room, 4);
  EXPECT_EQ(std::memcmp(image.bytes.data() + image.bytes.size() - 32, replacement.bytes().data(), 32), 0)
      << "the patch overwrote the record in the loaded file";
}

// ---- the player --------------------------------------------------------------------------------------------

namespace {

ActorRecord playerAt(u8 point, u32 parameters, float x) {
  ActorRecord r{"Voru", parameters, {x, 0.0f, 0.0f}, {0x10, 0x2000, static_cast<s16>(point)}, 0x44};
  return r;
}

}  // namespace

TEST_F(StageActors, ThePlayerStartsAtTheFirstKeptRecordOfThePoint) {
  const ActorRecord a = playerAt(0, 0x1200, 10.0f), b = playerAt(0, 0x3400, 20.0f), c = playerAt(2, 0, 30.0f);
  vesk::mods::svc::stage_delete_actor("F_SP00", 0xFF, -1, crcOf(a.bytes()));
  StageFile file;
  file.chunk("PLYR", 3, stage_actor_rig::records({a, b, c}));
  StageActorImage image(file);
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 6, 0, 0);
  loadRoom(image, 6);
  settle();
  ASSERT_EQ(created().size(), 1u);
  const Created& p = created()[0];
  EXPECT_EQ(p.proc, fpcNm_VODOZ_e);
  EXPECT_EQ(p.pos[0], 20.0f) << "the first record the mods keep";
  EXPECT_EQ(p.parameters, 0x3406u) << "low six bits: the start room";
  EXPECT_EQ(p.angle[1], 0x2000);
  EXPECT_EQ(p.setId, 0xFFFF);
  EXPECT_EQ(p.room, -1);
  EXPECT_NE(dComIfGp_getPlayer(0), nullptr) << "the player registered itself";
  EXPECT_EQ(room(6).getPlayerNum(), 3);
  EXPECT_NE(room(6).getPlayer(), nullptr);

  // A player exists: a later PLYR makes none.
  loadRoom(image, 6);
  settle();
  EXPECT_EQ(created().size(), 1u);
}

TEST_F(StageActors, OnlyTheStartRoomMakesThePlayer) {
  StageFile file;
  file.chunk("PLYR", 1, stage_actor_rig::records({playerAt(0, 0, 1.0f)}));
  StageActorImage image(file);
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 2, 0, 0);
  loadRoom(image, 1);
  settle();
  EXPECT_TRUE(created().empty());
  EXPECT_EQ(room(1).getPlayerNum(), 1) << "the chunk is stored all the same";
}

TEST_F(StageActors, PlayerParametersByStartPoint) {
  dSv_restart_c& restart = dComIfGs_getSaveInfo().mRestart;
  dSv_turnRestart_c& turn = dComIfGs_getSaveInfo().mTurnRestart;
  const struct {
    const char* what;
    s16 point;
    u32 restartParam;
    s8 startRoom;
    u32 parameters;
    float x;
    s16 angleX, angleY, angleZ;
    s8 roomAfter;
  } cases[] = {
      {"record", 5, 0, 3, 0xABC3, 50.0f, 0x10, 0x2000, 5, 3},
      {"restart parameter", 5, 0x80, 3, 0x83, 50.0f, 0x10, 0x2000, 5, 3},
      {"restart room", -1, 0x1234, 3, 0x1234, -7.0f, 0, 0x0300, static_cast<s16>(0xFF00), 0x34},
      {"turn restart", -2, 0x80, 3, 0x9905, 8.0f, 0, 0x0400, static_cast<s16>(0xFF00), 5},
      {"turn restart 3", -3, 0, 3, 0x9905, 8.0f, 0, 0x0400, static_cast<s16>(0xFF00), 5},
      {"turn point", -4, 0x80, 3, 0x9905, 60.0f, 0x10, 0x2000, 6, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    created().clear();
    dComIfGp_setPlayer(0, nullptr);
    restart.mRoomParam = c.restartParam;
    restart.mRoomPos[0] = -7.0f;
    restart.mRoomAngleY = 0x0300;
    turn.mParam = 0x9905;
    turn.mPosition[0] = 8.0f;
    turn.mAngleY = 0x0400;
    if (c.point == -4) {
      turn.mAngleY = 6;  // the point to search
    }
    StageFile file;
    file.chunk("PLYR", 2, stage_actor_rig::records({playerAt(5, 0xABFF, 50.0f), playerAt(6, 0, 60.0f)}));
    StageActorImage image(file);
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", c.startRoom, c.point, 4);
    loadRoom(image, c.startRoom);
    settle();
    ASSERT_EQ(created().size(), 1u);
    const Created& p = created()[0];
    EXPECT_EQ(p.parameters, c.parameters);
    EXPECT_EQ(p.pos[0], c.x);
    EXPECT_EQ(p.angle[0], c.angleX);
    EXPECT_EQ(p.angle[1], c.point == -4 ? 0x2000 : c.angleY);
    EXPECT_EQ(p.angle[2], c.angleZ);
    EXPECT_EQ(restart.mRoomParam, 0u) << "the restart parameter is used up";
    EXPECT_EQ(dComIfGp_getStartStageRoomNo(), c.roomAfter);
    EXPECT_EQ(dComIfGp_getStartStagePoint(), c.point) << "point and layer stay";
    EXPECT_EQ(dComIfGp_getStartStageLayer(), 4);
    EXPECT_STREQ(dComIfGp_getStartStageName(), "F_SP00");
  }
}

TEST_F(StageActors, AModPlayerRecordServesAMissingPoint) {
  const ActorRecord modPlayer = playerAt(0, 0x700, 99.0f);
  ActorRecord modPlayer7 = modPlayer;
  modPlayer7.angle[2] = 7;
  vesk::mods::svc::stage_add_actor("F_SP00", 2, -1, modPlayer.bytes().data(), 32);
  vesk::mods::svc::stage_add_actor("F_SP00", 2, -1, modPlayer7.bytes().data(), 32);
  modPlayer7.pos[0] = 77.0f;
  vesk::mods::svc::stage_add_actor("F_SP00", 2, -1, modPlayer7.bytes().data(), 32);
  StageFile file;
  file.chunk("PLYR", 1, stage_actor_rig::records({playerAt(0, 0, 1.0f)}));
  StageActorImage image(file);
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 2, 7, 0);
  loadRoom(image, 2);
  settle();
  ASSERT_EQ(created().size(), 1u) << "the added player records are never made by the room pass";
  EXPECT_EQ(created()[0].proc, fpcNm_VODOZ_e);
  EXPECT_EQ(created()[0].pos[0], 77.0f) << "the last added record of the point";
}

TEST_F(StageActors, AMissingStartPointEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StageFile file;
  file.chunk("PLYR", 3, stage_actor_rig::records({playerAt(2, 0, 1.0f), playerAt(0, 0, 1.0f), playerAt(9, 0, 1.0f)}));
  StageActorImage image(file);
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 1, 7, 0);
  EXPECT_DEATH(loadRoom(image, 1),
               "Failed to find player start point for next stage! Requested point: 7, Valid points: \\[0, 2, 9\\]");
}

TEST_F(StageActors, TheHudComesWithThePlayerInThePlayScene) {
  const struct {
    const char* stage;
    bool playScene;
    bool hud;
  } cases[] = {{"F_SP00", true, true}, {"S_MV000", true, false}, {"F_SP00", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + (c.playScene ? " in the play scene" : " elsewhere"));
    created().clear();
    dComIfGp_setPlayer(0, nullptr);
    fpcSCtRq_Request(fpcLy_CurrentLayer(), c.playScene ? fpcNm_PLAY_SCENE_e : fpcNm_GRASS_e, nullptr, nullptr,
                     nullptr);
    settle();
    ASSERT_EQ(created().size(), 1u);
    dStage_roomControl_c::mProcID = created()[0].id;
    StageFile file;
    file.chunk("PLYR", 1, stage_actor_rig::records({playerAt(0, 0, 1.0f)}));
    StageActorImage image(file);
    g_dComIfG_gameInfo.play.mStartStage.set(c.stage, 1, 0, 0);
    loadRoom(image, 1);
    settle();
    std::vector<s16> expected = {c.playScene ? fpcNm_PLAY_SCENE_e : fpcNm_GRASS_e, fpcNm_VODOZ_e};
    if (c.hud) {
      expected.push_back(fpcNm_METER2_e);
    }
    EXPECT_EQ(procs(), expected);
  }
  dStage_roomControl_c::mProcID = 0xFFFFFFFF;
}
