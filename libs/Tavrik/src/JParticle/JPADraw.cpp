#include "JParticle/JPADraw.h"

#include <algorithm>
#include <cmath>

#include "JMath/JMATrigonometric.h"
#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAChildShape.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAEmitterManager.h"
#include "JParticle/JPAExTexShape.h"
#include "JParticle/JPAExtraShape.h"
#include "JParticle/JPAFrameInterp.h"
#include "JParticle/JPAMath.h"
#include "JParticle/JPAParticle.h"
#include "JParticle/JPAResource.h"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"
#include "narwick/sdk_stubs.h"

alignas(32) const s8 jpa_pos[27 * 4 * 3] = {
    0, 0, 0, 50, 0, 0, 50, -50, 0, 0, -50, 0,
    -25, 0, 0, 25, 0, 0, 25, -50, 0, -25, -50, 0,
    -50, 0, 0, 0, 0, 0, 0, -50, 0, -50, -50, 0,
    0, 25, 0, 50, 25, 0, 50, -25, 0, 0, -25, 0,
    -25, 25, 0, 25, 25, 0, 25, -25, 0, -25, -25, 0,
    -50, 25, 0, 0, 25, 0, 0, -25, 0, -50, -25, 0,
    0, 50, 0, 50, 50, 0, 50, 0, 0, 0, 0, 0,
    -25, 50, 0, 25, 50, 0, 25, 0, 0, -25, 0, 0,
    -50, 50, 0, 0, 50, 0, 0, 0, 0, -50, 0, 0,
    0, 0, 0, 50, 0, 0, 50, 0, 50, 0, 0, 50,
    -25, 0, 0, 25, 0, 0, 25, 0, 50, -25, 0, 50,
    -50, 0, 0, 0, 0, 0, 0, 0, 50, -50, 0, 50,
    0, 0, -25, 50, 0, -25, 50, 0, 25, 0, 0, 25,
    -25, 0, -25, 25, 0, -25, 25, 0, 25, -25, 0, 25,
    -50, 0, -25, 0, 0, -25, 0, 0, 25, -50, 0, 25,
    0, 0, -50, 50, 0, -50, 50, 0, 0, 0, 0, 0,
    -25, 0, -50, 25, 0, -50, 25, 0, 0, -25, 0, 0,
    -50, 0, -50, 0, 0, -50, 0, 0, 0, -50, 0, 0,
    0, 0, 0, 0, 0, 50, 0, -50, 50, 0, -50, 0,
    0, 0, -25, 0, 0, 25, 0, -50, 25, 0, -50, -25,
    0, 0, -50, 0, 0, 0, 0, -50, 0, 0, -50, -50,
    0, 25, 0, 0, 25, 50, 0, -25, 50, 0, -25, 0,
    0, 25, -25, 0, 25, 25, 0, -25, 25, 0, -25, -25,
    0, 25, -50, 0, 25, 0, 0, -25, 0, 0, -25, -50,
    0, 50, 0, 0, 50, 50, 0, 0, 50, 0, 0, 0,
    0, 50, -25, 0, 50, 25, 0, 0, 25, 0, 0, -25,
    0, 50, -50, 0, 50, 0, 0, 0, 0, 0, 0, -50,
};

alignas(32) const s8 jpa_crd[4 * 4 * 2] = {
    0, 0, 1, 0, 1, 1, 0, 1,  //
    0, 0, 2, 0, 2, 1, 0, 1,  //
    0, 0, 1, 0, 1, 2, 0, 2,  //
    0, 0, 2, 0, 2, 2, 0, 2,
};

alignas(32) const u8 jpa_dl[32] = {
    0x80, 0x00, 0x04, 0, 0, 1, 1, 2, 2, 3, 3,
};

alignas(32) const u8 jpa_dl_x[32] = {
    0x80, 0x00, 0x08, 0, 0, 1, 1, 2, 2, 3, 3, 72, 0, 73, 1, 74, 2, 75, 3,
};

namespace jpa_draw {

// GX values the GX header leaves unnamed.
constexpr u32 kTgMtx3x4 = 0;
constexpr u32 kTgMtx2x4 = 1;
constexpr u32 kTgPos = 0;
constexpr u32 kTgTex0 = 4;
constexpr u32 kTexMtx0 = 30;
constexpr u32 kIdentity = 60;
constexpr u32 kPtIdentity = 125;
constexpr u32 kPnMtx0 = 0;
constexpr u32 kMtx3x4 = 0;
constexpr u32 kMtx2x4 = 1;
constexpr u32 kTevAdd = 0;
constexpr u32 kTevBiasZero = 0;
constexpr u32 kTevScale1 = 0;
constexpr u32 kSrcReg = 0;
constexpr u32 kSrcVtx = 1;
constexpr u32 kDiffNone = 0;
constexpr u32 kAttnNone = 2;
// GXSetMisc token of the clipping mode of the next primitives.
constexpr u32 kMiscClip = 1;

constexpr GXBlendMode kBlendModes[4] = {GX_BM_NONE, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_NONE};
constexpr GXBlendFactor kBlendFactors[10] = {GX_BL_ZERO,      GX_BL_ONE,         GX_BL_SRCCLR,   GX_BL_INVSRCCLR,
                                             GX_BL_DSTCLR,    GX_BL_INVDSTCLR,   GX_BL_SRCALPHA, GX_BL_INVSRCALPHA,
                                             GX_BL_DSTALPHA,  GX_BL_INVDSTALPHA};
constexpr GXLogicOp kLogicOps[16] = {GX_LO_CLEAR, GX_LO_SET,  GX_LO_COPY,  GX_LO_INVCOPY, GX_LO_NOOP,   GX_LO_INV,
                                     GX_LO_AND,   GX_LO_NAND, GX_LO_OR,    GX_LO_NOR,     GX_LO_XOR,    GX_LO_EQUIV,
                                     GX_LO_REVAND, GX_LO_INVAND, GX_LO_REVOR, GX_LO_INVOR};
constexpr GXCompare kCompares[8] = {GX_NEVER, GX_LESS, GX_LEQUAL, GX_EQUAL, GX_NEQUAL, GX_GEQUAL, GX_GREATER, GX_ALWAYS};
constexpr GXAlphaOp kAlphaOps[4] = {GX_AOP_AND, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR};
constexpr GXTevColorArg kColorInputs[6][4] = {
    {GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_ZERO}, {GX_CC_ZERO, GX_CC_C0, GX_CC_TEXC, GX_CC_ZERO},
    {GX_CC_C0, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO},   {GX_CC_C1, GX_CC_C0, GX_CC_TEXC, GX_CC_ZERO},
    {GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_C1},    {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0},
};
constexpr GXTevAlphaArg kAlphaInputs[2][4] = {
    {GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO},
    {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0},
};

// Quad planes of the plane scaler.
constexpr u32 kPlaneXY = 0;
constexpr u32 kPlaneXZ = 1;
constexpr u32 kPlaneX = 2;

// Table reads by a field of the data: an index past a table takes its first entry.
template <typename T, size_t N>
T pick(const T (&table)[N], u32 index) {
  return index < N ? table[index] : table[0];
}

f32 sin_of(u16 angle) { return JMath::sincosTable_.sinShort(static_cast<s16>(angle)); }
f32 cos_of(u16 angle) { return JMath::sincosTable_.cosShort(static_cast<s16>(angle)); }

void set_standard_op(GXTevStageID stage) {
  GXSetTevColorOp(stage, kTevAdd, kTevBiasZero, kTevScale1, 1, GX_TEVPREV);
  GXSetTevAlphaOp(stage, kTevAdd, kTevBiasZero, kTevScale1, 1, GX_TEVPREV);
}

void indexed_quads() {
  GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX8);
}

