#pragma once
// The treasure list of the maps: the 20-byte treasure records of the stage's and rooms' TRES chunks, grouped
// by type, for the chest, key and boss icons.
#include "narwick/types.h"

struct Vec;

class dTres_c {
 public:
  static constexpr int kWorkNum = 64;
  static constexpr int kGroupNum = 20;

  // A TRES chunk: big-endian entry count, then the link to its records.
  struct list_class {
    u8 mNum[4];
    u8 mOffset[4];
  };

  // One treasure: a copy of its 20-byte record with the room and a cleared status in bytes 1 and 2.
  class typeGroupData_c {
   public:
    u8 getNo() const { return mNo; }
    s8 getRoomNo() const { return mRoomNo; }
    u8 getStatus() const { return mStatus; }
    u8 getPathNo() const { return mPathNo; }
    u8 getSwBit() const { return mSwBit; }
    u8 getType() const { return mType; }
    u8 getPathEnd() const { return mPathEnd; }
    u8 getGroupNo() const { return mGroupNo; }
    f32 getPosX() const;
    f32 getPosY() const;
    f32 getPosZ() const;
    void setPos(const Vec& pos);
    typeGroupData_c* getNext() const { return mNext; }

    u8 mNo;
    s8 mRoomNo;
    u8 mStatus;
    u8 mPathNo;
    u8 mPos[12];  // three big-endian floats
    u8 mSwBit;
    u8 mType;
    u8 mPathEnd;
    u8 mByte19;
    typeGroupData_c* mNext;
    u8 mGroupNo;
  };

  struct group_list_c {
    typeGroupData_c* mFirst;
    typeGroupData_c* mLast;
    u16 mNum;
  };

  static bool createWork();
  static void create();
  static void reset();
  static void remove();
  // Adds the chunk's records to the list for the room.
  static void addData(list_class* list, s8 room);
  // Places a treasure box on its path by its switches.
  static void checkTreasureBox(typeGroupData_c* entry);
  static void onStatus(u8 group, int number, int bits);
  static void offStatus(u8 group, int number, int bits);
  static typeGroupData_c* getFirstData(u8 group);
  static typeGroupData_c* getNextData(typeGroupData_c* entry);
  // The floor of the boss icon, while the compass is held and the boss still stands.
  static bool getBossIconFloorNo(int* floor);
  static void setPosition(int number, u8 group, const Vec* pos, int room);
  // The group of a type, 20 for a type without one.
  static u8 getTypeToTypeGroupNo(u8 type);
  static u8 getTypeGroupNoToType(u8 group);

  static u16 getNum() { return mNum; }

  static typeGroupData_c* mTypeGroupData;
  static u16 mNum;
  static u8 mStageFlag;
  static group_list_c mTypeGroupListAll[kGroupNum];
};
