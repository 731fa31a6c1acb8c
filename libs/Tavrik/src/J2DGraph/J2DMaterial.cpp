#include "J2DGraph/J2DMaterial.h"

#include <new>

#include "J2DGraph/J2DAnimation.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTPalette.h"
#include "JUtility/JUTTexture.h"
#include "JUtility/ResTIMG.h"

namespace j2d_material {

// A block from the current heap: plainly, or from its tail with 4-byte alignment.
void* alloc_block(size_t size, bool fromHead) {
  // Without a current heap (tools, tests) the plain form takes the system allocator quietly.
  const bool tail = !fromHead && JKRHeap::getCurrentHeap() != nullptr;
  void* block = tail ? operator new(size, JKR_HEAP_TOKEN, -4) : operator new(size, JKR_HEAP_TOKEN);
  // The heap operators return null once every allocator refused.
  asm("" : "+r"(block));
  return block;
}

template <typename T>
T* make_block(bool fromHead) {
  void* block = alloc_block(sizeof(T), fromHead);
  return block != nullptr ? new (block) T() : nullptr;
}

}  // namespace j2d_material

void J2DDeleteMatBlock(J2DTevBlock* block) { jkrDelete(block); }

JUTTexture* J2DTakeTexture(J2DTevBlock* tev, u32 slot) {
  JUTTexture* texture = tev != nullptr ? tev->getTexture(slot) : nullptr;
  if (texture == nullptr) {
    return nullptr;
  }
  if (tev->isTextureOwned(slot)) {
    tev->setUndeleteFlag(static_cast<u8>(~(1u << slot)));
    return texture;
  }
  if (texture->getTexInfo() == nullptr) {
    return nullptr;
  }
  return new (std::nothrow) JUTTexture(texture->getTexInfo(), texture->getTlutName());
}
void J2DDeleteMatBlock(J2DIndBlock* block) { jkrDelete(block); }

J2DMaterial::J2DMaterialAnmPointer::J2DMaterialAnmPointer()
    : mColorAnm(nullptr), mSRTAnm(nullptr), mPatternAnm(nullptr), mTevAnm(nullptr), mColorIds(0xFFFF) {
  for (u32 i = 0; i < 8; ++i) {
    mSRTIds[i] = 0xFFFF;
    mPatternIds[i] = 0xFFFF;
  }
  for (u32 i = 0; i < 4; ++i) {
    mTevCRegIds[i] = 0xFFFF;
    mTevKRegIds[i] = 0xFFFF;
  }
}

J2DMaterial::J2DMaterial()
    : mPane(nullptr),
      mMaterialMode(1),
      mIndex(0xFFFF),
      mVisible(1),
      mMaterialAlphaCalc(0),
      mTevBlock(nullptr),
      mIndBlock(nullptr),
      mAnmPointer(nullptr) {}

J2DMaterial::~J2DMaterial() {
  J2DDeleteMatBlock(mTevBlock);
  J2DDeleteMatBlock(mIndBlock);
  delete mAnmPointer;
}

J2DTevBlock* J2DMaterial::createTevBlock(int stages, bool fromHead) {
  if (stages <= 1) {
    return j2d_material::make_block<J2DTevBlock1>(fromHead);
  }
  if (stages == 2) {
    return j2d_material::make_block<J2DTevBlock2>(fromHead);
  }
  if (stages <= 4) {
    return j2d_material::make_block<J2DTevBlock4>(fromHead);
  }
  if (stages <= 8) {
    return j2d_material::make_block<J2DTevBlock8>(fromHead);
  }
  return j2d_material::make_block<J2DTevBlock16>(fromHead);
}

J2DIndBlock* J2DMaterial::createIndBlock(int full, bool fromHead) {
  if (full != 0) {
    return j2d_material::make_block<J2DIndBlockFull>(fromHead);
  }
  return j2d_material::make_block<J2DIndBlockNull>(fromHead);
}

void J2DMaterial::setGX() {
  if (mVisible != 1) {
    return;
  }
  mColorBlock.setGX();
  mTexGenBlock.setGX();
  if (mTevBlock != nullptr) {
    mTevBlock->setGX();
  }
  if (mIndBlock != nullptr) {
    mIndBlock->setGX();
  }
  mPEBlock.setGX();
}

void J2DMaterial::makeAnmPointer() {
  if (mAnmPointer == nullptr) {
    mAnmPointer = new (std::nothrow) J2DMaterialAnmPointer();
  }
}

void J2DMaterial::setAnimation(J2DAnmColor* anm) {
  if (anm == nullptr && mAnmPointer == nullptr) {
    return;
  }
  makeAnmPointer();
  if (mAnmPointer == nullptr) {
    return;
  }
  mAnmPointer->mColorAnm = anm;
  mAnmPointer->mColorIds = 0xFFFF;
  if (anm == nullptr) {
    return;
  }
  for (u16 i = 0; i < anm->getUpdateMaterialNum(); ++i) {
    if (anm->getUpdateMaterialID(i) == mIndex) {
      mAnmPointer->mColorIds = i;
      break;
    }
  }
}

void J2DMaterial::setAnimation(J2DAnmTextureSRTKey* anm) {
  if (anm == nullptr && mAnmPointer == nullptr) {
    return;
  }
  makeAnmPointer();
  if (mAnmPointer == nullptr) {
    return;
  }
  mAnmPointer->mSRTAnm = anm;
  for (u16& id : mAnmPointer->mSRTIds) {
    id = 0xFFFF;
  }
  if (anm == nullptr) {
    return;
  }
  for (u16 i = 0; i < anm->getUpdateMaterialNum(); ++i) {
    const u8 slot = anm->getUpdateTexMtxID(i);
    if (anm->getUpdateMaterialID(i) == mIndex && slot < 8) {
      mAnmPointer->mSRTIds[slot] = i;
    }
  }
}

