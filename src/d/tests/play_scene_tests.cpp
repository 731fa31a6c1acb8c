// The play scene and the room scene: a stage loaded from a disc through the scene's create phases, its rooms
// and actors, the step and draw, the change to a new play scene through a fade and the teardown; the pause
// counter, the fade table, the particle bank, the story start rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_com_inf_game.h"
#include "d/d_com_static.h"
#include "d/d_resorce.h"
#include "d/d_s_play.h"
#include "d/d_s_room.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_draw_tag.h"
#include "f_op/f_op_kankyo.h"
#include "f_op/f_op_overlap.h"
#include "f_op/f_op_overlap_mng.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_node_req.h"
#include "f_pc/f_pc_profile.h"
#include "f_pc/f_pc_searcher.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/resource_archive.hpp"
#include "testing/stage_writer.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/version.hpp"
#include "vesk/mods/svc/actor.hpp"
#include "vesk/mods/svc/items.hpp"
#include "vesk/settings/settings.hpp"

namespace {

using testing_support::StageBytes;
using testing_support::StageFile;

// ---- what the test profiles saw ------------------------------------------------------------------------

struct Made {
  s16 proc;
  u32 parameters;
  float pos[3];
  s16 angle[3];
  u16 setId;
  s8 room;
  float scale[3];
};

struct PlayWorld {
  std::vector<Made> made;
  std::vector<s16> kankyo;
  int fades = 0;
};

PlayWorld& world() {
  static PlayWorld w;
  return w;
}

s32 actorCreate(void* object) {
  auto* actor = static_cast<fopAc_ac_c*>(object);
  Made m{actor->proc_name,
         actor->parameters,
         {actor->home.pos.x, actor->home.pos.y, actor->home.pos.z},
         {actor->home.angle.x, actor->home.angle.y, actor->home.angle.z},
         actor->set_id,
         actor->home.room_no,
         {actor->scale.x, actor->scale.y, actor->scale.z}};
  world().made.push_back(m);
  if (actor->proc_name == fpcNm_VODOZ_e) {
    dComIfGp_setPlayer(0, actor);
  }
  if (actor->proc_name == fpcNm_BG_e) {
    // The room's background: the room is shown once it exists.
    dStage_roomControl_c::onStatusFlag(static_cast<int>(actor->parameters), dStage_roomControl_c::FLAG_BG);
  }
  return cPhs_RES_DONE;
}

s32 actorDelete(void* object) {
  auto* actor = static_cast<fopAc_ac_c*>(object);
  if (dComIfGp_getPlayer(0) == actor) {
    dComIfGp_setPlayer(0, nullptr);
  }
  if (actor->proc_name == fpcNm_BG_e) {
    dStage_roomControl_c::offStatusFlag(static_cast<int>(actor->parameters), dStage_roomControl_c::FLAG_BG);
  }
  return 1;
}

s32 ok(void*) { return 1; }

actor_method_class sActorMethods = {{{actorCreate, actorDelete, ok, ok}, ok}, nullptr, nullptr};

s32 kankyoCreate(void* object) {
  world().kankyo.push_back(static_cast<base_process_class*>(object)->proc_name);
  return cPhs_RES_DONE;
}
leafdraw_method_class sKankyoMethods = {{kankyoCreate, ok, ok, ok}, ok};

// A fade that covers at once and opens when told.
struct FadeState {
  bool covered;
  bool opened;
};
FadeState& fadeOf(void* task) {
  return *reinterpret_cast<FadeState*>(static_cast<char*>(task) + sizeof(overlap_task_class));
}
s32 fadeCreate(void* task) {
  fadeOf(task) = {};
  world().fades++;
  return cPhs_RES_DONE;
}
s32 fadeExecute(void* object) {
  auto* task = static_cast<overlap_task_class*>(object);
  FadeState& fade = fadeOf(task);
  if (!fade.covered) {
    fade.covered = true;
    fopOvlpM_Done(task);
  } else if (!fade.opened && fopOvlpM_IsOutReq(task)) {
    fade.opened = true;
    fopOvlpM_Done(task);
  }
  return 1;
}
leafdraw_method_class sFadeMethods = {{fadeCreate, ok, fadeExecute, nullptr}, ok};

constexpr s16 kActorNames[] = {fpcNm_VODOZ_e, fpcNm_GRASS_e, fpcNm_E_BEE_e, fpcNm_BG_e, fpcNm_METER2_e};
constexpr s16 kKankyoNames[] = {fpcNm_KANKYO_e, fpcNm_KYEFF_e, fpcNm_KYEFF2_e, fpcNm_ENVSE_e};
actor_process_profile_definition sActors[std::size(kActorNames)];
kankyo_process_profile_definition sKankyo[std::size(kKankyoNames)];
overlap_process_profile_definition sFade = {
    {0, 0, 0xFFFD, fpcNm_OVERLAP0_e, &g_fpcLf_Method, sizeof(overlap_task_class) + sizeof(FadeState), 0, 0,
     &g_fopOvlp_Method},
    5,
    &sFadeMethods};

void publish(bool on) {
  using vesk::mods::svc::actor_impl::publish_profile;
  for (size_t i = 0; i < std::size(kActorNames); ++i) {
    sActors[i] = actor_process_profile_definition{
        {-3, 7, 0xFFFD, kActorNames[i], &g_fpcLf_Method, sizeof(daVodoz_c), 0, 0, &g_fopAc_Method}, 100,
        &sActorMethods, 0, fopAc_ENEMY_e, 0};
    publish_profile(kActorNames[i], on ? &sActors[i].base : nullptr);
  }
  for (size_t i = 0; i < std::size(kKankyoNames); ++i) {
    sKankyo[i] = kankyo_process_profile_definition{
        {-3, 7, 0xFFFD, kKankyoNames[i], &g_fpcLf_Method, sizeof(kankyo_class), 0, 0, &g_fopKy_Method}, 100,
        &sKankyoMethods};
    publish_profile(kKankyoNames[i], on ? &sKankyo[i].base : nullptr);
  }
  publish_profile(fpcNm_OVERLAP0_e, on ? &sFade.base : nullptr);
}

// ---- fixture files ---------------------------------------------------------------------------------------

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void be16(std::string& out, u16 v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

struct Record {
  std::string name;
  u32 parameters = 0;
  float pos[3] = {0, 0, 0};
  s16 angle[3] = {0, 0, 0};
  u16 setId = 0xFFFF;
  u8 scale[3] = {10, 10, 10};

  std::string bytes(bool scaled) const {
    StageBytes b;
    b.name(name).u32(parameters).f32(pos[0]).f32(pos[1]).f32(pos[2]);
    std::string out = b.str();
    for (s16 a : angle) {
      be16(out, static_cast<u16>(a));
    }
    be16(out, setId);
    if (scaled) {
      out.append({static_cast<char>(scale[0]), static_cast<char>(scale[1]), static_cast<char>(scale[2]), '\0'});
    }
    return out;
  }
};

std::string records(const std::vector<Record>& list, bool scaled = false) {
  std::string out;
  for (const Record& r : list) {
    out += r.bytes(scaled);
  }
  return out;
}

// The stage: STAG, a room table (room 0 shows rooms 0 and 1 and lists room 2 without its show bit; room 1
// shows 1 and 0), exits, stage actors, memory blocks for rooms 0 and 1.
std::string stageFile(u8 particleNo = 0, u16 particleWord = 0) {
  StageFile file;
  std::string stag(sizeof(stage_stag_info_class), '\0');
  stag[9] = 2 << 1;
  stag[10] = static_cast<char>(particleWord >> 8);
  stag[11] = static_cast<char>(particleWord);
  for (size_t i = 44; i < stag.size(); ++i) {
    stag[i] = static_cast<char>(particleNo);
  }
  file.chunk("STAG", 1, stag);
  StageBytes table;
  table.u32(0).u32(0);                        // two rooms, linked below
  table.u8(3).u8(0).u8(0).u8(0).u32(0);       // room 0 at 8
  table.u8(2).u8(0).u8(0).u8(0).u32(0);       // room 1 at 16
  table.u8(0x80).u8(0x81).u8(0x02).u8(0x81).u8(0x80).u8(0).u8(0).u8(0);  // lists at 24 and 27
  const int rtbl = file.chunk("RTBL", 2, table);
  file.link(rtbl, 0, rtbl, 8);
  file.link(rtbl, 4, rtbl, 16);
  file.link(rtbl, 12, rtbl, 24);
  file.link(rtbl, 20, rtbl, 27);
  file.records("SCLS", 1, 13);
  file.chunk("ACTR", 1, records({Record{"E_bee", 0x11223344, {1, 2, 3}, {4, 5, 6}, 0x0007}}));
  Record scaled{"Grass", 0x55, {7, 8, 9}, {0, 0x100, 0}, 0x0008};
  scaled.scale[0] = 20;
  scaled.scale[1] = 30;
  scaled.scale[2] = 40;
  file.chunk("TGSC", 1, records({scaled}, true));
  StageBytes mem;
  mem.u32(0x8000).u32(0x8000);
  file.chunk("MEM0", 2, mem);
  StageBytes mec;
  mec.u8(0).u8(0).u8(1).u8(1);
  file.chunk("MEC0", 2, mec);
  return text(file.build());
}

// A room: the player at point 0, actors with an unknown name, a scaled record, and its LBNK.
std::string roomFile(int room, const std::string& lbnk) {
  StageFile file;
  Record player{"Voru", 0x00001200, {10.0f + static_cast<float>(room), 0, 0}, {0, 0x2000, 0}, 0x44};
  file.chunk("PLYR", 1, records({player}));
  file.chunk("ACTR", 2,
             records({Record{"Grass", static_cast<u32>(0x100 + room), {static_cast<float>(room), 0, 0}},
                      Record{"NoSuchA", 1}}));
  Record scaled{"E_bee", 0x77, {0, 5, 0}, {0, 0, 0}, 0x0009};
  scaled.scale[0] = 5;
  file.chunk("TGSC", 1, records({scaled}, true));
  if (!lbnk.empty()) {
    file.chunk("LBNK", static_cast<u32>(lbnk.size() / 3), lbnk);
  }
  return text(file.build());
}

std::string archive(const char* dir, const char* type, const std::string& path, const std::string& bytes) {
  return testing_support::ResourceArchive("arc").directory(dir, type).file(path, bytes).build();
}

// ---- the rig -----------------------------------------------------------------------------------------------

constexpr u32 kGameHeapSize = 40u << 20;

class PlayScene;
testing_support::LogCapture* sLog = nullptr;

class PlayScene : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    vesk::config::shutdown();
    vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
    vesk::getSettings().backend.hdContentPath.setValue("");
    mSavedReset = mDoRst::mResetData;
    mDoRst::mResetData = &mReset;
    static JKRExpHeap* requestHeap = JKRExpHeap::create(0x40000, JKRHeap::getRootHeap(), false);
    mSavedCmHeap = cMl::Heap;
    cMl::init(requestHeap);
    if (fpcLy_LayerList()->count == 0) {
      fpcM_Init();
      fopDwTg_CreateQueue();
    }
    commandHeap = JKRExpHeap::create(0x20000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x200000, nullptr, false);
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x20000, nullptr, false);
    mGameMemory.reset(new unsigned char[kGameHeapSize]);
    gameHeap = JKRExpHeap::create(mGameMemory.get(), kGameHeapSize, JKRHeap::getRootHeap(), false);
    ASSERT_NE(gameHeap, nullptr);
    world() = PlayWorld{};
    sLog = &log;
    publish(true);
    resetState();
  }

  void TearDown() override {
    // Leave no scene behind: the play scene deletes its rooms and actors with it.
    for (int i = 0; i < 40 && findScene(fpcNm_PLAY_SCENE_e) != nullptr; ++i) {
      if (auto* scene = static_cast<scene_class*>(findScene(fpcNm_PLAY_SCENE_e)); i == 0) {
        fopScnM_DeleteReq(scene);
      }
      step();
    }
    fopOvlpM_Cancel();
    for (int i = 0; i < 8; ++i) {
      step();
    }
    for (auto& info : g_dComIfG_gameInfo.mResControl.mStageInfo) {
      if (info.mDMCommand != nullptr) {
        const mDoDvdThd_command_c* command = info.mDMCommand;
        EXPECT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
      }
      info.deleteArchiveRes();
    }
    for (auto& info : g_dComIfG_gameInfo.mResControl.mObjectInfo) {
      if (info.mDMCommand != nullptr) {
        const mDoDvdThd_command_c* command = info.mDMCommand;
        EXPECT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
      }
      info.deleteArchiveRes();
    }
    dStage_roomControl_c::destroyMemoryBlock();
    publish(false);
    resetState();
    mDoRst::mResetData = mSavedReset;
    cMl::init(mSavedCmHeap);
    if (gameHeap != nullptr) {
      gameHeap->destroy();
    }
    gameHeap = commandHeap = archiveHeap = nullptr;
    JKRDvdRipper::sHeap = nullptr;
    testing_support::reset_heaps();
    vesk::config::shutdown();
  }

  static void resetState() {
    dComIfGp_getStage() = dStage_stageDt_c{};
    for (dStage_roomStatus_c& status : dStage_roomControl_c::mStatus) {
      status = dStage_roomStatus_c{};
    }
    for (int bank = 0; bank < dStage_roomControl_c::BANK_MAX; ++bank) {
      dStage_roomControl_c::setArcBank(bank, "");
    }
    dStage_roomControl_c::setDemoArcName("");
    dStage_roomControl_c::mProcID = 0xFFFFFFFF;
    dStage_roomControl_c::setStayNo(-1);
    g_dComIfG_gameInfo.play.mNextStage = dStage_nextStage_c{};
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
    dComIfGp_setPlayer(0, nullptr);
    dScnPly_c::pauseTimer = 0;
    dScnPly_c::nextPauseTimer = 0;
    daSus_c::reset();
  }

  void mountDisc(const std::string& lbnk0 = "") {
    disc.file("/res/Stage/TST00/Stg_00.arc",
              archive("dzs", "DZS ", "dzs/stage.dzs", stageFile()));
    disc.file("/res/Stage/TST00/R00_00.arc", archive("dzr", "DZR ", "dzr/room.dzr", roomFile(0, lbnk0)));
    disc.file("/res/Stage/TST00/R01_00.arc", archive("dzr", "DZR ", "dzr/room.dzr", roomFile(1, "")));
    disc.file("/res/Object/Demo03_07.arc", archive("dat", "DAT ", "dat/none.bin", "x"));
    ASSERT_TRUE(disc.mount());
    vesk::version::init();
    mDoDvdThd::create(16);
  }

  static void step() {
    fpcM_Management(nullptr, [] {
      fopScnM_Management();
      fopOvlpM_Management();
    });
  }

  static void* findScene(s16 name) { return fpcLyIt_AllJudge(fpcSch_JudgeForPName, &name); }
  static dScnRoom_c* roomScene(int room) {
    const u32 id = dStage_roomControl_c::mStatus[room].mProcID;
    return id == 0xFFFFFFFF ? nullptr : static_cast<dScnRoom_c*>(fpcEx_SearchByID(id));
  }

  // Requests the play scene for TST00 and steps until the start room's scene has finished creating.
  void enterStage(s8 layer = -1) {
    g_dComIfG_gameInfo.play.mNextStage.set("TST00", 0, 0, layer, 0, 0);
    ASSERT_EQ(fopScnM_CreateReq(fpcNm_PLAY_SCENE_e, 0x7FFF, 0, nullptr), 1);
    runUntilRoomReady(0);
  }
  void runUntilRoomReady(int room) {
    const bool ready = testing_support::wait_until(
        [room] {
          step();
          dScnRoom_c* scene = roomScene(room);
          return scene != nullptr && scene->mSetupState == -1 &&
                 (dStage_roomControl_c::getStatusFlag(room) & dStage_roomControl_c::FLAG_EXIST) != 0;
        },
        std::chrono::milliseconds(5000));
    auto* play = static_cast<dScnPly_c*>(findScene(fpcNm_PLAY_SCENE_e));
    ASSERT_TRUE(ready) << "room " << room << " did not finish loading; play scene "
                       << (play != nullptr ? play->mPhase.index : -1) << " flags "
                       << int(dStage_roomControl_c::getStatusFlag(room)) << " stay " << dStage_roomControl_c::getStayNo()
                       << " made " << world().made.size() << " kankyo " << world().kankyo.size() << " room scene "
                       << (roomScene(room) != nullptr ? roomScene(room)->mSetupState : 99) << " procid "
                       << dStage_roomControl_c::mStatus[room].mProcID << " room phase "
                       << (findScene(fpcNm_ROOM_SCENE_e) != nullptr
                               ? static_cast<dScnRoom_c*>(findScene(fpcNm_ROOM_SCENE_e))->mPhase.index
                               : -1)
                       << " player " << (dComIfGp_getPlayer(0) != nullptr);
  }
  // Steps while the condition holds, for at most a few seconds.
  static void stepWhile(const std::function<bool()>& condition) {
    testing_support::wait_until(
        [&condition] {
          step();
          return !condition();
        },
        std::chrono::milliseconds(3000));
  }

  std::vector<Made> madeOf(s16 proc) const {
    std::vector<Made> out;
    std::copy_if(world().made.begin(), world().made.end(), std::back_inserter(out),
                 [proc](const Made& m) { return m.proc == proc; });
    return out;
  }

  static bool log_has(const std::string& text) {
    const std::vector<std::string> lines = sLog->lines();
    return std::any_of(lines.begin(), lines.end(), [&text](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  testing_support::LogCapture log;
  testing_support::VirtualDisc disc;
  mDoRstData mReset{};
  mDoRstData* mSavedReset = nullptr;
  JKRHeap* mSavedCmHeap = nullptr;
  std::unique_ptr<unsigned char[]> mGameMemory;
};

}  // namespace

TEST_F(PlayScene, TheFirstStageLoadsWithItsRoomsAndActors) {
  mountDisc();
  enterStage();

  EXPECT_STREQ(dComIfGp_getStartStageName(), "TST00");
  EXPECT_EQ(dStage_roomControl_c::getStayNo(), 0);
  dScnRoom_c* room0 = roomScene(0);
  ASSERT_NE(room0, nullptr);
  EXPECT_EQ(room0->mSetupState, -1);
  const u8 flags = dStage_roomControl_c::getStatusFlag(0);
  EXPECT_EQ(flags & (dStage_roomControl_c::FLAG_EXIST | dStage_roomControl_c::FLAG_BG),
            dStage_roomControl_c::FLAG_EXIST | dStage_roomControl_c::FLAG_BG);
  EXPECT_EQ(dStage_roomControl_c::getStatusFlag(2), 0) << "listed without its show bit: not loaded";
  EXPECT_NE(dComIfGp_getExpHeap2D(), nullptr);
  EXPECT_NE(dComIfGp_getMsgExpHeap(), nullptr);

  // The player once, from the start room's PLYR, with the room in the low six bits.
  const std::vector<Made> players = madeOf(fpcNm_VODOZ_e);
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].parameters & 0x3F, 0u);
  EXPECT_EQ(players[0].parameters & ~0x3Fu, 0x1200u);
  EXPECT_FLOAT_EQ(players[0].pos[0], 10.0f);
  EXPECT_NE(dComIfGp_getPlayer(0), nullptr);

  // The stage's ACTR and TGSC records, big-endian, with the stage's room -1 and the scale bytes / 10.
  const std::vector<Made> bees = madeOf(fpcNm_E_BEE_e);
  const auto stageBee = std::find_if(bees.begin(), bees.end(), [](const Made& m) { return m.parameters == 0x11223344; });
  ASSERT_NE(stageBee, bees.end());
  EXPECT_FLOAT_EQ(stageBee->pos[2], 3.0f);
  EXPECT_EQ(stageBee->angle[0], 4);
  EXPECT_EQ(stageBee->angle[2], 6);
  EXPECT_EQ(stageBee->setId, 7);
  const std::vector<Made> grass = madeOf(fpcNm_GRASS_e);
  const auto stageGrass = std::find_if(grass.begin(), grass.end(), [](const Made& m) { return m.parameters == 0x55; });
  ASSERT_NE(stageGrass, grass.end());
  EXPECT_FLOAT_EQ(stageGrass->scale[0], 2.0f);
  EXPECT_FLOAT_EQ(stageGrass->scale[2], 4.0f);
  EXPECT_EQ(stageGrass->angle[1], 0x100);

  // Each shown room's records, owned by their room; the unknown name makes nothing.
  for (int room : {0, 1}) {
    EXPECT_EQ(std::count_if(grass.begin(), grass.end(),
                            [room](const Made& m) { return m.parameters == 0x100u + room && m.room == room; }),
              1)
        << room;
    EXPECT_EQ(std::count_if(bees.begin(), bees.end(),
                            [room](const Made& m) { return m.parameters == 0x77 && m.room == room; }),
              1)
        << room;
  }
  EXPECT_EQ(madeOf(fpcNm_BG_e).size(), 2u);
  EXPECT_EQ(world().kankyo.size(), 4u) << "the stage's environment processes";

  // The missing event and camera archives are reported and hold nothing up.
  for (const char* name : {"Event", "CamParam"}) {
    EXPECT_TRUE(log_has(std::string("<") + name + ".arc>")) << name;
  }

  // Steps of play change nothing made.
  const size_t before = world().made.size();
  for (int i = 0; i < 5; ++i) {
    step();
  }
  EXPECT_EQ(world().made.size(), before);
}

