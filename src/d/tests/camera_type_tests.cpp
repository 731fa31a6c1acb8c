// Camera types and modes: the special type table, map-tool camera data of the stage and rooms, the slot
// chosen each step, the type choice over the player's state, and the mode choice's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "camera_rig.hpp"
#include "d/actor/d_a_vodoz.h"
#include "d/d_cam_param.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_stage.h"
#include "testing/stage_writer.hpp"

namespace {

using camera_rig::CameraRig;
using testing_support::CamTypeRecord;
using testing_support::MapToolArrow;
using testing_support::MapToolCamera;
using testing_support::MapToolLists;

// Types by index; "HorseT" is missing, "Water" appears twice (2 and 11).
std::vector<CamTypeRecord> typeTable() {
  std::vector<CamTypeRecord> t;
  for (const char* name : {"FieldS", "Event", "Water", "Scope", "WaterSurf", "HookWall", "CoccoJump", "Room", "TagA",
                           "TagB", "DungeonS", "Water"}) {
    t.push_back(CamTypeRecord::uniform(name, 1));
  }
  t[0].styles[0][4] = -1;  // FieldS: no first-person style
  return t;
}

constexpr s32 kFieldS = 0, kEvent = 1, kWater = 2, kWaterSurf = 4, kHookWall = 5, kCoccoJump = 6, kTagA = 8,
              kTagB = 9;

class CameraTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.mount(testing_support::write_camtype(typeTable()),
              testing_support::write_camstyle(camera_rig::default_styles()));
    rig.floor(0.0f);
    body.mParam = dCamParam_c(0);
    body.initialize(nullptr, &rig.player(), 0, 0);
  }
  void TearDown() override {
    clearData(&dComIfGp_getStage());
    for (int room : {2, 3}) {
      clearData(dStage_roomControl_c::getStatusRoomDt(room));
    }
    dComIfGp_clearPlayerStatus0(0, 0xFFFFFFFF);
    dComIfGp_clearPlayerStatus1(0, 0xFFFFFFFF);
    dComIfGp_offCameraAttentionStatus(0, 0xFFFFFFFF);
    g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 0;
    dComIfGp_getAttention().mState = 0;
  }
  static void clearData(dStage_dt_c* dt) {
    dt->setCamera(nullptr);
    dt->setArrow(nullptr);
    dt->setFile(nullptr, 0);
    dt->setFileListInfo(nullptr);
  }
  // Places the lists in the data of `room` (-1 the stage).
  void place(s32 room, const MapToolLists& lists) {
    dStage_dt_c* dt = room == -1 ? static_cast<dStage_dt_c*>(&dComIfGp_getStage())
                                 : static_cast<dStage_dt_c*>(dStage_roomControl_c::getStatusRoomDt(room));
    images.push_back(lists.image);
    std::vector<uint8_t>& image = images.back();
    dt->setCamera(reinterpret_cast<stage_camera_class*>(image.data() + lists.cameraAt));
    dt->setArrow(reinterpret_cast<stage_arrow_class*>(image.data() + lists.arrowAt));
    dt->setFile(image.data(), static_cast<u32>(image.size()));
  }
  // The usual lists: entry 0 "TagA" with arrow 0, 1 a name without a type, 2 "TagB" with arrow 5 (none).
  static MapToolLists usual(bool signedOffsets = false) {
    MapToolArrow arrow;
    arrow.pos[0] = 10.0f;
    arrow.heading = 0x4000;
    return testing_support::write_map_tool_lists(
        {MapToolCamera{"TagA", 0}, MapToolCamera{"NoSuchType"}, MapToolCamera{"TagB", 5}}, {arrow}, signedOffsets);
  }
  void roomDefault(s32 room, u8 id) {
    fileList.mData[26] = id;
    dStage_roomControl_c::getStatusRoomDt(room)->setFileListInfo(&fileList);
  }

  CameraRig rig;
  dCamera_c body;
  std::vector<std::vector<uint8_t>> images;
  dStage_FileList_dt_c fileList{};
};

TEST_F(CameraTypeTest, SpecialTypesAreFilledByNameAndIndexSevenNever) {
  using d_camera::specialType;
  EXPECT_EQ(specialType[0], kFieldS);
  EXPECT_EQ(specialType[1], kEvent);
  EXPECT_EQ(specialType[2], kWater) << "the first \"Water\" in file order";
  EXPECT_EQ(specialType[3], 3);
  EXPECT_EQ(specialType[13], kWaterSurf);
  EXPECT_EQ(specialType[25], kHookWall);
  EXPECT_EQ(specialType[32], kCoccoJump);
  EXPECT_EQ(specialType[5], 255) << "\"HorseT\" is not in the file";
  EXPECT_EQ(specialType[7], 255);
}