void J2DMaterial::setAnimation(J2DAnmTexPattern* anm) {
  if (anm == nullptr && mAnmPointer == nullptr) {
    return;
  }
  makeAnmPointer();
  if (mAnmPointer == nullptr) {
    return;
  }
  mAnmPointer->mPatternAnm = anm;
  for (u16& id : mAnmPointer->mPatternIds) {
    id = 0xFFFF;
  }
  if (anm == nullptr) {
    return;
  }
  for (u16 i = 0; i < anm->getUpdateMaterialNum(); ++i) {
    const u8 slot = anm->getUpdateTexSlot(i);
    if (anm->getUpdateMaterialID(i) == mIndex && slot < 8) {
      mAnmPointer->mPatternIds[slot] = i;
    }
  }
}

void J2DMaterial::setAnimation(J2DAnmTevRegKey* anm) {
  if (anm == nullptr && mAnmPointer == nullptr) {
    return;
  }
  makeAnmPointer();
  if (mAnmPointer == nullptr) {
    return;
  }
  mAnmPointer->mTevAnm = anm;
  for (u32 i = 0; i < 4; ++i) {
    mAnmPointer->mTevCRegIds[i] = 0xFFFF;
    mAnmPointer->mTevKRegIds[i] = 0xFFFF;
  }
  if (anm == nullptr) {
    return;
  }
  for (u16 i = 0; i < anm->getCRegUpdateMaterialNum(); ++i) {
    const u8 reg = anm->getCRegNo(i);
    if (anm->getCRegUpdateMaterialID(i) == mIndex && reg < 4) {
      mAnmPointer->mTevCRegIds[reg] = i;
    }
  }
  for (u16 i = 0; i < anm->getKRegUpdateMaterialNum(); ++i) {
    const u8 reg = anm->getKRegNo(i);
    if (anm->getKRegUpdateMaterialID(i) == mIndex && reg < 4) {
      mAnmPointer->mTevKRegIds[reg] = i;
    }
  }
}

void J2DMaterial::animation() {
  if (mAnmPointer == nullptr) {
    return;
  }
  J2DMaterialAnmPointer& p = *mAnmPointer;
  if (p.mColorAnm != nullptr && p.mColorIds != 0xFFFF) {
    GXColor color = *mColorBlock.getMatColor(0);
    p.mColorAnm->getColor(p.mColorIds, &color);
    mColorBlock.setMatColor(0, color);
  }
  for (u32 slot = 0; slot < 8 && p.mSRTAnm != nullptr; ++slot) {
    if (p.mSRTIds[slot] == 0xFFFF) {
      continue;
    }
    J3DTextureSRTInfo srt{};
    p.mSRTAnm->calcTransform(p.mSRTAnm->getFrame(), p.mSRTIds[slot], &srt);
    J2DTexMtx mtx;
    mtx.mInfo = j2dDefaultTexMtxInfo;
    mTexGenBlock.getTexMtx(slot, mtx);
    mtx.mInfo.mScaleS = srt.mScaleX;
    mtx.mInfo.mScaleT = srt.mScaleY;
    mtx.mInfo.mRotation = static_cast<f32>(static_cast<u16>(srt.mRotation)) * 360.0f / 65535.0f;
    mtx.mInfo.mTransS = srt.mTranslationX;
    mtx.mInfo.mTransT = srt.mTranslationY;
    mTexGenBlock.setTexMtx(slot, mtx);
    mTexGenBlock.getTexCoord(slot)->setTexGenMtx(static_cast<u8>(30 + 3 * slot));
  }
  if (mTevBlock == nullptr) {
    return;
  }
  for (u32 slot = 0; slot < 8 && p.mPatternAnm != nullptr; ++slot) {
    JUTTexture* texture = mTevBlock->getTexture(slot);
    if (p.mPatternIds[slot] == 0xFFFF || texture == nullptr) {
      continue;
    }
    u16 texNo = mTevBlock->getTexNo(slot);
    p.mPatternAnm->getTexNo(p.mPatternIds[slot], &texNo);
    mTevBlock->setTexNo(slot, texNo);
    const ResTIMG* image = p.mPatternAnm->getResTIMG(p.mPatternIds[slot]);
    if (image == nullptr || image == texture->getTexInfo()) {
      continue;
    }
    JUTPalette* palette = p.mPatternAnm->getPalette(p.mPatternIds[slot]);
    if (palette != nullptr) {
      const u32 tlut = palette->getNumColors() > 256 ? ((slot & 3) | 0x10) : slot;
      texture->storeTIMG(image, palette, static_cast<GXTlut>(tlut));
    } else {
      texture->storeTIMG(image, nullptr, GX_TLUT0);
    }
  }
  for (u32 reg = 0; reg < 4 && p.mTevAnm != nullptr; ++reg) {
    if (p.mTevCRegIds[reg] == 0xFFFF) {
      continue;
    }
    const J2DGXColorS10& now = *mTevBlock->getTevColor(reg);
    GXColorS10 color{now.r, now.g, now.b, now.a};
    p.mTevAnm->getTevColorReg(p.mTevCRegIds[reg], &color);
    mTevBlock->setTevColor(reg, J2DGXColorS10{color.r, color.g, color.b, color.a});
  }
  for (u32 reg = 0; reg < 4 && p.mTevAnm != nullptr; ++reg) {
    if (p.mTevKRegIds[reg] == 0xFFFF) {
      continue;
    }
    GXColor color = *mTevBlock->getTevKColor(reg);
    p.mTevAnm->getTevKonstReg(p.mTevKRegIds[reg], &color);
    mTevBlock->setTevKColor(reg, color);
  }
}