void direct_vertices() {
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
}

// Rows of a 3 x 3 rotation in the left of a 3 x 4 matrix, with the translation.
void set_rows(Mtx m, const f32 r[3][3], const Vec& t) {
  for (u32 i = 0; i < 3; ++i) {
    m[i][0] = r[i][0];
    m[i][1] = r[i][1];
    m[i][2] = r[i][2];
  }
  m[0][3] = t.x;
  m[1][3] = t.y;
  m[2][3] = t.z;
}

// The rotation of the rotation-axis code with (s, c).
void rotation_of(u32 type, f32 s, f32 c, f32 out[3][3]) {
  switch (type) {
    case 1: {
      const f32 r[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
      std::copy(&r[0][0], &r[0][0] + 9, &out[0][0]);
      return;
    }
    case 2: {
      const f32 r[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
      std::copy(&r[0][0], &r[0][0] + 9, &out[0][0]);
      return;
    }
    case 3: {
      const f32 k = (1.0f - c) / 3.0f;
      const f32 q = s * 0.57735f;
      const f32 r[3][3] = {{k + c, k - q, k + q}, {k + q, k + c, k - q}, {k - q, k + q, k + c}};
      std::copy(&r[0][0], &r[0][0] + 9, &out[0][0]);
      return;
    }
    default: {
      const f32 r[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
      std::copy(&r[0][0], &r[0][0] + 9, &out[0][0]);
      return;
    }
  }
}

// Scales the columns of a matrix by the plane scaler.
void scale_plane(u32 plane, f32 sx, f32 sy, Mtx m) {
  f32 s[3] = {sx, sy, 1.0f};
  if (plane == kPlaneXZ) {
    s[1] = 1.0f;
    s[2] = sy;
  } else if (plane == kPlaneX) {
    s[2] = sx;
  }
  for (u32 r = 0; r < 3; ++r) {
    for (u32 c = 0; c < 3; ++c) {
      m[r][c] *= s[c];
    }
  }
}

// The direction a direction shape points along.
Vec direction_of(JPAEmitterWorkData* work, const JPABaseParticle* particle) {
  JPABaseEmitter* emitter = work->mpEmtr;
  switch (work->mDirType) {
    case 1: return particle->mLocalPosition;
    case 2: return jpa_math::scale(particle->mLocalPosition, -1.0f);
    case 3: {
      Vec out;
      vesk::interp::particle::emitter_direction(&out, emitter, work->mGlobalEmtrDir);
      return out;
    }
    case 4: {
      Vec from;
      JPANode<JPABaseParticle>* newer = work->mpCurNode != nullptr ? work->mpCurNode->getPrev() : nullptr;
      if (newer != nullptr) {
        vesk::interp::particle::position(&from, newer->getObject());
      } else {
        Vec current;
        emitter->calcEmitterGlobalPosition(&current);
        vesk::interp::particle::emitter_position(&from, emitter, current);
      }
      return jpa_math::sub(from, particle->mPosition);
    }
    default: return particle->mVelocity;
  }
}

// The frame of a direction shape: v along the direction, w across it, the particle's axis rebuilt.
// False when the direction or the cross direction is too short.
bool direction_frame(JPAEmitterWorkData* work, JPABaseParticle* particle, Mtx out) {
  const Vec dir = direction_of(work, particle);
  if (jpa_math::length_sq(dir) <= jpa_math::kTinySq) {
    return false;
  }
  const Vec v = jpa_math::normalized(dir);
  const Vec across = jpa_math::cross(particle->mAxis, v);
  if (jpa_math::length_sq(across) <= jpa_math::kTinySq) {
    return false;
  }
  const Vec w = jpa_math::normalized(across);
  particle->mAxis = jpa_math::normalized(jpa_math::cross(v, w));
  const Vec& a = particle->mAxis;
  const f32 r[3][3] = {{a.x, v.x, w.x}, {a.y, v.y, w.y}, {a.z, v.z, w.z}};
  set_rows(out, r, particle->mPosition);
  return true;
}

Vec view_position(const JPAEmitterWorkData* work, const JPABaseParticle* particle) {
  return jpa_math::transform(work->mPosCamMtx, particle->mPosition);
}

f32 size_x(const JPAEmitterWorkData* work, const JPABaseParticle* particle) {
  return work->mGlobalPtclSclX * particle->mScaleX;
}
f32 size_y(const JPAEmitterWorkData* work, const JPABaseParticle* particle) {
  return work->mGlobalPtclSclY * particle->mScaleY;
}

// The indirect matrix holds fixed-point values of a few bits; a value of the data that no integer of that
// scale holds (or no number at all) is clamped before it reaches the GX layer.
f32 ind_mtx_value(f32 value) {
  constexpr f32 kLimit = 1048576.0f;
  if (!(value > -kLimit)) {
    return value != value ? 0.0f : -kLimit;
  }
  return value < kLimit ? value : kLimit;
}

bool hidden(const JPABaseParticle* particle) { return (particle->mStatus & JPABaseParticle::kNoDraw) != 0; }

void billboard_rows(Mtx m, const Vec& p, f32 r00, f32 r01, f32 r10, f32 r11) {
  m[0][0] = r00;
  m[0][1] = r01;
  m[0][2] = 0.0f;
  m[0][3] = p.x;
  m[1][0] = r10;
  m[1][1] = r11;
  m[1][2] = 0.0f;
  m[1][3] = p.y;
  m[2][0] = 0.0f;
  m[2][1] = 0.0f;
  m[2][2] = 1.0f;
  m[2][3] = p.z;
}

void load_projection(const JPAEmitterWorkData* work, const Mtx m) {
  if (work->mPrjType == 0) {
    return;
  }
  Mtx t;
  C_MTXConcat(work->mPrjMtx, m, t);
  if (work->mPrjType == 2) {
    Mtx anm;
    calc_tex_crd_mtx_anm(work, vesk::interp::particle::emitter_age(work->mpEmtr), anm);
    C_MTXConcat(anm, t, t);
  }
  GXLoadTexMtxImm(t, kTexMtx0, kMtx3x4);
}

void set_tex_gen(GXTexCoordID coord, u32 func, u32 src, u32 mtx) {
  GXSetTexCoordGen2(coord, func, src, mtx, 0, kPtIdentity);
}

// The draw size of parents or children of this pass, with the point and line factors of the shape.
void set_draw_size(JPAEmitterWorkData* work, f32 x, f32 y, u32 shape) {
  const JPABaseEmitter* emitter = work->mpEmtr;
  x *= emitter->mGlobalPScl[0];
  y *= emitter->mGlobalPScl[1];
  if (shape == 1) {
    x *= 1.02f;
    y *= 0.4f;
  } else if (shape == 0) {
    x *= 1.02f;
  }
  work->mGlobalPtclSclX = x;
  work->mGlobalPtclSclY = y;
}

void set_shape_kinds(JPAEmitterWorkData* work, u32 shape, u32 dirType, u32 rotType, u32 planeBit) {
  work->mDirType = dirType;
  work->mRotType = rotType;
  if (shape == 4 || shape == 8) {
    work->mDLType = 1;
    work->mPlaneType = kPlaneX;
  } else {
    work->mDLType = 0;
    work->mPlaneType = planeBit != 0 ? kPlaneXZ : kPlaneXY;
  }
}

// Runs a particle list's draw routines over every particle, newest first or oldest first, each with a fresh
// draw context made from `blank`.
void draw_particles(JPAEmitterWorkData* work, JPAList<JPABaseParticle>* list, JPAParticleFunc* funcs, u8 count,
                    bool oldestFirst, const JPADrawContext& blank = JPADrawContext{}) {
  work->mpAlivePtcl = list;
  JPADrawContext ctx;
  work->mpDrawCtx = &ctx;
  JPABaseParticle scratch{};
  for (JPANode<JPABaseParticle>* node = oldestFirst ? list->getLast() : list->getFirst(); node != nullptr;
       node = oldestFirst ? node->getPrev() : node->getNext()) {
    work->mpCurNode = node;
    f32 age = 0.0f;
    JPABaseParticle* shown = vesk::interp::particle::present(node->getObject(), &scratch, &age);
    ctx = blank;
    ctx.mAge = age;
    for (int i = count - 1; i >= 0; --i) {
      funcs[i](work, shown);
    }
  }
  work->mpDrawCtx = nullptr;
  work->mpCurNode = nullptr;
}

}  // namespace jpa_draw

u32 jpa_draw::quad_offset(u32 plane, u32 pivotXBits, u32 pivotYBits) {
  return (plane * 9 + pivot_bits(pivotYBits) * 3 + pivot_bits(pivotXBits)) * 12;
}

void jpa_draw::calc_tex_crd_mtx_anm(const JPAEmitterWorkData* work, f32 age, Mtx out) {
  const JPABaseShape* bsp = work->mpRes->getBsp();
  f32 v[5];
  for (u32 i = 0; i < 5; ++i) {
    v[i] = bsp->getTexCrdAnm(i) + age * bsp->getTexCrdAnm(5 + i);
  }
  const f32 u = bsp->isTilingS() ? 1.0f : 0.5f;
  const f32 w = bsp->isTilingT() ? 1.0f : 0.5f;
  const f32 a = v[0] + u;
  const f32 b = v[1] + w;
  const s16 angle = jpa_math::to_angle(v[4]);
  const f32 s = JMath::sincosTable_.sinShort(angle);
  const f32 c = JMath::sincosTable_.cosShort(angle);
  out[0][0] = v[2] * c;
  out[0][1] = -v[2] * s;
  out[0][2] = 0.0f;
  out[0][3] = (s * b - a * c) * v[2] + u;
  out[1][0] = v[3] * s;
  out[1][1] = v[3] * c;
  out[1][2] = 0.0f;
  out[1][3] = w - (a * s + c * b) * v[3];
  out[2][0] = 0.0f;
  out[2][1] = 0.0f;
  out[2][2] = 1.0f;
  out[2][3] = 0.0f;
}

void jpa_draw::submit_particle_quad(JPAEmitterWorkData* work, const Mtx m) {
  JPADrawContext* ctx = work->mpDrawCtx;
  if (ctx != nullptr && ctx->mMode == JPADrawContext::kBatched) {
    emit_batch_quad(work->mpRes, ctx, m);
    return;
  }
  GXLoadPosMtxImm(m, kPnMtx0);
  load_projection(work, m);
  GXCallDisplayList(work->mDLType == 1 ? jpa_dl_x : jpa_dl, 32);
}

void JPABaseShape::setGX(JPAEmitterWorkData*) const {
  using namespace jpa_draw;
  const u16 blend = getBlend();
  GXSetBlendMode(pick(kBlendModes, blend & 3), pick(kBlendFactors, (blend >> 2) & 0xF),
                 pick(kBlendFactors, (blend >> 6) & 0xF), pick(kLogicOps, (blend >> 10) & 0xF));
  const u8 z = getZMode();
  GXSetZMode(z & 1, pick(kCompares, (z >> 1) & 7), (z >> 4) & 1);
  GXSetZCompLoc((z >> 5) & 1);
  const u8 alpha = getAlphaCmp();
  GXSetAlphaCompare(pick(kCompares, alpha & 7), getAlphaRef0(), pick(kAlphaOps, (alpha >> 3) & 3),
                    pick(kCompares, (alpha >> 5) & 7), getAlphaRef1());
  const u32 row = getTevColorArg() < 6 ? getTevColorArg() : 0;
  const GXTevColorArg* c = kColorInputs[row];
  GXSetTevColorIn(GX_TEVSTAGE0, c[0], c[1], c[2], c[3]);
  const GXTevAlphaArg* a = kAlphaInputs[getTevAlphaArg()];
  GXSetTevAlphaIn(GX_TEVSTAGE0, a[0], a[1], a[2], a[3]);
  GXSetTevDirect(GX_TEVSTAGE0);
  GXSetTevDirect(GX_TEVSTAGE1);
}

void JPAResource::draw(JPAEmitterWorkData* work, JPABaseEmitter* emitter) {
  work->mpEmtr = emitter;
  work->mpRes = this;
  work->mDrawCount = 0;
  vesk::interp::particle::EmitterDraw scope(emitter);
  calcWorkData_d(work);
  mpBaseShape->setGX(work);
  const bool childrenFirst = mpBaseShape->isDrawPrntAhead() && mpChildShape != nullptr;
  for (u16 pass = 0; pass < emitter->mDrawTimes; ++pass) {
    ++work->mDrawCount;
    if (childrenFirst) {
      drawC(work);
      drawP(work);
    } else {
      drawP(work);
      if (mpChildShape != nullptr) {
        drawC(work);
      }
    }
  }
}

void JPAResource::drawP(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  const JPABaseShape& bsp = *mpBaseShape;
  const u32 shape = bsp.getType();
  emitter->clearStatus(JPABaseEmitter::kChildDraw);
  jpa_draw::set_draw_size(work, bsp.getBaseSizeX(), bsp.getBaseSizeY(), shape);
  if (mpExtraShape != nullptr && mpExtraShape->isEnableScaleAnm()) {
    work->mPivotX = static_cast<f32>(jpa_draw::pivot_bits(mpExtraShape->getPivotX())) - 1.0f;
    work->mPivotY = static_cast<f32>(jpa_draw::pivot_bits(mpExtraShape->getPivotY())) - 1.0f;
  } else {
    work->mPivotX = 0.0f;
    work->mPivotY = 0.0f;
  }
  jpa_draw::set_shape_kinds(work, shape, bsp.getDirType(), bsp.getRotType(), bsp.getBasePlaneType());
  work->mPrjType = bsp.isPrjTex() ? 1u + (bsp.isTexCrdAnm() ? 1u : 0u) : 0u;
  setPTev(work);
  // Stripes of the emitter-draw list walk the list being drawn.
  work->mpAlivePtcl = &emitter->mAlivePtclBase;
  for (int i = mDrawEmitterFuncListNum - 1; i >= 0; --i) {
    mpDrawEmitterFuncList[i](work);
  }
  if (!draw_particle_batch(work)) {
    jpa_draw::draw_particles(work, &emitter->mAlivePtclBase, mpDrawParticleFuncList, mDrawParticleFuncListNum,
                             bsp.isDrawFwdAhead());
  }
  GXSetMisc(jpa_draw::kMiscClip, 0);
  if (JPAEmitterCallBack* callback = emitter->getEmitterCallBackPtr()) {
    callback->drawAfter(emitter);
  }
}

void JPAResource::drawC(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  const JPAChildShape& csp = *mpChildShape;
  const u32 shape = csp.getType();
  emitter->setStatus(JPABaseEmitter::kChildDraw);
  if (csp.isScaleInherited()) {
    jpa_draw::set_draw_size(work, mpBaseShape->getBaseSizeX(), mpBaseShape->getBaseSizeY(), shape);
  } else {
    jpa_draw::set_draw_size(work, csp.getScaleX(), csp.getScaleY(), shape);
  }
  work->mPivotX = 0.0f;
  work->mPivotY = 0.0f;
  jpa_draw::set_shape_kinds(work, shape, csp.getDirType(), csp.getRotType(), csp.getBasePlaneType());
  work->mPrjType = 0;
  setCTev(work);
  work->mpAlivePtcl = &emitter->mAlivePtclChld;
  for (int i = mDrawEmitterChildFuncListNum - 1; i >= 0; --i) {
    mpDrawEmitterChildFuncList[i](work);
  }
  jpa_draw::draw_particles(work, &emitter->mAlivePtclChld, mpDrawParticleChildFuncList,
                           mDrawParticleChildFuncListNum, mpBaseShape->isDrawFwdAhead());
  GXSetMisc(jpa_draw::kMiscClip, 0);
  if (JPAEmitterCallBack* callback = emitter->getEmitterCallBackPtr()) {
    callback->drawAfter(emitter);
  }
}

void JPAResource::setPTev(JPAEmitterWorkData* work) {
  using namespace jpa_draw;
  const JPABaseShape& bsp = *mpBaseShape;
  const u32 shape = bsp.getType();
  u32 pivotX = 1;
  u32 pivotY = 1;
  if (mpExtraShape != nullptr) {
    pivotX = mpExtraShape->getPivotX();
    pivotY = mpExtraShape->getPivotY();
  }
  const u32 plane = (shape == 3 || shape == 7) && bsp.getBasePlaneType() != 0 ? 1 : 0;
  const u32 offset = quad_offset(plane, pivotX, pivotY);
  GXSetArray(GX_VA_POS, jpa_pos + offset, sizeof(jpa_pos) - offset, 3, 0);
  const u32 crd = (bsp.isTilingS() ? 1 : 0) + (bsp.isTilingT() ? 2 : 0);
  GXSetArray(GX_VA_TEX0, jpa_crd + crd * 8, 8, 2, 0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  u8 stages = 1;
  u8 indStages = 0;
  u8 texGens = 1;
  if (const JPAExTexShape* ets = mpExTexShape) {
    if (ets->isUseIndirect()) {
      f32 m[2][3];
      for (u32 r = 0; r < 2; ++r) {
        for (u32 c = 0; c < 3; ++c) {
          m[r][c] = jpa_draw::ind_mtx_value(ets->getIndTexMtx(r, c));
        }
      }
      GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD1, GX_TEXMAP2);
      GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
      GXSetIndTexMtx(GX_ITM_0, m, ets->getExpScale());
      GXSetTevIndirect(GX_TEVSTAGE0, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_STU, GX_ITM_0, GX_ITW_OFF, GX_ITW_OFF, 0, 0, 0);
      indStages = 1;
      ++texGens;
    }
    if (ets->isUseSecTex()) {
      const auto coord = static_cast<GXTexCoordID>(GX_TEXCOORD0 + texGens);
      GXSetTevOrder(GX_TEVSTAGE1, coord, GX_TEXMAP3, GX_COLOR_NULL);
      GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
      GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
      set_standard_op(GX_TEVSTAGE1);
      stages = 2;
      ++texGens;
    }
  }
  GXSetNumTevStages(stages);
  GXSetNumIndStages(indStages);
  GXSetNumTexGens(texGens);
  if (bsp.isClipOn()) {
    GXSetMisc(kMiscClip, 8);
    GXSetClipMode(GX_CLIP_ENABLE);
  } else {
    GXSetClipMode(GX_CLIP_DISABLE);
  }
}

void JPAResource::setCTev(JPAEmitterWorkData* work) {
  using namespace jpa_draw;
  const JPAChildShape& csp = *mpChildShape;
  const u32 offset = quad_offset(csp.getBasePlaneType() != 0 ? 1 : 0, 1, 1);
  GXSetArray(GX_VA_POS, jpa_pos + offset, sizeof(jpa_pos) - offset, 3, 0);
  GXSetArray(GX_VA_TEX0, jpa_crd, 8, 2, 0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
  GXSetTevDirect(GX_TEVSTAGE0);
  GXSetNumTevStages(1);
  GXSetNumIndStages(0);
  GXSetNumTexGens(1);
  if (csp.isClipOn()) {
    GXSetMisc(kMiscClip, 8);
    GXSetClipMode(GX_CLIP_ENABLE);
  } else {
    GXSetClipMode(GX_CLIP_DISABLE);
  }
  work->mpEmtr->loadTexture(csp.getTexIdx(), GX_TEXMAP1);
}

void JPAEmitterManager::setDrawGX() {
  using namespace jpa_draw;
  set_standard_op(GX_TEVSTAGE0);
  for (u32 coord = GX_TEXCOORD0; coord <= GX_TEXCOORD2; ++coord) {
    GXEnableTexOffsets(static_cast<GXTexCoordID>(coord), 1, 1);
  }
  GXSetCullMode(GX_CULL_NONE);
  GXSetCoPlanar(0);
  GXClearVtxDesc();
  indexed_quads();
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetCurrentMtx(kPnMtx0);
  GXSetChanCtrl(GX_COLOR0A0, 0, kSrcReg, kSrcVtx, 0, kDiffNone, kAttnNone);
  GXSetChanCtrl(GX_COLOR1A1, 0, kSrcReg, kSrcVtx, 0, kDiffNone, kAttnNone);
  GXSetNumChans(0);
}

// Matrix loads and texture-coordinate generation of a draw pass.

void JPALoadPosMtxCam(JPAEmitterWorkData* work) { GXLoadPosMtxImm(work->mPosCamMtx, jpa_draw::kPnMtx0); }

void JPAGenTexCrdMtxIdt(JPAEmitterWorkData*) {
  jpa_draw::set_tex_gen(GX_TEXCOORD0, jpa_draw::kTgMtx2x4, jpa_draw::kTgTex0, jpa_draw::kIdentity);
}

void JPAGenTexCrdMtxPrj(JPAEmitterWorkData*) {
  jpa_draw::set_tex_gen(GX_TEXCOORD0, jpa_draw::kTgMtx3x4, jpa_draw::kTgPos, jpa_draw::kTexMtx0);
}

void JPAGenTexCrdMtxAnm(JPAEmitterWorkData*) {
  jpa_draw::set_tex_gen(GX_TEXCOORD0, jpa_draw::kTgMtx2x4, jpa_draw::kTgTex0, jpa_draw::kTexMtx0);
}

void JPAGenCalcTexCrdMtxAnm(JPAEmitterWorkData* work) {
  Mtx m;
  jpa_draw::calc_tex_crd_mtx_anm(work, vesk::interp::particle::emitter_age(work->mpEmtr), m);
  GXLoadTexMtxImm(m, jpa_draw::kTexMtx0, jpa_draw::kMtx2x4);
  jpa_draw::set_tex_gen(GX_TEXCOORD0, jpa_draw::kTgMtx2x4, jpa_draw::kTgTex0, jpa_draw::kTexMtx0);
}

void JPALoadCalcTexCrdMtxAnm(JPAEmitterWorkData* work, JPABaseParticle*) {
  JPADrawContext* ctx = work->mpDrawCtx;
  const f32 age = ctx != nullptr ? ctx->mAge : 0.0f;
  if (ctx != nullptr && ctx->mMode == JPADrawContext::kBatched) {
    jpa_draw::calc_tex_crd_mtx_anm(work, age, ctx->mTexMtx);
    return;
  }
  Mtx m;
  jpa_draw::calc_tex_crd_mtx_anm(work, age, m);
  GXLoadTexMtxImm(m, jpa_draw::kTexMtx0, jpa_draw::kMtx2x4);
}

void JPALoadTex(JPAEmitterWorkData* work) {
  work->mpEmtr->loadTexture(work->mpRes->getBsp()->getTexIdx(), GX_TEXMAP0);
}

void JPALoadTexAnm(JPAEmitterWorkData* work) { work->mpEmtr->loadTexture(work->mpEmtr->mTexAnmIdx, GX_TEXMAP0); }

void JPALoadTexAnm(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  work->mpEmtr->loadTexture(particle->mTexAnmIdx, GX_TEXMAP0);
}

void JPALoadExTex(JPAEmitterWorkData* work) {
  const JPAExTexShape* ets = work->mpRes->getEts();
  u32 coord = GX_TEXCOORD1;
  if (ets->isUseIndirect()) {
    jpa_draw::set_tex_gen(GX_TEXCOORD1, jpa_draw::kTgMtx2x4, jpa_draw::kTgTex0, jpa_draw::kIdentity);
    work->mpEmtr->loadTexture(ets->getIndTexIdx(), GX_TEXMAP2);
    ++coord;
  }
  if (ets->isUseSecTex()) {
    jpa_draw::set_tex_gen(static_cast<GXTexCoordID>(coord), jpa_draw::kTgMtx2x4, jpa_draw::kTgTex0,
                          jpa_draw::kIdentity);
    work->mpEmtr->loadTexture(ets->getSecTexIdx(), GX_TEXMAP3);
  }
}

// Callbacks.

void JPADrawEmitterCallBackB(JPAEmitterWorkData* work) {
  if (JPAEmitterCallBack* callback = work->mpEmtr->getEmitterCallBackPtr()) {
    callback->draw(work->mpEmtr);
  }
}

void JPADrawParticleCallBack(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (JPAParticleCallBack* callback = work->mpEmtr->getParticleCallBackPtr()) {
    callback->draw(work->mpEmtr, particle);
  }
}

// Quad shapes.

void JPADrawBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  Mtx m;
  jpa_draw::billboard_rows(m, jpa_draw::view_position(work, particle), jpa_draw::size_x(work, particle), 0.0f, 0.0f,
                           jpa_draw::size_y(work, particle));
  jpa_draw::submit_particle_quad(work, m);
}

void JPADrawRotBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  const f32 s = jpa_draw::sin_of(particle->mRotateAngle);
  const f32 c = jpa_draw::cos_of(particle->mRotateAngle);
  const f32 sx = jpa_draw::size_x(work, particle);
  const f32 sy = jpa_draw::size_y(work, particle);
  Mtx m;
  jpa_draw::billboard_rows(m, jpa_draw::view_position(work, particle), c * sx, -s * sy, s * sx, c * sy);
  jpa_draw::submit_particle_quad(work, m);
}

void JPADrawYBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  const f32 a = work->mYBBCamMtx[1][1];
  const f32 b = work->mYBBCamMtx[2][1];
  const f32 sx = jpa_draw::size_x(work, particle);
  const f32 sy = jpa_draw::size_y(work, particle);
  const Vec p = jpa_draw::view_position(work, particle);
  const Mtx m = {{sx, 0.0f, 0.0f, p.x}, {0.0f, a * sy, -b, p.y}, {0.0f, b * sy, a, p.z}};
  jpa_draw::submit_particle_quad(work, m);
}

void JPADrawRotYBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  const f32 a = work->mYBBCamMtx[1][1];
  const f32 b = work->mYBBCamMtx[2][1];
  const f32 s = jpa_draw::sin_of(particle->mRotateAngle);
  const f32 c = jpa_draw::cos_of(particle->mRotateAngle);
  const f32 sx = jpa_draw::size_x(work, particle);
  const f32 sy = jpa_draw::size_y(work, particle);
  const Vec p = jpa_draw::view_position(work, particle);
  const Mtx m = {{c * sx, -s * sy, 0.0f, p.x}, {a * s * sx, a * c * sy, -b, p.y}, {b * s * sx, b * c * sy, a, p.z}};
  jpa_draw::submit_particle_quad(work, m);
}

void JPADrawDirection(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  Mtx d;
  if (!jpa_draw::direction_frame(work, particle, d)) {
    return;
  }
  jpa_draw::scale_plane(work->mPlaneType, jpa_draw::size_x(work, particle), jpa_draw::size_y(work, particle), d);
  Mtx m;
  C_MTXConcat(work->mPosCamMtx, d, m);
  jpa_draw::submit_particle_quad(work, m);
}

void JPADrawRotDirection(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  Mtx d;
  if (!jpa_draw::direction_frame(work, particle, d)) {
    return;
  }
  f32 r3[3][3];
  jpa_draw::rotation_of(work->mRotType, jpa_draw::sin_of(particle->mRotateAngle),
                        jpa_draw::cos_of(particle->mRotateAngle), r3);
  Mtx r;
  jpa_draw::set_rows(r, r3, Vec{0.0f, 0.0f, 0.0f});
  jpa_draw::scale_plane(work->mPlaneType, jpa_draw::size_x(work, particle), jpa_draw::size_y(work, particle), r);
  Mtx m;
  C_MTXConcat(d, r, m);
  C_MTXConcat(work->mPosCamMtx, m, m);
  jpa_draw::submit_particle_quad(work, m);
}