TEST_F(CameraTypeTest, ANameIsLookedUpInTheCurrentTypeFirst) {
  body.mType = 11;
  EXPECT_EQ(body.GetCameraTypeFromCameraName("Water"), 11);
  body.mType = kFieldS;
  EXPECT_EQ(body.GetCameraTypeFromCameraName("Water"), kWater);
  EXPECT_EQ(body.GetCameraTypeFromCameraName("HorseT"), 255);
}

TEST_F(CameraTypeTest, MapToolIdsOfTheStageAndOfRooms) {
  for (bool signedOffsets : {false, true}) {
    SCOPED_TRACE(signedOffsets ? "signed offsets" : "masked offsets");
    place(-1, usual(signedOffsets));
    place(2, usual(signedOffsets));
    for (s32 room : {-1, 2}) {
      EXPECT_EQ(body.GetCameraTypeFromMapToolID(0, room), kTagA);
      const dCamMapToolData& slot = body.mMapToolData[0];
      EXPECT_EQ(slot.mCameraIndex, 0);
      EXPECT_EQ(slot.mArrowIndex, 0);
      EXPECT_EQ(d_cam_param::bef32(slot.mArrowData), 10.0f);
      EXPECT_EQ(d_cam_param::be16(slot.mArrowData + 0x0E), 0x4000);
      EXPECT_EQ(body.GetCameraTypeFromMapToolID(1, room), 255) << "a name without a type";
      EXPECT_EQ(body.GetCameraTypeFromMapToolID(2, room), kTagB);
      EXPECT_EQ(body.mMapToolData[0].mArrowIndex, 255) << "arrow 5 is past the arrow list";
      EXPECT_EQ(body.GetCameraTypeFromMapToolID(3, room), 255);
      EXPECT_EQ(body.GetCameraTypeFromMapToolID(-1, room), 255);
    }
    EXPECT_EQ(body.GetCameraTypeFromMapToolID(0, 3), 255) << "a room without a camera list";
  }
}

TEST_F(CameraTypeTest, SetRefusesAndCopies) {
  place(-1, testing_support::write_map_tool_lists(
                {MapToolCamera{"TagA", 255, {255, 255, 255}, 0xE005}, MapToolCamera{"TagB", 255, {255, 255, 255}, 0x4001}},
                {}));
  dCamMapToolData slot;
  slot.mPriority = 10;
  EXPECT_FALSE(slot.Set(0, -1, nullptr, 11, 0)) << "lower priority";
  EXPECT_FALSE(slot.Set(0, 3, nullptr, 10, 0)) << "no list";
  EXPECT_FALSE(slot.Set(-1, -1, nullptr, 10, 0));
  EXPECT_FALSE(slot.Set(2, -1, nullptr, 10, 0));
  EXPECT_EQ(slot.mCameraIndex, 255) << "refusals leave the slot as it was";

  ASSERT_TRUE(slot.Set(0, -1, &rig.player(), 0x8005, 7));
  EXPECT_EQ(slot.mFlags, 0x3 | 0x10) << "kind bits of the entry, 0x10 for the priority's top bit";
  EXPECT_EQ(slot.mPriority, 5);
  EXPECT_EQ(slot.mValue, 7);
  EXPECT_EQ(slot.mpActor, &rig.player());
  EXPECT_EQ(d_cam_param::be16(slot.mCameraData + 0x14), 0xE005) << "bit 13 copied into bits 14 and 15";
  slot.Clr();
  ASSERT_TRUE(slot.Set(1, -1, nullptr, 255, 255));
  EXPECT_EQ(slot.mFlags, 0x1);
  EXPECT_EQ(d_cam_param::be16(slot.mCameraData + 0x14), 0x0001);
}

TEST_F(CameraTypeTest, TheTypeCacheIsTrustedOnlyInsideTheTypeTable) {
  place(-1, testing_support::write_map_tool_lists({MapToolCamera{"TagA", 255, {255, 255, 255}, 0x3FFF, 0x7FFF},
                                                   MapToolCamera{"TagA", 255, {255, 255, 255}, 0x3FFF, 3}},
                                                  {}));
  dCamMapToolData& slot = body.mMapToolData[0];
  EXPECT_EQ(body.GetCameraTypeFromMapToolID(0, -1), kTagA) << "0x7FFF is past the types: looked up again";
  EXPECT_EQ(slot.TypeCache(), kTagA) << "and the cache rewritten";
  EXPECT_EQ(body.GetCameraTypeFromMapToolID(1, -1), 3) << "a cached number inside the table is used";
}

