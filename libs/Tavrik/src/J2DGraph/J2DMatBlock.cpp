#include "J2DGraph/J2DMatBlock.h"

#include <new>

#include "JUtility/JUTFont.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTResFont.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"

namespace j2d_mat_block {

constexpr u32 kChanIds[4] = {GX_COLOR0, GX_ALPHA0, GX_COLOR1, GX_ALPHA1};

bool is_indexed(const JUTTexture* texture) {
  return texture != nullptr && texture->getTexInfo() != nullptr && texture->getTexInfo()->indexTexture != 0;
}

}  // namespace j2d_mat_block

void J2DColorBlock::initialize() {
  mMatColor[0] = j2dDefaultColInfo;
  mMatColor[1] = j2dDefaultColInfo;
  mColorChanNum = 2;
  for (J2DColorChan& chan : mColorChan) {
    chan = J2DColorChan();
  }
  mCullMode = 0;
}

void J2DColorBlock::setGX() const {
  GXSetChanMatColor(GX_COLOR0A0, mMatColor[0]);
  GXSetChanMatColor(GX_COLOR1A1, mMatColor[1]);
  GXSetNumChans(mColorChanNum);
  const u32 chans = 2u * (mColorChanNum < 2 ? mColorChanNum : 2);
  for (u32 i = 0; i < chans; ++i) {
    GXSetChanCtrl(static_cast<GXChannelID>(j2d_mat_block::kChanIds[i]), 0, 0, mColorChan[i].getMatSrc(), 0, 0, 2);
  }
  // Only the four GX modes exist; anything else (0xFF when a material names none) culls nothing.
  GXSetCullMode(mCullMode <= GX_CULL_ALL ? static_cast<GXCullMode>(mCullMode) : GX_CULL_NONE);
}

J2DTexGenBlock::~J2DTexGenBlock() {
  for (J2DTexMtx*& mtx : mTexMtx) {
    delete mtx;
    mtx = nullptr;
  }
}

void J2DTexGenBlock::initialize() {
  mTexGenNum = 0;
  for (u32 i = 0; i < 8; ++i) {
    mTexCoord[i] = J2DTexCoord();
    mTexMtx[i] = nullptr;
  }
}

void J2DTexGenBlock::setGX() const {
  GXSetNumTexGens(static_cast<u8>(mTexGenNum));
  const u32 count = mTexGenNum < 8 ? mTexGenNum : 8;
  for (u32 i = 0; i < count; ++i) {
    const J2DTexCoordInfo& info = mTexCoord[i].mInfo;
    GXSetTexCoordGen2(i, info.mTexGenType, info.mTexGenSrc, info.mTexGenMtx, 0, 125);
  }
  for (u32 i = 0; i < 8; ++i) {
    if (mTexMtx[i] != nullptr) {
      mTexMtx[i]->load(i);
    }
  }
}

void J2DTexGenBlock::setTexMtx(u32 i, const J2DTexMtx& mtx) {
  if (mTexMtx[i] == nullptr) {
    mTexMtx[i] = new (std::nothrow) J2DTexMtx(mtx.mInfo);
    return;
  }
  mTexMtx[i]->setTexMtxInfo(mtx.mInfo);
  mTexMtx[i]->calc();
}

void J2DTexGenBlock::getTexMtx(u32 i, J2DTexMtx& out) const {
  if (mTexMtx[i] != nullptr) {
    out.mInfo = mTexMtx[i]->mInfo;
  }
}

template <u32 S, u32 T>
J2DTevBlockBase<S, T>::J2DTevBlockBase() : mFont(nullptr), mTextureOwned(0), mFontOwned(0) {
  for (u32 i = 0; i < T; ++i) {
    mTexture[i] = nullptr;
    mPalette[i] = nullptr;
  }
  for (u32 i = 0; i < S; ++i) {
    mTevStage[i].setTevStageInfo(j2dDefaultTevStageInfo);
  }
  initialize();
}

template <u32 S, u32 T>
J2DTevBlockBase<S, T>::~J2DTevBlockBase() {
  for (u32 i = 0; i < T; ++i) {
    if ((mTextureOwned >> i & 1) != 0) {
      delete mTexture[i];
    }
    delete mPalette[i];
  }
  if (mFontOwned != 0) {
    delete mFont;
  }
}