void JPADrawRotation(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  f32 r3[3][3];
  jpa_draw::rotation_of(work->mRotType, jpa_draw::sin_of(particle->mRotateAngle),
                        jpa_draw::cos_of(particle->mRotateAngle), r3);
  Mtx r;
  jpa_draw::set_rows(r, r3, particle->mPosition);
  jpa_draw::scale_plane(work->mPlaneType, jpa_draw::size_x(work, particle), jpa_draw::size_y(work, particle), r);
  Mtx m;
  C_MTXConcat(work->mPosCamMtx, r, m);
  jpa_draw::submit_particle_quad(work, m);
}

// Always drawn at once, never batched.
void JPADrawDBillboard(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  const Mtx& cam = work->mPosCamMtx;
  const Vec across = jpa_math::cross(jpa_draw::direction_of(work, particle), Vec{cam[2][0], cam[2][1], cam[2][2]});
  if (jpa_math::length_sq(across) <= jpa_math::kTinySq) {
    return;
  }
  const Vec v = jpa_math::rotate(cam, jpa_math::normalized(across));
  const f32 sx = jpa_draw::size_x(work, particle);
  const f32 sy = jpa_draw::size_y(work, particle);
  Mtx m;
  jpa_draw::billboard_rows(m, jpa_draw::view_position(work, particle), v.x * sx, -v.y * sy, v.y * sx, v.x * sy);
  GXLoadPosMtxImm(m, jpa_draw::kPnMtx0);
  jpa_draw::load_projection(work, m);
  GXCallDisplayList(jpa_dl, 32);
}

