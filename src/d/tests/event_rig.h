#pragma once
// Event tests' world: actors in the actor queue without the process framework, a player, map event records
// in the stage data, and event list files loaded straight into the manager's slots.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "d/actor/d_a_player.h"
#include "d/d_com_inf_game.h"
#include "d/d_demo.h"
#include "d/d_event.h"
#include "d/d_event_manager.h"
#include "f_op/f_op_actor_tag.h"
#include "m_Do/m_Do_controller_pad.h"
#include "m_Do/m_Do_graphic.h"
#include "testing/event_list_writer.hpp"

namespace event_rig {

class TestActor : public daPy_py_c {
 public:
  TestActor(u32 pid, s16 name) {
    id = pid;
    proc_name = name;
    parameters = 0;
    status = 0;
    subtype = -1;
    demo_actor_id = 0;
    current.room_no = 0;
    current.pos.set(0.0f, 0.0f, 0.0f);
    shape_angle.set(0, 0, 0);
    fopAcTg_Init(&ac_tag, this);
    fopAcTg_ToActorQ(&ac_tag);
  }
  ~TestActor() override { fopAcTg_ActorQTo(&ac_tag); }
};

struct MapEvent {
  u8 type = 1;
  u8 id = 0;
  const char* name = "";
  u8 next = 255;
  u8 priority = 0;
  u8 exit = 255;
  u8 skip = 0;
  u8 skipExit = 255;
  u8 restore = 0;
  u16 steps = 0;
  u8 toolExit = 255;
  u8 endSound = 0;
  u8 sw = 255;
};

class EventRig : public ::testing::Test {
 protected:
  void SetUp() override {
    dComIfGp_getEvent().remove();
    dComIfGp_getEventManager().remove();
    dComIfGp_getEventManager().mEventIdx = -1;
    dComIfGp_getEventManager().mCurrentSlot = 0;
    dComIfGp_getEventManager().mException.init();
    dStage_roomControl_c::setStayNo(0);
    dStage_roomControl_c::mStatus[0].mRoomDt.setMapEventInfo(nullptr);
    dStage_roomControl_c::setDemoArcName("");
    dComIfGp_getStage().setMapEventInfo(nullptr);
    dComIfGs_setLife(12);
    player = std::make_unique<TestActor>(1000, 0);
    dComIfGp_setPlayer(0, player.get());
    mDoCPd_c::m_cpadInfo[0].mTrigger = 0;
    mDoGph_gInf_c::mFade = 0;
    mDoGph_gInf_c::mFadeRate = 0.0f;
    dComIfGp_getPlay().mNextStage.mEnabled = 0;
    dComIfGp_getPlay().mPlayerStatus[0] = dComIfGp_getPlay().mPlayerStatus[1] = 0;
    dDemo_c::m_mode = dDemo_c::MODE_NONE;
  }

  void TearDown() override {
    dComIfGp_getEvent().remove();
    dComIfGp_getEventManager().remove();
    dComIfGp_getEventManager().mEventIdx = -1;
    dComIfGp_getEventManager().mCurrentSlot = 0;
    dComIfGp_setPlayer(0, nullptr);
    actors.clear();
    player.reset();
    dStage_roomControl_c::mStatus[0].mRoomDt.setMapEventInfo(nullptr);
    dComIfGp_getStage().setMapEventInfo(nullptr);
  }

  TestActor* actor(s16 name = 1) {
    actors.push_back(std::make_unique<TestActor>(2000 + static_cast<u32>(actors.size()), name));
    return actors.back().get();
  }

  // Loads a file into a slot; the bytes live as long as the test.
  void load(int slot, const testing_support::EventListWriter& writer, int room = -1) {
    files.push_back(writer.write());
    dComIfGp_getEventManager().setData(slot, files.back().data(), static_cast<u32>(files.back().size()), room);
  }

  // The map event records of the stay room (or the stage).
  void mapEvents(const std::vector<MapEvent>& events, bool stage = false) {
    std::vector<u8>& image = stage ? stageRevt : roomRevt;
    image.assign(8 + events.size() * 28, 0);
    image[3] = static_cast<u8>(events.size());
    image[7] = 8;
    for (size_t i = 0; i < events.size(); ++i) {
      u8* r = image.data() + 8 + i * 28;
      const MapEvent& e = events[i];
      r[0] = e.type;
      r[3] = e.restore;
      r[4] = e.id;
      r[5] = e.next;
      r[6] = e.priority;
      r[7] = e.exit;
      r[8] = e.skip;
      r[9] = e.skipExit;
      std::strncpy(reinterpret_cast<char*>(r + 13), e.name, 6);
      r[20] = static_cast<u8>(e.steps >> 8);
      r[21] = static_cast<u8>(e.steps);
      r[23] = e.toolExit;
      r[24] = e.endSound;
      r[27] = e.sw;
    }
    auto* info = reinterpret_cast<dStage_MapEventInfo_c*>(image.data());
    info->mOffset.setBase(image.data(), static_cast<u32>(image.size()));
    if (stage) {
      dComIfGp_getStage().setMapEventInfo(info);
    } else {
      dStage_roomControl_c::mStatus[0].mRoomDt.setMapEventInfo(info);
    }
  }

  static void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      dComIfGp_getEvent().Step();
    }
  }

  std::unique_ptr<TestActor> player;
  std::vector<std::unique_ptr<TestActor>> actors;
  std::vector<std::vector<u8>> files;
  std::vector<u8> roomRevt, stageRevt;
};

}  // namespace event_rig
