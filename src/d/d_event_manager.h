#pragma once
// The event manager: the loaded event lists, the running event's staff and cuts, and the start demo.
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_event_data.h"
#include "narwick/types.h"

class fopAc_ac_c;

// The start event chosen for a stage.
class dEvent_exception_c {
 public:
  void init() {
    mStartDemo = -1;
    mState = 0;
  }
  // 255 when the map event of that number has its switch set; else the number.
  int setStartDemo(int number);
  const char* getEventName() const;

  s32 mStartDemo = -1;
  s32 mState = 0;
};

class dEvent_manager_c {
 public:
  static constexpr int SLOT_NUM = 12;
  enum {
    SLOT_COMMON = 1,
    SLOT_OBJECT = 2,
    SLOT_STAGE = 3,
    SLOT_ROOM_FIRST = 4,
    SLOT_ROOM_LAST = 9,
    SLOT_DEMO = 10,
    SLOT_LAST = 11,
  };

  dEvent_manager_c();

  // Files.
  void create();
  void remove();
  bool setObjectArchive(const char* archive);
  void demoInit();
  void roomInit(int room);
  void roomFinish(int room);
  // Loads a file into a slot (null clears it).
  void setData(int slot, void* file, u32 size, int room = -1);

  // Lookup.
  int getEventIdx(const char* name, u8 mapToolId, s32 room);
  int getEventIdx(fopAc_ac_c* actor, const char* name, u8 mapToolId);
  int getEventIdx(fopAc_ac_c* actor, u8 mapToolId);
  bool isMapToolCamera(u8 id, s32 room);
  dEvDtEvent_c* getEventData(s16 index) const;
  dEvDtBase_c* getBase(int slot);
  s32 getEventPrio(fopAc_ac_c* actor, s16 index);
  const char* getRunEventName();

  // Running.
  int order(s16 index);
  void startProc(dEvDtEvent_c* event);
  void closeProc(dEvDtEvent_c* event);
  void endProc(s16 index, int close);
  bool startCheck(s16 index);
  bool endCheck(s16 index);
  bool startCheckOld(const char* name);
  bool endCheckOld(const char* name);
  void Sequencer();
  void Experts();
  void issueStaff(const char* name);
  void cancelStaff(const char* name);
  void setGoal(const cXyz* goal) { mGoal = *goal; }
  cXyz* getGoal() { return &mGoal; }

  // Staff questions.
  int getMyStaffId(const char* name, fopAc_ac_c* actor = nullptr, int tag = -1);
  bool getIsAddvance(int staffId);
  const char* getMyNowCutNameStr(int staffId);
  u32* getMyNowCutName(int staffId);
  int getMyActIdx(int staffId, const char* const* list, int count, int force, int prefix);
  dEvDtData_c* getMyDataP(int staffId, const char* name, int start);
  void* getMySubstanceP(int staffId, const char* name, int type);
  int getMySubstanceNum(int staffId, const char* name);
  void cutEnd(int staffId);
  // The running event's file and a staff record of it; null when none.
  dEvDtBase_c* runningBase();
  dEvDtStaff_c* runningStaff(int staffId);

  // Typed reads of the current cut's items: false (and the output untouched) when the item is absent.
  bool getMyInt(int staffId, const char* name, s32* out);
  bool getMyFloat(int staffId, const char* name, f32* out);
  bool getMyVec(int staffId, const char* name, cXyz* out);
  const char* getMyString(int staffId, const char* name);

  // Start demo.
  int orderStartDemo();
  bool checkStartDemo();

  // Shutter doors.
  fopAc_ac_c* specialCast(const char* name, int withGoal);
  fopAc_ac_c* specialCast_Shutter(s16 procName, int withGoal);

  dEvDtBase_c mBase[SLOT_NUM];
  // 1 from the start of an event's camera staff, 2 once it has ended, 0 while no event is open.
  s32 mCameraPlay = 0;
  dEvent_exception_c mException;
  cXyz mGoal;
  s16 mEventIdx = -1;
  s32 mRoomNo = -1;
  s32 mCurrentSlot = 0;
  s32 mCountdown = 0;
  dEvDtFlag_c mFlag;
  u8 mDemoInit = 0;
};

// The talk man's action: 0 "WAIT" (ends its cut), 1 "TALK0", 2 "TALK1"; -1 when it is not staff.
int dEv_talkman_get_action(int mode);
bool ChkPresentEnd();