TEST_F(PlayScene, AStageChangeRunsThroughTheFadeToANewPlayScene) {
  mountDisc();
  enterStage();
  void* first = findScene(fpcNm_PLAY_SCENE_e);
  JKRExpHeap* block0 = dStage_roomControl_c::getMemoryBlockHeap(0);
  ASSERT_NE(block0, nullptr);

  // The same stage, starting in room 1: wipe 0 fades through OVERLAP0.
  g_dComIfG_gameInfo.play.mNextStage.set("TST00", 1, 0, -1, 0, 0);
  ASSERT_TRUE(dComIfGp_isEnableNextStage());
  stepWhile([first] { return findScene(fpcNm_PLAY_SCENE_e) == first; });
  EXPECT_EQ(world().fades, 1);
  ASSERT_NE(findScene(fpcNm_PLAY_SCENE_e), first);
  runUntilRoomReady(1);
  EXPECT_EQ(dStage_roomControl_c::getStayNo(), 1);
  EXPECT_EQ(dStage_roomControl_c::getMemoryBlockHeap(0), block0) << "a change inside the stage keeps its blocks";
  const std::vector<Made> players = madeOf(fpcNm_VODOZ_e);
  ASSERT_EQ(players.size(), 2u) << "one player per play scene";
  EXPECT_EQ(players[1].parameters & 0x3F, 1u) << "from the new start room";
  EXPECT_FLOAT_EQ(players[1].pos[0], 11.0f);
}

