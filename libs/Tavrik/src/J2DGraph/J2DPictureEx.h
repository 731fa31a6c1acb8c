#pragma once
// The picture of version-2 layouts: its textures, TEV program and colours live in a layout material. One
// texture is modulated by the corner colours; two to eight are blended by weights held in konst colours;
// a black and white pair can remap the result.
#include "J2DGraph/J2DPicture.h"
#include "narwick/types.h"

class J2DAnmVisibilityFull;
class J2DAnmVtxColor;
class J2DTevBlock;

class J2DPictureEx : public J2DPicture {
 public:
  enum stage_enum : u8 { STAGE_0, STAGE_1, STAGE_2, STAGE_3, STAGE_4, STAGE_5, STAGE_6, STAGE_7 };

  // Reads a "PIC2" block; material numbers at or above `materialCount` name no material.
  J2DPictureEx(J2DPane* parent, JSURandomInputStream* stream, u32 flags, J2DMaterial* materials,
               u16 materialCount = 0xFFFF);
  ~J2DPictureEx() override;

  using J2DPane::isUsed;

  void setCullBack(GXCullMode mode) override;
  void setCullBack(bool cull) override { setCullBack(cull ? GX_CULL_BACK : GX_CULL_NONE); }
  void setAlpha(u8 alpha) override;
  void drawSelf(f32 x, f32 y, Mtx* viewMtx) override;
  using J2DPicture::drawSelf;
  bool isUsed(const ResFONT* font) override { return J2DPane::isUsed(font); }
  bool isUsed(const ResTIMG* image) override;
  void rewriteAlpha() override;
  void setAnimation(J2DAnmVtxColor* anm) override;
  void setAnimation(J2DAnmVisibilityFull* anm) override { mVisibilityAnm = anm; }
  void setAnimation(J2DAnmTevRegKey* anm) override;
  void setAnimation(J2DAnmTextureSRTKey* anm) override;
  void setAnimation(J2DAnmTexPattern* anm) override;
  void setAnimation(J2DAnmColor* anm) override;
  void setAnimation(J2DAnmTransform* anm) override { J2DPane::setAnimation(anm); }
  void setAnimation(J2DAnmBase* anm) override { J2DPane::setAnimation(anm); }
  const J2DAnmTransform* animationPane(const J2DAnmTransform* anm) override;

