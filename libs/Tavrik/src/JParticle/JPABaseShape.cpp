#include "JParticle/JPABaseShape.h"

#include "JKernel/JKRHeap.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAParticle.h"
#include "JParticle/JPAResource.h"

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

namespace jpa_appearance {

// The texture-coordinate offset of a whole texel for points and lines (the GX header names no offsets).
constexpr u32 kTexOffsetOne = 5;

// The last index of the colour tables (0 for a one-entry table).
u32 last_color(const JPABaseShape* bsp) { return bsp->getClrAnmTblSize() - 1; }

u32 particle_age(const JPABaseParticle* particle) {
  return particle->mAge > 0 ? static_cast<u32>(particle->mAge) : 0u;
}

// Back and forth over 0..last; a one-entry range stays at 0.
u32 ping_pong(u32 u, u32 last) {
  if (last == 0) {
    return 0;
  }
  return (u / last) % 2 == 0 ? u % last : last - u % last;
}

u32 ratio_steps(f32 count, f32 ratio) {
  const f32 v = count * ratio;
  return v > 0.0f && v < 4294967296.0f ? static_cast<u32>(v) : 0u;
}

void set_color_index(JPAEmitterWorkData* work, u32 index) {
  work->mClrKeyFrame = static_cast<u16>(index);
}

u8 texture_frame(const JPABaseShape* bsp, u32 index) {
  const u32 n = bsp->getTexAnmKeyNum();
  return n == 0 ? bsp->getTexIdx() : bsp->getTexIdxAnmFrame(index < n ? index : n - 1);
}

u8 times(u8 multiplier, u8 channel) { return static_cast<u8>(((multiplier + 1u) * channel) >> 8); }

GXColor with_global(const GXColor& c, const GXColor& g) {
  return GXColor{times(g.r, c.r), times(g.g, c.g), times(g.b, c.b), times(g.a, c.a)};
}

// Environment colours keep their own alpha.
GXColor env_with_global(const GXColor& c, const GXColor& h) {
  return GXColor{times(h.r, c.r), times(h.g, c.g), times(h.b, c.b), c.a};
}

GXColor emitter_prm(const JPABaseEmitter* emitter) { return with_global(emitter->mPrmClr, emitter->mGlobalPrmClr); }
GXColor emitter_env(const JPABaseEmitter* emitter) {
  return env_with_global(emitter->mEnvClr, emitter->mGlobalEnvClr);
}

GXColor with_particle_alpha(GXColor c, const JPABaseParticle* particle) {
  c.a = static_cast<u8>(((particle->mPrmColorAlphaAnm + 1u) * c.a) >> 8);
  return c;
}

JPADrawContext* batched(JPAEmitterWorkData* work) {
  JPADrawContext* ctx = work->mpDrawCtx;
  return ctx != nullptr && ctx->mMode == JPADrawContext::kBatched ? ctx : nullptr;
}

// Register 0 and register 1, or the batch's vertex colours.
void regist(JPAEmitterWorkData* work, const GXColor* prm, const GXColor* env) {
  if (JPADrawContext* ctx = batched(work)) {
    if (prm != nullptr) {
      ctx->mClr0 = *prm;
    }
    if (env != nullptr) {
      ctx->mClr1 = *env;
    }
    return;
  }
  if (prm != nullptr) {
    GXSetTevColor(GX_TEVREG0, *prm);
  }
  if (env != nullptr) {
    GXSetTevColor(GX_TEVREG1, *env);
  }
}

// Alpha routines of a batch also carry the emitter's environment colour when it has a second colour.
void regist_alpha(JPAEmitterWorkData* work, const GXColor& prm, const GXColor* env) {
  JPADrawContext* ctx = batched(work);
  GXColor emitterEnv;
  if (env == nullptr && ctx != nullptr && ctx->mClr1On) {
    emitterEnv = emitter_env(work->mpEmtr);
    env = &emitterEnv;
  }
  regist(work, &prm, env);
}

u8 size_of(f32 size) {
  if (!(size > 0.0f)) {
    return 0;
  }
  return size < 255.0f ? static_cast<u8>(size) : 255;
}

}  // namespace jpa_appearance

void JPACalcClrIdxNormal(JPAEmitterWorkData* work) {
  const u32 last = jpa_appearance::last_color(work->mpRes->getBsp());
  const u32 t = work->mpEmtr->mTick;
  jpa_appearance::set_color_index(work, t < last ? t : last);
}

void JPACalcClrIdxNormal(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const u32 last = jpa_appearance::last_color(work->mpRes->getBsp());
  const u32 a = jpa_appearance::particle_age(particle);
  jpa_appearance::set_color_index(work, a < last ? a : last);
}

