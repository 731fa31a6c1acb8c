#pragma once
// Pieces of material state that the material blocks hold: texture-coordinate generators, the NBT scale
// and lights.
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/types.h"

class J3DTexMtx;

struct J3DTexCoord {
  u8 mTexGenType = 1;
  u8 mTexGenSrc = 4;
  u8 mTexGenMtx = 60;
  u8 mPad = 0;
  u16 mTexMtxReg = 60;  // the matrix actually used after a texture-matrix calculation
};

// The same bytes as J3DNBTScaleInfo: the scale stays big-endian.
struct J3DNBTScale {
  u8 mbHasScale = 0;
  u8 mPad[3] = {};
  Vec mScale{};
};

class J3DLightObj {
 public:
  // Writes the light into light slot `index` of the current display list.
  void load(u32 index) const;

  J3DLightInfo mInfo{};
};

// The texture-coordinate generator block of a material.
class J3DTexGenBlock {
 public:
  virtual ~J3DTexGenBlock() = default;
  virtual J3DNBTScale* getNBTScale() { return nullptr; }
  virtual J3DTexMtx* getTexMtx(u32) { return nullptr; }
};

// The TEV block of a material.
class J3DTevBlock {
 public:
  virtual ~J3DTevBlock() = default;
  // Texture numbers written in the current GD list become texture state, and back.
  virtual void indexToPtr() {}
  virtual void ptrToIndex() {}
};
