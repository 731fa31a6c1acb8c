#pragma once
// A palette (TLUT) bound to a GX palette object and slot. The entries stay the caller's memory.
#include "JUtility/ResTIMG.h"
#include "narwick/gx.h"
#include "narwick/types.h"

class JUTPalette {
 public:
  JUTPalette(GXTlut slot, const ResTLUT* resource) { storeTLUT(slot, resource); }
  JUTPalette(GXTlut slot, GXTlutFmt format, u8 transparency, u16 numColors, void* colorTable) {
    storeTLUT(slot, format, transparency, numColors, colorTable);
  }

  void storeTLUT(GXTlut slot, const ResTLUT* resource);
  void storeTLUT(GXTlut slot, GXTlutFmt format, u8 transparency, u16 numColors, void* colorTable);
  bool load();
  // The entries were rewritten in place: the palette object gets a new revision.
  void dataUploaded() { GXInitTlutObjData(&mTlutObj, mColorTable); }

  u8 getTlutName() const { return mTlutName; }
  GXTlutFmt getFormat() const { return static_cast<GXTlutFmt>(mFormat); }
  u8 getTransparency() const { return mTransparency; }
  u16 getNumColors() const { return mNumColors; }
  const void* getColorTable() const { return mColorTable; }
  const GXTlutObj& getTlutObj() const { return mTlutObj; }

 private:
  GXTlutObj mTlutObj;
  u8 mTlutName;
  u8 mFormat;
  void* mColorTable;
  u16 mNumColors;
  u8 mTransparency;
};
