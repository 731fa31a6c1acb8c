#pragma once
// The material table of a model data: materials, their names and the texture table, and the binding of
// whole material animations to every material they drive.
#include "narwick/types.h"

class J3DAnmColor;
class J3DAnmTexPattern;
class J3DAnmTextureSRTKey;
class J3DAnmTevRegKey;
class J3DMaterial;
class J3DTexture;
class JUTNameTab;

// Results of the animator functions.
enum J3DAnimatorResult : int {
  J3DAnimatorResult_Done = 0,
  J3DAnimatorResult_NoHolder = 1,    // a target material has no animation holder; the others were handled
  J3DAnimatorResult_LockedDL = 2,    // the materials came from prebuilt display lists: nothing done
  J3DAnimatorResult_MadeTexMtx = 4,  // texture matrices were created; binding waits for the next call
};

class J3DMaterialTable {
 public:
  J3DMaterialTable() = default;
  virtual ~J3DMaterialTable() = default;

  void clear();
  u16 getMaterialNum() const { return mMaterialNum; }
  J3DMaterial* getMaterialNodePointer(u16 index) const { return mMaterialNodePointer[index]; }
  J3DTexture* getTexture() const { return mTexture; }
  JUTNameTab* getTextureName() const { return mTextureName; }
  // 1 when the materials were read from a prebuilt material display-list block.
  u16 getDLFlag() const { return mDLFlag; }

  int entryMatColorAnimator(J3DAnmColor* anm);
  int entryTexNoAnimator(J3DAnmTexPattern* anm);
  int entryTexMtxAnimator(J3DAnmTextureSRTKey* anm);
  int entryTevRegAnimator(J3DAnmTevRegKey* anm);
  int createTexMtxForAnimator(J3DAnmTextureSRTKey* anm);
  int removeMatColorAnimator(J3DAnmColor* anm);
  int removeTexNoAnimator(J3DAnmTexPattern* anm);
  int removeTexMtxAnimator(J3DAnmTextureSRTKey* anm);
  int removeTevRegAnimator(J3DAnmTevRegKey* anm);

  u16 mMaterialNum = 0;
  u16 mUniqueMatNum = 0;
  J3DMaterial** mMaterialNodePointer = nullptr;
  JUTNameTab* mMaterialName = nullptr;
  J3DTexture* mTexture = nullptr;
  JUTNameTab* mTextureName = nullptr;
  u16 mDLFlag = 0;
};