// Points and lines.

void JPADrawPoint(JPAEmitterWorkData*, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  jpa_draw::direct_vertices();
  GXBegin(GX_POINTS, GX_VTXFMT1, 1);
  GXPosition3f32(particle->mPosition.x, particle->mPosition.y, particle->mPosition.z);
  GXTexCoord2f32(0.0f, 0.0f);
  GXEnd();
  jpa_draw::indexed_quads();
}

void JPADrawLine(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  if (jpa_draw::hidden(particle)) {
    return;
  }
  const Vec& u = particle->mVelocity;
  const f32 sq = jpa_math::length_sq(u);
  if (sq <= jpa_math::kTinySq) {
    return;
  }
  const Vec& p = particle->mPosition;
  const Vec end = jpa_math::sub(p, jpa_math::scale(u, 25.0f * jpa_draw::size_y(work, particle) / std::sqrt(sq)));
  jpa_draw::direct_vertices();
  GXBegin(GX_LINES, GX_VTXFMT1, 2);
  GXPosition3f32(p.x, p.y, p.z);
  GXTexCoord2f32(0.0f, 0.0f);
  GXPosition3f32(end.x, end.y, end.z);
  GXTexCoord2f32(0.0f, 1.0f);
  GXEnd();
  jpa_draw::indexed_quads();
}

