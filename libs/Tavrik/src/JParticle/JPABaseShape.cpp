#include "JParticle/JPABaseShape.h"

#include "JKernel/JKRHeap.h"

namespace jpa_base_shape {

u8 clamp_channel(f32 value) {
  if (!(value > 0.0f)) {
    return 0;
  }
  if (value >= 255.0f) {
    return 255;
  }
  return static_cast<u8>(static_cast<s32>(value));
}

struct ColorKey {
  u16 frame;
  f32 c[4];
};

ColorKey read_key(const u8* keys, u32 index) {
  const u8* at = keys + index * JPABaseShape::kColorKeySize;
  return ColorKey{jpa_bytes::u16_at(at, 0), {static_cast<f32>(at[2]), static_cast<f32>(at[3]),
                                             static_cast<f32>(at[4]), static_cast<f32>(at[5])}};
}

}  // namespace jpa_base_shape

JPABaseShape::JPABaseShape(const u8* data, JKRHeap* heap) : mData(data) {
  const s16 length = getClrAnmMaxFrm();
  mClrAnmTblSize = (length >= 1 && length <= 32766) ? static_cast<u32>(length) + 1 : 1;
  if (isPrmAnm()) {
    mPrmClrAnmTbl = makeColorTable(getPrmClrKeyOffset(), getPrmClrAnmKeyNum(), heap);
    mValid = mValid && mPrmClrAnmTbl != nullptr;
  }
  if (isEnvAnm()) {
    mEnvClrAnmTbl = makeColorTable(getEnvClrKeyOffset(), getEnvClrAnmKeyNum(), heap);
    mValid = mValid && mEnvClrAnmTbl != nullptr;
  }
}

// The loader has checked that the keys lie inside the block and that there is at least one.
GXColor* JPABaseShape::makeColorTable(s16 keyOffset, u8 keyCount, JKRHeap* heap) const {
  using jpa_base_shape::ColorKey;
  auto* table = static_cast<GXColor*>(JKRHeap::alloc(mClrAnmTblSize * sizeof(GXColor), 4, heap));
  if (table == nullptr || keyCount == 0) {
    return table;
  }
  const u8* keys = mData + keyOffset;
  ColorKey current = jpa_base_shape::read_key(keys, 0);
  f32 running[4] = {current.c[0], current.c[1], current.c[2], current.c[3]};
  f32 step[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  u32 next = 0;
  for (u32 frame = 0; frame < mClrAnmTblSize; ++frame) {
    if (next < keyCount && frame == jpa_base_shape::read_key(keys, next).frame) {
      current = jpa_base_shape::read_key(keys, next);
      ++next;
      const bool last = next >= keyCount;
      const ColorKey following = last ? current : jpa_base_shape::read_key(keys, next);
      // Two keys on one frame give no slope rather than a division by zero.
      const f32 span = static_cast<f32>(following.frame) - static_cast<f32>(current.frame);
      for (u32 c = 0; c < 4; ++c) {
        running[c] = current.c[c];
        step[c] = (last || span == 0.0f) ? 0.0f : (following.c[c] - current.c[c]) / span;
      }
      table[frame] = GXColor{static_cast<u8>(current.c[0]), static_cast<u8>(current.c[1]),
                             static_cast<u8>(current.c[2]), static_cast<u8>(current.c[3])};
      continue;
    }
    for (u32 c = 0; c < 4; ++c) {
      running[c] += step[c];
    }
    table[frame] = GXColor{jpa_base_shape::clamp_channel(running[0]), jpa_base_shape::clamp_channel(running[1]),
                           jpa_base_shape::clamp_channel(running[2]), jpa_base_shape::clamp_channel(running[3])};
  }
  return table;
}

// The routines' bodies come with the particle appearance and drawing code; until then they change nothing.
void JPACalcClrIdxNormal(JPAEmitterWorkData*) {}
void JPACalcClrIdxNormal(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcClrIdxRepeat(JPAEmitterWorkData*) {}
void JPACalcClrIdxRepeat(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcClrIdxReverse(JPAEmitterWorkData*) {}
void JPACalcClrIdxReverse(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcClrIdxMerge(JPAEmitterWorkData*) {}
void JPACalcClrIdxMerge(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcClrIdxRandom(JPAEmitterWorkData*) {}
void JPACalcClrIdxRandom(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcPrm(JPAEmitterWorkData*) {}
void JPACalcPrm(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcEnv(JPAEmitterWorkData*) {}
void JPACalcEnv(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcColorCopy(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcTexIdxNormal(JPAEmitterWorkData*) {}
void JPACalcTexIdxNormal(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcTexIdxRepeat(JPAEmitterWorkData*) {}
void JPACalcTexIdxRepeat(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcTexIdxReverse(JPAEmitterWorkData*) {}
void JPACalcTexIdxReverse(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcTexIdxMerge(JPAEmitterWorkData*) {}
void JPACalcTexIdxMerge(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPACalcTexIdxRandom(JPAEmitterWorkData*) {}
void JPACalcTexIdxRandom(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPARegistPrm(JPAEmitterWorkData*) {}
void JPARegistEnv(JPAEmitterWorkData*) {}
void JPARegistPrmEnv(JPAEmitterWorkData*) {}
void JPARegistAlpha(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPARegistPrmAlpha(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPARegistPrmAlphaEnv(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPARegistAlphaEnv(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPARegistEnv(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPASetPointSize(JPAEmitterWorkData*) {}
void JPASetPointSize(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPASetLineWidth(JPAEmitterWorkData*) {}
void JPASetLineWidth(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPALoadPosMtxCam(JPAEmitterWorkData*) {}
void JPAGenTexCrdMtxIdt(JPAEmitterWorkData*) {}
void JPAGenTexCrdMtxPrj(JPAEmitterWorkData*) {}
void JPAGenTexCrdMtxAnm(JPAEmitterWorkData*) {}
void JPAGenCalcTexCrdMtxAnm(JPAEmitterWorkData*) {}
void JPALoadCalcTexCrdMtxAnm(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPALoadTex(JPAEmitterWorkData*) {}
void JPALoadTexAnm(JPAEmitterWorkData*) {}
void JPALoadTexAnm(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPALoadExTex(JPAEmitterWorkData*) {}
void JPADrawEmitterCallBackB(JPAEmitterWorkData*) {}
void JPADrawParticleCallBack(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawPoint(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawLine(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawBillboard(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawRotBillboard(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawDirection(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawRotDirection(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawRotation(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawDBillboard(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawYBillboard(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawRotYBillboard(JPAEmitterWorkData*, JPABaseParticle*) {}
void JPADrawStripe(JPAEmitterWorkData*) {}
void JPADrawStripeX(JPAEmitterWorkData*) {}
