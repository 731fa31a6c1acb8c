#include "d/d_drawlist.h"

#include <cstdlib>

#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRHeap.h"
#include "JMath/JMATrigonometric.h"
#include "JUtility/JUTVideo.h"
#include "JUtility/ResTIMG.h"
#include "d/d_com_inf_game.h"
#include "d/d_menu_collect.h"
#include "J2DGraph/J2DGrafContext.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_lib.h"
#include "narwick/os.h"
#include "vesk/game_clock/game_clock.hpp"

const GXColor g_whiteColor = {255, 255, 255, 255};

namespace d_drawlist {

// Resource type of texture images, "TIMG".
constexpr u32 kTextureType = 0x54494D47u;

struct BufferShape {
  u32 buckets;
  u32 sortMode;
};

constexpr BufferShape kBufferShapes[dDlst_list_c::kBufferCount] = {
    {1, J3DDrawBufSortMode_Non},   {1, J3DDrawBufSortMode_Non},   {1, J3DDrawBufSortMode_Non},
    {128, J3DDrawBufSortMode_Mat}, {1, J3DDrawBufSortMode_Non},   {1, J3DDrawBufSortMode_Non},
    {1, J3DDrawBufSortMode_Non},   {128, J3DDrawBufSortMode_Mat}, {256, J3DDrawBufSortMode_Z},
    {1, J3DDrawBufSortMode_Non},   {256, J3DDrawBufSortMode_Z},   {1, J3DDrawBufSortMode_Mat},
    {32, J3DDrawBufSortMode_Z},    {16, J3DDrawBufSortMode_Non},  {16, J3DDrawBufSortMode_Z},
    {32, J3DDrawBufSortMode_Mat},  {32, J3DDrawBufSortMode_Z},    {256, J3DDrawBufSortMode_Z},
    {1, J3DDrawBufSortMode_Non},   {4, J3DDrawBufSortMode_Mat},   {4, J3DDrawBufSortMode_Mat},
};

// Stands in the slot of a buffer whose buckets could not be allocated: without buckets it takes no
// entry and draws nothing.
J3DDrawBuffer& refusingBuffer() {
  static J3DDrawBuffer buffer;
  buffer.mpBuffer = nullptr;
  buffer.mBufSize = 0;
  return buffer;
}

// Bucket arrays live as long as the program: they come from the system heap alone, or from the C runtime
// before there is one.
bool allocBuckets(J3DDrawBuffer& buffer, u32 count, bool& fromRuntime) {
  const u32 bytes = static_cast<u32>(sizeof(J3DPacket*) * count);
  void* block = nullptr;
  if (JKRHeap* heap = JKRHeap::getSystemHeap()) {
    // A heap that runs out ends the program: ask only what its largest free block holds, with room to align.
    if (heap->getFreeSize() >= 0 && static_cast<u32>(heap->getFreeSize()) >= bytes + 32u) {
      block = heap->alloc(bytes, 32);
    }
  } else {
    block = std::aligned_alloc(32, (bytes + 31u) & ~31u);
    fromRuntime = block != nullptr;
  }
  if (block == nullptr) {
    return false;
  }
  buffer.mpBuffer = static_cast<J3DPacket**>(block);
  buffer.mBufSize = count;
  buffer.frameInit();
  buffer.mZRatio = (buffer.mZFar - buffer.mZNear) / static_cast<f32>(count);
  return true;
}

}  // namespace d_drawlist

u8 dDlst_list_c::mWipe;
f32 dDlst_list_c::mWipeRate;
f32 dDlst_list_c::mWipeSpeed;
GXColor dDlst_list_c::mWipeColor;
dDlst_2DT2_c dDlst_list_c::mWipeDlst;

dDlst_2DT2_c::dDlst_2DT2_c() {
  mImage = nullptr;
  mTexObj = GXTexObj{};
  mColor1 = {0, 0, 0, 0};
}

void dDlst_2DT2_c::init(ResTIMG* image, f32 x, f32 y, f32 width, f32 height, u8 constAlpha, u8 mirrorS, u8 mirrorT,
                        f32 scaleS, f32 scaleT) {
  mImage = image;
  if (image != nullptr) {
    mDoLib_setResTimgObj(image, &mTexObj, 0, nullptr);
  }
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
  mScaleS = scaleS;
  mScaleT = scaleT;
  mColor0 = {0, 0, 0, 255};
  // A texture that mirrors itself needs no split.
  mMirrorS = image != nullptr && image->wrapS == GX_MIRROR ? 0 : mirrorS;
  mMirrorT = image != nullptr && image->wrapT == GX_MIRROR ? 0 : mirrorT;
  mConstAlpha = constAlpha;
}

