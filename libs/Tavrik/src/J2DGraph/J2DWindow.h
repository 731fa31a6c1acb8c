#pragma once
// A pane that draws a resizable frame from four corner textures, stretching their edge rows and columns
// between the corners, and fills its contents area with a colour gradient or a texture.
#include "J2DGraph/J2DPane.h"
#include "JUtility/TColor.h"
#include "narwick/types.h"

class J2DMaterial;
class JKRArchive;
class JUTPalette;
class JUTTexture;
struct ResTIMG;
struct ResTLUT;

// The corner a single frame texture is drawn for.
enum J2DTextureBase : u8 { J2DTextureBase_TL = 0, J2DTextureBase_TR, J2DTextureBase_BL, J2DTextureBase_BR };

// Mirror bits per corner: 7/6 top-left horizontal/vertical, 5/4 top-right, 3/2 bottom-left, 1/0 bottom-right.
typedef u8 J2DWindowMirror;

class J2DWindow : public J2DPane {
 public:
  struct TMaterial {
    J2DMaterial* mFrameMaterial[4];
    J2DMaterial* mContentsMaterial;
  };

  J2DWindow();
  // A frame of one texture, found by name, drawn unmirrored at its corner and mirrored into the others.
  J2DWindow(u64 tag, const JGeometry::TBox2<f32>& box, const char* name, J2DTextureBase base,
            const ResTLUT* palette);
  // Reads a "WIN1" block.
  J2DWindow(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive);
  // Reads a "WIN2" block for plain loading.
  J2DWindow(J2DPane* parent, JSURandomInputStream* stream, J2DMaterial* materials)
      : J2DWindow(parent, stream, materials, 0xFFFF) {}
  // The bounded form knows how many materials there are.
  J2DWindow(J2DPane* parent, JSURandomInputStream* stream, J2DMaterial* materials, u16 materialCount);
  ~J2DWindow() override;

  using J2DPane::draw;
  using J2DPane::initiate;
  using J2DPane::isUsed;

  u16 getTypeID() const override { return 17; }
  void resize(f32 width, f32 height) override;
  void drawSelf(f32 x, f32 y, Mtx* viewMtx) override;
  void drawSelf(f32 x, f32 y) override;
  bool isUsed(const ResTIMG* image) override;
  void rewriteAlpha() override {}

  virtual void draw(f32 x, f32 y, f32 width, f32 height) {
    draw(JGeometry::TBox2<f32>{{x, y}, {x + width, y + height}});
  }
  virtual void draw(const JGeometry::TBox2<f32>& frame, const JGeometry::TBox2<f32>& contents);
  virtual void draw(const JGeometry::TBox2<f32>& frame);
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
  virtual JUTTexture* getFrameTexture(u8 corner, u8 index) const {
    return corner > 3 || index != 0 ? nullptr : mFrameTexture[corner];
  }
  virtual JUTTexture* getContentsTexture(u8 index) const { return index != 0 ? nullptr : mContentsTexture; }
  virtual void getMaterial(TMaterial& out) const;
  virtual J2DMaterial* getFrameMaterial(u8) const { return nullptr; }
  virtual J2DMaterial* getContentsMaterial() const { return nullptr; }
  virtual void drawContents(const JGeometry::TBox2<f32>& contents);

  void initiate(const ResTIMG* topLeft, const ResTIMG* topRight, const ResTIMG* bottomLeft,
                const ResTIMG* bottomRight, const ResTLUT* palette, J2DWindowMirror mirror,
                const JGeometry::TBox2<f32>& box);
  void setContentsColor(JUtility::TColor tl, JUtility::TColor tr, JUtility::TColor bl, JUtility::TColor br) {
    mContentsColor[0] = tl;
    mContentsColor[1] = tr;
    mContentsColor[2] = bl;
    mContentsColor[3] = br;
  }
  static J2DWindowMirror convertMirror(J2DTextureBase base);

  JUTTexture* mFrameTexture[4];
  JUTTexture* mContentsTexture;
  JGeometry::TBox2<f32> mContentsBox;
  JUTPalette* mPalette;
  JUtility::TColor mContentsColor[4];
  JUtility::TColor mWhite;
  JUtility::TColor mBlack;
  s16 mMinWidth;
  s16 mMinHeight;
  u8 mMirror;
  u8 mLoadFlags;

 protected:
  void initinfo();
  void initinfo2();
  void private_readStream(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive);
  void draw_private(const JGeometry::TBox2<f32>& frame, const JGeometry::TBox2<f32>& contents);
  void drawFrameTexture(JUTTexture* texture, f32 x, f32 y, f32 width, f32 height, u16 sRight, u16 tBottom,
                        u16 sLeft, u16 tTop, bool load);
  void drawFrameTexture(JUTTexture* texture, f32 x, f32 y, bool mirrorX, bool mirrorY, bool load);
  void drawContentsTexture(f32 x, f32 y, f32 width, f32 height);
  void setTevMode(JUTTexture* texture, JUtility::TColor black, JUtility::TColor white);

 private:
  void clearFields();
  bool hasAllCorners() const;
};