TEST_F(CameraTypeTest, ListsOutsideTheirFileAreAbsent) {
  MapToolLists lists = usual();
  struct Case {
    const char* name;
    uint32_t at;
    uint32_t value;
  };
  const Case cases[] = {
      {"count past the file", lists.cameraAt, 0x00100000},
      {"count at the limit", lists.cameraAt, 0xFFFFFFFF},
      {"offset before the file", lists.cameraAt + 4, 0x40000000u | 0xFFFFF000u},
      {"offset past the file", lists.cameraAt + 4, 0x80001000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapToolLists bad = lists;
    testing_support::put_be32(bad.image, c.at, c.value);
    place(-1, bad);
    testing_support::LogCapture log;
    EXPECT_EQ(body.GetCameraTypeFromMapToolID(0, -1), 255);
    EXPECT_EQ(log.count("does not lie inside its data file"), 1u);
  }
  // Data whose header lies outside the file the data object holds.
  place(-1, lists);
  std::vector<uint8_t> other(64, 0);
  dComIfGp_getStage().setFile(other.data(), static_cast<u32>(other.size()));
  testing_support::LogCapture log;
  EXPECT_EQ(body.GetCameraTypeFromMapToolID(0, -1), 255);
  EXPECT_EQ(log.count("lies outside its data file"), 1u);
}

TEST_F(CameraTypeTest, StageAndRoomDefaultsFallBackToTheMapType) {
  place(-1, usual());
  place(2, usual());
  rig.stageDefaultCamera(2);
  body.setStageMapToolData();
  EXPECT_EQ(body.mMapToolData[1].mCameraIndex, 2);
  EXPECT_EQ(body.mMapToolData[1].mPriority, 255);
  rig.stageDefaultCamera(3);
  body.setStageMapToolData();
  EXPECT_FALSE(body.mMapToolData[1].hasEntry()) << "a default past the list";
  rig.noStageInfo();
  body.setStageMapToolData();
  EXPECT_FALSE(body.mMapToolData[1].hasEntry()) << "no stage information";
  rig.stageInfo(1.0f, 50000.0f, 0);
  rig.stageDefaultCamera(2);
  body.setStageMapToolData();

  roomDefault(2, 0);
  body.mFlags = 0;
  EXPECT_TRUE(body.onRoomChange(2));
  EXPECT_EQ(body.mStayRoomNo, 2);
  EXPECT_NE(body.mFlags & 0x1000, 0u);
  EXPECT_EQ(body.mMapToolData[2].mCameraIndex, 0);

  body.mBg.mRoomCamId[1] = 255;
  body.mMapToolData[5].Clr();
  body.mMapType = kFieldS;
  body.setMapToolData();
  EXPECT_EQ(body.mMapToolData[0].mCameraIndex, 0) << "the room's default";
  EXPECT_EQ(body.nextType(kFieldS), kTagA);

  roomDefault(2, 255);
  body.onRoomChange(2);
  EXPECT_FALSE(body.mMapToolData[2].hasEntry());
  body.setMapToolData();
  EXPECT_EQ(body.mMapToolData[0].mCameraIndex, 2) << "the stage's default";
  EXPECT_EQ(body.nextType(kFieldS), kTagB);

  body.mMapToolData[1].Clr();
  body.setMapToolData();
  EXPECT_FALSE(body.mMapToolData[0].hasEntry());
  EXPECT_EQ(body.nextType(kTagB), kFieldS) << "the map type";
}

TEST_F(CameraTypeTest, SlotZeroFollowsTheGroundAndKeepsItInTheAir) {
  place(2, usual());
  body.mStayRoomNo = 2;
  body.mBg.mRoomCamId[1] = 2;
  body.setMapToolData();
  EXPECT_EQ(body.mMapToolData[0].mCameraIndex, 2) << "ground id G";
  body.mBg.mRoomCamId[1] = 511;
  body.setMapToolData();
  EXPECT_EQ(body.mMapToolData[0].mCameraIndex, 2) << "in the air the last ground's camera stays";
  body.mBg.mRoomCamId[1] = 255;
  ASSERT_TRUE(body.mMapToolData[5].Set(0, 2, nullptr, 255, 255));
  body.setMapToolData();
  EXPECT_EQ(body.mMapToolData[0].mCameraIndex, 0) << "the event camera's id W";
}

TEST_F(CameraTypeTest, TheTypeOverThePlayersState) {
  place(2, usual());
  body.mStayRoomNo = 2;
  daVodoz_c& player = rig.player();
  struct Case {
    const char* name;
    u32 status0, status1, cameraStatus;
    u32 waterCam;
    s32 tagId;
    u16 tagPriority;
    s32 proc;
    s32 expected;
  };
  const Case cases[] = {
      {"nothing", 0, 0, 0, 255, -1, 0, 0, kFieldS},
      {"swimming near the surface", 0x100000, 0, 0x800, 255, -1, 0, 0, kWaterSurf},
      {"swimming, no surface camera", 0x100000, 0, 0, 255, -1, 0, 0, kWater},
      {"swimming under a surface camera", 0x100000, 0, 0, 0, -1, 0, 0, kTagA},
      {"swimming under a surface without a type", 0x100000, 0, 0, 1, -1, 0, 0, kWater},
      {"a tag wins over swimming", 0x100000, 0, 0, 255, 2, 255, 0, kTagB},
      {"a yielding tag gives way to swimming", 0x100000, 0, 0, 255, 2, 0x80FF, 0, kWater},
      {"a yielding tag gives way to a hookshot wall", 0, 0x2000000, 0, 255, 2, 0x80FF, 0, kHookWall},
      {"a yielding tag gives way to a jump", 0, 0, 0, 255, 2, 0x80FF, 21, kCoccoJump},
      {"a yielding tag alone applies", 0, 0, 0, 255, 2, 0x80FF, 0, kTagB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dComIfGp_clearPlayerStatus0(0, 0xFFFFFFFF);
    dComIfGp_clearPlayerStatus1(0, 0xFFFFFFFF);
    dComIfGp_offCameraAttentionStatus(0, 0xFFFFFFFF);
    dComIfGp_setPlayerStatus0(0, c.status0);
    dComIfGp_setPlayerStatus1(0, c.status1);
    dComIfGp_onCameraAttentionStatus(0, c.cameraStatus);
    player.mProcID = c.proc;
    player.mProcVar0 = c.proc != 0 ? 1 : 0;
    body.mBg.mRoomCamId[0] = c.waterCam;
    body.mMapToolData[0].Clr();
    body.mMapToolData[3].Clr();
    if (c.tagId >= 0) {
      body.SetTagData(nullptr, c.tagId, c.tagPriority, 255);
    }
    body.mMapType = kFieldS;
    EXPECT_EQ(body.nextType(kFieldS), c.expected);
  }
  player.mProcID = 0;
}

TEST_F(CameraTypeTest, EnteringTheEventTypeKeepsTheTypeToReturnTo) {
  g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 1;
  body.mMapType = kFieldS;
  body.mEvPrevType = -1;
  EXPECT_EQ(body.nextType(kFieldS), kEvent);
  EXPECT_EQ(body.mEvPrevType, kFieldS);
  EXPECT_NE(dComIfGp_getAttention().mState & 0x40, 0) << "the camera blocks lock-on";
  body.mEvPrevType = kTagA;
  EXPECT_EQ(body.nextType(kEvent), kEvent);
  EXPECT_EQ(body.mEvPrevType, kTagA) << "re-entering keeps it";
}

TEST_F(CameraTypeTest, ModeFixWithoutAStyleForTheModeIsIgnored) {
  g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 0;
  body.mType = kFieldS;
  body.ModeFix(4);
  EXPECT_EQ(body.nextMode(0), 0);
  body.mType = kTagA;
  EXPECT_EQ(body.nextMode(0), 4);
  EXPECT_NE(dComIfGp_getAttention().mState & 0x40, 0) << "mode 4 blocks lock-on";
}

TEST(CameraRange, LimitedRangeAddition) {
  struct Case {
    f32 value, step, start, end;
    f32 expected;
    bool inside;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0.0f, 10.0f, 1.0f, true},
      {9.5f, 1.0f, 0.0f, 10.0f, 10.0f, false},
      {5.0f, 1.0f, 10.0f, 0.0f, 4.0f, true},
      {0.5f, 1.0f, 10.0f, 0.0f, 0.0f, false},
      {-3.0f, 1.0f, 0.0f, 10.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    f32 v = c.value;
    EXPECT_EQ(dCamera_c::limited_range_addition(&v, c.step, c.start, c.end), c.inside);
    EXPECT_FLOAT_EQ(v, c.expected);
  }
}

}  // namespace
