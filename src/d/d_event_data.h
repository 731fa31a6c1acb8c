#pragma once
// Event list files ("event_list.dat"): events, their staff, the staff's cuts and the cuts' data items.
// The file stays where its archive loaded it. Its records are read big-endian; the float and integer tables
// are turned to host order once, on the first load. Every read is checked against the file's size.
#include <memory>
#include <vector>

#include "narwick/types.h"

class fopAc_ac_c;
class dEvDtBase_c;

namespace dEvDt_be {
inline u32 get32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
inline u16 get16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }
inline void put32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}
inline void put16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}
}  // namespace dEvDt_be

// The cut flags of the running event: 10240 bits.
class dEvDtFlag_c {
 public:
  static constexpr int FLAG_MAX = 10240;
  bool flagCheck(int id) const;
  int flagSet(int id);
  static bool flagMaxCheck(int id) { return id < 0 || id >= FLAG_MAX; }
  void init();

  u32 mFlags[FLAG_MAX / 32] = {};
};

// Event record (176 bytes).
class dEvDtEvent_c {
 public:
  static constexpr int SIZE = 0xB0;
  static constexpr int STAFF_MAX = 20;
  // The name, at most 31 characters; the record keeps its terminator inside the field.
  const char* getName() const { return reinterpret_cast<const char*>(mData); }
  s32 getPriority() const { return s32(dEvDt_be::get32(mData + 0x28)); }
  s32 getNStaff() const;
  s32 getStaff(int i) const { return s32(dEvDt_be::get32(mData + 0x2C + 4 * i)); }
  s32 getFlagId(int i) const { return s32(dEvDt_be::get32(mData + 0x88 + 4 * i)); }
  s32 getEventState() const { return s32(dEvDt_be::get32(mData + 0xA4)); }
  void setEventState(s32 state) { dEvDt_be::put32(mData + 0xA4, u32(state)); }

  bool finishCheck() const;
  void forceFinish();
  void specialStaffProc(dEvDtBase_c& base);

  u8 mData[SIZE];
};

// Cut record (80 bytes).
class dEvDtCut_c {
 public:
  static constexpr int SIZE = 0x50;
  const char* getName() const { return reinterpret_cast<const char*>(mData); }
  // The first four characters as a tag; "END" reads as "END" and a NUL.
  u32 getTag() const { return dEvDt_be::get32(mData); }
  s32 getStartFlag(int i) const { return s32(dEvDt_be::get32(mData + 0x28 + 4 * i)); }
  s32 getFlagId() const { return s32(dEvDt_be::get32(mData + 0x34)); }
  s32 getDataTop() const { return s32(dEvDt_be::get32(mData + 0x38)); }
  s32 getNext() const { return s32(dEvDt_be::get32(mData + 0x3C)); }
  // -1 no condition, 1 every start flag set, 0 not yet.
  int startCheck() const;

  u8 mData[SIZE];
};

// Data item record (64 bytes).
class dEvDtData_c {
 public:
  static constexpr int SIZE = 0x40;
  enum { TYPE_FLOAT = 0, TYPE_VEC = 1, TYPE_FLOAT2 = 2, TYPE_INT = 3, TYPE_STRING = 4 };
  const char* getName() const { return reinterpret_cast<const char*>(mData); }
  s32 getType() const { return s32(dEvDt_be::get32(mData + 0x24)); }
  s32 getIndex() const { return s32(dEvDt_be::get32(mData + 0x28)); }
  s32 getNumber() const { return s32(dEvDt_be::get32(mData + 0x2C)); }
  s32 getNext() const { return s32(dEvDt_be::get32(mData + 0x30)); }

  u8 mData[SIZE];
};

// Staff record (80 bytes); the run-time fields live in the record, big-endian.
class dEvDtStaff_c {
 public:
  static constexpr int SIZE = 0x50;
  enum {
    TYPE_DEFAULT = 0,
    TYPE_ISSUE = 1,
    TYPE_CAMERA = 2,
    TYPE_EFFECT = 3,
    TYPE_TIMEKEEPER = 4,
    TYPE_DIRECTOR = 6,
    TYPE_MESSAGE = 7,
    TYPE_SOUND = 8,
    TYPE_LIGHT = 9,
    TYPE_PACKAGE = 11,
    TYPE_CREATER = 12,
  };

  // The MESSAGE staff's work block.
  struct StaffWorkPtrHolder {
    s32 mMsgId = -1;
    void* mMsgProcess = nullptr;
    s32 mMsgNo = 0;
    s32 mMsgLeft = 0;
    const u8* mMsgList = nullptr;  // host-order integers in the file's integer table
  };

