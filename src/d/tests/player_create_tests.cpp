// The player actor's profile, its archive choices, start tables, the archive heap and the reload
// countdowns of the body and the shield, and deletion while a reload runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_com_inf_game.h"
#include "d/d_resorce.h"
#include "d/d_save.h"
#include "f_op/f_op_actor.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/resource_archive.hpp"
#include "testing/virtual_disc.hpp"
#include "testing/wait.hpp"

extern actor_process_profile_definition g_profile_VODOZ;
extern process_profile_definition* g_fpcPfLst_ProfileList[];

namespace {

using testing_support::ResourceArchive;

TEST(PlayerProfile, FillsItsSlotWithItsValues) {
  EXPECT_EQ(g_fpcPfLst_ProfileList[fpcNm_VODOZ_e], &g_profile_VODOZ.base);
  const process_profile_definition& b = g_profile_VODOZ.base;
  EXPECT_EQ(b.layer, -3);
  EXPECT_EQ(b.list, 5);
  EXPECT_EQ(b.list_priority, 0xFFFD);
  EXPECT_EQ(b.proc_name, 253);
  EXPECT_EQ(b.methods, &g_fpcLf_Method);
  EXPECT_EQ(b.size, sizeof(daVodoz_c));
  EXPECT_EQ(b.extra_size, 0u);
  EXPECT_EQ(b.parameters, 0u);
  EXPECT_EQ(b.sub_methods, &g_fopAc_Method);
  EXPECT_EQ(g_profile_VODOZ.draw_priority, 91);
  EXPECT_EQ(g_profile_VODOZ.status, 0x60400u);
  EXPECT_EQ(g_profile_VODOZ.group, 1);
  EXPECT_EQ(g_profile_VODOZ.cull_type, 0);
  const actor_method_class& m = *g_profile_VODOZ.actor_methods;
  EXPECT_EQ(m.mpCreateFunc, daVodoz_Create);
  EXPECT_EQ(m.mpDeleteFunc, daVodoz_Delete);
  EXPECT_EQ(m.mpExecuteFunc, daVodoz_Execute);
  EXPECT_EQ(m.mpIsDeleteFunc, nullptr);
  EXPECT_EQ(m.mpDrawFunc, daVodoz_Draw);
  EXPECT_STREQ(daVodoz_c::getVodozArcName(), "Vodoz");
  EXPECT_EQ(daVodoz_c::getE3Zhint(), 0);
}

class PlayerSave : public ::testing::Test {
 protected:
  void SetUp() override { g_dComIfG_gameInfo.info.mSavedata = dSv_save_c(); }
  void TearDown() override { g_dComIfG_gameInfo.info.mSavedata = dSv_save_c(); }
  static void equip(u8 clothes, u8 shield) {
    d_com_inf_game::statusA().mSelectEquip[0] = clothes;
    d_com_inf_game::statusA().mSelectEquip[2] = shield;
  }
};

TEST_F(PlayerSave, BodyArchiveFollowsFormAndClothes) {
  struct Case {
    u8 clothes;
    bool label47;
    BOOL wolf;
    const char* name;
  };
  const Case cases[] = {
      {46, false, FALSE, "Bmdl"}, {46, true, FALSE, "Kmdl"}, {49, false, FALSE, "Zmdl"}, {48, false, FALSE, "Mmdl"},
      {47, false, FALSE, "Kmdl"}, {50, false, FALSE, "Kmdl"}, {255, false, FALSE, "Kmdl"}, {46, false, TRUE, "Wmdl"},
      {49, false, TRUE, "Wmdl"},
  };
  for (const Case& c : cases) {
    SetUp();
    equip(c.clothes, 255);
    if (c.label47) {
      dComIfGs_onEventBit(dSv_event_flag_c::saveBitLabels[47]);
    }
    daVodoz_c player;
    player.setArcName(c.wolf);
    EXPECT_STREQ(player.mArcName, c.name) << int(c.clothes) << " wolf " << c.wolf << " label " << c.label47;
  }
}

TEST_F(PlayerSave, ShieldArchiveFollowsTheSelectedShield) {
  const std::pair<u8, const char*> cases[] = {{42, "CWShd"}, {255, "CWShd"}, {43, "SWShd"}, {44, "HyShd"}, {0, "HyShd"}};
  for (const auto& [shield, name] : cases) {
    equip(47, shield);
    daVodoz_c player;
    player.setShieldArcName();
    EXPECT_STREQ(player.mShieldArcName, name) << int(shield);
  }
}

TEST(PlayerStart, HorseStartByModeOrExitKind) {
  for (u32 kind = 0; kind < 16; ++kind) {
    for (int mode = 0; mode < 16; ++mode) {
      const bool expected = mode == 2 || kind == 1 || kind == 8;
      EXPECT_EQ(daVodoz_c::checkHorseStart(kind, mode) != 0, expected) << kind << " " << mode;
    }
  }
}

TEST(PlayerStart, StartEventNumberTable) {
  struct Case {
    s16 point;
    u32 kind;
    int mode;
    int param;
    int expected;
  };
  const Case cases[] = {
      {-2, 9, 6, 3, -1},    {-3, 0, 0, 3, -1},    {-4, 9, 6, 3, 213},  {-4, 0, 0, 255, 213}, {0, 9, 6, 3, 211},
      {0, 0, 6, 3, 205},    {0, 0, 7, 3, 206},    {0, 0, 8, 3, 3},     {0, 0, 8, 255, 212},  {0, 0, 10, 4, 4},
      {0, 0, 10, 255, 207}, {0, 0, 11, 5, 5},     {0, 0, 11, 255, 208}, {0, 0, 12, 7, 201},  {0, 11, 0, 7, 255},
      {0, 12, 0, 7, 209},   {0, 11, 6, 7, 205},   {0, 0, 0, 7, 7},     {5, 3, 13, 255, 255}, {0, 12, 12, 7, 201},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(daVodoz_c::getStartEventNo(c.point, c.kind, c.mode, c.param), c.expected)
        << c.point << " " << c.kind << " " << c.mode << " " << c.param;
  }
}

class PlayerArchives : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    testing_support::reset_heaps();
    OSReportEnable();
    g_dComIfG_gameInfo.info.mSavedata = dSv_save_c();
    commandHeap = JKRExpHeap::create(0x10000, nullptr, false);
    archiveHeap = JKRExpHeap::create(0x40000, nullptr, false);
    gameHeap = JKRExpHeap::create(0x200000, nullptr, false);
    JKRDvdRipper::sHeap = JKRExpHeap::create(0x10000, nullptr, false);
    disc.file("/res/Object/Kmdl.arc", ResourceArchive("kmdl").file("al.bmd", std::string(64, 'k')).build())
        .file("/res/Object/CWShd.arc", ResourceArchive("cwshd").file("s.bmd", std::string(32, 's')).build());
    ASSERT_TRUE(disc.mount());
    mDoDvdThd::create(16);
    player = std::make_unique<daVodoz_c>();
    player->condition |= 0x8;
  }
  void TearDown() override {
    player.reset();
    auto& control = g_dComIfG_gameInfo.mResControl;
    for (auto& info : control.mObjectInfo) {
      if (info.mDMCommand != nullptr) {
        const mDoDvdThd_command_c* command = info.mDMCommand;
        ASSERT_TRUE(testing_support::wait_until([command] { return command->sync(); }));
      }
      info.deleteArchiveRes();
    }
    commandHeap = archiveHeap = gameHeap = nullptr;
    JKRDvdRipper::sHeap = nullptr;
    g_dComIfG_gameInfo.info.mSavedata = dSv_save_c();
    testing_support::reset_heaps();
  }

  // Steps a countdown until it reports idle, at most a few hundred ms.
  template <class Step>
  static bool stepUntilIdle(Step step) {
    return testing_support::wait_until(step);
  }

  testing_support::VirtualDisc disc;
  testing_support::LogCapture log;
  std::unique_ptr<daVodoz_c> player;
};