  void initiate(const ResTIMG* image, const ResTLUT* palette) override;
  using J2DPane::initiate;
  bool prepareTexture(u8 count) override;
  bool append(JUTTexture* texture, f32 ratio) override { return insert(texture, getTextureCount(), ratio); }
  bool append(const ResTIMG* image, JUTPalette* palette, f32 ratio) override {
    return insert(image, palette, getTextureCount(), ratio);
  }
  bool append(const char* name, JUTPalette* palette, f32 ratio) override {
    return insert(name, palette, getTextureCount(), ratio);
  }
  bool append(const char* name, f32 ratio) override { return insert(name, nullptr, getTextureCount(), ratio); }
  bool append(const ResTIMG* image, f32 ratio) override { return insert(image, nullptr, getTextureCount(), ratio); }
  bool insert(JUTTexture* texture, u8 index, f32 ratio) override;
  bool insert(const char* name, JUTPalette* palette, u8 index, f32 ratio) override;
  bool insert(const char* name, u8 index, f32 ratio) override { return insert(name, nullptr, index, ratio); }
  bool insert(const ResTIMG* image, JUTPalette* palette, u8 index, f32 ratio) override;
  bool insert(const ResTIMG* image, u8 index, f32 ratio) override { return insert(image, nullptr, index, ratio); }
  bool remove(JUTTexture* texture) override;
  bool remove() override;
  bool remove(u8 index) override;
  void draw(f32 x, f32 y, f32 width, f32 height, bool mirrorX, bool mirrorY, bool tumble) override;
  void draw(f32 x, f32 y, u8 texIndex, bool mirrorX, bool mirrorY, bool tumble) override;
  void draw(f32 x, f32 y, bool mirrorX, bool mirrorY, bool tumble) override {
    draw(x, y, static_cast<u8>(0), mirrorX, mirrorY, tumble);
  }
  using J2DPane::draw;
  void drawOut(const JGeometry::TBox2<f32>& posBox, const JGeometry::TBox2<f32>& texBox) override;
  void drawOut(f32 x, f32 y, f32 width, f32 height, f32 texX, f32 texY, f32 texWidth, f32 texHeight) override {
    J2DPicture::drawOut(x, y, width, height, texX, texY, texWidth, texHeight);
  }
  void drawOut(f32 x, f32 y, f32 width, f32 height, f32 texX, f32 texY) override;
  void load(GXTexMapID map, u8 index) override;
  void load(u8 index) override { load(static_cast<GXTexMapID>(index), index); }
  void setBlendColorRatio(f32 ratio0, f32 ratio1) override;
  void setBlendAlphaRatio(f32 ratio0, f32 ratio1) override;
  const ResTIMG* changeTexture(const char* name, u8 index, JUTPalette* palette) override;
  const ResTIMG* changeTexture(const ResTIMG* image, u8 index, JUTPalette* palette) override;
  const ResTIMG* changeTexture(const char* name, u8 index) override;
  const ResTIMG* changeTexture(const ResTIMG* image, u8 index) override;
  JUTTexture* getTexture(u8 index) const override;
  u8 getTextureCount() const override;
  bool setBlack(JUtility::TColor black) override;
  bool setWhite(JUtility::TColor white) override;
  bool setBlackWhite(JUtility::TColor black, JUtility::TColor white) override;
  JUtility::TColor getBlack() const override;
  JUtility::TColor getWhite() const override;
  J2DMaterial* getMaterial() const override { return mMaterial; }
  void drawFullSet(f32 x, f32 y, f32 width, f32 height, Mtx* viewMtx) override;
  void drawTexCoord(f32 x, f32 y, f32 width, f32 height, s16 s0, s16 t0, s16 s1, s16 t1, s16 s2, s16 t2, s16 s3,
                    s16 t3, Mtx* viewMtx) override;
  u8 getUsableTlut(u8 exclude) override;

  bool isInsert(u8 index) const;
  void insertCommon(u8 index, f32 ratio);
  bool isRemove(u8 index) const;
  // Moves the blend ratios of slots `index` to 6 one place up and puts `ratio` at `index`.
  void shiftSetBlendRatio(u8 index, f32 ratio);
  void setTevOrder(u8 textures, bool blackWhite);
  void setTevStage(u8 textures, bool blackWhite);
  void setStage(u32 stage, stage_enum kind);
  void setTevKColor(u8 textures);
  void setTevKColorSel(u8 textures);
  void setTevKAlphaSel(u8 textures);
  bool getBlackWhite(JUtility::TColor* black, JUtility::TColor* white) const;
  bool isSetBlackWhite(JUtility::TColor black, JUtility::TColor white) const;

  // Blend ratio `i` (0 to 7) of the colours or the alphas.
  f32& colorRatio(u8 i) { return i < 2 ? mBlendColorRatio[i] : mBlendColorRatioEx[i - 2]; }
  f32& alphaRatio(u8 i) { return i < 2 ? mBlendAlphaRatio[i] : mBlendAlphaRatioEx[i - 2]; }

  J2DMaterial* mMaterial;
  u16 mAnmVisibilityIndex;
  u16 mMaterialNum;
  u16 mAnmVtxColorIndex[4];
  f32 mBlendColorRatioEx[6];
  f32 mBlendAlphaRatioEx[6];
  u8 mOwnsMaterial;
  J2DAnmVisibilityFull* mVisibilityAnm;
  J2DAnmVtxColor* mVtxColorAnm;
  u8 mVtxColorBinding;

 private:
  J2DTevBlock* tevBlock() const;
  // Whether the stage count says black and white is on for `textures` textures.
  bool blackWhiteOn(u8 textures) const;
  void rebuildProgram(u8 textures, bool blackWhite);
  void cornerColors(JUtility::TColor* out) const;
  void drawQuadRestore(bool identityMtx);
};

// Whether a pane with this drawing alpha draws nothing.
bool checkAlphaCull(u8 alpha);
