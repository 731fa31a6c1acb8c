#pragma once
// Event control: the events that actors order and the one that runs.
#include "narwick/types.h"

class fopAc_ac_c;

// The map event record of the stage and room files ("REVT", 28 bytes).
struct dStage_MapEvent_dt_c {
  u8 mData[28];

  u8 getType() const { return mData[0]; }
  u8 getCameraRestore() const { return mData[3]; }
  u8 getId() const { return mData[4]; }
  u8 getNextId() const { return mData[5]; }
  u8 getPriority() const { return mData[6]; }
  u8 getExit() const { return mData[7]; }
  u8 getSkipFlags() const { return mData[8]; }
  u8 getSkipExit() const { return mData[9]; }
  // The name of types 1 and 2, at most 6 characters; the buffer is terminated.
  const char* getName(char (&buffer)[8]) const;
  u16 getMapToolSteps() const { return static_cast<u16>(mData[20] << 8 | mData[21]); }
  u8 getMapToolExit() const { return mData[23]; }
  u8 getEndSound() const { return mData[24]; }
  u8 getSwitch() const { return mData[27]; }
};
static_assert(sizeof(dStage_MapEvent_dt_c) == 28);

// One queued order.
struct dEvt_order_c {
  enum {
    TYPE_TALK = 0,
    TYPE_DOOR = 1,
    TYPE_DEMO = 2,
    TYPE_COMPULSORY = 3,
    TYPE_POTENTIAL = 4,
    TYPE_ITEM = 5,
    TYPE_SHOWITEM_X = 6,
    TYPE_SHOWITEM_Y = 7,
    TYPE_NONE = 8,
    TYPE_SHOWITEM_Z = 9,
    TYPE_CATCH = 10,
    TYPE_TREASURE = 11,
  };
  u16 mEventType = 0;
  u16 mFlag = 0;
  u16 mHindFlag = 0;
  fopAc_ac_c* mActor1 = nullptr;
  fopAc_ac_c* mActor2 = nullptr;
  s16 mEventIdx = -1;
  u16 mPriority = 0;
  s8 mNextOrder = -1;
  u8 mMapToolId = 255;
};

// An actor's event record.
class dEvt_info_c {
 public:
  enum { CMD_NONE = 0, CMD_TALK = 1, CMD_DEMO = 2, CMD_DOOR = 3, CMD_ITEM = 4, CMD_CATCH = 6 };
  enum { COND_TALK = 0x1, COND_DEMO = 0x2, COND_DOOR = 0x4, COND_ITEM = 0x8, COND_TALK_XY = 0x20, COND_CATCH = 0x40 };

  dEvt_info_c() = default;
  virtual ~dEvt_info_c() = default;

  // Run before each execute step of the actor.
  void beforeProc() { mCondition = COND_DEMO; }
  void setCommand(u16 command) { mCommand = command; }
  u16 getCommand() const { return mCommand; }
  bool checkCommandTalk() const { return mCommand == CMD_TALK; }
  bool checkCommandDemoAccrpt() const { return mCommand == CMD_DEMO; }
  void setCondition(u16 condition) { mCondition = condition; }
  void onCondition(u16 condition) { mCondition |= condition; }
  void offCondition(u16 condition) { mCondition &= static_cast<u16>(~condition); }
  bool chkCondition(u16 condition) const { return (mCondition & condition) == condition; }
  void setEventId(s16 index) { mEventIdx = index; }
  s16 getEventId() const { return mEventIdx; }
  void setMapToolId(u8 id) { mMapToolId = id; }
  u8 getMapToolId() const { return mMapToolId; }
  void setIdxNo(s8 number) { mIdxNo = number; }
  s8 getIdxNo() const { return mIdxNo; }
  void setArchiveName(const char* name) { mArchiveName = name; }
  const char* getArchiveName() const { return mArchiveName; }
  // Stores the manager's index of that name (-1 for none).
  void setEventName(const char* name);
  // The event record's name, or null.
  const char* getEventName() const;

  u16 mCommand = CMD_NONE;
  u16 mCondition = COND_DEMO;
  s16 mEventIdx = -1;
  u8 mMapToolId = 255;
  s8 mIdxNo = 0;
  const char* mArchiveName = nullptr;
};

// A skip procedure: (actor, parameter) -> 0 refused, 1 done, 2 jumped to another event.
typedef int (*dEvt_SkipFunc)(void* actor, int param);

class dEvt_control_c {
 public:
  static constexpr int ORDER_MAX = 8;
  enum { MODE_NONE = 0, MODE_TALK = 1, MODE_DEMO = 2, MODE_COMPULSORY = 3 };
  enum { STATUS_IDLE = 0, STATUS_RUN = 1, STATUS_END = 2, STATUS_FINISH = 5 };
  enum {
    FLAG_TREASURE = 0x4,
    FLAG_RESET = 0x8,
    FLAG_SHUTTER = 0x10,
    FLAG_DOOR = 0x40,
    FLAG_START = 0x100,
    FLAG_END = 0x200,
  };
  enum { SKIP_JUMP = 0x1, SKIP_DONE = 0x2, SKIP_RAN = 0x8 };