TEST_F(PlayerArchives, OriginalHeapIsMadeOnceAtTwentyTimesTheRoundedRequest) {
  JKRExpHeap* heap = nullptr;
  daVodoz_c::setOriginalHeap(&heap, 0x7000);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(gameHeap->getSize(heap), 573600);
  JKRExpHeap* kept = heap;
  daVodoz_c::setOriginalHeap(&heap, 0x100);
  EXPECT_EQ(heap, kept);
  JKRExpHeap* odd = nullptr;
  daVodoz_c::setOriginalHeap(&odd, 0x6FF1);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(gameHeap->getSize(odd), 573600) << "the request is rounded up to 16 bytes";
  odd->destroy();
  heap->destroy();
}

TEST_F(PlayerArchives, ClothesReloadWaitsReleasesThenLoads) {
  daVodoz_c::setOriginalHeap(&player->mArcHeap, 0x1000);
  player->mArcName = "Wmdl";
  player->setClothesChange(0);
  EXPECT_EQ(player->getClothesChangeWaitTimer(), 4);
  EXPECT_EQ(player->loadModelDVD(), 0) << "one step waiting";
  EXPECT_EQ(player->getClothesChangeWaitTimer(), 3);
  EXPECT_EQ(player->loadModelDVD(), 0) << "one step releasing";
  EXPECT_EQ(player->getClothesChangeWaitTimer(), 2);
  EXPECT_STREQ(player->mArcName, "Kmdl") << "the name is chosen again for the human form";
  EXPECT_EQ(daVodoz_Delete(player.get()), 0) << "deletion waits while the archive loads";
  EXPECT_TRUE(stepUntilIdle([&] { return player->getClothesChangeWaitTimer() == 0 || player->loadModelDVD() == 1; }));
  EXPECT_EQ(player->getClothesChangeWaitTimer(), 0);
  EXPECT_NE(dComIfG_getObjectResInfo("Kmdl"), nullptr);
  EXPECT_EQ(player->loadModelDVD(), 1) << "idle";
}

