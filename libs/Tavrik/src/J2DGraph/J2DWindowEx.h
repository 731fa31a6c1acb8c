#pragma once
// The window of version-2 layouts: four frame corners and the contents area each drawn with a layout
// material. The frame is eight pieces (corners and stretched edges) around the contents rectangle.
#include "J2DGraph/J2DWindow.h"
#include "narwick/types.h"

class J2DAnmVisibilityFull;
class J2DAnmVtxColor;
class J2DTevBlock;

class J2DWindowEx : public J2DWindow {
 public:
  enum stage_enum : u8 { STAGE_0, STAGE_1, STAGE_2, STAGE_3, STAGE_4, STAGE_5 };

  // Reads a "WIN2" block; material numbers at or above `materialCount` name no material.
  J2DWindowEx(J2DPane* parent, JSURandomInputStream* stream, u32 flags, J2DMaterial* materials,
              u16 materialCount = 0xFFFF);
  ~J2DWindowEx() override;

  using J2DPane::isUsed;

  void setCullBack(GXCullMode mode) override;
  void setCullBack(bool cull) override { setCullBack(cull ? GX_CULL_BACK : GX_CULL_NONE); }
  void setAlpha(u8 alpha) override;
  void drawSelf(f32 x, f32 y, Mtx* viewMtx) override;
  using J2DWindow::drawSelf;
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

  void draw(f32 x, f32 y, f32 width, f32 height) override {
    draw(JGeometry::TBox2<f32>{{x, y}, {x + width, y + height}});
  }
  void draw(const JGeometry::TBox2<f32>& frame, const JGeometry::TBox2<f32>& contents) override;
  void draw(const JGeometry::TBox2<f32>& frame) override;
  using J2DPane::draw;
  bool setBlack(JUtility::TColor black) override;
  bool setWhite(JUtility::TColor white) override;
  bool setBlackWhite(JUtility::TColor black, JUtility::TColor white) override;
  JUtility::TColor getBlack() const override;
  JUtility::TColor getWhite() const override;
  JUTTexture* getFrameTexture(u8 frame, u8 index) const override;
  JUTTexture* getContentsTexture(u8 index) const override;
  void getMaterial(TMaterial& out) const override;
  J2DMaterial* getFrameMaterial(u8 frame) const override { return frame < 4 ? mFrameMaterial[frame] : nullptr; }
  J2DMaterial* getContentsMaterial() const override { return mContentsMaterial; }
  void drawContents(const JGeometry::TBox2<f32>& contents) override;

  void setMinSize();
  void draw_private(const JGeometry::TBox2<f32>& frame, const JGeometry::TBox2<f32>& contents);
  // Draws one frame piece with u16 texture coordinates (0x8000 is 1.0).
  void drawFrameTexture(f32 x, f32 y, f32 width, f32 height, u16 s1, u16 t1, u16 s0, u16 t0, J2DMaterial* material,
                        bool load);
  void setTevOrder(bool blackWhite);
  void setTevStage(bool blackWhite);
  void setStage(J2DTevBlock* tev, u32 stage, stage_enum kind);
  bool getBlackWhite(JUtility::TColor* black, JUtility::TColor* white) const;
  bool isSetBlackWhite(JUtility::TColor black, JUtility::TColor white) const;
  // Whether frame material `frame` is bound to animations: it exists and no earlier frame shares it.
  bool isNeedSetAnm(u8 frame) const;

  J2DMaterial* mFrameMaterial[4];
  u16 mFrameMaterialNum[4];
  u16 mContentsMaterialNum;
  J2DMaterial* mContentsMaterial;
  u16 mAnmVisibilityIndex;
  u16 mAnmVtxColorIndex[4];
  u8 mMaterialOwned;  // bits 0-3 the frame materials, bit 4 the contents material
  J2DAnmVisibilityFull* mVisibilityAnm;
  J2DAnmVtxColor* mVtxColorAnm;
  u8 mVtxColorBinding;

 private:
  // The image of slot 0 of a material's TEV block, or null.
  static JUTTexture* frameImage(J2DMaterial* material);
  bool hasFrameImages() const;
};
