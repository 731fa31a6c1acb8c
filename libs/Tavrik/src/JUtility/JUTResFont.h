#pragma once
// A bitmap font drawn from a font resource ("FONT"/"bfn1": INF1, WID1, MAP1 and GLY1 blocks).
#include "JUtility/JUTFont.h"
#include "narwick/gx_struct.h"
#include "narwick/types.h"

class JKRHeap;

// The font resource as it lies in memory; all numbers big-endian.
struct ResFONT {
  u8 mMagic[4];
  u8 mType[4];
  u8 mFileSize[4];
  u8 mBlockCount[4];
  u8 mReserved[16];
};

class JUTResFont : public JUTFont {
 public:
  JUTResFont();
  JUTResFont(const ResFONT* resource, JKRHeap* heap);
  // Refuses a resource whose blocks do not lie inside its size.
  JUTResFont(const ResFONT* resource, u32 size, JKRHeap* heap);
  ~JUTResFont() override;

  // Without a size the resource's own file size bounds it.
  bool initiate(const ResFONT* resource, JKRHeap* heap);
  bool initiate(const ResFONT* resource, u32 size, JKRHeap* heap);

  void setGX() override;
  void setGX(JUtility::TColor black, JUtility::TColor white) override;
  f32 drawChar_scale(f32 x, f32 y, f32 width, f32 height, int code, bool proportional,
                     FontDrawContext* context = nullptr) override;
  int getLeading() const override;
  int getAscent() const override;
  int getDescent() const override;
  int getHeight() const override { return getAscent() + getDescent(); }
  int getWidth() const override;
  void getWidthEntry(int code, TWidth* width) const override;
  int getCellWidth() const override;
  int getCellHeight() const override;
  int getFontType() const override;
  const ResFONT* getResFont() const override { return mResFont; }
  bool isLeadByte(int byte) const override { return mIsLeadByte != nullptr && mIsLeadByte(byte); }
  void pushDrawState() override;
  void popDrawState() override;
  virtual void loadImage(int glyph, u32 texMap, FontDrawContext* context = nullptr);
  virtual void setBlock();

  int getFontCode(int code) const;
  int convertSjis(int code, const u16* base) const;
  void loadFont(int code, u32 texMap, TWidth* width, FontDrawContext* context = nullptr);

  // Why a resource of the given size is refused, or null when its blocks lie whole inside it.
  static const char* checkResource(const ResFONT* resource, u32 size);

  static const IsLeadByte saoAboutEncoding_[3];
  static const u16 halftofull[95];

  int mGlyphX;
  int mGlyphY;
  int mTexPageIdx;
  const ResFONT* mResFont;
  const u8* mInf1;
  void* mMemBlock;
  const u8** mWidthBlocks;
  const u8** mGlyphBlocks;
  const u8** mMapBlocks;
  u16 mWid1BlockNum;
  u16 mGly1BlockNum;
  u16 mMap1BlockNum;
  u16 mCurrentGlyphBlock;
  u16 mMinMapCode;
  IsLeadByte mIsLeadByte;
  GXTexObj_ mJoinedTexture;  // every sheet of the glyph block, stacked vertically
  u16 mJoinedHeight;
  u32 mLoadedTexMap = 0xFFFFFFFF;

 protected:
  bool protected_initiate(const ResFONT* resource, u32 size, JKRHeap* heap);
  void deleteMemBlocks_ResFont();
  void initialize_state();
  void countBlock();
  void initJoinedTexture();
};

// The built-in system font: 96 glyphs of 12 x 12 for the characters 32-127.
extern const u8 JUTResFONT_Ascfont_fix12[0x4160];
