#pragma once
// Console SDK matrix and vector library. 3x4 matrices are row-major with the translation in
// column 3; points transform as M * (x, y, z, 1).
#include <string.h>

#include "narwick/types.h"

typedef f32 Mtx[3][4];
typedef f32 (*MtxP)[4];
typedef const f32 (*CMtxP)[4];
typedef f32 Mtx23[2][3];
typedef f32 Mtx33[3][3];
typedef f32 Mtx44[4][4];
typedef f32 (*Mtx44P)[4];
typedef const f32 (*CMtx44P)[4];
typedef f32 ROMtx[4][3];
typedef f32 (*ROMtxP)[3];

typedef struct Vec {
  f32 x, y, z;
} Vec;
typedef Vec* VecPtr;

typedef struct SVec {
  s16 x, y, z;
} SVec;
typedef SVec S16Vec;

typedef struct Quaternion {
  f32 x, y, z, w;
} Quaternion;

#ifdef __cplusplus
extern "C" {
#endif

void C_MTXIdentity(Mtx m);
void C_MTXCopy(const Mtx src, Mtx dst);
void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab);
void C_MTXConcatArray(const Mtx a, const Mtx* srcBase, Mtx* dstBase, u32 count);
void C_MTXTranspose(const Mtx src, Mtx xPose);
u32 C_MTXInverse(const Mtx src, Mtx inv);
u32 C_MTXInvXpose(const Mtx src, Mtx invX);
void C_MTXTrans(Mtx m, f32 x, f32 y, f32 z);
void C_MTXTransApply(const Mtx src, Mtx dst, f32 x, f32 y, f32 z);
void C_MTXScale(Mtx m, f32 x, f32 y, f32 z);
void C_MTXScaleApply(const Mtx src, Mtx dst, f32 x, f32 y, f32 z);
void C_MTXRotTrig(Mtx m, char axis, f32 sinA, f32 cosA);
void C_MTXRotRad(Mtx m, char axis, f32 rad);
void C_MTXRotAxisRad(Mtx m, const Vec* axis, f32 rad);
void C_MTXQuat(Mtx m, const Quaternion* q);
void C_MTXReflect(Mtx m, const Vec* p, const Vec* n);
void C_MTXReorder(const Mtx src, ROMtx dst);
void C_MTXLookAt(Mtx m, const Vec* camPos, const Vec* camUp, const Vec* target);

void C_MTXFrustum(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
void C_MTXPerspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f);
void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
void C_MTXLightFrustum(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 scaleS, f32 scaleT,
                       f32 transS, f32 transT);
void C_MTXLightPerspective(Mtx m, f32 fovY, f32 aspect, f32 scaleS, f32 scaleT, f32 transS,
                           f32 transT);
void C_MTXLightOrtho(Mtx m, f32 t, f32 b, f32 l, f32 r, f32 scaleS, f32 scaleT, f32 transS,
                     f32 transT);

void C_MTXMultVec(const Mtx m, const Vec* src, Vec* dst);
void C_MTXMultVecArray(const Mtx m, const Vec* srcBase, Vec* dstBase, u32 count);
void C_MTXMultVecSR(const Mtx m, const Vec* src, Vec* dst);
void C_MTXMultVecArraySR(const Mtx m, const Vec* srcBase, Vec* dstBase, u32 count);
void C_MTXROMultVecArray(const ROMtx m, const Vec* srcBase, Vec* dstBase, u32 count);

void C_VECAdd(const Vec* a, const Vec* b, Vec* ab);
void C_VECSubtract(const Vec* a, const Vec* b, Vec* a_b);
void C_VECScale(const Vec* src, Vec* dst, f32 scale);
void C_VECNormalize(const Vec* src, Vec* unit);
f32 C_VECSquareMag(const Vec* v);
f32 C_VECMag(const Vec* v);
f32 C_VECDotProduct(const Vec* a, const Vec* b);
void C_VECCrossProduct(const Vec* a, const Vec* b, Vec* axb);
void C_VECHalfAngle(const Vec* a, const Vec* b, Vec* half);
void C_VECReflect(const Vec* src, const Vec* normal, Vec* dst);
f32 C_VECSquareDistance(const Vec* a, const Vec* b);
f32 C_VECDistance(const Vec* a, const Vec* b);

// The PS forms reproduce the console processor bit for bit (estimate plus fused multiply-add).
f32 PSVECSquareMag(const Vec* v);
void PSVECNormalize(const Vec* src, Vec* unit);
f32 PSVECMag(const Vec* v);
f32 PSVECSquareDistance(const Vec* a, const Vec* b);
f32 PSVECDistance(const Vec* a, const Vec* b);

