#pragma once
// A pane that shows a string in a font: colours with a vertical gradient, spacing, cell size, alignment in
// its box, wrapping at the box width and the printer's escape codes; it can grow with a parent window.
#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DPrint.h"
#include "JUtility/TColor.h"
#include "narwick/types.h"

class J2DMaterial;
class JKRArchive;
class JUTFont;
struct ResFONT;

class J2DTextBox : public J2DPane {
 public:
  // The string buffer and its size in bytes.
  struct TextSpan {
    char* mPtr;
    u16 mSize;
  };

  J2DTextBox();
  J2DTextBox(u64 tag, const JGeometry::TBox2<f32>& box, const ResFONT* font, const char* str, s16 size,
             J2DTextBoxHBinding hBind, J2DTextBoxVBinding vBind);
  // Reads a "TBX1" block.
  J2DTextBox(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive);
  // Reads a "TBX2" block for plain loading; flag 0x2000000 keeps no string buffer.
  J2DTextBox(J2DPane* parent, JSURandomInputStream* stream, u32 flags, J2DMaterial* materials)
      : J2DTextBox(parent, stream, flags, materials, 0xFFFF) {}
  // The bounded form knows how many materials there are.
  J2DTextBox(J2DPane* parent, JSURandomInputStream* stream, u32 flags, J2DMaterial* materials, u16 materialCount);
  ~J2DTextBox() override;

  using J2DPane::draw;
  using J2DPane::initiate;
  using J2DPane::isUsed;

  u16 getTypeID() const override { return 19; }
  void resize(f32 width, f32 height) override;
  bool setConnectParent(bool connect) override;
  void drawSelf(f32 x, f32 y, Mtx* viewMtx) override;
  void drawSelf(f32 x, f32 y) override;
  bool isUsed(const ResFONT* font) override;
  void rewriteAlpha() override {}

  virtual void draw(f32 x, f32 y, f32 width, J2DTextBoxHBinding hBind);
  virtual void draw(f32 x, f32 y);
  virtual void setFont(JUTFont* font);
  virtual JUTFont* getFont() const { return mFont; }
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

  void initiate(const ResFONT* font, const char* str, s16 size, J2DTextBoxHBinding hBind, J2DTextBoxVBinding vBind);
  // The string is copied as it is; further arguments are not used.
  s32 setString(const char* str, ...);
  s32 setString(s16 size, const char* str, ...);
  TextSpan getStringPtr() const { return TextSpan{mString, mStringSize}; }
  void setCharColor(JUtility::TColor color) { mCharColor = color; }
  void setGradColor(JUtility::TColor color) { mGradientColor = color; }
  void setFontSize(f32 width, f32 height) {
    mFontSizeX = width;
    mFontSizeY = height;
  }
  void setCharSpace(f32 space) { mCharSpace = space; }
  void setLineSpace(f32 space) { mLineSpace = space; }

  JUTFont* mFont;
  JUtility::TColor mCharColor;
  JUtility::TColor mGradientColor;
  f32 mTextOffsetX;
  f32 mTextOffsetY;
  f32 mCharSpace;
  f32 mLineSpace;
  f32 mFontSizeX;
  f32 mFontSizeY;
  char* mString;
  JUtility::TColor mWhite;
  JUtility::TColor mBlack;
  u8 mBinding;
  u8 mFontOwned;
  u16 mStringSize;

 protected:
  void private_readStream(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive);

 private:
  void clearFields();
  void setupPrinter(J2DPrint& printer) const;
  s32 storeString(s32 size, const char* str);
};
