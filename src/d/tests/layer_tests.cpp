// The layer of a stage visit: explicit layers, the decision table, the shadow realm and the time of day.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "d/d_stage.h"

namespace {

struct LayerCase {
  const char* stage;
  int room;
  int layer;
  std::vector<u16> bits;
  int expected;  // getLayerNo_common_common
  std::vector<int> clearedRegions = {};
  int hour = 12;
  std::vector<u16> tmpBits = {};
  int pond = 0;
  bool wolf3 = false;
};

class LayerChoice : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    std::memset(g_dComIfG_gameInfo.info.mSavedata.mEvent.mEvent, 0, sizeof(dSv_event_c::mEvent));
    std::memset(g_dComIfG_gameInfo.info.mTmp.mEvent, 0, sizeof(dSv_event_c::mEvent));
    for (int i = 0; i < 8; ++i) {
      dComIfGs_offDarkClearLV(i);
      dComIfGs_offTransformLV(i);
    }
    dComIfGs_setTime(12 * 15.0f);
    g_env_light.season = 0;
    dStage_roomControl_c::mStayNo = -1;
    g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, -1);
  }
  static void apply(const LayerCase& c) {
    clear();
    for (u16 code : c.bits) {
      dComIfGs_onEventBit(code);
    }
    for (u16 code : c.tmpBits) {
      dComIfGs_onTmpBit(code);
    }
    for (int region : c.clearedRegions) {
      dComIfGs_onDarkClearLV(region);
    }
    if (c.wolf3) {
      dComIfGs_onTransformLV(3);
    }
    dComIfGs_setTime(c.hour * 15.0f);
    g_env_light.season = static_cast<u8>(c.pond);
  }
};

// Every region cleared but the ones a case leaves dark.
const std::vector<int> kAllCleared = {0, 1, 2, 3, 4, 5, 6};

