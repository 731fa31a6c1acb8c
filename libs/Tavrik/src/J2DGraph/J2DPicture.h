#pragma once
// A pane that shows an image: one texture or two blended by weights, with an optional palette, corner
// colours, a black and white colour remap, edge binding, mirroring and a quarter turn.
#include "J2DGraph/J2DPane.h"
#include "JUtility/TColor.h"
#include "narwick/gx_enum.h"
#include "narwick/types.h"

class J2DMaterial;
class JKRArchive;
class JUTPalette;
class JUTTexture;
struct ResTIMG;
struct ResTLUT;

// Pane edges the image edges are bound to.
enum J2DBinding : u8 {
  J2DBind_Bottom = 1,
  J2DBind_Top = 2,
  J2DBind_Right = 4,
  J2DBind_Left = 8,
  J2DBind_All = 15,
};

enum J2DMirror : u8 { J2DMirror_None = 0, J2DMirror_Y = 1, J2DMirror_X = 2 };

// A texture coordinate with 8 fraction bits.
struct J2DPictureTexCoord {
  s16 s;
  s16 t;
};

class J2DPicture : public J2DPane {
 public:
  J2DPicture();
  explicit J2DPicture(const ResTIMG* image);
  J2DPicture(u64 tag, const JGeometry::TBox2<f32>& box, const ResTIMG* image, const ResTLUT* palette);
  // Reads a "PIC1" block.
  J2DPicture(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive);
  // Reads a "PIC2" block for plain loading; the bounded form knows how many materials there are.
  J2DPicture(J2DPane* parent, JSURandomInputStream* stream, J2DMaterial* materials)
      : J2DPicture(parent, stream, materials, 0xFFFF) {}
  J2DPicture(J2DPane* parent, JSURandomInputStream* stream, J2DMaterial* materials, u16 materialCount);
  ~J2DPicture() override;

  using J2DPane::draw;
  using J2DPane::initiate;
  using J2DPane::isUsed;

  u16 getTypeID() const override { return 18; }
  void drawSelf(f32 x, f32 y, Mtx* viewMtx) override;
  void drawSelf(f32 x, f32 y) override;
  bool isUsed(const ResTIMG* image) override;
  void rewriteAlpha() override {}