TEST_F(PlayerArchives, RebuildOnlyReloadSkipsTheArchive) {
  player->mArcName = "Kmdl";
  player->setClothesChange(1);
  EXPECT_NE(player->mNoResetFlg2 & 0x200000, 0u);
  player->loadModelDVD();
  player->loadModelDVD();
  EXPECT_STREQ(player->mArcName, "Kmdl");
  EXPECT_EQ(player->getClothesChangeWaitTimer(), 2);
  player->loadModelDVD();
  EXPECT_EQ(player->getClothesChangeWaitTimer(), 0);
  EXPECT_EQ(dComIfG_getObjectResInfo("Kmdl"), nullptr) << "nothing was loaded";
}

TEST_F(PlayerArchives, WolfFormIgnoresClothesChanges) {
  player->mNoResetFlg1 |= 0x2000000;
  player->setClothesChange(0);
  EXPECT_EQ(player->getClothesChangeWaitTimer(), 0);
  EXPECT_EQ(player->loadModelDVD(), 1);
}

TEST_F(PlayerArchives, ShieldReloadAndDeletionWaitForIt) {
  daVodoz_c::setOriginalHeap(&player->mShieldArcHeap, 0x1000);
  d_com_inf_game::statusA().mSelectEquip[2] = 42;
  player->setShieldChange();
  EXPECT_EQ(player->getShieldChangeWaitTimer(), 4);
  EXPECT_EQ(daVodoz_Delete(player.get()), 0);
  EXPECT_EQ(player->getShieldChangeWaitTimer(), 3);
  EXPECT_EQ(daVodoz_Delete(player.get()), 0);
  EXPECT_STREQ(player->mShieldArcName, "CWShd");
  EXPECT_TRUE(stepUntilIdle([&] { return player->getShieldChangeWaitTimer() == 0 || daVodoz_Delete(player.get()) != 0; }));
  EXPECT_EQ(player->getShieldChangeWaitTimer(), 0);
  EXPECT_EQ(player->loadShieldModelDVD(), 1);
}

TEST_F(PlayerArchives, NeverConstructedPlayerDeletesAtOnce) {
  player->condition &= ~0x8u;
  player->setShieldChange();
  EXPECT_EQ(daVodoz_Delete(player.get()), 1);
}

using PlayerArchivesDeathTest = PlayerArchives;

TEST_F(PlayerArchivesDeathTest, ArchiveThatFailsToLoadStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  daVodoz_c::setOriginalHeap(&player->mShieldArcHeap, 0x1000);
  d_com_inf_game::statusA().mSelectEquip[2] = 43;  // "SWShd" is not on the disc
  player->setShieldChange();
  player->loadShieldModelDVD();
  player->loadShieldModelDVD();
  EXPECT_DEATH(
      testing_support::wait_until([&] {
        player->loadShieldModelDVD();
        return false;
      }),
      "SWShd");
}

}  // namespace