// Stripes: one triangle strip through every particle of the list being drawn.

namespace jpa_stripe {

struct Offsets {
  Vec a;
  Vec b;
};

// One strip over the list; `offsets` gives a particle's two corner offsets before they are turned.
void strip(JPAEmitterWorkData* work, Offsets (*offsets)(const JPAEmitterWorkData*, const JPABaseParticle*)) {
  JPAList<JPABaseParticle>* list = work->mpAlivePtcl;
  const u32 n = list->getNum() < 32767u ? list->getNum() : 32767u;
  if (n < 2) {
    return;
  }
  const bool oldestFirst = work->mpRes->getBsp()->isDrawFwdAhead();
  const f32 step = (oldestFirst ? -1.0f : 1.0f) / static_cast<f32>(n - 1);
  f32 t = oldestFirst ? 1.0f : 0.0f;
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, static_cast<u16>(n * 2));
  JPABaseParticle scratch{};
  u32 drawn = 0;
  for (JPANode<JPABaseParticle>* node = oldestFirst ? list->getLast() : list->getFirst(); node != nullptr && drawn < n;
       node = oldestFirst ? node->getPrev() : node->getNext(), ++drawn) {
    work->mpCurNode = node;
    f32 age = 0.0f;
    JPABaseParticle* p = vesk::interp::particle::present(node->getObject(), &scratch, &age);
    const Vec dir = jpa_draw::direction_of(work, p);
    const Vec v = jpa_math::length_sq(dir) > jpa_math::kTinySq ? jpa_math::normalized(dir) : Vec{0.0f, 1.0f, 0.0f};
    const Vec across = jpa_math::cross(p->mAxis, v);
    const Vec w =
        jpa_math::length_sq(across) > jpa_math::kTinySq ? jpa_math::normalized(across) : Vec{1.0f, 0.0f, 0.0f};
    p->mAxis = jpa_math::normalized(jpa_math::cross(v, w));
    const Vec& ax = p->mAxis;
    const Mtx frame = {{w.x, v.x, ax.x, 0.0f}, {w.y, v.y, ax.y, 0.0f}, {w.z, v.z, ax.z, 0.0f}};
    const Offsets o = offsets(work, p);
    const Vec a = jpa_math::add(p->mPosition, jpa_math::rotate(frame, o.a));
    const Vec b = jpa_math::add(p->mPosition, jpa_math::rotate(frame, o.b));
    GXPosition3f32(a.x, a.y, a.z);
    GXTexCoord2f32(0.0f, t);
    GXPosition3f32(b.x, b.y, b.z);
    GXTexCoord2f32(1.0f, t);
    t += step;
  }
  GXEnd();
  work->mpCurNode = nullptr;
}