namespace d_drawlist {

// GX values the GX header leaves unnamed.
constexpr u32 kTgMtx2x4 = 1;
constexpr u32 kTgTex0 = 4;
constexpr u32 kIdentity = 60;
constexpr u32 kPtIdentity = 125;

// Texture coordinate spans of the wipe for a scale k: from the outer edge to the centre when mirrored, or
// centred on the texture when not.
f32 lowAt(f32 k) { return k != 0.0f ? 1.0f - 1.0f / k : 0.0f; }
f32 highAt(f32 k) { return k != 0.0f ? 1.0f : 0.0f; }
f32 centreLow(f32 k) { return k != 0.0f ? 0.5f - 0.5f / k : 0.0f; }
f32 centreHigh(f32 k) { return k != 0.0f ? 0.5f + 0.5f / k : 0.0f; }

void quad(f32 x0, f32 y0, f32 x1, f32 y1, f32 s0, f32 t0, f32 s1, f32 t1) {
  GXPosition2f32(x0, y0);
  GXTexCoord2f32(s0, t0);
  GXPosition2f32(x1, y0);
  GXTexCoord2f32(s1, t0);
  GXPosition2f32(x1, y1);
  GXTexCoord2f32(s1, t1);
  GXPosition2f32(x0, y1);
  GXTexCoord2f32(s0, t1);
}

}  // namespace d_drawlist

void dDlst_2DT2_c::draw() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetNumChans(0);
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(GX_TEXCOORD0, d_drawlist::kTgMtx2x4, d_drawlist::kTgTex0, d_drawlist::kIdentity, 0,
                    d_drawlist::kPtIdentity);
  GXLoadTexObj(&mTexObj, GX_TEXMAP0);
  GXSetNumTevStages(1);
  GXSetTevColor(GX_TEVREG0, mColor0);
  GXSetTevColor(GX_TEVREG1, mColor1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C1, GX_CC_C0, GX_CC_TEXC, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, 0, 0, 0, 1, GX_TEVPREV);
  if (mConstAlpha != 0) {
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  } else {
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_A1, GX_CA_A0, GX_CA_TEXA, GX_CA_ZERO);
  }
  GXSetTevAlphaOp(GX_TEVSTAGE0, 0, 0, 0, 1, GX_TEVPREV);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
  GXSetCullMode(GX_CULL_NONE);
  GXSetDither(1);
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, 0);
  GXSetCurrentMtx(0);
  GXSetClipMode(GX_CLIP_DISABLE);

  using namespace d_drawlist;
  const f32 mx = mX + mWidth * 0.5f;
  const f32 my = mY + mHeight * 0.5f;
  const f32 r = mX + mWidth;
  const f32 b = mY + mHeight;
  if (mMirrorS != 0 && mMirrorT != 0) {
    // Four quarters, each with the texture's (1, 1) corner at the centre.
    const f32 s0 = lowAt(mScaleS), s1 = highAt(mScaleS), t0 = lowAt(mScaleT), t1 = highAt(mScaleT);
    GXBegin(GX_QUADS, GX_VTXFMT0, 16);
    quad(mX, mY, mx, my, s0, t0, s1, t1);
    quad(mx, mY, r, my, s1, t0, s0, t1);
    quad(mx, my, r, b, s1, t1, s0, t0);
    quad(mX, my, mx, b, s0, t1, s1, t0);
    GXEnd();
  } else if (mMirrorS != 0) {
    const f32 s0 = lowAt(mScaleS), s1 = highAt(mScaleS);
    const f32 t0 = mScaleT == 0.0f ? 1.0f : centreLow(mScaleT);
    GXBegin(GX_QUADS, GX_VTXFMT0, 8);
    quad(mX, mY, mx, b, s0, t0, s1, 1.0f);
    quad(mx, mY, r, b, s1, t0, s0, 1.0f);
    GXEnd();
  } else if (mMirrorT != 0) {
    const f32 t0 = lowAt(mScaleT), t1 = highAt(mScaleT);
    const f32 s0 = mScaleS == 0.0f ? 1.0f : centreLow(mScaleS);
    const f32 s1 = mScaleS == 0.0f ? 1.0f : centreHigh(mScaleS);
    GXBegin(GX_QUADS, GX_VTXFMT0, 8);
    quad(mX, mY, r, my, s0, t0, s1, t1);
    quad(mX, my, r, b, s0, t1, s1, t0);
    GXEnd();
  } else {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    quad(mX, mY, r, b, centreLow(mScaleS), centreLow(mScaleT), centreHigh(mScaleS), centreHigh(mScaleT));
    GXEnd();
  }
  GXSetClipMode(GX_CLIP_ENABLE);
  if (J2DGrafContext* port = dComIfGp_getCurrentGrafPort()) {
    port->setup2D();
  }
}

