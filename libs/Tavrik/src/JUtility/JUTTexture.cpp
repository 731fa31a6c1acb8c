#include "JUtility/JUTTexture.h"

#include "JKernel/JKRHeap.h"

namespace jut_texture {

constexpr u8 kOwnsImage = 1;
constexpr u8 kOwnsPalette = 2;
// Palettes of more than this many entries go into the large slots.
constexpr u16 kSmallPaletteEntries = 256;

u8* header_bytes(const ResTIMG* header) { return reinterpret_cast<u8*>(const_cast<ResTIMG*>(header)); }

// The pixels: at the header plus its signed image offset, right after the header when the offset is 0.
void* image_of(const ResTIMG* header) {
  const auto offset = static_cast<s32>(header->imageOffset());
  return header_bytes(header) + (offset == 0 ? static_cast<s32>(sizeof(ResTIMG)) : offset);
}

}  // namespace jut_texture

JUTTexture::~JUTTexture() {
  if ((mFlags & jut_texture::kOwnsImage) != 0) {
    JKRHeap::free(mImage, nullptr);
  }
  if ((mFlags & jut_texture::kOwnsPalette) != 0) {
    delete mEmbPalette;
  }
  GXDestroyTexObj(&mTexObj);
}

void JUTTexture::storeSampling() {
  mWrapS = mTexInfo->wrapS;
  mWrapT = mTexInfo->wrapT;
  mMinFilter = mTexInfo->minFilter;
  mMagFilter = mTexInfo->magFilter;
  mMinLOD = mTexInfo->minLOD;
  mMaxLOD = mTexInfo->maxLOD;
  mLODBias = mTexInfo->LODBias();
}

void JUTTexture::storeTIMG(const ResTIMG* header, u8 tlutSlot) {
  if (header == nullptr || tlutSlot >= GX_BIGTLUT0) {
    return;
  }
  mTexInfo = header;
  mTexData = jut_texture::image_of(header);
  mPalette = nullptr;
  mTlutName = 0;
  storeSampling();
  const u16 colors = header->numColors();
  if (colors == 0) {
    initTexObj();
    return;
  }
  const auto slot = static_cast<GXTlut>(colors > jut_texture::kSmallPaletteEntries ? (tlutSlot & 3) | GX_BIGTLUT0
                                                                                  : tlutSlot);
  void* entries = jut_texture::header_bytes(header) + header->paletteOffset();
  const auto format = static_cast<GXTlutFmt>(header->colorFormat);
  if (mEmbPalette != nullptr && (mFlags & jut_texture::kOwnsPalette) != 0) {
    mEmbPalette->storeTLUT(slot, format, header->alphaEnabled, colors, entries);
  } else {
    mEmbPalette = new JUTPalette(slot, format, header->alphaEnabled, colors, entries);
    mFlags = static_cast<u8>((mFlags & jut_texture::kOwnsImage) | jut_texture::kOwnsPalette);
  }
  attachPalette(mEmbPalette);
}

void JUTTexture::storeTIMG(const ResTIMG* header, JUTPalette* palette, GXTlut tlutSlot) {
  if (header == nullptr) {
    return;
  }
  mTexInfo = header;
  mTexData = jut_texture::image_of(header);
  if (mEmbPalette != nullptr && (mFlags & jut_texture::kOwnsPalette) != 0) {
    delete mEmbPalette;
  }
  mEmbPalette = palette;
  mFlags &= jut_texture::kOwnsImage;
  mPalette = nullptr;
  if (palette != nullptr) {
    mTlutName = static_cast<u8>(tlutSlot);
    if (palette->getTlutName() != tlutSlot) {
      palette->storeTLUT(tlutSlot, palette->getFormat(), palette->getTransparency(), palette->getNumColors(),
                         const_cast<void*>(palette->getColorTable()));
    }
  }
  storeSampling();
  init();
}

void JUTTexture::storeTIMG(const ResTIMG* header, JUTPalette* palette) {
  storeTIMG(header, palette, palette != nullptr ? static_cast<GXTlut>(palette->getTlutName()) : GX_TLUT0);
}

void JUTTexture::attachPalette(JUTPalette* palette) {
  if (mTexInfo == nullptr || mTexInfo->indexTexture == 0) {
    return;
  }
  JUTPalette* chosen = palette != nullptr ? palette : mEmbPalette;
  if (chosen == nullptr) {
    return;
  }
  mPalette = chosen;
  initTexObj(static_cast<GXTlut>(chosen->getTlutName()));
}

void JUTTexture::init() {
  if (mTexInfo->numColors() == 0) {
    initTexObj();
  } else if (mEmbPalette != nullptr) {
    mPalette = mEmbPalette;
    initTexObj(static_cast<GXTlut>(mEmbPalette->getTlutName()));
  }
}

void JUTTexture::initTexObj() {
  GXDestroyTexObj(&mTexObj);
  GXInitTexObj(&mTexObj, mTexData, mTexInfo->width(), mTexInfo->height(), static_cast<GXTexFmt>(mTexInfo->format),
               static_cast<GXTexWrapMode>(mWrapS), static_cast<GXTexWrapMode>(mWrapT), mTexInfo->mipmapEnabled != 0);
  GXInitTexObjLOD(&mTexObj, static_cast<GXTexFilter>(mMinFilter), static_cast<GXTexFilter>(mMagFilter),
                  mMinLOD / 8.0f, mMaxLOD / 8.0f, mLODBias / 100.0f, mTexInfo->biasClamp, mTexInfo->doEdgeLOD,
                  static_cast<GXAnisotropy>(mTexInfo->maxAnisotropy));
}

void JUTTexture::initTexObj(GXTlut tlutSlot) {
  GXDestroyTexObj(&mTexObj);
  mTlutName = static_cast<u8>(tlutSlot);
  GXInitTexObjCI(&mTexObj, mTexData, mTexInfo->width(), mTexInfo->height(), static_cast<GXTexFmt>(mTexInfo->format),
                 static_cast<GXTexWrapMode>(mWrapS), static_cast<GXTexWrapMode>(mWrapT), mTexInfo->mipmapEnabled != 0,
                 tlutSlot);
  GXInitTexObjLOD(&mTexObj, static_cast<GXTexFilter>(mMinFilter), static_cast<GXTexFilter>(mMagFilter),
                  mMinLOD / 8.0f, mMaxLOD / 8.0f, mLODBias / 100.0f, mTexInfo->biasClamp, mTexInfo->doEdgeLOD,
                  static_cast<GXAnisotropy>(mTexInfo->maxAnisotropy));
}

void JUTTexture::load(GXTexMapID map) {
  if (mPalette != nullptr) {
    mPalette->load();
  }
  GXLoadTexObj(&mTexObj, map);
}