// Quaternions (w is the scalar part).
void C_QUATAdd(const Quaternion* p, const Quaternion* q, Quaternion* r);
void C_QUATSubtract(const Quaternion* p, const Quaternion* q, Quaternion* r);
void C_QUATMultiply(const Quaternion* p, const Quaternion* q, Quaternion* pq);
void C_QUATDivide(const Quaternion* p, const Quaternion* q, Quaternion* r);
void C_QUATInverse(const Quaternion* src, Quaternion* inv);
void C_QUATScale(const Quaternion* q, Quaternion* r, f32 scale);
f32 C_QUATDotProduct(const Quaternion* p, const Quaternion* q);
void C_QUATNormalize(const Quaternion* src, Quaternion* unit);
void C_QUATExp(const Quaternion* q, Quaternion* r);
void C_QUATLogN(const Quaternion* q, Quaternion* r);
void C_QUATMakeClosest(const Quaternion* q, const Quaternion* qto, Quaternion* r);
void C_QUATRotAxisRad(Quaternion* r, const Vec* axis, f32 rad);
void C_QUATMtx(Quaternion* r, const Mtx m);
void C_QUATLerp(const Quaternion* p, const Quaternion* q, Quaternion* r, f32 t);
void C_QUATSlerp(const Quaternion* p, const Quaternion* q, Quaternion* r, f32 t);
void C_QUATSquad(const Quaternion* p, const Quaternion* a, const Quaternion* b, const Quaternion* q,
                 Quaternion* r, f32 t);
void C_QUATCompA(const Quaternion* qprev, const Quaternion* q, const Quaternion* qnext, Quaternion* a);

// The caller-owned matrix stack: the caller sets stackBase to storage for numMtx matrices.
typedef struct MTXStack {
  u32 numMtx;
  MtxP stackBase;
  MtxP stackPtr;
} MTXStack;

void MTXInitStack(MTXStack* sPtr, u32 numMtx);
MtxP MTXPush(MTXStack* sPtr, const Mtx m);
MtxP MTXPushFwd(MTXStack* sPtr, const Mtx m);
MtxP MTXPushInv(MTXStack* sPtr, const Mtx m);
MtxP MTXPushInvXpose(MTXStack* sPtr, const Mtx m);
MtxP MTXPop(MTXStack* sPtr);
MtxP MTXGetStackPtr(const MTXStack* sPtr);

#ifdef __cplusplus
}

#include <cmath>

namespace narwick::detail {

struct RsqrteEntry {
  u64 base;
  s64 decrement;
};

inline constexpr RsqrteEntry RSQRTE_TABLE[32] = {
    {0x69fa000000000, -92878667776}, {0x5f2e000000000, -85026930688},
    {0x554a000000000, -78181826560}, {0x4c30000000000, -72276246528},
    {0x43c8000000000, -67041755136}, {0x3bfc000000000, -62411243520},
    {0x34b8000000000, -58317602816}, {0x2df0000000000, -54626615296},
    {0x2794000000000, -51271172096}, {0x219c000000000, -48318382080},
    {0x1bfc000000000, -45634027520}, {0x16ae000000000, -43150999552},
    {0x11a8000000000, -40869298176}, {0xce6000000000, -38856032256},
    {0x862000000000, -36909875200},  {0x416000000000, -35097935872},
    {0xffe8000000000, -131264937984}, {0xf0a4000000000, -120259084288},
    {0xe2a8000000000, -110595407872}, {0xd5c8000000000, -102139691008},
    {0xc9e4000000000, -94757715968},  {0xbedc000000000, -88315265024},
    {0xb498000000000, -82409684992},  {0xab00000000000, -77175193600},
    {0xa204000000000, -72611790848},  {0x9994000000000, -68316823552},
    {0x91a0000000000, -64558727168},  {0x8a1c000000000, -61069066240},
    {0x8304000000000, -57847840768},  {0x7c48000000000, -54895050752},
    {0x75e4000000000, -52210696192},  {0x6fd0000000000, -49794777088},
};

inline f64 bits_to_double(u64 bits) {
  f64 value;
  memcpy(&value, &bits, sizeof(value));
  return value;
}

}  // namespace narwick::detail

// The console processor's reciprocal-square-root estimate.
inline f64 rsqrte(f64 x) {
  using namespace narwick::detail;
  u64 bits;
  memcpy(&bits, &x, sizeof(bits));
  const u64 sign = bits >> 63;
  u64 exponent = bits & 0x7FF0000000000000ull;
  u64 mantissa = bits & 0x000FFFFFFFFFFFFFull;
  if (exponent == 0x7FF0000000000000ull) {
    if (mantissa != 0) {
      return x;
    }
    return sign == 0 ? 0.0 : bits_to_double(0x7FF8000000000000ull);
  }
  if (exponent == 0 && mantissa == 0) {
    // The processor answers a zero with an infinity of the same sign.
    return sign == 0 ? HUGE_VAL : -HUGE_VAL;
  }
  if (sign != 0) {
    return bits_to_double(0x7FF8000000000000ull);
  }
  if (exponent == 0) {
    const int zeros = __builtin_clzll(mantissa);
    mantissa = (mantissa << (zeros - 11)) & 0x000FFFFFFFFFFFFFull;
    exponent = static_cast<u64>(static_cast<s64>(12 - zeros)) << 52;
  }
  const u32 index = static_cast<u32>(((exponent >> 48) | (mantissa >> 48)) & 0x1F);
  const s64 step = static_cast<s64>((mantissa >> 37) & 0x7FF);
  const u64 resultMantissa =
      RSQRTE_TABLE[index].base + static_cast<u64>(RSQRTE_TABLE[index].decrement * step);
  const u64 resultExponent = ((0xBFC0000000000000ull - exponent) >> 1) & 0x7FF0000000000000ull;
  return bits_to_double(resultExponent | resultMantissa);
}

#endif