void JPACalcClrIdxRepeat(JPAEmitterWorkData* work) {
  const u32 last = jpa_appearance::last_color(work->mpRes->getBsp());
  jpa_appearance::set_color_index(work, work->mpEmtr->mTick % (last + 1));
}

void JPACalcClrIdxRepeat(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 last = jpa_appearance::last_color(bsp);
  const u32 offset = bsp->getClrLoopOfstMask() & particle->mAnmRandom;
  jpa_appearance::set_color_index(work, (jpa_appearance::particle_age(particle) + offset) % (last + 1));
}

void JPACalcClrIdxReverse(JPAEmitterWorkData* work) {
  const u32 last = jpa_appearance::last_color(work->mpRes->getBsp());
  jpa_appearance::set_color_index(work, jpa_appearance::ping_pong(work->mpEmtr->mTick, last));
}

void JPACalcClrIdxReverse(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 offset = bsp->getClrLoopOfstMask() & particle->mAnmRandom;
  jpa_appearance::set_color_index(
      work, jpa_appearance::ping_pong(jpa_appearance::particle_age(particle) + offset, jpa_appearance::last_color(bsp)));
}

void JPACalcClrIdxMerge(JPAEmitterWorkData* work) { jpa_appearance::set_color_index(work, 0); }

void JPACalcClrIdxMerge(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 count = jpa_appearance::last_color(bsp) + 1;
  const u32 offset = bsp->getClrLoopOfstMask() & particle->mAnmRandom;
  jpa_appearance::set_color_index(
      work, (jpa_appearance::ratio_steps(static_cast<f32>(count), particle->mTime) + offset) % count);
}

void JPACalcClrIdxRandom(JPAEmitterWorkData* work) { jpa_appearance::set_color_index(work, 0); }

void JPACalcClrIdxRandom(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 offset = bsp->getClrLoopOfstMask() & particle->mAnmRandom;
  jpa_appearance::set_color_index(work, offset % (jpa_appearance::last_color(bsp) + 1));
}

void JPACalcPrm(JPAEmitterWorkData* work) {
  if (const GXColor* table = work->mpRes->getBsp()->getPrmClrAnmTbl()) {
    work->mpEmtr->mPrmClr = table[work->mClrKeyFrame];
  }
}

void JPACalcPrm(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (const GXColor* table = work->mpRes->getBsp()->getPrmClrAnmTbl()) {
    particle->mPrmClr = table[work->mClrKeyFrame];
  }
}

void JPACalcEnv(JPAEmitterWorkData* work) {
  if (const GXColor* table = work->mpRes->getBsp()->getEnvClrAnmTbl()) {
    work->mpEmtr->mEnvClr = table[work->mClrKeyFrame];
  }
}

void JPACalcEnv(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (const GXColor* table = work->mpRes->getBsp()->getEnvClrAnmTbl()) {
    particle->mEnvClr = table[work->mClrKeyFrame];
  }
}

void JPACalcColorCopy(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  particle->mPrmClr = work->mpEmtr->mPrmClr;
  particle->mEnvClr = work->mpEmtr->mEnvClr;
}

void JPACalcTexIdxNormal(JPAEmitterWorkData* work) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  work->mpEmtr->mTexAnmIdx = jpa_appearance::texture_frame(bsp, work->mpEmtr->mTick);
}

void JPACalcTexIdxNormal(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  particle->mTexAnmIdx = jpa_appearance::texture_frame(bsp, jpa_appearance::particle_age(particle));
}

void JPACalcTexIdxRepeat(JPAEmitterWorkData* work) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 n = bsp->getTexAnmKeyNum();
  work->mpEmtr->mTexAnmIdx = jpa_appearance::texture_frame(bsp, n != 0 ? work->mpEmtr->mTick % n : 0);
}

void JPACalcTexIdxRepeat(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 n = bsp->getTexAnmKeyNum();
  const u32 u = (bsp->getTexLoopOfstMask() & particle->mAnmRandom) + jpa_appearance::particle_age(particle);
  particle->mTexAnmIdx = jpa_appearance::texture_frame(bsp, n != 0 ? u % n : 0);
}

void JPACalcTexIdxReverse(JPAEmitterWorkData* work) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 n = bsp->getTexAnmKeyNum();
  work->mpEmtr->mTexAnmIdx =
      jpa_appearance::texture_frame(bsp, jpa_appearance::ping_pong(work->mpEmtr->mTick, n != 0 ? n - 1 : 0));
}