  const char* getName() const { return reinterpret_cast<const char*>(mData); }
  s32 getTagId() const { return s32(dEvDt_be::get32(mData + 0x20)); }
  s32 getType() const { return s32(dEvDt_be::get32(mData + 0x2C)); }
  s32 getStartCut() const { return s32(dEvDt_be::get32(mData + 0x30)); }
  s16 getWait() const { return s16(dEvDt_be::get16(mData + 0x36)); }
  void setWait(s16 v) { dEvDt_be::put16(mData + 0x36, u16(v)); }
  s32 getCurrentCut() const { return s32(dEvDt_be::get32(mData + 0x38)); }
  void setCurrentCut(s32 v) { dEvDt_be::put32(mData + 0x38, u32(v)); }
  s32 getActIdx() const { return s32(dEvDt_be::get32(mData + 0x3C)); }
  void setActIdx(s32 v) { dEvDt_be::put32(mData + 0x3C, u32(v)); }
  u8 getAdvance() const { return mData[0x40]; }
  void setAdvance(u8 v) { mData[0x40] = v; }
  u8 getActIdxKnown() const { return mData[0x41]; }
  void setActIdxKnown(u8 v) { mData[0x41] = v; }
  s16 getWork0() const { return s16(dEvDt_be::get16(mData + 0x42)); }
  void setWork0(s16 v) { dEvDt_be::put16(mData + 0x42, u16(v)); }
  s16 getWork1() const { return s16(dEvDt_be::get16(mData + 0x44)); }
  void setWork1(s16 v) { dEvDt_be::put16(mData + 0x44, u16(v)); }
  s32 getTimer() const { return s32(dEvDt_be::get32(mData + 0x42)); }
  void setTimer(s32 v) { dEvDt_be::put32(mData + 0x42, u32(v)); }
  s32 getEffectCounter() const { return s32(dEvDt_be::get32(mData + 0x4A)); }
  void setEffectCounter(s32 v) { dEvDt_be::put32(mData + 0x4A, u32(v)); }

  void init();
  void advanceCut(int cut);
  void specialProc(dEvDtBase_c& base, int staffId);
  void specialProc_WaitStart(int staffId);
  void specialProc_WaitProc(int staffId);

  u8 mData[SIZE];
};

// One loaded file.
class dEvDtBase_c {
 public:
  static constexpr u32 HEADER_SIZE = 0x3C;

  dEvDtBase_c() { init(); }
  // Clears the record (room -1).
  void init();
  // Points into the file; converts its float and integer tables once. The number of events; 0 and a clear
  // record for a null file or one whose header or tables do not fit in `size`.
  int init(void* file, u32 size, int room);

  void advanceCut(dEvDtEvent_c* event);
  void advanceCutLocal(dEvDtStaff_c* staff);

  bool isValid() const { return mHeader != nullptr; }
  s32 getEventNum() const { return mEventNum; }
  s32 getStaffNum() const { return mStaffNum; }
  s32 getCutNum() const { return mCutNum; }
  s32 getDataNum() const { return mDataNum; }
  s32 getFDataNum() const { return mFloatNum; }
  s32 getIDataNum() const { return mIntNum; }
  s32 getSDataNum() const { return mStringSize; }
  // Records by index; null for an index outside its table.
  dEvDtEvent_c* getEventP(int i) const;
  dEvDtStaff_c* getStaffP(int i) const;
  dEvDtCut_c* getCutP(int i) const;
  dEvDtData_c* getDataP(int i) const;
  // The value area of an item and the bytes that remain in its table from there; null without a value.
  const u8* getSubstance(const dEvDtData_c* item, u32* available = nullptr) const;
  // The item of that name in the chain from `first`, or null; the walk stops after as many items as the table
  // holds.
  dEvDtData_c* searchData(int first, const char* name) const;
  // The staff index of a record of this file, -1 for none.
  int staffIndexOf(const dEvDtStaff_c* staff) const;
  int getRoomNo() const { return mRoomNo; }

  // The MESSAGE staff's work block of a staff index; made on request, cleared by every init.
  dEvDtStaff_c::StaffWorkPtrHolder* getMsgWork(int staffId, bool make);

  u8* mHeader;
  u32 mSize;
  u8* mEventTable;
  u8* mStaffTable;
  u8* mCutTable;
  u8* mDataTable;
  u8* mFloatTable;
  u8* mIntTable;
  char* mStringTable;
  s32 mEventNum, mStaffNum, mCutNum, mDataNum, mFloatNum, mIntNum, mStringSize;
  s32 mRoomNo;
  std::vector<std::unique_ptr<dEvDtStaff_c::StaffWorkPtrHolder>> mMsgWork;
};

// Title cards: the message number of a stage's card, -1 for none (null: the start stage).
int getTelopNo(const char* stage);
// The card to show on entering the start stage, 0xFFFF for none.
int getStartTelopNo();
// The director's stage change.
void dEvDt_Next_Stage(int staffId);

