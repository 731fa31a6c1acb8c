#pragma once
// The global matrix stack and the rotation helpers of the game's 16-bit angles. Main thread only.
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/mtx.h"

extern const Mtx g_mDoMtx_identity;

void mDoMtx_XrotS(Mtx m, s16 angle);
void mDoMtx_YrotS(Mtx m, s16 angle);
void mDoMtx_ZrotS(Mtx m, s16 angle);
void mDoMtx_XrotM(Mtx m, s16 angle);
void mDoMtx_YrotM(Mtx m, s16 angle);
void mDoMtx_ZrotM(Mtx m, s16 angle);
// Rz(z) × Ry(y) × Rx(x): x acts first on a point.
void mDoMtx_XYZrotS(Mtx m, s16 x, s16 y, s16 z);
void mDoMtx_XYZrotM(Mtx m, s16 x, s16 y, s16 z);
// Ry(y) × Rx(x) × Rz(z): z acts first on a point.
void mDoMtx_ZXYrotS(Mtx m, s16 x, s16 y, s16 z);
void mDoMtx_ZXYrotM(Mtx m, s16 x, s16 y, s16 z);
// View matrix with the up vector (0, 1, 0), then rolled in view space.
void mDoMtx_lookAt(Mtx m, const Vec* eye, const Vec* target, s16 roll);
void mDoMtx_lookAt(Mtx m, const Vec* eye, const Vec* target, const Vec* up, s16 roll);
void mDoMtx_concatProjView(const Mtx44 proj, const Mtx view, Mtx44 out);
// The inverse transpose of the 3x3 part with a zero translation; false for a singular matrix.
bool mDoMtx_inverseTranspose(const Mtx src, Mtx dst);
// r := p·q; r must not be p or q.
void mDoMtx_QuatConcat(const Quaternion* p, const Quaternion* q, Quaternion* r);
// The angles of m = Ry(y) × Rx(x) × Rz(z).
void mDoMtx_MtxToRot(const Mtx m, csXyz* angles);

class mDoMtx_stack_c {
 public:
  static bool push();
  static bool pop();
  static MtxP get() { return now; }
  static void transS(const cXyz& v) { C_MTXTrans(now, v.x, v.y, v.z); }
  static void transS(f32 x, f32 y, f32 z) { C_MTXTrans(now, x, y, z); }
  static void transM(f32 x, f32 y, f32 z);
  static void transM(const cXyz& v) { transM(v.x, v.y, v.z); }
  static void scaleS(const cXyz& v) { C_MTXScale(now, v.x, v.y, v.z); }
  static void scaleS(f32 x, f32 y, f32 z) { C_MTXScale(now, x, y, z); }
  static void scaleM(f32 x, f32 y, f32 z);
  static void scaleM(const cXyz& v) { scaleM(v.x, v.y, v.z); }
  static void XYZrotS(const csXyz& a) { mDoMtx_XYZrotS(now, a.x, a.y, a.z); }
  static void XYZrotM(const csXyz& a) { mDoMtx_XYZrotM(now, a.x, a.y, a.z); }
  static void ZXYrotS(const csXyz& a) { mDoMtx_ZXYrotS(now, a.x, a.y, a.z); }
  static void ZXYrotM(const csXyz& a) { mDoMtx_ZXYrotM(now, a.x, a.y, a.z); }
  static void quatM(const Quaternion* q);

  static Mtx now;
  static Mtx buffer[16];
  static MtxP next;
  static MtxP const end;
};