  virtual void initiate(const ResTIMG* image, const ResTLUT* palette);
  virtual bool prepareTexture(u8 count);
  virtual bool append(JUTTexture* texture, f32 ratio) { return insert(texture, mTextureNum, ratio); }
  virtual bool append(const ResTIMG* image, JUTPalette* palette, f32 ratio) {
    return insert(image, palette, mTextureNum, ratio);
  }
  virtual bool append(const char* name, JUTPalette* palette, f32 ratio) {
    return insert(name, palette, mTextureNum, ratio);
  }
  virtual bool append(const char* name, f32 ratio) { return insert(name, nullptr, mTextureNum, ratio); }
  virtual bool append(const ResTIMG* image, f32 ratio) { return insert(image, nullptr, mTextureNum, ratio); }
  virtual void prepend(JUTTexture* texture, f32 ratio) { insert(texture, 0, ratio); }
  virtual void prepend(const char* name, JUTPalette* palette, f32 ratio) { insert(name, palette, 0, ratio); }
  virtual void prepend(const char* name, f32 ratio) { insert(name, nullptr, 0, ratio); }
  virtual void prepend(const ResTIMG* image, JUTPalette* palette, f32 ratio) { insert(image, palette, 0, ratio); }
  virtual void prepend(const ResTIMG* image, f32 ratio) { insert(image, nullptr, 0, ratio); }
  virtual bool insert(JUTTexture* texture, u8 index, f32 ratio);
  // The name forms look the image up with J2DScreen::getNameResource.
  virtual bool insert(const char* name, JUTPalette* palette, u8 index, f32 ratio);
  virtual bool insert(const char* name, u8 index, f32 ratio) { return insert(name, nullptr, index, ratio); }
  virtual bool insert(const ResTIMG* image, JUTPalette* palette, u8 index, f32 ratio);
  virtual bool insert(const ResTIMG* image, u8 index, f32 ratio) { return insert(image, nullptr, index, ratio); }
  virtual bool remove(JUTTexture* texture);
  virtual bool remove() { return mTextureNum == 0 ? false : remove(static_cast<u8>(mTextureNum - 1)); }
  virtual bool remove(u8 index);
  virtual void draw(f32 x, f32 y, f32 width, f32 height, bool mirrorX, bool mirrorY, bool tumble);
  virtual void draw(f32 x, f32 y, u8 texIndex, bool mirrorX, bool mirrorY, bool tumble);
  virtual void draw(f32 x, f32 y, bool mirrorX, bool mirrorY, bool tumble) {
    draw(x, y, static_cast<u8>(0), mirrorX, mirrorY, tumble);
  }
  virtual void drawOut(const JGeometry::TBox2<f32>& posBox, const JGeometry::TBox2<f32>& texBox);
  virtual void drawOut(f32 x, f32 y, f32 width, f32 height, f32 texX, f32 texY, f32 texWidth, f32 texHeight) {
    drawOut(JGeometry::TBox2<f32>{{x, y}, {x + width, y + height}},
            JGeometry::TBox2<f32>{{texX, texY}, {texX + texWidth, texY + texHeight}});
  }
  virtual void drawOut(f32 x, f32 y, f32 width, f32 height, f32 texX, f32 texY);
  virtual void load(u8 index) { load(static_cast<GXTexMapID>(index), index); }
  virtual void load(GXTexMapID map, u8 index);
  virtual void setBlendRatio(f32 ratio0, f32 ratio1) {
    setBlendColorRatio(ratio0, ratio1);
    setBlendAlphaRatio(ratio0, ratio1);
  }
  virtual void setBlendColorRatio(f32 ratio0, f32 ratio1);
  virtual void setBlendAlphaRatio(f32 ratio0, f32 ratio1);
  virtual const ResTIMG* changeTexture(const char* name, u8 index, JUTPalette* palette);
  virtual const ResTIMG* changeTexture(const ResTIMG* image, u8 index, JUTPalette* palette);
  virtual const ResTIMG* changeTexture(const char* name, u8 index);
  virtual const ResTIMG* changeTexture(const ResTIMG* image, u8 index);
  virtual JUTTexture* getTexture(u8 index) const { return index > 1 ? nullptr : mTexture[index]; }
  virtual u8 getTextureCount() const { return mTextureNum; }
  virtual bool setBlack(JUtility::TColor black) {
    mBlack = black;
    return true;
  }
  virtual bool setWhite(JUtility::TColor white) {
    mWhite = white;
    return true;
  }
  virtual bool setBlackWhite(JUtility::TColor black, JUtility::TColor white) {
    mBlack = black;
    mWhite = white;
    return true;
  }
  virtual JUtility::TColor getBlack() const { return mBlack; }
  virtual JUtility::TColor getWhite() const { return mWhite; }
  virtual J2DMaterial* getMaterial() const { return nullptr; }
  virtual void drawFullSet(f32 x, f32 y, f32 width, f32 height, Mtx* viewMtx);
  virtual void drawTexCoord(f32 x, f32 y, f32 width, f32 height, s16 s0, s16 t0, s16 s1, s16 t1, s16 s2, s16 t2,
                            s16 s3, s16 t3, Mtx* viewMtx);
  virtual u8 getUsableTlut(u8 exclude);

  void setMirror(J2DMirror mirror);
  bool isTumble() const;
  u8 getBinding() const;
  void setCornerColor(JUtility::TColor tl, JUtility::TColor tr, JUtility::TColor bl, JUtility::TColor br) {
    mCornerColor[0] = tl;
    mCornerColor[1] = tr;
    mCornerColor[2] = bl;
    mCornerColor[3] = br;
  }
  void setTexCoord(const JUTTexture* texture, u8 binding, u8 mirror, bool tumble) {
    setTexCoord(mTexCoord, texture, binding, mirror, tumble);
  }
  void setTexCoord(J2DPictureTexCoord* out, const JUTTexture* texture, u8 binding, u8 mirror, bool tumble) const;
  void getNewColor(JUtility::TColor* out) const;
  void setTevMode();
  static u8 getTlutID(const ResTIMG* image, u8 slot);

  JUTTexture* mTexture[2];
  u8 mTextureNum;
  u8 mTextureOwned;
  J2DPictureTexCoord mTexCoord[4];
  f32 mBlendColorRatio[2];
  f32 mBlendAlphaRatio[2];
  JUTPalette* mPalette;
  JUtility::TColor mWhite;
  JUtility::TColor mBlack;
  JUtility::TColor mCornerColor[4];
  JUtility::TColor mBlendKonstColor;
  JUtility::TColor mBlendKonstAlpha;

 protected:
  void initinfo();
  void private_initiate(const ResTIMG* image, const ResTLUT* palette);
  void private_readStream(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive);
  void setBlendKonstColor();
  void setBlendKonstAlpha();

 private:
  void clearSlots();
  void drawRestore();
};
