#pragma once
// The room scene: every loaded room is a scene of its own inside the play scene. It loads the room archive
// into the room's memory block, decodes the room file, brings the room's object archive banks and demo
// archive into place, creates the room's background actor and actors, and frees what the next room does not
// share when it goes.
#include "Morvex/SComponent/c_phase.h"
#include "f_op/f_op_scene.h"
#include "narwick/types.h"

class dStage_roomDt_c;
struct scene_process_profile_definition;

class dScnRoom_c : public scene_class {
 public:
  int getRoomNo() const { return static_cast<int>(parameters); }

  request_of_phase_process_class mPhase;
  void* mRoomImage;
  dStage_roomDt_c* mRoomDt;
  s8 mSetupState;  // 0 banks not yet released, 1 banks being loaded, -1 actors created
  u8 mWaitActors;
  u8 mLoading;
};

// The room's set-up and clean-up step; true once the room is as its flags want it.
bool dScnRoom_objectSetCheck(dScnRoom_c* scene);
// Loads the object archive banks the room wants; false while a load still runs.
bool dScnRoom_setArchiveBank(int room);
// Releases the banks the room wants changed; false while one is still loading.
bool dScnRoom_resetArchiveBank(int room);
// Requests the room's demo archive ("Demo%02d_%02d" from its LBNK record of the current layer).
void dScnRoom_loadDemoArchive(int room);
// Whether the next start room's room list shows the room.
bool dScnRoom_isReadRoom(int room);
// Whether a create request of the layer with this id is pending.
bool dScnRoom_isCreating(u32 layerId);

extern scene_process_profile_definition g_profile_ROOM_SCENE;
