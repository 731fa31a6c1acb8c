#include "JUtility/JUTPalette.h"

#include "narwick/os.h"

void JUTPalette::storeTLUT(GXTlut slot, const ResTLUT* resource) {
  if (resource == nullptr) {
    OSPanic("JUTPalette.cpp", 35, "JUTTexture: TLUT is NULL\n");
  }
  auto* entries = reinterpret_cast<u8*>(const_cast<ResTLUT*>(resource)) + sizeof(ResTLUT);
  storeTLUT(slot, static_cast<GXTlutFmt>(resource->format), resource->transparency, resource->numColors(), entries);
}

void JUTPalette::storeTLUT(GXTlut slot, GXTlutFmt format, u8 transparency, u16 numColors, void* colorTable) {
  mTlutName = static_cast<u8>(slot);
  mFormat = static_cast<u8>(format);
  mTransparency = transparency;
  mNumColors = numColors;
  mColorTable = colorTable;
  GXInitTlutObj(&mTlutObj, mColorTable, format, mNumColors);
}

bool JUTPalette::load() {
  if (mNumColors == 0) {
    return false;
  }
  GXLoadTlut(&mTlutObj, mTlutName);
  return true;
}