TEST_F(PlayScene, TheRoomLoadsTheDemoArchiveOfItsLayer) {
  // Layer 0's record names Demo03_07.
  mountDisc(std::string("\x03\x07\x00", 3));
  enterStage(0);
  EXPECT_STREQ(dStage_roomControl_c::getDemoArcName(), "Demo03_07");
  EXPECT_EQ(dComIfG_syncObjectRes("Demo03_07"), 0) << "loaded before the room's actors were made";
}

TEST_F(PlayScene, ALayerWhoseDemoByteIs255LoadsNoDemoArchive) {
  mountDisc(std::string("\xFF\x07\x00", 3));
  enterStage(0);
  EXPECT_STREQ(dStage_roomControl_c::getDemoArcName(), "");
}

TEST_F(PlayScene, AMissingStageArchiveEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ASSERT_TRUE(disc.file("/dummy.bin", "x").mount());
        vesk::version::init();
        mDoDvdThd::create(16);
        g_dComIfG_gameInfo.play.mNextStage.set("NOSTG", 0, 0, -1, 0, 0);
        fopScnM_CreateReq(fpcNm_PLAY_SCENE_e, 0x7FFF, 0, nullptr);
        stepWhile([] { return true; });
      },
      "Stage \"NOSTG\" can not be loaded");
}