template <u32 S, u32 T>
void J2DTevBlockBase<S, T>::initialize() {
  for (u32 i = 0; i < T; ++i) {
    mTexNo[i] = 0xFFFF;
    delete mPalette[i];
    mPalette[i] = nullptr;
  }
  mFontNo = 0xFFFF;
  for (u32 i = 0; i < S; ++i) {
    mTevOrder[i] = J2DTevOrder();
    mTevStage[i].setStageNo(i);
    mTevKColorSel[i] = 0xFF;
    mTevKAlphaSel[i] = 0xFF;
    mIndTevStage[i] = J2DIndTevStage();
  }
  for (u32 i = 0; i < 4; ++i) {
    mTevColor[i] = j2dDefaultTevColor;
    mTevKColor[i] = j2dDefaultTevKColor;
    mTevSwapModeTable[i] = j2dDefaultTevSwapTable;
  }
  mTevStageNum = 1;
  if (mFontOwned != 0) {
    delete mFont;
  }
  mFont = nullptr;
  mFontOwned = 0;
}

template <u32 S, u32 T>
void J2DTevBlockBase<S, T>::loadTexture(GXTexMapID map, u32 slot) {
  if (slot < T && isUsed(slot)) {
    mTexture[slot]->load(map);
  }
}

template <u32 S, u32 T>
void J2DTevBlockBase<S, T>::setGX() {
  for (u32 i = 0; i < T; ++i) {
    loadTexture(static_cast<GXTexMapID>(i), i);
  }
  u32 stages = getTevStageNum();
  if (stages > S) {
    stages = S;
  }
  for (u32 i = 0; i < stages; ++i) {
    GXSetTevOrder(static_cast<GXTevStageID>(i), static_cast<GXTexCoordID>(mTevOrder[i].getTexCoord()),
                  static_cast<GXTexMapID>(mTevOrder[i].getTexMap()), static_cast<GXChannelID>(mTevOrder[i].getColor()));
  }
  const GXTevRegID regs[4] = {GX_TEVREG0, GX_TEVREG1, GX_TEVREG2, GX_TEVPREV};
  for (u32 i = 0; i < 4; ++i) {
    GXSetTevColorS10(regs[i], GXColorS10{mTevColor[i].r, mTevColor[i].g, mTevColor[i].b, mTevColor[i].a});
  }
  GXSetNumTevStages(static_cast<u8>(stages));
  for (u32 i = 0; i < stages; ++i) {
    const auto stage = static_cast<GXTevStageID>(i);
    const J2DTevStage& s = mTevStage[i];
    GXSetTevColorIn(stage, static_cast<GXTevColorArg>(s.getColorA()), static_cast<GXTevColorArg>(s.getColorB()),
                    static_cast<GXTevColorArg>(s.getColorC()), static_cast<GXTevColorArg>(s.getColorD()));
    GXSetTevAlphaIn(stage, static_cast<GXTevAlphaArg>(s.getAlphaA()), static_cast<GXTevAlphaArg>(s.getAlphaB()),
                    static_cast<GXTevAlphaArg>(s.getAlphaC()), static_cast<GXTevAlphaArg>(s.getAlphaD()));
    GXSetTevColorOp(stage, s.getCOp(), J2DTevStage::biasOf(s.mColorWord), J2DTevStage::scaleOf(s.mColorWord),
                    J2DTevStage::clampOf(s.mColorWord), static_cast<GXTevRegID>(J2DTevStage::regOf(s.mColorWord)));
    GXSetTevAlphaOp(stage, s.getAOp(), J2DTevStage::biasOf(s.mAlphaWord), J2DTevStage::scaleOf(s.mAlphaWord),
                    J2DTevStage::clampOf(s.mAlphaWord), static_cast<GXTevRegID>(J2DTevStage::regOf(s.mAlphaWord)));
    GXSetTevKColorSel(stage, mTevKColorSel[i] == 0xFF ? 0 : mTevKColorSel[i]);
    GXSetTevKAlphaSel(stage, mTevKAlphaSel[i] == 0xFF ? 0 : mTevKAlphaSel[i]);
  }
  for (u32 i = 0; i < 4; ++i) {
    GXSetTevKColor(static_cast<GXTevKColorID>(i), mTevKColor[i]);
  }
  for (u32 i = 0; i < stages; ++i) {
    GXSetTevSwapMode(static_cast<GXTevStageID>(i), mTevStage[i].getRasSel(), mTevStage[i].getTexSel());
  }
  for (u32 i = 0; i < 4; ++i) {
    const u8 t = mTevSwapModeTable[i];
    GXSetTevSwapModeTable(i, t >> 6 & 3, t >> 4 & 3, t >> 2 & 3, t & 3);
  }
  for (u32 i = 0; i < stages; ++i) {
    mIndTevStage[i].load(static_cast<u8>(i));
  }
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::isUsed(u32 slot) const {
  return mTexture[slot] != nullptr && mTexture[slot]->getTexInfo() != nullptr;
}

template <u32 S, u32 T>
u32 J2DTevBlockBase<S, T>::usedCount() const {
  u32 k = 0;
  while (k < T && isUsed(k)) {
    ++k;
  }
  return k;
}

template <u32 S, u32 T>
u8 J2DTevBlockBase<S, T>::freeTlut(u32 candidates, u32 below, u32 skip) const {
  bool taken[8] = {};
  for (u32 j = 0; j < below; ++j) {
    if (j == skip || !isUsed(j) || !j2d_mat_block::is_indexed(mTexture[j])) {
      continue;
    }
    const u32 tlut = mTexture[j]->getTlutName() % 16u;
    if (tlut < candidates) {
      taken[tlut] = true;
    }
  }
  for (u32 i = 0; i < candidates; ++i) {
    if (!taken[i]) {
      return static_cast<u8>(i);
    }
  }
  return 0;
}

template <u32 S, u32 T>
void J2DTevBlockBase<S, T>::shiftDeleteFlag(u8 slot, bool up) {
  if constexpr (T == 1) {
    (void)slot;
    (void)up;
    mTextureOwned &= ~1u;
  } else {
    const u32 bits = mTextureOwned;
    const u32 low = bits & ((1u << slot) - 1u);
    const u32 high = up ? (bits >> slot) << (slot + 1) : (bits >> (slot + 1)) << slot;
    mTextureOwned = static_cast<u8>((low | high) & ((1u << T) - 1u));
  }
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::insertTexture(u32 slot, const ResTIMG* image, JUTPalette* palette) {
  if (slot >= T || image == nullptr) {
    return false;
  }
  if constexpr (T == 1) {
    if (isUsed(0)) {
      return false;
    }
    JUTTexture* texture = mTexture[0];
    if (texture == nullptr) {
      texture = new (std::nothrow) JUTTexture();
      if (texture == nullptr) {
        return false;
      }
    }
    if (palette != nullptr) {
      texture->storeTIMG(image, palette);
    } else {
      texture->storeTIMG(image, static_cast<u8>(0));
    }
    mTexture[0] = texture;
    mTextureOwned |= 1;
    delete mPalette[0];
    mPalette[0] = nullptr;
    mTexNo[0] = 0xFFFF;
    return true;
  } else {
    const u32 k = usedCount();
    if (k >= T || slot > k) {
      return false;
    }
    u8 tlut = 0;
    if (palette == nullptr && image->indexTexture != 0) {
      tlut = freeTlut(T < 8 ? T : 8, T - 1, T);
    }
    if (mTexture[k] != nullptr) {
      // Slot k holds an empty object: it takes the image and moves down to `slot`.
      JUTTexture* texture = mTexture[k];
      if (palette != nullptr) {
        texture->storeTIMG(image, palette);
      } else {
        texture->storeTIMG(image, tlut);
      }
      delete mPalette[k];
      for (u32 i = k; i > slot; --i) {
        mTexture[i] = mTexture[i - 1];
        mPalette[i] = mPalette[i - 1];
        mTexNo[i] = mTexNo[i - 1];
        mTextureOwned = static_cast<u8>((mTextureOwned & ~(1u << i)) | ((mTextureOwned >> (i - 1) & 1u) << i));
      }
      mTexture[slot] = texture;
    } else {
      auto* texture = new (std::nothrow) JUTTexture(image, tlut);
      if (texture == nullptr) {
        return false;
      }
      if (palette != nullptr) {
        texture->storeTIMG(image, palette);
      }
      // The entry of the last slot drops out (a slot used above a gap).
      if ((mTextureOwned >> (T - 1) & 1u) != 0) {
        delete mTexture[T - 1];
      }
      delete mPalette[T - 1];
      for (u32 i = T - 1; i > slot; --i) {
        mTexture[i] = mTexture[i - 1];
        mPalette[i] = mPalette[i - 1];
        mTexNo[i] = mTexNo[i - 1];
      }
      shiftDeleteFlag(static_cast<u8>(slot), true);
      mTexture[slot] = texture;
    }
    mTextureOwned |= static_cast<u8>(1u << slot);
    mPalette[slot] = nullptr;
    mTexNo[slot] = 0xFFFF;
    return true;
  }
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::insertTexture(u32 slot, JUTTexture* texture) {
  if (slot >= T || texture == nullptr) {
    return false;
  }
  if constexpr (T == 1) {
    if (isUsed(0)) {
      return false;
    }
    if ((mTextureOwned & 1) != 0) {
      delete mTexture[0];
    }
  } else {
    const u32 k = usedCount();
    if (k >= T || slot > k) {
      return false;
    }
    if ((mTextureOwned >> (T - 1) & 1u) != 0) {
      delete mTexture[T - 1];
    }
    delete mPalette[T - 1];
    for (u32 i = T - 1; i > slot; --i) {
      mTexture[i] = mTexture[i - 1];
      mPalette[i] = mPalette[i - 1];
      mTexNo[i] = mTexNo[i - 1];
    }
    shiftDeleteFlag(static_cast<u8>(slot), true);
  }
  if constexpr (T == 1) {
    delete mPalette[0];
  }
  mTexture[slot] = texture;
  mTextureOwned &= static_cast<u8>(~(1u << slot));
  mPalette[slot] = nullptr;
  mTexNo[slot] = 0xFFFF;
  return true;
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::setTexture(u32 slot, const ResTIMG* image) {
  if (slot >= T) {
    return false;
  }
  const u8 bit = static_cast<u8>(1u << slot);
  if (image != nullptr) {
    u8 tlut = 0;
    if (image->indexTexture != 0) {
      tlut = freeTlut(T < 4 ? T : 4, T, slot);
    }
    if (mTexture[slot] == nullptr) {
      mTexture[slot] = new (std::nothrow) JUTTexture(image, tlut);
      if (mTexture[slot] != nullptr) {
        mTextureOwned |= bit;
      }
    } else if ((mTextureOwned & bit) != 0) {
      mTexture[slot]->storeTIMG(image, tlut);
    } else {
      mTexture[slot] = new (std::nothrow) JUTTexture(image, 0);
      if (mTexture[slot] != nullptr) {
        mTextureOwned |= bit;
      }
    }
  } else {
    if ((mTextureOwned & bit) != 0) {
      delete mTexture[slot];
    }
    mTexture[slot] = nullptr;
    mTextureOwned &= static_cast<u8>(~bit);
  }
  delete mPalette[slot];
  mPalette[slot] = nullptr;
  mTexNo[slot] = 0xFFFF;
  return true;
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::setTexture(u32 slot, JUTTexture* texture) {
  if (slot >= T) {
    return false;
  }
  const u8 bit = static_cast<u8>(1u << slot);
  if ((mTextureOwned & bit) != 0) {
    delete mTexture[slot];
  }
  mTexture[slot] = texture;
  mTextureOwned &= static_cast<u8>(~bit);
  delete mPalette[slot];
  mPalette[slot] = nullptr;
  mTexNo[slot] = 0xFFFF;
  return true;
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::removeTexture(u32 slot) {
  if (slot >= T) {
    return false;
  }
  if ((mTextureOwned >> slot & 1u) != 0) {
    delete mTexture[slot];
  }
  delete mPalette[slot];
  for (u32 i = slot; i + 1 < T; ++i) {
    mTexture[i] = mTexture[i + 1];
    mPalette[i] = mPalette[i + 1];
    mTexNo[i] = mTexNo[i + 1];
  }
  mTexture[T - 1] = nullptr;
  mPalette[T - 1] = nullptr;
  mTexNo[T - 1] = 0xFFFF;
  shiftDeleteFlag(static_cast<u8>(slot), false);
  return true;
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::setFont(JUTFont* font) {
  if (font == nullptr) {
    return false;
  }
  if (mFontOwned != 0 && mFont != font) {
    delete mFont;
  }
  mFont = font;
  mFontOwned = 0;
  return true;
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::setFont(const ResFONT* resource) {
  if (resource == nullptr) {
    return false;
  }
  auto* font = new (std::nothrow) JUTResFont(resource, nullptr);
  if (font == nullptr) {
    return false;
  }
  if (mFontOwned != 0) {
    delete mFont;
  }
  mFont = font;
  mFontOwned = 1;
  return true;
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::setPalette(u32 slot, const ResTLUT* resource) {
  if (slot >= T) {
    return false;
  }
  if (resource == nullptr) {
    delete mPalette[slot];
    mPalette[slot] = nullptr;
    return true;
  }
  if (mPalette[slot] != nullptr) {
    mPalette[slot]->storeTLUT(GX_TLUT0, resource);
  } else {
    mPalette[slot] = new (std::nothrow) JUTPalette(static_cast<GXTlut>(slot), resource);
    if (mPalette[slot] == nullptr) {
      return false;
    }
  }
  if (mTexture[slot] != nullptr) {
    mTexture[slot]->attachPalette(mPalette[slot]);
  }
  return true;
}

template <u32 S, u32 T>
bool J2DTevBlockBase<S, T>::prepareTexture(u8 count) {
  if (count == 0) {
    return true;
  }
  const u32 n = count < T ? count : T;
  for (u32 i = 0; i < n; ++i) {
    if (mTexture[i] != nullptr) {
      continue;
    }
    mTexture[i] = new (std::nothrow) JUTTexture();
    if (mTexture[i] == nullptr) {
      return false;
    }
    mTextureOwned |= static_cast<u8>(1u << i);
  }
  return count <= T;
}

template class J2DTevBlockBase<1, 1>;
template class J2DTevBlockBase<2, 2>;
template class J2DTevBlockBase<4, 4>;
template class J2DTevBlockBase<8, 8>;
template class J2DTevBlockBase<16, 8>;

void J2DIndBlockFull::initialize() {
  mIndTexStageNum = 0;
  for (u32 i = 0; i < 4; ++i) {
    mIndTexOrder[i] = J2DIndTexOrder();
    mIndTexCoordScale[i] = J2DIndTexCoordScale();
  }
  for (J2DIndTexMtx& mtx : mIndTexMtx) {
    mtx = J2DIndTexMtx();
  }
}

void J2DIndBlockFull::setGX() {
  // One matrix per stage: the block holds three.
  const u8 stages = mIndTexStageNum < 3 ? mIndTexStageNum : 3;
  GXSetNumIndStages(stages);
  for (u8 i = 0; i < stages; ++i) {
    mIndTexMtx[i].load(static_cast<u8>(i + 1));
  }
  for (u8 i = 0; i < stages; ++i) {
    mIndTexCoordScale[i].load(i);
  }
  for (u8 i = 0; i < stages; ++i) {
    mIndTexOrder[i].load(i);
  }
}

void J2DPEBlock::initialize() {
  mAlphaComp = J2DAlphaComp();
  mBlend = J2DBlend();
  mDither = 0;
}

void J2DPEBlock::setGX() const {
  GXSetAlphaCompare(static_cast<GXCompare>(mAlphaComp.getComp0()), mAlphaComp.mRef0,
                    static_cast<GXAlphaOp>(mAlphaComp.getOp()), static_cast<GXCompare>(mAlphaComp.getComp1()),
                    mAlphaComp.mRef1);
  // Values GX does not know (from a layout) take the default blend's.
  const J2DBlendInfo& b = mBlend.mInfo;
  const J2DBlendInfo& d = j2dDefaultBlendInfo;
  const auto factor = [](u8 v, u8 fallback) {
    return static_cast<GXBlendFactor>(v <= GX_BL_INVDSTALPHA ? v : fallback);
  };
  GXSetBlendMode(static_cast<GXBlendMode>(b.mType <= GX_BM_SUBTRACT ? b.mType : d.mType),
                 factor(b.mSrcFactor, d.mSrcFactor), factor(b.mDstFactor, d.mDstFactor),
                 static_cast<GXLogicOp>(b.mOp <= GX_LO_SET ? b.mOp : d.mOp));
  GXSetDither(mDither != 0 ? 1 : 0);
}