Offsets across_x(const JPAEmitterWorkData* work, const JPABaseParticle* p) {
  const f32 s = jpa_draw::sin_of(p->mRotateAngle);
  const f32 c = jpa_draw::cos_of(p->mRotateAngle);
  const f32 size = work->mGlobalPtclSclX * 25.0f * p->mScaleX;
  const Vec side{c, 0.0f, s};
  return Offsets{jpa_math::scale(side, -(work->mPivotX + 1.0f) * size),
                 jpa_math::scale(side, (1.0f - work->mPivotX) * size)};
}

Offsets across_y(const JPAEmitterWorkData* work, const JPABaseParticle* p) {
  const f32 s = jpa_draw::sin_of(p->mRotateAngle);
  const f32 c = jpa_draw::cos_of(p->mRotateAngle);
  const f32 size = work->mGlobalPtclSclY * 25.0f * p->mScaleY;
  return Offsets{jpa_math::scale(Vec{s, 0.0f, -c}, (work->mPivotY + 1.0f) * size),
                 jpa_math::scale(Vec{-s, 0.0f, c}, (1.0f - work->mPivotY) * size)};
}

void begin(JPAEmitterWorkData* work) {
  GXLoadPosMtxImm(work->mPosCamMtx, jpa_draw::kPnMtx0);
  jpa_draw::load_projection(work, work->mPosCamMtx);
  jpa_draw::direct_vertices();
}

}  // namespace jpa_stripe

void JPADrawStripe(JPAEmitterWorkData* work) {
  jpa_stripe::begin(work);
  jpa_stripe::strip(work, &jpa_stripe::across_x);
  jpa_draw::indexed_quads();
}

void JPADrawStripeX(JPAEmitterWorkData* work) {
  jpa_stripe::begin(work);
  jpa_stripe::strip(work, &jpa_stripe::across_x);
  jpa_stripe::strip(work, &jpa_stripe::across_y);
  jpa_draw::indexed_quads();
}

// The batched path: an emitter's parents as one quads primitive of open length, corners transformed here.

namespace jpa_batch {

constexpr u32 kMaxColorRow = 5;

bool is_quad_routine(JPAParticleFunc f) {
  return f == &JPADrawRotation || f == &JPADrawRotDirection || f == &JPADrawDirection || f == &JPADrawRotYBillboard ||
         f == &JPADrawYBillboard || f == &JPADrawBillboard || f == &JPADrawRotBillboard;
}

bool is_color_routine(JPAParticleFunc f) {
  return f == &JPARegistAlpha || f == &JPARegistPrmAlpha || f == &JPARegistAlphaEnv || f == &JPARegistPrmAlphaEnv ||
         f == static_cast<JPAParticleFunc>(&JPARegistEnv);
}

// Alpha register 0 becomes the rasterised alpha; other inputs stay.
GXTevAlphaArg to_vtx_alpha_arg(GXTevAlphaArg arg) { return arg == GX_CA_A0 ? GX_CA_RASA : arg; }

void batch_set_tev_op(GXTevStageID stage) { jpa_draw::set_standard_op(stage); }

// Stage 0 reads colour channel 0 in place of the colour registers; rows 3 and 4 add the second colour in a
// stage of their own. The extra texture's second texture follows. Returns the stage count.
u8 batch_setup_tev(const JPAResource* res, bool secondColor) {
  const JPABaseShape& bsp = *res->getBsp();
  const u32 row = bsp.getTevColorArg();
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  switch (row) {
    case 0: GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_ZERO); break;
    case 2: GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_RASC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO); break;
    case 5: GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC); break;
    default: GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO); break;
  }
  const GXTevAlphaArg* a = jpa_draw::kAlphaInputs[bsp.getTevAlphaArg()];
  GXSetTevAlphaIn(GX_TEVSTAGE0, to_vtx_alpha_arg(a[0]), to_vtx_alpha_arg(a[1]), to_vtx_alpha_arg(a[2]),
                  to_vtx_alpha_arg(a[3]));
  batch_set_tev_op(GX_TEVSTAGE0);
  u8 stages = 1;
  if (secondColor) {
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR1A1);
    if (row == 3) {
      GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_RASC, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV);
    } else {
      GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    }
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    batch_set_tev_op(GX_TEVSTAGE1);
    GXSetTevDirect(GX_TEVSTAGE1);
    stages = 2;
  }
  const JPAExTexShape* ets = res->getEts();
  if (ets != nullptr && ets->isUseSecTex()) {
    const auto stage = static_cast<GXTevStageID>(GX_TEVSTAGE0 + stages);
    const auto coord = static_cast<GXTexCoordID>(GX_TEXCOORD1 + (ets->isUseIndirect() ? 1 : 0));
    GXSetTevOrder(stage, coord, GX_TEXMAP3, GX_COLOR_NULL);
    GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
    GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
    batch_set_tev_op(stage);
    GXSetTevDirect(stage);
    ++stages;
  }
  GXSetNumTevStages(stages);
  GXSetNumChans(secondColor ? 2 : 1);
  return stages;
}