TEST_F(LayerChoice, TheWholeDecisionTable) {
  const LayerCase cases[] = {
      // Explicit layers.
      {"F_SP00", 0, 5, {}, 5},
      {"NOWHERE", 3, 0, {0x0502}, 0},
      {"F_SP121", 3, 14, {0x0880}, 14},
      {"F_SP121", 10, 14, {0x0880}, 13},
      {"F_SP112", 0, 14, {0x0880}, 13},
      {"R_SP116", 5, 14, {0x0880}, 13},
      {"R_SP116", 4, 14, {0x0880}, 14},
      {"F_SP112", 0, 14, {}, 14},
      // The shadow realm's adjustments.
      {"R_SP107", 0, -1, {}, 11},
      {"R_SP107", 0, -1, {0x4D08}, 14},
      {"D_MN08A", 10, -1, {}, 0},
      {"D_MN08A", 10, -1, {0x5410}, 1},
      {"D_MN08A", 3, -1, {}, 14},
      {"F_SP121", 10, -1, {0x0880}, 13},
      {"F_SP121", 3, -1, {0x0880}, 14},
      // Cleared regions: the table decides.
      {"D_MN11", 0, -1, {0x2008, 0x1420}, 3, kAllCleared},
      {"F_SP114", 0, -1, {0x1420, 0x1440}, 2, kAllCleared},
      {"F_SP114", 0, -1, {0x1440}, 1, kAllCleared},
      {"F_SP114", 0, -1, {}, -1, kAllCleared},
      {"F_SP108", 0, -1, {0x2008}, 5, kAllCleared},
      {"F_SP108", 0, -1, {0x1E08}, 3, kAllCleared},
      {"F_SP108", 0, -1, {0x0602}, 2, kAllCleared},
      {"F_SP108", 0, -1, {0x4510}, -1, kAllCleared},
      {"F_SP108", 0, -1, {}, 1, {0}},
      {"R_SP108", 0, -1, {0x0602, 0x4510}, 2, kAllCleared},
      {"R_SP108", 0, -1, {0x4510}, -1, kAllCleared},
      {"R_SP108", 0, -1, {}, 1, kAllCleared},
      {"F_SP109", 0, -1, {0x0804}, 2, kAllCleared},
      {"F_SP109", 0, -1, {0x0804}, 3, kAllCleared, 22},
      {"F_SP111", 0, -1, {0x0810}, 4, kAllCleared},
      {"F_SP111", 0, -1, {0x1320}, 3, kAllCleared, 3},
      {"F_SP111", 0, -1, {0x0701}, 12, kAllCleared},
      {"F_SP111", 0, -1, {0x0A08}, 2, kAllCleared},
      {"F_SP111", 0, -1, {0x0608}, 1, kAllCleared},
      {"F_SP111", 0, -1, {}, -1, kAllCleared},
      {"R_SP109", 1, -1, {0x0904}, 5, kAllCleared, 20},
      {"R_SP109", 2, -1, {0x0904, 0x0A08}, 2, kAllCleared},
      {"R_SP209", 0, -1, {0x0608}, 1, kAllCleared},
      {"R_SP209", 0, -1, {}, -1, kAllCleared},
      {"F_SP110", 0, -1, {0x0701}, 2, kAllCleared},
      {"F_SP110", 0, -1, {}, -1, kAllCleared},
      {"R_SP110", 0, -1, {0x2320, 0x2004}, 3, kAllCleared},
      {"R_SP110", 0, -1, {0x2004}, 4, kAllCleared},
      {"R_SP110", 0, -1, {0x2020}, 2, kAllCleared},
      {"R_SP110", 0, -1, {0x0701}, 1, kAllCleared},
      {"F_SP115", 0, -1, {0x3B08}, 3, kAllCleared},
      {"F_SP115", 0, -1, {0x3120}, 1, kAllCleared},
      {"F_SP115", 0, -1, {0x0904}, 2, kAllCleared},
      {"F_SP115", 0, -1, {}, -1, kAllCleared},
      {"F_SP115", 1, -1, {0x0904}, 9, kAllCleared},
      {"F_SP115", 1, -1, {0x0904, 0x0C01}, 2, kAllCleared},
      {"F_SP115", 2, -1, {0x0904}, 2, kAllCleared},
      {"R_SP116", 5, -1, {0x2020}, 4, kAllCleared},
      {"R_SP116", 4, -1, {0x2020}, -1, kAllCleared},
      {"F_SP116", 1, -1, {0x1E08}, 1, kAllCleared},
      {"F_SP116", 2, -1, {0x1E08}, 0, kAllCleared},
      {"F_SP116", 7, -1, {0x1E08}, 0, kAllCleared},
      {"F_SP116", 3, -1, {0x0810}, 1, kAllCleared},
      {"R_SP115", 0, -1, {0x0904}, 2, kAllCleared},
      {"F_SP117", 0, -1, {0x2008}, 2, kAllCleared},
      {"F_SP113", 0, -1, {}, -1, kAllCleared},
      {"F_SP126", 0, -1, {0x0B02}, 1, kAllCleared},
      {"F_SP124", 0, -1, {0x4008}, 0, kAllCleared},
      {"F_SP124", 0, -1, {}, 8, kAllCleared},
      {"F_SP124", 1, -1, {}, -1, kAllCleared},
      {"F_SP112", 0, -1, {0x0B01, 0x0902}, 1, kAllCleared},
      {"F_SP112", 0, -1, {0x0902}, 2, kAllCleared},
      {"F_SP103", 0, -1, {0x0601}, 4, {}},
      {"F_SP103", 0, -1, {0x0601}, 5, {}, 21},
      {"F_SP103", 0, -1, {}, 2, {0}},
      {"F_SP103", 0, -1, {0x0502}, 1, {}},
      {"F_SP103", 0, -1, {0x4510}, 7, {}},
      {"F_SP103", 0, -1, {0x4A40}, 0, {}},
      {"F_SP103", 0, -1, {}, 6, {}},
      {"F_SP103", 1, -1, {0x0502}, 2, {0}},
      {"F_SP103", 1, -1, {0x0502}, 1, {}},
      {"F_SP103", 1, -1, {0x4510}, 0, {}},
      {"F_SP103", 1, -1, {0x4A40}, 4, {}},
      {"F_SP103", 1, -1, {}, 3, {}},
      {"F_SP103", 2, -1, {}, -1, {}},
      {"R_SP01", 2, -1, {0x0780}, 3, {}},
      {"R_SP01", 2, -1, {}, 2, {0}},
      {"R_SP01", 2, -1, {0x0502}, 1, {}},
      {"R_SP01", 2, -1, {}, -1, {}},
      {"R_SP01", 5, -1, {0x0601}, 4, {}},
      {"R_SP01", 5, -1, {}, 2, {0}},
      {"R_SP01", 1, -1, {}, 2, {0}},
      {"R_SP01", 3, -1, {}, -1, {0}},
      {"F_SP104", 1, -1, {}, 2, {0}},
      {"F_SP104", 1, -1, {0x0502}, 4, {}},
      {"F_SP104", 1, -1, {0x4510}, 0, {}},
      {"F_SP104", 1, -1, {0x4A20}, 3, {}},
      {"F_SP104", 1, -1, {}, 1, {}},
      {"F_SP104", 0, -1, {0x0502}, 4, {}},
      {"F_SP104", 0, -1, {}, -1, {}},
      {"F_SP00", 0, -1, {}, 2, {0}},
      {"F_SP00", 0, -1, {}, 3, {0}, 20},
      {"F_SP00", 0, -1, {0x0502}, 1, {}},
      {"F_SP00", 0, -1, {0x1580}, 10, {}},
      {"F_SP00", 0, -1, {0x4510}, 9, {}},
      {"F_SP00", 0, -1, {0x4A40}, 11, {}},
      {"F_SP00", 0, -1, {}, 12, {}},
      {"F_SP121", 1, -1, {0x1E08}, 6, {}},
      {"F_SP121", 1, -1, {0x0C01}, 4, {}},
      {"F_SP121", 1, -1, {0x0810}, 0, {}},
      {"F_SP121", 1, -1, {}, -1, {}},
      {"F_SP121", 1, -1, {}, 2, {}, 12, {0x0601, 0x0602}},
      {"F_SP121", 1, -1, {}, 3, {}, 12, {0x0601}},
      {"F_SP122", 8, -1, {0x1E08}, 6, kAllCleared},
      {"F_SP122", 8, -1, {0x0C01}, 4, kAllCleared},
      {"F_SP122", 16, -1, {0x2204}, 6, kAllCleared},
      {"F_SP122", 16, -1, {0x2102, 0x1E08}, 1, kAllCleared},
      {"F_SP122", 16, -1, {0x0C01}, 4, kAllCleared},
      {"F_SP122", 17, -1, {0x1E08}, 0, kAllCleared},
      {"F_SP122", 17, -1, {0x0C01}, 4, kAllCleared},
      {"F_SP122", 9, -1, {0x1E08}, -1, kAllCleared},
      {"F_SP128", 0, -1, {0x2320}, 1, {}},
      {"F_SP128", 0, -1, {}, -1, {}},
      {"R_SP160", 5, -1, {0x1E08}, 0, {}},
      {"R_SP160", 5, -1, {}, 1, {}},
      {"R_SP160", 2, -1, {0x2210}, 1, {}},
      {"R_SP160", 2, -1, {}, -1, {}},
      {"F_SP118", 0, -1, {0x2B08}, 3, {}},
      {"F_SP118", 0, -1, {0x2010}, 2, {}},
      {"F_SP118", 0, -1, {0x0B40}, 1, {}},
      {"D_SB10", 0, -1, {0x4510}, 1, kAllCleared},
      {"D_SB10", 0, -1, {}, -1, {}},
      {"R_SP107", 2, -1, {}, 13, kAllCleared, 12, {}, 0, true},
      {"R_SP107", 2, -1, {}, -1, kAllCleared},
      {"D_MN09", 12, -1, {}, 1, {}},
      {"D_MN09", 13, -1, {}, -1, {}},
      {"F_SP127", 0, -1, {}, 2, {}, 12, {}, 3},
      {"R_SP127", 0, -1, {}, 0, {}, 12, {}, 1},
      {"F_SP127", 0, -1, {}, -1, {}, 12, {}, 5},
      {"F_SP127", 0, -1, {}, -1, {}, 12, {}, 0},
      {"NOWHERE", 0, -1, {0x0502}, -1, {}},
  };
  for (const LayerCase& c : cases) {
    apply(c);
    const std::string what = std::string(c.stage) + " room " + std::to_string(c.room) + " layer " +
                             std::to_string(c.layer) + " at " + std::to_string(c.hour) + ":00";
    EXPECT_EQ(dComIfG_play_c::getLayerNo_common_common(c.stage, c.room, c.layer), c.expected) << what;
    EXPECT_EQ(dComIfG_play_c::getLayerNo_common(c.stage, c.room, c.layer), c.expected > 0 ? c.expected : 0) << what;
  }
}