TEST_F(PlayScene, WithoutRoomForTheSceneHeapsTheBuildStopsWithAnError) {
  mountDisc();
  // Leave less than the 2D heap needs.
  void* hog = gameHeap->alloc(kGameHeapSize - (16u << 20), 16);
  ASSERT_NE(hog, nullptr);
  g_dComIfG_gameInfo.play.mNextStage.set("TST00", 0, 0, -1, 0, 0);
  ASSERT_EQ(fopScnM_CreateReq(fpcNm_PLAY_SCENE_e, 0x7FFF, 0, nullptr), 1);
  stepWhile([] { return log_has("Scene2DHeap") == false || findScene(fpcNm_PLAY_SCENE_e) != nullptr; });
  EXPECT_EQ(findScene(fpcNm_PLAY_SCENE_e), nullptr) << "the failed scene is removed";
  EXPECT_TRUE(log_has("Scene2DHeap"));
  gameHeap->free(hog);
}

// ---- the parts on their own ---------------------------------------------------------------------------------

TEST(PlaySceneParts, PauseTimerFreezesTheNextSteps) {
  vesk::config::shutdown();
  vesk::config::Register(vesk::getSettings().game.noHitStun);
  for (bool noHitStun : {false, true}) {
    vesk::getSettings().game.noHitStun.setValue(noHitStun);
    dScnPly_c::pauseTimer = 0;
    dScnPly_c::nextPauseTimer = 0;
    dScnPly_c::setPauseTimer(6);
    int frozen = 0;
    for (int i = 0; i < 10; ++i) {
      frozen += dScnPly_c::calcPauseTimer() != 0 ? 1 : 0;
    }
    EXPECT_EQ(frozen, noHitStun ? 0 : 6) << noHitStun;
  }
  vesk::getSettings().game.noHitStun.setValue(false);
  vesk::config::shutdown();
}