void batch_setup_vtx_desc(bool color0, bool color1) {
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, jpa_draw::kPnMtx0);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, color0 ? GX_DIRECT : GX_NONE);
  GXSetVtxDesc(GX_VA_CLR1, color1 ? GX_DIRECT : GX_NONE);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
}

void batch_restore_gx(JPAResource* res, JPAEmitterWorkData* work, bool color, bool texMtx) {
  GXSetVtxDesc(GX_VA_CLR0, GX_NONE);
  GXSetVtxDesc(GX_VA_CLR1, GX_NONE);
  jpa_draw::indexed_quads();
  if (texMtx) {
    jpa_draw::set_tex_gen(GX_TEXCOORD0, jpa_draw::kTgMtx2x4, jpa_draw::kTgTex0, jpa_draw::kTexMtx0);
  }
  if (color) {
    GXSetNumChans(0);
    res->getBsp()->setGX(work);
    res->setPTev(work);
  }
}

}  // namespace jpa_batch

void JPAResource::initBatchInfo() {
  mBatch = JPABatchInfo{};
  u32 quads = 0;
  bool others = false;
  for (u8 i = 0; i < mDrawParticleFuncListNum; ++i) {
    const JPAParticleFunc f = mpDrawParticleFuncList[i];
    if (jpa_batch::is_quad_routine(f)) {
      ++quads;
    } else if (f == &JPALoadCalcTexCrdMtxAnm) {
      mBatch.mPerParticleTexMtx = 1;
    } else if (jpa_batch::is_color_routine(f)) {
      mBatch.mPerParticleClr = 1;
    } else if (f != &JPADrawParticleCallBack) {
      others = true;
    }
  }
  if (quads != 1 || others) {
    mBatch = JPABatchInfo{};
    return;
  }
  const JPABaseShape& bsp = *mpBaseShape;
  const u32 shape = bsp.getType();
  const u32 pivotX = mpExtraShape != nullptr ? mpExtraShape->getPivotX() : 1;
  const u32 pivotY = mpExtraShape != nullptr ? mpExtraShape->getPivotY() : 1;
  const u32 plane = (shape == 3 || shape == 7) && bsp.getBasePlaneType() != 0 ? 1 : 0;
  const bool cross = shape == 4 || shape == 8;
  const u32 crd = (bsp.isTilingS() ? 1 : 0) + (bsp.isTilingT() ? 2 : 0);
  mBatch.mCornerNum = cross ? 8 : 4;
  for (u32 corner = 0; corner < mBatch.mCornerNum; ++corner) {
    const u32 offset = jpa_draw::quad_offset(corner < 4 ? plane : 2, pivotX, pivotY) + (corner % 4) * 3;
    for (u32 k = 0; k < 3; ++k) {
      mBatch.mPos[corner][k] = static_cast<f32>(jpa_pos[offset + k]);
    }
    mBatch.mCrd[corner][0] = static_cast<f32>(jpa_crd[crd * 8 + (corner % 4) * 2]);
    mBatch.mCrd[corner][1] = static_cast<f32>(jpa_crd[crd * 8 + (corner % 4) * 2 + 1]);
  }
  mBatch.mBatchable = 1;
}

bool draw_particle_batch(JPAEmitterWorkData* work) {
  JPAResource* res = work->mpRes;
  JPABaseEmitter* emitter = work->mpEmtr;
  const JPABatchInfo& batch = res->mBatch;
  // An open-length primitive cannot go into a display list being recorded.
  if (batch.mBatchable == 0 || work->mPrjType != 0 || emitter->getParticleCallBackPtr() != nullptr ||
      __gx->recordingDL != 0) {
    return false;
  }
  const bool color = batch.mPerParticleClr != 0;
  const u32 row = res->getBsp()->getTevColorArg();
  if (color && row > jpa_batch::kMaxColorRow) {
    return false;
  }
  if (emitter->mAlivePtclBase.getNum() == 0) {
    return true;
  }
  const bool second = color && (row == 3 || row == 4);
  const bool texMtx = batch.mPerParticleTexMtx != 0;
  if (color) {
    jpa_batch::batch_setup_tev(res, second);
  }
  if (texMtx) {
    jpa_draw::set_tex_gen(GX_TEXCOORD0, jpa_draw::kTgMtx2x4, jpa_draw::kTgTex0, jpa_draw::kIdentity);
  }
  jpa_batch::batch_setup_vtx_desc(color, second);
  JPADrawContext blank;
  blank.mMode = JPADrawContext::kBatched;
  blank.mTexMtxOn = texMtx;
  blank.mClr0On = color;
  blank.mClr1On = second;
  GXBegin(GX_QUADS, GX_VTXFMT1, 0xFFFF);
  jpa_draw::draw_particles(work, &emitter->mAlivePtclBase, res->mpDrawParticleFuncList, res->mDrawParticleFuncListNum,
                           res->getBsp()->isDrawFwdAhead(), blank);
  GXEnd();
  jpa_batch::batch_restore_gx(res, work, color, texMtx);
  return true;
}

void emit_batch_quad(const JPAResource* resource, const JPADrawContext* ctx, const Mtx m) {
  const JPABatchInfo& batch = resource->mBatch;
  for (u32 corner = 0; corner < batch.mCornerNum; ++corner) {
    const f32* c = batch.mPos[corner];
    GXPosition3f32(m[0][0] * c[0] + m[0][1] * c[1] + m[0][2] * c[2] + m[0][3],
                   m[1][0] * c[0] + m[1][1] * c[1] + m[1][2] * c[2] + m[1][3],
                   m[2][0] * c[0] + m[2][1] * c[1] + m[2][2] * c[2] + m[2][3]);
    if (ctx->mClr0On) {
      GXColor4u8(ctx->mClr0.r, ctx->mClr0.g, ctx->mClr0.b, ctx->mClr0.a);
    }
    if (ctx->mClr1On) {
      GXColor4u8(ctx->mClr1.r, ctx->mClr1.g, ctx->mClr1.b, ctx->mClr1.a);
    }
    f32 s = batch.mCrd[corner][0];
    f32 t = batch.mCrd[corner][1];
    if (ctx->mTexMtxOn) {
      const Mtx& tm = ctx->mTexMtx;
      const f32 ts = tm[0][0] * s + tm[0][1] * t + tm[0][3];
      t = tm[1][0] * s + tm[1][1] * t + tm[1][3];
      s = ts;
    }
    GXTexCoord2f32(s, t);
  }
}
