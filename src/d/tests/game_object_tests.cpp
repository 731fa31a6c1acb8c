#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "JUtility/JUTGamePad.h"
#include "Q4AudioLib/Q4AudioMgr.h"
#include "d/actor/d_a_obj_carry.h"
#include "Morvex/SComponent/c_phase.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_particle.h"
#include "d/d_simple_model.h"
#include "save_test_support.h"

namespace {

class GameObject : public save_test::SaveTest {};

TEST_F(GameObject, ResetValuesAfterCt) {
  dComIfG_setBrightness(3);
  dComIfGp_TargetWarpPt_set(4);
  dComIfGp_SelectWarpPt_set(4);
  EXPECT_TRUE(dComIfGp_TransportWarp_check());
  dComIfGp_world_dark_set(1);
  dComIfGs_PolyDamageOff_Set(1);
  dComIfGs_Grass_hide_Set(1);
  g_dComIfG_gameInfo.play.mWindowNum = 2;
  g_dComIfG_gameInfo.play.setTimerMode(3);

  dComIfG_ct();

  EXPECT_EQ(dComIfG_getBrightness(), 255);
  EXPECT_EQ(dComIfGp_TargetWarpPt_get(), 255);
  EXPECT_EQ(dComIfGp_SelectWarpPt_get(), 255);
  EXPECT_FALSE(dComIfGp_TransportWarp_check());
  EXPECT_EQ(dComIfGp_world_dark_get(), 0);
  EXPECT_EQ(dComIfGs_PolyDamageOff_Check(), 0);
  EXPECT_EQ(dComIfGs_Grass_hide_Check(), 0);
  EXPECT_EQ(dComIfGs_BossLife_public_Get(), -1);
  EXPECT_EQ(g_dComIfG_gameInfo.play.mWindowNum, 0);
  EXPECT_FALSE(dComIfG_isDebugMode());
  // The timer fields are set at construction only.
  EXPECT_EQ(g_dComIfG_gameInfo.play.getTimerMode(), 3);
  EXPECT_EQ(dComIfG_play_c().getTimerMode(), -1);
}

TEST_F(GameObject, StaticObjectHasItsResetValuesAndEmptyCollisionTable) {
  dComIfG_inf_c fresh;
  EXPECT_EQ(fresh.mFadeBrightness, 255);
  EXPECT_EQ(fresh.play.getTimerMode(), -1);
  EXPECT_EQ(fresh.play.mPlayerInfoCameraID, -1);
  for (const cBgS_ChkElm& element : fresh.play.mBgs.mChkElm) {
    EXPECT_FALSE(element.ChkUsed());
    EXPECT_EQ(element.mpBgW, nullptr);
  }
  EXPECT_EQ(sizeof(fresh.play.mBgs.mChkElm) / sizeof(cBgS_ChkElm), 256u);
  EXPECT_EQ(dRes_control_c::OBJECT_INFO_MAX, 128);
  EXPECT_EQ(dRes_control_c::STAGE_INFO_MAX, 64);
}

TEST_F(GameObject, SharedStateByteServesThreeFamilies) {
  dComIfGs_shake_kandelaar();
  EXPECT_FALSE(dComIfGs_shake_kandelaar_check());
  EXPECT_EQ(dComIfGs_sense_type_change_Get(), 1);
  dComIfGs_BossLife_public_Set(2);
  EXPECT_TRUE(dComIfGs_shake_kandelaar_check());
  dComIfGs_sense_type_change_Set(5);
  EXPECT_EQ(dComIfGs_BossLife_public_Get(), 5);
}

TEST_F(GameObject, ItemInitKeepsTheHeapAndSetsOxygen) {
  auto* heap = reinterpret_cast<JKRExpHeap*>(0x1000);
  dComIfGp_setExpHeap2D(heap);
  dComIfGp_setItemGemCount(20);
  dComIfGp_setItemGemCount(20);
  EXPECT_EQ(dComIfGp_getItemGemCount(), 40);
  dComIfGp_onPauseFlag();
  dComIfGp_setGameoverStatus(3);
  g_dComIfG_gameInfo.play.setWarpItemData("F_SP103", cXyz(1, 2, 3), 5, 1, 0, 0);
  dMeter2Info_setHotSpringTimer(12);
  dComIfGs_getSaveInfo().getPlayer().mConfig.setVibration(0);

  dComIfGp_itemDataInit();

  EXPECT_EQ(dComIfGp_getExpHeap2D(), heap);
  EXPECT_EQ(dComIfGp_getItemGemCount(), 0);
  EXPECT_EQ(dComIfGp_isPauseFlag(), 0);
  EXPECT_EQ(dComIfGp_getGameoverStatus(), 0);
  EXPECT_EQ(g_dComIfG_gameInfo.play.mItem.mWarpStageName[0], '\0');
  EXPECT_EQ(dComIfGp_getOxygen(), 600);
  EXPECT_EQ(dComIfGp_getNowOxygen(), 600);
  EXPECT_EQ(dComIfGp_getMaxOxygen(), 600);
  EXPECT_EQ(dComIfGp_getNowVibration(), 0);
  EXPECT_EQ(dMeter2Info_getHotSpringTimer(12), 0);
  dComIfGp_setExpHeap2D(nullptr);
}

TEST_F(GameObject, InitReinitialisesZonesOnlyForGameOverStatusTwo) {
  for (u8 status : {u8{1}, u8{2}}) {
    dSv_info_c& info = dComIfGs_getSaveInfo();
    const int zone = info.createZone(3);
    ASSERT_GE(zone, 0);
    dStage_roomControl_c::setZoneNo(3, zone);
    dComIfGp_setPlayer(0, reinterpret_cast<fopAc_ac_c*>(0x10));
    dComIfGp_setGameoverStatus(status);

    dComIfGp_init();

    EXPECT_EQ(dComIfGp_getPlayer(0), nullptr);
    EXPECT_EQ(dComIfGp_getGameoverStatus(), 0);
    if (status == 2) {
      EXPECT_EQ(info.getZone(zone).getRoomNo(), -1);
      EXPECT_EQ(dComIfGp_roomControl_getZoneNo(3), -1);
    } else {
      EXPECT_EQ(info.getZone(zone).getRoomNo(), 3);
      EXPECT_EQ(dComIfGp_roomControl_getZoneNo(3), zone);
    }
  }
}

TEST_F(GameObject, MaxBombCountsOnlyForTheThreeBombs) {
  dComIfG_play_c& play = g_dComIfG_gameInfo.play;
  play.mItem.mItemMaxBombNumCount1 = 1;
  play.mItem.mItemMaxBombNumCount2 = 2;
  play.mItem.mItemMaxBombNumCount3 = 3;
  EXPECT_EQ(play.getItemMaxBombNumCount(0x70), 1);
  EXPECT_EQ(play.getItemMaxBombNumCount(0x71), 2);
  EXPECT_EQ(play.getItemMaxBombNumCount(0x72), 3);
  EXPECT_EQ(play.getItemMaxBombNumCount(0x59), 0);
  play.setItemBombNumCount(1, 5);
  play.setItemBombNumCount(1, -2);
  EXPECT_EQ(play.getItemBombNumCount(1), 3);
  play.clearItemBombNumCount(1);
  EXPECT_EQ(play.getItemBombNumCount(1), 0);
}

TEST_F(GameObject, SimpleModelIsMadeOnce) {
  dComIfG_play_c& play = g_dComIfG_gameInfo.play;
  dSmplMdl_draw_c* first = play.createSimpleModel();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(play.createSimpleModel(), first);
  play.deleteSimpleModel();
  EXPECT_EQ(play.mSimpleModel, nullptr);
}

TEST_F(GameObject, SimpleModelOperationsWithAndWithoutTheObject) {
  dComIfGp_deleteSimpleModel();
  int model = 0;
  EXPECT_EQ(dComIfGp_addSimpleModel(&model, 2, 0), -1);
  EXPECT_EQ(dComIfGp_removeSimpleModel(&model, 2), 0);
  dComIfGp_entrySimpleModel(&model, 2);
  dComIfGp_drawSimpleModel();

  dSmplMdl_draw_c* object = dComIfGp_createSimpleModel();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(dComIfGp_addSimpleModel(&model, 2, 1), 1);
  dComIfGp_entrySimpleModel(&model, 2);
  EXPECT_EQ(object->mModels[0].mEntryCount, 1);
  dComIfGp_drawSimpleModel();
  EXPECT_EQ(object->mDrawCount, 1u);
  EXPECT_EQ(dComIfGp_removeSimpleModel(&model, 2), 1);
  EXPECT_EQ(object->mModels[0].mModelData, nullptr);
  for (int i = 0; i < dSmplMdl_draw_c::MODEL_MAX; ++i) {
    EXPECT_EQ(dComIfGp_addSimpleModel(&model, i, 0), 1);
  }
  EXPECT_EQ(dComIfGp_addSimpleModel(&model, 99, 0), -1);
  dComIfGp_deleteSimpleModel();
}

TEST_F(GameObject, ArchiveAndFlagAccessors) {
  auto* a = reinterpret_cast<JKRArchive*>(0x100);
  auto* b = reinterpret_cast<JKRArchive*>(0x200);
  dComIfGp_setFontArchive(a);
  dComIfGp_setCardIconResArchive(b);
  EXPECT_EQ(dComIfGp_getFontArchive(), a);
  EXPECT_EQ(dComIfGp_getCardIconResArchive(), b);
  EXPECT_EQ(dComIfGp_getRubyArchive(), nullptr);
  dComIfGp_setMsgArchive(10, a);
  EXPECT_EQ(dComIfGp_getMsgArchive(10), a);
  EXPECT_EQ(dComIfGp_getMsgArchive(11), nullptr);
  dComIfGp_setMsgDtArchive(0, b);
  EXPECT_EQ(dComIfGp_getMsgDtArchive(), b);
  dComIfGp_setFontArchive(nullptr);
  dComIfGp_setCardIconResArchive(nullptr);
  dComIfGp_setMsgArchive(10, nullptr);
  dComIfGp_setMsgDtArchive(0, nullptr);

  dComIfGp_setStatus(0x10);
  dComIfGp_onStatus(0x01);
  EXPECT_TRUE(dComIfGp_checkStatus(0x01));
  EXPECT_TRUE(dComIfGp_checkStatus(0x10));
  EXPECT_FALSE(dComIfGp_checkStatus(0x02));
  dComIfGp_setStatus(0);

  dComIfGp_setLastPlayStageName("F_SP10345");
  EXPECT_STREQ(dComIfGp_getLastPlayStageName(), "F_SP103");

  dComIfGp_setPlayerStatus0(0, 0x5);
  dComIfGp_clearPlayerStatus0(0, 0x1);
  EXPECT_FALSE(dComIfGp_checkPlayerStatus0(0, 0x1));
  EXPECT_TRUE(dComIfGp_checkPlayerStatus0(0, 0x4));
  EXPECT_FALSE(dComIfGp_checkPlayerStatus1(0, 0x4));
  dComIfGp_clearPlayerStatus0(0, 0xFFFFFFFF);

  dComIfGp_setWindow(0, 0, 0, 608, 448, 0, 1, 0, 2);
  EXPECT_EQ(dComIfGp_getWindow(0)->mViewPort[2], 608.0f);
  EXPECT_EQ(g_dComIfG_gameInfo.play.mWindowCameraNo[1], 2);
}

TEST_F(GameObject, ParticleControlIsReplacedOnCreate) {
  dComIfGp_particle_create();
  dPa_control_c* first = dComIfGp_particle_get();
  ASSERT_NE(first, nullptr);
  dComIfGp_particle_create();
  EXPECT_NE(dComIfGp_particle_get(), nullptr);
  delete first;
  delete dComIfGp_particle_get();
  g_dComIfG_gameInfo.play.mParticle = nullptr;
}

TEST_F(GameObject, DrawListsStartEmpty) {
  dDlst_list_c& lists = g_dComIfG_gameInfo.drawlist;
  lists.add2DEntry();
  lists.mWipeRate = 0.5f;
  lists.reset();
  EXPECT_EQ(lists.get2DListCount(), 0);
  EXPECT_EQ(lists.mWipeRate, 0.5f);
  lists.init();
  EXPECT_EQ(lists.mWipeRate, 0.0f);
}

TEST(RoomArchiveName, FormatsTheRoomNumber) {
  EXPECT_STREQ(dComIfG_getRoomArcName(3), "R03_00");
  EXPECT_STREQ(dComIfG_getRoomArcName(123), "R123_00");
  EXPECT_STREQ(dComIfG_getRoomArcName(-1), "R-1_00");
}

namespace phase_handler_test {
int calls[3];
s32 next(void*) { return ++calls[0], 2; }
s32 wait(void*) { return ++calls[1], 0; }
s32 done(void*) { return ++calls[2], 4; }
}  // namespace phase_handler_test

TEST(PhaseHandler, RunsPhasesThatGoOnAtOnceInOneCall) {
  using namespace phase_handler_test;
  static cPhs__Handler table[] = {next, next, wait, done, nullptr};
  request_of_phase_process_class phase{};
  std::memset(calls, 0, sizeof(calls));
  EXPECT_EQ(dComLbG_PhaseHandler(&phase, table, nullptr), 0);
  EXPECT_EQ(calls[0], 2);
  EXPECT_EQ(calls[1], 1);
  EXPECT_EQ(dComLbG_PhaseHandler(&phase, table, nullptr), 0);
  EXPECT_EQ(calls[1], 2);
  EXPECT_EQ(calls[2], 0);
}

TEST_F(GameObject, SetStartStageKeepsThePreviousLayer) {
  dComIfG_play_c& play = g_dComIfG_gameInfo.play;
  dStage_startStage_c first;
  first.set("F_SP103", 1, 0, 4);
  play.setStartStage(&first);
  dStage_startStage_c second;
  second.set("R_SP01", 0, 2, 7);
  play.setStartStage(&second);
  EXPECT_EQ(play.mLayerOld, 4);
  EXPECT_STREQ(play.mStartStage.getName(), "R_SP01");
  EXPECT_EQ(play.mStartStage.getPoint(), 2);
}

}  // namespace
