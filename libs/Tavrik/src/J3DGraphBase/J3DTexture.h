#pragma once
// Texture headers of a model, its texture table and texture matrices.
#include "J3DGraphBase/J3DStruct.h"
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

// The texture table of a model: texture numbers become bound GX textures. The headers belong to the
// model file; the texture objects and addresses are the table's own.
class J3DTexture {
 public:
  J3DTexture(u16 num, ResTIMG* res);
  ~J3DTexture();
  J3DTexture(const J3DTexture&) = delete;
  J3DTexture& operator=(const J3DTexture&) = delete;

  // Binds texture `index` to `map`; nothing for an index out of range or an empty image.
  void loadGX(u16 index, GXTexMapID map) const;
  void loadGXTexObj(u16 index);
  // The table gets room for `num` fresh headers; the old objects are destroyed.
  void entryNum(u16 num);
  // Appends `num` headers; `res` points `getNum()` entries before the first new header.
  void addResTIMG(u16 num, const ResTIMG* res);

  u16 getNum() const { return mNum; }
  ResTIMG* getResTIMG(u16 index) const { return &mpRes[index]; }
  GXTexObj* getTexObj(u16 index) const { return &mpTexObj[index]; }
  GXTlutObj* getTlutObj(u16 index) const { return &mpTlutObj[index]; }
  void* getImageAddress(u16 index) const { return mpImageAddress[index]; }
  void* getPaletteAddress(u16 index) const { return mpPaletteAddress[index]; }
  // Points entry `index` at image and palette data elsewhere (another texture's); reload its GX object after.
  void setImageAddresses(u16 index, void* image, void* palette) {
    mpImageAddress[index] = image;
    mpPaletteAddress[index] = palette;
  }

 private:
  // Image and palette addresses of entry `index` from the header at `header`.
  void setAddresses(u16 index, const ResTIMG* header);
  bool allocate(u16 num);
  void release();

  u16 mNum;
  ResTIMG* mpRes;
  GXTlutObj* mpTlutObj = nullptr;
  GXTexObj* mpTexObj = nullptr;
  void** mpImageAddress = nullptr;
  void** mpPaletteAddress = nullptr;
};

class J3DTexMtx {
 public:
  J3DTexMtx() = default;
  explicit J3DTexMtx(const J3DTexMtxInfo& info) : mTexMtxInfo(info) {}

  // The result matrix for the argument matrix `m`, by the calculation kind of the info byte.
  void calc(const Mtx m) { calcTexMtx(m); }
  void calcTexMtx(const Mtx m);
  void calcPostTexMtx(const Mtx m);

  // Loads the result matrix into texture-matrix slot `index`, as a post-transform matrix when the
  // current model data asks for them.
  void load(u32 index) const;
  void loadTexMtx(u32 index) const;
  void loadPostTexMtx(u32 index) const;

  J3DTexMtxInfo& getTexMtxInfo() { return mTexMtxInfo; }
  const J3DTexMtxInfo& getTexMtxInfo() const { return mTexMtxInfo; }
  void setTexMtxInfo(const J3DTexMtxInfo& info) { mTexMtxInfo = info; }
  MtxP getMtx() { return mMtx; }
  u8 getKind() const { return mTexMtxInfo.mInfo & 0x3F; }

  J3DTexMtxInfo mTexMtxInfo{};
  Mtx mMtx{};
};