void dDlst_effectLine_c::update(const cXyz& center, GXColor color, u16 countBase, u16 countRange, u16 widthBase,
                                u16 widthRange, f32 radiusBase, f32 radiusRange, f32 lengthBase, f32 lengthRange) {
  mCenter = center;
  mColor = color;
  mCountBase = countBase;
  mCountRange = countRange;
  mWidthBase = widthBase;
  mWidthRange = widthRange;
  mRadiusBase = radiusBase;
  mRadiusRange = radiusRange;
  mLengthBase = lengthBase;
  mLengthRange = lengthRange;
  dComIfGd_set2DOpa(this);
}

void dDlst_effectLine_c::draw() {
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 0, 0, 0, 0);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevColor(GX_TEVREG0, mColor);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
  // Add, no bias, scale 1, clamped: the stage passes colour register 0 through.
  GXSetTevColorOp(GX_TEVSTAGE0, 0, 0, 0, 1, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, 0, 0, 0, 1, GX_TEVPREV);
  GXSetZMode(0, GX_ALWAYS, 0);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetCullMode(GX_CULL_NONE);
  GXLoadPosMtxImm(j3dSys.getViewMtx(), 0);
  GXSetCurrentMtx(0);

  MtxP invView = dComIfGd_getInvViewMtx();
  const s32 count = static_cast<s32>(mRnd.getValue(mCountBase, mCountRange));
  for (s32 i = 0; i < count; ++i) {
    const u16 angle = static_cast<u16>(static_cast<s32>(mRnd.getFX(32767.0f)));
    const f32 sin = JMath::sincosTable_.sinShort(static_cast<s16>(angle));
    const f32 cos = JMath::sincosTable_.cosShort(static_cast<s16>(angle));
    const f32 radius = mRnd.getValue(mRadiusBase, mRadiusRange);
    Vec start = {mCenter.x + radius * sin, mCenter.y + radius * cos, mCenter.z};
    const f32 length = mRnd.getValue(mLengthBase, mLengthRange);
    Vec end = {start.x + length * sin, start.y + length * cos, start.z};
    C_MTXMultVec(invView, &start, &start);
    C_MTXMultVec(invView, &end, &end);
    GXSetLineWidth(static_cast<u8>(static_cast<s32>(mRnd.getValue(mWidthBase, mWidthRange))), 0);
    GXBegin(GX_LINES, GX_VTXFMT0, 2);
    GXPosition3f32(start.x, start.y, start.z);
    GXPosition3f32(end.x, end.y, end.z);
    GXEnd();
  }
}

void dDlst_window_c::setViewPort(f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ) {
  mViewPort[0] = x;
  mViewPort[1] = y;
  mViewPort[2] = width;
  mViewPort[3] = height;
  mViewPort[4] = nearZ;
  mViewPort[5] = farZ;
}

void dDlst_window_c::setScissor(f32 x, f32 y, f32 width, f32 height) {
  mScissor[0] = x;
  mScissor[1] = y;
  mScissor[2] = width;
  mScissor[3] = height;
}

bool dDlst_peekZ_c::newData(s16 x, s16 y, u32* dest) {
  if (static_cast<u16>(x) >= 608 || static_cast<u16>(y) >= 448 || mCount >= kCapacity) {
    return false;
  }
  mEntries[mCount++] = {static_cast<u16>(x), static_cast<u16>(y), dest};
  return true;
}