TEST(PlaySceneParts, FadeTableAndColour) {
  EXPECT_EQ(dScnPly_c::getFadeName(21), fpcNm_OVERLAP11_e);
  EXPECT_EQ(dScnPly_c::getFadeColor(21, 12, false), 0xA0A0A0FFu);
  EXPECT_EQ(dScnPly_c::getFadeName(14), fpcNm_OVERLAP0_e);
  EXPECT_EQ(dScnPly_c::getFadeColor(14, 12, false), 0x2A1E46FFu);
  EXPECT_EQ(dScnPly_c::getFadeColor(14, 12, true), 0xFFCFB4FFu);
  const struct {
    int wipe;
    s16 fade;
  } table[] = {{0, fpcNm_OVERLAP0_e},  {2, fpcNm_OVERLAP2_e},  {5, fpcNm_OVERLAP1_e},  {6, fpcNm_OVERLAP6_e},
               {9, fpcNm_OVERLAP7_e},  {11, fpcNm_OVERLAP8_e}, {12, fpcNm_OVERLAP9_e}, {13, fpcNm_OVERLAP10_e},
               {18, fpcNm_OVERLAP3_e}, {23, fpcNm_OVERLAP0_e}, {24, fpcNm_OVERLAP0_e}, {-1, fpcNm_OVERLAP0_e}};
  for (const auto& c : table) {
    EXPECT_EQ(dScnPly_c::getFadeName(c.wipe), c.fade) << c.wipe;
  }
  // Day-or-night whites, black otherwise.
  EXPECT_EQ(dScnPly_c::getFadeColor(8, 20, false), 0xA0A0A0FFu);
  EXPECT_EQ(dScnPly_c::getFadeColor(8, 12, false), 0x000000FFu);
  EXPECT_EQ(dScnPly_c::getFadeColor(9, 12, false), 0xA0A0A0FFu);
  EXPECT_EQ(dScnPly_c::getFadeColor(9, 5, false), 0x000000FFu);
  EXPECT_EQ(dScnPly_c::getFadeColor(0, 12, false), 0x000000FFu);
}

