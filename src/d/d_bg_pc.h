#pragma once
// One prism's polygon code, copied from the code table; the same bits as the polygon mesh's codes.
#include <cstring>

#include "d/d_bg_plc.h"
#include "narwick/types.h"

class dBgPc {
 public:
  void setCode(const sBgPc& code) { std::memcpy(&m_code, &code, sizeof(sBgPc)); }
  // Word 0-4 byte-swapped.
  u32 word(int i) const {
    const u8* b = reinterpret_cast<const u8*>(&m_code.m_code[i]);
    return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
  }

  s32 getExit() const { return word(0) & 0x3F; }
  s32 getPolyCol() const { return (word(0) >> 6) & 0xFF; }
  u32 getObjThrough() const { return word(0) & 0x4000; }
  u32 getCamThrough() const { return word(0) & 0x8000; }
  u32 getVoruThrough() const { return word(0) & 0x10000; }
  u32 getArrowThrough() const { return word(0) & 0x20000; }
  u32 getHSStick() const { return word(0) & 0x40000; }
  u32 getBoomerangThrough() const { return word(0) & 0x80000; }
  u32 getRopeThrough() const { return word(0) & 0x100000; }
  bool getHorseNoEntry() const { return (word(0) & 0x200000) != 0; }
  bool getShdwThrough() const { return (word(0) & 0x400000) != 0; }
  u32 getBombThrough() const { return word(0) & 0x800000; }
  int getSpl() const { return (word(0) >> 24) & 0xF; }
  int getMagnet() const { return (word(0) >> 28) & 0x3; }
  u32 getUnderwaterRoof() const { return word(0) & 0x40000000; }
  int getMonkeyBars() const { return (word(0) >> 31) & 1; }
  int getVoruNo() const { return word(1) & 0xFF; }
  s32 getWallCode() const { return (word(1) >> 8) & 0xF; }
  int getAtt0Code() const { return (word(1) >> 12) & 0xF; }
  int getAtt1Code() const { return (word(1) >> 16) & 0x7; }
  int getGroundCode() const { return (word(1) >> 19) & 0x1F; }
  u32 getIronBallThrough() const { return word(1) & 0x1000000; }
  u32 getAttackThrough() const { return word(1) & 0x2000000; }
  u32 getCamMoveBG() const { return word(2) & 0xFF; }
  u32 getRoomCam() const { return (word(2) >> 8) & 0xFF; }
  u32 getRoomPath() const { return (word(2) >> 16) & 0xFF; }
  u32 getRoomPathPnt() const { return (word(2) >> 24) & 0xFF; }
  u32 getGrpCode() const { return word(4); }
  u32 getWtr() const { return word(4) & 0x100; }
  int getSnd() const { return (word(4) >> 11) & 0xFF; }
  int getRoomInf() const { return (word(4) >> 20) & 0xFF; }

  sBgPc m_code;
};