TEST_F(LayerChoice, TheCurrentPositionUsesTheStayRoomElseTheStartRoom) {
  g_dComIfG_gameInfo.play.mStartStage.set("D_MN09", 13, 0, -1);
  EXPECT_EQ(dComIfG_play_c::getLayerNo(0), 0) << "room 13 has no rule";
  dStage_roomControl_c::mStayNo = 12;
  EXPECT_EQ(dComIfG_play_c::getLayerNo(0), 1);
  g_dComIfG_gameInfo.play.mStartStage.setLayer(4);
  EXPECT_EQ(dComIfG_play_c::getLayerNo(0), 4);
}

TEST_F(LayerChoice, NightIsFromNineteenToFive) {
  for (int hour : {0, 5, 19, 23}) {
    dComIfGs_setTime(hour * 15.0f);
    int layer = 2;
    dComIfG_get_timelayer(&layer);
    EXPECT_EQ(layer, 3) << hour;
  }
  for (int hour : {6, 12, 18}) {
    dComIfGs_setTime(hour * 15.0f);
    int layer = 2;
    dComIfG_get_timelayer(&layer);
    EXPECT_EQ(layer, 2) << hour;
  }
}

TEST_F(LayerChoice, ShadowRealmStages) {
  EXPECT_EQ(dKy_darkworld_stage_check("F_SP121", 8), 0) << "room 8 is no shadow-realm place";
  EXPECT_EQ(dKy_darkworld_spot_check("F_SP121", 8), 0);
  EXPECT_EQ(dKy_darkworld_stage_check("F_SP121", 10), 1);
  dComIfGs_onDarkClearLV(2);
  EXPECT_EQ(dKy_darkworld_stage_check("F_SP121", 10), 0) << "area 2 cleared";
  EXPECT_EQ(dKy_darkworld_spot_check("F_SP121", 10), 1);
  EXPECT_EQ(dKy_darkworld_stage_check("F_SP121", 3), 1) << "area 1 is not";
  EXPECT_EQ(dKy_darkworld_stage_check("F_SP105", 0), 0) << "area 0 counts only after bit 0x4510";
  dComIfGs_onEventBit(0x4510);
  EXPECT_EQ(dKy_darkworld_stage_check("F_SP105", 0), 1);
  g_dComIfG_gameInfo.play.mStartStage.setLayer(13);
  EXPECT_EQ(dKy_darkworld_stage_check("F_SP108", 1), 0);
  EXPECT_EQ(dKy_darkworld_stage_check("F_SP108", 2), 1);
  EXPECT_EQ(dKy_darkworld_stage_check("NOWHERE", 0), 0);
}

}  // namespace