TEST(PlaySceneParts, ParticleBankFromTheStageRecord) {
  stage_stag_info_class stag{};
  stag.mData[44] = 255;
  stag.mData[10] = 0x01;
  stag.mData[11] = 0x48;
  EXPECT_EQ(dScnPly_c::getParticleBankNo(&stag, 0), 41);
  stag.mData[45] = 12;
  EXPECT_EQ(dScnPly_c::getParticleBankNo(&stag, 1), 12);
  EXPECT_EQ(dScnPly_c::getParticleBankNo(nullptr, 0), 0);
}

TEST(PlaySceneParts, StoryStartRules) {
  vesk::config::shutdown();
  vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
  vesk::getSettings().backend.hdContentPath.setValue("");
  g_dComIfG_gameInfo.info = {};
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP109", 0, 30, 0);
  dScnPly_c::storyStart();
  EXPECT_TRUE(d_com_inf_game::statusB().isDarkClearLV(1));
  EXPECT_FALSE(d_com_inf_game::statusB().isDarkClearLV(0));

  g_dComIfG_gameInfo.info = {};
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP108", 1, 3, 0);
  dScnPly_c::storyStart();
  EXPECT_TRUE(d_com_inf_game::statusB().isDarkClearLV(0));

  // The memory check of F_SP104 only on its layer 12; cancelled otherwise.
  const std::uint64_t cancelled = vesk::mods::item_check_cancelled_count();
  const std::uint64_t completed = vesk::mods::item_check_completed_count();
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP104", 1, 23, 11);
  dScnPly_c::storyStart();
  EXPECT_EQ(vesk::mods::item_check_cancelled_count(), cancelled + 1);
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP104", 1, 23, 12);
  dScnPly_c::storyStart();
  EXPECT_EQ(vesk::mods::item_check_completed_count(), completed + 1);
  EXPECT_EQ(dComIfGs_getItem(21, false), 132);

  g_dComIfG_gameInfo.info = {};
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
  vesk::config::shutdown();
}
