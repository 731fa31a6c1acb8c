#pragma once
// The abstract bitmap font: colours of the glyph quads, lead-byte tests and drawing whole strings.
#include "JUtility/TColor.h"
#include "narwick/types.h"

struct ResFONT;

// One flag a caller drawing many characters in a batch passes to each of them.
struct FontDrawContext {
  bool mTextureLoaded = false;
};

class JUTFont {
 public:
  struct TWidth {
    u8 mKerning;
    u8 mWidth;
  };
  typedef bool (*IsLeadByte)(int byte);

  JUTFont();
  virtual ~JUTFont() {}
  JUTFont(const JUTFont&) = delete;
  JUTFont& operator=(const JUTFont&) = delete;

  virtual void setGX(JUtility::TColor black, JUtility::TColor white);
  virtual void setGX() = 0;
  virtual f32 drawChar_scale(f32 x, f32 y, f32 width, f32 height, int code, bool proportional,
                             FontDrawContext* context = nullptr) = 0;
  virtual int getLeading() const = 0;
  virtual int getAscent() const = 0;
  virtual int getDescent() const = 0;
  virtual int getHeight() const = 0;
  virtual int getWidth() const = 0;
  virtual void getWidthEntry(int code, TWidth* width) const = 0;
  virtual int getCellWidth() const { return getWidth(); }
  virtual int getCellHeight() const { return getHeight(); }
  virtual int getFontType() const = 0;
  virtual const ResFONT* getResFont() const = 0;
  virtual bool isLeadByte(int byte) const = 0;
  virtual void pushDrawState() = 0;
  virtual void popDrawState() = 0;

  void initialize_state();
  void setCharColor(JUtility::TColor color);
  void setGradColor(JUtility::TColor top, JUtility::TColor bottom);
  bool isValid() const { return mValid; }
  // Draws a byte string on one line; returns its advance.
  f32 drawString_size_scale(f32 x, f32 y, f32 width, f32 height, const char* text, u32 length, bool proportional);

  static bool isLeadByte_1Byte(int byte);
  static bool isLeadByte_2Byte(int byte);
  static bool isLeadByte_ShiftJIS(int byte);

  bool mValid;
  bool mFixed;
  int mFixedWidth;
  JUtility::TColor mTopLeftColor;
  JUtility::TColor mTopRightColor;
  JUtility::TColor mBottomLeftColor;
  JUtility::TColor mBottomRightColor;
};