  dEvt_control_c() { remove(); }

  int order(u16 type, u16 priority, u16 flag, u16 hindFlag, void* actor1, void* actor2, s16 eventIdx, u8 mapToolId);
  int orderOld(u16 type, u16 priority, u16 flag, u16 hindFlag, void* actor1, void* actor2, const void* name);
  int compulsory(void* actor, const char* name, u16 hindFlag);
  int Step();
  void reset();
  void reset(void* actor);
  void remove();
  int moveApproval(const void* actor);

  void setPt1(void* actor) { mPt1 = getPId(actor); }
  void setPt2(void* actor) { mPt2 = getPId(actor); }
  void setPtT(void* actor) { mPtT = getPId(actor); }
  void setPtI(void* actor) { mPtI = getPId(actor); }
  void setPtI_Id(u32 id) { mPtI = id; }
  void setPtD(void* actor) { mPtD = getPId(actor); }
  void setGtItm(u8 item) { mGtItm = item; }
  static u32 getPId(const void* actor);
  static fopAc_ac_c* convPId(u32 id);
  fopAc_ac_c* getPt1() const { return convPId(mPt1); }
  fopAc_ac_c* getPt2() const { return convPId(mPt2); }
  fopAc_ac_c* getPtT() const { return convPId(mPtT); }
  fopAc_ac_c* getPtI() const { return convPId(mPtI); }
  fopAc_ac_c* getPtD() const { return convPId(mPtD); }
  // The talk partner handed over by the message object.
  void setTalkPartner(void* actor) { setPtT(actor); }
  fopAc_ac_c* getTalkPartner() const { return getPtT(); }

  void setSkipProc(void* owner, dEvt_SkipFunc proc, int param);
  void setSkipZev(void* owner, const char* name);
  const char* getSkipEventName() const { return mSkipEventName; }
  void onSkipFade() { mSkipFade = 1; }
  void offSkipFade() { mSkipFade = 0; }
  void clearSkipSystem();

  const dStage_MapEvent_dt_c* getStageEventDt() const { return mStageEventDt; }
  static const dStage_MapEvent_dt_c* searchMapEventData(u8 id);
  static const dStage_MapEvent_dt_c* searchMapEventData(u8 id, s32 room);
  s16 runningEventID(s16 index) const { return index == mOrderedEventIdx ? mEventIdx : index; }
  // The cut-scene file of that name: the demo archive, else the current room's, else the stage's; null none.
  static void* getStbDemoData(const char* name, u32* size);
  void sceneChange(int exitId);
  u8 runCheck() const { return mEventStatus != STATUS_IDLE; }
  u16 chkEventFlag(u16 mask) const { return mEventFlag & mask; }
  void onEventFlag(u16 mask) { mEventFlag |= mask; }

  // Internals, public for the manager and tests.
  int entry();
  bool talkCheck(dEvt_order_c* order);
  bool talkXyCheck(dEvt_order_c* order);
  bool catchCheck(dEvt_order_c* order);
  bool talkEnd();
  bool demoCheck(dEvt_order_c* order);
  bool demoEnd();
  bool potentialCheck(dEvt_order_c* order);
  bool doorCheck(dEvt_order_c* order);
  bool itemCheck(dEvt_order_c* order);
  bool endProc();
  bool change();
  void skipper();
  void setParam(dEvt_order_c* order);
  bool commonCheck(dEvt_order_c* order, u16 condition, u16 command);
  bool beforeFlagProc(dEvt_order_c* order);
  void afterFlagProc(dEvt_order_c* order);

  dEvt_order_c mOrder[ORDER_MAX];
  u32 mPt1, mPt2, mPtT, mPtI, mPtD;
  u16 mEventFlag;
  u16 mSkipFlag;
  u16 mHindFlag;
  s16 mEventIdx;
  s16 mOrderedEventIdx;
  s8 mOrderCount;
  s8 mFirstOrder;
  u8 mMode;
  u8 mEventStatus;
  u8 mMapToolId;
  u8 mNextMapToolId;
  u8 mTalkXyKind;
  u8 mPreItemNo;
  u8 mGtItm;
  f32 mCullRate;
  const dStage_MapEvent_dt_c* mStageEventDt;
  fopAc_ac_c* mChangeActor;
  dEvt_SkipFunc mSkipProc;
  u32 mSkipOwnerId;
  s32 mSkipTimer;
  s32 mSkipParam;
  s32 mSkipFade;
  char mSkipEventName[32];
  u8 mCompulsory;
  u8 mRoomVisitDone;
  s32 mStayRoomNo;
};

int dEv_defaultSkipProc(void* actor, int param);
int dEv_defaultSkipZev(void* actor, int param);
int dEv_defaultSkipStb(void* actor, int param);
int dEv_noFinishSkipProc(void* actor, int param);