void dDlst_peekZ_c::peekData() {
  for (int i = 0; i < mCount; ++i) {
    GXPeekZ(mEntries[i].x, mEntries[i].y, mEntries[i].dest);
  }
  mCount = 0;
}

dDlst_list_c::dDlst_list_c() {
  for (J3DDrawBuffer*& slot : mDrawBuffers) {
    slot = &d_drawlist::refusingBuffer();
  }
  rewind2D();
}

// Heap blocks stay with their heap, which may be gone before the lists are (at exit).
dDlst_list_c::~dDlst_list_c() { releaseBuffers(); }

void dDlst_list_c::releaseBuffers() {
  J3DDrawBuffer* refusing = &d_drawlist::refusingBuffer();
  for (int i = 0; i < kBufferCount; ++i) {
    J3DDrawBuffer*& slot = mDrawBuffers[i];
    if (slot != refusing) {
      if (mRuntimeBuckets[i]) {
        std::free(slot->mpBuffer);
      }
      slot->mpBuffer = nullptr;
      delete slot;
    }
    slot = refusing;
    mRuntimeBuckets[i] = false;
  }
}

void dDlst_list_c::rewind2D() {
  mCopy2DCursor = mCopy2D;
  m2DOpaTopCursor = m2DOpaTop;
  m2DOpaCursor = m2DOpa;
  m2DXluCursor = m2DXlu;
  m2DListCount = 0;
}

void dDlst_list_c::init() {
  releaseBuffers();
  for (int i = 0; i < kBufferCount; ++i) {
    auto* buffer = new J3DDrawBuffer();
    if (!d_drawlist::allocBuckets(*buffer, d_drawlist::kBufferShapes[i].buckets, mRuntimeBuckets[i])) {
      OSReport_Error("draw list %d: no memory for %u buckets; it takes no entries\n", i,
                     d_drawlist::kBufferShapes[i].buckets);
      delete buffer;
      continue;
    }
    buffer->setSortMode(d_drawlist::kBufferShapes[i].sortMode);
    mDrawBuffers[i] = buffer;
  }
  setDrawList(kMainOpa, kMainXlu);
  rewind2D();
  mPeekZ.mCount = 0;
  mShadowControl.reset();
  mView = nullptr;
  mViewport = nullptr;
  mWindow = nullptr;
  mWipe = 0;
  mWipeRate = 0.0f;
}

void dDlst_list_c::reset() {
  dMenu_Collect3D_c::mViewOffsetY = -100.0f;
  for (J3DDrawBuffer* buffer : mDrawBuffers) {
    buffer->frameInit();
  }
  setDrawList(kMainOpa, kMainXlu);
  rewind2D();
  mShadowControl.reset();
}

void dDlst_list_c::setOpaDrawList(J3DDrawBuffer* buffer) { j3dSys.setDrawBuffer(buffer, 0); }
void dDlst_list_c::setXluDrawList(J3DDrawBuffer* buffer) { j3dSys.setDrawBuffer(buffer, 1); }

void dDlst_list_c::setDrawList(int opa, int xlu) {
  setOpaDrawList(mDrawBuffers[opa]);
  setXluDrawList(mDrawBuffers[xlu]);
}

bool dDlst_list_c::set(dDlst_base_c**& cursor, dDlst_base_c** end, dDlst_base_c* entry) {
  if (cursor >= end || !vesk::game_clock::is_sim_frame()) {
    return false;
  }
  *cursor++ = entry;
  ++m2DListCount;
  return true;
}

void dDlst_list_c::draw(dDlst_base_c** first, dDlst_base_c** last) {
  for (dDlst_base_c** it = first; it < last; ++it) {
    (*it)->draw();
  }
}

void dDlst_list_c::drawOpaDrawList(J3DDrawBuffer* buffer) {
  J3DShape::sOldVcdVatCmd = nullptr;
  j3dSys.mDrawMode = 3;
  buffer->draw();
}

void dDlst_list_c::drawXluDrawList(J3DDrawBuffer* buffer) {
  J3DShape::sOldVcdVatCmd = nullptr;
  j3dSys.mDrawMode = 4;
  buffer->draw();
}

