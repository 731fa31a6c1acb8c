#pragma once
// The text box of version-2 layouts: its font and GX state come from a layout material, whose TEV stages
// colour the glyphs; a black and white pair recolours them through two stages.
#include "J2DGraph/J2DTextBox.h"
#include "narwick/types.h"

class J2DAnmVisibilityFull;
class J2DTevBlock;

// Set by the HUD when it attaches the HD edition's layout additions: text boxes then stop sampling the
// font texture's colour, and the one named "s_01" is drawn with an outline.
extern bool g_hdTextOutline;

class J2DTextBoxEx : public J2DTextBox {
 public:
  enum stage_enum : u8 { STAGE_0, STAGE_1, STAGE_2 };

  // Reads a "TBX2" block; material numbers at or above `materialCount` name no material. Flag 0x2000000
  // keeps no string buffer.
  J2DTextBoxEx(J2DPane* parent, JSURandomInputStream* stream, u32 flags, J2DMaterial* materials,
               u16 materialCount = 0xFFFF);
  ~J2DTextBoxEx() override;

  using J2DPane::isUsed;

  void setCullBack(GXCullMode mode) override;
  void setCullBack(bool cull) override { setCullBack(cull ? GX_CULL_BACK : GX_CULL_NONE); }
  void setAlpha(u8 alpha) override;
  void drawSelf(f32 x, f32 y, Mtx* viewMtx) override;
  using J2DTextBox::drawSelf;
  bool isUsed(const ResFONT* font) override;
  bool isUsed(const ResTIMG* image) override { return J2DPane::isUsed(image); }
  void rewriteAlpha() override;
  void setAnimation(J2DAnmVtxColor*) override {}
  void setAnimation(J2DAnmVisibilityFull* anm) override { mVisibilityAnm = anm; }
  void setAnimation(J2DAnmTevRegKey* anm) override;
  void setAnimation(J2DAnmTextureSRTKey* anm) override;
  void setAnimation(J2DAnmTexPattern* anm) override;
  void setAnimation(J2DAnmColor* anm) override;
  void setAnimation(J2DAnmTransform* anm) override { J2DPane::setAnimation(anm); }
  void setAnimation(J2DAnmBase* anm) override { J2DPane::setAnimation(anm); }
  const J2DAnmTransform* animationPane(const J2DAnmTransform* anm) override;
  void draw(f32 x, f32 y, f32 width, J2DTextBoxHBinding hBind) override;
  void draw(f32 x, f32 y) override;
  using J2DPane::draw;
  void setFont(JUTFont* font) override;
  JUTFont* getFont() const override;
  bool setBlack(JUtility::TColor black) override;
  bool setWhite(JUtility::TColor white) override;
  bool setBlackWhite(JUtility::TColor black, JUtility::TColor white) override;
  JUtility::TColor getBlack() const override;
  JUtility::TColor getWhite() const override;
  J2DMaterial* getMaterial() const override { return mMaterial; }

  void setTevOrder(bool blackWhite);
  void setTevStage(bool blackWhite);
  void setStage(u32 stage, stage_enum kind);
  bool getBlackWhite(JUtility::TColor* black, JUtility::TColor* white) const;
  bool isSetBlackWhite(JUtility::TColor black, JUtility::TColor white) const;

  J2DMaterial* mMaterial;
  u16 mAnmVisibilityIndex;
  u16 mMaterialNum;
  u8 mOwnsMaterial;
  J2DAnmVisibilityFull* mVisibilityAnm;

 private:
  J2DTevBlock* tevBlock() const;
  // Text boxes print after loading their material: `draw` with the material's font, or none.
  void printDraw(f32 x, f32 y, bool wrap, f32 width, J2DTextBoxHBinding hBind);
};
