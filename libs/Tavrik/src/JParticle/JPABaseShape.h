#pragma once
// The "BSP1" base shape block: how parent particles look, with the colour tables built at load.
#include "JParticle/JPAByteOrder.h"
#include "narwick/gx.h"
#include "narwick/types.h"

class JKRHeap;
struct JPAEmitterWorkData;
class JPABaseParticle;

// Colour frame index, colour lookup and texture frame: emitter forms (once per emitter step) and
// particle forms.
void JPACalcClrIdxNormal(JPAEmitterWorkData* work);
void JPACalcClrIdxNormal(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcClrIdxRepeat(JPAEmitterWorkData* work);
void JPACalcClrIdxRepeat(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcClrIdxReverse(JPAEmitterWorkData* work);
void JPACalcClrIdxReverse(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcClrIdxMerge(JPAEmitterWorkData* work);
void JPACalcClrIdxMerge(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcClrIdxRandom(JPAEmitterWorkData* work);
void JPACalcClrIdxRandom(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcPrm(JPAEmitterWorkData* work);
void JPACalcPrm(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcEnv(JPAEmitterWorkData* work);
void JPACalcEnv(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcColorCopy(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcTexIdxNormal(JPAEmitterWorkData* work);
void JPACalcTexIdxNormal(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcTexIdxRepeat(JPAEmitterWorkData* work);
void JPACalcTexIdxRepeat(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcTexIdxReverse(JPAEmitterWorkData* work);
void JPACalcTexIdxReverse(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcTexIdxMerge(JPAEmitterWorkData* work);
void JPACalcTexIdxMerge(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPACalcTexIdxRandom(JPAEmitterWorkData* work);
void JPACalcTexIdxRandom(JPAEmitterWorkData* work, JPABaseParticle* particle);

// Colour registration before drawing: emitter forms and particle forms.
void JPARegistPrm(JPAEmitterWorkData* work);
void JPARegistEnv(JPAEmitterWorkData* work);
void JPARegistPrmEnv(JPAEmitterWorkData* work);
void JPARegistAlpha(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPARegistPrmAlpha(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPARegistPrmAlphaEnv(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPARegistAlphaEnv(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPARegistEnv(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPASetPointSize(JPAEmitterWorkData* work);
void JPASetPointSize(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPASetLineWidth(JPAEmitterWorkData* work);
void JPASetLineWidth(JPAEmitterWorkData* work, JPABaseParticle* particle);

// Texture and matrix set-up of a draw pass.
void JPALoadPosMtxCam(JPAEmitterWorkData* work);
void JPAGenTexCrdMtxIdt(JPAEmitterWorkData* work);
void JPAGenTexCrdMtxPrj(JPAEmitterWorkData* work);
void JPAGenTexCrdMtxAnm(JPAEmitterWorkData* work);
void JPAGenCalcTexCrdMtxAnm(JPAEmitterWorkData* work);
void JPALoadCalcTexCrdMtxAnm(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPALoadTex(JPAEmitterWorkData* work);
void JPALoadTexAnm(JPAEmitterWorkData* work);
void JPALoadTexAnm(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPALoadExTex(JPAEmitterWorkData* work);

// Callbacks and shapes.
void JPADrawEmitterCallBackB(JPAEmitterWorkData* work);
void JPADrawParticleCallBack(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawPoint(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawLine(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawRotBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawDirection(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawRotDirection(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawRotation(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawDBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawYBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawRotYBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle);
void JPADrawStripe(JPAEmitterWorkData* work);
void JPADrawStripeX(JPAEmitterWorkData* work);

class JPABaseShape {
 public:
  static constexpr u32 kSize = 52;
  static constexpr u32 kTexCrdAnmSize = 40;
  static constexpr u32 kColorKeySize = 6;
  // Highest shape, texture animation and colour animation kinds that have routines.
  static constexpr u32 kMaxShape = 10;
  static constexpr u32 kMaxAnmKind = 4;

  // Builds the colour tables from the heap; isValid() is false when an allocation failed.
  JPABaseShape(const u8* data, JKRHeap* heap);

  bool isValid() const { return mValid; }
  // Blend, depth, alpha compare and the first stage's inputs of this shape.
  void setGX(JPAEmitterWorkData* work) const;
  const u8* getData() const { return mData; }
  u32 getFlag() const { return jpa_bytes::u32_at(mData, 8); }
  u32 getType() const { return getFlag() & 0xF; }
  u32 getDirType() const { return (getFlag() >> 4) & 7; }
  u32 getRotType() const { return (getFlag() >> 7) & 7; }
  u32 getBasePlaneType() const { return (getFlag() >> 10) & 1; }
  bool isGlblClrAnm() const { return (getFlag() & (1u << 12)) != 0; }
  bool isGlblTexAnm() const { return (getFlag() & (1u << 14)) != 0; }
  u32 getTevColorArg() const { return (getFlag() >> 15) & 7; }
  u32 getTevAlphaArg() const { return (getFlag() >> 18) & 1; }
  bool isPrjTex() const { return (getFlag() & (1u << 20)) != 0; }
  bool isDrawFwdAhead() const { return (getFlag() & (1u << 21)) != 0; }
  bool isDrawPrntAhead() const { return (getFlag() & (1u << 22)) != 0; }
  bool isClipOn() const { return (getFlag() & (1u << 23)) != 0; }
  bool isTexCrdAnm() const { return (getFlag() & (1u << 24)) != 0; }
  bool isTilingS() const { return (getFlag() & (1u << 25)) != 0; }
  bool isTilingT() const { return (getFlag() & (1u << 26)) != 0; }
  bool isNoDrawParent() const { return (getFlag() & (1u << 27)) != 0; }
  bool isNoDrawChild() const { return (getFlag() & (1u << 28)) != 0; }
  s16 getPrmClrKeyOffset() const { return jpa_bytes::s16_at(mData, 12); }
  s16 getEnvClrKeyOffset() const { return jpa_bytes::s16_at(mData, 14); }
  f32 getBaseSizeX() const { return jpa_bytes::f32_at(mData, 16); }
  f32 getBaseSizeY() const { return jpa_bytes::f32_at(mData, 20); }
  u16 getBlend() const { return jpa_bytes::u16_at(mData, 24); }
  u8 getAlphaCmp() const { return jpa_bytes::u8_at(mData, 26); }
  u8 getAlphaRef0() const { return jpa_bytes::u8_at(mData, 27); }
  u8 getAlphaRef1() const { return jpa_bytes::u8_at(mData, 28); }
  u8 getZMode() const { return jpa_bytes::u8_at(mData, 29); }
  u8 getTexFlag() const { return jpa_bytes::u8_at(mData, 30); }
  bool isEnableTexAnm() const { return (getTexFlag() & 1) != 0; }
  u32 getTexAnmType() const { return (getTexFlag() >> 2) & 7; }
  u8 getTexAnmKeyNum() const { return jpa_bytes::u8_at(mData, 31); }
  u8 getTexIdx() const { return jpa_bytes::u8_at(mData, 32); }
  u8 getClrFlag() const { return jpa_bytes::u8_at(mData, 33); }
  bool isPrmAnm() const { return (getClrFlag() & 0x02) != 0; }
  bool isEnvAnm() const { return (getClrFlag() & 0x08) != 0; }
  u32 getClrAnmType() const { return (getClrFlag() >> 4) & 7; }
  u8 getPrmClrAnmKeyNum() const { return jpa_bytes::u8_at(mData, 34); }
  u8 getEnvClrAnmKeyNum() const { return jpa_bytes::u8_at(mData, 35); }
  s16 getClrAnmMaxFrm() const { return jpa_bytes::s16_at(mData, 36); }
  GXColor getPrmClr() const { return GXColor{mData[38], mData[39], mData[40], mData[41]}; }
  GXColor getEnvClr() const { return GXColor{mData[42], mData[43], mData[44], mData[45]}; }
  u8 getAnmRndm() const { return jpa_bytes::u8_at(mData, 46); }
  u8 getClrLoopOfstMask() const { return jpa_bytes::u8_at(mData, 47); }
  u8 getTexLoopOfstMask() const { return jpa_bytes::u8_at(mData, 48); }
  // Offset of the texture animation frames from the block start.
  u32 getTexIdxAnmOffset() const { return isTexCrdAnm() ? kSize + kTexCrdAnmSize : kSize; }
  u8 getTexIdxAnmFrame(u32 index) const { return mData[getTexIdxAnmOffset() + index]; }
  f32 getTexCrdAnm(u32 index) const { return jpa_bytes::f32_at(mData, kSize + index * 4); }

  // One colour per frame of the colour animation, or none when that colour is not animated.
  const GXColor* getPrmClrAnmTbl() const { return mPrmClrAnmTbl; }
  const GXColor* getEnvClrAnmTbl() const { return mEnvClrAnmTbl; }
  u32 getClrAnmTblSize() const { return mClrAnmTblSize; }

 private:
  GXColor* makeColorTable(s16 keyOffset, u8 keyCount, JKRHeap* heap) const;

  const u8* mData;
  GXColor* mPrmClrAnmTbl = nullptr;
  GXColor* mEnvClrAnmTbl = nullptr;
  u32 mClrAnmTblSize = 0;
  bool mValid = true;
};