void JPACalcTexIdxReverse(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 n = bsp->getTexAnmKeyNum();
  const u32 u = (bsp->getTexLoopOfstMask() & particle->mAnmRandom) + jpa_appearance::particle_age(particle);
  particle->mTexAnmIdx = jpa_appearance::texture_frame(bsp, jpa_appearance::ping_pong(u, n != 0 ? n - 1 : 0));
}

void JPACalcTexIdxMerge(JPAEmitterWorkData* work) { work->mpEmtr->mTexAnmIdx = work->mpRes->getBsp()->getTexIdx(); }

void JPACalcTexIdxMerge(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 n = bsp->getTexAnmKeyNum();
  const u32 u = jpa_appearance::ratio_steps(static_cast<f32>(n), particle->mTime) +
                (bsp->getTexLoopOfstMask() & particle->mAnmRandom);
  particle->mTexAnmIdx = jpa_appearance::texture_frame(bsp, n != 0 ? u % n : 0);
}

void JPACalcTexIdxRandom(JPAEmitterWorkData* work) {
  work->mpEmtr->mTexAnmIdx = work->mpRes->getBsp()->getTexIdx();
}

void JPACalcTexIdxRandom(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  const u32 n = bsp->getTexAnmKeyNum();
  const u32 u = bsp->getTexLoopOfstMask() & particle->mAnmRandom;
  particle->mTexAnmIdx = jpa_appearance::texture_frame(bsp, n != 0 ? u % n : 0);
}

void JPARegistPrm(JPAEmitterWorkData* work) {
  const GXColor prm = jpa_appearance::emitter_prm(work->mpEmtr);
  GXSetTevColor(GX_TEVREG0, prm);
}

void JPARegistEnv(JPAEmitterWorkData* work) {
  const GXColor env = jpa_appearance::emitter_env(work->mpEmtr);
  GXSetTevColor(GX_TEVREG1, env);
}

void JPARegistPrmEnv(JPAEmitterWorkData* work) {
  JPARegistPrm(work);
  JPARegistEnv(work);
}

void JPARegistAlpha(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const GXColor prm = jpa_appearance::with_particle_alpha(jpa_appearance::emitter_prm(work->mpEmtr), particle);
  jpa_appearance::regist_alpha(work, prm, nullptr);
}

void JPARegistPrmAlpha(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const GXColor prm = jpa_appearance::with_particle_alpha(
      jpa_appearance::with_global(particle->mPrmClr, work->mpEmtr->mGlobalPrmClr), particle);
  jpa_appearance::regist_alpha(work, prm, nullptr);
}

void JPARegistPrmAlphaEnv(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const GXColor prm = jpa_appearance::with_particle_alpha(
      jpa_appearance::with_global(particle->mPrmClr, work->mpEmtr->mGlobalPrmClr), particle);
  const GXColor env = jpa_appearance::env_with_global(particle->mEnvClr, work->mpEmtr->mGlobalEnvClr);
  jpa_appearance::regist(work, &prm, &env);
}

void JPARegistAlphaEnv(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const GXColor prm = jpa_appearance::with_particle_alpha(jpa_appearance::emitter_prm(work->mpEmtr), particle);
  const GXColor env = jpa_appearance::env_with_global(particle->mEnvClr, work->mpEmtr->mGlobalEnvClr);
  jpa_appearance::regist(work, &prm, &env);
}

void JPARegistEnv(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  const GXColor env = jpa_appearance::env_with_global(particle->mEnvClr, work->mpEmtr->mGlobalEnvClr);
  if (jpa_appearance::batched(work) != nullptr) {
    // A batch's vertices carry both colours: the emitter's primary goes first.
    const GXColor prm = jpa_appearance::emitter_prm(work->mpEmtr);
    jpa_appearance::regist(work, &prm, &env);
    return;
  }
  jpa_appearance::regist(work, nullptr, &env);
}

void JPASetPointSize(JPAEmitterWorkData* work) {
  GXSetPointSize(jpa_appearance::size_of(work->mGlobalPtclSclX * 25.0f), jpa_appearance::kTexOffsetOne);
}

void JPASetPointSize(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  GXSetPointSize(jpa_appearance::size_of(work->mGlobalPtclSclX * 25.0f * particle->mScaleX), jpa_appearance::kTexOffsetOne);
}

void JPASetLineWidth(JPAEmitterWorkData* work) {
  GXSetLineWidth(jpa_appearance::size_of(work->mGlobalPtclSclX * 25.0f), jpa_appearance::kTexOffsetOne);
}

void JPASetLineWidth(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  GXSetLineWidth(jpa_appearance::size_of(work->mGlobalPtclSclX * 25.0f * particle->mScaleX), jpa_appearance::kTexOffsetOne);
}