int dDlst_list_c::entryZSortXluDrawList(J3DDrawBuffer* buffer, J3DPacket* packet, const Vec& position) {
  const u32 count = buffer->getBufSize();
  if (buffer->mpBuffer == nullptr || count == 0) {
    return 0;
  }
  MtxP view = j3dSys.getViewMtx();
  const f32 depth = -(view[2][0] * position.x + view[2][1] * position.y + view[2][2] * position.z + view[2][3]);
  const f32 step = 9999.0f / static_cast<f32>(count);
  u32 bucket;
  if (!(depth > 1.0f + step)) {
    bucket = count - 1;
  } else if (depth >= 10000.0f - step) {
    bucket = 0;
  } else {
    bucket = count - 1 - static_cast<u32>(depth / step);
  }
  return buffer->entryImm(packet, static_cast<u16>(bucket));
}

void dDlst_list_c::wipeIn(f32 speed, GXColor& color) {
  mWipe = 1;
  mWipeSpeed = speed;
  mWipeColor = color;
  mWipeRate = speed >= 0.0f ? 0.0f : 1.0f;
  auto* image = static_cast<ResTIMG*>(
      JKRArchive::getGlbResource(d_drawlist::kTextureType, "wipe_00.bti", dComIfGp_getMain2DArchive()));
  f32 width = 0.0f;
  f32 height = 0.0f;
  if (JUTVideo* video = JUTVideo::getManager()) {
    width = static_cast<f32>(video->getFbWidth());
    height = static_cast<f32>(video->getEfbHeight());
  }
  mWipeDlst.init(image, mDoGph_gInf_c::getMinXF(), mDoGph_gInf_c::getMinYF(), width, height, 0, 1, 1, 2.0f,
                 2.436f);
}

void dDlst_list_c::wipeIn(f32 speed) {
  GXColor black = {0, 0, 0, 255};
  wipeIn(-speed, black);
}

void dDlst_list_c::calcWipe() {
  if (mWipe != 1) {
    return;
  }
  mWipeRate += mWipeSpeed * vesk::game_clock::original_frames();
  if (mWipeRate < 0.0f) {
    mWipeRate = 0.0f;
  } else if (mWipeRate > 1.0f) {
    mWipeRate = 1.0f;
    mWipe = 0;
  }
  mWipeDlst.setScale(2.0f * mWipeRate, 2.0f * mWipeRate * 1.218f);
  g_dComIfG_gameInfo.drawlist.set2DXlu(&mWipeDlst);
}

void dDlst_shadowControl_c::reset() {
  for (real& shadow : mReal) {
    shadow.mState = 0;
    shadow.mModelCount = 0;
  }
  mRealNum = 0;
  mSimpleNum = 0;
}

u32 dDlst_shadowControl_c::setReal(u32, s8 kind, J3DModel* model, cXyz*, f32, f32 height, dKy_tevstr_c*) {
  const f32 strength = kind != 0 ? 1.0f - 0.003f * height : 1.0f;
  if (strength <= 0.0f || model == nullptr) {
    return 0;
  }
  for (real& shadow : mReal) {
    if (shadow.mState != 0) {
      continue;
    }
    if (++mRealID == 0) {
      mRealID = 1;
    }
    shadow.mState = 1;
    shadow.mID = mRealID;
    shadow.mModels[0] = model;
    shadow.mModelCount = 1;
    ++mRealNum;
    return shadow.mID;
  }
  return 0;
}

bool dDlst_shadowControl_c::addReal(u32 id, J3DModel* model) {
  if (id == 0 || model == nullptr) {
    return false;
  }
  for (real& shadow : mReal) {
    if (shadow.mState == 0 || shadow.mID != id) {
      continue;
    }
    if (shadow.mModelCount == 0 || shadow.mModelCount >= kRealModelMax) {
      return false;
    }
    shadow.mModels[shadow.mModelCount++] = model;
    return true;
  }
  return false;
}

const ResTIMG* dDlst_shadowControl_c::mSimpleTexImage = nullptr;

bool dDlst_shadowControl_c::setSimple(cXyz*, f32, f32, cXyz* groundNormal, s16, f32, GXTexObj*) {
  // The count is a signed byte: read it unsigned so that the 128th blob is still taken.
  if (groundNormal == nullptr || static_cast<u8>(mSimpleNum) >= kSimpleMax) {
    return false;
  }
  ++mSimpleNum;
  return true;
}
