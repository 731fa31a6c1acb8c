#pragma once
// Texture headers of a model, its texture table and texture matrices.
#include "J3DGraphBase/J3DStruct.h"
#include "JUtility/ResTIMG.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

// The texture table of a model: its headers belong to the model file.
class J3DTexture {
 public:
  J3DTexture(u16 num, ResTIMG* res) : mNum(num), mpRes(res) {}
  u16 getNum() const { return mNum; }
  ResTIMG* getResTIMG(u16 index) const { return &mpRes[index]; }

 private:
  u16 mNum;
  ResTIMG* mpRes;
};

class J3DTexMtx {
 public:
  J3DTexMtx() = default;
  explicit J3DTexMtx(const J3DTexMtxInfo& info) : mTexMtxInfo(info) {}

  // Loads the result matrix into texture-matrix slot `index`, as a post-transform matrix when the
  // current model data asks for them.
  void load(u32 index) const;
  void loadTexMtx(u32 index) const;
  void loadPostTexMtx(u32 index) const;

  J3DTexMtxInfo& getTexMtxInfo() { return mTexMtxInfo; }
  MtxP getMtx() { return mMtx; }

  J3DTexMtxInfo mTexMtxInfo{};
  Mtx mMtx{};
};
